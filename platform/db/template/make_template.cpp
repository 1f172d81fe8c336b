// Writes the template result database that every new test profile starts from.
#include "db/db_error.h"
#include "db/template/result_tables.h"

#include <cstdio>
#include <filesystem>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <output file>\n", argv[0]);
        return 2;
    }
    const std::string path = argv[1];
    // The database is built under a side name and renamed only once complete, so a failed build
    // leaves whatever already stands under the output name untouched.
    const std::string building = path + ".part";
    std::error_code ec;
    // A leftover from a failed run must go first, because buildResultTemplate needs a path where
    // no file exists.
    std::filesystem::remove(building, ec);
    try {
        tbx::db::buildResultTemplate(building);
    } catch (const tbx::db::DbError& e) {
        std::fprintf(stderr, "%s: %s\n", path.c_str(), e.description.c_str());
        return 1;
    }
    std::filesystem::rename(building, path, ec);
    if (ec) {
        std::fprintf(stderr, "%s: %s\n", path.c_str(), ec.message().c_str());
        return 1;
    }
    return 0;
}

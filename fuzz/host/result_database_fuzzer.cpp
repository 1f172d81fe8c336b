// The open of a profile's result database over crafted SQLite files, as the host opens one: the
// upgrade, the check against the template's layout, the trial open. A file the check lets pass
// takes a committed row and keeps it; a refusal names the file.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <sqlite3.h>

#include "db/database.h"
#include "db/db_error.h"
#include "db/template/result_tables.h"
#include "fuzz_support.h"
#include "host/results/result_database_upgrade.h"
#include "host/results/result_schema_check.h"

namespace {

namespace fs = std::filesystem;

// A folder on a memory file system when there is one: SQLite syncs each commit.
const fs::path& WorkDir() {
    static const fs::path dir = [] {
        std::error_code ec;
        const fs::path base =
            fs::is_directory("/dev/shm", ec) ? fs::path("/dev/shm") : fs::temp_directory_path();
        std::string pattern = (base / "result_database_fuzzer.XXXXXX");
        fuzz::Check(::mkdtemp(pattern.data()) != nullptr, "a folder for the databases is made");
        const fs::path made(pattern);
        tbx::db::buildResultTemplate((made / "template.mdb").string());
        return made;
    }();
    return dir;
}

void RemoveDatabase(const fs::path& file) {
    std::error_code ec;
    for (const char* suffix : {"", "-wal", "-shm", "-journal"}) {
        fs::remove(file.string() + suffix, ec);
    }
}

// Runs one statement; false when SQLite refuses it.
bool Exec(sqlite3* connection, const char* sql) {
    return sqlite3_exec(connection, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

int64_t Count(sqlite3* connection) {
    sqlite3_stmt* statement = nullptr;
    int64_t count = -1;
    if (sqlite3_prepare_v2(connection, "SELECT count(*) FROM \"tblFrameLoss\"", -1, &statement,
                           nullptr) == SQLITE_OK &&
        sqlite3_step(statement) == SQLITE_ROW) {
        count = sqlite3_column_int64(statement, 0);
    }
    sqlite3_finalize(statement);
    return count;
}

// A result row committed into a database the check accepted is there afterwards.
void CheckCommitKept(const fs::path& file) {
    sqlite3* connection = nullptr;
    fuzz::Check(sqlite3_open(file.c_str(), &connection) == SQLITE_OK, "an accepted file opens");
    const int64_t before = Count(connection);
    fuzz::Check(before >= 0, "an accepted file's results are read");
    fuzz::Check(Exec(connection, "INSERT INTO \"tblFrameLoss\" (\"ID\", \"Name\", \"Txbps\") "
                                 "VALUES (1, 'fuzz', 2.5)"),
                "an accepted file takes a result row");
    fuzz::Check(Count(connection) == before + 1, "a committed row is kept");
    sqlite3_close(connection);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    const fs::path file = WorkDir() / "Rillway.mdb";
    RemoveDatabase(file);
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));

    bool outOfSequenceAdded = false;
    try {
        (void)host::UpgradeResultDatabase(file.string(), &outOfSequenceAdded);
    } catch (const tbx::db::DbError&) {
        fuzz::Check(false, "the upgrade answers a damaged file, never throws");
    }
    const std::string refusal =
        host::CheckResultSchema(file.string(), (WorkDir() / "template.mdb").string());
    if (!refusal.empty()) {
        fuzz::Check(refusal.find(file.string()) != std::string::npos, "a refusal names the file");
        return 0;
    }
    try {
        tbx::db::Database trial;
        trial.open(file.string());
        trial.close();
    } catch (const tbx::db::DbError&) {
        return 0; // refused by the trial open, with its message
    }
    CheckCommitKept(file);
    return 0;
}

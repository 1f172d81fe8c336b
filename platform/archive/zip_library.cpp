/*
 * Packs a list of files into one archive with ZipWriter behind the ZipLibrary interface. Problems
 * with single files are reported and skipped, while too many names or a failed save end the call
 * with 0.
 */
#include "archive/zip_library.h"

#include "archive/zip_file.h"

#include <filesystem>

namespace tbx::archive {
namespace {

constexpr int kVersion = 100;

class BuiltInZip final : public ZipLibrary {
public:
    int Version() const override { return kVersion; }

    int Exec(const std::string& zipPath, const std::vector<std::string>& names,
             const ZipReport& report) override {
        if (names.size() > kZipMaxNames) {
            report(kZipErrorTooManyNames, "more than 4096 file names");
            return 0;
        }
        ZipWriter writer;
        for (const std::string& name : names) {
            AddOne(writer, name, report);
        }
        // An empty list, or one whose files were all refused, still produces a valid empty
        // archive, so 0 is also a successful answer.
        if (!writer.Save(zipPath)) {
            report(kZipErrorCannotWrite, "cannot write " + zipPath);
            return 0;
        }
        return static_cast<int>(writer.Count());
    }

private:
    static void AddOne(ZipWriter& writer, const std::string& name, const ZipReport& report) {
        if (name.size() > kZipMaxNameLength) {
            report(kZipErrorUnreadableFile, "name too long: " + name);
            return;
        }
        // "/tmp/a/log.txt" is stored as "log.txt". A later "/tmp/b/log.txt" then has a taken name
        // and is reported under the same code.
        if (!writer.AddFile(std::filesystem::path(name).filename().string(), name)) {
            report(kZipErrorUnreadableFile, "cannot read " + name);
        }
    }
};

} // namespace

ZipLoad LoadZipLibrary() { return ZipLoad{std::make_unique<BuiltInZip>(), 0}; }

} // namespace tbx::archive

// The results workbook's File > Open over arbitrary bytes: a workbook file, tab-separated text,
// or a file refused unread. A file read stays within the sheet's bounds and, saved as a
// workbook, reads back with the same sheets, bounds and cells.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "fuzz_support.h"
#include "ui/core/workbook.h"

namespace {

namespace fs = std::filesystem;
using namespace tbxui;

const fs::path& SavedFile() {
    static const fs::path path = [] {
        std::string pattern = (fs::temp_directory_path() / "workbook_read_fuzzer.XXXXXX");
        fuzz::Check(::mkdtemp(pattern.data()) != nullptr, "a folder for the saved books");
        return fs::path(pattern) / "saved.tbw";
    }();
    return path;
}

// Every sheet's bounds, checked against the sheet's limits.
std::string Bounds(Workbook& book) {
    std::string text;
    for (int32_t sheet = 1; sheet <= book.sheetCount(); ++sheet) {
        book.setCurrentSheet(sheet);
        fuzz::Check(book.lastRow() >= 1 && book.lastRow() <= kWorkbookMaxRow &&
                        book.lastCol() >= 1 && book.lastCol() <= kWorkbookMaxCol,
                    "a sheet read stays within the bounds");
        text += std::to_string(book.lastRow()) + "x" + std::to_string(book.lastCol()) + " ";
    }
    return text;
}

std::string FileBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static fuzz::InputFile file;
    file.Write(data, size);
    Workbook book;
    int32_t type = 0;
    if (book.read(file.Path(), type) != kWbOk) {
        return 0;
    }
    fuzz::Check(type == kFileWorkbook || type == kFileTabValues, "a known type is read");
    const std::string bounds = Bounds(book);
    if (book.write(SavedFile().string(), kFileWorkbook) != kWbOk) {
        return 0; // a sheet too large to save is no fault of the reader
    }
    const std::string saved = FileBytes(SavedFile());
    Workbook again;
    fuzz::Check(again.read(SavedFile().string(), type) == kWbOk && type == kFileWorkbook,
                "a saved workbook reads again");
    fuzz::Check(Bounds(again) == bounds, "a saved workbook reads back with its bounds");
    if (again.write(SavedFile().string(), kFileWorkbook) != kWbOk) {
        return 0; // the disk, not the reader
    }
    fuzz::Check(FileBytes(SavedFile()) == saved, "a saved workbook reads back the same");
    return 0;
}

// The record file reader over arbitrary files: every word of the input is looked up as a key,
// records are selected by pairs of words, and values are sought between arbitrary offsets, with
// the key and record separators of the defaults file, of settings files or of odd callers.
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "catalogue/record_file.h"
#include "fuzz_support.h"

namespace {

struct Separators {
    const char* key;
    const char* record;
};
constexpr Separators kSeparators[] = {{":", ""}, {"=", "["}, {" :=", "---"}};

bool IsBlank(unsigned char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// A found value is one trimmed line piece.
void CheckValue(const std::string& value) {
    fuzz::Check(value.size() <= qvtbx::RecordFile::kMaxText, "a value longer than a line piece");
    if (!value.empty()) {
        const auto first = static_cast<unsigned char>(value.front());
        const auto last = static_cast<unsigned char>(value.back());
        fuzz::Check(!IsBlank(first), "a value that starts with white space");
        fuzz::Check(!IsBlank(last) && last <= 127, "a value that ends untrimmed");
    }
}

void LookUpAll(const qvtbx::RecordFile& records, const std::vector<std::string>& words) {
    std::string value;
    for (const std::string& word : words) {
        const int32_t found = records.GetValue(word.c_str(), value);
        fuzz::Check(found == 0 || found == 1, "GetValue answers 0 or 1");
        fuzz::Check(found == 1 || value.empty(), "a missing key leaves the value empty");
        CheckValue(value);
    }
}

void SelectByPairs(qvtbx::RecordFile& records, const std::vector<std::string>& words,
                   int32_t fileSize) {
    std::vector<const char*> keys;
    std::vector<const char*> values;
    for (std::size_t i = 0; i + 1 < words.size() && keys.size() < 3; i += 2) {
        keys.push_back(words[i].c_str());
        values.push_back(words[i + 1].c_str());
    }
    const int32_t selected =
        records.SelectRecord(keys.data(), values.data(), static_cast<int32_t>(keys.size()));
    fuzz::Check(selected == 0 || selected == 1, "SelectRecord answers 0 or 1");
    fuzz::Check(0 <= records.RecordStart() && records.RecordStart() <= records.RecordEnd() &&
                    records.RecordEnd() <= fileSize,
                "the selected record lies inside the file");
}

// Looks the first word up between offsets before, inside, across and past the file.
void SeekEverywhere(const qvtbx::RecordFile& records, const std::vector<std::string>& words,
                    int32_t fileSize) {
    if (words.empty()) {
        return;
    }
    const int32_t bounds[][2] = {{-1, fileSize / 2},
                                 {fileSize / 3, fileSize + 1},
                                 {fileSize, fileSize / 3},
                                 {INT32_MIN, INT32_MAX}};
    std::string value;
    for (const auto& [start, end] : bounds) {
        records.GetValueBetween(start, end, words.front().c_str(), value);
        CheckValue(value);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    static fuzz::InputFile file;
    file.Write(data, size);
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::vector<std::string> words = fuzz::Words(input, ":=[", 4);
    const auto fileSize = static_cast<int32_t>(size);

    // The first byte chooses the separators, so that each input is read one way.
    const Separators& separators = kSeparators[size > 0 ? data[0] % std::size(kSeparators) : 0];
    int32_t opened = 0;
    qvtbx::RecordFile records(file.Path().c_str(), &opened);
    fuzz::Check(opened == 1, "the input file opens");
    fuzz::Check(records.RecordStart() == 0 && records.RecordEnd() == fileSize,
                "a new reader selects the whole file");
    records.SetKeySeparator(separators.key);
    records.SetRecordSeparator(separators.record);
    LookUpAll(records, words);
    SelectByPairs(records, words, fileSize);
    LookUpAll(records, words);
    SeekEverywhere(records, words, fileSize);
    return 0;
}

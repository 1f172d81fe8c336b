// The settings file reader over arbitrary files: every section named in the input and every word
// of it as a key, read as numbers and as texts into callers' buffers of many sizes.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "catalogue/profile_file.h"
#include "fuzz_support.h"

namespace {

constexpr int32_t kFallback = -424242;
constexpr std::size_t kMaxSections = 1;
constexpr std::size_t kMaxKeys = 3;

// The texts between '[' and ']' of the input, and a section no file has.
std::vector<std::string> SectionNames(std::string_view input) {
    std::vector<std::string> names;
    std::size_t at = 0;
    while (names.size() < kMaxSections) {
        const std::size_t open = input.find('[', at);
        if (open == std::string_view::npos) {
            break;
        }
        const std::size_t close = input.find_first_of("]\n", open + 1);
        const std::size_t end = close == std::string_view::npos ? input.size() : close;
        names.emplace_back(input.substr(open + 1, std::min<std::size_t>(end - open - 1, 64)));
        at = end;
    }
    names.emplace_back("no such section");
    return names;
}

// Reads a key as a text into a buffer of `bufferSize` bytes and, with `asNumbers`, as numbers.
void ReadKey(const qvtbx::ProfileFile& profile, const std::string& section, const std::string& key,
             std::size_t bufferSize, bool asNumbers) {
    const std::string text = profile.GetString(section.c_str(), key.c_str(), "fallback");
    fuzz::ExactBuffer out(bufferSize);
    const int32_t copied = profile.GetString(section.c_str(), key.c_str(), "fallback", out.chars(),
                                             static_cast<int32_t>(bufferSize));
    if (bufferSize == 0) {
        fuzz::Check(copied == 0, "nothing is copied into an empty buffer");
        return;
    }
    fuzz::Check(out.Terminated(), "the copied text is terminated inside the buffer");
    fuzz::Check(fuzz::IsBoundedCopy(out.chars(), text.c_str(), bufferSize),
                "the buffer holds the text cut to it");
    fuzz::Check(static_cast<std::size_t>(copied) == std::string_view(out.chars()).size(),
                "GetString answers the characters copied");
    if (!asNumbers) {
        return;
    }
    const int32_t asInt = profile.GetInt(section.c_str(), key.c_str(), kFallback);
    const int32_t asLong = profile.GetLong(section.c_str(), key.c_str(), kFallback);
    if (text == "fallback") {
        fuzz::Check(asInt == kFallback && asLong == kFallback, "a missing key gives the fallback");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    static fuzz::InputFile file;
    file.Write(data, size);
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::vector<std::string> sections = SectionNames(input);
    const std::vector<std::string> keys = fuzz::Words(input, "=;[]", kMaxKeys);

    int32_t opened = 0;
    qvtbx::ProfileFile profile(file.Path().c_str(), &opened);
    fuzz::Check(opened == 1, "the input file opens");
    std::size_t bufferSize = 0;
    for (const std::string& section : sections) {
        for (const std::string& key : keys) {
            ReadKey(profile, section, key, bufferSize, &key == &keys.front());
            bufferSize = (bufferSize * 7 + 3) % 300;
        }
    }
    profile.Close();
    fuzz::Check(profile.GetInt("a", "b", kFallback) == kFallback,
                "a closed file gives the fallback");
    return 0;
}

// The INI reader of every profile's "setup.ini", the host's settings file and "qrl.ini" over
// arbitrary bytes: look-ups, section and key lists through the profile functions, and a set and
// delete round trip on the text that leaves every other section as it was; a document's edits,
// keys handed over together among them, save the bytes of the same edits made key by key.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ascii_text.h"
#include "fuzz_support.h"
#include "ini_text.h"
#include "tbx/settings/profile.h"

namespace {

using tbx::settings::detail::IniText;
namespace profile = tbx::settings::profile;

constexpr std::size_t kMaxSections = 6;
constexpr std::size_t kMaxKeys = 6;
constexpr std::size_t kBuffer = 256;
constexpr std::string_view kValue = "fuzz value";
// A write, a write, a clear, keys replaced together, keys written together.
constexpr std::size_t kEditKinds = 5;
constexpr std::size_t kHandedKeys = 3;

// Every key value of the listed sections, as the first look-up finds it.
using Snapshot = std::vector<std::optional<std::string>>;

struct Names {
    std::vector<std::string> sections;
    std::vector<std::vector<std::string>> keys; // per section
};

Names ListNames(const IniText& text) {
    Names names;
    for (std::string& section : text.sectionNames()) {
        if (names.sections.size() == kMaxSections) {
            break;
        }
        std::vector<std::string> keys = text.keyNames(section);
        if (keys.size() > kMaxKeys) {
            keys.resize(kMaxKeys);
        }
        names.keys.push_back(std::move(keys));
        names.sections.push_back(std::move(section));
    }
    return names;
}

Snapshot Values(const IniText& text, const Names& names, std::string_view except) {
    Snapshot values;
    for (std::size_t s = 0; s < names.sections.size(); ++s) {
        if (tbx::settings::detail::equalsNoCase(names.sections[s], except)) {
            continue;
        }
        for (const std::string& key : names.keys[s]) {
            const auto value = text.value(names.sections[s], key);
            values.push_back(value ? std::optional<std::string>(*value) : std::nullopt);
        }
    }
    return values;
}

// A key name a profile line can hold and find again.
bool UsableKey(std::string_view key) {
    return !key.empty() && key.find_first_of("=\r\n") == std::string_view::npos &&
           key.front() != '[' && key.front() != ';' &&
           tbx::settings::detail::trimBlanks(key) == key;
}

void CheckListedNamesAreFound(const IniText& text, const Names& names) {
    for (std::size_t s = 0; s < names.sections.size(); ++s) {
        for (const std::string& key : names.keys[s]) {
            fuzz::Check(text.value(names.sections[s], key).has_value(), "a listed key is found");
        }
    }
}

void RoundTrip(const std::string& input, const Names& names, std::string_view section,
               std::string_view key) {
    IniText text(input);
    const Snapshot others = Values(text, names, section);
    const bool existed = text.value(section, key).has_value();

    fuzz::Check(text.setValue(section, key, kValue), "a value is set");
    fuzz::Check(text.value(section, key) == kValue, "a set value reads back");
    fuzz::Check(Values(text, names, section) == others, "setting a key keeps other sections");

    fuzz::Check(text.removeKey(section, key), "a set key is removed");
    if (!existed) {
        fuzz::Check(!text.value(section, key), "a removed new key is gone");
    }
    fuzz::Check(Values(text, names, section) == others, "removing a key keeps other sections");

    fuzz::Check(text.clearSection(section) || text.keyNames(section).empty(),
                "a section is cleared");
    fuzz::Check(text.keyNames(section).empty(), "a cleared section lists no keys");
    fuzz::Check(Values(text, names, section) == others, "clearing keeps other sections");

    const std::size_t before = text.text().size();
    fuzz::Check(text.removeSection(section), "a present section is removed");
    fuzz::Check(text.text().size() < before, "removing a section shortens the text");
    fuzz::Check(Values(text, names, section) == others, "removing keeps other sections");
}

// The same edits through a document and through the key-at-a-time functions, each on its own
// copy of the input: the two files end byte for byte alike.
void CheckDocumentEdits(const std::string& input, const Names& names,
                        const std::vector<std::string>& words) {
    // Two real files (the input lies in memory), in a folder of the fuzzer's own.
    static const std::string dir = [] {
        std::string pattern = std::filesystem::temp_directory_path() / "ini_text_fuzzer.XXXXXX";
        fuzz::Check(::mkdtemp(pattern.data()) != nullptr, "a scratch folder is made");
        return pattern;
    }();
    const std::string byKeys = dir + "/keys.ini";
    const std::string byDocument = dir + "/document.ini";
    for (const std::string* copy : {&byKeys, &byDocument}) {
        std::ofstream(*copy, std::ios::binary | std::ios::trunc) << input;
    }
    std::vector<std::string> sections(names.sections.begin(),
                                      names.sections.begin() +
                                          std::min(names.sections.size(), kMaxSections));
    sections.insert(sections.end(), words.begin(),
                    words.begin() + std::min(words.size(), size_t(2)));
    profile::Document document(byDocument);
    for (std::size_t i = 0; i < sections.size(); ++i) {
        const std::string& s = sections[i];
        const std::string key = i < words.size() ? words[i] : std::string("Key");
        switch (i % kEditKinds) {
        case 2:
            fuzz::Check(profile::clearSection(byKeys, s) == document.clearSection(s),
                        "a clear succeeds alike");
            break;
        case 3:
        case 4: {
            // Keys handed over together: the section's own first keys and a word, a name that
            // cannot stand in a line left out as writeString leaves it out.
            const bool replace = i % kEditKinds == 3;
            std::vector<std::string> keys =
                i < names.keys.size() ? names.keys[i] : std::vector<std::string>();
            keys.resize(std::min(keys.size(), kHandedKeys - 1));
            keys.push_back(key);
            profile::KeyLines lines;
            const bool cleared = replace && profile::clearSection(byKeys, s);
            bool written = false;
            for (const std::string& k : keys) {
                // A section that cannot stand in a line fails the write, not the taking.
                const bool one = profile::writeString(byKeys, s, k, kValue);
                fuzz::Check(lines.add(k, kValue) || !one, "a key is taken alike");
                written = written || one;
            }
            const bool taken =
                replace ? document.replaceKeys(s, lines) : document.writeKeys(s, lines);
            fuzz::Check(replace ? taken == cleared : taken || !written,
                        "handed keys are taken alike");
            break;
        }
        default:
            fuzz::Check(profile::writeString(byKeys, s, key, kValue) ==
                            document.writeString(s, key, kValue),
                        "a write succeeds alike");
            break;
        }
    }
    fuzz::Check(document.save(), "a document saves");
    std::ifstream a(byKeys, std::ios::binary);
    std::ifstream b(byDocument, std::ios::binary);
    const std::string keysBytes{std::istreambuf_iterator<char>(a), {}};
    const std::string documentBytes{std::istreambuf_iterator<char>(b), {}};
    fuzz::Check(keysBytes == documentBytes, "a document saves the bytes of key-by-key edits");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    static fuzz::InputFile file;
    file.Write(data, size);
    const std::string input(reinterpret_cast<const char*>(data), size);

    // Through the profile functions, as the host reads a settings file.
    const std::vector<std::string> sections = profile::sectionNames(file.Path());
    const profile::Document document(file.Path());
    fuzz::Check(document.readable(), "a small file is readable");
    for (std::size_t s = 0; s < sections.size() && s < kMaxSections; ++s) {
        const std::vector<std::string> keys = profile::keyNames(file.Path(), sections[s]);
        for (std::size_t k = 0; k < keys.size() && k < kMaxKeys; ++k) {
            const std::string text =
                profile::getString(file.Path(), sections[s], keys[k], "", kBuffer);
            fuzz::Check(text.size() < kBuffer, "a value fits the caller's buffer");
            fuzz::Check(document.getString(sections[s], keys[k], "", kBuffer) == text,
                        "a document reads as the file does");
            (void)profile::getInt(file.Path(), sections[s], keys[k], 0);
        }
    }

    const IniText text(input);
    const Names names = ListNames(text);
    CheckListedNamesAreFound(text, names);

    // A new key in a listed section, a listed key, and a section of a word of the input.
    const std::vector<std::string> words = fuzz::Words(input, "=[];", 2, 32);
    const std::string newKey = words.empty() ? std::string("NewKey") : words.front();
    if (!names.sections.empty() && UsableKey(newKey)) {
        RoundTrip(input, names, names.sections.front(), newKey);
        if (!names.keys.front().empty() && UsableKey(names.keys.front().front())) {
            RoundTrip(input, names, names.sections.front(), names.keys.front().front());
        }
    }
    CheckDocumentEdits(input, names, words);
    if (words.size() > 1 && UsableKey(newKey)) {
        IniText fresh(input);
        if (fresh.setValue(words[1], newKey, kValue)) {
            fuzz::Check(fresh.value(words[1], newKey) == kValue, "a key of a new section reads");
        }
    }
    return 0;
}

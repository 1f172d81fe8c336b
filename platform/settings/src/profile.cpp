#include "tbx/settings/profile.h"

#include "ascii_text.h"
#include "durable_file.h"
#include "folders/user_folders.h"
#include "ini_text.h"
#include "sectioned_text.h"

#include <algorithm>
#include <atomic>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <utility>

namespace tbx::settings {

namespace fs = std::filesystem;
using detail::cutAtNul;
using detail::IniText;
using detail::trimBlanks;

fs::path systemDirectory() { return folders::SystemDirectory(); }

namespace profile {

namespace {

// Writers of one process take turns here; writers of other processes are held off by a lock
// on the file's directory (the file itself is replaced by each write, so it cannot carry one).
std::mutex g_writeMutex;

std::atomic<ReadObserver> g_readObserver{nullptr};

void observeRead(const fs::path& file) {
    if (const ReadObserver observer = g_readObserver.load(); observer != nullptr) {
        observer(file);
    }
}

// A file over the size limit reads as missing, and is never rewritten (see editProfile).
std::optional<std::string> readProfileText(const fs::path& file) {
    observeRead(file);
    return detail::readWholeFile(file, nullptr, detail::kMaxProfileBytes);
}

IniText readProfile(const fs::path& file) {
    return IniText(readProfileText(file).value_or(std::string()));
}

int32_t leadingInt(std::string_view text) {
    const bool negative = !text.empty() && text.front() == '-';
    if (negative) {
        text.remove_prefix(1);
    }
    uint32_t magnitude = 0; // wraps on overflow, as the 32-bit reader did
    for (char c : text) {
        if (c < '0' || c > '9') {
            break;
        }
        magnitude = magnitude * 10U + static_cast<uint32_t>(c - '0');
    }
    return static_cast<int32_t>(negative ? 0U - magnitude : magnitude);
}

std::string_view trimTrailingBlanks(std::string_view s) {
    while (!s.empty() && detail::isBlank(s.back())) {
        s.remove_suffix(1);
    }
    return s;
}

// A value: two searches for one byte each (find_first_of would search the set once for every
// character).
bool hasLineBreak(std::string_view s) {
    return s.find('\n') != std::string_view::npos || s.find('\r') != std::string_view::npos;
}

// A name, short: one pass without early exit for line breaks and the character that would
// end it early.
bool fitsLine(std::string_view name, char ending) {
    bool breaks = false;
    for (const char c : name) {
        breaks |= (c == '\r') | (c == '\n') | (c == ending);
    }
    return !breaks;
}

// Names and values that can stand in a profile line and be found there again.
bool validSection(std::string_view section) { return fitsLine(section, ']'); }

bool validKey(std::string_view key) {
    return !key.empty() && fitsLine(key, '=') && key.front() != '[' && key.front() != ';';
}

// Whether a byte of the text is at most CR, as NUL, LF and CR are: eight bytes at a time (a
// word has such a byte when subtracting CR + 1 from each of its bytes borrows into a byte whose
// top bit was clear).
bool hasControlByte(std::string_view text) {
    constexpr std::uint64_t kOnes = 0x0101010101010101ULL;
    constexpr std::uint64_t kTops = 0x8080808080808080ULL;
    constexpr std::uint64_t kAboveCr = '\r' + 1;
    std::size_t i = 0;
    for (; i + sizeof(std::uint64_t) <= text.size(); i += sizeof(std::uint64_t)) {
        std::uint64_t word = 0;
        std::memcpy(&word, text.data() + i, sizeof word);
        if (((word - kOnes * kAboveCr) & ~word & kTops) != 0) {
            return true;
        }
    }
    for (; i < text.size(); ++i) {
        if (static_cast<unsigned char>(text[i]) <= '\r') {
            return true;
        }
    }
    return false;
}

// A value cut at its first NUL; false when a line break comes before that.
bool cutValue(std::string_view& value) {
    if (!hasControlByte(value)) {
        return true;
    }
    value = cutAtNul(value);
    return !hasLineBreak(value);
}

bool isBareName(std::string_view name) {
    return cutAtNul(name).find_first_of("/\\") == std::string_view::npos;
}

// The file a name is read from: a bare name's in the system directory, else in the machine-wide
// one when only that one holds it (its defaults are then the start of the user's own file).
fs::path readPath(std::string_view name) {
    return isBareName(name) ? folders::SystemFileForReading(cutAtNul(name)) : resolve(name);
}

// Runs `write` (which replaces the file) under the process's and the directory's write locks;
// the system directory is made on first use.
template <typename Write>
bool lockedWrite(std::string_view name, const fs::path& file, Write write) {
    const fs::path dir = file.parent_path().empty() ? fs::path(".") : file.parent_path();
    std::error_code ec;
    if (isBareName(name)) {
        fs::create_directories(dir, ec);
    }
    std::lock_guard guard(g_writeMutex);
    // Without the lock (a directory that cannot be opened) the write still goes ahead; it is
    // atomic all the same, only a racing writer of another process could then be overwritten.
    const detail::FileLock lock(dir);
    return write();
}

// A text over the size limit is never written: the file could not be read back.
bool replaceText(const fs::path& file, std::string_view text,
                 std::size_t maxBytes = detail::kMaxProfileBytes) {
    if (text.size() > maxBytes) {
        return false;
    }
    detail::ReplaceOptions options;
    options.tempSuffix = ".tmp";
    // Profiles are written one key at a time, often hundreds in a row; the rename alone keeps
    // a crashed writer from leaving half a file, so the data is not forced to disk each time.
    options.durable = false;
    return detail::replaceFile(file, text, options);
}

// Reads the file, lets `edit` change its text and writes it back when it changed.
template <typename Edit> bool editProfile(std::string_view name, Edit edit) {
    const fs::path file = resolve(name);
    return lockedWrite(name, file, [&] {
        std::error_code ec;
        const fs::path source = readPath(name);
        std::optional<std::string> old = readProfileText(source);
        if (!old && fs::exists(source, ec)) {
            return false; // present but unreadable or too large: never overwrite what was not read
        }
        IniText text(old.value_or(std::string()));
        if (!edit(text)) {
            return true;
        }
        return replaceText(file, text.text());
    });
}

} // namespace

fs::path resolve(std::string_view name) {
    std::string path(cutAtNul(name));
    for (char& c : path) {
        if (c == '\\') {
            c = '/';
        }
    }
    return isBareName(name) ? systemDirectory() / path : fs::path(path);
}

std::string refusal(std::string_view file) {
    bool tooLarge = false;
    const fs::path path = readPath(file);
    detail::readWholeFile(path, nullptr, detail::kMaxProfileBytes, &tooLarge);
    if (!tooLarge) {
        return {};
    }
    return "The settings file " + path.string() + " is larger than " +
           std::to_string(detail::kMaxProfileBytes / 1024) + " KB and is not read.";
}

int32_t getInt(std::string_view file, std::string_view section, std::string_view key,
               int32_t dflt) {
    const IniText text = readProfile(readPath(file));
    const auto value = text.value(trimBlanks(cutAtNul(section)), trimBlanks(cutAtNul(key)));
    return value ? leadingInt(*value) : dflt;
}

std::string getString(std::string_view file, std::string_view section, std::string_view key,
                      std::string_view dflt, std::size_t bufSize) {
    const IniText text = readProfile(readPath(file));
    const auto value = text.value(trimBlanks(cutAtNul(section)), trimBlanks(cutAtNul(key)));
    // The default loses its trailing blanks, as the value does.
    const std::string_view chosen = value ? cutAtNul(*value) : trimTrailingBlanks(cutAtNul(dflt));
    return std::string(chosen.substr(0, bufSize == 0 ? 0 : bufSize - 1));
}

bool writeString(std::string_view file, std::string_view section, std::string_view key,
                 std::string_view value) {
    section = trimBlanks(cutAtNul(section));
    key = trimBlanks(cutAtNul(key));
    value = cutAtNul(value);
    if (!validSection(section) || !validKey(key) || hasLineBreak(value)) {
        return false;
    }
    return editProfile(file, [&](IniText& text) { return text.setValue(section, key, value); });
}

bool writeInt(std::string_view file, std::string_view section, std::string_view key,
              int32_t value) {
    char digits[16];
    std::snprintf(digits, sizeof digits, "%" PRId32, value);
    return writeString(file, section, key, digits);
}

bool clearSection(std::string_view file, std::string_view section) {
    section = trimBlanks(cutAtNul(section));
    if (!validSection(section)) {
        return false;
    }
    return editProfile(file, [&](IniText& text) { return text.clearSection(section); });
}

bool deleteKey(std::string_view file, std::string_view section, std::string_view key) {
    section = trimBlanks(cutAtNul(section));
    key = trimBlanks(cutAtNul(key));
    return editProfile(file, [&](IniText& text) { return text.removeKey(section, key); });
}

bool deleteSection(std::string_view file, std::string_view section) {
    section = trimBlanks(cutAtNul(section));
    return editProfile(file, [&](IniText& text) { return text.removeSection(section); });
}

std::vector<std::string> sectionNames(std::string_view file) {
    return readProfile(readPath(file)).sectionNames();
}

std::vector<std::string> keyNames(std::string_view file, std::string_view section) {
    return readProfile(readPath(file)).keyNames(trimBlanks(cutAtNul(section)));
}

bool KeyLines::add(std::string_view key, std::string_view value) {
    key = trimBlanks(cutAtNul(key));
    if (!validKey(key) || !cutValue(value)) {
        return false;
    }
    // One line: its bytes copied into room made for them at once.
    const std::size_t at = text_.size();
    keys_.push_back({at, key.size(), value.size()});
    text_.resize(at + key.size() + 1 + value.size() + detail::kLineEnd.size());
    char* out = text_.data() + at;
    out = std::copy(key.begin(), key.end(), out);
    *out++ = '=';
    out = std::copy(value.begin(), value.end(), out);
    std::copy(detail::kLineEnd.begin(), detail::kLineEnd.end(), out);
    return true;
}

void KeyLines::clear() {
    text_.clear();
    keys_.clear();
}

// Held section by section and line by line: a document reads and edits thousands of keys
// before its save.
struct Document::Text {
    explicit Text(std::string bytes) : ini(std::move(bytes)) {}
    detail::SectionedText ini;
};

void setReadObserver(ReadObserver observer) { g_readObserver.store(observer); }

Document::Document(std::string_view file, std::size_t maxBytes)
    : name_(cutAtNul(file)), path_(resolve(file)), maxBytes_(maxBytes) {
    std::error_code ec;
    const fs::path source = readPath(file);
    observeRead(source);
    std::optional<std::string> bytes = detail::readWholeFile(source, nullptr, maxBytes, &tooLarge_);
    readable_ = bytes.has_value() || !fs::exists(source, ec);
    text_ = std::make_unique<Text>(std::move(bytes).value_or(std::string()));
}

Document::~Document() = default;

int32_t Document::getInt(std::string_view section, std::string_view key, int32_t dflt) const {
    const auto value = text_->ini.value(trimBlanks(cutAtNul(section)), trimBlanks(cutAtNul(key)));
    return value ? leadingInt(*value) : dflt;
}

std::string Document::getString(std::string_view section, std::string_view key,
                                std::string_view dflt, std::size_t bufSize) const {
    const auto value = text_->ini.value(trimBlanks(cutAtNul(section)), trimBlanks(cutAtNul(key)));
    const std::string_view chosen = value ? cutAtNul(*value) : trimTrailingBlanks(cutAtNul(dflt));
    return std::string(chosen.substr(0, bufSize == 0 ? 0 : bufSize - 1));
}

bool Document::writeString(std::string_view section, std::string_view key, std::string_view value) {
    section = trimBlanks(cutAtNul(section));
    key = trimBlanks(cutAtNul(key));
    value = cutAtNul(value);
    if (!validSection(section) || !validKey(key) || hasLineBreak(value)) {
        return false;
    }
    changed_ = text_->ini.setValue(section, key, value) || changed_;
    return true;
}

bool Document::clearSection(std::string_view section) {
    section = trimBlanks(cutAtNul(section));
    if (!validSection(section)) {
        return false;
    }
    changed_ = text_->ini.clearSection(section) || changed_;
    return true;
}

bool Document::replaceKeys(std::string_view section, const KeyLines& keys) {
    section = trimBlanks(cutAtNul(section));
    if (!validSection(section)) {
        return false;
    }
    changed_ = text_->ini.replaceKeys(section, keys) || changed_;
    return true;
}

bool Document::writeKeys(std::string_view section, const KeyLines& keys) {
    section = trimBlanks(cutAtNul(section));
    if (!validSection(section)) {
        return false;
    }
    changed_ = text_->ini.writeKeys(section, keys) || changed_;
    return true;
}

void Document::forEachSectionName(const std::function<void(std::string_view)>& visit) const {
    text_->ini.forEachSectionName(visit);
}

bool Document::save() {
    if (!readable_) {
        return false;
    }
    if (!changed_) {
        return true;
    }
    const bool saved = lockedWrite(
        name_, path_, [this] { return replaceText(path_, text_->ini.text(), maxBytes_); });
    changed_ = !saved;
    return saved;
}

} // namespace profile
} // namespace tbx::settings

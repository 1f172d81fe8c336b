// Profile files: INI-style settings files read and written one key at a time.
//
// Section and key names compare without regard to ASCII case (the first match wins, the
// spelling first written is kept). Every call reads the file afresh; every write replaces the
// file atomically and keeps every line it does not change byte for byte. Written lines end
// with CR LF; LF and CR LF are both read. A missing file reads as empty; writing creates it.
//
// File names: a name without a directory part ("benchkit.ini") lies in the system directory
// (environment variable TBX_SYSTEM_DIR, else the user's ~/.config/tarnbox/system, made on first
// write); while only the machine-wide system directory holds it, it is read from there and the
// first write puts the changed text into the user's own file. A name with a directory part is
// taken relative to the current directory (backslashes read as '/').
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace tbx::settings {

// The directory in which bare file names lie (and are written).
std::filesystem::path systemDirectory();

namespace profile {

// The path a name is written to (see File names above).
std::filesystem::path resolve(std::string_view name);

// The largest profile file read. The biggest profiles written (a full chassis of ports, every
// test set up) stay far below a quarter of this; a larger file is a damaged or crafted one and
// is refused whole rather than split into millions of lines.
inline constexpr std::size_t kMaxFileBytes = std::size_t{1} << 20;

// A file larger than any profile (1 MB) is not read: it reads as missing and is never
// rewritten. This names such a file and says why it is refused; empty for any other file.
std::string refusal(std::string_view file);

// The value's leading decimal integer (blanks skipped, optional '-'); 0 when the value has no
// digits; `dflt` when the file, the section or the key is missing.
int32_t getInt(std::string_view file, std::string_view section, std::string_view key, int32_t dflt);

// The value without the blanks around it, or `dflt` when the key is missing; either is cut at
// its first NUL and to `bufSize` - 1 bytes (the size of the caller's buffer, NUL included).
std::string getString(std::string_view file, std::string_view section, std::string_view key,
                      std::string_view dflt, std::size_t bufSize);

// Replaces the key's value in place, or appends the key at the end of its section, or the
// section at the end of the file. False when the file cannot be written, when a name or the
// value cannot stand in a profile line (line breaks; '=' in a key; ']' in a section), or when
// the file would grow past kMaxFileBytes (it then keeps what it held).
bool writeString(std::string_view file, std::string_view section, std::string_view key,
                 std::string_view value);
bool writeInt(std::string_view file, std::string_view section, std::string_view key, int32_t value);

// Removes every key line of the section and keeps its header and its other lines. A missing
// section stays missing: clearing it succeeds and leaves the file untouched.
bool clearSection(std::string_view file, std::string_view section);

// Removes one key line; removes a section with its header and every line below it. Removing
// what does not exist succeeds and leaves the file untouched.
bool deleteKey(std::string_view file, std::string_view section, std::string_view key);
bool deleteSection(std::string_view file, std::string_view section);

// Names in file order, spelled as in the file; a name repeated in another case is listed once.
std::vector<std::string> sectionNames(std::string_view file);
std::vector<std::string> keyNames(std::string_view file, std::string_view section);

// Test seam: called with the path of each profile file read from disk (one key's read, a
// listing or a document); nullptr removes it.
using ReadObserver = void (*)(const std::filesystem::path& file);
void setReadObserver(ReadObserver observer);

// Key lines gathered for one section, handed to a document in one call (Document::replaceKeys,
// Document::writeKeys) instead of one writeString each. Names and values are taken as
// writeString takes them: the name trimmed of blanks, both cut at a NUL.
class KeyLines {
public:
    // False, and nothing added, when the name or the value cannot stand in a profile line.
    bool add(std::string_view key, std::string_view value);
    void clear(); // keeps the room the lines took
    bool empty() const { return keys_.empty(); }
    std::size_t size() const { return keys_.size(); }
    // The lines "name=value" with their CR LF, in the order added.
    std::string_view text() const { return text_; }
    std::string_view name(std::size_t i) const {
        return std::string_view(text_).substr(keys_[i].at, keys_[i].nameLength);
    }
    std::string_view value(std::size_t i) const {
        return std::string_view(text_).substr(keys_[i].at + keys_[i].nameLength + 1,
                                              keys_[i].valueLength);
    }

private:
    struct Key {
        std::size_t at; // of the line, in text_
        std::size_t nameLength;
        std::size_t valueLength;
    };
    std::string text_;
    std::vector<Key> keys_;
};

// A profile file read once into memory, for readers and writers of many keys: reads follow
// getInt and getString, edits follow writeString and clearSection, and save writes the whole
// text at once (atomically, as every write does), so the file is either replaced whole or
// left as it was.
class Document {
public:
    // A missing file reads as empty; `readable` is false when the file exists but cannot be
    // read or holds more than `maxBytes` (such a document never saves). A file kind of its own
    // size may give a bound of its own; the text saved is held to the same bound.
    explicit Document(std::string_view file, std::size_t maxBytes = kMaxFileBytes);
    ~Document();
    Document(const Document&) = delete;
    Document& operator=(const Document&) = delete;

    bool readable() const { return readable_; }
    // The file was not read for being larger than the document's bound.
    bool tooLarge() const { return tooLarge_; }
    const std::filesystem::path& path() const { return path_; }
    int32_t getInt(std::string_view section, std::string_view key, int32_t dflt) const;
    std::string getString(std::string_view section, std::string_view key, std::string_view dflt,
                          std::size_t bufSize) const;
    bool writeString(std::string_view section, std::string_view key, std::string_view value);
    bool clearSection(std::string_view section);
    // The section's key lines replaced by `keys`: the text is what clearSection and then
    // writeString of each key in turn give (the header, its spelling, the section's place and
    // its other lines are kept; the keys come first behind the header).
    bool replaceKeys(std::string_view section, const KeyLines& keys);
    // Each key written as writeString writes it, in turn.
    bool writeKeys(std::string_view section, const KeyLines& keys);
    // Calls `visit` with the name of each section header, in file order, spelled as in the
    // file (a name repeated is visited again). `visit` must not edit the document.
    void forEachSectionName(const std::function<void(std::string_view)>& visit) const;
    // Writes the text into the file (a changed text only); false when it cannot be written or
    // is larger than the document's bound (the file then keeps what it held).
    bool save();

private:
    struct Text;
    std::string name_;
    std::filesystem::path path_;
    std::unique_ptr<Text> text_;
    std::size_t maxBytes_;
    bool readable_ = true;
    bool tooLarge_ = false;
    bool changed_ = false;
};

} // namespace profile
} // namespace tbx::settings

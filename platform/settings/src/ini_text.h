// The text of one profile file, with the look-ups and the line edits of the profile functions.
// Edits touch only the lines they concern; every other byte of the text is kept. Only section
// headers and key lines are indexed: blank lines, comments and other text cost no memory beyond
// their bytes. A section is found by a pass over the headers (the section found last is found at
// once); a key by a pass over its section's lines, or through the section's key index from its
// second look-up on when it holds more than a few (KeyIndex). An edit indexes again only the lines
// it changed and moves the places of those behind.
#pragma once

#include "key_index.h"
#include "tbx/settings/profile.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tbx::settings::detail {

inline constexpr std::size_t kMaxProfileBytes = profile::kMaxFileBytes;

class IniText {
public:
    explicit IniText(std::string text);

    const std::string& text() const { return text_; }

    // Value of the first matching key of the first matching section, trimmed of blanks.
    std::optional<std::string_view> value(std::string_view section, std::string_view key) const;
    std::vector<std::string> sectionNames() const;
    std::vector<std::string> keyNames(std::string_view section) const;

    // Each edit answers whether the text changed.
    bool setValue(std::string_view section, std::string_view key, std::string_view value);
    bool removeKey(std::string_view section, std::string_view key);
    bool removeSection(std::string_view section);
    bool clearSection(std::string_view section);

private:
    enum class Kind { Header, Key };
    // A line by its places in the text, which stay good while the text grows.
    struct Line {
        std::size_t begin = 0;
        std::size_t next = 0; // first byte of the following line
        Kind kind = Kind::Key;
        std::size_t nameAt = 0;
        std::size_t nameLength = 0;
        std::size_t valueAt = 0;
        std::size_t valueLength = 0;
    };
    static constexpr std::size_t npos = static_cast<std::size_t>(-1);

    // The indexed lines of text_[from, to), both at line starts (or the text's end).
    std::vector<Line> parse(std::size_t from, std::size_t to) const;
    std::string_view nameOf(const Line& line) const;
    std::string_view valueOf(const Line& line) const;
    std::size_t findSection(std::string_view name) const;
    std::size_t sectionEnd(std::size_t header) const;
    std::size_t findKey(std::size_t header, std::string_view key) const;
    void indexKeys(std::size_t header, std::size_t end) const;
    bool terminated(std::size_t line) const;
    void appendSection(std::string_view section, std::string_view body);
    void splice(std::size_t from, std::size_t to, std::string_view insert);
    std::size_t lineStart(std::size_t at) const;
    std::size_t firstLineFrom(std::size_t at) const; // the first indexed line beginning at or after

    std::string text_;
    std::vector<Line> lines_;
    // The header the last look-up found, by its place in the text; npos when none is known.
    mutable std::size_t foundHeaderAt_ = npos;
    // The key lines of the section looked up more than once since the last edit.
    mutable KeyIndex keys_;
};

} // namespace tbx::settings::detail

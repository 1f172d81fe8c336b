// The text of one profile file, with the look-ups and the line edits of the profile functions.
// Edits touch only the lines they concern; every other byte of the text is kept. Only section
// headers and key lines are indexed: blank lines, comments and other text cost no memory beyond
// their bytes, and every look-up and edit is linear in the text.
#pragma once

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
    struct Line {
        std::size_t begin = 0;
        std::size_t next = 0; // first byte of the following line
        Kind kind = Kind::Key;
        std::string_view name;
        std::string_view value;
    };
    static constexpr std::size_t npos = static_cast<std::size_t>(-1);

    void parse();
    std::size_t findSection(std::string_view name) const;
    std::size_t sectionEnd(std::size_t header) const;
    std::size_t findKey(std::size_t header, std::string_view key) const;
    bool terminated(std::size_t line) const;
    void appendSection(std::string_view section, std::string_view body);
    void splice(std::size_t from, std::size_t to, std::string_view insert);

    std::string text_;
    std::vector<Line> lines_;
};

} // namespace tbx::settings::detail

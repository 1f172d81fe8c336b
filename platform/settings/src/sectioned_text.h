// The text of one profile file held section by section, for documents that read and edit many
// keys before one save: a look-up finds its section through an index, and an edit rewrites
// only that section's text. The text it gives back is byte for byte what the same edits made
// on the whole text one by one give (IniText).
#pragma once

#include "ini_text.h"

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace tbx::settings::detail {

class SectionedText {
public:
    explicit SectionedText(std::string_view text);

    std::string text() const;
    std::optional<std::string_view> value(std::string_view section, std::string_view key) const;
    // Each edit answers whether the text changed.
    bool setValue(std::string_view section, std::string_view key, std::string_view value);
    bool clearSection(std::string_view section);

private:
    // The lines before the first section header, then one part per header with the lines up
    // to the next header.
    IniText* find(std::string_view section);
    const IniText* find(std::string_view section) const;
    IniText& append(std::string_view section);

    std::string preamble_;
    std::vector<std::unique_ptr<IniText>> sections_;     // each parsed in place
    std::unordered_map<std::string, std::size_t> index_; // folded name -> first section
    // The section the last look-up found, by the name it was asked for.
    mutable std::string lastName_;
    mutable std::size_t last_ = static_cast<std::size_t>(-1);
};

} // namespace tbx::settings::detail

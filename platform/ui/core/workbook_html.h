// The tables of an HTML page as the workbook's HTML files hold its sheets: a table a sheet,
// captioned with the sheet's name, each row's cells by their texts.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tbxui {

struct HtmlTable {
    std::string caption;
    std::vector<std::vector<std::string>> rows;
};

// How much of a page is kept: tables beyond the first `tables`, rows beyond `rows` and cells
// beyond `cells` of a row are skipped.
struct HtmlTableBounds {
    size_t tables = 0;
    size_t rows = 0;
    size_t cells = 0;
};

// The page's tables in order (their tags in any case, with or without attributes; "td" and
// "th" cells; tags inside a cell dropped and character references resolved). Nothing when the
// page holds no table or a table is not closed.
std::optional<std::vector<HtmlTable>> ReadHtmlTables(std::string_view page,
                                                     const HtmlTableBounds& bounds);

// The text of an HTML fragment: its tags dropped, its character references resolved ("&amp;",
// "&lt;", "&gt;", "&quot;", "&apos;", "&nbsp;", "&#N;" and "&#xN;" of one-byte characters; any
// other is kept as written).
std::string HtmlText(std::string_view html);

} // namespace tbxui

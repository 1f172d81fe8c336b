/*
 * Reads HTML tables by scanning for tags, without building a document tree. ReadHtmlTables cuts
 * out each table's body, readTable cuts that into a caption and rows, and readCells cuts a row
 * into cells whose texts HtmlText cleans. All of them search with findTag and most cut with
 * element, which reports through `next` where the search goes on. The pieces are views into the
 * caller's page, so the page must stay alive during the call; only the finished texts are copies.
 */
#include "ui/core/workbook_html.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cstdint>
#include <initializer_list>

namespace tbxui {

namespace {

constexpr uint32_t kLargestByte = 0xFF;
constexpr int kDecimal = 10;
constexpr int kHexadecimal = 16;

// One named character reference, without its "&" and ";", and the single character that replaces
// it.
struct NamedReference {
    std::string_view name;
    char text;
};

// A non-breaking space becomes a plain space here, whereas a numeric reference such as "&#160;"
// yields the byte of that number.
constexpr std::array kNamedReferences{
    NamedReference{"amp", '&'},  NamedReference{"lt", '<'},    NamedReference{"gt", '>'},
    NamedReference{"quot", '"'}, NamedReference{"apos", '\''}, NamedReference{"nbsp", ' '},
};

bool sameLetters(char a, char b) {
    // The cast comes first because tolower is undefined for negative values, which a plain char
    // above 127 can have.
    return std::tolower(static_cast<unsigned char>(a)) ==
           std::tolower(static_cast<unsigned char>(b));
}

bool isName(std::string_view text, std::string_view name) {
    // The sizes are compared first, so that "th" does not match the start of "thead".
    return text.size() == name.size() &&
           std::equal(text.begin(), text.end(), name.begin(), name.end(), sameLetters);
}

// Where the first tag of one of the names ("table", "/td") begins at or after `from`, with the
// name in `found`; npos when there is none. Each "<" is looked at once: the walk ends at the
// tag found.
size_t findTag(std::string_view page, std::initializer_list<std::string_view> names, size_t from,
               std::string_view& found) {
    for (size_t at = page.find('<', from); at != std::string_view::npos;
         at = page.find('<', at + 1)) {
        size_t end = at + 1;
        // The slash is kept as part of the name, so a search for "td" passes over "</td>" and a
        // search for "/td" passes over "<td>".
        if (end < page.size() && page[end] == '/') {
            ++end;
        }
        // The name ends at the first character that is no letter or digit: "<TABLE border=1>"
        // gives "TABLE", which then matches "table" in any case.
        while (end < page.size() && std::isalnum(static_cast<unsigned char>(page[end])) != 0) {
            ++end;
        }
        const std::string_view tag = page.substr(at + 1, end - at - 1);
        for (const std::string_view name : names) {
            if (isName(tag, name)) {
                found = name;
                return at;
            }
        }
    }
    return std::string_view::npos;
}

size_t findTag(std::string_view page, std::string_view name, size_t from) {
    std::string_view found;
    return findTag(page, {name}, from, found);
}

// The part of `page` between the tag that begins at `tag` and the closing tag `close`; `next`
// moves past the closing tag. Nothing when either is missing.
std::optional<std::string_view> element(std::string_view page, size_t tag, std::string_view close,
                                        size_t& next) {
    // Attributes are skipped by going to the tag's ">". In "<td>ab</td>" with the tag at 0,
    // bodyStart is 3 and the closing tag begins at 6, so the body is the 2 characters from 4 on
    // and `next` becomes 11.
    const size_t bodyStart = page.find('>', tag);
    if (bodyStart == std::string_view::npos) {
        return std::nullopt;
    }
    const size_t end = findTag(page, close, bodyStart + 1);
    if (end == std::string_view::npos) {
        return std::nullopt;
    }
    const size_t closeEnd = page.find('>', end);
    // A closing tag cut off before its ">" still closes the element; the search then resumes at
    // the end of the page and finds nothing more.
    next = closeEnd == std::string_view::npos ? page.size() : closeEnd + 1;
    return page.substr(bodyStart + 1, end - bodyStart - 1);
}

std::vector<std::string> readCells(std::string_view row, size_t most) {
    std::vector<std::string> cells;
    std::string_view name;
    // The step searches from `at`, which the body has by then moved past the closed cell. The
    // count is tested before a cell is read, so a limit of 0 gives an empty row.
    for (size_t at = findTag(row, {"td", "th"}, 0, name);
         at != std::string_view::npos && cells.size() < most;
         at = findTag(row, {"td", "th"}, at, name)) {
        size_t next = at;
        // The closing tag must match the kind of cell that was opened, so a "td" is not ended by
        // "</th>".
        const std::string close = "/" + std::string(name);
        const std::optional<std::string_view> body = element(row, at, close, next);
        if (!body) {
            // A cell that is not closed runs to the end of its row.
            const size_t open = row.find('>', at);
            cells.push_back(open == std::string_view::npos ? "" : HtmlText(row.substr(open + 1)));
            break;
        }
        cells.push_back(HtmlText(*body));
        at = next;
    }
    return cells;
}

std::optional<HtmlTable> readTable(std::string_view body, const HtmlTableBounds& bounds) {
    HtmlTable table;
    size_t next = 0;
    // A caption that is missing or not closed leaves the name empty and does not fail the table.
    if (const size_t caption = findTag(body, "caption", 0); caption != std::string_view::npos) {
        if (const auto text = element(body, caption, "/caption", next)) {
            table.caption = HtmlText(*text);
        }
    }
    // The search for rows begins at 0 again, whatever the caption left in `next`; from then on
    // each row read sets `next` for the following search.
    for (size_t at = findTag(body, "tr", 0); at != std::string_view::npos;
         at = findTag(body, "tr", next)) {
        // Tested before the row is cut out, so a row beyond the limit is not looked at and cannot
        // fail the table by being unclosed.
        if (table.rows.size() >= bounds.rows) {
            break;
        }
        const std::optional<std::string_view> row = element(body, at, "/tr", next);
        if (!row) {
            return std::nullopt;
        }
        table.rows.push_back(readCells(*row, bounds.cells));
    }
    return table;
}

// The character a reference names ("amp", "#60", "#x3C"); nothing when it names none.
std::optional<char> referenced(std::string_view name) {
    if (name.size() > 1 && name[0] == '#') {
        const bool hex = name[1] == 'x' || name[1] == 'X';
        // "#60" leaves "60", read as decimal, and "#x3C" leaves "3C", read as hexadecimal; both
        // give 60, the character "<".
        const std::string_view digits = name.substr(hex ? 2 : 1);
        uint32_t code = 0;
        const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(),
                                                  code, hex ? kHexadecimal : kDecimal);
        // The whole text must be digits: from_chars stops quietly at the first other character, so
        // "#60a" is caught by comparing `end`. "#x" has no digits and "#256" does not fit one
        // byte; both are refused.
        if (error != std::errc() || end != digits.data() + digits.size() || digits.empty() ||
            code > kLargestByte) {
            return std::nullopt;
        }
        return char(code);
    }
    for (const NamedReference& r : kNamedReferences) {
        // Unlike tag names, reference names are matched with their case, so "AMP" is not found.
        if (r.name == name) {
            return r.text;
        }
    }
    return std::nullopt;
}

} // namespace

std::string HtmlText(std::string_view html) {
    std::string text;
    for (size_t at = 0; at < html.size();) {
        const char c = html[at];
        if (c == '<') {
            const size_t end = html.find('>', at);
            // A "<" without a later ">" drops the rest of the text.
            at = end == std::string_view::npos ? html.size() : end + 1;
            continue;
        }
        if (c == '&') {
            const size_t end = html.find(';', at);
            if (end != std::string_view::npos) {
                // The nearest ";" may belong to a later reference. In "a & b &lt; c" the first "&"
                // gives the name " b &lt", which is unknown, so that "&" is copied as it stands
                // and "&lt;" is resolved when the walk reaches it.
                if (const std::optional<char> ch = referenced(html.substr(at + 1, end - at - 1))) {
                    text += *ch;
                    // The walk goes on after the ";" and does not read its own output again, so
                    // "&amp;lt;" becomes "&lt;" and not "<".
                    at = end + 1;
                    continue;
                }
            }
        }
        text += c;
        ++at;
    }
    return text;
}

std::optional<std::vector<HtmlTable>> ReadHtmlTables(std::string_view page,
                                                     const HtmlTableBounds& bounds) {
    std::vector<HtmlTable> tables;
    size_t next = 0;
    // Reading stops once the limit is reached, so a later table that is not closed goes unnoticed.
    // With the default limit of 0 tables nothing is read and the answer is nothing.
    for (size_t at = findTag(page, "table", 0);
         at != std::string_view::npos && tables.size() < bounds.tables;
         at = findTag(page, "table", next)) {
        const std::optional<std::string_view> body = element(page, at, "/table", next);
        if (!body) {
            // One unclosed table, or one unclosed row within the limits, discards the tables
            // already read as well.
            return std::nullopt;
        }
        std::optional<HtmlTable> table = readTable(*body, bounds);
        if (!table) {
            return std::nullopt;
        }
        tables.push_back(std::move(*table));
    }
    if (tables.empty()) {
        return std::nullopt;
    }
    return tables;
}

} // namespace tbxui

/*
 * Implements a workbook of sparse sheets, with its cell edits, selection commands and file
 * formats: a native line format, tab text and HTML. A cell shows either a number or a text, and
 * the setters clear the one when they store the other. They reach the cell through makeCell, which
 * also grows the sheet's extent. The readers build their sheets aside and replace sheets_ only
 * once the input is accepted, so refused data leaves the workbook as it was. Sheets, rows and
 * columns count from 1. A control, where one is attached, is told when the selection or the
 * current sheet changes.
 */
#include "ui/core/workbook.h"

#include "ui/core/grid_model.h"
#include "ui/core/html_escape.h"
#include "ui/core/number_text.h"
#include "ui/core/prompt.h"
#include "ui/core/workbook_html.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <new>
#include <sstream>

namespace tbxui {

namespace {

struct ErrorText {
    int32_t error;
    const char* text;
};

constexpr std::array kErrorTexts{
    ErrorText{kWbOk, "No error"},
    ErrorText{kWbCancelled, "The dialog was cancelled"},
    ErrorText{kWbBadArgument, "Invalid argument"},
    ErrorText{kWbCannotRead, "The file cannot be read"},
    ErrorText{kWbCannotWrite, "The file cannot be written"},
    ErrorText{kWbCannotPrint, "The sheet could not be printed"},
};

// The first line of a native file. readData chooses the native reader by this prefix alone, while
// readNative wants the whole line to match, so a file that starts with "TBXWORKBOOK 10" is refused
// and not taken for tab text.
constexpr const char* kMagic = "TBXWORKBOOK 1";

// Keeps a text within its field and its line of the native format. The backslash is doubled too,
// or unescape could not tell an escaped tab from a real backslash followed by a t.
std::string escape(std::string_view s) {
    std::string out;
    for (char c : s) {
        switch (c) {
        case '\\':
            out += "\\\\";
            break;
        case '\t':
            out += "\\t";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        default:
            out += c;
        }
    }
    return out;
}

// Undoes escape in one pass from the left, so a doubled backslash before a t comes back as a
// backslash and a t, not as a tab. Any other escaped character stands for itself, and a lone
// backslash at the end is kept.
std::string unescape(std::string_view s) {
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] != '\\' || i + 1 == s.size()) {
            out += s[i];
            continue;
        }
        const char n = s[++i];
        out += n == 't' ? '\t' : n == 'n' ? '\n' : n == 'r' ? '\r' : n;
    }
    return out;
}

// Gives at least one field, an empty one for an empty line, which lets readNative look at f[0]
// unchecked. Tabs in a row give empty fields between them. The views point into the line and are
// good only as long as its text is.
std::vector<std::string_view> splitTabs(std::string_view line) {
    std::vector<std::string_view> out;
    size_t start = 0;
    for (;;) {
        const size_t tab = line.find('\t', start);
        out.push_back(line.substr(start, tab == std::string_view::npos ? line.npos : tab - start));
        if (tab == std::string_view::npos) {
            return out;
        }
        start = tab + 1;
    }
}

// The bit order is part of the native format and must match setFontFlags: bold is 1, italic 2,
// underline 4 and so on to shadow at 32, so a bold underlined font is stored as 5.
uint32_t fontFlags(const CellFont& f) {
    return uint32_t(f.bold) | uint32_t(f.italic) << 1 | uint32_t(f.underline) << 2 |
           uint32_t(f.strikeout) << 3 | uint32_t(f.outline) << 4 | uint32_t(f.shadow) << 5;
}

void setFontFlags(CellFont& f, uint32_t flags) {
    f.bold = flags & 1;
    f.italic = flags & 2;
    f.underline = flags & 4;
    f.strikeout = flags & 8;
    f.outline = flags & 16;
    f.shadow = flags & 32;
}

// The number an entry typed or pasted into a cell stands for. Only a plain decimal that the cell
// can show back digit for digit becomes a number: an exponent, a leading zero before another
// digit (network numbers, codes) or more than 15 significant digits keep the entry as text.
std::optional<double> entryNumber(std::string_view text) {
    std::string_view t = trimBlanks(text);
    if (t.starts_with('-') || t.starts_with('+')) {
        t.remove_prefix(1);
    }
    const size_t dot = t.find('.');
    const std::string_view whole = t.substr(0, dot);
    const std::string_view frac = dot == std::string_view::npos ? "" : t.substr(dot + 1);
    const auto digits = [](std::string_view s) {
        return std::ranges::all_of(s, [](char c) { return c >= '0' && c <= '9'; });
    };
    // Leading zeros are not significant: for 0.125 the whole part is "0", lead is 1, and 1 - 1 + 3
    // counts three digits. When the whole part is empty or all zeros the search gives npos, which
    // min brings down to the size.
    const size_t lead = std::min(whole.find_first_not_of('0'), whole.size());
    // One side of the dot may be empty, so ".5" and "5." pass this test while "." does not. "007"
    // fails for its leading zero, but "0.5" passes because its whole part is a single digit. A
    // second sign or dot fails as a non-digit.
    if ((whole.empty() && frac.empty()) || !digits(whole) || !digits(frac) ||
        (whole.size() > 1 && whole[0] == '0') || whole.size() - lead + frac.size() > 15) {
        return std::nullopt;
    }
    // The text as given is parsed, since t has lost its sign.
    return parseDouble(text);
}

} // namespace

std::string workbookErrorText(int32_t error) {
    for (const ErrorText& e : kErrorTexts) {
        if (e.error == error) {
            return e.text;
        }
    }
    return "Error " + formatInt(error);
}

// Only the first dot and the places marked # or 0 shape the result; other characters of the
// pattern are not printed. The digits are made at full length first and then trimmed or padded to
// the places: under 0.0# the value 3.14159 gives 3.14, and 3 gives 3.00, trimmed to 3.0.
std::string formatWithPattern(double v, std::string_view pattern) {
    // A pattern without a digit place, the empty one of an unformatted cell included, means the
    // general format.
    if (pattern.find_first_of("#0") == std::string_view::npos) {
        return formatGeneral(v, 15);
    }
    const size_t dot = pattern.find('.');
    const std::string_view intPat = pattern.substr(0, dot);
    const std::string_view fracPat =
        dot == std::string_view::npos ? std::string_view() : pattern.substr(dot + 1);
    const auto decimals = int32_t(
        std::count_if(fracPat.begin(), fracPat.end(), [](char c) { return c == '#' || c == '0'; }));
    const auto minFrac = int32_t(std::count(fracPat.begin(), fracPat.end(), '0'));
    const auto minInt = size_t(std::count(intPat.begin(), intPat.end(), '0'));

    // Halves round away from zero: the digits are rounded first, then printed exactly.
    const double scale = std::pow(10.0, decimals);
    // For two decimals 0.125 is scaled to 12.5, rounded to 13 and printed as 0.13. The sign is
    // left out here and put back at the end.
    std::string fixed = formatFixed(std::round(std::fabs(v) * scale) / scale, decimals);
    // The sign depends on the rounded digits, so -0.004 under 0.00 shows as 0.00 and not as -0.00.
    const bool negative = v < 0 && fixed.find_first_not_of("0.") != std::string::npos;
    const size_t fixedDot = fixed.find('.');
    std::string intDigits = fixed.substr(0, fixedDot);
    std::string fracDigits = fixedDot == std::string::npos ? "" : fixed.substr(fixedDot + 1);
    // Zeros in places marked # are dropped from the right until only the places marked 0 are left:
    // under 0.0## the digits 500 shrink to 5.
    while (int32_t(fracDigits.size()) > minFrac && fracDigits.back() == '0') {
        fracDigits.pop_back();
    }
    // Without a 0 before the dot a whole part of zero is not shown, so 0.5 under #.## becomes .5.
    if (intDigits == "0" && minInt == 0) {
        intDigits.clear();
    }
    while (intDigits.size() < minInt) {
        intDigits.insert(0, "0");
    }
    std::string out = negative ? "-" : "";
    out += intDigits;
    // The dot follows the pattern and not the digits: 5 under #.## is shown as "5." with nothing
    // behind the dot.
    if (dot != std::string_view::npos) {
        out += "." + fracDigits;
    }
    return out;
}

// Column letters count in base 26 without a zero digit, hence the c - 1 in both steps. For column
// 28, 27 % 26 = 1 gives B, then 27 / 26 = 1 leaves column 1, which gives A, so the letters are AB.
std::string cellReference(int32_t row, int32_t col) {
    std::string letters;
    for (int32_t c = col; c > 0; c = (c - 1) / 26) {
        letters.insert(letters.begin(), char('A' + (c - 1) % 26));
    }
    return letters + formatInt(row);
}

namespace {

// The rows a text or HTML file holds of a sheet: up to the last row with a cell in it, never
// beyond the sheet's last row (a sheet that offers every row keeps its empty tail out).
template <class SheetT> int32_t rowsInUse(const SheetT& sheet) {
    // Stays 0 for a sheet without such a cell, and the writers then give it no rows at all.
    int32_t rows = 0;
    for (const auto& [at, cell] : sheet.cells) {
        if (!cell.empty() && at.first <= sheet.lastRow) {
            rows = std::max(rows, at.first);
        }
    }
    return rows;
}

// Whether an HTML file is a whole page (the type that writes "<html>" around its tables).
bool isHtmlPage(std::string_view data) {
    constexpr std::string_view kPage = "<html";
    // The pattern is in lower case and only the data is lowered, so "<HTML" matches as well. The
    // size is tested first because equal reads as many characters of the data as the pattern has.
    return data.size() >= kPage.size() &&
           std::equal(kPage.begin(), kPage.end(), data.begin(), [](char a, char b) {
               return a == std::tolower(static_cast<unsigned char>(b));
           });
}

// A cell's text as shown: a number under its pattern, else its text.
template <class CellT> std::string shownText(const CellT& cell) {
    return cell.number ? formatWithPattern(*cell.number, cell.format) : cell.text;
}

// "B12" into (12, 2); nothing unless letters then digits, both within the sheet's bounds.
std::optional<std::pair<int32_t, int32_t>> parseCell(std::string_view text) {
    size_t i = 0;
    int32_t col = 0;
    // The loop stops once col has passed the limit, so a long run of letters cannot overflow it;
    // the bounds test below then refuses the text.
    for (; i < text.size() && std::isalpha(static_cast<unsigned char>(text[i])) &&
           col <= kWorkbookMaxCol;
         ++i) {
        // Each letter is a digit from 1 to 26, the reverse of cellReference: AB gives 1 * 26 + 2 =
        // 28.
        col = col * 26 + (std::toupper(static_cast<unsigned char>(text[i])) - 'A' + 1);
    }
    int32_t row = 0;
    // from_chars skips no blanks and reports a number too large for row as an error. Comparing end
    // with the end of the text refuses anything after the digits, such as "B12x".
    const auto [end, error] = std::from_chars(text.data() + i, text.data() + text.size(), row);
    if (i == 0 || error != std::errc() || end != text.data() + text.size() ||
        col > kWorkbookMaxCol || row < 1 || row > kWorkbookMaxRow) {
        return std::nullopt;
    }
    return std::pair{row, col};
}

} // namespace

// A single cell reads as a range of one, and the corners may come in any order: "C5:A2" gives rows
// 2 to 5 and columns 1 to 3. If either half is unreadable the whole reference is.
std::optional<WbRange> parseRangeReference(std::string_view text) {
    const size_t colon = text.find(':');
    const auto first = parseCell(text.substr(0, colon));
    const auto last = colon == std::string_view::npos ? first : parseCell(text.substr(colon + 1));
    if (!first || !last) {
        return std::nullopt;
    }
    return WbRange{std::min(first->first, last->first), std::min(first->second, last->second),
                   std::max(first->first, last->first), std::max(first->second, last->second)};
}

// Takes charts alone and answers 0 for another kind. The chart's data is the selection at the time
// of the call, so select the range first.
int32_t Workbook::addObject(int32_t kind, double col1, double row1, double col2, double row2) {
    if (kind != kObjectChart) {
        return 0;
    }
    WbObject o;
    o.id = nextObject_++;
    o.kind = kind;
    o.col1 = col1;
    o.row1 = row1;
    o.col2 = col2;
    o.row2 = row2;
    o.data = sheet().selection;
    sheet().objects.push_back(o);
    return o.id;
}

// Looks on the current sheet only. The pointer leads into that sheet's list, so do not keep it
// across a call that adds objects.
WbObject* Workbook::object(int32_t id) {
    auto& list = sheet().objects;
    auto it = std::ranges::find(list, id, &WbObject::id);
    return it == list.end() ? nullptr : &*it;
}

bool Workbook::selectObject(int32_t id) {
    if (object(id) == nullptr) {
        return false;
    }
    sheet().selectedObject = id;
    return true;
}

Workbook::Workbook() { sheets_.push_back(namedSheet("Sheet1")); }

void Workbook::setSheetCount(int32_t n) {
    // A count below 1 is taken as 1, so the workbook is not left without a sheet.
    n = std::max(n, 1);
    while (sheetCount() < n) {
        // An appended sheet offers every row, so a writer that checks the last row (a log
        // filling row after row) is not turned away.
        sheets_.push_back(namedSheet("Sheet" + formatInt(sheetCount() + 1)));
        sheets_.back().lastRow = kWorkbookMaxRow;
    }
    sheets_.resize(size_t(n));
    // The current sheet may have been among those cut off: with sheet 5 current and 3 left, it
    // becomes 3.
    current_ = std::min(current_, n);
    changed();
}

std::string Workbook::sheetName(int32_t s) const {
    return s >= 1 && s <= sheetCount() ? sheets_[size_t(s - 1)].name : std::string();
}

void Workbook::setSheetName(int32_t s, std::string name) {
    if (s >= 1 && s <= sheetCount()) {
        sheets_[size_t(s - 1)].name = std::move(name);
        changed();
    }
}

// A number without a sheet is ignored. Switching sheets tells the control but does not call
// changed(), as no content differs.
void Workbook::setCurrentSheet(int32_t s) {
    if (s >= 1 && s <= sheetCount()) {
        current_ = s;
        if (control_) {
            control_->currentSheetChanged();
        }
    }
}

bool Workbook::sheetSelected(int32_t s) const {
    return s >= 1 && s <= sheetCount() && sheets_[size_t(s - 1)].selected;
}

void Workbook::setSheetSelected(int32_t s, bool selected) {
    if (s >= 1 && s <= sheetCount()) {
        sheets_[size_t(s - 1)].selected = selected;
    }
}

bool Workbook::inExtent(int32_t r, int32_t c) const {
    return r >= 1 && c >= 1 && r <= lastRow() && c <= lastCol();
}

// Looks without creating: a cell that was never made gives nullptr, where operator[] would add an
// empty one to the sheet.
Workbook::Cell* Workbook::cellAt(int32_t r, int32_t c) {
    auto it = sheet().cells.find({r, c});
    return it == sheet().cells.end() ? nullptr : &it->second;
}

const Workbook::Cell* Workbook::cellAt(int32_t r, int32_t c) const {
    auto it = sheet().cells.find({r, c});
    return it == sheet().cells.end() ? nullptr : &it->second;
}

// Does not check the workbook's limits; setTextAt and setNumberAt do so before they call it.
// changed() runs here, before the caller has stored anything in the cell it gets back.
Workbook::Cell& Workbook::makeCell(int32_t r, int32_t c) {
    // Writing past the extent grows it, so nothing written is lost.
    sheet().lastRow = std::max(sheet().lastRow, r);
    sheet().lastCol = std::max(sheet().lastCol, c);
    changed();
    return sheet().cells[{r, c}];
}

// Moves a position outside the workbook's limits to the nearest one inside, so row 0 becomes 1.
// The sheet's own extent is not the bound, so the active cell may lie beyond the last row.
void Workbook::setActiveCell(int32_t r, int32_t c) {
    sheet().activeRow = std::clamp(r, 1, kWorkbookMaxRow);
    sheet().activeCol = std::clamp(c, 1, kWorkbookMaxCol);
    if (control_) {
        control_->selectionChanged();
    }
}

void Workbook::setText(std::string_view text) { setTextAt(row(), col(), text); }

void Workbook::setNumber(double v) { setNumberAt(row(), col(), v); }

// Makes the cell if it is not there yet, so a format can be set before its number; the value
// setters leave the format alone.
void Workbook::setNumberFormat(std::string pattern) {
    makeCell(row(), col()).format = std::move(pattern);
}

// Stores the text as it is, without looking for a number in it. The number has to go, because
// textAt would show it in place of the text. A position outside the limits is dropped without a
// word.
void Workbook::setTextAt(int32_t r, int32_t c, std::string_view text) {
    if (r < 1 || c < 1 || r > kWorkbookMaxRow || c > kWorkbookMaxCol) {
        return;
    }
    Cell& cell = makeCell(r, c);
    cell.text = text;
    cell.number.reset();
}

void Workbook::setNumberAt(int32_t r, int32_t c, double v) {
    if (r < 1 || c < 1 || r > kWorkbookMaxRow || c > kWorkbookMaxCol) {
        return;
    }
    Cell& cell = makeCell(r, c);
    cell.number = v;
    cell.text.clear();
}

std::string Workbook::textAt(int32_t r, int32_t c) const {
    const Cell* cell = cellAt(r, c);
    if (cell == nullptr) {
        return {};
    }
    return cell->number ? formatWithPattern(*cell->number, cell->format) : cell->text;
}

// A text that reads as a number counts with its value, so "12" gives 12. Any other text gives 0,
// as a missing cell does; isNumber tells whether a number is really stored.
double Workbook::numberAt(int32_t r, int32_t c) const {
    const Cell* cell = cellAt(r, c);
    if (cell == nullptr) {
        return 0;
    }
    return cell->number ? *cell->number : parseDouble(cell->text).value_or(0.0);
}

bool Workbook::isNumber(int32_t r, int32_t c) const {
    const Cell* cell = cellAt(r, c);
    return cell != nullptr && cell->number.has_value();
}

std::string Workbook::formatAt(int32_t r, int32_t c) const {
    const Cell* cell = cellAt(r, c);
    return cell == nullptr ? std::string() : cell->format;
}

// Moves only the extent. Cells beyond it stay in the sheet and are reached again when it grows,
// but the file writers leave them out.
void Workbook::setLastRow(int32_t r) {
    sheet().lastRow = std::clamp(r, 1, kWorkbookMaxRow);
    changed();
}

void Workbook::setLastCol(int32_t c) {
    sheet().lastCol = std::clamp(c, 1, kWorkbookMaxCol);
    changed();
}

// Kind 1 removes the cells, 2 clears their format, font and fill, 3 clears their text and number;
// another kind alters no cell. The loop walks the stored cells and not the coordinates, so a huge
// range costs no more than the cells there are. The corners must be in order, as a reversed range
// matches nothing.
void Workbook::clearRange(int32_t r1, int32_t c1, int32_t r2, int32_t c2, int32_t kind) {
    const Cell blank;
    for (auto it = sheet().cells.begin(); it != sheet().cells.end();) {
        const auto [r, c] = it->first;
        if (r < r1 || r > r2 || c < c1 || c > c2) {
            ++it;
            continue;
        }
        Cell& cell = it->second;
        if (kind == 1 || kind == 3) {
            cell.text.clear();
            cell.number.reset();
        }
        if (kind == 1 || kind == 2) {
            cell.format.clear();
            cell.font = blank.font;
            cell.fill = blank.fill;
        }
        // An erased cell's iterator cannot be advanced, so erase supplies the next one.
        it = kind == 1 ? sheet().cells.erase(it) : std::next(it);
    }
    changed();
}

void Workbook::setColHeading(int32_t c, std::string text) {
    sheet().colHeadings[c] = std::move(text);
    changed();
}

// A heading that was set wins, even an empty one. Otherwise the letters come from the reference to
// row 1, whose last character is its one-digit row: column 28 gives AB1, cut to AB.
std::string Workbook::colHeading(int32_t c) const {
    auto it = sheet().colHeadings.find(c);
    if (it != sheet().colHeadings.end()) {
        return it->second;
    }
    const std::string ref = cellReference(1, c);
    return ref.substr(0, ref.size() - 1); // the column's letters
}

void Workbook::setRowHeading(int32_t r, std::string text) {
    sheet().rowHeadings[r] = std::move(text);
    changed();
}

std::string Workbook::rowHeading(int32_t r) const {
    auto it = sheet().rowHeadings.find(r);
    return it == sheet().rowHeadings.end() ? formatInt(r) : it->second;
}

void Workbook::setColWidth(int32_t c, int32_t width256) {
    sheet().colWidths[c] = std::max(width256, 0);
    changed();
}

int32_t Workbook::colWidth(int32_t c) const {
    auto it = sheet().colWidths.find(c);
    return it == sheet().colWidths.end() ? 9 * 256 : it->second;
}

// Puts the corners in order, so the loops over a selection can run from row1 to row2 and from col1
// to col2 whichever way it was made.
void Workbook::setSelection(int32_t r1, int32_t c1, int32_t r2, int32_t c2) {
    sheet().selection =
        WbRange{std::min(r1, r2), std::min(c1, c2), std::max(r1, r2), std::max(c1, c2)};
    if (control_) {
        control_->selectionChanged();
    }
}

CellFill Workbook::fillAt(int32_t r, int32_t c) const {
    const Cell* cell = cellAt(r, c);
    return cell == nullptr ? CellFill{} : cell->fill;
}

CellFont Workbook::fontAt(int32_t r, int32_t c) const {
    const Cell* cell = cellAt(r, c);
    return cell == nullptr ? CellFont{} : cell->font;
}

CellFill Workbook::fill() const { return fillAt(selection().row1, selection().col1); }

// Makes each cell of the selection that is not there yet, since a fill needs a cell to hold it.
// The work and the memory therefore grow with the area selected, and the extent grows to cover it.
void Workbook::setFill(const CellFill& f) {
    const WbRange s = selection();
    for (int32_t r = s.row1; r <= s.row2; ++r) {
        for (int32_t c = s.col1; c <= s.col2; ++c) {
            makeCell(r, c).fill = f;
        }
    }
}

// Reads the top left cell of the selection, whatever fonts the others have. The size in twentieths
// of a point is rounded to the nearest, so 10.5 points give 210.
CellFont Workbook::font(int32_t& sizeTwentieths) const {
    CellFont f = fontAt(selection().row1, selection().col1);
    sizeTwentieths = int32_t(std::lround(f.points * 20));
    return f;
}

void Workbook::setFont(const CellFont& f) {
    const WbRange s = selection();
    for (int32_t r = s.row1; r <= s.row2; ++r) {
        for (int32_t c = s.col1; c <= s.col2; ++c) {
            makeCell(r, c).font = f;
        }
    }
}

// Copies what is shown and not what is stored: 3.14159 under 0.00 goes out as 3.14. Each row ends
// with CR LF, the last one too.
std::string Workbook::copySelection() const {
    const WbRange s = selection();
    std::string out;
    for (int32_t r = s.row1; r <= s.row2; ++r) {
        for (int32_t c = s.col1; c <= s.col2; ++c) {
            out += (c > s.col1 ? "\t" : "") + textAt(r, c);
        }
        out += "\r\n";
    }
    return out;
}

// Only the top left corner of the selection matters; the pasted block reaches as far as its own
// rows and fields do. The setters drop what falls beyond the workbook's limits, and existing cells
// keep their format, font and fill.
void Workbook::paste(std::string_view tsv) {
    const auto rows = splitTsv(tsv);
    const WbRange at = selection();
    for (size_t i = 0; i < rows.size(); ++i) {
        for (size_t j = 0; j < rows[i].size(); ++j) {
            const auto r = int32_t(at.row1 + int32_t(i));
            const auto c = int32_t(at.col1 + int32_t(j));
            if (auto n = entryNumber(rows[i][j])) {
                setNumberAt(r, c, *n);
            } else {
                setTextAt(r, c, rows[i][j]);
            }
        }
    }
}

// The first column of the selection is the source for the rest of each row, with its format, font
// and fill. Where the source has no cell the targets are erased, so that emptiness is copied as
// well.
void Workbook::copyRight() {
    const WbRange s = selection();
    for (int32_t r = s.row1; r <= s.row2; ++r) {
        const Cell* src = cellAt(r, s.col1);
        for (int32_t c = s.col1 + 1; c <= s.col2; ++c) {
            if (src != nullptr) {
                makeCell(r, c) = *cellAt(r, s.col1);
            } else {
                sheet().cells.erase({r, c});
            }
        }
    }
    changed();
}

void Workbook::copyDown() {
    const WbRange s = selection();
    for (int32_t c = s.col1; c <= s.col2; ++c) {
        const Cell* src = cellAt(s.row1, c);
        for (int32_t r = s.row1 + 1; r <= s.row2; ++r) {
            if (src != nullptr) {
                makeCell(r, c) = *cellAt(s.row1, c);
            } else {
                sheet().cells.erase({r, c});
            }
        }
    }
    changed();
}

// Writes one record a line, its kind first and its fields after tabs. A SHEET record comes before
// everything that belongs to the sheet, because readNative adds each record to the sheet opened
// last. Objects, the selection and the active cell are not written.
std::string Workbook::writeNative() const {
    std::ostringstream out;
    out << kMagic << "\n";
    for (const Sheet& s : sheets_) {
        out << "SHEET\t" << escape(s.name) << "\t" << s.lastRow << "\t" << s.lastCol << "\n";
        out << "CORNER\t" << escape(s.corner) << "\n";
        for (const auto& [c, t] : s.colHeadings) {
            out << "COLHEAD\t" << c << "\t" << escape(t) << "\n";
        }
        for (const auto& [r, t] : s.rowHeadings) {
            out << "ROWHEAD\t" << r << "\t" << escape(t) << "\n";
        }
        for (const auto& [c, w] : s.colWidths) {
            out << "WIDTH\t" << c << "\t" << w << "\n";
        }
        for (const auto& [rc, cell] : s.cells) {
            if (rc.first > s.lastRow || rc.second > s.lastCol) {
                continue; // beyond the extent: not saved
            }
            // Thirteen fields, the count and order that readNative expects, so a change here needs
            // the same change there. Numbers are written with 17 significant digits, as many as it
            // takes to tell any two doubles apart.
            out << "CELL\t" << rc.first << "\t" << rc.second << "\t"
                << (cell.number ? "N\t" + formatGeneral(*cell.number, 17)
                                : "T\t" + escape(cell.text))
                << "\t" << escape(cell.format) << "\t" << escape(cell.font.name) << "\t"
                << formatGeneral(cell.font.points, 15) << "\t" << fontFlags(cell.font) << "\t"
                << cell.font.colour.packed() << "\t" << cell.fill.pattern << "\t"
                << cell.fill.fore.packed() << "\t" << cell.fill.back.packed() << "\n";
        }
    }
    return out.str();
}

std::string Workbook::writeTab(bool formatted) const {
    // Every sheet up to its last row in use, in order; an empty line ends each sheet's rows.
    std::string out;
    for (const Sheet& s : sheets_) {
        for (int32_t r = 1, rows = rowsInUse(s); r <= rows; ++r) {
            for (int32_t c = 1; c <= s.lastCol; ++c) {
                if (c > 1) {
                    out += '\t';
                }
                // A missing cell leaves its field empty, but its tab is already written, so the
                // columns after it stay in line.
                const auto cell = s.cells.find({r, c});
                if (cell != s.cells.end()) {
                    const Cell& shown = cell->second;
                    // As values, 3.14159 under 0.00 is written as 3.14159; formatted, it is
                    // written as 3.14.
                    out += shown.number && !formatted ? formatGeneral(*shown.number, 15)
                                                      : shownText(shown);
                }
            }
            out += "\r\n";
        }
        out += "\r\n";
    }
    return out;
}

std::string Workbook::writeHtml(bool whole) const {
    // A table a sheet, captioned with the sheet's name, each up to the sheet's last row in use.
    std::string tables;
    for (const Sheet& s : sheets_) {
        // The caption carries the sheet's name, and readHtml takes the name from there again.
        tables += "<table border=\"1\">\r\n<caption>" + HtmlEscape(s.name) + "</caption>\r\n";
        for (int32_t r = 1, rows = rowsInUse(s); r <= rows; ++r) {
            tables += "<tr>";
            for (int32_t c = 1; c <= s.lastCol; ++c) {
                const auto cell = s.cells.find({r, c});
                tables += "<td>" +
                          (cell != s.cells.end() ? HtmlEscape(shownText(cell->second)) : "") +
                          "</td>";
            }
            tables += "</tr>\r\n";
        }
        tables += "</table>\r\n";
    }
    if (!whole) {
        return tables;
    }
    const std::string title = sheets_.empty() ? std::string() : HtmlEscape(sheet().name);
    return "<html>\r\n<head><title>" + title + "</title></head>\r\n<body>\r\n" + tables +
           "</body>\r\n</html>\r\n";
}

// The whole output is built before the file is opened. Opening cuts an existing file to nothing,
// so an unknown type has to be refused before that.
int32_t Workbook::write(const std::string& path, int32_t fileType) const {
    std::string data;
    switch (fileType) {
    case kFileWorkbook:
        data = writeNative();
        break;
    case kFileTabValues:
    case kFileTabFormatted:
        data = writeTab(fileType == kFileTabFormatted);
        break;
    case kFileHtml:
    case kFileHtmlData:
        data = writeHtml(fileType == kFileHtml);
        break;
    default:
        return kWbBadArgument;
    }
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(data.data(), std::streamsize(data.size()));
    // Closing writes out what is still buffered, so the stream is tested only afterwards. The same
    // test catches a file that could not be opened.
    out.close();
    return out ? kWbOk : kWbCannotWrite;
}

bool Workbook::readNative(std::string_view data) {
    std::vector<Sheet> sheets;
    size_t start = 0;
    bool first = true;
    while (start < data.size()) {
        size_t nl = data.find('\n', start);
        if (nl == std::string_view::npos) {
            nl = data.size();
        }
        const std::string_view line = data.substr(start, nl - start);
        start = nl + 1;
        if (first) {
            if (line != kMagic) {
                return false;
            }
            first = false;
            continue;
        }
        const auto f = splitTabs(line);
        // Answers nothing both for a field that is not there and for one that is no integer, so
        // one test covers the two.
        auto num = [&](size_t i) { return i < f.size() ? parseInt(f[i]) : std::nullopt; };
        // A SHEET line that fails this test is not skipped: no branch below takes it, and the
        // whole read is refused.
        if (f[0] == "SHEET" && f.size() == 4 && num(2) && num(3)) {
            sheets.push_back(namedSheet(unescape(f[1])));
            // The value is clamped as a 64-bit number before it is narrowed, so one too large
            // becomes the limit and does not wrap round.
            sheets.back().lastRow = int32_t(std::clamp<int64_t>(*num(2), 1, kWorkbookMaxRow));
            sheets.back().lastCol = int32_t(std::clamp<int64_t>(*num(3), 1, kWorkbookMaxCol));
            continue;
        }
        if (sheets.empty()) {
            return false;
        }
        Sheet& s = sheets.back();
        if (f[0] == "CORNER" && f.size() == 2) {
            s.corner = unescape(f[1]);
        } else if (f[0] == "COLHEAD" && f.size() == 3 && num(1)) {
            s.colHeadings[int32_t(*num(1))] = unescape(f[2]);
        } else if (f[0] == "ROWHEAD" && f.size() == 3 && num(1)) {
            s.rowHeadings[int32_t(*num(1))] = unescape(f[2]);
        } else if (f[0] == "WIDTH" && f.size() == 3 && num(1) && num(2)) {
            s.colWidths[int32_t(*num(1))] = int32_t(*num(2));
        } else if (f[0] == "CELL" && f.size() == 13 && num(1) && num(2) && num(7) && num(8) &&
                   num(9) && num(10) && num(11) && num(12)) {
            const int64_t r = *num(1);
            const int64_t c = *num(2);
            // A cell outside the limits refuses the file. Clamped like the extent, several such
            // cells would land on one another.
            if (r < 1 || c < 1 || r > kWorkbookMaxRow || c > kWorkbookMaxCol) {
                return false;
            }
            Cell cell;
            if (f[3] == "N") {
                auto v = parseDouble(f[4]);
                if (!v) {
                    return false;
                }
                cell.number = *v;
            } else {
                cell.text = unescape(f[4]);
            }
            cell.format = unescape(f[5]);
            cell.font.name = unescape(f[6]);
            cell.font.points = parseDouble(f[7]).value_or(10.0);
            setFontFlags(cell.font, uint32_t(*num(8)));
            cell.font.colour = Rgb::fromPacked(uint32_t(*num(9)));
            cell.fill.pattern = int32_t(*num(10));
            cell.fill.fore = Rgb::fromPacked(uint32_t(*num(11)));
            cell.fill.back = Rgb::fromPacked(uint32_t(*num(12)));
            s.cells[{int32_t(r), int32_t(c)}] = std::move(cell);
        } else if (!line.empty()) {
            return false;
        }
    }
    if (sheets.empty()) {
        return false;
    }
    sheets_ = std::move(sheets);
    // The old number may name a sheet that this file does not have, while the first is sure to
    // exist after the test above.
    current_ = 1;
    return true;
}

// Lines (CR LF or LF) and tab-separated fields are taken one at a time, and only as far as the
// sheet reaches: what lies beyond its last row or column is never split.
void Workbook::readTab(std::string_view data) {
    Sheet s = namedSheet("Sheet1");
    size_t start = 0;
    // A line break at the end of the file adds no row, because start has then reached the size of
    // the data. Lines beyond the last possible row are left unread.
    for (int32_t row = 1; start < data.size() && row <= kWorkbookMaxRow; ++row) {
        size_t nl = data.find('\n', start);
        if (nl == std::string_view::npos) {
            nl = data.size();
        }
        std::string_view line = data.substr(start, nl - start);
        start = nl + 1;
        if (line.ends_with('\r')) {
            line.remove_suffix(1);
        }
        size_t fieldStart = 0;
        for (int32_t col = 1; col <= kWorkbookMaxCol; ++col) {
            const size_t tab = line.find('\t', fieldStart);
            const std::string_view field = line.substr(
                fieldStart, tab == std::string_view::npos ? line.npos : tab - fieldStart);
            // An empty field makes no cell, which keeps the sheet sparse; it still counts as a
            // column for the fields after it.
            if (!field.empty()) {
                Cell cell;
                if (auto n = parseDouble(field)) {
                    cell.number = *n;
                } else {
                    cell.text = field;
                }
                s.cells[{row, col}] = std::move(cell);
                s.lastCol = std::max(s.lastCol, col);
            }
            if (tab == std::string_view::npos) {
                break;
            }
            fieldStart = tab + 1;
        }
        // Outside the field loop, so an empty line counts as a row of the sheet too.
        s.lastRow = std::max(s.lastRow, row);
    }
    sheets_ = {std::move(s)};
    current_ = 1;
}

// A table a sheet, named by its caption (a sheet of its own number when it has none), its cells
// as the texts the file shows.
bool Workbook::readHtml(std::string_view data) {
    const std::optional<std::vector<HtmlTable>> tables = ReadHtmlTables(
        data, {kWorkbookMaxSheets, size_t(kWorkbookMaxRow), size_t(kWorkbookMaxCol)});
    if (!tables) {
        return false;
    }
    std::vector<Sheet> sheets;
    for (const HtmlTable& table : *tables) {
        // The sheet being built is not in the list yet, hence the + 1: a second table without a
        // caption becomes Sheet2.
        Sheet s = namedSheet(table.caption.empty() ? "Sheet" + std::to_string(sheets.size() + 1)
                                                   : table.caption);
        // A table without rows still gives a sheet of one row, the least an extent can be.
        s.lastRow = std::max<int32_t>(1, int32_t(table.rows.size()));
        for (size_t r = 0; r < table.rows.size(); ++r) {
            const std::vector<std::string>& cells = table.rows[r];
            s.lastCol = std::max(s.lastCol, int32_t(cells.size()));
            for (size_t c = 0; c < cells.size(); ++c) {
                if (!cells[c].empty()) {
                    s.cells[{int32_t(r + 1), int32_t(c + 1)}].text = cells[c];
                }
            }
        }
        sheets.push_back(std::move(s));
    }
    sheets_ = std::move(sheets);
    current_ = 1;
    return true;
}

int32_t Workbook::read(const std::string& path, int32_t& fileType) {
    std::error_code ec;
    const std::uintmax_t size = std::filesystem::file_size(path, ec);
    // The size is checked before any content is read, so an oversized file is never loaded. A file
    // whose size cannot be found, such as a missing one, sets ec and ends here without an
    // exception.
    if (ec || size > kWorkbookMaxFileBytes) {
        return kWbCannotRead;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return kWbCannotRead;
    }
    try {
        return readData(
            std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()),
            fileType);
    } catch (const std::bad_alloc&) {
        return kWbCannotRead; // the workbook keeps what it held
    }
}

// Finds the type from the content and not from the file's name, with the clearest sign first: the
// native first line, then a leading "<" for HTML, and tab text for whatever is left. fileType is
// set only on success, so the caller's value survives a refusal. An empty file counts as tab text
// and gives one blank sheet.
int32_t Workbook::readData(const std::string& data, int32_t& fileType) {
    if (data.starts_with(kMagic)) {
        if (!readNative(data)) {
            return kWbCannotRead;
        }
        fileType = kFileWorkbook;
        changed();
        return kWbOk;
    }
    // Binary files (the legacy spreadsheet types among them) are not read.
    if (data.find('\0') != std::string::npos) {
        return kWbCannotRead;
    }
    const size_t first = data.find_first_not_of(" \t\r\n");
    // A file of nothing but blanks has no first character to look at, so npos is tested before the
    // index is used.
    if (first != std::string::npos && data[first] == '<') {
        if (!readHtml(data)) {
            return kWbCannotRead;
        }
        fileType = isHtmlPage(std::string_view(data).substr(first)) ? kFileHtml : kFileHtmlData;
        changed();
        return kWbOk;
    }
    readTab(data);
    // Tab text does not tell whether its numbers were written as values or as shown, so it is
    // reported as values.
    fileType = kFileTabValues;
    changed();
    return kWbOk;
}

// Asks for a name and type without writing anything. path and fileType go in as the dialog's
// defaults and come back as the user's choice; both keep their values when the dialog is
// cancelled.
int32_t Workbook::saveDialog(IPromptService& prompts, const std::string& title, std::string& path,
                             int32_t& fileType) const {
    // The dialog's entries in their order, each with its file type: the dialog answers the
    // position of the entry chosen.
    struct SaveEntry {
        const char* filter;
        int32_t fileType;
    };
    static constexpr SaveEntry kSaveEntries[] = {
        {kWorkbookFileFilter, kFileWorkbook},
        {"Tab text, values (*.txt)|*.txt|", kFileTabValues},
        {"Tab text, as shown (*.txt)|*.txt|", kFileTabFormatted},
        {"HTML page (*.htm)|*.htm|", kFileHtml},
        {"HTML table (*.htm)|*.htm|", kFileHtmlData},
    };
    FileRequest request;
    request.title = title;
    request.defaultName = std::string(trimBlanks(path));
    request.filterIndex = 1; // the workbook, unless the type asked for is another entry's
    int32_t position = 1;
    for (const SaveEntry& entry : kSaveEntries) {
        request.filter += entry.filter;
        if (entry.fileType == fileType) {
            request.filterIndex = position;
        }
        ++position;
    }
    // This bar closes the whole list, after the one that ends each entry spelled out above.
    request.filter += "|";
    request.defaultExt = "tbw";
    request.flags = kOverwritePrompt | kHideReadOnly | kPathMustExist;
    auto answer = prompts.saveFile(request);
    if (!answer) {
        return kWbCancelled;
    }
    const int32_t chosen = answer->filterIndex;
    path = answer->path;
    // Positions count from 1 and the table from 0. An answer outside the table falls back to the
    // workbook type, so the index stays valid.
    fileType = chosen >= 1 && chosen <= int32_t(std::size(kSaveEntries))
                   ? kSaveEntries[size_t(chosen - 1)].fileType
                   : kFileWorkbook;
    return kWbOk;
}

void Workbook::startEdit() const {
    if (control_) {
        control_->startEdit();
    }
}

void Workbook::takeFocus() const {
    if (control_) {
        control_->takeFocus();
    }
}

void Workbook::refresh() const {
    if (control_) {
        control_->refresh();
    }
}

// The cell's position is stored before the callback runs, so it is already set while onEndEdit is
// at work. A cancelled edit leaves the cell untouched and answers false. Otherwise the entry
// follows the same rule as a pasted one: "12" becomes a number and "007" stays text.
bool Workbook::userEndEdit(int32_t r, int32_t c, std::string text) {
    editRow_ = r;
    editCol_ = c;
    bool cancel = false;
    if (onEndEdit) {
        onEndEdit(text, cancel);
    }
    if (cancel) {
        return false;
    }
    if (auto n = entryNumber(text)) {
        setNumberAt(r, c, *n);
    } else {
        setTextAt(r, c, text);
    }
    return true;
}

} // namespace tbxui

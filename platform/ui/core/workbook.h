// A small workbook in place of a spreadsheet control: 1-based sheets, rows and columns; cells
// hold text or numbers with digit-pattern formats, fonts and fills; files in a few types.
#pragma once

#include "ui/core/chart_model.h"
#include "ui/core/ui_types.h"

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace tbxui {

class IPromptService;
class IPrintService;

inline constexpr int32_t kWorkbookMaxRow = 16384;
inline constexpr int32_t kWorkbookMaxCol = 256;
// The largest file read: a full sheet of results (every row, a dozen columns of numbers) takes
// a few megabytes; a larger file is refused unread rather than held in memory.
inline constexpr std::uintmax_t kWorkbookMaxFileBytes = std::uintmax_t{64} << 20;
// The most sheets an HTML file fills; its further tables are not read.
inline constexpr size_t kWorkbookMaxSheets = 256;

// File types; kFileWorkbook is the one a save dialog preselects, under this filter entry.
inline constexpr char kWorkbookFileFilter[] = "Workbook (*.tbw)|*.tbw|";
inline constexpr int32_t kFileTabValues = 1;    // tab text, values as stored
inline constexpr int32_t kFileTabFormatted = 2; // tab text, values as shown
inline constexpr int32_t kFileHtml = 3;         // a whole HTML page
inline constexpr int32_t kFileWorkbook = 4;     // our own lossless format
inline constexpr int32_t kFileHtmlData = 5;     // the HTML table only

// Error numbers.
inline constexpr int32_t kWbOk = 0;
inline constexpr int32_t kWbBadArgument = 20002;
inline constexpr int32_t kWbCancelled = 23;
inline constexpr int32_t kWbCannotRead = 20010;
inline constexpr int32_t kWbCannotWrite = 20011;
inline constexpr int32_t kWbCannotPrint = 20012;
std::string workbookErrorText(int32_t error);

struct CellFont {
    std::string name = "Arial";
    double points = 10;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strikeout = false;
    Rgb colour{0, 0, 0};
    bool outline = false;
    bool shadow = false;
    friend bool operator==(const CellFont&, const CellFont&) = default;
};

struct CellFill {
    int32_t pattern = 0; // 0: none, 1: solid
    Rgb fore{0, 0, 0};
    Rgb back{255, 255, 255};
    friend bool operator==(const CellFill&, const CellFill&) = default;
};

// The text of a number under a digit pattern ("####0.00", "#######0", "###.##", "000"),
// in the C locale. An empty pattern gives the shortest exact text.
std::string formatWithPattern(double v, std::string_view pattern);

struct WbRange {
    int32_t row1 = 1;
    int32_t col1 = 1;
    int32_t row2 = 1;
    int32_t col2 = 1;
    friend bool operator==(const WbRange&, const WbRange&) = default;
};

// Objects placed over the cells of a sheet; the kinds the control offers.
inline constexpr int32_t kObjectChart = 5;

struct WbObject {
    int32_t id = 0;
    int32_t kind = kObjectChart;
    // Placement in column and row positions (1.0: the left or top edge of column or row 1).
    double col1 = 1;
    double row1 = 1;
    double col2 = 1;
    double row2 = 1;
    WbRange data;                   // charts: the cells they show
    uint32_t graphType = kGraphBar; // charts: how the chart model draws them
};

// What a view showing a workbook does when code asks for it.
class IWorkbookControl {
public:
    virtual ~IWorkbookControl() = default;
    // Opens the editor in the active cell with its content; arrow keys move inside the text.
    virtual void startEdit() = 0;
    virtual void takeFocus() = 0;
    // Repaints everything from the workbook (after a batch of writes).
    virtual void refresh() = 0;
    // The current sheet was put: the view shows that sheet.
    virtual void currentSheetChanged() = 0;
    // The active cell or the selection was put by code: the view shows them.
    virtual void selectionChanged() = 0;
    // Code wrote cells, headings or the extent: the view shows them without waiting for a
    // refresh (a batch of writes is shown once).
    virtual void contentChanged() = 0;
};

class Workbook {
public:
    Workbook();

    // Sheets, from 1.
    int32_t sheetCount() const { return int32_t(sheets_.size()); }
    // Only n + 1 appends one sheet, with every row in its extent; fewer sheets drop the last
    // ones (at least one stays).
    void setSheetCount(int32_t n);
    std::string sheetName(int32_t sheet) const;
    void setSheetName(int32_t sheet, std::string name);
    int32_t currentSheet() const { return current_; }
    void setCurrentSheet(int32_t sheet);
    bool sheetSelected(int32_t sheet) const;
    void setSheetSelected(int32_t sheet, bool selected);

    // Active cell of the current sheet.
    int32_t row() const { return sheet().activeRow; }
    int32_t col() const { return sheet().activeCol; }
    void setActiveCell(int32_t row, int32_t col);
    std::string text() const { return textAt(row(), col()); }
    void setText(std::string_view text);
    double number() const { return numberAt(row(), col()); }
    void setNumber(double v);
    void setNumberFormat(std::string pattern); // applies to the active cell

    std::string textAt(int32_t row, int32_t col) const; // as shown
    double numberAt(int32_t row, int32_t col) const;    // text read as a number, else 0
    bool isNumber(int32_t row, int32_t col) const;
    void setTextAt(int32_t row, int32_t col, std::string_view text);
    void setNumberAt(int32_t row, int32_t col, double v);
    std::string formatAt(int32_t row, int32_t col) const;

    // Extent of the current sheet; cells beyond it are not written.
    int32_t lastRow() const { return sheet().lastRow; }
    int32_t lastCol() const { return sheet().lastCol; }
    void setLastRow(int32_t row);
    void setLastCol(int32_t col);

    // kind 3: values go, formats stay; kind 1: everything goes.
    void clearRange(int32_t row1, int32_t col1, int32_t row2, int32_t col2, int32_t kind);

    // Headings; a CR LF in a column heading makes two lines.
    void setColHeading(int32_t col, std::string text);
    std::string colHeading(int32_t col) const;
    void setRowHeading(int32_t row, std::string text);
    std::string rowHeading(int32_t row) const;
    void setCornerText(std::string text) {
        sheet().corner = std::move(text);
        changed();
    }
    const std::string& cornerText() const { return sheet().corner; }
    void setColWidth(int32_t col, int32_t width256); // in 1/256 of a character
    int32_t colWidth(int32_t col) const;

    // Selection: the first range of the current sheet.
    void setSelection(int32_t row1, int32_t col1, int32_t row2, int32_t col2);
    WbRange selection() const { return sheet().selection; }

    // Look of the selection (read from its top-left cell, written to every cell).
    CellFill fill() const;
    void setFill(const CellFill& fill);
    // Size in twentieths of a point, as the control answers it.
    CellFont font(int32_t& sizeTwentieths) const;
    void setFont(const CellFont& font); // font.points in points
    CellFont fontAt(int32_t row, int32_t col) const;
    CellFill fillAt(int32_t row, int32_t col) const;

    // Clipboard text.
    std::string copySelection() const; // TSV of the shown texts, CR LF after every row
    // At the selection's first cell, wherever the active cell is; plain decimals become numbers,
    // other entries stay as written.
    void paste(std::string_view tsv);
    void copyRight(); // the selection's first column into the others
    void copyDown();  // the selection's first row into the others

    // Files.
    int32_t write(const std::string& path, int32_t fileType) const;
    // Answers the error; fileType receives the type found.
    int32_t read(const std::string& path, int32_t& fileType);
    // The save dialog: asks through the prompt service; 23 when cancelled.
    int32_t saveDialog(IPromptService& prompts, const std::string& title, std::string& path,
                       int32_t& fileType) const;
    // The print area of the current sheet: "A1:" and the reference of the last cell until one
    // is set ("A1:C20"); a text that is no range is refused with kWbBadArgument.
    std::string printArea() const;
    int32_t setPrintArea(std::string_view reference);
    // Prints the print area of the current sheet page by page, the column headings on every
    // page; with a dialog first when asked (kWbCancelled when the user cancels it).
    int32_t print(IPrintService& printer, bool withDialog) const;

    // Objects of the current sheet. A new chart shows the current selection; answers its id, or
    // 0 for a kind that is not offered.
    int32_t addObject(int32_t kind, double col1, double row1, double col2, double row2);
    const std::vector<WbObject>& objects() const { return sheet().objects; }
    WbObject* object(int32_t id);
    bool selectObject(int32_t id); // false when the current sheet has no such object
    int32_t selectedObject() const { return sheet().selectedObject; }

    // The view that shows the workbook; without one, editing and focus requests do nothing.
    void attachControl(IWorkbookControl* control) { control_ = control; }
    void startEdit() const;
    void takeFocus() const;
    void refresh() const;

    // Events, raised by the view. A right click on a column heading reports row 0, one on a row
    // heading column 0.
    std::function<void(int32_t row, int32_t col)> onClick;
    std::function<void(int32_t row, int32_t col)> onDoubleClick;
    std::function<void(std::string& text, bool& cancel)> onEndEdit;
    std::function<void(int32_t& key, int32_t shift)> onKeyDown;
    std::function<void(int32_t row, int32_t col)> onRightClick;
    // The user finished editing a cell: the handler may replace the text or cancel. The text
    // is then stored like a pasted entry.
    bool userEndEdit(int32_t row, int32_t col, std::string text);
    int32_t editRow() const { return editRow_; }
    int32_t editCol() const { return editCol_; }

private:
    struct Cell {
        std::string text;
        std::optional<double> number;
        std::string format;
        CellFont font;
        CellFill fill;
        bool empty() const { return text.empty() && !number; }
    };
    struct Sheet {
        std::string name;
        std::map<std::pair<int32_t, int32_t>, Cell> cells;
        std::map<int32_t, std::string> colHeadings;
        std::map<int32_t, std::string> rowHeadings;
        std::map<int32_t, int32_t> colWidths;
        std::string corner;
        int32_t activeRow = 1;
        int32_t activeCol = 1;
        int32_t lastRow = 1;
        int32_t lastCol = 1;
        WbRange selection;
        bool selected = false;
        std::vector<WbObject> objects;
        int32_t selectedObject = 0;
        std::optional<WbRange> printArea;
    };

    static Sheet namedSheet(std::string name) {
        Sheet s;
        s.name = std::move(name);
        return s;
    }
    Sheet& sheet() { return sheets_[size_t(current_ - 1)]; }
    const Sheet& sheet() const { return sheets_[size_t(current_ - 1)]; }
    bool inExtent(int32_t row, int32_t col) const;
    Cell* cellAt(int32_t row, int32_t col);
    const Cell* cellAt(int32_t row, int32_t col) const;
    Cell& makeCell(int32_t row, int32_t col);
    void changed() const {
        if (control_) {
            control_->contentChanged();
        }
    }
    std::string writeNative() const;
    std::string writeTab(bool formatted) const;
    std::string writeHtml(bool whole) const;
    int32_t readData(const std::string& data, int32_t& fileType);
    bool readNative(std::string_view data);
    void readTab(std::string_view data);
    bool readHtml(std::string_view data);

    std::vector<Sheet> sheets_;
    int32_t current_ = 1;
    int32_t nextObject_ = 1;
    int32_t editRow_ = 0;
    int32_t editCol_ = 0;
    IWorkbookControl* control_ = nullptr;
};

// "A1" style reference of a cell.
std::string cellReference(int32_t row, int32_t col);
// A range written "A1:C5" (or one cell, "B2"); nothing when the text is not one.
std::optional<WbRange> parseRangeReference(std::string_view text);

} // namespace tbxui

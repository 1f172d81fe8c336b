// The grid: row 0 holds the column headings, column 0 the row headings, data starts at (1, 1);
// the row and column counts are the highest index. Behaviour the windows add goes into the
// virtual hooks; the view only shows the model and reports what the user did.
#pragma once

#include "ui/core/edit_filters.h"
#include "ui/core/owner_windows.h"
#include "ui/core/print_canvas.h"
#include "ui/core/ui_types.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <vector>

namespace tbxui {

struct CellRange {
    int32_t top = 0;
    int32_t left = 0;
    int32_t bottom = 0;
    int32_t right = 0;
    bool contains(int32_t r, int32_t c) const {
        return r >= top && r <= bottom && c >= left && c <= right;
    }
    friend bool operator==(const CellRange&, const CellRange&) = default;
};

enum class Align : uint8_t { Left, Center, Right };

// How a cell is edited, from the cell control id of its style.
enum class CellKind : uint8_t {
    Edit,
    Static,
    Check,
    Combo,
    DropList,
    PushButton,
    IpAddress,
    Numeric,    // digits (and one decimal point unless the format has no decimals)
    Masked,     // typed places of the style's mask, literals kept
    Password,   // typed and shown masked
    ButtonEdit, // an edit with a button at its right
    ExpandEdit, // a static text with an expand button at its left
    BitmapText, // a static text with picture buttons in front of it
    Picture,    // a picture, its number the cell's value; no text, not edited
};

// Cell control ids the windows put into styles.
inline constexpr int32_t kCellEdit = 52512;
inline constexpr int32_t kCellStatic = 52514;
inline constexpr int32_t kCellCheckBox = 52523;
inline constexpr int32_t kCellCheckBoxNoModify = 20131;
inline constexpr int32_t kCellDropList = 52528;
inline constexpr int32_t kCellDropListAlt = 52529;
inline constexpr int32_t kCellDropDown = 188;
inline constexpr int32_t kCellComboBox = 176;
inline constexpr int32_t kCellUnitCombo = 153;
inline constexpr int32_t kCellIpv4 = 23;
inline constexpr int32_t kCellIpv6 = 156;
inline constexpr int32_t kCellPushButton = 52518; // our own id for plain push-button cells
inline constexpr int32_t kCellNumeric = 185;
// The rate calculator's numeric cell: digits and at most one decimal point in the whole text.
inline constexpr int32_t kCellNumericEdit = 9;
inline constexpr int32_t kCellMacMask = 11;
// The mask of a masked cell whose style gives none.
inline constexpr std::string_view kMacCellMask = "AA-AA-AA-AA-AA-AA";
inline constexpr int32_t kCellPassword = 52519;   // our own id for password cells
inline constexpr int32_t kCellButtonEdit = 52520; // our own id for the "Port" button edit
inline constexpr int32_t kCellExpandEdit = 184;
inline constexpr int32_t kCellBitmapText = 52521; // our own id for the picture-button text
inline constexpr int32_t kCellPicture = 52522;    // our own id for the picture cell

// The picture buttons of a bitmap-text cell sit side by side this far from the cell's left
// edge, vertically centred; the text follows them after the same gap.
inline constexpr int32_t kCellButtonGap = 3;
inline constexpr int32_t kPictureButtonSize = 16;
// The expand button of an expand-edit cell is this wide.
inline constexpr int32_t kExpandButtonSize = 11;

// The expand button of an expand-edit cell.
enum class ExpandButton : uint8_t { None, Collapsed, Expanded };

CellKind cellKindOf(int32_t control);
// The key filter and text check of a cell control's editor (nullptr: the editor takes every
// key and every text). integerOnly: the numeric cells take no decimal point.
const EditFilter* cellEditFilter(int32_t control, bool integerOnly = false);
// The picture an expand button shows in each state.
int32_t expandButtonPicture(ExpandButton button);
// The rectangles of count buttons of the given size in a cell, each clipped to the cell.
std::vector<PixelRect> cellButtonRects(const PixelRect& cell, int32_t count, int32_t size);

struct NumberFormat {
    bool fixed = false; // false: the value as stored
    int32_t decimals = 0;
    friend bool operator==(const NumberFormat&, const NumberFormat&) = default;
};

// Every field is optional: a cell's own style sits over its row's, which sits over its
// column's, which sits over the standard style.
struct CellStyle {
    std::optional<Rgb> interior;
    std::optional<Rgb> textColour;
    std::optional<Align> align;
    std::optional<bool> readOnly;
    std::optional<bool> enabled;
    std::optional<std::string> toolTip;
    // A check box's text; any other cell shows it in place of its value (a button's caption,
    // or what the compose hook shows instead, such as "N/A" or nothing).
    std::optional<std::string> label;
    std::optional<std::string> choices; // "a\nb\nc\n"
    std::optional<int32_t> control;
    std::optional<NumberFormat> format;
    std::optional<int32_t> styleType;
    // Masked cells: 'A' a typed place, anything else literal. The cell's value holds the typed
    // places only; its editor shows the value through the mask. A MAC address cell
    // (kCellMacMask) takes hexadecimal digits only, and letters in upper case.
    std::optional<std::string> mask;
    std::optional<char> maskPrompt; // what an untyped place shows

    friend bool operator==(const CellStyle&, const CellStyle&) = default;
    void overlay(const CellStyle& over);
    bool isReadOnly() const { return readOnly.value_or(false) || !enabled.value_or(true); }
    std::vector<std::string> choiceList() const;
};

// The size of a grid view's client area in pixels.
struct GridClientSize {
    int32_t width = 0;
    int32_t height = 0;
    friend bool operator==(const GridClientSize&, const GridClientSize&) = default;
};

// The scroll bars of a grid's view.
enum class ScrollBars : uint8_t { Horizontal, Vertical, Both };

// How the user scrolled the view: which way, and by a line, a page or to the end.
enum class ScrollDirection : uint8_t { Left, Right, Up, Down };
enum class ScrollStep : uint8_t { Line, Page, End };

// storeValue types.
inline constexpr int32_t kStoreTyped = 1; // a pasted or typed value

// Style type 1 marks a cell highlighted: its interior becomes this colour whatever else.
inline constexpr int32_t kStyleHighlight = 1;
inline constexpr Rgb kHighlightInterior{255, 128, 64};

// A run of rows.
struct GridPageRows {
    int32_t first = 1;
    int32_t last = 0; // last < first: nothing left to print
};

// A search of the find-and-replace dialog.
struct FindRequest {
    std::string text;
    std::string replacement;
    bool matchCase = false;
};

class IGridObserver {
public:
    virtual ~IGridObserver() = default;
    virtual void cellsChanged(const CellRange& range) = 0;
    virtual void structureChanged() = 0; // counts, sizes, spans, hidden rows, styles
    virtual void currentChanged() = 0;   // current cell, editor open/closed/text
    virtual void selectionChanged() = 0;
    virtual void scrollRequested(int32_t /*r*/, int32_t /*c*/) {} // bring the cell into view
    // Rows were expanded or collapsed; told before a child grid is destroyed.
    virtual void hierarchyChanged() {}
    virtual void childGridChanged(int32_t /*r*/) {} // the child grid of row r reported a change
    // Show (or hide) these scroll bars whatever the content needs.
    virtual void scrollBarsShown(ScrollBars /*which*/, bool /*show*/) {}
    // Show the first row and column (the frozen rows stay where they are).
    virtual void scrolledToTop() {}
    // Drawing was switched off (paint nothing new) or on (paint the grid once).
    virtual void drawingSwitched(bool /*on*/) {}
    // Paint the whole grid now.
    virtual void redrawNow() {}
};

class GridModel {
public:
    GridModel() = default;
    virtual ~GridModel(); // the passwords it holds are wiped
    GridModel(const GridModel&) = delete;
    GridModel& operator=(const GridModel&) = delete;

    void addObserver(IGridObserver* o) { observers_.push_back(o); }
    void removeObserver(IGridObserver* o) { std::erase(observers_, o); }

    // Counts and structure.
    int32_t rowCount() const { return rows_; }
    int32_t colCount() const { return cols_; }
    void setRowCount(int32_t rows);
    void setColCount(int32_t cols);
    void insertRows(int32_t at, int32_t count);
    void removeRows(int32_t from, int32_t to);
    void moveRows(int32_t from, int32_t to, int32_t dest); // dest: index before the move

    // Values.
    std::string value(int32_t r, int32_t c) const;
    void setValue(int32_t r, int32_t c, std::string_view text); // from code: no hooks
    // The text as the grid shows it, after the number format.
    std::string displayText(int32_t r, int32_t c) const;

    // Styles.
    void setStandardStyle(const CellStyle& s);
    void setColStyle(int32_t c, const CellStyle& s);
    void setRowStyle(int32_t r, const CellStyle& s);
    void setCellStyle(int32_t r, int32_t c, const CellStyle& s); // overlays the cell's own
    CellStyle style(int32_t r, int32_t c) const;                 // composed, hook applied
    CellKind kindOf(int32_t r, int32_t c) const;
    // The grid's numeric cells (kCellNumeric) take whole numbers only, without a decimal point.
    void setNumericIntegerOnly(bool integerOnly) { numericIntegerOnly_ = integerOnly; }
    bool numericIntegerOnly() const { return numericIntegerOnly_; }

    // Layout.
    int32_t colWidth(int32_t c) const;
    void setColWidth(int32_t c, int32_t width);
    int32_t rowHeight(int32_t r) const;
    void setRowHeight(int32_t r, int32_t height);
    void setRowHidden(int32_t r, bool hidden);
    void setColHidden(int32_t c, bool hidden);
    bool isRowHidden(int32_t r) const;
    bool isColHidden(int32_t c) const { return hiddenCols_.contains(c); }
    int32_t nearestVisibleRowAbove(int32_t r) const; // -1 when none
    // The shown rows among the data rows 1 to r (within the count). Counted once after each
    // change of the structure, so that asking it of every row costs the rows once.
    int32_t shownRowsThrough(int32_t r) const;
    void setCovered(const CellRange& range);
    void clearCovered(int32_t r, int32_t c);
    std::optional<CellRange> coveringRange(int32_t r, int32_t c) const;
    const std::vector<CellRange>& coveredRanges() const { return covered_; }
    // The width a text needs in a cell, in pixels, as the view's font draws it; the view puts
    // its own in (without one: 7 pixels a character and a 6-pixel margin).
    using TextMeasure = std::function<int32_t(int32_t r, int32_t c, std::string_view text)>;
    void setTextMeasure(TextMeasure measure) { measure_ = std::move(measure); }
    // Fits the widths of the range's columns to the texts of its rows as shown (within the
    // counts, hidden rows left out); with noShrink a column never gets narrower. Nothing
    // changes when the system's language is Chinese, Japanese or Korean.
    void fitColWidths(const CellRange& cells, bool noShrink = true);
    // The height a text needs in a cell, in pixels, as the view's font draws its lines; the
    // view puts its own in (without one: 16 pixels a line and a 4-pixel margin).
    void setTextHeightMeasure(TextMeasure measure) { heightMeasure_ = std::move(measure); }
    // Fits the heights of the range's rows to the texts of its columns as shown (within the
    // counts, hidden columns left out); with noShrink a row never gets lower.
    void fitRowHeights(const CellRange& cells, bool noShrink = true);
    void setFrozenRows(int32_t rows);
    int32_t frozenRows() const { return frozenRows_; }
    // The view answers its client size (0 x 0 without a view).
    using ClientSizeQuery = std::function<GridClientSize()>;
    void setClientSizeQuery(ClientSizeQuery query) { clientQuery_ = std::move(query); }
    GridClientSize clientSize() const { return clientQuery_ ? clientQuery_() : GridClientSize{}; }
    // The view answers where a cell lies in its client area, inside the cell's border lines
    // (nothing for a cell it does not show, or without a view).
    using CellRectQuery = std::function<std::optional<PixelRect>(int32_t r, int32_t c)>;
    void setCellRectQuery(CellRectQuery query) { cellRectQuery_ = std::move(query); }
    std::optional<PixelRect> cellRect(int32_t r, int32_t c) const;
    // Widens the last shown column once so that the shown columns fill the client width.
    void widenLastColumn();
    // While set, the last shown column (row) is shown wide (tall) enough to fill the client
    // area whatever its size; the stored width (height) stays, and printing and fitting use it.
    void setFillLastColumn(bool fill);
    void setFillLastRow(bool fill);
    bool fillsLastRow() const { return fillLastRow_; }
    // The sizes the view gives a column or row: composeColWidth applied, then the filling.
    int32_t shownColWidth(int32_t c) const;
    int32_t shownRowHeight(int32_t r) const;
    // The view tells whether its content needs each scroll bar; every change asks
    // showScrollBars, a change of both at once in one call.
    void scrollBarsNeeded(bool horizontal, bool vertical);
    // Shows or hides the view's own scroll bars; they no longer follow the content.
    void showViewScrollBars(ScrollBars which, bool show);

    // Hierarchy: a row may hold a child grid with columns of its own. The grid makes it with
    // its child factory when the row is expanded, and destroys it when the row is collapsed or
    // goes. A child grid reports its changes (its structure changes report themselves) to the
    // grid holding it.
    using ChildGridFactory = std::function<std::unique_ptr<GridModel>(int32_t row)>;
    void setChildGridFactory(ChildGridFactory factory) { childFactory_ = std::move(factory); }
    bool hasChildGrids() const { return bool(childFactory_); }
    // A row whose expand button is disabled cannot be expanded; a child grid it holds stays.
    void setExpandEnabled(int32_t r, bool enabled);
    bool expandEnabled(int32_t r) const;
    bool expandRow(int32_t r); // answers whether the row is expanded
    void collapseRow(int32_t r);
    // Destroys the row's child grid and, when the row was expanded, expands it again.
    void recreateChildGrid(int32_t r);
    void expandAll(bool deep); // deep: the rows of the child grids too
    void collapseAll();
    bool isRowExpanded(int32_t r) const { return childGrid(r) != nullptr; }
    std::vector<int32_t> expandedRows() const; // ascending
    GridModel* childGrid(int32_t r) const;
    GridModel* parentGrid() const { return parent_; }
    int32_t parentRow() const { return parentRow_; }
    void reportChangeToParent();

    // Current cell and editor.
    int32_t currentRow() const { return curRow_; }
    int32_t currentCol() const { return curCol_; }
    // Leaving a cell whose edit is refused keeps the editor and the current cell. The view
    // scrolls the new current cell into view.
    bool setCurrentCell(int32_t r, int32_t c);
    // Asks the view to scroll the cell into view; false for a cell outside the counts.
    bool scrollCellIntoView(int32_t r, int32_t c);
    // Clears the selection and shows the first row and column; the current cell stays.
    void scrollToTop();
    bool startEdit(); // false for read-only, static and button cells
    bool editorActive() const { return editing_; }
    const std::string& editorText() const { return editorText_; }
    // A keystroke or a choice in the editor: onModifyCell may rewrite the text. A text the
    // cell's filter refuses is not taken: the editor keeps its text.
    void editorTyped(std::string_view text);
    // validateCell, then storeValue, then onEndEditing; false keeps the editor open. A
    // validateCell that ends or cancels the edit itself stores nothing more.
    bool endEdit();
    void cancelEdit();
    // The grid's window is losing the keyboard focus: an open edit ends as endEdit ends it,
    // losingFocus() answering true meanwhile (a grid may leave its cell checks out then).
    bool endEditLosingFocus();
    bool losingFocus() const { return losingFocus_; }
    // A key in the editor, judged by the current cell's filter with the editor's text and caret;
    // a key the filter lets through is dropped when the text it would leave is refused.
    KeyResult editorKey(const KeyPress& key, EditBuffer& edit) const;
    // A key the user typed into the editor, whose selection the view gives: judged against the
    // editor text as editorKey does, a refusal sounding its beep. Answers whether the editor
    // takes the key as usual; a key the filter applied itself has reached the editor text
    // (through editorTyped) and moved the selection.
    bool userEditorKey(const KeyPress& key, int32_t& selStart, int32_t& selLength);
    // Stores the editor text into the cell through storeValue (one "Typing" step) while the
    // editor stays open; false without an editor or when storeValue refuses.
    bool transferEditorText();
    // The editor shows the cell again as it is stored and styled now.
    void refreshEditor();

    // Selection.
    const std::vector<CellRange>& selection() const { return selection_; }
    void select(const CellRange& range, bool add = false);
    void clearSelection();
    void selectColumnByHeading(int32_t c); // rows 0..N of the column
    void selectRows(int32_t top, int32_t bottom);
    // The selection, or the current cell when nothing is selected.
    std::vector<CellRange> effectiveSelection() const;
    CellRange clipToData(const CellRange& range) const;

    // Programmatic changes: while locked the view is not told, and is refreshed on unlock.
    bool lockUpdates(bool lock);
    bool updatesLocked() const { return locked_; }
    // Drawing on or off: while off the view paints nothing new, whatever changes; switching it
    // on paints the grid once. Answers the previous state.
    bool setDrawing(bool on);
    bool drawingOn() const { return drawing_; }
    // Paints the grid now; nothing while drawing is off (switching it on paints).
    void redraw();

    // Edit services.
    std::string copyText(const CellRange& range) const; // TSV, CR LF after every row
    // Pastes TSV from (r, c); each value passes the cell's text check and storeValue(kStoreTyped).
    // Answers the number of cells stored; cells beyond the counts and read-only cells are
    // skipped.
    int32_t pasteText(int32_t r, int32_t c, std::string_view text);
    int32_t pasteAtCurrent(std::string_view text);
    // Reads a text file whole and pastes it as pasteText does from (0, 0): one line per row,
    // tab-separated cells. The counts first grow so that every line and cell fits. False when
    // the file cannot be read or is over one of the limits below (then nothing is pasted).
    bool pasteTextFile(const std::string& path);
    // Limits of a pasted file. The files pasted are the stray-frame lists of old profiles: a
    // dozen columns, a row per stray flow and iteration, a few thousand rows at the most. The
    // limits stand far above that and keep a damaged or crafted file from filling the memory.
    static constexpr size_t kMaxPastedFileBytes = size_t{8} << 20;
    static constexpr size_t kMaxPastedRows = 65536;
    static constexpr size_t kMaxPastedColumns = 64;
    static constexpr size_t kMaxPastedCells = size_t{1} << 19;
    // Whether a paste may go ahead: the clipboard offers text, no editor is open, and the
    // grid's onCanPaste agrees.
    bool canPaste(bool clipboardHasText);
    void clearCells(const CellRange& range);
    // Copies the range (as copyText) and clears it, as one "Cut" step.
    std::string cutCells(const CellRange& range);
    // Stable sort of rows [top, bottom] by key columns, first key primary; empty cells first,
    // numbers by value, other text without regard to case. Rows carry their styles along.
    void sortRows(int32_t top, int32_t bottom, const std::vector<int32_t>& keys);
    std::optional<std::pair<int32_t, int32_t>> find(std::string_view text, int32_t fromRow,
                                                    int32_t fromCol, bool matchCase) const;
    // Finds the next cell after the current one showing the text and makes it current;
    // the request is kept for repeatFind. False when nothing more is found.
    bool findNext(const FindRequest& request);
    bool repeatFind(); // the last search again; false without one
    // Replaces every match in the current cell's value when it shows one (read-only cells and
    // values storeValue refuses stay), then finds the next.
    bool replaceNext(const FindRequest& request);
    int32_t replaceAll(const FindRequest& request); // answers the cells changed

    // Undo of cell values, by named transactions. Paste, typing and clearing make their own
    // transaction unless one is open; changes of counts and styles are not recorded.
    void beginTransaction(std::string name);
    void commitTransaction();
    bool undo();
    bool redo();
    std::string undoName() const; // "" when there is nothing to undo
    std::string redoName() const;
    void removeNewestUndo();
    void suspendUndo(bool suspend) { undoSuspended_ = suspend; }

    // The rectangle (0.01 mm, y up) a page of the grid is printed into, as the grid's
    // onPrintRect makes it of the page's own.
    HiRect printRect(const HiRect& page) const;

    // What the user did, reported by the view.
    // Every key reaches onKeyDown first; answers whether the key was taken (the hook
    // swallowed it, or Delete cleared cells) so that the view does nothing more with it.
    // Shift+Delete clears nothing here: it is the view's Cut.
    bool keyDown(int32_t vk, bool shift);
    // Check boxes toggle, buttons are pressed. With shift the click completes a range from
    // the current cell, which stays, before the cell acts.
    void clickCell(int32_t r, int32_t c, bool shift = false);
    // The button of a button-edit cell: an open edit ends first (a refusal stops the click),
    // then the cell becomes current and onButtonClicked runs. Disabled cells do nothing.
    void clickCellButton(int32_t r, int32_t c);
    // The expand button of an expand-edit cell; onExpandButton acts on it.
    ExpandButton expandButtonOf(int32_t r, int32_t c) const { return expandButtonState(r, c); }
    void clickExpandButton(int32_t r, int32_t c);
    // The pictures of the grid's bitmap-text buttons: a first, and a second and a third where
    // not 0.
    void setBitmapTextPictures(int32_t first, int32_t second = 0, int32_t third = 0);
    const std::vector<int32_t>& bitmapTextPictures() const { return bitmapPictures_; }
    // The picture a picture cell shows: the number its value holds (0: none, and for every
    // other kind of cell).
    int32_t cellPicture(int32_t r, int32_t c) const;
    // The width a cell's buttons add in front of its text (0 for cells without any).
    int32_t cellButtonsWidth(int32_t r, int32_t c) const;
    // A picture button of a bitmap-text cell (0 the first): the cell becomes current and
    // onButtonClicked runs. Disabled cells and buttons the cell lacks do nothing.
    void clickBitmapButton(int32_t r, int32_t c, int32_t button);
    // The rows below r down to the next row whose cell in column c is not empty (last < first
    // when there are none).
    GridPageRows rowsBelow(int32_t r, int32_t c) const;
    // Hides the rows below r when the next row is shown, else shows them.
    void toggleRowsBelow(int32_t r, int32_t c);
    // Right click on a cell, also from an open editor; answers whether a hook swallowed it.
    bool rightClick(int32_t r, int32_t c, bool fromEditor);
    // The user's Copy and Paste keys: a grid that copies its own way (a private clipboard
    // format) takes them here; false leaves them to the view's text copy and paste.
    bool copyKey() { return onCopyKey(); }
    bool pasteKey() { return onPasteKey(); }
    void doubleClick(int32_t r, int32_t c);
    void userScrolled(ScrollDirection direction, ScrollStep step) { onScroll(direction, step); }

protected:
    // Hooks.
    virtual void composeStyle(int32_t, int32_t, CellStyle&) const {}
    virtual void onModifyCell(int32_t, int32_t, std::string&) {}
    virtual bool validateCell(int32_t, int32_t) { return true; }
    virtual bool storeValue(int32_t, int32_t, std::string&, int32_t) { return true; }
    virtual void onEndEditing(int32_t, int32_t) {}
    virtual void onButtonClicked(int32_t, int32_t) {}
    virtual bool onRightClick(int32_t, int32_t, bool) { return false; }
    virtual void onDoubleClick(int32_t, int32_t) {}
    virtual bool onKeyDown(int32_t, bool) { return false; }
    virtual bool onCopyKey() { return false; }
    virtual bool onPasteKey() { return false; }
    // A cell's value or own style is about to be stored: the hook may change both.
    virtual void storeStyle(int32_t, int32_t, CellStyle&, std::string&) {}
    // Asked when the grid's own conditions for a paste hold; false forbids it.
    virtual bool onCanPaste() { return true; }
    // The rectangle each page is printed into, from the page's own (0.01 mm, y up).
    virtual void onPrintRect(HiRect&) const {}
    // The button an expand-edit cell shows: by default none for an empty cell or without rows
    // below it, else collapsed while the next row is hidden.
    virtual ExpandButton expandButtonState(int32_t r, int32_t c) const;
    // Its button was clicked: by default the rows below are hidden or shown.
    virtual void onExpandButton(int32_t r, int32_t c) { toggleRowsBelow(r, c); }
    // A child grid placed under its row: it fills itself.
    virtual void onInitialUpdate() {}
    // The child grid of row r reported a change.
    virtual void onChildGridChanged(int32_t) {}
    // The width a column is shown with, from its stored width.
    virtual void composeColWidth(int32_t, int32_t&) const {}
    // The user scrolled the view; the view shows the new place already.
    virtual void onScroll(ScrollDirection, ScrollStep) {}
    // The content's need of scroll bars changed. By default the view shows its scroll bars as
    // the content needs them; a grid may decide itself through showViewScrollBars.
    virtual void showScrollBars(ScrollBars, bool) {}

private:
    void notifyCells(const CellRange& range);
    void notifyStructure();
    void notifyCurrent();
    void notifySelection();
    void notifyHierarchy();
    void childChanged(int32_t row);
    // Takes the child grids of rows [from, to] out of the grid.
    std::vector<std::unique_ptr<GridModel>> takeChildren(int32_t from, int32_t to);
    bool inCounts(int32_t r, int32_t c) const;
    const EditFilter* editFilter(int32_t r, int32_t c) const; // the cell's, nullptr for none
    bool acceptsText(int32_t r, int32_t c, std::string_view text) const;
    std::string editorShows(int32_t r, int32_t c) const;  // the value as the cell's editor shows it
    std::string editorStores(int32_t r, int32_t c) const; // the value the editor's text stands for
    // What a row holds of its own: its cells' values and own styles by column, its style,
    // height and flags, and its child grid. The rows sit in an index of their own, so that
    // inserting, removing and reordering rows moves row pointers and never touches a cell.
    // A row nothing was stored for has no entry (or a null one).
    struct Row {
        std::map<int32_t, std::string> values;
        std::map<int32_t, CellStyle> cellStyles;
        std::optional<CellStyle> style;
        std::optional<int32_t> height;
        bool hidden = false;
        bool expandOff = false;
        std::unique_ptr<GridModel> child;
    };
    // The index of the rows: a gap buffer, whose free slots stand where the last insertion or
    // removal was, so that a run of inserts at one place (a list growing under its first row,
    // or at its end) costs each insert its own rows and not the rows behind it. Moving the gap
    // to another place moves the slots in between, once.
    class RowIndex {
    public:
        size_t size() const { return slots_.size() - gapLength(); }
        std::unique_ptr<Row>& at(size_t r) { return slots_[slot(r)]; }
        const std::unique_ptr<Row>& at(size_t r) const { return slots_[slot(r)]; }
        void resize(size_t count);
        // Empty entries before entry at (at most size()).
        void insert(size_t at, size_t count);
        // Drops entries [from, to).
        void erase(size_t from, size_t to);
        // The entries as one run, for the moves that reorder them.
        std::span<std::unique_ptr<Row>> contiguous();

    private:
        size_t gapLength() const { return gapEnd_ - gapBegin_; }
        size_t slot(size_t r) const { return r < gapBegin_ ? r : r + gapLength(); }
        void moveGapTo(size_t at);
        std::vector<std::unique_ptr<Row>> slots_;
        size_t gapBegin_ = 0; // the free slots [gapBegin_, gapEnd_), always empty
        size_t gapEnd_ = 0;
    };
    const Row* rowAt(int32_t r) const; // nullptr: nothing stored for the row
    Row* storedRow(int32_t r);
    Row* rowFor(int32_t r); // makes the row's entry when missing; nullptr for a negative row
    // The child grids learn their rows again from r on, after rows moved.
    void renumberChildren(int32_t from);
    // Puts the rows of [first, first + order.size()) in the given order of their old indexes.
    void reorderRows(int32_t first, const std::vector<int32_t>& order);
    void storeCell(int32_t r, int32_t c, std::string_view text);
    void recordAndStore(int32_t r, int32_t c, const std::string& text); // undo log, then store
    // The value a cell holds, read in place (nullptr for none).
    const std::string* storedValue(int32_t r, int32_t c) const;
    // Password cells: the grid keeps one copy of a password, the cell's value. Every other copy
    // it makes (the editor's text, a value being stored or replaced) is wiped once used, and
    // none goes into the undo log. A grid whose styles never named the password control has
    // none, and asks no cell.
    bool holdsPassword(int32_t r, int32_t c) const;
    void wipeIfPassword(int32_t r, int32_t c, std::string& text) const;
    void wipePasswords(const CellRange& cells); // the values of the password cells among them
    void notePasswordStyle(const CellStyle& s);
    int32_t pasteRows(int32_t r, int32_t c, const std::vector<std::vector<std::string>>& rows);
    CellStyle ownStyle(int32_t r, int32_t c) const; // the cell's own, without the others
    int32_t composedColWidth(int32_t c) const;
    int32_t lastShownCol() const;
    int32_t lastShownRow() const;

    struct CellChange {
        int32_t row;
        int32_t col;
        std::string before;
        std::string after;
    };
    struct Transaction {
        std::string name;
        std::vector<CellChange> changes;
    };
    // Opens a transaction when none is open; answers whether it did.
    bool autoTransaction(const char* name);

    int32_t rows_ = 0;
    int32_t cols_ = 0;
    RowIndex rowIndex_;
    // shownRowsThrough's counts by row, empty until asked after a change of the structure.
    mutable std::vector<int32_t> shownRowsThrough_;
    int32_t childGrids_ = 0; // the rows holding a child grid
    std::map<int32_t, CellStyle> colStyles_;
    CellStyle standard_;
    std::map<int32_t, int32_t> colWidths_;
    std::set<int32_t> hiddenCols_;
    std::vector<CellRange> covered_;
    int32_t frozenRows_ = 0;
    TextMeasure measure_;
    TextMeasure heightMeasure_;
    ClientSizeQuery clientQuery_;
    CellRectQuery cellRectQuery_;
    bool fillLastCol_ = false;
    bool fillLastRow_ = false;
    std::optional<bool> needsHorizontalBar_;
    std::optional<bool> needsVerticalBar_;
    ChildGridFactory childFactory_;
    std::vector<int32_t> bitmapPictures_;
    GridModel* parent_ = nullptr;
    int32_t parentRow_ = -1;
    int32_t curRow_ = 1;
    int32_t curCol_ = 1;
    bool editing_ = false;
    bool losingFocus_ = false;
    bool numericIntegerOnly_ = false;
    bool passwordStyled_ = false;
    std::string editorText_;
    std::vector<CellRange> selection_;
    bool locked_ = false;
    bool drawing_ = true;
    std::vector<IGridObserver*> observers_;
    std::vector<Transaction> undo_;
    std::vector<Transaction> redo_;
    std::optional<Transaction> open_;
    int32_t openDepth_ = 0;
    bool undoSuspended_ = false;
    bool replaying_ = false;
    std::optional<FindRequest> lastFind_;
    bool replaceIn(int32_t r, int32_t c, const FindRequest& request);
};

// Holds the update lock for a scope and gives back the previous state.
class GridUpdateLock {
public:
    explicit GridUpdateLock(GridModel& grid) : grid_(grid), was_(grid.lockUpdates(true)) {}
    ~GridUpdateLock() { grid_.lockUpdates(was_); }
    GridUpdateLock(const GridUpdateLock&) = delete;
    GridUpdateLock& operator=(const GridUpdateLock&) = delete;

private:
    GridModel& grid_;
    bool was_;
};

// The data rows a printed page holds: from firstRow, every visible row whose height (scaled)
// still fits under the heading row; at least one row per page so printing always advances.
GridPageRows gridPageRows(const GridModel& grid, int32_t firstRow, double pageHeight, double scale);

// The vertical scroll offset (in pixels of the content) that shows a row lying at content
// position top with the given height, in a view of viewHeight pixels whose top frozenHeight
// pixels are covered by the frozen rows: a row under that band or above the view comes just
// below the band, a row below the view comes up to its bottom edge but never under the band.
int32_t offsetShowingRow(int32_t top, int32_t height, int32_t offset, int32_t frozenHeight,
                         int32_t viewHeight);

// Splits TSV text into rows of cells; CR LF or LF end a row; a last empty line is dropped.
std::vector<std::vector<std::string>> splitTsv(std::string_view text);

} // namespace tbxui

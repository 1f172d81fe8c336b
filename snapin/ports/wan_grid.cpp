/*
 * Shows the WAN ports as rows of DS3 settings and writes each edit straight into the port records,
 * so there is no separate apply step here. InitGrid must run first; until then LoadPortInfo does
 * nothing. A load drops all rows and builds them again from the set-up, which is why one that
 * arrives while a dialog from the grid is open is put off by a timer. Row r stands for element r -
 * 1 of the WAN port array throughout, and ports that are not active keep their row but have it
 * hidden.
 */
#include "ports/wan_grid.h"

#include "core/setup.h"
#include "core/snapin_views.h"
#include "core/wan_port.h"
#include "sheet/page_host.h"
#include "ui/core/desktop.h"

#include <strings.h>

namespace wickmere {

namespace {

using tbxui::CellStyle;

constexpr int32_t kHeaderWidth = 50;
constexpr int32_t kNoPortsWidth = 150;
constexpr int32_t kExpandColumnWidth = 15;
constexpr int32_t kMinCopyRows = 5; // the port grid's menu needs a range of more than four rows

// One row of the table that drives both the headings and the cell styles. Each choice ends in a
// newline.
struct PortColumn {
    int32_t column;
    const char* header;
    const char* choices; // nullptr: the check box
    int32_t width;
};
// The choice texts are compared literally in LoopbackValue and Ds3Value and produced again by
// LoopbackText and Ds3Text, so a changed wording has to be changed in all of them.
constexpr PortColumn kPortColumns[] = {
    {CWANGrid::kColLoopback, "Loopback", "Disable\nRemote\nLocal\n", 60},
    {CWANGrid::kColFraming, "Framing", "C-Bit\nM13\n", 60},
    {CWANGrid::kColBuildOut, "BuildOut", "<255\n>=255\n", 60},
    {CWANGrid::kColClock, "Clock", "Internal\nLooped\n", 60},
    {CWANGrid::kColClearChannel, "Clear Channel", nullptr, 90},
};

const char* LoopbackText(uint8_t v) { return v == 1 ? "Remote" : v == 2 ? "Local" : "Disable"; }
// Inverse of LoopbackText: Disable is 0, Remote 1 and Local 2. Any other text gives 0.
uint8_t LoopbackValue(const std::string& t) { return t == "Remote" ? 1 : t == "Local" ? 2 : 0; }

// The port's DS3 byte a column shows.
uint8_t& Ds3Field(CWANPort& port, int32_t c) {
    // Valid for the four drop-list columns only. The clear channel column would fall into the
    // default and yield the clock byte, so callers keep it out or handle it first.
    switch (c) {
    case CWANGrid::kColLoopback:
        return port.ds3Loopback;
    case CWANGrid::kColFraming:
        return port.ds3Framing;
    case CWANGrid::kColBuildOut:
        return port.ds3BuildOut;
    default:
        return port.ds3Clock;
    }
}

// Unlike Ds3Field and Ds3Value, this also serves the clear channel column, through its default
// case, as the 1 or 0 of a check box.
std::string Ds3Text(const CWANPort& port, int32_t c) {
    switch (c) {
    case CWANGrid::kColLoopback:
        return LoopbackText(port.ds3Loopback);
    case CWANGrid::kColFraming:
        return port.ds3Framing == 0 ? "C-Bit" : "M13";
    case CWANGrid::kColBuildOut:
        return port.ds3BuildOut == 0 ? "<255" : ">=255";
    case CWANGrid::kColClock:
        return port.ds3Clock == 0 ? "Internal" : "Looped";
    default:
        return port.clearChannel != 0 ? "1" : "0";
    }
}

// For the two-way settings only the first choice is recognised and everything else gives 1: "M13"
// gives 1, and so would an empty text in the framing column.
uint8_t Ds3Value(int32_t c, const std::string& text) {
    switch (c) {
    case CWANGrid::kColLoopback:
        return LoopbackValue(text);
    case CWANGrid::kColFraming:
        return text == "C-Bit" ? 0 : 1;
    case CWANGrid::kColBuildOut:
        return text == "<255" ? 0 : 1;
    default:
        return text == "Internal" ? 0 : 1;
    }
}

} // namespace

CWANGrid::CWANGrid(PageContext context) : context_(context), setup_(context.setup) {}

void CWANGrid::InitGrid() {
    {
        tbxui::GridUpdateLock lock(*this);
        // Set before the load at the end, which would otherwise return at once.
        initialized_ = true;
        setFillLastColumn(true); // the grids under the rows get the page's width
        SetupColumns();
        // Installed before the load makes any port rows. The factory and the channel grids it
        // makes refer back to this grid, so it must outlive them.
        setChildGridFactory([this](int32_t) -> std::unique_ptr<GridModel> {
            return std::make_unique<CWANChannelGrid>(*this);
        });
    }
    LoadPortInfo();
}

// Called again by each load that finds ports, because ShowNoPorts cuts the grid to one column and
// blanks a heading.
void CWANGrid::SetupColumns() {
    setColCount(kColumnCount);
    setColWidth(0, kHeaderWidth);
    CellStyle heading;
    heading.control = tbxui::kCellStatic;
    heading.readOnly = true;
    setRowStyle(0, heading);
    for (const PortColumn& pc : kPortColumns) {
        setValue(0, pc.column, pc.header);
        setColWidth(pc.column, pc.width);
        CellStyle s;
        if (pc.choices != nullptr) {
            s.control = tbxui::kCellDropList;
            s.choices = pc.choices;
        } else {
            s.control = tbxui::kCellCheckBox;
            s.align = tbxui::Align::Center;
        }
        setColStyle(pc.column, s);
    }
}

// A timer service set by the caller wins over that of the snap-in's views. The result is null when
// there is neither, and then nothing can be delayed.
tbxui::TimerService* CWANGrid::Timers() const {
    if (timers_ != nullptr) {
        return timers_;
    }
    SnapInViews* views = snapInViews();
    return views != nullptr ? &views->Timers() : nullptr;
}

bool CWANGrid::ReloadPending() const {
    const tbxui::TimerService* timers = Timers();
    return loadWaiting_ || (timers != nullptr && timers->isActive(kReloadTimer));
}

void CWANGrid::LoadPortInfo() {
    if (!initialized_) {
        return;
    }
    tbxui::TimerService* timers = Timers();
    if (modalOpen_) {
        // A dialog opened from the grid holds records the load would replace: later.
        loadWaiting_ = true;
        if (timers != nullptr) {
            // If the dialog is still open when the timer fires, the load ends up here again and
            // starts another wait, so it is retried each 1000 ms until the dialog has closed.
            timers->start(kReloadTimer, kReloadDelayMs, false, [this] {
                Timers()->stop(kReloadTimer);
                LoadPortInfo();
            });
        }
        return;
    }
    // Cleared only once the load really goes ahead; RunModal reads this flag to learn whether a
    // load was put off.
    loadWaiting_ = false;
    ibenchkit::ILoomhall* host = context_.host.Loomhall();
    if (host != nullptr) {
        host->ShowProgress(kLoading);
    }
    {
        tbxui::GridUpdateLock lock(*this);
        // The selection goes before the rows do, so that it cannot point at rows that no longer
        // exist.
        clearSelection();
        setRowCount(0);
        if (!setup_.Ports().wan.empty()) {
            SetupColumns();
            FillPortRows();
        } else {
            ShowNoPorts();
        }
    }
    if (host != nullptr) {
        host->HideProgress();
    }
    // This load has done the work of any delayed one, so a timer still running would only load the
    // same records twice.
    if (timers != nullptr) {
        timers->stop(kReloadTimer);
    }
    redraw();
}

void CWANGrid::ShowNoPorts() {
    setColCount(1);
    setColWidth(0, kHeaderWidth);
    setColWidth(1, kNoPortsWidth);
    setValue(0, 1, "");
    setRowCount(1);
    setValue(1, 0, "");
    setValue(1, 1, kNoWanCards);
    CellStyle fixed;
    fixed.control = tbxui::kCellStatic;
    fixed.readOnly = true;
    // Column 1 otherwise carries the drop list of the loopback setting, so the message cell needs
    // its own read-only style.
    setCellStyle(1, 1, fixed);
    setExpandEnabled(1, false);
}

// Looks the port up by hub, slot and port number, since its place in the WAN array is not its
// place in the port list. A port that is not found leaves the index at -1 and counts as inactive,
// as does an index past the end of the active flags.
bool CWANGrid::PortActive(const CWANPort& port) const {
    int32_t index = -1;
    setup_.FindPort(port.hub, port.slot, port.port, nullptr, &index);
    return index >= 0 && size_t(index) < setup_.Ports().active.size() &&
           setup_.Ports().active[size_t(index)] != 0;
}

// Prefers the set-up's display name and falls back on the record's own when the port is not in the
// list. The alias is applied last, to whichever name was chosen.
std::string CWANGrid::PortName(const CWANPort& port) const {
    int32_t index = -1;
    setup_.FindPort(port.hub, port.slot, port.port, nullptr, &index);
    std::string name = index >= 0 ? setup_.GetPortDisplayName(size_t(index)) : port.displayName;
    setup_.ApplyPortAlias(name);
    return name;
}

// Rows follow the WAN port array; each port is found in the port list by its address, so
// that a port left out of the set-up hides its own row and no other.
void CWANGrid::FillPortRows() {
    const auto& ports = setup_.Ports().wan;
    // Shows no more rows than the port list has entries: with 6 WAN records and 4 entries, only
    // the first 4 records get a row.
    const size_t rows = std::min(ports.size(), setup_.Ports().entries.size());
    setRowCount(int32_t(rows));
    for (size_t k = 0; k < rows; ++k) {
        const int32_t r = int32_t(k) + 1;
        CWANPort& port = *ports[k];
        // The channel list is rebuilt on each fill, so callers should not expect channels looked
        // up earlier to keep their places.
        port.RebuildChannelList();
        setRowHidden(r, !PortActive(port));
        std::string name = port.displayName;
        setup_.ApplyPortAlias(name);
        setValue(r, 0, name);
        for (const PortColumn& pc : kPortColumns) {
            setValue(r, pc.column, Ds3Text(port, pc.column));
        }
    }
    FitWanColumns(*this, kHeaderWidth, rowCount(), kColumnCount);
}

void FitWanColumns(tbxui::GridModel& grid, int32_t headerWidth, int32_t rows, int32_t columns) {
    grid.fitColWidths({0, 1, rows, columns});
    // The row headings carry the expand button beside the name.
    grid.fitColWidths({0, 0, rows, 0}, false);
    // The button's width is added to the fitted width before the minimum applies: with a minimum
    // of 50, a fitted 42 becomes 57, while a fitted 30 gives 45 and is raised to 50.
    grid.setColWidth(0, std::max(headerWidth, grid.colWidth(0) + kExpandColumnWidth));
}

void CWANGrid::RefreshPortNames() {
    for (int32_t r = 1; r <= rowCount(); ++r) {
        const CWANPort* port = PortOfRow(r);
        // Passes over the "No WAN Cards defined" row, which has no port behind it, and rows that
        // have no name yet.
        if (port == nullptr || value(r, 0).empty()) {
            continue;
        }
        const std::string name = PortActive(*port) ? PortName(*port) : "Inactive";
        if (strcasecmp(name.c_str(), value(r, 0).c_str()) != 0) {
            setValue(r, 0, name);
        }
    }
}

// Maps row 1 to element 0. The heading row and rows past the array give null, which callers must
// check; the pointer stays owned by the set-up.
CWANPort* CWANGrid::PortOfRow(int32_t r) const {
    const auto& ports = setup_.Ports().wan;
    return r >= 1 && size_t(r) <= ports.size() ? ports[size_t(r - 1)].get() : nullptr;
}

// Null when the row has no child grid, or one of another type.
CWANChannelGrid* CWANGrid::ChannelGrid(int32_t r) const {
    return dynamic_cast<CWANChannelGrid*>(childGrid(r));
}

// Marks the grid as busy for as long as the dialog runs, so that LoadPortInfo leaves alone the
// records the dialog is using. Without a dialog runner it answers as if the user had cancelled.
int32_t CWANGrid::RunModal(tbxui::Dialog& dialog) {
    tbxui::IDialogRunner* runner = context_.host.DialogRunner();
    if (runner == nullptr) {
        return tbxui::IDCANCEL;
    }
    modalOpen_ = true;
    const int32_t result = runner->runModal(dialog);
    modalOpen_ = false;
    // loadWaiting_ can only have been set by a LoadPortInfo call made while the dialog was open.
    // The result -1 then replaces the button pressed, even after OK, so callers must not treat
    // every value other than IDCANCEL as consent.
    if (!loadWaiting_) {
        return result;
    }
    // The load runs a second after the dialog closed; what the dialog did counts as cancelled.
    if (tbxui::TimerService* timers = Timers()) {
        timers->start(kReloadTimer, kReloadDelayMs, false, [this] {
            Timers()->stop(kReloadTimer);
            LoadPortInfo();
        });
    } else {
        // Nothing to time it: the page loads when it is next applied.
        loadWaiting_ = false;
        context_.changes.wanReload = 1;
    }
    return -1;
}

void CWANGrid::Message(const std::string& text, uint32_t type) const { Ask(text, type); }

// Without a host no box appears and the answer is IDOK, so a caller testing for IDOK goes ahead
// unasked.
int32_t CWANGrid::Ask(const std::string& text, uint32_t type) const {
    int32_t answer = tbxui::IDOK;
    if (auto* host = context_.host.Loomhall()) {
        host->ShowMessageBox(text.c_str(), &answer, int32_t(type));
    }
    return answer;
}

void CWANGrid::Modified() const {
    if (auto* host = context_.host.Loomhall()) {
        host->SetDocumentModified(1);
    }
}

void CWANGrid::onModifyCell(int32_t r, int32_t c, std::string& text) {
    CWANPort* port = PortOfRow(r);
    // The clear channel column is kept out because it is a check box handled by onButtonClicked,
    // and Ds3Field would take it for the clock.
    if (port == nullptr || c < kColLoopback || c > kColClock) {
        return;
    }
    Ds3Field(*port, c) = Ds3Value(c, text);
    Modified();
}

void CWANGrid::onButtonClicked(int32_t r, int32_t c) {
    CWANPort* port = PortOfRow(r);
    if (port == nullptr || c != kColClearChannel) {
        return;
    }
    const int32_t mode = value(r, c) == "1" ? 1 : 0;
    if (port->SetClearChannel(mode) == 0) {
        setValue(r, c, "0");
        return;
    }
    ClearChannelChanged(r);
    Modified();
}

// The port changed its mode: its channel grid keeps one row, bound to the port's first channel.
void CWANGrid::ClearChannelChanged(int32_t r) {
    CWANChannelGrid* channels = ChannelGrid(r);
    if (channels == nullptr) {
        return;
    }
    if (channels->rowCount() > 1) {
        // Removes from row 2 to the end before the refill, leaving row 1 for the channel that is
        // kept.
        channels->removeRows(2, channels->rowCount());
    }
    channels->FillChannelRows();
    // The port made its channels anew: the first row's PVC grid shows the one kept.
    channels->recreateChildGrid(1);
    redraw();
}

// Fills the menu and tells which one it is. The name column gives the expand menu; any other
// column gives the copy menu, but only when a single one-column selection of at least five rows
// covers the clicked cell. Rows 2 to 6 qualify, rows 2 to 5 do not. The menu is left empty when
// the answer is kWanMenuNone.
int32_t CWANGrid::ContextMenu(int32_t row, int32_t column, tbxui::MenuTemplate& menu) const {
    menu.clear();
    if (setup_.Ports().wan.empty()) {
        return kWanMenuNone;
    }
    using tbxui::menuCommand;
    if (column == 0) {
        menu = {menuCommand(kCmdWanExpandAll, "&Expand All"),
                menuCommand(kCmdWanCollapseAll, "&Collapse All")};
        return kWanMenuWan;
    }
    const auto& sel = selection();
    if (sel.size() != 1 || sel[0].left != column || sel[0].right != column ||
        !sel[0].contains(row, column) || sel[0].bottom - sel[0].top + 1 < kMinCopyRows) {
        return kWanMenuNone;
    }
    menu = {menuCommand(kCmdWanCopyDown, "Copy Down"),
            menuCommand(kCmdWanFillIncrement, "Fill Incr."),
            menuCommand(kCmdWanFillDecrement, "Fill Decr.")};
    // The fill commands are shown greyed in this grid, and RunCommand does not handle them.
    menu[1].greyed = true;
    menu[2].greyed = true;
    return kWanMenuPort;
}

bool CWANGrid::onRightClick(int32_t r, int32_t c, bool /*fromEditor*/) {
    tbxui::MenuTemplate menu;
    if (ContextMenu(r, c, menu) == kWanMenuNone || popups_ == nullptr) {
        return true;
    }
    // A result of 0 means that nothing was chosen.
    if (const tbxui::CommandId chosen = popups_->popup(menu); chosen != 0) {
        RunCommand(int32_t(chosen));
    }
    return true;
}

bool CWANGrid::RunCommand(int32_t id) {
    switch (id) {
    case kCmdWanCopyDown:
        CopyDown();
        return true;
    case kCmdWanExpandAll: {
        tbxui::WaitCursor wait;
        expandAll(true);
        return true;
    }
    case kCmdWanCollapseAll: {
        tbxui::WaitCursor wait;
        // Collapsing takes rows out of view, so the selection is dropped first.
        clearSelection();
        collapseAll();
        return true;
    }
    default:
        return false;
    }
}

void CWANGrid::CopyDown() {
    if (selection().empty() || setup_.Ports().wan.empty()) {
        return;
    }
    const tbxui::CellRange range = selection().front();
    const int32_t c = range.left;
    // A selection may begin at the heading row, so the source is the first real row in it. With
    // rows 2 to 6 selected, port 2 is the source and ports 3 to 6 receive its setting.
    const int32_t first = std::max(range.top, 1);
    const int32_t last = std::min(range.bottom, rowCount());
    CWANPort* source = PortOfRow(first);
    if (source == nullptr || c < kColLoopback || c > kColClearChannel) {
        return;
    }
    for (int32_t r = first + 1; r <= last; ++r) {
        CWANPort* port = PortOfRow(r);
        if (port == nullptr) {
            continue;
        }
        if (c == kColClearChannel) {
            // Goes through the port's own method instead of writing the field, because a change of
            // mode also remakes the port's channels. A port that answers 0 is passed over and its
            // channel grid left alone.
            if (port->SetClearChannel(source->clearChannel) != 0) {
                ClearChannelChanged(r);
            }
        } else {
            Ds3Field(*port, c) = Ds3Field(*source, c);
        }
    }
    // The loop changes only the records; this refill brings the cell texts into line with them.
    FillPortRows();
    redraw();
    Modified();
}

void CWANGrid::onScroll(tbxui::ScrollDirection direction, tbxui::ScrollStep /*step*/) {
    // Skips the repaint while a load is waiting, since that load rebuilds the rows and redraws
    // anyway.
    if (direction == tbxui::ScrollDirection::Left && !ReloadPending()) {
        redraw();
    }
}

} // namespace wickmere

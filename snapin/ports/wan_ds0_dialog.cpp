/*
 * Lets the user tick which DS0s each channel of a T1 line uses, working on a copy of the lists.
 * onInit loads the lists into the grid's flags, clicks change the flags and repaint cells from
 * them, and onOK only asks about DS0s ticked in several rows. The channels change when ApplyToLine
 * writes the flags back. Rows match channels by position, so the line's channel list must not
 * change between onInit and ApplyToLine. Grid rows and columns count from 1 beside the headings,
 * while flags and DS0 numbers count from 0.
 */
#include "ports/wan_ds0_dialog.h"

#include "core/setup.h"
#include "core/string_table.h"
#include "core/wan_port.h"
#include "ports/atm_grid_text.h"
#include "sheet/page_host.h"

namespace wickmere {

namespace {

constexpr int32_t kHeaderWidth = 60;
constexpr int32_t kDs0Width = 18;
constexpr tbxui::DialogUnits kDialogSize{450, 170};
constexpr StringEntry kStrings[] = {
    {CChannelDS0Dlg::kDuplicateString,
     "Duplicate DS0's assigned to multiple channels\nEach DS0 should be associated with only "
     "one channel\nContinue ?"},
};

// Without a host no box is shown and the answer stays IDOK. That is not IDYES, so a yes-or-no
// question then counts as not confirmed.
int32_t HostAsk(const std::string& text, uint32_t type) {
    int32_t answer = tbxui::IDOK;
    const PageHost* host = CurrentPageHost();
    if (host != nullptr && host->Loomhall() != nullptr) {
        host->Loomhall()->ShowMessageBox(text.c_str(), &answer, int32_t(type));
    }
    return answer;
}

} // namespace

void CDS0GridWnd::Initialise(const CT1E1Defn& line) {
    tbxui::GridUpdateLock lock(*this);
    setColCount(kDs0Columns);
    setRowCount(int32_t(line.channels.size()));
    tbxui::CellStyle heading;
    heading.control = tbxui::kCellStatic;
    heading.readOnly = true;
    setRowStyle(0, heading);
    setValue(0, 0, "Chan/DS0");
    setColWidth(0, kHeaderWidth);
    tbxui::CellStyle button;
    button.control = tbxui::kCellPushButton;
    for (int32_t c = 1; c <= kDs0Columns; ++c) {
        setValue(0, c, std::to_string(c));
        setColWidth(c, kDs0Width);
        setColStyle(c, button);
    }
    // Must come before the loop below, since Show indexes flags_ by row. It also drops the ticks
    // of a line loaded earlier.
    flags_.assign(line.channels.size(), RowFlags{});
    for (size_t k = 0; k < line.channels.size(); ++k) {
        const int32_t r = int32_t(k) + 1;
        setValue(r, 0, line.channels[k]->name);
        for (const uint32_t ds0 : line.channels[k]->ds0s) {
            // The grid has no column for a DS0 number of 24 or more; such a number gets no flag
            // and so is not in the list that ApplyToLine writes.
            if (ds0 < uint32_t(kDs0Columns)) {
                flags_[k][ds0] = true;
            }
        }
        for (int32_t c = 1; c <= kDs0Columns; ++c) {
            Show(r, c);
        }
    }
    fitColWidths({0, 0, rowCount(), kDs0Columns});
    rangeArmed_ = false;
}

// Repaints one cell from its flag. The text goes in first because the button's caption is read
// back from the cell's value; callers must pass a row and column that have a flag.
void CDS0GridWnd::Show(int32_t r, int32_t c) {
    setValue(r, c, flags_[size_t(r - 1)][size_t(c - 1)] ? "X" : "");
    tbxui::CellStyle caption;
    caption.label = value(r, c);
    setCellStyle(r, c, caption);
}

// Builds the list by walking the flags upwards, so the order of the original list is not kept: a
// channel loaded with 3,1 comes back as 1,3. A row outside the grid gives an empty list.
std::vector<uint32_t> CDS0GridWnd::TickedDs0s(int32_t r) const {
    std::vector<uint32_t> ds0s;
    if (r < 1 || size_t(r) > flags_.size()) {
        return ds0s;
    }
    for (uint32_t d = 0; d < uint32_t(kDs0Columns); ++d) {
        if (flags_[size_t(r - 1)][d]) {
            ds0s.push_back(d);
        }
    }
    return ds0s;
}

void CDS0GridWnd::onButtonClicked(int32_t r, int32_t c) {
    // The heading row and column also arrive here and have no flags, so they are turned away
    // before any indexing.
    if (r < 1 || size_t(r) > flags_.size() || c < 1 || c > kDs0Columns) {
        return;
    }
    const auto& sel = selection();
    // A range is a single selection lying within the clicked row, wider than one column and
    // covering the clicked cell. A selection across several rows therefore counts as a plain click
    // on one cell.
    const bool range = sel.size() == 1 && sel[0].top == r && sel[0].bottom == r &&
                       sel[0].left != sel[0].right && sel[0].contains(r, c);
    if (!range) {
        flags_[size_t(r - 1)][size_t(c - 1)] = !flags_[size_t(r - 1)][size_t(c - 1)];
        Show(r, c);
        rangeArmed_ = true;
        return;
    }
    // A range counts only after some single cell has been clicked since the grid was loaded, and
    // never when it reaches into the row headings, where left - 1 would fall below the first flag.
    if (!rangeArmed_ || sel[0].left < 1) {
        return;
    }
    RowFlags& row = flags_[size_t(r - 1)];
    const bool value = !row[size_t(sel[0].left - 1)];
    // Columns are one ahead of flags: a range over columns 3 to 7 sets flags 2 to 6.
    for (int32_t k = sel[0].left; k <= std::min(sel[0].right, kDs0Columns); ++k) {
        row[size_t(k - 1)] = value;
        Show(r, k);
    }
}

CChannelDS0Dlg::CChannelDS0Dlg(CT1E1Defn* line) : line_(line) {
    AddStrings(kStrings);
    // lineIndex counts from 0, so the line with index 0 is titled T1 #1.
    setTitle(line != nullptr
                 ? atmgrid::Format("DS0 Configuration for Channels of T1 #%d", line->lineIndex + 1)
                 : "Channel configuration");
    setButtons({.help = IDC_DS0_HELP});
    tbxui::ControlSet& c = controls();
    c.add(IDC_DS0_NOTE, tbxui::ControlKind::Static, kNote);
    c.add(tbxui::IDOK, tbxui::ControlKind::Button, "OK");
    c.add(tbxui::IDCANCEL, tbxui::ControlKind::Button, "Cancel");
    c.add(IDC_DS0_HELP, tbxui::ControlKind::Button, "Help");
    c.setDefaultButton(tbxui::IDOK);
    using namespace tbxui;
    c.setLayout(WindowLayout{
        column({slot(IDC_DS0_GRID).stretched(1), row({control(IDC_DS0_NOTE).wrapped().stretched(1),
                                                      buttonRow({IDOK, IDCANCEL, IDC_DS0_HELP})})}),
        kDialogSize});
}

void CChannelDS0Dlg::onInit() {
    if (line_ != nullptr) {
        grid_.Initialise(*line_);
    }
}

bool CChannelDS0Dlg::onOK() {
    // Counts, for each DS0, the rows that have it ticked. Each shared DS0 is asked about
    // separately, and the first answer other than Yes keeps the dialog open. Nothing is written to
    // the line here.
    const auto& flags = grid_.Flags();
    for (size_t d = 0; d < size_t(CDS0GridWnd::kDs0Columns); ++d) {
        size_t holders = 0;
        for (const auto& row : flags) {
            holders += row[d] ? 1 : 0;
        }
        if (holders > 1 && HostAsk(LoadString(kDuplicateString), tbxui::MB_YESNO) != tbxui::IDYES) {
            return false;
        }
    }
    return true;
}

void CChannelDS0Dlg::ApplyToLine() {
    if (line_ == nullptr) {
        return;
    }
    // Bounded by both sizes, so if onInit never filled the grid, no channel's list is overwritten
    // with an empty one.
    for (size_t k = 0; k < line_->channels.size() && k < grid_.Flags().size(); ++k) {
        line_->channels[k]->ds0s = grid_.TickedDs0s(int32_t(k) + 1);
    }
    // Runs after the loop so that the map is rebuilt from the new lists of all the channels.
    line_->RebuildDs0Map();
}

} // namespace wickmere

#include "benchgui/setup/frm_sizes.h"

#include "benchgui/setup/field_checks.h"

#include "tbx/ck/conversions.h"

#include "ui/core/desktop.h"
#include "ui/core/key_code_filters.h"
#include "ui/core/window_layout.h"

#include <algorithm>
#include <optional>
#include <string_view>

namespace benchgui {

using namespace tbxui;
namespace ck = tbx::ck;

namespace {

constexpr int32_t kThroughputGrid = 0;
constexpr int32_t kDefaultRows = 7;
constexpr int16_t kDefaultSizes[kDefaultRows] = {64, 128, 256, 512, 1024, 1280, 1518};
constexpr size_t kCountLength = 2;
// Every column as wide as its heading, at least eight characters; the dialog holds the throughput
// grid's six columns whole.
constexpr int32_t kMinColumnChars = 8;
constexpr int32_t kDialogWidth = 520;
constexpr int32_t kDialogHeight = 255;

constexpr const char* kTestNames[kSizeGrids] = {"Throughput", "Latency", "Packet Loss",
                                                "Back to Back"};
constexpr const char* kThroughputHeadings[kThroughputColumns] = {
    "Frame Size",   "Initial Rate(%)", "Min. Rate(%)",
    "Max. Rate(%)", "Resolution (%)",  "Acceptable Loss(%)"};
constexpr const char* kOtherHeadings[kOtherColumns] = {"Frame Size", "Initial Rate(%)",
                                                       "Max. Rate(%)", "Step Rate(%)"};

// The keys a grid takes: control and digit keys, A to F, the keypad's digits and point and the
// full stop.
constexpr KeyCodeRange kGridKeyCodes[] = {{0, 57}, {65, 70}, {96, 105}, {110, 110}, {190, 190}};

// The rates the defaults give rows 0 to 6; a missing value keeps the row's own.
struct DefaultRates {
    std::optional<double> init, min, max, step, tolerance, loss;
};
const DefaultRates kDefaultRates[kSizeGrids] = {
    {100, 1, 100, std::nullopt, 1, 0},
    {50, std::nullopt, 100, 10, std::nullopt, std::nullopt},
    {100, std::nullopt, 100, 10, std::nullopt, std::nullopt},
    {100, std::nullopt, 100, 10, std::nullopt, std::nullopt},
};

int32_t columnsOf(int32_t grid) {
    return grid == kThroughputGrid ? kThroughputColumns : kOtherColumns;
}

} // namespace

FrmSizes::FrmSizes(TestSetup& setup, ConfigFile& config) : setup_(setup), config_(config) {
    setCaption("Custom Packet Sizes");
    setBorder(FormBorder::Fixed);
    declareControls();
    installEvents();
}

void FrmSizes::declareControls() {
    ControlSet& c = controls();
    c.add(IDC_SIZES_COMBOTESTTYPE, ControlKind::ComboList);
    for (const char* name : kTestNames) {
        c.addItem(IDC_SIZES_COMBOTESTTYPE, name);
    }
    c.add(IDC_SIZES_LABEL1, ControlKind::Static, "Number of Sizes:");
    c.setAlignment(IDC_SIZES_LABEL1, TextAlign::Right);
    c.add(IDC_SIZES_TEXTNUMBER, ControlKind::Edit);
    c.setMaxLength(IDC_SIZES_TEXTNUMBER, kCountLength);
    c.add(IDC_SIZES_SPINBUTTONNUMBER, ControlKind::SpinButton);
    c.add(IDC_SIZES_COMMANDOK, ControlKind::Button, "&OK");
    c.add(IDC_SIZES_COMMANDCANCEL, ControlKind::Button, "&Cancel");
    c.add(IDC_SIZES_COMMANDDEFAULT, ControlKind::Button, "&Default");
    c.setDefaultButton(IDC_SIZES_COMMANDOK);
    c.setCancelButton(IDC_SIZES_COMMANDCANCEL);
    // The test list and the count along the top, the grids on one spot below, the buttons in a
    // column on the right.
    c.setLayout(
        {row({column({row({control(IDC_SIZES_COMBOTESTTYPE),
                           fieldOfStatic(IDC_SIZES_LABEL1, IDC_SIZES_TEXTNUMBER,
                                         IDC_SIZES_SPINBUTTONNUMBER),
                           stretch()}),
                      slot(IDC_SIZES_F1BOOK1).stretched(1), slot(IDC_SIZES_F1BOOK2_0).stretched(1),
                      slot(IDC_SIZES_F1BOOK2_1).stretched(1),
                      slot(IDC_SIZES_F1BOOK2_2).stretched(1)})
                  .stretched(1),
              column({control(IDC_SIZES_COMMANDOK), control(IDC_SIZES_COMMANDCANCEL),
                      control(IDC_SIZES_COMMANDDEFAULT), stretch()})}),
         DialogUnits{kDialogWidth, kDialogHeight}});
    for (int32_t g = 0; g < kSizeGrids; ++g) {
        Workbook& book = grid(g);
        const int32_t columns = columnsOf(g);
        book.setLastCol(columns);
        for (int32_t col = 1; col <= columns; ++col) {
            book.setColHeading(col, g == kThroughputGrid ? kThroughputHeadings[col - 1]
                                                         : kOtherHeadings[col - 1]);
            const std::string_view heading =
                g == kThroughputGrid ? kThroughputHeadings[col - 1] : kOtherHeadings[col - 1];
            book.setColWidth(col, std::max(int32_t(heading.size()) + 1, kMinColumnChars) * 256);
        }
    }
}

void FrmSizes::installEvents() {
    ControlSet& c = controls();
    c.on(IDC_SIZES_COMBOTESTTYPE, Notify::Click,
         [this](const ControlEvent&) { RefreshSizeGrids(); });
    c.on(IDC_SIZES_TEXTNUMBER, Notify::Change, [this](const ControlEvent&) { countChanged(); });
    c.on(IDC_SIZES_TEXTNUMBER, Notify::SetFocus, [this](const ControlEvent&) {
        controls().setTextSelection(IDC_SIZES_TEXTNUMBER, 0,
                                    int32_t(controls().text(IDC_SIZES_TEXTNUMBER).size()));
    });
    c.setKeyFilter(IDC_SIZES_TEXTNUMBER, [this](ControlId, const KeyPress& key) {
        filterKeyCode(controls(), IDC_SIZES_TEXTNUMBER, kDigitKeyCodes, key.vk);
        return true;
    });
    c.on(IDC_SIZES_TEXTNUMBER, Notify::KillFocus,
         [this](const ControlEvent&) { RefreshSizeGrids(); });
    c.on(IDC_SIZES_SPINBUTTONNUMBER, Notify::SpinUp, [this](const ControlEvent&) { spin(1); });
    c.on(IDC_SIZES_SPINBUTTONNUMBER, Notify::SpinDown, [this](const ControlEvent&) { spin(-1); });
    c.on(IDC_SIZES_COMMANDOK, Notify::Click, [this](const ControlEvent&) { accept(); });
    c.on(IDC_SIZES_COMMANDCANCEL, Notify::Click,
         [this](const ControlEvent&) { unload(UnloadMode::Code); });
    c.on(IDC_SIZES_COMMANDDEFAULT, Notify::Click, [this](const ControlEvent&) { defaults(); });
    for (int32_t g = 0; g < kSizeGrids; ++g) {
        Workbook& book = grid(g);
        book.onClick = [&book](int32_t row, int32_t col) {
            book.setActiveCell(row, col);
            book.takeFocus();
            book.startEdit();
        };
        book.onEndEdit = [this, g](std::string& text, bool&) { endEdit(g, text); };
        // A refused key is swallowed, with a beep.
        book.onKeyDown = [](int32_t& key, int32_t) {
            if (!acceptsKeyCode(kGridKeyCodes, key)) {
                key = 0;
                desktop().beep(BeepKind::Default);
            }
        };
    }
}

void FrmSizes::onLoad() {
    centreOnScreen();
    for (int32_t g = 0; g < kSizeGrids; ++g) {
        work_[size_t(g)] = setup_.customTable(g + kThroughput);
    }
    controls().setText(IDC_SIZES_TEXTNUMBER, ck::format(setup_.CustomNumberSizes, "#0"));
    const int32_t n = SizeCountOf(controls().text(IDC_SIZES_TEXTNUMBER));
    setRowCount(n);
    for (int32_t g = 0; g < kSizeGrids; ++g) {
        writeRows(g, n);
    }
    controls().setSelection(IDC_SIZES_COMBOTESTTYPE, 0);
    showGrid(kThroughputGrid);
}

// The count box holds a whole number from 1 to 25 after every change.
void FrmSizes::countChanged() {
    const int32_t n = SizeCountOf(controls().text(IDC_SIZES_TEXTNUMBER));
    if (n > kCustomRows) {
        controls().setText(IDC_SIZES_TEXTNUMBER, std::to_string(kCustomRows));
    } else if (n <= 0) {
        controls().setText(IDC_SIZES_TEXTNUMBER, "1");
    } else {
        setRowCount(n);
        RefreshSizeGrids();
    }
}

void FrmSizes::spin(int32_t step) {
    const int32_t n = SizeCountOf(controls().text(IDC_SIZES_TEXTNUMBER)) + step;
    if (n > kCustomRows) {
        controls().setText(IDC_SIZES_TEXTNUMBER, std::to_string(kCustomRows));
    } else if (n <= 0) {
        controls().setText(IDC_SIZES_TEXTNUMBER, "1");
    } else {
        controls().setText(IDC_SIZES_TEXTNUMBER, ck::format(n, "#0"));
        RefreshSizeGrids();
    }
}

void FrmSizes::setRowCount(int32_t n) {
    for (Workbook& book : grids_) {
        book.setLastRow(std::max(n, 1));
    }
}

void FrmSizes::writeRows(int32_t index, int32_t n) {
    Workbook& book = grid(index);
    const bool throughput = index == kThroughputGrid;
    for (int32_t r = 1; r <= std::min(n, kCustomRows); ++r) {
        for (int32_t col = 1; col <= columnsOf(index); ++col) {
            book.setNumberAt(r, col,
                             ck::val(SizeCellText(throughput, col, work_[size_t(index)][r - 1])));
        }
    }
}

void FrmSizes::showGrid(int32_t index) {
    if (shown_ != index) {
        shown_ = index;
        if (gridsChanged) {
            gridsChanged();
        }
    }
}

void FrmSizes::RefreshSizeGrids() {
    const int32_t n = SizeCountOf(controls().text(IDC_SIZES_TEXTNUMBER));
    const int32_t chosen = std::max(controls().selection(IDC_SIZES_COMBOTESTTYPE), 0);
    if (chosen == kThroughputGrid) {
        writeRows(kThroughputGrid, n);
        showGrid(kThroughputGrid);
        return;
    }
    for (int32_t g = 1; g < kSizeGrids; ++g) {
        writeRows(g, n);
    }
    showGrid(chosen);
}

// The entry corrected in place against its row, then stored into the row the cell shows.
void FrmSizes::endEdit(int32_t index, std::string& text) {
    const int32_t row = grid(index).editRow();
    if (row < 1 || row > kCustomRows) {
        return;
    }
    text = CorrectSizeCell(index == kThroughputGrid, grid(index).editCol(),
                           work_[size_t(index)][size_t(row - 1)], text)
               .text;
}

void FrmSizes::defaults() {
    controls().setText(IDC_SIZES_TEXTNUMBER, std::to_string(kDefaultRows));
    for (int32_t g = 0; g < kSizeGrids; ++g) {
        const DefaultRates& d = kDefaultRates[g];
        for (int32_t r = 0; r < kDefaultRows; ++r) {
            CustomSizeEntry& e = work_[size_t(g)][size_t(r)];
            e.FrameSize = kDefaultSizes[r];
            const std::pair<const std::optional<double>*, double*> rates[] = {
                {&d.init, &e.InitRate},       {&d.min, &e.MinRate},
                {&d.max, &e.MaxRate},         {&d.step, &e.StepRate},
                {&d.tolerance, &e.Tolerance}, {&d.loss, &e.AcceptableLossRate}};
            for (const auto& [value, field] : rates) {
                if (value->has_value()) {
                    *field = **value;
                }
            }
        }
        writeRows(g, kDefaultRows);
    }
}

void FrmSizes::accept() {
    if (const auto n = ck::parseNumber(controls().text(IDC_SIZES_TEXTNUMBER))) {
        setup_.CustomNumberSizes = ck::cInt(std::clamp(*n, 0.0, double(kCustomRows)));
    }
    const int32_t n = std::clamp<int32_t>(setup_.CustomNumberSizes, 0, kCustomRows);
    for (int32_t g = 0; g < kSizeGrids; ++g) {
        std::copy_n(work_[size_t(g)].begin(), n, setup_.customTable(g + kThroughput).begin());
    }
    const CustomSizeTable& throughput = setup_.customTable(kThroughput);
    setup_.CustomLossDefined =
        std::any_of(throughput.begin(), throughput.begin() + n,
                    [](const CustomSizeEntry& e) { return e.AcceptableLossRate > 0; })
            ? kTrue
            : kFalse;
    config_.ConfigModified = kTrue;
    unload(UnloadMode::Code);
}

} // namespace benchgui

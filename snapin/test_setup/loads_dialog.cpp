#include "test_setup/loads_dialog.h"

#include "core/setup.h"
#include "ui/core/desktop.h"
#include "ui/core/window_layout.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>
#include <cstdlib>

namespace wickmere {

namespace {

using tbxui::ControlKind;
using tbxui::ControlSet;

constexpr tbxui::DialogUnits kLoadsDlgSize{430, 290};
constexpr size_t kColumnDigits = 3;
constexpr size_t kRowDigits = 4;
constexpr double kMaxLoadStep = 100.0;
constexpr int32_t kUnsetStep = -1;

struct Tip {
    tbxui::ControlId id;
    const char* text;
};
constexpr std::array<Tip, 8> kTips = {{
    {IDC_TABLE_ROWS, "Row dimension"},
    {IDC_TABLE_COLUMNS, "Column dimension"},
    {IDC_TABLE_RESIZE, "Resize the table"},
    {IDC_TABLE_FILL_STEP, "Step for increment/decrement"},
    {IDC_TABLE_ITERATIONS, "Iteration count"},
    {IDC_TABLE_SET_DEFAULT, "Set default for true random"},
    {IDC_TABLE_COLLECT, "Collect table and close"},
    {IDC_TABLE_QUIT, "Quit without collecting table"},
}};

constexpr const char* kLoadNote =
    "Enter letter \"R\" for true random load.\nAssign Seq (x) per port on Cards tab.";
constexpr const char* kFrameNote =
    "Enter letter \"R\" for true random size.\nDo not mix numbers with \"R\" in a sequence. "
    "Assign Seq (x) per flow on Rillways tab.";

std::string numbered(const char* format, int32_t n) {
    char text[32];
    std::snprintf(text, sizeof text, format, int(n));
    return text;
}

// The whole number an edit holds, when it holds nothing else.
std::optional<int64_t> wholeNumber(const std::string& text) {
    if (text.empty() || !std::all_of(text.begin(), text.end(), [](char ch) {
            return std::isdigit(static_cast<unsigned char>(ch)) != 0;
        })) {
        return std::nullopt;
    }
    return std::strtoll(text.c_str(), nullptr, 10);
}

} // namespace

LoadsDlg::LoadsDlg(Mode mode_, PageContext context, TableServices services, int32_t rows_,
                   int32_t columns_)
    : columns(columns_), rows(rows_), loadGrid(context, services), frameGrid(context, services),
      mode(mode_), context_(context), setup_(context.setup), services_(services) {
    setTitle(kLoadCaption);
    setButtons({IDC_TABLE_COLLECT, IDC_TABLE_QUIT});
    AddControls();
}

void LoadsDlg::AddControls() {
    ControlSet& c = controls();
    c.add(IDC_TABLE_NOTE, ControlKind::Static);
    c.add(IDC_TABLE_ROWS, ControlKind::Edit);
    c.add(IDC_TABLE_COLUMNS, ControlKind::Edit);
    c.add(IDC_TABLE_RESIZE, ControlKind::Button, "&Resize");
    c.add(IDC_TABLE_FILL_STEP, ControlKind::Edit);
    c.add(IDC_TABLE_ITERATIONS_LABEL, ControlKind::Static, "# of iterations\nused in test:");
    c.add(IDC_TABLE_ITERATIONS, ControlKind::Edit);
    c.add(IDC_TABLE_RANGE_LABEL, ControlKind::Static, "Table-wide true random (R) range:");
    c.add(IDC_TABLE_SET_DEFAULT, ControlKind::Button, "Set &Default");
    c.add(IDC_TABLE_COLLECT, ControlKind::Button, "&OK");
    c.add(IDC_TABLE_QUIT, ControlKind::Button, "&Cancel");
    c.setDefaultButton(IDC_TABLE_COLLECT);
    c.on(IDC_TABLE_ROWS, tbxui::Notify::Change,
         [this](const tbxui::ControlEvent&) { LimitTyped(IDC_TABLE_ROWS, kMaxRows); });
    c.on(IDC_TABLE_COLUMNS, tbxui::Notify::Change,
         [this](const tbxui::ControlEvent&) { LimitTyped(IDC_TABLE_COLUMNS, kMaxColumns); });
    c.on(IDC_TABLE_ITERATIONS, tbxui::Notify::Change, [this](const tbxui::ControlEvent&) {
        LimitTyped(IDC_TABLE_ITERATIONS, kMaxRows);
        if (isOpen()) {
            grid->modified = 1;
        }
    });
    c.on(IDC_TABLE_FILL_STEP, tbxui::Notify::Change,
         [this](const tbxui::ControlEvent&) { OnFillStepChange(); });
    c.on(IDC_TABLE_RESIZE, tbxui::Notify::Click,
         [this](const tbxui::ControlEvent&) { OnResize(); });
    c.on(IDC_TABLE_SET_DEFAULT, tbxui::Notify::Click,
         [this](const tbxui::ControlEvent&) { OnSetDefault(); });
    using namespace tbxui;
    c.setLayout(WindowLayout{
        column({control(IDC_TABLE_NOTE).wrapped(), slot(IDC_TABLE_GRID).stretched(1),
                row({group("Table size", tbxui::grid({field("# of rows:", IDC_TABLE_ROWS),
                                                      field("# of columns:", IDC_TABLE_COLUMNS),
                                                      control(IDC_TABLE_RESIZE)})),
                     tbxui::grid({field("Fill step:", IDC_TABLE_FILL_STEP),
                                  fieldOfStatic(IDC_TABLE_ITERATIONS_LABEL, IDC_TABLE_ITERATIONS)}),
                     column({control(IDC_TABLE_RANGE_LABEL), control(IDC_TABLE_SET_DEFAULT)}),
                     stretch(), column({control(IDC_TABLE_COLLECT), control(IDC_TABLE_QUIT)})})}),
        kLoadsDlgSize});
}

void LoadsDlg::doExchange(tbxui::DataExchange& dx) {
    dx.int32(IDC_TABLE_COLUMNS, columns, 1, kMaxColumns);
    dx.int32(IDC_TABLE_ROWS, rows, 1, kMaxRows);
    if (mode == kLoadMode) {
        dx.int32(IDC_TABLE_ITERATIONS, iterationsUsed, 0, kMaxRows);
    }
    dx.text(IDC_TABLE_FILL_STEP, fillStepText, kMaxFillStepLength);
}

void LoadsDlg::onInit() {
    ControlSet& c = controls();
    c.setMaxLength(IDC_TABLE_COLUMNS, kColumnDigits);
    c.setMaxLength(IDC_TABLE_ROWS, kRowDigits);
    c.setMaxLength(IDC_TABLE_ITERATIONS, kRowDigits);
    c.setMaxLength(IDC_TABLE_FILL_STEP, kMaxFillStepLength);
    for (const Tip& tip : kTips) {
        c.setToolTip(tip.id, tip.text);
    }
    int32_t storedRows = 0;
    int32_t storedColumns = 0;
    if (mode == kLoadMode) {
        c.setText(IDC_TABLE_NOTE, kLoadNote);
        setTitle(kLoadCaption);
        grid = &loadGrid;
        storedRows = setup_.Tables().customLoads.iterations;
        storedColumns = setup_.Tables().customLoads.SequenceCount();
        grid->BindUsedRows(&setup_.Tables().customLoads.usedRows);
    } else {
        c.setText(IDC_TABLE_NOTE, kFrameNote);
        setTitle(kFrameCaption);
        c.setVisible(IDC_TABLE_ITERATIONS, false);
        c.setVisible(IDC_TABLE_ITERATIONS_LABEL, false);
        grid = &frameGrid;
        storedRows = setup_.Tables().frameLengths.iterations;
        storedColumns = setup_.Tables().frameLengths.SequenceCount();
        grid->BindUsedRows(&setup_.Tables().frameLengths.usedRows);
    }
    if (storedRows == 0) {
        storedRows = rows;
    }
    if (storedColumns == 0) {
        storedColumns = columns;
    }
    if (mode == kLoadMode) {
        iterationsUsed =
            setup_.Tables().iterationsUsed != 0 ? setup_.Tables().iterationsUsed : storedRows;
    }
    rows = std::clamp(storedRows, 1, kMaxRows);
    columns = std::clamp(std::max(columns, storedColumns), 1, kMaxColumns);
    ShowGeometry();
    if (mode == kFrameSizeMode) {
        frameFillStep = frameFillStep == kUnsetStep ? 1 : frameFillStep;
        fillStepText = numbered("%d", frameFillStep);
        grid->frameFillStep = frameFillStep;
    } else {
        loadFillStep = loadFillStep == double(kUnsetStep) ? 1.0 : loadFillStep;
        fillStepText = FormatLoad(loadFillStep);
        grid->loadFillStep = loadFillStep;
    }
    exchange(false);
    grid->LoadFromSetup();
}

void LoadsDlg::ShowGeometry() {
    grid->setRowCount(rows);
    grid->setColCount(columns);
    grid->setValue(0, 0, kCorner);
    for (int32_t c = 1; c <= columns; ++c) {
        grid->setValue(0, c, numbered("Seq %d", c));
    }
    for (int32_t r = 1; r <= rows; ++r) {
        grid->setValue(r, 0, numbered("Iteration %d", r));
    }
    grid->fitColWidths(tbxui::CellRange{0, 0, rows, 0});
    grid->redraw();
    grid->SetTableSize(rows, columns);
}

void LoadsDlg::LimitTyped(tbxui::ControlId edit, int32_t maximum) {
    ControlSet& c = controls();
    const std::optional<int64_t> typed = wholeNumber(c.text(edit));
    if (!typed || *typed <= maximum) {
        return;
    }
    const std::string text = std::to_string(maximum);
    c.setText(edit, text);
    c.setTextSelection(edit, int32_t(text.size()) - 1, 1);
}

void LoadsDlg::Tell(const std::string& text) const {
    if (services_.host != nullptr) {
        int32_t answer = 0;
        services_.host->ShowMessageBox(text.c_str(), &answer, TableGridBase::kMessageOk);
    }
}

void LoadsDlg::OnFillStepChange() {
    if (grid == nullptr) {
        return;
    }
    ControlSet& c = controls();
    std::string text = c.text(IDC_TABLE_FILL_STEP);
    const auto kept = std::find_if(text.begin(), text.end(), [this](char ch) {
        return !(std::isdigit(static_cast<unsigned char>(ch)) || (mode == kLoadMode && ch == '.'));
    });
    bool cut = kept != text.end();
    text.erase(kept, text.end());
    if (mode == kLoadMode) {
        cut = CutLoadFraction(text) || cut;
    }
    if (cut) {
        c.setText(IDC_TABLE_FILL_STEP, text);
        c.setTextSelection(IDC_TABLE_FILL_STEP, int32_t(text.size()), 0);
    }
    fillStepText = text;
    if (mode == kFrameSizeMode) {
        frameFillStep = text.empty() ? kUnsetStep : int32_t(std::strtol(text.c_str(), nullptr, 10));
        grid->frameFillStep = frameFillStep;
        return;
    }
    double step = text.empty() ? double(kUnsetStep) : CellNumber(text);
    if (step > kMaxLoadStep) {
        Tell(kStepAbove100);
        step = 1.0;
        char one[16];
        std::snprintf(one, sizeof one, "%-.5f", step);
        fillStepText = one;
        c.setText(IDC_TABLE_FILL_STEP, fillStepText);
    }
    loadFillStep = step;
    grid->loadFillStep = step;
}

void LoadsDlg::OnResize() {
    if (!exchange(true)) {
        return;
    }
    tbxui::WaitCursor wait;
    ShowGeometry();
    grid->modified = 1;
    if (mode == kLoadMode && rows < iterationsUsed) {
        iterationsUsed = rows;
        exchange(false);
    }
}

void LoadsDlg::WriteBackIterations(bool readEdit) {
    if (mode != kLoadMode) {
        return;
    }
    if (readEdit) {
        if (const std::optional<int64_t> typed = wholeNumber(controls().text(IDC_TABLE_ITERATIONS));
            typed && *typed <= kMaxRows) {
            iterationsUsed = int32_t(*typed);
        }
    }
    if (iterationsUsed != setup_.Tables().iterationsUsed) {
        setup_.Tables().iterationsUsed = iterationsUsed;
        context_.changes.iterationCountChanged = 1;
    }
}

bool LoadsDlg::OnCollect() {
    if (mode == kLoadMode) {
        const std::optional<int64_t> typed = wholeNumber(controls().text(IDC_TABLE_ITERATIONS));
        if (!typed || *typed < 1) {
            Tell(kInvalidIterations);
            return false;
        }
    }
    if (!exchange(true)) {
        return false;
    }
    if (grid->modified == 0) {
        WriteBackIterations(false);
        return true;
    }
    tbxui::WaitCursor wait;
    if (grid->ValidateTable() == 0) {
        return false;
    }
    const int32_t required =
        customLoadsInUse == 1
            ? (mode == kLoadMode ? iterationsUsed : setup_.Tables().iterationsUsed)
            : setup_.Parameters().test.numberOfLoads;
    if (grid->nonEmptyRows < required) {
        char text[256];
        std::snprintf(text, sizeof text, kTooFewRows, int(required));
        Tell(text);
        iterationsUsed = grid->nonEmptyRows;
        return false;
    }
    if (mode == kLoadMode && setup_.Parameters().test.frameLenTabeling == 1 &&
        required > setup_.Tables().frameLengths.iterations) {
        char text[400];
        std::snprintf(text, sizeof text, kShorterFrameTable, int(required),
                      int(setup_.Tables().frameLengths.iterations));
        Tell(text);
        iterationsUsed = setup_.Tables().frameLengths.iterations;
        return false;
    }
    if (grid->SaveToSetup() != 1) {
        return false;
    }
    WriteBackIterations(false);
    return true;
}

} // namespace wickmere

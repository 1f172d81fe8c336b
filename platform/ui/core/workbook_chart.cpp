/*
 * Turns a chart object's cell range into series and values for a chart model, and lets the user
 * change that range and the chart kind in a dialog. Columns become series and rows become x
 * positions, both counted from 0. The dialog edits only the chart object, so a model already
 * filled shows the change after fillChart runs again.
 */
#include "ui/core/workbook_chart.h"

#include "ui/core/prompt.h"

#include <algorithm>

namespace tbxui {

namespace {

bool textOnly(const Workbook& book, int32_t row1, int32_t col1, int32_t row2, int32_t col2) {
    for (int32_t r = row1; r <= row2; ++r) {
        for (int32_t c = col1; c <= col2; ++c) {
            if (book.isNumber(r, c)) {
                return false;
            }
        }
    }
    return true;
}

} // namespace

void fillChart(const Workbook& book, const WbObject& chart, ChartModel& model) {
    const WbRange& d = chart.data;
    // A range of one row or one column keeps its cells as data. The corner cell is in both checks,
    // so a number there turns off series names and x names alike.
    const bool seriesNames = d.row2 > d.row1 && textOnly(book, d.row1, d.col1, d.row1, d.col2);
    const bool xNames = d.col2 > d.col1 && textOnly(book, d.row1, d.col1, d.row2, d.col1);
    // For A1:C4 with names along both edges, top and left are 2: B2 is x 0 of series 0.
    const int32_t top = d.row1 + (seriesNames ? 1 : 0);
    const int32_t left = d.col1 + (xNames ? 1 : 0);

    model.removeAll();
    model.addBackground();
    // Starting both at 0 keeps zero on the scale: values 5 to 9 give 0 to 9.
    double low = 0;
    double high = 0;
    for (int32_t c = left; c <= d.col2; ++c) {
        const int32_t s = c - left;
        if (seriesNames) {
            model.setSeriesLabel(s, book.textAt(d.row1, c));
        }
        for (int32_t r = top; r <= d.row2; ++r) {
            const int32_t x = r - top;
            if (xNames) {
                model.setXLabel(s, x, book.textAt(r, d.col1));
            }
            if (!book.isNumber(r, c)) {
                model.markEmpty(x, s);
                continue;
            }
            const double v = book.numberAt(r, c);
            model.setValue(x, s, v);
            low = std::min(low, v);
            high = std::max(high, v);
        }
    }
    // With no numbers, or only zeros, the scale becomes 0 to 1 instead of having no height.
    model.addDisplay({0, 0, 100, 90}, low, high > low ? high : low + 1, chart.graphType);
}

ChartSetupDialog::ChartSetupDialog(WbObject& chart, IPromptService& prompts)
    : chart_(chart), prompts_(prompts) {
    setTitle("Chart");
    controls().add(kKind, ControlKind::ComboList);
    controls().add(kRange, ControlKind::Edit);
}

void ChartSetupDialog::onInit() {
    ControlSet& c = controls();
    c.clearItems(kKind);
    for (const ChartKind& kind : kChartKinds) {
        const int32_t i = c.addItem(kKind, kind.name, kind.graphType);
        if (kind.graphType == chart_.graphType) {
            c.setSelection(kKind, i);
        }
    }
    const WbRange& d = chart_.data;
    c.setText(kRange, cellReference(d.row1, d.col1) + ":" + cellReference(d.row2, d.col2));
}

bool ChartSetupDialog::onOK() {
    ControlSet& c = controls();
    const auto range = parseRangeReference(c.text(kRange));
    if (!range) {
        prompts_.messageBox(kBadRange, {}, MB_ICONEXCLAMATION);
        c.setFocus(kRange);
        return false;
    }
    // Written only once the range has parsed, so a refused entry leaves the chart as it was.
    chart_.data = *range;
    if (c.selection(kKind) >= 0) {
        chart_.graphType = c.itemData(kKind, c.selection(kKind));
    }
    return true;
}

// Answers 0 without opening a dialog when no chart is selected, otherwise the result of runModal.
int32_t openChartSetup(Workbook& book, IDialogRunner& runner, IPromptService& prompts) {
    WbObject* chart = book.object(book.selectedObject());
    if (chart == nullptr || chart->kind != kObjectChart) {
        return 0;
    }
    ChartSetupDialog dialog(*chart, prompts);
    return runner.runModal(dialog);
}

} // namespace tbxui

// Charts placed on a workbook sheet: the chart model drawn from a chart object's cells, and the
// chart set-up, a small dialog that chooses the kind of graph and the cells shown.
#pragma once

#include "ui/core/chart_model.h"
#include "ui/core/dialog.h"
#include "ui/core/workbook.h"

namespace tbxui {

// One series per column of the range and one x position per row. A first row that holds no
// number names the series, a first column that holds no number names the x positions; empty
// cells stay empty points. Pies take their slices from the first series.
void fillChart(const Workbook& book, const WbObject& chart, ChartModel& model);

// The graph kinds the set-up offers, in the order of its list.
struct ChartKind {
    const char* name;
    uint32_t graphType;
};
inline constexpr ChartKind kChartKinds[] = {
    {"Bar", kGraphBar}, {"Stacked bar", kGraphStackedBar}, {"Line", kGraphLine},
    {"Pie", kGraphPie}, {"3-D bar", kGraphManhattan},      {"Ribbon", kGraphRibbon},
};

class ChartSetupDialog : public Dialog {
public:
    // Clear of IDOK and IDCANCEL, so that the dialog's window gives it its OK and Cancel buttons.
    static constexpr ControlId kKind = 100;
    static constexpr ControlId kRange = 101;
    static constexpr const char* kBadRange = "Please enter a cell range such as A1:C5.";

    ChartSetupDialog(WbObject& chart, IPromptService& prompts);

protected:
    void onInit() override;
    bool onOK() override;

private:
    WbObject& chart_;
    IPromptService& prompts_;
};

// Runs the set-up of the sheet's selected chart; 0 when no chart is selected.
int32_t openChartSetup(Workbook& book, IDialogRunner& runner, IPromptService& prompts);

} // namespace tbxui

// Drives the flow-test snap-in's test set-up pages in memory on a new set-up, as a user would:
// loads 10 and 20 to 90 and frame sizes 64 to 1518 by 100 on the Test Iterations page, a
// per-port load table of two columns with a true random "R" cell, and one rate sequence per
// flow in "%" converted to "Mbps" at 1 Gbit/s; then it commits the "Test Setup" tab and prints
// the number of loads, each stored load sequence and the rate sequence.
//   snapin-test-setup
#include "object/wickmere_in.h"
#include "test_setup/loads_dialog.h"
#include "test_setup/parameters_page.h"
#include "test_setup/rate_per_flow.h"
#include "test_setup/test_iterations_page.h"

#include "tbx/com/unknown.h"
#include "ui/core/sheet.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

using namespace wickmere;

// The user types into a cell of a grid and leaves it.
void Type(tbxui::GridModel& grid, int32_t r, int32_t c, const std::string& text) {
    grid.setCurrentCell(r, c);
    grid.startEdit();
    grid.editorTyped(text);
    grid.endEdit();
}

// The user types into an edit and moves on to the next control.
void Enter(tbxui::ControlSet& c, tbxui::ControlId id, const std::string& text) {
    c.userFocus(id);
    c.userType(id, text);
    c.userFocus(IDC_TI_CONTINUOUS);
}

std::string Number(double v) {
    char text[64];
    std::snprintf(text, sizeof text, "%g", v);
    return text;
}

void PrintLoadSequences(const CWickmereIn& object) {
    const CustomLoadTable& table = object.GetSetup().Tables().customLoads;
    for (size_t k = 0; k < table.sequences.size(); ++k) {
        std::string line = "Seq " + std::to_string(k + 1) + ":";
        for (const tagCustomLoadData& cell : table.sequences[k]) {
            if (cell.load == tagCustomLoadData::kRandomLoad && cell.random) {
                line += " R(" + Number(cell.random->min) + "-" + Number(cell.random->max) + ")";
            } else if (cell.load != tagCustomLoadData::kEmptyLoad) {
                line += " " + Number(cell.load);
            }
        }
        std::printf("%s\n", line.c_str());
    }
}

void PrintRateSequences(const CWickmereIn& object) {
    const auto& sequences = object.GetSetup().Tables().rateRows.sequences;
    for (size_t k = 0; k < sequences.size(); ++k) {
        if (sequences[k].size() < 2) {
            continue;
        }
        std::string line =
            "Seq " + std::to_string(k + 1) + " (" + RpfUnitName(int32_t(sequences[k][0])) + "):";
        for (size_t i = 1; i < sequences[k].size(); ++i) {
            line += " " + Number(sequences[k][i]);
        }
        std::printf("%s\n", line.c_str());
    }
}

// The per-port table: a second column of loads with a true random cell in its second row.
void FillPortTable(tbxui::Dialog& d) {
    auto& dialog = dynamic_cast<LoadsDlg&>(d);
    tbxui::ControlSet& c = d.controls();
    c.userType(IDC_TABLE_COLUMNS, "2");
    c.userClick(IDC_TABLE_RESIZE);
    const char* const loads[] = {"20", "R", "40", "60", "80"};
    for (int32_t r = 0; r < 5; ++r) {
        Type(dialog.Grid(), r + 1, 2, loads[r]);
    }
    c.userClick(IDC_TABLE_COLLECT);
}

// One rate sequence of three iterations in "%", then shown in "Mbps" of a 1 Gbit/s port.
void FillRateSequence(tbxui::Dialog& d) {
    auto& dialog = dynamic_cast<CRatePerFlowMultiIters&>(d);
    tbxui::ControlSet& c = d.controls();
    c.userType(IDC_RPF_ROWS, "3");
    c.userType(IDC_RPF_COLUMNS, "1");
    c.userClick(IDC_RPF_RESIZE);
    const char* const rates[] = {"10", "20", "30"};
    for (int32_t r = 0; r < 3; ++r) {
        Type(dialog.Grid(), CGridRPFMultiIters::kFirstRateRow + r, 1, rates[r]);
    }
    Type(dialog.Grid(), CGridRPFMultiIters::kUnitRow, 1, "Mbps");
    c.userClick(IDC_RPF_DLG_OK);
}

int Run() {
    auto object = tbx::com::Ref<CWickmereIn>::adopt(new CWickmereIn());
    TestParameters& p = object->GetSetup().Parameters().test;
    p.startLoad = 10;
    p.stepLoad = 20;
    p.numberOfLoads = 5;

    tbxui::MemoryDialogRunner runner;
    object->Sheet().SetDialogRunner(&runner);
    auto& parameters = dynamic_cast<CParameters&>(*object->Sheet().GetPage(kTestSetupPage));
    tbxui::Sheet main;
    main.addPage(parameters);
    CTestSetupGeneral* general = parameters.NestedSheet().TestIterations();
    if (general == nullptr || !general->realised()) {
        std::fprintf(stderr, "snapin-test-setup: the Test Iterations page did not open\n");
        return 1;
    }
    tbxui::ControlSet& c = general->controls();
    Enter(c, IDC_TI_MIN_LOAD, "10");
    Enter(c, IDC_TI_STEP_LOAD, "20");
    Enter(c, IDC_TI_MAX_LOAD, "90");
    c.userClick(IDC_TI_ITERATE);
    c.userClick(IDC_TI_SIZE_AUTO);
    Enter(c, IDC_TI_MIN_SIZE, "64");
    Enter(c, IDC_TI_STEP_SIZE, "100");
    Enter(c, IDC_TI_MAX_SIZE, "1518");

    c.userClick(IDC_TI_LOAD_CUSTOM);
    runner.then(FillPortTable);
    // The "R" cell's range dialog, taken as it opens (the table-wide range).
    runner.then([](tbxui::Dialog& d) { d.pressOk(); });
    c.userClick(IDC_TI_PORT_TABLE);

    runner.then(FillRateSequence);
    runner.then([](tbxui::Dialog& d) {
        d.controls().userClick(IDC_RPF_SPEED_1G);
        d.pressOk();
    });
    c.userClick(IDC_TI_PER_FLOW_TABLE);

    const bool committed = parameters.onKillActive();
    parameters.PublishChanges();
    object->Sheet().SetDialogRunner(nullptr);
    if (!committed) {
        std::fprintf(stderr, "snapin-test-setup: the Test Setup tab refused its values\n");
        return 1;
    }
    std::printf("NumLoads = %d\n", int(object->GetSetup().Parameters().test.numberOfLoads));
    PrintLoadSequences(*object);
    PrintRateSequences(*object);
    return object->GetSetup().Parameters().test.numberOfLoads == 5 &&
                   object->GetSetup().Tables().customLoads.SequenceCount() == 2 &&
                   !object->GetSetup().Tables().rateRows.sequences.empty()
               ? 0
               : 1;
}

} // namespace

int main() {
    // Settings of the example's own, so no user's are touched.
    const auto dir =
        std::filesystem::temp_directory_path() / ("snapin-test-setup-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    setenv("XDG_CONFIG_HOME", (dir / "config").c_str(), 1);
    const int result = Run();
    std::filesystem::remove_all(dir);
    return result;
}

#include "host/app/automation_functions.h"

#include "automation/grid_target.h"
#include "ui/core/bars.h"
#include "ui/core/grid_model.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

namespace {

using namespace tbx::automation;
using host::IAutomationWindows;

constexpr WindowId kGridWindow = 7;
constexpr WindowId kBarWindow = 9;
constexpr WindowId kForeignWindow = 99;

// The shortcut list's layout as its view would give it: items 40 pixels high from the top of
// the list, group buttons 24 high; the view may refuse a rectangle or a scroll for one item.
class FakeGeometry final : public tbxui::IShortcutGeometry {
public:
    std::optional<tbxui::BarRect> itemRect(int32_t index) const override {
        if (index == refused) {
            return std::nullopt;
        }
        return tbxui::BarRect{4, 40 * index, 142, 40};
    }
    std::optional<tbxui::BarRect> groupButtonRect(int32_t group) const override {
        return tbxui::BarRect{0, 24 * group, 150, 24};
    }
    bool scrollItemIntoView(int32_t index) override {
        scrolled.push_back(index);
        return index != refused;
    }
    void focusList() override {}
    int32_t refused = -1;
    std::vector<int32_t> scrolled;
};

// A window that records where it was clicked.
class RecordingWindow final : public InputTarget {
public:
    bool Click(Point point, int32_t button, int32_t count) override {
        clicks.push_back({point.x, point.y, button, count});
        return true;
    }
    bool Keys(const std::string&, Point) override { return true; }
    std::vector<std::vector<int32_t>> clicks;
};

// A grid window of the current results view and the main frame's shortcut bar, with an agent
// that accepts and has the host's functions registered.
class AutomationFunctionsTest : public ::testing::Test, public IAutomationWindows {
protected:
    void SetUp() override {
        // Headings "Name", "Mode", "Load" over three data rows; "Mode" is a drop-down list.
        grid_.setRowCount(3);
        grid_.setColCount(3);
        for (int32_t r = 0; r <= 3; ++r) {
            grid_.setRowHeight(r, 20);
        }
        for (int32_t c = 0; c <= 3; ++c) {
            grid_.setColWidth(c, c == 0 ? 40 : 100);
        }
        const char* headings[] = {"", "Name", "Mode", "Load"};
        for (int32_t c = 0; c <= 3; ++c) {
            grid_.setValue(0, c, headings[c]);
        }
        tbxui::CellStyle drop;
        drop.control = tbxui::kCellDropList;
        drop.choices = "Off\nOn\nAuto\n";
        grid_.setColStyle(2, drop);
        grid_.setValue(1, 1, "Flow 1");
        grid_.setValue(2, 1, "Flow 2");
        grid_.setValue(2, 2, "On");
        grid_.setValue(2, 3, "N/A");

        bar_.addGroup("Setup and Run");
        bar_.addGroup("Results");
        for (const char* text : {"Throughput", "Latency", "Frame Loss"}) {
            bar_.addItem(0, text, 0);
        }
        bar_.addItem(1, "Throughput", 0);
        bar_.setActiveGroup(0);
        bar_.setGeometry(&geometry_);

        ASSERT_TRUE(agent_.Initialize(kAgentMode));
        ASSERT_TRUE(host::RegisterAutomationFunctions(agent_, *this));
        agent_.RegisterWindow(kGridWindow, &gridTarget_);
    }

    tbxui::GridModel* ResultsGrid(WindowId window) override {
        return window == kGridWindow ? &grid_ : nullptr;
    }
    tbxui::ShortcutBar* ShortcutBar(WindowId window) override {
        return window == kBarWindow ? &bar_ : nullptr;
    }

    Answer Grid(const char* name, std::vector<Argument> arguments, WindowId window = kGridWindow) {
        const Answer answer = agent_.Invoke("DataGrid", name, window, std::move(arguments));
        EXPECT_TRUE(answer.found) << name;
        return answer;
    }
    Answer Bar(const char* name, int32_t number, WindowId window = kBarWindow) {
        const Answer answer = agent_.Invoke("ShortCutBar", name, window, {number});
        EXPECT_TRUE(answer.found) << name;
        return answer;
    }
    static std::string Text(const Answer& answer) {
        return answer.values.size() == 1 ? std::get<std::string>(answer.values[0]) : "<none>";
    }
    static std::vector<int32_t> Integers(const Answer& answer) {
        std::vector<int32_t> out;
        for (const AnswerItem& item : answer.values) {
            out.push_back(std::get<int32_t>(item));
        }
        return out;
    }
    static void ExpectError(const Answer& answer, int32_t code, const std::string& text) {
        ASSERT_EQ(answer.errors.size(), 1u) << text;
        EXPECT_EQ(answer.errors[0].code, code);
        EXPECT_EQ(answer.errors[0].text, text);
    }

    tbxui::GridModel grid_;
    GridTarget gridTarget_{grid_};
    tbxui::ShortcutBar bar_;
    FakeGeometry geometry_;
    Agent agent_{true};
};

TEST_F(AutomationFunctionsTest, EightFunctionsAreRegisteredWithTheAgentsTypes) {
    struct Expected {
        const char* className;
        const char* name;
        int32_t answer;
        std::vector<int32_t> arguments;
    };
    const Expected table[] = {
        {"DataGrid", "GetColCellValue", 0x13, {0x113, 0x111}},
        {"DataGrid", "GetCellValue", 0x13, {0x191}},
        {"DataGrid", "SelectDropDown", 0, {0x113, 0x111, 0x113}},
        {"DataGrid", "ScrollCellInView", 0, {0x113, 0x111}},
        {"DataGrid", "ClickColCell", 0, {0x113, 0x111, 0x111}},
        {"ShortCutBar", "GetTestBtnRect", 0x91, {0x111}},
        {"ShortCutBar", "ScrollTestBtnInView", 0, {0x111}},
        {"ShortCutBar", "GetViewBtnRect", 0x91, {0x111}},
    };
    for (const Expected& e : table) {
        const FunctionInfo* info = agent_.Find(e.className, e.name);
        ASSERT_NE(info, nullptr) << e.name;
        EXPECT_EQ(info->answerType, e.answer) << e.name;
        EXPECT_EQ(info->argumentTypes, e.arguments) << e.name;
    }
    // An agent that did not accept gets nothing registered.
    Agent refusing(false);
    refusing.Initialize(kAgentMode);
    EXPECT_FALSE(host::RegisterAutomationFunctions(refusing, *this));
    EXPECT_EQ(refusing.Find("DataGrid", "GetCellValue"), nullptr);
}

TEST_F(AutomationFunctionsTest, CellValuesAreReadByHeadingOrPosition) {
    EXPECT_EQ(Text(Grid("GetColCellValue", {std::string("Name"), 2})), "Flow 2");
    EXPECT_EQ(Text(Grid("GetColCellValue", {std::string("Load"), 2})), "N/A");
    EXPECT_EQ(Text(Grid("GetCellValue", {std::vector<int32_t>{1, 1}})), "Flow 1");
    EXPECT_EQ(Text(Grid("GetCellValue", {std::vector<int32_t>{0, 2}})), "Mode");
    EXPECT_TRUE(Grid("GetColCellValue", {std::string("Mode"), 2}).errors.empty());

    // The current cell with its editor open reads as the editor shows it.
    ASSERT_TRUE(grid_.setCurrentCell(2, 1));
    ASSERT_TRUE(grid_.startEdit());
    grid_.editorTyped("Flow 2b");
    EXPECT_EQ(Text(Grid("GetCellValue", {std::vector<int32_t>{2, 1}})), "Flow 2b");
    EXPECT_EQ(grid_.value(2, 1), "Flow 2");
    EXPECT_EQ(Text(Grid("GetColCellValue", {std::string("Name"), 1})), "Flow 1");
}

TEST_F(AutomationFunctionsTest, CellValueFailures) {
    // Headings compare exactly: another case is another column.
    const Answer lower = Grid("GetColCellValue", {std::string("name"), 1});
    ASSERT_EQ(lower.errors.size(), 2u);
    EXPECT_EQ(lower.errors[0].code, 6);
    EXPECT_EQ(lower.errors[0].text, "Can not find the column");
    EXPECT_EQ(lower.errors[1].code, 1);
    EXPECT_EQ(lower.errors[1].text, "Error : Can not get the cell value");
    EXPECT_EQ(Text(lower), "");

    for (const std::vector<int32_t>& cell :
         std::vector<std::vector<int32_t>>{{4, 1}, {1, 4}, {-1, 1}, {1}, {1, 1, 1}}) {
        const Answer answer = Grid("GetCellValue", {cell});
        ExpectError(answer, 1, "Error : Can not get the cell value");
        EXPECT_EQ(Text(answer), "");
    }
    ExpectError(Grid("GetColCellValue", {std::string("Name"), 9}), 1,
                "Error : Can not get the cell value");
}

TEST_F(AutomationFunctionsTest, EveryGridFunctionRefusesAnotherWindow) {
    const std::pair<const char*, std::vector<Argument>> calls[] = {
        {"GetColCellValue", {std::string("Name"), 1}},
        {"GetCellValue", {std::vector<int32_t>{1, 1}}},
        {"SelectDropDown", {std::string("Mode"), 1, std::string("On")}},
        {"ScrollCellInView", {std::string("Name"), 1}},
        {"ClickColCell", {std::string("Name"), 1, 0}},
    };
    const int32_t row = grid_.currentRow();
    const int32_t col = grid_.currentCol();
    for (const auto& [name, arguments] : calls) {
        ExpectError(Grid(name, arguments, kForeignWindow), 2,
                    "Error : Current Result View is not of type DataGrid Class");
    }
    EXPECT_EQ(grid_.value(1, 2), "");
    EXPECT_FALSE(grid_.editorActive());
    EXPECT_EQ(std::make_pair(grid_.currentRow(), grid_.currentCol()), std::make_pair(row, col));
}

TEST_F(AutomationFunctionsTest, ClickAndScrollReachTheCell) {
    ASSERT_TRUE(Grid("ClickColCell", {std::string("Load"), 2, 12345}).errors.empty());
    EXPECT_EQ(grid_.currentRow(), 2);
    EXPECT_EQ(grid_.currentCol(), 3);
    EXPECT_TRUE(Grid("ScrollCellInView", {std::string("Load"), 3}).errors.empty());

    ExpectError(Grid("ClickColCell", {std::string("Rate"), 2, 0}), 6, "Can not find the column");
    ExpectError(Grid("ScrollCellInView", {std::string("Rate"), 2}), 6, "Can not find the column");
    ExpectError(Grid("ScrollCellInView", {std::string("Load"), 4}), 7,
                "Can not scroll the Cell in view");
    // A hidden cell has no rectangle to click in.
    grid_.setColHidden(1, true);
    ExpectError(Grid("ClickColCell", {std::string("Name"), 1, 0}), 2,
                "Can not click on the given cell");
    ExpectError(Grid("ClickColCell", {std::string("Load"), 9, 0}), 2,
                "Can not click on the given cell");
    // A shown grid's view places the cell (scrolled, inside its border lines): the click goes to
    // the centre of the view's rectangle.
    RecordingWindow view;
    agent_.RegisterWindow(kGridWindow, &view);
    grid_.setCellRectQuery([](int32_t r, int32_t c) -> std::optional<tbxui::PixelRect> {
        if (r == 2 && c == 3) {
            return tbxui::PixelRect{101, 41, 199, 59};
        }
        return std::nullopt;
    });
    EXPECT_TRUE(Grid("ClickColCell", {std::string("Load"), 2, 0}).errors.empty());
    EXPECT_EQ(view.clicks, (std::vector<std::vector<int32_t>>{{150, 50, 1, 1}}));
    // A click the grid's window does not take fails too.
    agent_.UnregisterWindow(kGridWindow);
    ExpectError(Grid("ClickColCell", {std::string("Load"), 1, 0}), 2,
                "Can not click on the given cell");
}

TEST_F(AutomationFunctionsTest, SelectDropDownWalksDownThenUp) {
    // From "Off" down to "Auto".
    ASSERT_TRUE(
        Grid("SelectDropDown", {std::string("Mode"), 1, std::string("Auto")}).errors.empty());
    EXPECT_EQ(Text(Grid("GetColCellValue", {std::string("Mode"), 1})), "Auto");
    // From "On" down to the end without it, then up to "Off".
    ASSERT_TRUE(
        Grid("SelectDropDown", {std::string("Mode"), 2, std::string("Off")}).errors.empty());
    EXPECT_EQ(Text(Grid("GetColCellValue", {std::string("Mode"), 2})), "Off");
    // Already showing the wanted text: nothing to walk.
    EXPECT_TRUE(
        Grid("SelectDropDown", {std::string("Mode"), 2, std::string("Off")}).errors.empty());

    ExpectError(Grid("SelectDropDown", {std::string("Mode"), 3, std::string("Never")}), 11,
                "Can not find the given text in the DropDown list");
    ExpectError(Grid("SelectDropDown", {std::string("Name"), 1, std::string("On")}), 2,
                "Control is not DropDown or DropDownList");
    ExpectError(Grid("SelectDropDown", {std::string("Nope"), 1, std::string("On")}), 6,
                "Can not find the column");
    // The list's window does not take the click.
    agent_.UnregisterWindow(kGridWindow);
    ExpectError(Grid("SelectDropDown", {std::string("Mode"), 3, std::string("On")}), 2,
                "Can not select the given text in the DropDown list");
}

TEST_F(AutomationFunctionsTest, ShortcutButtonsAnswerTheirRectangles) {
    const Answer item = Bar("GetTestBtnRect", 2);
    EXPECT_TRUE(item.errors.empty());
    EXPECT_TRUE(item.listOpened && item.listClosed);
    EXPECT_EQ(Integers(item), (std::vector<int32_t>{4, 40, 142, 40}));
    EXPECT_EQ(Integers(Bar("GetViewBtnRect", 2)), (std::vector<int32_t>{0, 24, 150, 24}));
    EXPECT_TRUE(Bar("ScrollTestBtnInView", 3).errors.empty());
    EXPECT_EQ(geometry_.scrolled, (std::vector<int32_t>{2}));

    // Items count in the active group: "Results" has one.
    ASSERT_TRUE(bar_.setActiveGroup(1));
    EXPECT_TRUE(Bar("GetTestBtnRect", 1).errors.empty());
    ExpectError(Bar("GetTestBtnRect", 2), 3, "The index value is out of boud");
}

TEST_F(AutomationFunctionsTest, ShortcutFunctionFailures) {
    const char* functions[] = {"GetTestBtnRect", "ScrollTestBtnInView", "GetViewBtnRect"};
    for (const char* name : functions) {
        ExpectError(Bar(name, 1, kForeignWindow), 2, "Can not get the correct window handle");
        ExpectError(Bar(name, 0), 3, "The index value is out of boud");
        ExpectError(Bar(name, name == std::string("GetViewBtnRect") ? 3 : 4), 3,
                    "The index value is out of boud");
    }
    EXPECT_TRUE(geometry_.scrolled.empty());

    geometry_.refused = 0;
    const Answer rect = Bar("GetTestBtnRect", 1);
    ExpectError(rect, 1, "Can not get the coordinates of the given button");
    EXPECT_TRUE(rect.values.empty());
    ExpectError(Bar("ScrollTestBtnInView", 1), 4, "The Test Button can not be scrolled in view");
    // Without its view the bar knows no rectangles.
    bar_.setGeometry(nullptr);
    ExpectError(Bar("GetViewBtnRect", 1), 1, "Can not get the coordinates of the given button");
}

} // namespace

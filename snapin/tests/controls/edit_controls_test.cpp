#include "controls/edit_controls.h"
#include "typing.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace wickmere_test {
namespace {

using namespace wickmere;
using tbxui::ControlKind;
using tbxui::KeyPress;

constexpr tbxui::ControlId kEdit = 1001;

// One step of a case: a key, then the text and caret it leaves and whether it beeped.
struct Step {
    KeyPress key;
    const char* text;
    int32_t caret;
    bool beeps;
};

struct EditCase {
    const char* name;
    std::function<std::unique_ptr<FilteredEdit>()> make;
    const char* start;
    int32_t startCaret;
    std::vector<Step> steps;
};

template <typename Edit> std::function<std::unique_ptr<FilteredEdit>()> Make() {
    return [] { return std::make_unique<Edit>(); };
}

std::function<std::unique_ptr<FilteredEdit>()> AdvHex(uint32_t mode) {
    return [mode] {
        auto e = std::make_unique<CAdvHexEdit>();
        e->SetMode(mode);
        return std::unique_ptr<FilteredEdit>(std::move(e));
    };
}

std::function<std::unique_ptr<FilteredEdit>()> Hex(int32_t mode) {
    return [mode] {
        auto e = std::make_unique<CHexEdit>();
        e->SetInputMode(mode);
        return std::unique_ptr<FilteredEdit>(std::move(e));
    };
}

class EditControlTest : public BeepTest {};

TEST_F(EditControlTest, KeysLeaveTheTextAndCaretOfTheirControl) {
    const std::vector<EditCase> cases = {
        {"overwrite hex: a replaces, backspace puts a 0 back",
         AdvHex(0),
         "00FF",
         0,
         {{Char('a'), "A0FF", 1, false}, {Backspace(), "00FF", 0, false}}},
        {"overwrite hex: g refused in hex mode",
         AdvHex(CAdvHexEdit::kModeHex),
         "00FF",
         0,
         {{Char('g'), "00FF", 0, true}}},
        {"overwrite hex: letters refused in decimal mode, a period taken",
         AdvHex(CAdvHexEdit::kModeDecimal),
         "0000",
         0,
         {{Char('a'), "0000", 0, true}, {Char('.'), ".000", 1, false}}},
        {"overwrite hex: Delete swallowed",
         AdvHex(CAdvHexEdit::kModeHex),
         "00FF",
         1,
         {{DeleteKey(), "00FF", 1, false}}},
        {"overwrite hex: at the end a character is inserted",
         AdvHex(CAdvHexEdit::kModeHex),
         "0F",
         2,
         {{Char('c'), "0FC", 3, false}}},
        {"binary: 2 and backspace do nothing, Delete works",
         Make<CEditBinary>(),
         "10",
         2,
         {{Char('2'), "10", 2, false},
          {Backspace(), "10", 2, false},
          {Char('1'), "101", 3, false}}},
        {"float: 12.5 key by key, the minus refused",
         Make<CEditFloat>(),
         "",
         0,
         {{Char('1'), "1", 1, false},
          {Char('2'), "12", 2, false},
          {Char('.'), "12.", 3, false},
          {Char('5'), "12.5", 4, false},
          {Char('-'), "12.5", 4, false}}},
        {"simple hex: digits and letters a-f only, no backspace",
         Make<CEditSimpleHex>(),
         "",
         0,
         {{Char('f'), "f", 1, false}, {Char('z'), "f", 1, false}, {Backspace(), "f", 1, false}}},
        {"hex mode 1: g beeps, a and F taken, Shift+G taken",
         Hex(CHexEdit::kHexText),
         "",
         0,
         {{Char('g'), "", 0, true},
          {Char('a'), "a", 1, false},
          {Char('F'), "aF", 2, false},
          {Char('G', true), "aFG", 3, false}}},
        {"hex mode 3: 2 beeps, backspace works",
         Hex(CHexEdit::kBinaryText),
         "10",
         2,
         {{Char('2'), "10", 2, true}, {Backspace(), "1", 1, false}}},
        {"hex mode 2: decimals and a period",
         Hex(CHexEdit::kDecimalText),
         "",
         0,
         {{Char('4'), "4", 1, false}, {Char('.'), "4.", 2, false}, {Char('e'), "4.", 2, true}}},
        {"IPv6 address: colons and digits, other letters vanish",
         Make<CIPv6AddrEdit>(),
         "",
         0,
         {{Char('f'), "f", 1, false}, {Char(':'), "f:", 2, false}, {Char('x'), "f:", 2, false}}},
        {"numeric: 1.2.3 keeps one period",
         Make<CNumericEdit>(),
         "",
         0,
         {{Char('1'), "1", 1, false},
          {Char('.'), "1.", 2, false},
          {Char('2'), "1.2", 3, false},
          {Char('.'), "1.2", 3, false},
          {Char('3'), "1.23", 4, false},
          {Char('x'), "1.23", 4, false}}},
    };
    for (const EditCase& ec : cases) {
        SCOPED_TRACE(ec.name);
        tbxui::ControlSet controls;
        controls.add(kEdit, ControlKind::Edit);
        controls.setText(kEdit, ec.start);
        controls.setTextSelection(kEdit, ec.startCaret, 0);
        const std::unique_ptr<FilteredEdit> edit = ec.make();
        edit->SubclassDlgItem(controls, kEdit);
        for (const Step& step : ec.steps) {
            const size_t before = Beeps();
            Press(controls, kEdit, step.key);
            EXPECT_EQ(controls.text(kEdit), step.text);
            EXPECT_EQ(controls.state(kEdit).selStart, step.caret);
            EXPECT_EQ(Beeps() > before, step.beeps) << "key " << int(step.key.ch);
        }
    }
}

TEST_F(EditControlTest, ATextColourOfItsOwnIsDrawnAndNoneKeepsTheDefault) {
    tbxui::ControlSet controls;
    controls.add(kEdit, ControlKind::Edit);
    CHexEdit edit;
    edit.SubclassDlgItem(controls, kEdit);
    EXPECT_FALSE(controls.state(kEdit).textColour);
    edit.SetTextColour(0x0000FF); // red in COLORREF order
    EXPECT_EQ(controls.state(kEdit).textColour, (tbxui::Rgb{255, 0, 0}));
    edit.SetTextColour(kNoTextColour);
    EXPECT_FALSE(controls.state(kEdit).textColour);

    controls.add(kEdit + 1, ControlKind::Static, "IPv6");
    CColorStatic::SubclassDlgItem(controls, kEdit + 1);
    EXPECT_EQ(controls.state(kEdit + 1).textColour, (tbxui::Rgb{255, 0, 0}));
}

TEST_F(EditControlTest, AShiftClickOnTheButtonCallsTheSelectionHandlerWithOne) {
    tbxui::ControlSet controls;
    controls.add(kEdit, ControlKind::Button, "EF");
    std::vector<int32_t> calls;
    CButtonEx::SubclassDlgItem(controls, kEdit, [&](int32_t shift) { calls.push_back(shift); });
    controls.userClick(kEdit, true);
    controls.userClick(kEdit, false);
    EXPECT_EQ(calls, (std::vector<int32_t>{1, 0}));
}

// How a label edit ends, and what the end hands on (true: its text taken).
struct LabelEditEnd {
    const char* name;
    std::function<void(tbxui::ControlSet&)> end;
    std::vector<bool> ended;
};

class LabelEditEnds : public ::testing::TestWithParam<LabelEditEnd> {};

TEST_P(LabelEditEnds, OnceWithTheTextTakenOrDropped) {
    constexpr tbxui::ControlId kLabelList = 1002;
    tbxui::ControlSet controls;
    controls.add(kLabelList, ControlKind::List);
    controls.add(kEdit, ControlKind::Edit, "Flow");
    std::vector<bool> ended;
    ListItemEditCtrl rename;
    rename.SubclassDlgItem(controls, kEdit, [&](bool taken) {
        ended.push_back(taken);
        controls.setVisible(kEdit, false); // the list's end of the edit hides it
        controls.setFocus(kLabelList);
    });
    controls.userFocus(kEdit);
    controls.setTextSelection(kEdit, 4, 0);
    Press(controls, kEdit, Char('s'));
    EXPECT_TRUE(ended.empty());
    GetParam().end(controls);
    EXPECT_EQ(ended, GetParam().ended);
    EXPECT_EQ(controls.text(kEdit), "Flows");
}

INSTANTIATE_TEST_SUITE_P(
    Ends, LabelEditEnds,
    ::testing::Values(
        LabelEditEnd{"Enter",
                     [](tbxui::ControlSet& c) {
                         Press(c, kEdit, {ListItemEditCtrl::kVkReturn, '\r', false, false});
                     },
                     {true}},
        LabelEditEnd{"Escape",
                     [](tbxui::ControlSet& c) {
                         Press(c, kEdit, {ListItemEditCtrl::kVkEscape, 27, false, false});
                     },
                     {false}},
        LabelEditEnd{"FocusLeaving", [](tbxui::ControlSet& c) { c.userFocusAway(); }, {true}},
        // A hidden edit has ended: what reaches it afterwards ends nothing.
        LabelEditEnd{"AfterItsEnd",
                     [](tbxui::ControlSet& c) {
                         Press(c, kEdit, {ListItemEditCtrl::kVkReturn, '\r', false, false});
                         c.userFocusAway();
                         Press(c, kEdit, {ListItemEditCtrl::kVkEscape, 27, false, false});
                     },
                     {true}}),
    [](const auto& shown) { return std::string(shown.param.name); });

} // namespace
} // namespace wickmere_test

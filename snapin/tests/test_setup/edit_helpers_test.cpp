// The shared edit helpers: limits while typing, decimal texts, the "Seq. :" list and the
// numerically sorted text list.
#include "core/string_table.h"
#include "object/wickmere_in.h"
#include "snapin_fixture.h"
#include "test_setup/edit_helpers.h"

namespace wickmere_test {
namespace {

using namespace wickmere;
using tbxui::ControlKind;
using tbxui::ControlSet;

constexpr tbxui::ControlId kEdit = 100;

struct OneEdit {
    OneEdit() { controls.add(kEdit, ControlKind::Edit); }
    ControlSet controls;
};

TEST(EditHelpers, LimitEditValueRaisesOrLowersOnlyAValuePastItsBound) {
    struct Case {
        const char* text;
        uint32_t bound;
        int32_t isMaximum;
        int32_t result;
        const char* after;
    };
    const Case cases[] = {
        {"5", 38, 0, 1, "38"},
        {"38", 38, 0, 0, "38"},
        {"70000", 65536, 1, 1, "65536"},
        {"65536", 65536, 1, 0, "65536"},
        {"99999", 32767, 1, 1, "32767"},
        {"12", 38, 2, 1, "38"},
        {"4294967296", 4294967, 1, 1, "4294967"},
    };
    for (const Case& c : cases) {
        OneEdit e;
        e.controls.setText(kEdit, c.text);
        EXPECT_EQ(LimitEditValue(&e.controls, kEdit, c.bound, c.isMaximum), c.result) << c.text;
        EXPECT_EQ(e.controls.text(kEdit), c.after) << c.text;
        if (c.result == 1) {
            EXPECT_EQ(e.controls.state(kEdit).selStart, int32_t(std::string(c.after).size()));
        }
    }
    EXPECT_EQ(LimitEditValue(nullptr, kEdit, 1, 1), 0);
}

TEST(EditHelpers, LimitEditDoubleWritesTheBoundWithoutTrailingZeros) {
    OneEdit e;
    e.controls.setText(kEdit, "100.5");
    EXPECT_EQ(LimitEditDouble(&e.controls, kEdit, 99.25, 1), 1);
    EXPECT_EQ(e.controls.text(kEdit), "99.25");
    e.controls.setText(kEdit, "0");
    EXPECT_EQ(LimitEditDouble(&e.controls, kEdit, 0.00001, 0), 1);
    EXPECT_EQ(e.controls.text(kEdit), "0.00001");
    e.controls.setText(kEdit, "0.00001");
    EXPECT_EQ(LimitEditDouble(&e.controls, kEdit, 0.00001, 0), 0);
}

TEST(EditHelpers, DecimalTexts) {
    EXPECT_EQ(FormatDecimal(100, 5), "100");
    EXPECT_EQ(FormatDecimal(12, 5), "12");
    std::string quarter = FormatDecimal(0.25, 5);
    EXPECT_EQ(quarter, "0.25000");
    StripTrailingZeros(quarter);
    EXPECT_EQ(quarter, "0.25");
    std::string texts[] = {"12.50000", "12.000", "1200"};
    for (std::string& t : texts) {
        StripTrailingZeros(t);
    }
    EXPECT_EQ(texts[0], "12.5");
    EXPECT_EQ(texts[1], "12.");
    EXPECT_EQ(texts[2], "1200");
}

TEST(EditHelpers, TruncateDigitsCutsTheIntegerOrTheFractionPart) {
    struct Case {
        const char* text;
        int32_t result;
        const char* after;
    };
    const Case cases[] = {{"12345", 0, "123"},       {"1.1234567", 0, "1.12345"},
                          {"12345.1", 1, "12345.1"}, {"", 1, ""},
                          {"123", 1, "123"},         {"1.2.345678", 0, "1.2.34567"}};
    for (const Case& c : cases) {
        std::string text = c.text;
        EXPECT_EQ(TruncateDigits(text, 3, 5), c.result) << c.text;
        EXPECT_EQ(text, c.after) << c.text;
    }
    OneEdit e;
    e.controls.setText(kEdit, "1.1234567");
    LimitEditDigits(&e.controls, kEdit, 3, 5);
    EXPECT_EQ(e.controls.text(kEdit), "1.12345");
    EXPECT_EQ(e.controls.state(kEdit).selStart, 6);
    EXPECT_EQ(e.controls.state(kEdit).selLength, 1);
}

TEST(EditHelpers, SortStringArrayOrdersByValueAndKeepsEqualOnes) {
    CSortStringArray a({"10", "9.5", "100"});
    a.Sort();
    EXPECT_EQ(a.Items(), (std::vector<std::string>{"9.5", "10", "100"}));
    CSortStringArray equal({"2", "2.0", "1"});
    equal.Sort();
    EXPECT_EQ(equal.Items(), (std::vector<std::string>{"1", "2", "2.0"}));
    CSortStringArray one({"7"});
    one.Sort();
    EXPECT_EQ(one.Items(), (std::vector<std::string>{"7"}));
}

class SequenceCombo : public SnapInTest {
protected:
    void SetUp() override {
        SnapInTest::SetUp();
        object = MakeObject();
        combo.add(kEdit, ControlKind::ComboList);
    }
    void Columns(const std::vector<size_t>& sizes, std::vector<uint8_t> random) {
        FrameLenTable& t = object->GetSetup().Tables().frameLengths;
        t.sequences.clear();
        for (size_t n : sizes) {
            t.sequences.emplace_back(n);
        }
        t.randomSequence = std::move(random);
    }
    std::vector<std::string> Items() const {
        std::vector<std::string> items;
        items.reserve(combo.itemCount(kEdit));
        for (int32_t i = 0; i < combo.itemCount(kEdit); ++i) {
            items.push_back(combo.itemText(kEdit, i));
        }
        return items;
    }
    tbx::com::Ref<CWickmereIn> object;
    ControlSet combo;
};

TEST_F(SequenceCombo, ListsColumnsWithDataAndSelectsTheFlowsSequence) {
    Columns({3, 0, 2, 4}, {0, 0, 1});
    FillSequenceCombo(object->GetSetup(), &combo, kEdit, nullptr, 0);
    EXPECT_EQ(Items(), (std::vector<std::string>{"Seq 1", "Seq 4"}));
    EXPECT_EQ(combo.selection(kEdit), 0); // no flow: the first entry

    FillSequenceCombo(object->GetSetup(), &combo, kEdit, nullptr, 1);
    EXPECT_EQ(Items(), (std::vector<std::string>{"Seq 1", "Seq 3", "Seq 4"}));

    CFlowData flow("F", 1003, 0, 1);
    FlowFlowRecord* r = flow.GetFlowRecord();
    ASSERT_NE(r, nullptr);
    r->automationGroupIndex = 2;
    FillSequenceCombo(object->GetSetup(), &combo, kEdit, &flow, 1);
    EXPECT_EQ(combo.selection(kEdit), 1);
    r->automationGroupIndex = 1; // an empty column: the first entry
    FillSequenceCombo(object->GetSetup(), &combo, kEdit, &flow, 1);
    EXPECT_EQ(combo.selection(kEdit), 0);
    r->automationGroupIndex = -1;
    FillSequenceCombo(object->GetSetup(), &combo, kEdit, &flow, 0);
    EXPECT_EQ(combo.selection(kEdit), 0);

    Columns({0, 0}, {});
    FillSequenceCombo(object->GetSetup(), &combo, kEdit, nullptr, 1);
    EXPECT_EQ(combo.itemCount(kEdit), 0);
    EXPECT_EQ(combo.selection(kEdit), -1);
}

TEST(StringTable, FormatsAnIdsTextAndAMissingIdGivesNothing) {
    constexpr StringEntry kTexts[] = {{990001, "Port %d of %s"}, {990003, "100%% done"}};
    AddStrings(kTexts);
    constexpr StringEntry kAgain[] = {{990001, "replaced"}};
    AddStrings(kAgain); // the first text stays
    EXPECT_EQ(LoadFormattedString(990001, 3, std::string("slot 2")), "Port 3 of slot 2");
    EXPECT_EQ(LoadString(990001), "Port %d of %s");
    EXPECT_EQ(LoadFormattedString(990003), "100% done");
    EXPECT_EQ(LoadFormattedString(990002, 1), "");
    EXPECT_EQ(LoadString(990002), "");
}

} // namespace
} // namespace wickmere_test

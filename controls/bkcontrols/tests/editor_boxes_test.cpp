// The edit controls: key filters, the number box's checks and rounding, the MAC mask, and
// their property bags.
#include "bkcontrols/editor_boxes.h"

#include "tbx/ck/error.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace bk = bkcontrols;
namespace ck = tbx::ck;

namespace {

// Records the events a box raises, in order, with the KeyAscii each one saw.
struct EventLog {
    std::vector<std::string> seen;
    void attach(bk::EditorBox& box) {
        box.events.enterPressed = [this](int16_t& k) {
            seen.push_back("Enter " + std::to_string(k));
        };
        box.events.keyPress = [this](int16_t& k) {
            seen.push_back("KeyPress " + std::to_string(k));
        };
        box.events.change = [this] { seen.push_back("Change"); };
    }
    int changes() const { return int(std::count(seen.begin(), seen.end(), "Change")); }
};

struct FilterCase {
    char box; // 'I' address, 'N' number, 'M' MAC
    int16_t key;
    int16_t passed; // KeyAscii that KeyPress sees
};

class KeyFilter : public ::testing::TestWithParam<FilterCase> {};

TEST_P(KeyFilter, DropsWhatTheBoxRefuses) {
    const FilterCase c = GetParam();
    bk::IPEditorBox ip;
    bk::NumberEditorBox number;
    bk::MACEditorBox mac;
    ip.initProperties();
    number.initProperties();
    mac.initProperties();
    bk::EditorBox& box = c.box == 'I'   ? static_cast<bk::EditorBox&>(ip)
                         : c.box == 'N' ? static_cast<bk::EditorBox&>(number)
                                        : static_cast<bk::EditorBox&>(mac);
    EventLog log;
    log.attach(box);
    box.keyPress(c.key);
    ASSERT_FALSE(log.seen.empty());
    EXPECT_EQ(log.seen.front(), "KeyPress " + std::to_string(c.passed));
}

INSTANTIATE_TEST_SUITE_P(
    Boxes, KeyFilter,
    ::testing::Values(FilterCase{'I', 'a', 0}, FilterCase{'I', '.', '.'}, FilterCase{'I', '7', '7'},
                      FilterCase{'I', 8, 8}, FilterCase{'I', '-', 0}, FilterCase{'I', ' ', 0},
                      FilterCase{'N', '5', '5'}, FilterCase{'N', '-', 0}, FilterCase{'N', '.', 0},
                      FilterCase{'N', 8, 8}, FilterCase{'N', 'e', 0}, FilterCase{'M', 'g', 0},
                      FilterCase{'M', 'z', 0}, FilterCase{'M', 'F', 'F'}, FilterCase{'M', '9', '9'},
                      FilterCase{'M', 'f', 'f'}, FilterCase{'M', -5, -5}));

TEST(IPEditorBox, EnterRaisesOnlyEnterPressedAndLeavingRaisesChange) {
    bk::IPEditorBox box;
    box.initProperties();
    EventLog log;
    log.attach(box);
    box.keyPress(bk::kKeyEnter);
    EXPECT_EQ(log.seen, std::vector<std::string>{"Enter 13"});
    box.keyPress('a');
    EXPECT_EQ(box.text(), "0.0.0.0");
    log.seen.clear();
    box.lostFocus();
    EXPECT_EQ(log.seen, std::vector<std::string>{"Change"});
}

TEST(IPEditorBox, TypingAndAssignmentAreBoundedToAnAddressLength) {
    bk::IPEditorBox box;
    box.initProperties();
    box.setText("192.168.100.200.300");
    EXPECT_EQ(box.text(), "192.168.100.200");
    box.keyPress('9'); // the caret is at the start; a full box takes nothing more
    EXPECT_EQ(box.text(), "192.168.100.200");
}

TEST(NumberEditorBox, TypingPastTheMaximumClampsAndRaisesChangeTwice) {
    bk::NumberEditorBox box;
    box.initProperties();
    box.setMinNumber(1);
    box.setMaxNumber(100);
    box.setText(""); // "" reads as 0, clamped to the minimum 1
    EXPECT_EQ(box.text(), "1");
    box.select(0, 1);
    box.keyPress(bk::kKeyBackspace);
    EXPECT_EQ(box.text(), "");
    EXPECT_EQ(box.value().toInt32(), 1); // an empty text gives the minimum, text stays empty
    EventLog log;
    log.attach(box);
    box.keyPress('2');
    box.keyPress('5');
    log.seen.clear();
    box.keyPress('0');
    EXPECT_EQ(box.text(), "100");
    EXPECT_EQ(box.value().toInt32(), 100);
    EXPECT_EQ(log.changes(), 2);
}

TEST(NumberEditorBox, TextBelowTheMinimumBecomesTheMinimum) {
    bk::NumberEditorBox box;
    box.initProperties();
    box.setMinNumber(10);
    box.setMaxNumber(100);
    box.setText("5");
    EXPECT_EQ(box.text(), "10");
    EXPECT_EQ(box.value().toInt32(), 10);
}

struct RoundCase {
    ck::Variant value;
    int32_t stored;
};

TEST(NumberEditorBox, ValueRoundsHalfToEvenAndClamps) {
    const std::vector<RoundCase> cases = {
        {ck::Variant(7.5), 8},   {ck::Variant(6.5), 6},     {ck::Variant(-3.0), 0},
        {ck::Variant(250), 100}, {ck::Variant("42.5"), 42}, {ck::Variant(99.5), 100},
    };
    for (const RoundCase& c : cases) {
        bk::NumberEditorBox box;
        box.initProperties();
        box.setMaxNumber(100);
        box.setValue(c.value);
        EXPECT_EQ(box.value().toInt32(), c.stored) << c.value.toString();
        EXPECT_EQ(box.text(), std::to_string(c.stored));
    }
}

TEST(NumberEditorBox, TextAssignmentRoundsAndNotifiesTextThenValue) {
    bk::NumberEditorBox box;
    box.initProperties();
    std::vector<std::string> changed;
    box.onPropertyChanged = [&](std::string_view n) { changed.emplace_back(n); };
    box.setText("12.5abc");
    EXPECT_EQ(box.value().toInt32(), 12);
    EXPECT_EQ(box.text(), "12");
    EXPECT_EQ(changed, (std::vector<std::string>{"Text", "Value"}));
}

TEST(NumberEditorBox, PastedTextThatIsNoNumberKeepsTheNumberAndRaisesNothing) {
    bk::NumberEditorBox box;
    box.initProperties();
    box.setValue(ck::Variant(7));
    EventLog log;
    log.attach(box);
    box.keyPress('x'); // dropped by the filter
    box.select(0, 1);
    box.paste("-"); // pasted: the text "-" is no number
    EXPECT_EQ(box.text(), "-");
    EXPECT_EQ(box.value().toInt32(), 7);
    EXPECT_EQ(log.changes(), 0);
    // An assignment of text that is no number: Val reads 0, clamped to the minimum.
    box.setText("abc");
    EXPECT_EQ(box.value().toInt32(), 0);
    EXPECT_EQ(box.text(), "0");
}

TEST(NumberEditorBox, PropertyBagRoundTripAndDefaults) {
    bk::NumberEditorBox box;
    box.initProperties();
    EXPECT_EQ(box.maxNumber(), 2147483647);
    box.setMinNumber(5);
    box.setValue(ck::Variant(9));
    box.setAlignment(2);
    ck::PropertyBag bag;
    box.writeProperties(bag);
    EXPECT_TRUE(bag.readProperty("MaxNumber").isEmpty()); // the default is not stored

    bk::NumberEditorBox loaded;
    loaded.readProperties(bag);
    EXPECT_EQ(loaded.text(), "9");
    EXPECT_EQ(loaded.value().toInt32(), 9);
    EXPECT_EQ(loaded.minNumber(), 5);
    EXPECT_EQ(loaded.maxNumber(), 2147483647);
    EXPECT_EQ(loaded.alignment(), 2);
}

TEST(EditorBox, LoadedEnabledSetsOnlyTheControlsOwnState) {
    ck::PropertyBag bag;
    bag.writeProperty("Enabled", false);
    bk::IPEditorBox box;
    box.readProperties(bag);
    EXPECT_FALSE(box.enabled());
    EXPECT_TRUE(box.constituentEnabled());
    EXPECT_EQ(box.text(), "0.0.0.0");
    box.setEnabled(false);
    EXPECT_FALSE(box.constituentEnabled());
}

TEST(MACEditorBox, MaskTakesLettersAndDigitsAndKeepsTheBlanks) {
    bk::MACEditorBox box;
    box.initProperties();
    EXPECT_EQ(box.text(), "00 00 00 00 00 00");
    box.maskedEdit().setCaret(0);
    for (char c : std::string("0aF1B2c")) {
        box.keyPress(static_cast<int16_t>(c));
    }
    EXPECT_EQ(box.text(), "0a F1 B2 c0 00 00");
    box.keyPress('g'); // above 102: dropped
    box.keyPress('-'); // passes the filter, refused by the mask
    EXPECT_EQ(box.text(), "0a F1 B2 c0 00 00");
    box.keyPress(bk::kKeyBackspace);
    EXPECT_EQ(box.text(), "0a F1 B2 _0 00 00");
    EXPECT_EQ(box.text().size(), 17u);
}

TEST(MACEditorBox, TextOutsideTheMaskIsRefusedWithError380) {
    bk::MACEditorBox box;
    box.initProperties();
    for (const char* bad : {"00-00-00-00-00-00", "00 00 00 00 00", "0! 00 00 00 00 00"}) {
        try {
            box.setText(bad);
            ADD_FAILURE() << bad;
        } catch (const ck::Error& e) {
            EXPECT_EQ(e.code(), 380);
        }
    }
    EXPECT_EQ(box.text(), "00 00 00 00 00 00");
    box.setText("AB cd 12 __ 00 ff");
    EXPECT_EQ(box.text(), "AB cd 12 __ 00 ff");
}

} // namespace

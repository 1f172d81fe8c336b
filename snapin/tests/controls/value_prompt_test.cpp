#include "controls/value_prompt.h"
#include "records/recording_host.h"
#include "typing.h"

#include <vector>

namespace wickmere_test {
namespace {

using wickmere::numdlg;

class ValuePromptTest : public BeepTest {
protected:
    RecordingHost host_;
    numdlg dialog_{&host_};

    void Open(int32_t kind) {
        dialog_.promptKind = kind;
        dialog_.begin();
    }
    tbxui::ControlSet& Controls() { return dialog_.controls(); }
    // Replaces the edit's text as the user's paste would, then presses OK.
    void Enter(std::string_view text) {
        Controls().userType(numdlg::IDC_VALUE, text);
        dialog_.pressOk();
    }
    std::vector<std::string> Messages() const {
        std::vector<std::string> out;
        for (const auto& [text, type] : host_.boxes) {
            EXPECT_EQ(type, numdlg::kMessageType);
            out.push_back(text);
        }
        return out;
    }
};

TEST_F(ValuePromptTest, EachKindShowsItsCaptionStaticsAndLimit) {
    struct Case {
        int32_t kind;
        const char* caption;
        const char* prompt;
        bool cautionShown;
        const char* caution;
        size_t limit;
        const char* start;
    };
    const Case cases[] = {
        {numdlg::kFlowCopies, "Copy Flow", "Number of flows to create :", true,
         "Caution:\n\tPlease be aware of the limits which are subject to card type.", 4, "1"},
        {numdlg::kRxVlanEtherType, "Rx VLAN E-Type", "Please enter value in HEX:", false, nullptr,
         6, "0x8100"},
        {numdlg::kFrameCopies, "Copy Custom Frame", "Number of frames to create :", true,
         "Note :\nPlease remember to modify the content of copied frame to avoid duplication.", 4,
         "1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caption);
        numdlg dialog(&host_);
        dialog.promptKind = c.kind;
        dialog.begin();
        const tbxui::ControlSet& controls = dialog.controls();
        EXPECT_EQ(dialog.title(), c.caption);
        EXPECT_EQ(controls.text(numdlg::IDC_PROMPT), c.prompt);
        EXPECT_EQ(controls.isVisible(numdlg::IDC_CAUTION), c.cautionShown);
        if (c.caution != nullptr) {
            EXPECT_EQ(controls.text(numdlg::IDC_CAUTION), c.caution);
        }
        EXPECT_EQ(controls.state(numdlg::IDC_VALUE).maxLength, c.limit);
        EXPECT_EQ(controls.text(numdlg::IDC_VALUE), c.start);
    }
}

TEST_F(ValuePromptTest, CopiesOutsideOneTo1999AreRefusedWithTheRangeMessage) {
    Open(numdlg::kFlowCopies);
    Enter("0");
    EXPECT_TRUE(dialog_.isOpen());
    Enter("2000");
    EXPECT_TRUE(dialog_.isOpen());
    EXPECT_EQ(Messages(), (std::vector<std::string>(2, numdlg::kRangeMessage)));
    Enter("1999");
    EXPECT_FALSE(dialog_.isOpen());
    EXPECT_EQ(dialog_.result(), tbxui::IDOK);
    EXPECT_EQ(dialog_.value, 1999);
}

TEST_F(ValuePromptTest, TypingKeepsOnlyDigitsForCopiesAndHexForTheEtherType) {
    Open(numdlg::kFlowCopies);
    Controls().setText(numdlg::IDC_VALUE, "");
    TypeText(Controls(), numdlg::IDC_VALUE, "1a2");
    EXPECT_EQ(Controls().text(numdlg::IDC_VALUE), "12");

    // A letter pasted into the middle: it goes, and the caret stands where it stood.
    Controls().userType(numdlg::IDC_VALUE, " 3b4");
    EXPECT_EQ(Controls().text(numdlg::IDC_VALUE), "34");
    EXPECT_EQ(Controls().state(numdlg::IDC_VALUE).selStart, 1);

    numdlg hex(&host_);
    hex.promptKind = numdlg::kRxVlanEtherType;
    hex.begin();
    hex.controls().userType(numdlg::IDC_VALUE, "0x81g0");
    EXPECT_EQ(hex.controls().text(numdlg::IDC_VALUE), "0x810");
}

TEST_F(ValuePromptTest, TheEtherTypeIsTwoHexBytesWithOrWithoutItsPrefix) {
    struct Case {
        const char* text;
        bool accepted;
        int32_t value;
        const char* valueText;
        const char* message;
    };
    const Case cases[] = {
        {"0x8100", true, 0x8100, "8100", nullptr},
        {"8847", true, 0x8847, "8847", nullptr},
        {"88470", false, 0, nullptr, numdlg::kTooLongMessage},
        {"0x", false, 0, nullptr, numdlg::kNotHexMessage},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        host_.boxes.clear();
        numdlg dialog(&host_);
        dialog.promptKind = numdlg::kRxVlanEtherType;
        dialog.begin();
        dialog.controls().userType(numdlg::IDC_VALUE, c.text);
        dialog.pressOk();
        EXPECT_EQ(!dialog.isOpen(), c.accepted);
        if (c.accepted) {
            EXPECT_EQ(dialog.value, c.value);
            EXPECT_EQ(dialog.valueText, c.valueText);
            EXPECT_TRUE(host_.boxes.empty());
        } else {
            EXPECT_EQ(Messages(), (std::vector<std::string>{c.message}));
        }
    }
}

TEST_F(ValuePromptTest, FrameCopiesKeepLettersAndReadTheLeadingDigits) {
    Open(numdlg::kFrameCopies);
    Controls().setText(numdlg::IDC_VALUE, "");
    TypeText(Controls(), numdlg::IDC_VALUE, "a12");
    EXPECT_EQ(Controls().text(numdlg::IDC_VALUE), "a12");
    dialog_.pressOk();
    EXPECT_TRUE(dialog_.isOpen());
    EXPECT_EQ(Messages(), (std::vector<std::string>{numdlg::kRangeMessage}));
    Enter("12a");
    EXPECT_FALSE(dialog_.isOpen());
    EXPECT_EQ(dialog_.value, 12);
}

} // namespace
} // namespace wickmere_test

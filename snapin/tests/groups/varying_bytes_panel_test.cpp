// The custom-frame panel of the group wizard: its limits while typing and on leaving an edit,
// the bound that keeps a variable field inside the frame, and its enable rules.
#include "flow_editor/varying_bytes_panel.h"
#include "recording_host.h"
#include "records_fixture.h"

#include <gtest/gtest.h>

namespace wickmere_test {
namespace {

using namespace wickmere;

// Plays a user at the custom-frame panel and checks what the edits accept, what they turn into on
// leaving, and which controls are enabled. A test turns a field on, enters text with
// TypeAndLeave() and compares two stages: typed_ holds the text as limited during typing, the edit
// itself the value after the focus has moved on. The rule behind the corrections is that offset
// plus number of bytes stays within the frame length, which is 64 unless a custom frame is chosen.
// Warnings gather in host_.boxes.
class VaryingBytes : public RecordsTest {
protected:
    void SetUp() override {
        RecordsTest::SetUp();
        BindHost(Object(), host_, ports_);
        // Built on the context of Object(), so base set-up and host come first; TearDown()
        // releases the panel before the base fixture for the same reason.
        panel_ = std::make_unique<CGrpMultiFlows>(Object().Context());
        panel_->begin();
    }
    void TearDown() override {
        panel_.reset();
        RecordsTest::TearDown();
    }
    tbxui::ControlSet& C() { return panel_->controls(); }
    // The user enters an edit, types and leaves it for the flows edit.
    void TypeAndLeave(tbxui::ControlId id, const char* text, tbxui::ControlId next) {
        C().userFocus(id);
        C().userType(id, text);
        // Read before the focus moves, because leaving the edit may correct the text once more.
        // This is the one place where the limit during typing can be seen.
        typed_ = C().text(id);
        // Moving the focus sets off the check on leaving, so next has to be another control than
        // id.
        C().userFocus(next);
    }
    void AddCustomFrame(uint32_t length) {
        // Frames are numbered by the order in which they are added, and the length is the one
        // value set here.
        auto frame = std::make_unique<tagCustomFrameHdr>();
        frame->length = length;
        Object().GetSetup().Tables().customFrames.push_back(std::move(frame));
    }
    std::vector<std::string> Texts() const {
        std::vector<std::string> out;
        for (const auto& box : host_.boxes) {
            // Every use also checks that the boxes so far were plain warnings and not questions.
            EXPECT_EQ(box.second, int32_t(tbxui::MB_ICONEXCLAMATION));
            out.push_back(box.first);
        }
        return out;
    }
    RecordingHost host_;
    ibenchkit::VantaPortArray ports_;
    std::unique_ptr<CGrpMultiFlows> panel_;
    std::string typed_;
};

TEST_F(VaryingBytes, BytesBeyondTheFrameAreCutBackOnLeaving) {
    EXPECT_EQ(panel_->FrameLength(), 64u) << "no custom frame chosen";
    // The edits of a field are disabled until its box is on.
    C().userClick(IDC_VARY_FIELD1);
    TypeAndLeave(kVaryField1.offset, "62", IDC_VARY_FLOWS);
    EXPECT_TRUE(host_.boxes.empty()) << "62 + 1 fits";
    // 9 is limited to 6 at once. On leaving, 62 + 6 = 68 goes past 64, so 64 - 62 = 2 bytes
    // remain.
    TypeAndLeave(kVaryField1.bytes, "9", kVaryField1.offset);
    EXPECT_EQ(typed_, "6") << "at most 6 while typing";
    EXPECT_EQ(C().text(kVaryField1.bytes), "2");
    // The panel's own value follows the correction without a call of ReadValues().
    EXPECT_EQ(panel_->fields[0].bytesToVary, 2u);
    EXPECT_EQ(Texts(), (std::vector<std::string>{
                           "\"Number of bytes to vary\" was beyond boundary\nwhen \"Offset\" is "
                           "62.\nChanged to 2."}));
    EXPECT_EQ(C().focus(), kVaryField1.bytes) << "the edit takes the focus back";
    EXPECT_EQ(C().state(kVaryField1.bytes).selStart, 1) << "the caret at the end";
}

TEST_F(VaryingBytes, AnOffsetBeyondTheFrameMovesBack) {
    C().userClick(IDC_VARY_FIELD2);
    // With offset 0 four bytes fit, so this first edit passes without a message.
    TypeAndLeave(kVaryField2.bytes, "4", IDC_VARY_FLOWS);
    TypeAndLeave(kVaryField2.offset, "70", IDC_VARY_FLOWS);
    EXPECT_EQ(typed_, "63") << "at most L - 1 while typing";
    // 70 becomes 63 while typing, and 63 + 4 = 67 is too far, so the offset goes back to 64 - 4 =
    // 60. The edit being left is the one that gives way; the four bytes stay.
    EXPECT_EQ(C().text(kVaryField2.offset), "60");
    EXPECT_EQ(panel_->fields[1].offset, 60u);
    EXPECT_EQ(Texts(), (std::vector<std::string>{"\"Offset\" was beyond boundary\nwhen \"Number "
                                                 "of bytes to vary\" is 4.\nChanged to 60."}));
}

TEST_F(VaryingBytes, TheChosenCustomFrameBoundsTheFields) {
    AddCustomFrame(100);
    panel_->SetCustomFrameIndex(0);
    EXPECT_EQ(panel_->FrameLength(), 100u);
    C().userClick(IDC_VARY_FIELD1);
    // Allowed by the frame of 100 bytes; with the usual 64 the offset could not go above 63.
    TypeAndLeave(kVaryField1.offset, "95", IDC_VARY_FLOWS);
    TypeAndLeave(kVaryField1.bytes, "6", IDC_VARY_FLOWS);
    // 95 + 6 = 101 is one byte too many, so 5 remain.
    EXPECT_EQ(C().text(kVaryField1.bytes), "5");
    // The table has one frame, so index 1 names none and the length falls back to 64.
    panel_->SetCustomFrameIndex(1);
    EXPECT_EQ(panel_->FrameLength(), 64u) << "an index past the table";
}

TEST_F(VaryingBytes, EmptyEditsTakeTheirLeastValueOnLeaving) {
    struct Case {
        tbxui::ControlId edit;
        const char* kept;
    };
    // Count and stutter can be edited in cyclic mode alone, and this click also turns on field 1.
    C().userClick(IDC_VARY_CYCLIC);
    // The count starts at 2, the other two at 1. An empty edit must not be left without a number.
    for (const Case& t : {Case{kVaryField1.count, "2"}, Case{kVaryField1.stutter, "1"},
                          Case{kVaryField1.bytes, "1"}}) {
        TypeAndLeave(t.edit, "", IDC_VARY_CYCLIC);
        EXPECT_EQ(C().text(t.edit), t.kept) << t.edit;
    }
    TypeAndLeave(kVaryField1.count, "70000", IDC_VARY_CYCLIC);
    // The upper limits act during typing, 65535 for the count and 4095 for the stutter.
    EXPECT_EQ(typed_, "65535");
    TypeAndLeave(kVaryField1.stutter, "5000", IDC_VARY_CYCLIC);
    EXPECT_EQ(typed_, "4095");
    // Switched off again, as cyclic mode disables the flows edit and the step.
    C().userClick(IDC_VARY_CYCLIC);
    TypeAndLeave(IDC_VARY_FLOWS, "0", kVaryField1.step);
    EXPECT_EQ(C().text(IDC_VARY_FLOWS), "1");
    // Filling in a least value is done silently; the box is kept for fields that leave the frame.
    EXPECT_TRUE(host_.boxes.empty());
}

TEST_F(VaryingBytes, ACyclicPanelKeepsAVariableField) {
    const auto enabled = [&](tbxui::ControlId id) { return C().isEnabled(id); };
    EXPECT_TRUE(enabled(IDC_VARY_FLOWS));
    EXPECT_FALSE(enabled(kVaryField1.offset)) << "no field on at first";
    EXPECT_FALSE(enabled(kVaryField2.bytes));

    // No field is on yet. Cyclic flows need one, so the panel turns on field 1 by itself and holds
    // the number of flows at 1.
    C().userClick(IDC_VARY_CYCLIC);
    EXPECT_EQ(C().check(IDC_VARY_FIELD1), 1);
    EXPECT_EQ(C().text(IDC_VARY_FLOWS), "1");
    EXPECT_FALSE(enabled(IDC_VARY_FLOWS));
    EXPECT_TRUE(enabled(kVaryField1.offset));
    EXPECT_TRUE(enabled(kVaryField1.count));
    EXPECT_TRUE(enabled(kVaryField1.stutter));
    EXPECT_FALSE(enabled(kVaryField1.step)) << "no step for cyclic flows";
    EXPECT_FALSE(enabled(kVaryField2.count));

    // This was the last field on, so cyclic mode goes off with it and the flows edit opens again.
    C().userClick(IDC_VARY_FIELD1);
    EXPECT_EQ(C().check(IDC_VARY_CYCLIC), 0);
    EXPECT_TRUE(enabled(IDC_VARY_FLOWS));
    EXPECT_FALSE(enabled(kVaryField1.offset));

    C().userClick(IDC_VARY_FIELD2);
    // Outside cyclic mode a field has its step, and count and stutter are closed; in cyclic mode
    // it is the other way round.
    EXPECT_TRUE(enabled(kVaryField2.step));
    EXPECT_FALSE(enabled(kVaryField2.stutter));
    // Carries the controls over into the panel's values, which the checks below read.
    ASSERT_TRUE(panel_->ReadValues());
    EXPECT_EQ(panel_->cyclic, 0u);
    EXPECT_EQ(panel_->fields[1].on, 1u);
    EXPECT_EQ(panel_->fields[0].on, 0u);
}

} // namespace
} // namespace wickmere_test

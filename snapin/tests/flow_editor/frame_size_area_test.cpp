#include "flow_editor/frame_size_area.h"

#include <gtest/gtest.h>

namespace {

using namespace wickmere::flow_editor;

TEST(FrameSizeAreaTest, TheFlowAndTheSetupPickTheControls) {
    struct Case {
        bool imix;
        FrameSizeSettings settings;
        FrameSizeArea area;
    };
    for (const Case& c : {Case{true, {true, true, true}, FrameSizeArea::Imix},
                          Case{false, {true, true, false}, FrameSizeArea::Sequence},
                          Case{false, {false, true, true}, FrameSizeArea::Automation},
                          Case{false, {}, FrameSizeArea::Length}}) {
        EXPECT_EQ(ArrangeFrameSizeArea(c.imix, c.settings), c.area);
    }
    EXPECT_STREQ(AutomationNote(true), "Step\nSee Test Setup tab");
    EXPECT_STREQ(AutomationNote(false), "Custom\nSee Test Setup tab");
}

TEST(FrameSizeAreaTest, SequenceEntriesAndTheIndexTheyStore) {
    EXPECT_EQ(SequenceEntry(kNoSequence), "Seq 1");
    EXPECT_EQ(SequenceEntry(2), "Seq 3");
    EXPECT_EQ(SequenceIndexOf("Seq 3"), 2);
    EXPECT_EQ(SequenceIndexOf("Seq x"), kNoSequence);
    EXPECT_EQ(SequenceIndexOf("Rand 2"), kNoSequence);
    EXPECT_EQ(SequenceIndexOf(std::nullopt), kNoSequence); // nothing selected
}

} // namespace

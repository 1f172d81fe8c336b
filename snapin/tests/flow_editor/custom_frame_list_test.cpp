#include "core/flow_collection.h"
#include "core/flow_data.h"
#include "flow_editor/custom_frame_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace wickmere;
using namespace wickmere::flow_editor;

CustomFrameList Frames(const std::vector<std::pair<std::string, uint32_t>>& entries) {
    CustomFrameList frames;
    for (const auto& [name, length] : entries) {
        AppendFrame(frames, name, std::vector<uint8_t>(length, uint8_t(frames.size() + 1)));
    }
    return frames;
}

std::vector<std::string> Names(const CustomFrameList& frames, size_t from) {
    std::vector<std::string> names;
    for (size_t i = from; i < frames.size(); ++i) {
        names.push_back(frames[i]->name);
    }
    return names;
}

TEST(CustomFrameNames, GeneratedNamesAvoidTakenOnes) {
    CustomFrameList frames = Frames({{"Hdr", 64}, {"custom frame 3", 128}});
    EXPECT_EQ(NextFrameName(frames), "Custom Frame 3_0");
    EXPECT_FALSE(CheckFrameName(frames, 0, "HDR").has_value()); // its own row
    EXPECT_EQ(CheckFrameName(frames, 1, "hdr"), "Duplicate frame name:  hdr.");
    EXPECT_EQ(CheckFrameName(frames, 1, ""), "Frame name cannot be empty.");
    EXPECT_EQ(CheckFrameName(frames, 1, std::string(51, 'x')),
              "Frame name cannot be longer than 50 characters.");

    PasteFrames(frames, 0, 3);
    EXPECT_EQ(Names(frames, 2),
              (std::vector<std::string>{"Copy of Hdr", "Copy (2) of Hdr", "Copy (3) of Hdr"}));
    PasteFrames(frames, 0, 3);
    EXPECT_EQ(Names(frames, 5), (std::vector<std::string>{"Copy of Hdr_0", "Copy (2) of Hdr_0",
                                                          "Copy (3) of Hdr_0"}));
    EXPECT_EQ(frames[5]->bytes, frames[0]->bytes);

    CustomFrameList longName = Frames({{std::string(40, 'n'), 64}});
    PasteFrames(longName, 0, 1);
    EXPECT_EQ(longName[1]->name, "Copy of " + std::string(30, 'n') + "...");
}

TEST(CustomFrameNames, PasteBeyondTheLimitAsks) {
    EXPECT_FALSE(PasteLimitQuestion(1995, 5).has_value());
    EXPECT_EQ(PasteLimitQuestion(1999, 5),
              "Only 1 frames are allowed to be created.\nMaximum number of frames: 2000\nNumber "
              "of existing frames: 1999.\nContinue?");
}

class CustomFrameDeletion : public ::testing::Test {
protected:
    CFlowData& Flow(const std::string& name, uint16_t position, uint16_t length) {
        flows_.AddFlow(std::make_unique<CFlowData>(name, kFlowCustomFrame, 0, 1));
        CFlowData& flow = *flows_.at(flows_.size() - 1);
        flow.GetCustomFrameRecord()->headerIndex = position;
        flow.GetCustomFrameRecord()->headerLength = length;
        flow.GetCustomFrameRecord()->thirdFieldRange = length;
        flow.GetFlowRecord()->frameLength = int16_t(length);
        return flow;
    }
    CFlowDataPtrArray flows_;
    std::vector<std::string> asked_;
    std::vector<std::string> notices_;
    DeleteNotice notice_ = [this](const std::string& t) { notices_.push_back(t); };
};

TEST_F(CustomFrameDeletion, FlowsFollowTheirFramesWithTheNewLengths) {
    CustomFrameList frames = Frames({{"A", 64}, {"B", 128}, {"C", 128}});
    CFlowData& first = Flow("first", 0, 64);
    CFlowData& deleted = Flow("deleted", 1, 128);
    CFlowData& last = Flow("last", 2, 128);
    ASSERT_TRUE(DeleteFrame(
        frames, flows_, 1,
        [this](const std::string& t) {
            asked_.push_back(t);
            return DeleteAnswer::Yes;
        },
        notice_));
    ASSERT_EQ(asked_.size(), 1u);
    EXPECT_EQ(asked_[0], "Flow \"deleted\" is using the frame.\nDeleting it will force the flow "
                         "to use the first custom frame available after deletion.");
    EXPECT_EQ(frames.size(), 2u);
    EXPECT_EQ(first.GetCustomFrameRecord()->headerIndex, 0);
    EXPECT_EQ(last.GetCustomFrameRecord()->headerIndex, 1);
    EXPECT_EQ(deleted.GetCustomFrameRecord()->headerIndex, 0);
    // The repointed flow takes the 64-byte frame's length in both fields.
    EXPECT_EQ(deleted.GetCustomFrameRecord()->headerLength, 64);
    EXPECT_EQ(deleted.GetCustomFrameRecord()->thirdFieldRange, 64);

    // A 64-byte frame length raised to a 128-byte frame moved into its place.
    CustomFrameList small = Frames({{"S", 64}, {"L", 128}});
    CFlowData& grown = Flow("grown", 0, 64);
    ASSERT_TRUE(DeleteFrame(
        small, flows_, 0, [](const std::string&) { return DeleteAnswer::YesToAll; }, notice_));
    EXPECT_EQ(grown.GetCustomFrameRecord()->headerLength, 128);
    EXPECT_EQ(grown.GetFlowRecord()->frameLength, 128);
}

TEST_F(CustomFrameDeletion, RefusalsChangeNoFlow) {
    CustomFrameList frames = Frames({{"A", 64}, {"B", 128}});
    CFlowData& one = Flow("one", 1, 128);
    CFlowData& two = Flow("two", 1, 128);
    int questions = 0;
    EXPECT_FALSE(DeleteFrame(
        frames, flows_, 1,
        [&questions](const std::string&) {
            return ++questions == 1 ? DeleteAnswer::Yes : DeleteAnswer::Refuse;
        },
        notice_));
    EXPECT_EQ(questions, 2);
    EXPECT_EQ(frames.size(), 2u);
    EXPECT_EQ(one.GetCustomFrameRecord()->headerIndex, 1);
    EXPECT_EQ(two.GetCustomFrameRecord()->headerIndex, 1);

    CustomFrameList only = Frames({{"A", 64}});
    Flow("user", 0, 64);
    EXPECT_FALSE(DeleteFrame(
        only, flows_, 0, [](const std::string&) { return DeleteAnswer::Yes; }, notice_));
    ASSERT_EQ(notices_.size(), 1u);
    EXPECT_EQ(notices_[0], "This frame is used by flow(s).\nPlease remove those flows first.");
    EXPECT_EQ(only.size(), 1u);
}

} // namespace

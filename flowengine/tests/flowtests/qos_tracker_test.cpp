// The QoS tracker's key arithmetic, its spreading of transmitted frames over keys, its set-up
// record and the checks before a run, and the per-stream key counts of its result objects.
#include "core_test_support.h"

#include "catalogue/structs/typed_structures.h"
#include "flowengine/qos_tracker_setup.h"
#include "flowtests/qos_tracker.h"
#include "ports/ethernet_port.h"
#include "ports/port_base.h"
#include "testcore/test_core.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace {

using namespace RillwayApi;

struct LayoutCase {
    uint32_t size;
    uint32_t range;
    uint32_t id;
    uint32_t mask;
    uint32_t key;
    uint32_t streamIndex;
};

// Precedence on IPv4, IPv6 and ten-gigabit IPv4, a 12-bit user key, and a key that does not fit.
TEST(QosKeyLayout, KeysAndStreamIndexesFollowSizeAndRange) {
    constexpr LayoutCase kCases[] = {
        {3, 0, 0xA005, 0xE000, 5, 0x0005}, {3, 4, 0x0A05, 0x0E00, 5, 0x0005},
        {3, 8, 0x00A5, 0x00E0, 5, 0x0005}, {3, 0, 0xFFFF, 0xE000, 7, 0x1FFF},
        {12, 4, 0x0ABC, 0x0FFF, 0xABC, 0}, {1, 15, 0x0001, 0x0001, 1, 0},
    };
    for (const LayoutCase& c : kCases) {
        const QosKeyLayout layout{c.size, c.range};
        SCOPED_TRACE(std::to_string(c.size) + "/" + std::to_string(c.range));
        EXPECT_TRUE(layout.Fits());
        EXPECT_EQ(layout.Mask(), c.mask);
        EXPECT_EQ(layout.Key(c.id), c.key);
        EXPECT_EQ(layout.StreamIndex(c.id), c.streamIndex);
    }
    // Past the window no shift is made: no key bits at all.
    const QosKeyLayout tooWide{13, 4};
    EXPECT_FALSE(tooWide.Fits());
    EXPECT_EQ(tooWide.Mask(), 0u);
    EXPECT_EQ(tooWide.Key(0xFFFF), 0u);
    EXPECT_FALSE((QosKeyLayout{0xFFFFFFFF, 2}.Fits())); // no wrap of the sum
}

// The quotient to every key, the remainder one frame each to the first keys in list order.
TEST(QosKeySpread, RemainderGoesToTheFirstKeysInListOrder) {
    std::map<uint32_t, uint64_t> tenOverThree;
    SpreadOverKeys(tenOverThree, 10, {7, 0, 5});
    EXPECT_EQ(tenOverThree, (std::map<uint32_t, uint64_t>{{7, 4}, {0, 3}, {5, 3}}));
    std::map<uint32_t, uint64_t> sevenOverThree{{1, 1}};
    SpreadOverKeys(sevenOverThree, 7, {1, 5, 6});
    EXPECT_EQ(sevenOverThree, (std::map<uint32_t, uint64_t>{{1, 4}, {5, 2}, {6, 2}}));
    std::map<uint32_t, uint64_t> none;
    SpreadOverKeys(none, 10, {});
    EXPECT_TRUE(none.empty());
}

// Keys filed in any order come back in key order; a key filed again is refused and keeps its
// frames, while adding to a key starts a new one at 0; clearing empties.
TEST(QosKeyCounts, KeepsKeyOrderAndOneCountPerKey) {
    QosKeyCounts counts;
    for (const uint32_t key : {9u, 2u, 40u, 0u, 7u}) {
        EXPECT_TRUE(counts.Insert(key, key + 100)) << key;
    }
    EXPECT_FALSE(counts.Insert(2, 1));
    counts[7] += 5;
    counts[3] += 4;
    EXPECT_EQ(std::vector<QosKeyCounts::value_type>(counts.begin(), counts.end()),
              (std::vector<QosKeyCounts::value_type>{
                  {0, 100}, {2, 102}, {3, 4}, {7, 112}, {9, 109}, {40, 140}}));
    counts.clear();
    EXPECT_TRUE(counts.empty());

    // Past the keys the counts hold themselves (a DiffServ field has 64), the same holds.
    std::vector<QosKeyCounts::value_type> expected;
    for (uint32_t key = 64; key-- > 0;) {
        EXPECT_TRUE(counts.Insert(key, key * 3));
        expected.insert(expected.begin(), {key, key * 3});
    }
    EXPECT_FALSE(counts.Insert(30, 0));
    EXPECT_EQ(std::vector<QosKeyCounts::value_type>(counts.begin(), counts.end()), expected);
    EXPECT_EQ(counts, QosKeyCounts(counts));
    counts.clear();
    counts[5] += 1;
    EXPECT_EQ(counts, (QosKeyCounts{{5, 1}}));
}

class QosTrackerSetupTest : public core_test::EngineCoreTest {
protected:
    void SetUp() override {
        EngineCoreTest::SetUp();
        record.common.TestType = kFlowTestQosTracker;
        record.common.TrainingRate = 100;
        record.common.Duration = 1000;
        std::snprintf(record.common.resultsDirectory, sizeof record.common.resultsDirectory, "%s",
                      directory.string().c_str());
    }
    void TearDown() override {
        tracker.Reset();
        ClearPortFamilyFlags();
        SetTrackableStreamLimit(kTrackableStreamLimitAtLoad);
        EngineCoreTest::TearDown();
    }
    void UserKey(uint32_t offset, uint32_t size, uint32_t range) {
        record.tracker.trackingMode = kQosUserKeyMode;
        std::snprintf(record.tracker.fieldName, sizeof record.tracker.fieldName, "DSCP");
        record.tracker.keyOffset = offset;
        record.tracker.keySize = size;
        record.tracker.keyRange = range;
    }
    std::vector<std::string> ErrorTexts() const {
        std::vector<std::string> texts;
        for (const auto& error : errors) {
            texts.push_back(error.text);
        }
        return texts;
    }

    FlowQosTrackerSetupRecord record{};
    CQoSTracker tracker;
};

TEST_F(QosTrackerSetupTest, PrecedenceKeyRangeFollowsTrafficAndCards) {
    record.tracker.trackingMode = kQosPrecedenceMode;
    record.tracker.trafficType = 1; // IPv4
    record.tracker.resultDisplay = 2;
    tracker.Setup(&record.common);
    EXPECT_EQ(record.tracker.resultDisplay, 1); // written back whatever the caller put
    EXPECT_EQ(tracker.Layout().Mask(), 0xE000u);
    RaisePortFamilyFlags(kFamilyGigaloft | kFamilyTenGigabitGigaloft);
    EXPECT_EQ(tracker.KeyRange(), 8u); // every Gigaloft port in group O
    EXPECT_EQ(tracker.Layout().Mask(), 0x00E0u);
    RaisePortFamilyFlags(kFamilyGigaloftNotTenGigabit);
    EXPECT_EQ(tracker.KeyRange(), 0u);

    record.tracker.trafficType = 2; // IPv6
    tracker.Setup(&record.common);
    EXPECT_EQ(tracker.KeySize(), 3u);
    EXPECT_EQ(tracker.KeyRange(), 4u);
    EXPECT_EQ(tracker.Layout().Mask(), 0x0E00u);
    EXPECT_TRUE(errors.empty());
}

struct PrecedenceCase {
    uint8_t traffic;
    bool groupO;
    uint32_t offset;
    uint32_t mask;
    uint32_t triggerOffset;
    uint16_t triggerRange;
    std::array<uint8_t, 6> data;
};

// What an Ethernet port's card is given for IP precedence, by traffic kind.
TEST_F(QosTrackerSetupTest, PrecedenceKeyAndTriggerOfAnEthernetPort) {
    constexpr PrecedenceCase kCases[] = {
        {1, false, 15, 0xE000, 96, 2, {0x08, 0x00}},
        {2, false, 14, 0x0E00, 96, 2, {0x86, 0xDD}},
        {4, false, 19, 0xE000, 96, 0, {0x81, 0x00, 0, 0, 0x08, 0x00}},
        {8, false, 19, 0xE000, 96, 0, {0x88, 0x47, 0, 0, 0x01, 0}},
        {16, false, 18, 0x0E00, 96, 0, {0x81, 0x00, 0, 0, 0x86, 0xDD}},
        {1, true, 14, 0x00E0, 96, 2, {0x08, 0x00}}, // the ten-gigabit cards skip a byte
        {2, true, 14, 0x0E00, 96, 2, {0x86, 0xDD}},
    };
    CEthernetPort port;
    for (const PrecedenceCase& c : kCases) {
        SCOPED_TRACE(std::to_string(c.traffic) + (c.groupO ? " group O" : ""));
        ClearPortFamilyFlags();
        RaisePortFamilyFlags(kFamilyGigaloft |
                             (c.groupO ? kFamilyTenGigabitGigaloft : kFamilyGigaloftNotTenGigabit));
        record.tracker.trackingMode = kQosPrecedenceMode;
        record.tracker.trafficType = c.traffic;
        tracker.Setup(&record.common);
        BKAlternateKeyConfig key{};
        BKTrigger trigger{};
        tracker.BuildKeyConfig(port, key, trigger);
        EXPECT_EQ(key.ulMode, 7u);
        EXPECT_EQ(key.ulOffset, c.offset);
        EXPECT_EQ(key.ulMask, c.mask);
        EXPECT_EQ(trigger.ucTriggerCombo, 1);
        EXPECT_EQ(trigger.ulTrigger1Offset, c.triggerOffset);
        EXPECT_EQ(trigger.uiTrigger1Range, c.triggerRange);
        EXPECT_EQ(std::memcmp(trigger.ucTrigger1Data, c.data.data(), 6), 0);
    }
    EXPECT_TRUE(errors.empty());
}

// A user key goes out with its offset and mask; a negative filter of the user's own pattern
// turns the mode to 3.
TEST_F(QosTrackerSetupTest, UserKeyAndItsNegativeFilter) {
    UserKey(20, 6, 2);
    record.tracker.prefilterOn = 1;
    record.tracker.prefilterSize = 2;
    record.tracker.prefilterOffset = 184;
    record.tracker.prefilterPattern[0] = 0x11;
    record.tracker.prefilterPattern[1] = 0x22;
    record.tracker.prefilterMask[0] = 0xFF;
    record.tracker.prefilterMask[1] = 0x0F;
    tracker.Setup(&record.common);
    CEthernetPort port;
    BKAlternateKeyConfig key{};
    BKTrigger trigger{};
    tracker.BuildKeyConfig(port, key, trigger);
    EXPECT_EQ(key.ulMode, 3u);
    EXPECT_EQ(key.ulOffset, 20u);
    EXPECT_EQ(key.ulMask, 0x3F00u);
    EXPECT_EQ(trigger.ulTrigger1Offset, 184u);
    EXPECT_EQ(trigger.ucTrigger1Data[1], 0x22);
    EXPECT_EQ(trigger.ucTrigger1Mask[1], 0x0F);
}

// A filter longer than its six-byte fields is refused at set-up, before anything is copied.
TEST_F(QosTrackerSetupTest, PrefilterOverSixBytesIsRefusedBeforeTheCopy) {
    UserKey(14, 3, 0);
    record.tracker.prefilterOn = 1;
    record.tracker.prefilterSize = 7;
    tracker.Setup(&record.common);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].text, " Maximum size of pre-filter is 6 bytes. (Now it is 7).");
    EXPECT_EQ(errors[0].code, kErrorConfiguration);
    EXPECT_FALSE(tracker.PrefilterOn());

    errors.clear();
    record.tracker.prefilterSize = 6;
    tracker.Setup(&record.common);
    EXPECT_TRUE(errors.empty());
    EXPECT_TRUE(tracker.PrefilterOn());
}

// 12 + 4 bits fit and lower the trackable streams to 1; 13 + 4 stop the run and shift nothing.
TEST_F(QosTrackerSetupTest, KeyBitsPastSixteenStopTheRun) {
    UserKey(14, 12, 4);
    tracker.Setup(&record.common);
    tracker.PreRunHook();
    EXPECT_TRUE(errors.empty());
    EXPECT_EQ(TrackableStreamLimit(), 1u);

    SetTrackableStreamLimit(kTrackableStreamLimitAtLoad);
    UserKey(14, 13, 4);
    tracker.Setup(&record.common);
    EXPECT_THROW(tracker.PreRunHook(), CStopOnError);
    EXPECT_EQ(ErrorTexts(),
              std::vector<std::string>{" Maximum number of bits to track in Pathfinch is 16 bits. "
                                       "(Now it is 13)."});
    EXPECT_EQ(TrackableStreamLimit(), kTrackableStreamLimitAtLoad);
}

TEST_F(QosTrackerSetupTest, OffsetBelowTwoAndUnknownModesAreRaised) {
    UserKey(1, 3, 0);
    tracker.Setup(&record.common);
    tracker.PreRunHook();
    EXPECT_EQ(ErrorTexts(),
              std::vector<std::string>{" Minimum offset for Pathfinch is 2 bytes. (Now it is 1)."});
    errors.clear();
    record.tracker.trackingMode = 3;
    tracker.Setup(&record.common);
    tracker.PreRunHook();
    EXPECT_EQ(ErrorTexts(),
              std::vector<std::string>{"No such tracking option (either IP Precedence or User "
                                       "Defined).Please check the selection."});
}

// The per-port report's whole path is what is checked: a name that fits only without "Port-"
// is refused and no file is opened.
TEST_F(QosTrackerSetupTest, PortReportPathIsCheckedWithItsPrefix) {
    const std::string dir = directory.string();
    const size_t room = kMaxEnginePath - dir.size() - 1; // what the name may take
    ASSERT_GT(room, 10u);
    ASSERT_LT(room, 250u);
    const std::string name(room - 2, 'r'); // fits alone, not with the 5-byte prefix
    std::snprintf(record.common.resultsDirectory, sizeof record.common.resultsDirectory, "%s",
                  dir.c_str());
    std::snprintf(record.common.LogReportFileName, sizeof record.common.LogReportFileName, "%s",
                  name.c_str());
    record.tracker.trackingMode = kQosPrecedenceMode;
    record.tracker.trafficType = 1;
    tracker.Setup(&record.common);
    EXPECT_EQ(tracker.PortReportFile(), nullptr);
    EXPECT_FALSE(std::filesystem::exists(directory / ("Port-" + name)));
    // Once for the result report ("Flow-" has the same length), once for the per-port report.
    const auto texts = ErrorTexts();
    EXPECT_EQ(std::count(texts.begin(), texts.end(),
                         "Absolute path of test result report file is too long"),
              2);
}

TEST_F(QosTrackerSetupTest, ADuplicateKeyOfAStreamIsRefusedAndKeepsTheFirstCount) {
    const QosKeyLayout layout{3, 0};
    CQoSTrackerResult result;
    result.Init();
    result.FirstKeyRecord(0x4005, 10, layout); // key 2 of stream 5
    result.AddKeyRecord(0xE005, 4, layout);    // key 7
    result.AddKeyRecord(0x4005, 99, layout);
    EXPECT_EQ(result.mStreamId, 5u);
    EXPECT_EQ(result.mKeyed, 1);
    EXPECT_EQ(result.mReceivedByKey, (QosKeyCounts{{2, 10}, {7, 4}}));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].text, "Internal error: Duplicate Stream/Key Combination (5:2).");
    EXPECT_EQ(errors[0].code, kErrorResultCollection);
}

} // namespace

namespace {

class CountedTracker : public CQoSTracker {
public:
    using CTestCore::mConfiguredStreamCount;
};

// Data integrity with a filter raises both messages, the filter's first.
TEST_F(QosTrackerSetupTest, DataIntegrityWithAFilterRaisesBothMessagesFilterFirst) {
    UserKey(14, 3, 0);
    record.tracker.prefilterOn = 1;
    record.tracker.prefilterSize = 1;
    tracker.Setup(&record.common);
    tracker.SetDataIntegrity(true);
    tracker.PreRunHook();
    EXPECT_EQ(ErrorTexts(),
              (std::vector<std::string>{"Data Integrity cannot be used with Vanta Tracker Filter.",
                                        "Data Integrity cannot be used with Pathfinch."}));
}

// Three precedence bits leave 65536 >> 3 = 8192 trackable streams: one stream more is offered
// port-based results only; exactly as many keep the flow-based ones.
TEST_F(QosTrackerSetupTest, MoreStreamsThanTrackableOfferPortBasedResultsOnly) {
    record.tracker.trackingMode = kQosPrecedenceMode;
    record.tracker.trafficType = 1;
    for (const uint32_t streams : {8193u, 8192u}) {
        SCOPED_TRACE(streams);
        errors.clear();
        SetTrackableStreamLimit(kTrackableStreamLimitAtLoad);
        CountedTracker counted;
        counted.Setup(&record.common);
        counted.mConfiguredStreamCount = streams;
        counted.PreRunHook();
        EXPECT_EQ(TrackableStreamLimit(), 8192u);
        EXPECT_EQ(counted.FieldName(), "IP Precedence");
        if (streams > 8192) {
            ASSERT_EQ(errors.size(), 1u);
            EXPECT_EQ(errors[0].severity, kSeverityQuestion);
            EXPECT_EQ(errors[0].code, -504);
            EXPECT_EQ(errors[0].text.rfind("Total configured streams (8193) are larger than "
                                           "total trackable streams (8192). Only Port-based "
                                           "results are available.",
                                           0),
                      0u)
                << errors[0].text;
            EXPECT_EQ(counted.ResultDisplay(), kQosPortResults);
        } else {
            EXPECT_TRUE(errors.empty());
            EXPECT_EQ(counted.ResultDisplay(), kQosFlowResults);
        }
    }
}

} // namespace

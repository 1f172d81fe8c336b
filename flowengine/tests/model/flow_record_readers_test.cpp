// The checks the flow classes run while they read flow and group records: every message, its
// code and severity, and what the reader keeps when the answer lets it go on.
#include "kit/error_recorder.h"
#include "model/flow_record_readers.h"

#include "core/flow_errors.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using flowkit::ErrorRecorder;
using namespace RillwayApi;

const std::string kSourceRange =
    " The Variable count range for the source IP address, MAC address, "
    "or Port number must be between 0 and 65,535 in flow F1.";
const std::string kDestinationRange =
    " The Variable count range for the destination IP address, MAC address, "
    "or Port number must be between 0 and 65,535 in flow F1.";

struct VariableCountCase {
    int32_t values;
    bool second;
    uint32_t kept;
    std::vector<std::string> errors;
};

TEST(FlowRecordReaderTest, VariableCountsKeepOneLessAndRefuseMoreThan65536Values) {
    const VariableCountCase cases[] = {
        {0, false, 0, {}},
        {1, false, 0, {}},
        {5, false, 4, {}},
        {65536, false, 65535, {}},
        {65537, false, 65536, {kSourceRange}},
        {65537, true, 65536, {kDestinationRange}},
        {-3, true, 0, {}},
    };
    for (const auto& c : cases) {
        ErrorRecorder errors;
        EXPECT_EQ(ReadVariableCount(c.values, c.second, "F1"), c.kept) << c.values;
        EXPECT_EQ(errors.Texts(), c.errors) << c.values;
        for (const auto& error : errors.Errors()) {
            EXPECT_EQ(error.code, -504);
            EXPECT_EQ(error.severity, 1);
        }
    }
}

TEST(FlowRecordReaderTest, AnAbortAnswerUnwindsWithTheStopOnError) {
    ErrorRecorder errors(ErrorRecorder::kAbort);
    EXPECT_THROW(ReadVariableCount(70000, false, "F1"), CStopOnError);
    EXPECT_EQ(errors.Errors().size(), 1U);
}

const std::string kIllegalImix = " Illegal random frame size settings for IMIX Flow F1";
const std::string kImixOrder =
    " Minimum frame size for random frame size is more than maximum frame size for IMIX Flow F1";

TEST(FlowRecordReaderTest, ImixSizesRaiseTheIllegalBoundFirstThenTheOrder) {
    struct Case {
        int16_t minimum;
        int16_t maximum;
        std::vector<std::string> errors;
    };
    const Case cases[] = {
        {64, 1518, {}},
        {64, 64, {}},
        {100, 64, {kImixOrder}},
        {-2, 100, {kIllegalImix}},
        {100, -2, {kIllegalImix, kImixOrder}},
    };
    for (const auto& c : cases) {
        ErrorRecorder errors;
        CheckImixSizes(c.minimum, c.maximum, "F1");
        EXPECT_EQ(errors.Texts(), c.errors) << c.minimum << " " << c.maximum;
    }
}

TEST(FlowRecordReaderTest, TheFlowLoadSelectsRatePerFlowRestShareAndImixTables) {
    struct Case {
        float load;
        bool ratePerFlow;
        bool rest;
        int32_t imixTable;
    };
    const Case cases[] = {
        {-1.0F, false, false, -1}, {-2.0F, true, true, -1},  {25.5F, true, false, -1},
        {-10.0F, true, false, 0},  {-12.0F, true, false, 2}, {-9.5F, true, false, -1},
    };
    for (const auto& c : cases) {
        const FlowLoadSetting setting = ReadFlowLoad(c.load);
        EXPECT_EQ(setting.ratePerFlow, c.ratePerFlow) << c.load;
        EXPECT_EQ(setting.rest, c.rest) << c.load;
        EXPECT_EQ(setting.imixTable, c.imixTable) << c.load;
    }
}

TEST(FlowRecordReaderTest, VlanIdsOneTo4095TagAFlow) {
    EXPECT_FALSE(IsTaggingVlanId(0));
    EXPECT_TRUE(IsTaggingVlanId(1));
    EXPECT_TRUE(IsTaggingVlanId(4095));
    EXPECT_FALSE(IsTaggingVlanId(4096));
}

TEST(FlowRecordReaderTest, RecordTextsStopAtTheFieldEvenWithoutATerminator) {
    char field[8];
    std::memset(field, 'x', sizeof(field));
    EXPECT_EQ(ReadRecordText(field, sizeof(field)), "xxxxxxxx");
    std::strcpy(field, "P1");
    EXPECT_EQ(ReadRecordText(field, sizeof(field)), "P1");
}

TEST(FlowRecordReaderTest, PosIPv6FlowsReadTheFrameLengthWithTheTwoBytesBehindIt) {
    FlowFlowRecord record{};
    record.frameLength = 1500;
    EXPECT_EQ(ReadWideFrameLength(record), 1500U);
    record.frameLength = -1;
    EXPECT_EQ(ReadWideFrameLength(record), 0xFFFFU);
    record.notRead1[0] = 1;
    EXPECT_EQ(ReadWideFrameLength(record), 0x1FFFFU);
}

TEST(FlowRecordReaderTest, RxPortNamesFollowTheCount) {
    const char names[2][kFlowPortNameSize] = {"Rx-A", "Rx-B"};
    FlowFlowRecord record{};
    record.rxPortNames = names;
    record.rxPortCount = 2;
    EXPECT_EQ(ReadRxPortNames(record), (std::vector<std::string>{"Rx-A", "Rx-B"}));
    record.rxPortCount = 0;
    EXPECT_TRUE(ReadRxPortNames(record).empty());
    record.rxPortCount = 3;
    record.rxPortNames = nullptr;
    EXPECT_TRUE(ReadRxPortNames(record).empty());
}

// A record holds at most 32 label entries and the reader never reads past them, whatever count
// the caller wrote; the count itself is kept, so that stream definition can refuse it.
TEST(FlowRecordReaderTest, MplsStacksCopyAtMost32LabelsAndKeepTheCount) {
    FlowMplsLabelStack stack{};
    for (uint32_t i = 0; i < kFlowMplsLabelLimit; ++i) {
        stack.labels[i] = {1000 + i, 5, 64, {0, 0}};
    }
    for (uint32_t count : {0U, 3U, 32U, 33U, 0xFFFFFFFFU}) {
        stack.labelCount = count;
        const MplsLabelStackCopy copy = ReadMplsLabels(stack);
        const size_t held = std::min<size_t>(count, 32);
        EXPECT_EQ(copy.labelCount, count);
        ASSERT_EQ(copy.labels.size(), held);
        EXPECT_EQ(copy.HeaderBytes(), 4 * held);
        if (held > 0) {
            EXPECT_EQ(copy.labels.back().label, 1000 + held - 1);
            EXPECT_EQ(copy.labels.back().timeToLive, 64);
        }
    }
}

TEST(FlowRecordReaderTest, StreamDefinitionRefusesMoreThan32Labels) {
    ErrorRecorder errors;
    EXPECT_TRUE(CheckMplsLabelLimit(32));
    EXPECT_TRUE(errors.Errors().empty());
    EXPECT_FALSE(CheckMplsLabelLimit(33));
    ASSERT_EQ(errors.Errors().size(), 1U);
    EXPECT_EQ(errors.Errors()[0].text, "Internal Error: only supports 32 labels");
    EXPECT_EQ(errors.Errors()[0].code, -501);
    EXPECT_EQ(errors.Errors()[0].severity, 1);
}

// A header chain built from next-header codes; each header's data is filled with its code.
class HeaderChain {
public:
    explicit HeaderChain(const std::vector<uint8_t>& codes) : nodes_(codes.size()) {
        data_.reserve(codes.size());
        for (size_t i = 0; i < codes.size(); ++i) {
            data_.emplace_back(800, codes[i]);
            nodes_[i].nextHeader = codes[i];
            nodes_[i].data = data_[i].data();
            nodes_[i].next = i + 1 < codes.size() ? &nodes_[i + 1] : nullptr;
        }
    }
    // Points the last node back at the first.
    void CloseLoop() { nodes_.back().next = &nodes_.front(); }

    IPv6HeaderBlock Block() const {
        IPv6HeaderBlock block{};
        block.trafficClass = 7;
        block.flowLabel = 0x12345;
        block.hopLimit = 33;
        block.firstNode = nodes_.front();
        return block;
    }

private:
    std::vector<IPv6HeaderNode> nodes_;
    std::vector<std::vector<uint8_t>> data_;
};

constexpr uint8_t kHop = 0, kTcp = 6, kUdp = 17, kRouting = 43, kFragment = 44, kEsp = 50,
                  kAuth = 51, kEnd = 59, kDest = 60;
const std::string kUpperFirst = "Upper layer protocol header cannot be placed before extension "
                                "headers.";
const std::string kTooLong = "IPv6 header chain has more than 16 headers.";

TEST(FlowRecordReaderTest, IPv6HeaderChainsAreCheckedInOrderAndSetTheUpperLayerType) {
    struct Case {
        const char* name;
        std::vector<uint8_t> codes;
        std::vector<std::string> errors;
        size_t headersCopied;
        int32_t flowType;
        bool complete;
    };
    const std::vector<uint8_t> sixteenHops(16, kHop);
    std::vector<uint8_t> sixteenAndEnd = sixteenHops;
    sixteenAndEnd.push_back(kEnd);
    std::vector<uint8_t> seventeenAndEnd = sixteenAndEnd;
    seventeenAndEnd.insert(seventeenAndEnd.begin(), kDest);
    const Case cases[] = {
        {"end only", {kEnd}, {}, 0, kFlowIPv6, true},
        {"hop routing tcp", {kHop, kRouting, kTcp, kEnd}, {}, 3, kFlowIPv6Tcp, true},
        {"udp", {kUdp, kEnd}, {}, 1, kFlowIPv6Udp, true},
        {"every extension",
         {kHop, kDest, kRouting, kFragment, kEsp, kAuth, kEnd},
         {},
         6,
         kFlowIPv6,
         true},
        {"udp then fragment", {kUdp, kFragment, kEnd}, {kUpperFirst}, 1, kFlowIPv6Udp, false},
        {"unknown code", {kHop, 99, kEnd}, {"Unsupported Next Header"}, 1, kFlowIPv6, false},
        {"16 headers", sixteenAndEnd, {}, 16, kFlowIPv6, true},
        {"17 headers", seventeenAndEnd, {kTooLong}, 16, kFlowIPv6, false},
        {"no end node", {kHop, kRouting}, {}, 2, kFlowIPv6, false},
    };
    for (const auto& c : cases) {
        ErrorRecorder errors;
        const HeaderChain chain(c.codes);
        const IPv6HeaderChainCopy copy = ReadIPv6HeaderChain(chain.Block(), kFlowIPv6);
        EXPECT_EQ(errors.Texts(), c.errors) << c.name;
        for (const auto& error : errors.Errors()) {
            EXPECT_EQ(error.code, -504) << c.name;
            EXPECT_EQ(error.severity, 1) << c.name;
        }
        EXPECT_EQ(copy.headers.size(), c.headersCopied) << c.name;
        EXPECT_EQ(copy.upperLayerFlowType, c.flowType) << c.name;
        EXPECT_EQ(copy.complete, c.complete) << c.name;
    }
}

TEST(FlowRecordReaderTest, ACyclicHeaderChainEndsAtTheBound) {
    ErrorRecorder errors;
    HeaderChain chain({kHop, kRouting});
    chain.CloseLoop();
    const IPv6HeaderChainCopy copy = ReadIPv6HeaderChain(chain.Block(), kFlowIPv6);
    EXPECT_EQ(errors.Texts(), std::vector<std::string>{kTooLong});
    EXPECT_EQ(copy.headers.size(), kIPv6HeaderChainLimit);
}

TEST(FlowRecordReaderTest, EachHeaderCopiesTheDataSizeOfItsCode) {
    const std::vector<uint8_t> codes = {kHop, kDest, kRouting, kFragment, kEsp, kAuth, kTcp, kEnd};
    const std::vector<size_t> sizes = {274, 274, 340, 28, 796, 284, 20};
    ErrorRecorder errors;
    const HeaderChain chain(codes);
    const IPv6HeaderChainCopy copy = ReadIPv6HeaderChain(chain.Block(), kFlowIPv6);
    ASSERT_EQ(copy.headers.size(), sizes.size());
    for (size_t i = 0; i < sizes.size(); ++i) {
        EXPECT_EQ(copy.headers[i].nextHeader, codes[i]);
        EXPECT_EQ(copy.headers[i].data, std::vector<uint8_t>(sizes[i], codes[i])) << i;
    }
    EXPECT_EQ(IPv6HeaderDataSize(kUdp), 6);
    EXPECT_EQ(IPv6HeaderDataSize(kEnd), 0);
    EXPECT_EQ(IPv6HeaderDataSize(99), -1);
    EXPECT_EQ(copy.trafficClass, 7);
    EXPECT_EQ(copy.flowLabel, 0x12345U);
    EXPECT_EQ(copy.hopLimit, 33);
    EXPECT_EQ(copy.firstNextHeader, kHop);
}

// The address buffers hold 16 bytes; a larger length in the record copies no more than that.
TEST(FlowRecordReaderTest, IPv6AddressesCopyTheirLengthUpTo16Bytes) {
    const uint8_t address[16] = {0x20, 0x01, 0x0d, 0xb8, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    const IPv6AddressCopy four = ReadIPv6Address(address, 4);
    EXPECT_EQ(four.length, 4);
    EXPECT_EQ(four.bytes[3], 0xb8);
    EXPECT_EQ(four.bytes[4], 0);
    const IPv6AddressCopy oversized = ReadIPv6Address(address, 255);
    EXPECT_EQ(oversized.length, 255);
    EXPECT_EQ(std::memcmp(oversized.bytes.data(), address, 16), 0);
}

TEST(FlowRecordReaderTest, StackedVlansAreReadOnlyForTaggedFlowsAndRefusedForMulticast) {
    const FlowStackedVlanEntry stacked[2] = {{{1, 2, 3, 4, 5, 6, 7, 8}}, {{9}}};
    FlowEthernetIPv6Part part{};
    part.stackedVlans = stacked;
    part.stackedVlanCount = 2;
    const std::string refusal =
        "Multicast is currently not supported for flows wtih stacked VLANs.";
    struct Case {
        uint16_t vlanId;
        uint32_t castType;
        size_t read;
        std::vector<std::string> errors;
    };
    const Case cases[] = {
        {0, kFlowCastMulticast, 0, {}},
        {4096, kFlowCastUnicast, 0, {}},
        {4095, kFlowCastUnicast, 2, {}},
        {1, kFlowCastMulticast, 2, {refusal}},
    };
    for (const auto& c : cases) {
        ErrorRecorder errors;
        part.vlanId = c.vlanId;
        const auto entries = ReadStackedVlans(part, c.castType);
        EXPECT_EQ(entries.size(), c.read) << c.vlanId;
        EXPECT_EQ(errors.Texts(), c.errors) << c.vlanId;
    }
}

const std::string kOffsetOutside =
    " The offset of the field must be within the range of protocol header in in cyclic flow  C1.";
const std::string kWidthRange = " The range of the offset must be between 0 to 6 in in cyclic "
                                "flow  C1.";
const std::string kOverlap =
    " Variable fields 1 and 2 overlap on flow  C1. Do you want to continue?";
const std::string kThirdRange =
    " The range of the protocol header must be between 0 and 128 bytes in flow C1.";

TEST(FlowRecordReaderTest, CustomFrameFieldsAreCheckedInOrder) {
    struct Case {
        const char* name;
        uint16_t headerLength;
        uint8_t firstOn, secondOn;
        uint16_t firstOffset, firstWidth, secondOffset, secondWidth, thirdRange;
        std::vector<std::string> errors;
    };
    const Case cases[] = {
        {"overlap", 20, 1, 1, 2, 4, 5, 1, 0, {kOverlap}},
        {"adjacent", 20, 1, 1, 2, 4, 6, 1, 0, {}},
        {"second inside first", 20, 1, 1, 2, 6, 3, 1, 0, {kOverlap}},
        {"second field off", 20, 1, 0, 2, 4, 5, 1, 0, {}},
        {"width 6", 20, 1, 0, 0, 6, 0, 0, 0, {}},
        {"width 7", 20, 1, 0, 0, 7, 0, 0, 0, {kWidthRange}},
        {"field ends at header", 10, 0, 1, 0, 0, 4, 6, 0, {}},
        {"field past header", 10, 0, 1, 0, 0, 5, 6, 0, {kOffsetOutside}},
        {"off fields are not checked", 4, 0, 0, 30, 9, 30, 9, 0, {}},
        {"range 128", 20, 0, 0, 0, 0, 0, 0, 128, {}},
        {"range 129", 20, 0, 0, 0, 0, 0, 0, 129, {kThirdRange}},
        {"all at once",
         8,
         1,
         1,
         2,
         7,
         3,
         2,
         200,
         {kOffsetOutside, kWidthRange, kOverlap, kThirdRange}},
    };
    for (const auto& c : cases) {
        FlowCustomPart part{};
        part.headerLength = c.headerLength;
        part.firstFieldOn = c.firstOn;
        part.secondFieldOn = c.secondOn;
        part.firstFieldOffset = c.firstOffset;
        part.firstFieldWidth = c.firstWidth;
        part.secondFieldOffset = c.secondOffset;
        part.secondFieldWidth = c.secondWidth;
        part.thirdFieldRange = c.thirdRange;
        ErrorRecorder errors;
        ReadCustomFields(part, false, "C1");
        EXPECT_EQ(errors.Texts(), c.errors) << c.name;
        for (const auto& error : errors.Errors()) {
            EXPECT_EQ(error.code, -504) << c.name;
            EXPECT_EQ(error.severity, error.text == kOverlap ? 6 : 1) << c.name;
        }
    }
}

TEST(FlowRecordReaderTest, ANoToTheOverlapQuestionStopsTheReading) {
    FlowCustomPart part{};
    part.headerLength = 20;
    part.firstFieldOn = part.secondFieldOn = 1;
    part.firstFieldOffset = 2;
    part.firstFieldWidth = 4;
    part.secondFieldOffset = 5;
    part.secondFieldWidth = 1;
    part.thirdFieldRange = 300;
    ErrorRecorder errors(ErrorRecorder::kAbort);
    EXPECT_THROW(ReadCustomFields(part, false, "C1"), CStopOnError);
    EXPECT_EQ(errors.Texts(), std::vector<std::string>{kOverlap});
}

TEST(FlowRecordReaderTest, CustomFieldsTakeOffsetsWhenOnAndStartsOnlyWithoutHighDensity) {
    FlowCustomPart part{};
    part.headerLength = 40;
    part.firstFieldOn = 1;
    part.firstFieldOffset = 3;
    part.firstFieldWidth = 2;
    part.firstFieldStart = 77;
    part.secondFieldOffset = 9;
    part.secondFieldWidth = 4;
    part.secondFieldStart = 88;
    ErrorRecorder errors;
    const CustomFieldSetting cyclic = ReadCustomFields(part, false, "C1");
    EXPECT_EQ(cyclic.firstOffset, 3);
    EXPECT_EQ(cyclic.firstWidth, 2);
    EXPECT_EQ(cyclic.firstStart, 77U);
    EXPECT_EQ(cyclic.secondOffset, 0);
    EXPECT_EQ(cyclic.secondWidth, 0);
    EXPECT_EQ(cyclic.secondStart, 0U);
    const CustomFieldSetting dense = ReadCustomFields(part, true, "C1");
    EXPECT_EQ(dense.firstOffset, 3);
    EXPECT_EQ(dense.firstStart, 0U);
    EXPECT_TRUE(errors.Errors().empty());
}

TEST(FlowRecordReaderTest, GroupRecordsGiveTheNameTheFlowNamesAndTheValue) {
    const char flowNames[3][kFlowGroupNameSize] = {"F1", "F2", "F3"};
    FlowGroupRecord record{};
    std::strcpy(record.groupName, "G1");
    record.flowNames = flowNames;
    record.flowNameCount = 3;
    record.groupValue = 0x1122334455667788ULL;
    GroupRecordCopy copy = ReadGroupRecord(record);
    EXPECT_EQ(copy.name, "G1");
    EXPECT_EQ(copy.flowNames, (std::vector<std::string>{"F1", "F2", "F3"}));
    EXPECT_EQ(copy.value, 0x1122334455667788ULL);

    record.flowNameCount = 0;
    EXPECT_TRUE(ReadGroupRecord(record).flowNames.empty());
}

TEST(FlowRecordReaderTest, MulticastReceiversKeyByTheGroupAddressInHostOrder) {
    tagMulticastRxInfo info{};
    const uint8_t group[4] = {239, 1, 2, 3};
    std::memcpy(info.groupAddress, group, 4);
    std::strcpy(info.portName, "Rx-7");
    info.vlanId = 100;
    const MulticastRxEntry entry = ReadMulticastRxInfo(info);
    EXPECT_EQ(entry.groupAddress, 0xEF010203U);
    EXPECT_EQ(entry.portName, "Rx-7");
    EXPECT_EQ(entry.vlanId, 100);
}

} // namespace

// Custom-frame flows without a card: the record's fields and their checks, the start values of
// the varied fields, the values a field takes over the frames, the card's variable fields of a
// high-density flow, the learning records and the description.
#include "custom_flow_fixture.h"

#include "core/text_log.h"

#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace custom_flow_test;

constexpr uint32_t kNoValue = 0xFFFFFFFF;

struct StartValueCase {
    const char* name;
    uint16_t width;
    std::vector<uint8_t> before;
    uint32_t start;
    std::vector<uint8_t> after;
};

TEST_F(CustomFlowTest, StartValuesAddModuloTheFieldWidth) {
    constexpr uint16_t kOffset = 20;
    const StartValueCase cases[] = {
        {"0xFF plus 0 stays", 1, {0xFF}, 0, {0xFF}},
        {"0x01 plus 254", 1, {0x01}, 254, {0xFF}},
        {"0xFF plus 1 wraps", 1, {0xFF}, 1, {0x00}},
        {"carry into the high byte", 2, {0x00, 0xFF}, 1, {0x01, 0x00}},
        {"four bytes", 4, {0x00, 0x00, 0xFF, 0xFF}, 0x10001, {0x00, 0x02, 0x00, 0x00}},
        {"six bytes wrap", 6, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}, 2, {0, 0, 0, 0, 0, 1}},
    };
    for (const StartValueCase& c : cases) {
        std::vector<uint8_t> frame = SampleFrame(64);
        std::copy(c.before.begin(), c.before.end(), frame.begin() + kOffset);
        SetFrames({frame});
        CustomRecord record;
        record.Field(1, kOffset, c.width, c.start);
        std::unique_ptr<CCustomFlow> flow = Configured(record);

        std::vector<uint8_t> header = flow->HeaderBytes();
        flow->ApplyStartValues(header);
        std::vector<uint8_t> expected = frame;
        std::copy(c.after.begin(), c.after.end(), expected.begin() + kOffset);
        EXPECT_EQ(header, expected) << c.name;
    }
    EXPECT_TRUE(errors.empty());
}

TEST_F(CustomFlowTest, BothFieldsTakeTheirStartValuesAndAHighDensityFlowNone) {
    CustomRecord record;
    record.Field(1, 20, 1, 3).Field(2, 30, 2, 0x0102);
    std::unique_ptr<CCustomFlow> fixed = Configured(record);
    std::vector<uint8_t> header = fixed->HeaderBytes();
    fixed->ApplyStartValues(header);
    EXPECT_EQ(header[20], 23);
    EXPECT_EQ(header[30], 30 + 0x01);
    EXPECT_EQ(header[31], 31 + 0x02);

    record.record.highDensity = 1;
    std::unique_ptr<CCustomFlow> cyclic = Configured(record);
    EXPECT_EQ(cyclic->Field(0).start, 0U);
    header = cyclic->HeaderBytes();
    cyclic->ApplyStartValues(header);
    EXPECT_EQ(header, cyclic->HeaderBytes());
}

struct ConfigCase {
    const char* name;
    std::optional<std::pair<uint16_t, uint16_t>> first;
    std::optional<std::pair<uint16_t, uint16_t>> second;
    uint16_t range;
    std::optional<std::string> text;
    int32_t severity;
};

TEST_F(CustomFlowTest, ConfigurationChecksTheFieldsAndTheHeaderRange) {
    const std::string kOffsetText = " The offset of the field must be within the range of protocol "
                                    "header in in cyclic flow  cust1.\n";
    const ConfigCase cases[] = {
        {"field ends at the header's end", std::pair{60, 4}, {}, 0, {}, 0},
        {"field ends past the header", std::pair{60, 5}, {}, 0, kOffsetText, 1},
        {"second field past the header", std::pair{0, 1}, std::pair{63, 2}, 0, kOffsetText, 1},
        {"width above 6",
         std::pair{10, 7},
         {},
         0,
         " The range of the offset must be between 0 to 6 in in cyclic flow  cust1.\n",
         1},
        {"overlapping fields", std::pair{10, 4}, std::pair{13, 1}, 0,
         " Variable fields 1 and 2 overlap on flow  cust1. Do you want to continue?\n", 6},
        {"second field first and overlapping", std::pair{13, 2}, std::pair{10, 4}, 0,
         " Variable fields 1 and 2 overlap on flow  cust1. Do you want to continue?\n", 6},
        {"adjacent fields", std::pair{10, 4}, std::pair{14, 1}, 0, {}, 0},
        {"header range 128", {}, {}, 128, {}, 0},
        {"header range 129",
         {},
         {},
         129,
         " The range of the protocol header must be between 0 and 128 bytes in flow cust1.\n",
         1},
    };
    for (const ConfigCase& c : cases) {
        errors.clear();
        CustomRecord record;
        if (c.first) {
            record.Field(1, c.first->first, c.first->second);
        }
        if (c.second) {
            record.Field(2, c.second->first, c.second->second);
        }
        record.record.protocol.custom.thirdFieldRange = c.range;
        std::unique_ptr<CCustomFlow> flow = Configured(record);
        if (!c.text) {
            EXPECT_TRUE(errors.empty()) << c.name << ": " << errors.front().text;
            continue;
        }
        ASSERT_EQ(errors.size(), 1U) << c.name;
        EXPECT_EQ(errors[0].text, *c.text) << c.name;
        EXPECT_EQ(errors[0].code, -504) << c.name;
        EXPECT_EQ(errors[0].severity, c.severity) << c.name;
        // An ignored error leaves the values as the record gives them.
        EXPECT_EQ(flow->HeaderRange(), c.range) << c.name;
    }
}

TEST_F(CustomFlowTest, AFieldOutsideTheHeaderIsLeftAloneAfterItsError) {
    CustomRecord record;
    record.Field(1, 62, 4, 0x01000001).Field(2, 20, 1, 1); // would reach byte 62
    std::unique_ptr<CCustomFlow> flow = Configured(record);
    ASSERT_EQ(errors.size(), 1U); // the offset message, answered with ignore
    EXPECT_EQ(flow->Field(0).width, 4);

    std::vector<uint8_t> header = flow->HeaderBytes();
    flow->ApplyStartValues(header);
    std::vector<uint8_t> expected = SampleFrame(64);
    expected[20] = 21; // the field inside the header still takes its value
    EXPECT_EQ(header, expected);

    record.record.highDensity = 1;
    record.record.variableCount = 3;
    std::unique_ptr<CCustomFlow> cyclic = Configured(record);
    errors.clear();
    BKVFD vfd[2];
    uint8_t inUse[2] = {9, 9};
    cyclic->BuildCyclicVfds(&vfd[0], &inUse[0], &vfd[1], &inUse[1]);
    EXPECT_EQ(inUse[0], 0);
    EXPECT_EQ(inUse[1], 1);
    ASSERT_EQ(errors.size(), 1U);
    EXPECT_NE(errors[0].text.find("must be within the range of protocol header"),
              std::string::npos);
}

TEST_F(CustomFlowTest, AShortFrameReadsZeroPaddedAndALongHeaderTakes128Bytes) {
    SetFrames({SampleFrame(20)});
    CustomRecord record;
    std::unique_ptr<CCustomFlow> flow = Configured(record);
    std::vector<uint8_t> expected = SampleFrame(20);
    expected.resize(64, 0);
    EXPECT_EQ(flow->HeaderBytes(), expected);

    SetFrames({SampleFrame(200)});
    CustomRecord longRecord("Tx", "Rx", 128);
    std::unique_ptr<CCustomFlow> longFlow = Configured(longRecord);
    EXPECT_TRUE(longFlow->HasLongSignature());
    EXPECT_EQ(longFlow->HeaderBytes(), SampleFrame(128));

    record.record.protocol.custom.headerIndex = 5; // no such frame
    EXPECT_EQ(Configured(record)->HeaderBytes(), std::vector<uint8_t>(64, 0));
}

TEST_F(CustomFlowTest, FieldValuesFollowTheStartValuesOrTheCardsCycle) {
    const auto request = [](uint32_t offset, uint32_t bits = 8, uint8_t mode = 0) {
        FieldValueRequest r;
        r.mode = mode;
        r.byteOffset = offset;
        r.bitCount = bits;
        return r;
    };
    CustomRecord record;
    record.Field(1, 20, 1, 5);
    std::unique_ptr<CCustomFlow> fixed = Configured(record);
    fixed->CollectFieldValues(request(20));
    fixed->CollectFieldValues(request(63, 16)); // the frame goes on behind the header
    fixed->CollectFieldValues(request(64));     // past the header
    fixed->CollectFieldValues(request(20, 3, 1));
    EXPECT_EQ(fixed->FieldValues(), (std::vector<uint32_t>{25, 63 << 8 | 64, kNoValue}));

    // High density: field 1 counts up through its values, then field 2 on the same copy.
    record.record.highDensity = 1;
    record.record.variableCount = 4;
    record.record.secondVariableCount = 3;
    record.Field(2, 30, 1);
    std::unique_ptr<CCustomFlow> cyclic = Configured(record);
    cyclic->CollectFieldValues(request(20, 16));
    EXPECT_EQ(cyclic->FieldValues(),
              (std::vector<uint32_t>{20 << 8 | 21, 21 << 8 | 21, 22 << 8 | 21, 23 << 8 | 21,
                                     24 << 8 | 21}));
    EXPECT_EQ(cyclic->Field(0).start, 0U);
    EXPECT_TRUE(cyclic->IsHighDensity());
}

TEST_F(CustomFlowTest, CyclicDefinitionsCarryTheFieldsOfTheHeader) {
    CustomRecord record;
    record.Field(1, 20, 2).Field(2, 40, 1);
    record.record.highDensity = 1;
    record.record.variableCount = 5;
    record.record.secondVariableCount = 3;
    record.record.stutterCount = 2;
    record.record.secondStutterCount = 3;
    std::unique_ptr<CCustomFlow> flow = Configured(record);
    BKVFD vfd[2];
    uint8_t inUse[2] = {};
    flow->BuildCyclicVfds(&vfd[0], &inUse[0], &vfd[1], &inUse[1]);
    ASSERT_EQ(inUse[0], 1);
    ASSERT_EQ(inUse[1], 1);
    EXPECT_EQ(vfd[0].ucType, 1);
    EXPECT_EQ(vfd[0].ucMode, 1);
    EXPECT_EQ(vfd[0].uiOffset, 160);
    EXPECT_EQ(vfd[0].uiRange, 2);
    EXPECT_EQ(vfd[0].ulCycleCount, 5U);
    EXPECT_EQ(vfd[0].uiBlockCount, 2);
    EXPECT_EQ(vfd[0].ucEnableCarryChaining, 1);
    EXPECT_EQ(vfd[0].ucPattern[0], 20);
    EXPECT_EQ(vfd[0].ucPattern[1], 21);
    EXPECT_EQ(vfd[1].ucType, 2);
    EXPECT_EQ(vfd[1].uiOffset, 320);
    EXPECT_EQ(vfd[1].ulCycleCount, 3U);
    EXPECT_EQ(vfd[1].uiBlockCount, 3);
    EXPECT_EQ(vfd[1].ucPattern[0], 40);

    CustomRecord single;
    single.Field(1, 20, 2);
    single.record.highDensity = 1;
    single.record.variableCount = 2;
    inUse[1] = 7;
    Configured(single)->BuildCyclicVfds(&vfd[0], &inUse[0], &vfd[1], &inUse[1]);
    EXPECT_EQ(inUse[1], 0);
}

TEST_F(CustomFlowTest, LearningRecordsOfALayer2SwitchTakeTheFramesMacs) {
    CustomRecord record;
    std::unique_ptr<CCustomFlow> flow = Configured(record);
    const std::vector<uint8_t> destination = {0x00, 0x10, 0x94, 0x00, 0x00, 0x03};
    const std::vector<uint8_t> source = {0x00, 0x10, 0x94, 0x00, 0x00, 0x02};
    RxFlowRecord rx;
    rx.ownMac.assign(6, 0);
    rx.peerMac.assign(4, 0); // copied up to the vector's size
    flow->FormRxFlow(rx, kFlowDutLayer2Switch);
    EXPECT_EQ(rx.ownMac, destination);
    EXPECT_EQ(rx.peerMac, std::vector<uint8_t>(source.begin(), source.begin() + 4));

    RxFlowRecord reverse;
    reverse.ownMac.assign(6, 0);
    reverse.peerMac.assign(6, 0);
    flow->FormReverseRxFlow(reverse, kFlowDutLayer2Switch);
    EXPECT_EQ(reverse.ownMac, source);
    EXPECT_EQ(reverse.peerMac, destination);

    RxFlowRecord layer3;
    layer3.ownMac.assign(6, 0);
    flow->FormRxFlow(layer3, kFlowDutLayer3Device);
    EXPECT_EQ(layer3.ownMac, std::vector<uint8_t>(6, 0));
}

TEST_F(CustomFlowTest, TheDescriptionEndsWithTheHeaderInGroupsOfEight) {
    CustomRecord record;
    record.Field(1, 12, 1, 7); // the description shows the frame as typed
    std::unique_ptr<CCustomFlow> flow = Configured(record);
    const std::filesystem::path path = directory / "describe.txt";
    {
        CTextLog log;
        ASSERT_TRUE(log.Open(path.string()));
        flow->Describe(log);
    }
    const std::string text = ReadFile(path);
    const std::string label = "64 bytes StreamTarnbox Header: ";
    const size_t at = text.find(label);
    ASSERT_NE(at, std::string::npos) << text;
    EXPECT_EQ(text.substr(at + label.size(), 34), "0:10:94:0:0:3:0:1094:0:0:2:c:d:e:f");
    EXPECT_EQ(text.back(), '\n');
    EXPECT_NE(text.find("Flow Type: 5000"), std::string::npos);
}

} // namespace

// Custom-frame flows against the medium of their Tx port: frame-length limits and header
// overhead of Ethernet, POS and ATM ports, the LLC bytes of a bridged VC in front of the header,
// the questions and errors of each medium, and the frame-length checks.
#include "custom_flow_fixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using namespace custom_flow_test;

enum class Medium { kEthernet, kPos, kAtm, kWan };

std::unique_ptr<RW_CPort> MakePort(Medium medium, int32_t card, const char* name = "Tx") {
    if (medium == Medium::kAtm) {
        return std::make_unique<VcPort>(name, card);
    }
    auto port = std::make_unique<MediumPort>(name, card);
    port->ethernet = medium == Medium::kEthernet;
    port->pos = medium == Medium::kPos;
    port->wan = medium == Medium::kWan;
    return port;
}

struct LimitCase {
    const char* name;
    Medium medium;
    int32_t card;
    uint16_t headerLength;
    std::function<void(RW_CPort&, CustomRecord&, CustomFrameTest&)> shape;
    uint32_t minimum;
    uint32_t maximum;
    int16_t overhead;
};

TEST_F(CustomFlowTest, LimitsFollowTheTxPortsMedium) {
    const auto none = [](RW_CPort&, CustomRecord&, CustomFrameTest&) {};
    const auto crc = [](uint32_t size) {
        return [size](RW_CPort& port, CustomRecord&, CustomFrameTest&) {
            static_cast<MediumPort&>(port).mPosCrcSize = size;
        };
    };
    const auto vc = [](uint8_t encapsulation, uint8_t extra) {
        return [=](RW_CPort& port, CustomRecord&, CustomFrameTest&) {
            static_cast<VcPort&>(port).AddVc(encapsulation, extra);
        };
    };
    const LimitCase cases[] = {
        {"object card, short header", Medium::kEthernet, 47, 64, none, 64, 1514, 14},
        {"object card, long header", Medium::kEthernet, 47, 128, none, 128, 1514, 14},
        {"burst card", Medium::kEthernet, 32, 64, none, 52, 0xFFFC, 14},
        {"burst card without signature", Medium::kEthernet, 32, 64,
         [](RW_CPort&, CustomRecord& r, CustomFrameTest&) { r.record.tagField = 0; }, 34, 0xFFFC,
         14},
        {"Delta-110", Medium::kEthernet, 40, 64, none, 40, 1514, 14},
        {"Delta-110 with jumbo frames", Medium::kEthernet, 40, 64,
         [](RW_CPort&, CustomRecord&, CustomFrameTest& t) { t.mAllowOversizedFrames = 1; }, 40,
         16000, 14},
        {"Kappa-430", Medium::kEthernet, 23, 64, none, 40, 1600, 14},
        {"POS object card", Medium::kPos, 41, 64, none, 64, 16380, 4},
        {"POS card, CRC 2", Medium::kPos, 30, 64, crc(2), 42, 65532, 4},
        {"POS card, CRC 4", Medium::kPos, 36, 64, crc(4), 42, 65530, 4},
        {"other POS card", Medium::kPos, 34, 64, crc(4), 18, 0xFFFC, 4},
        {"ATM without VC", Medium::kAtm, 60, 64, none, 64, 32767, 5},
        {"ATM, long header", Medium::kAtm, 60, 128, none, 128, 32767, 5},
        {"ATM, LLC bridged", Medium::kAtm, 60, 64, vc(9, 10), 92, 32767, 5},
        {"ATM, LLC bridged, long header", Medium::kAtm, 60, 128, vc(9, 10), 156, 32767, 5},
        {"ATM, bridged without LLC bytes", Medium::kAtm, 60, 64, vc(9, 0), 64, 32767, 5},
        {"ATM, LLC routed", Medium::kAtm, 60, 64, vc(8, 10), 64, 32767, 5},
    };
    for (const LimitCase& c : cases) {
        test.mAllowOversizedFrames = 0;
        std::unique_ptr<RW_CPort> tx = MakePort(c.medium, c.card);
        std::unique_ptr<RW_CPort> rx = MakePort(c.medium, c.card, "Rx");
        CustomRecord record("Tx", "Rx", c.headerLength);
        c.shape(*tx, record, test);
        std::unique_ptr<CCustomFlow> flow = Bound(record, tx.get(), rx.get());
        flow->ValidateStutter();
        EXPECT_EQ(flow->MinFrameLength(), c.minimum) << c.name;
        EXPECT_EQ(flow->MaxFrameLength(), c.maximum) << c.name;
        EXPECT_EQ(flow->HeaderOverhead(), c.overhead) << c.name;
        EXPECT_TRUE(tx->Learning() && rx->Learning()) << c.name;
    }
    EXPECT_TRUE(errors.empty()) << errors.front().text;

    std::unique_ptr<RW_CPort> wan = MakePort(Medium::kWan, 34);
    CustomRecord record;
    Bound(record, wan.get(), wan.get())->ValidateStutter();
    ASSERT_EQ(errors.size(), 1U);
    EXPECT_EQ(errors[0].text, "Custom flow cust1 is not currently supported on this port Tx");
    EXPECT_EQ(errors[0].code, -504);
}

TEST_F(CustomFlowTest, TheLlcBytesOfABridgedVcMoveTheFields) {
    struct Case {
        const char* name;
        uint16_t headerLength;
        bool highDensity;
        uint16_t offset;
    };
    const Case cases[] = {
        {"long header", 128, false, 30},
        {"short header", 64, false, 20},
        {"short header, high density", 64, true, 30},
    };
    for (const Case& c : cases) {
        VcPort tx("Tx", 60), rx("Rx", 60);
        tx.AddVc(kAtmEncapLlcBridged, 10);
        CustomRecord record("Tx", "Rx", c.headerLength);
        record.Field(1, 20, 2);
        record.record.highDensity = c.highDensity ? 1 : 0;
        std::unique_ptr<CCustomFlow> flow = Bound(record, &tx, &rx);
        flow->ValidateStutter();
        EXPECT_EQ(flow->Field(0).offset, c.offset) << c.name;
    }
    EXPECT_TRUE(errors.empty());

    // A field the LLC bytes push past the header is reported and never touched.
    VcPort tx("Tx", 60), rx("Rx", 60);
    tx.AddVc(kAtmEncapLlcBridged, 10);
    CustomRecord record("Tx", "Rx", 128);
    record.Field(1, 120, 4, 1);
    std::unique_ptr<CCustomFlow> flow = Bound(record, &tx, &rx);
    flow->ValidateStutter();
    ASSERT_EQ(errors.size(), 1U);
    EXPECT_NE(errors[0].text.find("must be within the range of protocol header"),
              std::string::npos);
    std::vector<uint8_t> header = flow->HeaderBytes();
    flow->ApplyStartValues(header);
    EXPECT_EQ(header, SampleFrame(128));
}

TEST_F(CustomFlowTest, CountsAndStuttersFollowTheFieldsAndTheCard) {
    MediumPort tx("Tx", 32), rx("Rx", 32);
    tx.ethernet = rx.ethernet = true;
    CustomRecord record;
    record.Field(1, 20, 1);
    record.record.highDensity = 1;
    record.record.variableCount = 5;
    record.record.secondVariableCount = 4;
    record.record.stutterCount = 2;
    std::unique_ptr<CCustomFlow> flow = Bound(record, &tx, &rx);
    flow->ValidateStutter();
    ASSERT_EQ(errors.size(), 1U);
    EXPECT_EQ(errors[0].text, " The port Tx does not support cyclic custom flow, continue?\n");
    EXPECT_EQ(errors[0].severity, 6);
    EXPECT_EQ(flow->VariableCount(), 4U);       // field 1 is on
    EXPECT_EQ(flow->SecondVariableCount(), 0U); // field 2 is off
    EXPECT_EQ(flow->StutterCount(), 0);         // the card has no stutter

    // A flow that is not high density sends one stream whatever its counts.
    CustomRecord fixed;
    fixed.Field(1, 20, 1).Field(2, 30, 1);
    fixed.record.variableCount = 5;
    fixed.record.secondVariableCount = 4;
    std::unique_ptr<CCustomFlow> single = Bound(fixed, &tx, &rx);
    single->ValidateStutter();
    EXPECT_EQ(single->GetVariableCount(), 0U);
    EXPECT_EQ(single->SecondVariableCount(), 0U);
}

TEST_F(CustomFlowTest, PosFramesAreCheckedAgainstThePortsEncapsulation) {
    const std::string kMismatch = " The encapsulation bytes in custom frame  cust1 does not match "
                                  "that of its associated POS port. Do you want to continue? \n";
    struct Case {
        uint32_t encapsulation;
        uint8_t first;
        uint8_t second;
        bool warns;
    };
    const Case cases[] = {
        {33, 0x00, 0x21, true},  {33, 0xFF, 0x00, false}, {33, 0x00, 0x03, false},
        {33, 0xFF, 0x03, false}, {37, 0x0F, 0x00, false}, {37, 0xFF, 0x03, true},
        {0, 0x00, 0x21, false},
    };
    for (const Case& c : cases) {
        errors.clear();
        std::vector<uint8_t> frame = SampleFrame(64);
        frame[0] = c.first;
        frame[1] = c.second;
        SetFrames({frame});
        MediumPort tx("Tx", 30), rx("Rx", 30);
        tx.pos = rx.pos = true;
        tx.mPosEncapsulation = c.encapsulation;
        CustomRecord record;
        std::unique_ptr<CCustomFlow> flow = Bound(record, &tx, &rx);
        flow->Validate();
        const std::vector<std::string> expected =
            c.warns ? std::vector<std::string>{kMismatch} : std::vector<std::string>{};
        EXPECT_EQ(Texts(), expected)
            << c.encapsulation << " " << int{c.first} << " " << int{c.second};
        if (c.warns) {
            EXPECT_EQ(errors[0].severity, 6);
        }
    }
}

TEST_F(CustomFlowTest, PosPortQuestions) {
    MediumPort tx("Tx", 41), rx("Rx", 41);
    tx.pos = rx.pos = true;
    tx.mBackgroundPattern.SetRandom(true);
    CustomRecord record;
    record.Field(1, 1, 2);
    std::unique_ptr<CCustomFlow> flow = Bound(record, &tx, &rx);
    flow->ValidateStutter();
    flow->Validate();
    EXPECT_EQ(Texts(),
              (std::vector<std::string>{
                  " The first two bytes of custom frame header on custom flow cust1 at POS port "
                  "Tx cannot be varied.  Do you want to continue?\n",
                  " Gigaloft POS card does not support random background for custom frames. Do "
                  "you want to continue?\n"}));
}

TEST_F(CustomFlowTest, AtmCardsAndTheirFrameLengths) {
    VcPort model58("P58", 58), rx("Rx", 60);
    CustomRecord record("P58", "Rx");
    Bound(record, &model58, &rx)->Validate();
    ASSERT_EQ(errors.size(), 1U);
    EXPECT_EQ(errors[0].text, "ATM Card model 58 is not currently supported.");
    EXPECT_EQ(errors[0].code, -504);
    EXPECT_EQ(errors[0].severity, 1);

    const std::string kLatency41 = "This frame length (41) will cause an unreliable latency "
                                   "result. \n Please check ATM latency guideline.";
    struct Case {
        uint32_t length;
        int32_t testType;
        bool warns;
    };
    const Case cases[] = {
        {40, kFlowTestLatency, false},   {41, kFlowTestLatency, true},
        {55, kFlowTestLatency, true},    {56, kFlowTestLatency, false},
        {41, kFlowTestFrameLoss, false}, {41, kFlowTestThroughput, false},
    };
    VcPort tx("Tx", 60);
    std::unique_ptr<CCustomFlow> flow = Bound(record, &tx, &rx);
    for (const Case& c : cases) {
        errors.clear();
        test.mTestType = c.testType;
        flow->ValidatePacketLength(c.length);
        EXPECT_EQ(errors.size(), c.warns ? 1U : 0U) << c.length << " in test " << c.testType;
        if (c.warns) {
            EXPECT_EQ(errors[0].severity, 5);
            EXPECT_EQ(errors[0].code, -504);
            EXPECT_EQ(errors[0].text.find("This frame length ("), 0U);
        }
    }
    errors.clear();
    test.mTestType = kFlowTestLatency;
    flow->ValidatePacketLength(41);
    EXPECT_EQ(Texts(), std::vector<std::string>{kLatency41});
}

TEST_F(CustomFlowTest, EthernetChecksOfTheHeaderAndTheFrameLength) {
    struct Case {
        int32_t txCard;
        uint16_t headerLength;
        bool refused;
    };
    for (const Case c :
         {Case{32, 128, true}, Case{40, 128, false}, Case{47, 128, false}, Case{32, 64, false}}) {
        errors.clear();
        MediumPort tx("Tx", c.txCard), rx("Rx", c.txCard);
        tx.ethernet = rx.ethernet = true;
        CustomRecord record("Tx", "Rx", c.headerLength);
        Bound(record, &tx, &rx)->Validate();
        const std::vector<std::string> expected =
            c.refused
                ? std::vector<std::string>{"Tx does not support 128 bytes custom frame header"}
                : std::vector<std::string>{};
        EXPECT_EQ(Texts(), expected) << c.txCard;
    }

    MediumPort tx("Tx", 32), objectRx("Rx", 47), otherRx("Rx2", 32);
    tx.ethernet = objectRx.ethernet = otherRx.ethernet = true;
    CustomRecord record;
    std::unique_ptr<CCustomFlow> flow = Bound(record, &tx, &objectRx);
    errors.clear();
    flow->ValidatePacketLength(9996);
    EXPECT_TRUE(errors.empty());
    flow->ValidatePacketLength(9997);
    ASSERT_EQ(errors.size(), 1U);
    EXPECT_EQ(errors[0].text, "Transmitted flows with frame sizes beyond 10000 (with CRC) will be "
                              "counted as lost frames on receiving ports.\nDo you wish to continue "
                              "the test?");
    EXPECT_EQ(errors[0].severity, 6);
    EXPECT_EQ(errors[0].code, -501);
    errors.clear();
    Bound(record, &tx, &otherRx)->ValidatePacketLength(9997);
    EXPECT_TRUE(errors.empty());
}

} // namespace

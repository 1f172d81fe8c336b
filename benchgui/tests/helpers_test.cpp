/*
 * Checks the small helpers that turn typed text into stored bytes, name ports, ask save questions
 * and decide which tests a set of pairs allows. Most tests feed a table of inputs to one helper
 * and compare its result, and where it also changes the model, the bytes stored there. Such tables
 * run in order on one model, so a refused input can be seen to leave the value before it. Port
 * numbers passed to the helpers count from 1, while the port table is indexed from 0.
 */
#include "bench_fixture.h"

#include "benchgui/core/conversion_helpers.h"
#include "benchgui/core/module_helpers.h"
#include "benchgui/core/port_names.h"
#include "benchgui/core/test_availability.h"

namespace benchgui {
namespace {

using Helpers = testing::BenchFixture;

// Takes four bytes from p, which must point to at least that many; an array, unlike a pointer, is
// compared by value.
std::array<uint8_t, 4> bytes(const uint8_t* p) { return {p[0], p[1], p[2], p[3]}; }

TEST_F(Helpers, StoreIPAddressText) {
    const PortInfoList ports = {{0, 0, 0, 0, 1, ""}, {0, 1, 0, kCardTypeWanFrameRelay, 1, ""}};
    const struct {
        const char* text;
        std::optional<std::string> shown;
        std::array<uint8_t, 4> stored;
    } cases[] = {
        {"10,0,0,1", "010.000.000.001", {10, 0, 0, 1}},
        {"192.168.1.3", "192.168.001.003", {192, 168, 1, 3}},
        {"300.1.1.1", "255.001.001.001", {255, 1, 1, 1}},
        {"1234.1.1.1", "234.001.001.001", {234, 1, 1, 1}},
        {"1.2.3.", "001.002.003.000", {1, 2, 3, 0}},
        {"1.2.3.4.5", "001.002.003.004", {1, 2, 3, 4}},
        {"1.2.3", std::nullopt, {1, 2, 3, 4}},
        {"1..2.3", std::nullopt, {1, 2, 3, 4}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(StoreIPAddressText(data, ports, c.text, 1, true), c.shown);
        EXPECT_EQ(bytes(data.PortTable[0].IPSourceAddr), c.stored);
    }
    // With false the address goes to the router field, and the source address keeps its value.
    StoreIPAddressText(data, ports, "9.8.7.6", 1, false);
    EXPECT_EQ(bytes(data.PortTable[0].IPRouterAddr), (std::array<uint8_t, 4>{9, 8, 7, 6}));
    // Port 1 is no WAN card, so its frame relay record stays zero; port 2 is one, and the source
    // address is stored there as well.
    EXPECT_EQ(bytes(data.PortTable[0].FR.Card.ucIPAddress), (std::array<uint8_t, 4>{}));
    StoreIPAddressText(data, ports, "9.8.7.6", 2, true);
    EXPECT_EQ(bytes(data.PortTable[1].FR.Card.ucIPAddress), (std::array<uint8_t, 4>{9, 8, 7, 6}));
    // Port 769 is in neither place of the two-entry list, yet the text is still formatted and
    // returned.
    EXPECT_TRUE(StoreIPAddressText(data, ports, "1.1.1.1", 769, true).has_value());
}

// The text is brought to eight digits from the right: ABC is filled up with zeros, and 912345678
// loses its leading 9. Digits are then read in pairs, and a pair that starts with a foreign
// character is 00 as a whole, so G1 gives 00 and not 01.
TEST_F(Helpers, StoreIPXNetworkText) {
    EXPECT_EQ(StoreIPXNetworkText(data, "ABC", 3, true), "00000ABC");
    EXPECT_EQ(bytes(data.PortTable[2].IPXNetworkSource),
              (std::array<uint8_t, 4>{0, 0, 0x0A, 0xBC}));
    EXPECT_EQ(StoreIPXNetworkText(data, "912345678", 3, false), "12345678");
    EXPECT_EQ(bytes(data.PortTable[2].IPXNetworkDestination),
              (std::array<uint8_t, 4>{0x12, 0x34, 0x56, 0x78}));
    EXPECT_EQ(StoreIPXNetworkText(data, "G1xy00ff", 3, true), "000000FF");
}

TEST_F(Helpers, HexAndFixedByteTexts) {
    EXPECT_EQ(ByteToHex2(10), "0A");
    // Negative numbers show their two's complement: 16 bits here, 32 bits in LongToHex4. Four
    // digits are only the least width there, so 0x12345 keeps all five.
    EXPECT_EQ(IntToHex4(-1), "FFFF");
    EXPECT_EQ(IntToHex4(0x1F), "001F");
    EXPECT_EQ(LongToHex4(0x12345), "12345");
    EXPECT_EQ(LongToHex4(-1), "FFFFFFFF");

    std::array<uint8_t, 32> fixed;
    fixed.fill(0xEE);
    // Of the 40 characters, 30 fit; the last two of the 32 bytes are set to zero. The 0xEE filling
    // proves that they are written and not merely left alone.
    TextToFixedBytes(fixed, std::string(40, 'a'));
    EXPECT_EQ(FixedBytesToText(fixed), std::string(30, 'a'));
    EXPECT_EQ(fixed[30], 0);
    EXPECT_EQ(fixed[31], 0);
    std::array<uint8_t, 40> full;
    full.fill('b');
    // With no zero byte to end the text, FixedBytesToText stops after 32 characters, while
    // ByteStringToText takes all 40.
    EXPECT_EQ(FixedBytesToText(full), std::string(32, 'b'));
    EXPECT_EQ(ByteStringToText(full), std::string(40, 'b'));
}

// Labels add 1 to each number and use at least two digits, so {0, 3, 1} is (01,04,02) and 99
// becomes 100. Section names keep the numbers from 0, three digits each: 000003001.
TEST_F(Helpers, PortLabelsAndSectionNames) {
    const PortInfoList ports = {
        {0, 3, 1, 0, 1, ""}, {0, 0, 0, 0, 1, ""}, {0, 99, 0, 0, 1, ""}, {0, 3, 1, 0, 1, ""}};
    EXPECT_EQ(GetPortLabel(ports[0]), "(01,04,02)");
    EXPECT_EQ(GetPortLabel(ports[1]), "(01,01,01)");
    EXPECT_EQ(GetPortLabel(ports[2]), "(01,100,01)");
    EXPECT_EQ(GetPortSectionName(ports, 1), "000003001");
    EXPECT_EQ(GetPortSectionName(ports, 3), "000099000");
    EXPECT_EQ(GetPortSectionName(ports, 5), "");
    // The first and fourth ports have the same section name; the first match wins. 0 means not
    // found, which is free because ports count from 1.
    EXPECT_EQ(FindPortBySection(ports, "000003001"), 1);
    EXPECT_EQ(FindPortBySection(ports, ""), 0);
    EXPECT_EQ(FindPortBySection({}, "000003001"), 0);

    const struct {
        const char* caption;
        int32_t port;
    } tabs[] = {{"007 - (01,04,02)", 7},
                {"768 - (02,01,01)", 768},
                {" 12 - x", 12},
                {"Tx Port", 0},
                {"", 0},
                {"000 - (01,01,01)", 0},
                {"-05", 0},
                {"12", 12},
                {"4x", 4}};
    // The port is the number the caption starts with, after any blanks; reading ends at the first
    // other character, so "4x" is 4. A caption without a leading number, or with a negative one,
    // gives 0.
    for (const auto& t : tabs) {
        EXPECT_EQ(TabPortIndex(t.caption), t.port) << t.caption;
    }
}

TEST_F(Helpers, SaveQuestions) {
    data.SigFilePath = "/lab/router.sig";
    // Used up in order: the first question gets Cancel, the second No.
    answers = {kAnswerCancel, kAnswerNo};
    EXPECT_EQ(AskSaveConfig(data.config(), data.prompt(), kMbYesNoCancel | kMbQuestion),
              kAnswerCancel);
    EXPECT_EQ(AskSaveResults(data), kAnswerNo);
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].text, "/lab/router.sig has changed, Do you want to save it?");
    EXPECT_EQ(shown[1].text, "Do you want to save the results?");
    EXPECT_EQ(shown[1].type, kMbYesNoCancel | kMbQuestion);
}

TEST_F(Helpers, ModuleHelpers) {
    data.TestType = kLatency;
    data.CustomNumberSizes = 3;
    auto& rows = data.customTable(kLatency);
    rows[0].FrameSize = 64;
    rows[1].FrameSize = 1518;
    rows[2].FrameSize = 128;
    EXPECT_EQ(MinCustomFrameSize(data), 64);
    EXPECT_EQ(MaxCustomFrameSize(data), 1518);
    // Only rows below the count take part: 1518 is still in the second row, but the maximum is now
    // 64.
    data.CustomNumberSizes = 1;
    EXPECT_EQ(MaxCustomFrameSize(data), 64);
    // The 16-bit value is read as unsigned, so negative ones gain 65536: -32768 becomes 32768 and
    // -1 becomes 65535.
    EXPECT_EQ(UnsignedToText(-32768), "32768");
    EXPECT_EQ(UnsignedToText(-1), "65535");
    EXPECT_EQ(UnsignedToText(1000), "1000");
    EXPECT_DOUBLE_EQ(UnsignedToNumber(0), 0);
    EXPECT_DOUBLE_EQ(UnsignedToNumber(-32768), 32768);
    // Slot numbers count from 1 across hubs of 20: 40 less 1 is 39, hub 1 and slot 19; 41 less 1
    // is 40, hub 2 and slot 0.
    EXPECT_EQ(SlotNumberToHub(40), 1);
    EXPECT_EQ(SlotNumberToSlot(40), 19);
    EXPECT_EQ(SlotNumberToHub(41), 2);
    EXPECT_EQ(SlotNumberToSlot(41), 0);
    // Each connected entry is followed by a comma and a blank, the last one too; entries not
    // connected are left out.
    EXPECT_EQ(GetConnectedText(true, {{true, "IP a"}, {false, "IP b"}, {true, "COM 1"}}),
              "Connected IP a, COM 1, ");
    EXPECT_EQ(GetConnectedText(false, {{false, "IP a"}}), "");
    EXPECT_EQ(IsDualMediaCard("Delta-250A-2"), kTrue);
    EXPECT_EQ(IsDualMediaCard("Delta-220A"), kFalse);
    // Anywhere in the model's text, also behind a start of the stem that leads to no model.
    EXPECT_EQ(IsDualMediaCard("Delta-2Delta-230A"), kTrue);
    EXPECT_EQ(IsDualMediaCard("x Delta-270A"), kTrue);
    EXPECT_EQ(IsDualMediaCard("Delta-2Delta-2"), kFalse);
    EXPECT_EQ(IsDualMediaCard("Delta-27"), kFalse);
}

TEST_F(Helpers, PairRecordsAreCopiedOnlyInsideTheBlock) {
    PortPairStruct record{};
    record.TxPort.iHub = 7;
    record.RxPort.iPort = 5;
    EXPECT_FALSE(PutPortPair(data, 0, record)); // no block
    // The block and the count are set separately. Access is limited by the count, so both are
    // needed before a record can be put.
    data.Pairs = std::make_unique<PairBlock>(2);
    data.PairCount = 2;
    // Index 2 is the first past the two records; -1 checks the lower end.
    for (const int32_t bad : {-1, 2, 32767}) {
        EXPECT_FALSE(PutPortPair(data, bad, record));
        EXPECT_FALSE(GetPortPair(data, bad, record));
    }
    EXPECT_TRUE(PutPortPair(data, 1, record));
    PortPairStruct back{};
    EXPECT_TRUE(GetPortPair(data, 1, back));
    EXPECT_EQ(back.TxPort.iHub, 7);
    // The block holds the record put: both ports' fields.
    EXPECT_EQ(data.Pairs->at(1).TxPort.iHub, record.TxPort.iHub);
    EXPECT_EQ(data.Pairs->at(1).RxPort.iPort, record.RxPort.iPort);
    data.PairCount = 1; // after a load: the old block stays, its records are out of reach
    EXPECT_FALSE(GetPortPair(data, 1, back));
}

constexpr int32_t kAtm = kCardTypeAtmSignaling;
constexpr int32_t kWan = kCardTypeWanFrameRelay;
constexpr int32_t kLan = 1;

// Entry 0 is false in each expectation; the four tests follow from index 1 in the order of the
// arguments.
TestCommands commands(bool tput, bool lat, bool loss, bool b2b, bool all) {
    TestCommands c;
    c.test = {false, tput, lat, loss, b2b};
    c.runAll = all;
    return c;
}

// For one-to-one pairs the first pair with an ATM sender decides about latency: ATM to LAN forbids
// it, ATM to ATM allows it, although both lists hold both kinds. Offered load takes away
// throughput, but not when there are no pairs. For one to many, latency is off in each case, and a
// WAN card sending to two ports leaves no test at all, while many ports sending to a WAN card keep
// the rest.
TEST_F(Helpers, TestsThePairsAllow) {
    const struct {
        const char* what;
        TestCommands got;
        TestCommands expected;
    } cases[] = {
        {"no pairs", ExamPossibleTests121({}, true), commands(true, true, true, true, true)},
        {"ATM to LAN", ExamPossibleTests121({{kLan, kLan}, {kAtm, kLan}, {kAtm, kAtm}}, false),
         commands(true, false, true, false, false)},
        {"ATM to ATM first", ExamPossibleTests121({{kAtm, kAtm}, {kAtm, kLan}}, false),
         commands(true, true, true, false, false)},
        {"offered load", ExamPossibleTests121({{kLan, kLan}}, true),
         commands(false, true, true, true, true)},
        {"1 to M empty", ExamPossibleTests12M({}, kAtm, false, true),
         commands(true, false, true, true, true)},
        {"WAN to one", ExamPossibleTests12M({kLan}, kWan, false, false),
         commands(true, false, true, true, true)},
        {"WAN to two", ExamPossibleTests12M({kLan, kLan}, kWan, false, true),
         commands(false, false, false, false, false)},
        {"ATM single", ExamPossibleTests12M({kLan, kLan}, kAtm, false, false),
         commands(true, false, true, false, false)},
        {"many ATM to one", ExamPossibleTests12M({kLan, kAtm}, kLan, true, false),
         commands(true, false, true, false, false)},
        {"many to WAN", ExamPossibleTests12M({kLan, kLan}, kWan, true, false),
         commands(true, false, true, true, true)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.got, c.expected);
    }
}

// The call also stores its finding in CustomLossDefined. The first row has a loss rate of 1 from
// the start, but with a count of 0 it is not looked at; with a count of 1 it is.
TEST_F(Helpers, ThroughputPicture) {
    data.UseCustomSizes = 1;
    data.CustomNumberSizes = 0;
    data.customTable(kThroughput)[0].AcceptableLossRate = 1;
    EXPECT_FALSE(ThroughputShowsLossPicture(data));
    EXPECT_EQ(data.CustomLossDefined, kFalse);
    data.CustomNumberSizes = 1;
    EXPECT_TRUE(ThroughputShowsLossPicture(data));
    EXPECT_EQ(data.CustomLossDefined, kTrue);
    // With custom sizes off the row no longer matters, though its rate is still 1: the general
    // acceptable loss decides, 0 giving no picture and 0.5 giving one.
    data.UseCustomSizes = 0;
    data.TestAcceptableLoss = 0;
    EXPECT_FALSE(ThroughputShowsLossPicture(data));
    data.TestAcceptableLoss = 0.5;
    EXPECT_TRUE(ThroughputShowsLossPicture(data));
}

} // namespace
} // namespace benchgui

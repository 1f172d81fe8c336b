// The incoming SVC test on two emulated "Zeta-520" ports: the calls of pair 1 -> 2 answered by
// port 2 with the VPI and VCI of its VC database, the frames both ways on every call, the
// report, the encapsulations, and one row per set-up step that fails.
#include "vc_test_support.h"

#include "atm_link.h"
#include "atm_vc_streams.h"

#include <algorithm>

namespace {

using namespace vc_test;

// These values go into ucEncapsulation unchanged, so each must stay equal to the library's own
// number for that encapsulation; the report's "Encapsulation Type" line shows which one the run
// took.
constexpr uint8_t kLlcSnap = 0, kLane = 1, kClassicalIp = 3;

class VcInSvcTest : public VcChassisTest {
protected:
    std::string Model() const override { return "Zeta520"; }
    void SetUp() override {
        VcChassisTest::SetUp();
        vcParams.uiConnectionsPerPort = 2;
        // The total is shared by the two connections: 100000 / 2 gives 50000 cells a second for
        // each. With one 40-byte frame a cell over ten seconds that makes the 500000 frames the
        // report rows expect, so a change here or in the connection count moves those figures too.
        vcParams.ulTotalPcr = 100000;
        vcParams.ucRateClass = 2;
        vcParams.ucEncapsulation = kLlcSnap;
    }
    int32_t RunInSvc() {
        return BKATMVCTestStart(SIG_INCOMING_SVC, &callbacks, config.get(), &vcParams);
    }
    // Counts over everything g_sigPosts holds, not over the last run alone. A test that starts the
    // library twice has to clear the list in between, or the second count includes the first run's
    // posts.
    size_t CountPosts(int32_t status) const {
        return static_cast<size_t>(
            std::count_if(g_sigPosts.begin(), g_sigPosts.end(),
                          [status](const Post& p) { return p.Status == status; }));
    }
    bool Contains(const std::string& text, const std::string& part) const {
        return text.find(part) != std::string::npos;
    }
};

TEST_F(VcInSvcTest, CallsAreAnsweredWithTheVcdbsConnectionAndCarryFramesBothWays) {
    EXPECT_EQ(RunInSvc(), QVGetLinkStatus());
    ASSERT_EQ(config->iResult, 0) << (g_shown.empty() ? "" : g_shown.front());
    const std::string report = File("InSVC.000");
    EXPECT_TRUE(Contains(report, "Encapsulation Type:\t\t\tRFC 1483 (LLC/SNAP)\r\n")) << report;
    EXPECT_TRUE(Contains(report, "Total numer of SVCs:\t\t\t2\r\n")) << report;
    EXPECT_TRUE(Contains(report, "Interface Type:\t\t\t\tZeta-520\r\n")) << report;
    for (uint32_t c = 0; c < 2; ++c) {
        // The call that port 1's stream c placed reached port 2 on the connection the switch
        // gave it there.
        const auto end = chassis_sim::AtmCalledEnd(emulator->State(), 0, 0, c);
        ASSERT_TRUE(end.has_value()) << c;
        // The cell header keeps the VCI in bits 4 to 19 and the VPI from bit 20 up. A header of
        // 0x200, for example, gives VCI 32 and VPI 0.
        const uint32_t vci = (end->cell_header >> 4) & 0xFFFF;
        const uint32_t vpi = end->cell_header >> 20;
        // The calling stream and the answering one share the port's total PCR of 100000.
        const auto caller = chassis_sim::AtmLinkStream(emulator->State(), 0, 0, c);
        const auto answerer = chassis_sim::AtmLinkStream(emulator->State(), 0, 1, c);
        ASSERT_TRUE(caller.has_value() && answerer.has_value()) << c;
        EXPECT_EQ(caller->conn_type, 1);
        EXPECT_EQ(answerer->conn_type, 2);
        EXPECT_EQ(caller->peak_cell_rate, 50000u);
        EXPECT_EQ(answerer->peak_cell_rate, 50000u);
        EXPECT_EQ(answerer->cell_header, end->cell_header) << "the VC database's connection";
        EXPECT_EQ(Result(c).ucVpi, vpi) << c;
        // The record is compared with the low byte of the VCI only, so a VCI of 300 would have to
        // read 44 here. The report row below carries the VCI in full.
        EXPECT_EQ(Result(c).ucVci, vci & 0xFF) << c;
        // The connection index stands in both leading columns, then VPI/VCI, then sent and
        // received frames. The VPI and VCI come from the emulator's called end, so the row matches
        // only if the library printed what the switch really assigned.
        const std::string row = BenchFormat("\r\n \t%4d\t\t\t%4d\t\t\t\t%d/%u\t\t %8lu\t  %8lu", c,
                                            c, vpi, vci, 500000ul, 500000ul);
        EXPECT_TRUE(Contains(report, row)) << c << report;
    }
    // The whole file is compared, which also proves that the run logged a single line and nothing
    // else.
    EXPECT_EQ(File("InSVC.log"), "\r\nNumber of Connections successfully established: 2\r\n");
}

// The two flags state which extra service must come up. Both false means that neither may appear
// during the set-up.
struct EncapsulationCase {
    uint8_t encapsulation;
    const char* text;
    bool clip;
    bool elan;
};

class VcInSvcEncapsulationTest : public VcInSvcTest,
                                 public ::testing::WithParamInterface<EncapsulationCase> {};

TEST_P(VcInSvcEncapsulationTest, EachEncapsulationBringsUpItsOwnServiceAndRuns) {
    const EncapsulationCase& row = GetParam();
    vcParams.ucEncapsulation = row.encapsulation;
    EXPECT_EQ(RunInSvc(), QVGetLinkStatus());
    EXPECT_EQ(config->iResult, 0) << (g_shown.empty() ? "" : g_shown.front());
    EXPECT_TRUE(
        Contains(File("InSVC.000"), std::string("Encapsulation Type:\t\t\t") + row.text + "\r\n"));
    // Comparing the two truth values checks both directions: the service's status must be posted
    // for its own encapsulation and must be absent for the other two.
    EXPECT_EQ(CountPosts(34) != 0, row.clip) << "classical IP";
    EXPECT_EQ(CountPosts(24) != 0, row.elan) << "LAN emulation";
    // Two connections times two ends gives four stream posts, whatever the encapsulation.
    EXPECT_EQ(CountPosts(20), 4u) << "two connections, a stream at each end";
}

INSTANTIATE_TEST_SUITE_P(
    Encapsulations, VcInSvcEncapsulationTest,
    ::testing::Values(EncapsulationCase{kLlcSnap, "RFC 1483 (LLC/SNAP)", false, false},
                      EncapsulationCase{kClassicalIp, "RFC 1577 (CLIP over ATM)", true, false},
                      EncapsulationCase{kLane, "LAN Emulation", false, true}));

// One failing step: what port 1 holds down, the encapsulation, the result word and the messages.
struct FailureCase {
    const char* name;
    chassis_sim::AtmLinkHolds holds;
    uint8_t encapsulation;
    int16_t result;
    // Compared as a whole and in order, so an empty list requires that no message at all was
    // shown.
    std::vector<std::string> shown;
};

class VcInSvcFailureTest : public VcInSvcTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(VcInSvcFailureTest, TheStepFailsWithItsResultAndMessage) {
    const FailureCase& row = GetParam();
    vcParams.ucEncapsulation = row.encapsulation;
    // The hold has to be in place before the run starts, because the set-up steps it affects
    // happen inside RunInSvc(). Index 0 is port 1, which is why the expected messages name Port 1.
    Hold(0, row.holds);
    // The start returns the link status even when a step fails. The failure is visible only in
    // config->iResult and in the messages.
    EXPECT_EQ(RunInSvc(), QVGetLinkStatus());
    EXPECT_EQ(config->iResult, row.result);
    EXPECT_EQ(g_shown, row.shown);
}

// Each row sets one hold and leaves the others at their defaults, so the result word belongs to
// that step. ILMI and SAAL share -110, and only the ILMI row has a message to tell them apart. A
// saal_rounds of 0 means that SAAL never comes up, while 5 means that it does so in the fifth
// round. The two ARP rows end alike and differ in how long the check lasts, which
// VcInSvcArpCheckTest measures.
const FailureCase kFailures[] = {
    {"SonetNeverUp",
     {.line_down = true},
     kLlcSnap,
     -115,
     {"SONET state is not established on Port# 1!", "(0, 0, 0): SONET state not established!"}},
    {"IlmiNeverUp", {.ilmi_down = true}, kLlcSnap, -110, {"ILMI is not established on Port #1"}},
    {"SaalUpInRoundFive", {.saal_rounds = 5}, kLlcSnap, -110, {}},
    {"SaalNeverUp", {.saal_rounds = 0}, kLlcSnap, -110, {}},
    {"ArpNeverResolved",
     {.clip_down = true},
     kClassicalIp,
     -132,
     {"ARP Connection not established on Port #1!"}},
    {"ArpRefused",
     {.clip_refused = true},
     kClassicalIp,
     -132,
     {"ARP Connection not established on Port #1!"}},
    {"ElanNeverJoined", {.elan_down = true}, kLane, -133, {"ELAN not registered on Port #1!"}},
    {"ConnectionNeverUp", {.connect_down = true}, kLlcSnap, -114, {}},
};

INSTANTIATE_TEST_SUITE_P(Steps, VcInSvcFailureTest, ::testing::ValuesIn(kFailures),
                         [](const auto& row) { return std::string(row.param.name); });

// A result word of -110 does not by itself mean that the run was cut short: here SAAL does come
// up, the run continues to its report, and the word set on the way stays in the record.
TEST_F(VcInSvcTest, SaalUpInTheFifthRoundPassesAndKeepsItsResult) {
    Hold(0, {.saal_rounds = 5});
    RunInSvc();
    EXPECT_EQ(config->iResult, -110);
    EXPECT_NE(File("InSVC.000"), "") << "the run went on to its report";
}

// The virtual time of each post, beside the posts themselves.
chassis_sim::ManualSimClock* g_postClock = nullptr;
// Runs parallel to g_sigPosts: entry i is the time of post i. The two lists must start empty
// together and grow together, or the index found in one points at the wrong entry of the other.
std::vector<int64_t> g_postTimes;

int32_t RecordTimedPost(TestProgressStruct* progress, void* record) {
    // Nanoseconds become whole milliseconds by integer division, so 1500000 ns is stored as 1. The
    // time is taken before the post is recorded.
    g_postTimes.push_back(g_postClock->NowNs() / 1000000);
    return RecordSigPost(progress, record);
}

// How long the ARP check (status 36) of port 1 lasts, until the next post.
struct ArpCheckCase {
    const char* name;
    chassis_sim::AtmLinkHolds holds;
    // In milliseconds of virtual time, compared exactly.
    int64_t lasts;
};

class VcInSvcArpCheckTest : public VcInSvcTest,
                            public ::testing::WithParamInterface<ArpCheckCase> {};

TEST_P(VcInSvcArpCheckTest, OnlyAnUpClientPassesAndOnlyARegisteringOneIsAwaited) {
    vcParams.ucEncapsulation = kClassicalIp;
    Hold(0, GetParam().holds);
    // Set before the run, since RecordTimedPost uses the pointer without checking it for null.
    g_postClock = &manual_clock;
    g_postTimes.clear();
    callbacks.Progress = RecordTimedPost;
    RunInSvc();
    EXPECT_EQ(config->iResult, -132);
    EXPECT_EQ(g_shown, std::vector<std::string>{"ARP Connection not established on Port #1!"});
    const auto check = std::find_if(g_sigPosts.begin(), g_sigPosts.end(),
                                    [](const Post& p) { return p.Status == 36; });
    ASSERT_NE(check, g_sigPosts.end());
    const size_t at = static_cast<size_t>(check - g_sigPosts.begin());
    // The duration needs a post after the check. This assertion stops the test before the next
    // line would read past the end of the list.
    ASSERT_LT(at + 1, g_postTimes.size());
    // The span runs from the status 36 post to whatever is posted next. Ten reads one second apart
    // have nine gaps between them, hence 9000 for the registering client; two reads have one gap,
    // hence 1000 for the refused one.
    EXPECT_EQ(g_postTimes[at + 1] - g_postTimes[at], GetParam().lasts);
}

// A refused client reads "failed" once its registration time is over: the second read, a
// second later, ends the wait; one that keeps registering is read ten times.
INSTANTIATE_TEST_SUITE_P(Clients, VcInSvcArpCheckTest,
                         ::testing::Values(ArpCheckCase{"Refused", {.clip_refused = true}, 1000},
                                           ArpCheckCase{"Registering", {.clip_down = true}, 9000}),
                         [](const auto& row) { return std::string(row.param.name); });

TEST_F(VcInSvcTest, TheTearDownTakesTheSignallingDownBeforeTheSetUp) {
    // Classical IP is chosen so that there is a client to release; the order of status 37 could
    // not be checked without it.
    vcParams.ucEncapsulation = kClassicalIp;
    RunInSvc();
    ASSERT_EQ(config->iResult, 0) << (g_shown.empty() ? "" : g_shown.front());
    const std::vector<int32_t> order = Statuses();
    // Gives the position of the first post with this status, or the length of the list if there is
    // none. A missing 28, 29 or 37 therefore fails the comparisons below, as the length is not
    // less than any position.
    const auto first = [&order](int32_t status) {
        return std::find(order.begin(), order.end(), status) - order.begin();
    };
    // Per port: ILMI deregistered, SAAL released, the classical IP client released; then the
    // line parameters.
    EXPECT_LT(first(28), first(29));
    EXPECT_LT(first(29), first(37));
    EXPECT_LT(first(37), first(14));
    // Equal counts mean that no ILMI deregistration went without its client release.
    EXPECT_EQ(CountPosts(28), CountPosts(37));
}

TEST_F(VcInSvcTest, OnlyTheFirstSourceCallsUnlessEverySourceIsAsked) {
    // A second pair, 3 -> 4, is configured for both runs. The first run has to leave it alone, the
    // second has to use it.
    config->iSrcPorts[1] = 3;
    config->iDstPorts[1] = 4;
    RunInSvc();
    ASSERT_EQ(config->iResult, 0) << (g_shown.empty() ? "" : g_shown.front());
    EXPECT_EQ(CountPosts(20), 4u) << "pair 1 -> 2 only";
    const std::string report = File("InSVC.000");
    EXPECT_TRUE(Contains(report, "From Card#:  1  to Card#:  2"));
    EXPECT_FALSE(Contains(report, "From Card#:  3"));

    config->iDirection = 3;
    // The first run's four posts would otherwise be added to the count checked below.
    g_sigPosts.clear();
    RunInSvc();
    ASSERT_EQ(config->iResult, 0) << (g_shown.empty() ? "" : g_shown.front());
    // Two pairs, two directions, two connections and two ends: 2 * 2 * 2 * 2 = 16.
    EXPECT_EQ(CountPosts(20), 16u) << "both pairs, both ways";
    // The second run writes to the next free number, .001, because .000 already holds the first
    // report.
    const std::string both = File("InSVC.001");
    EXPECT_TRUE(Contains(both, "From Card#:  3  to Card#:  4"));
    EXPECT_TRUE(Contains(both, "From Card#:  4  to Card#:  3"));
}

TEST_F(VcInSvcTest, WithoutIlmiNoAddressIsLearntAndTheCallsFindNoOne) {
    config->ulSetupFlags = 1;
    RunInSvc();
    // The counts cannot be negative, so a sum of zero shows that none of the three statuses was
    // posted.
    EXPECT_EQ(CountPosts(15) + CountPosts(22) + CountPosts(23), 0u) << "the ILMI steps";
    // The same result word as for a connection that never comes up: the failure shows at the
    // calls, not at the skipped steps.
    EXPECT_EQ(config->iResult, -114);
}

// The frames both ends send, as the card keeps them (wire order: stream index, lengths, flags,
// then the data from byte 12).
struct FrameCase {
    uint8_t encapsulation;
    int16_t slot;                                  // the sending port's index
    uint32_t stream;                               // connection
    // Only the listed offsets are checked. They count from the start of the data, not from the
    // start of the stored definition.
    std::vector<std::pair<size_t, uint8_t>> bytes; // data offset and value
};

class VcInSvcFrameTest : public VcInSvcTest, public ::testing::WithParamInterface<FrameCase> {};

TEST_P(VcInSvcFrameTest, EachEncapsulationFillsItsFrameForItsPartner) {
    const FrameCase& row = GetParam();
    vcParams.ucEncapsulation = row.encapsulation;
    RunInSvc();
    ASSERT_EQ(config->iResult, 0) << (g_shown.empty() ? "" : g_shown.front());
    const auto kept = chassis_sim::AtmVcFrameDefinition(emulator->State(), 0, row.slot, row.stream);
    ASSERT_TRUE(kept.has_value());
    // Must stop the test when it fails, because the loop indexes up to data byte 39, which is 12 +
    // 39 = 51 in the stored definition.
    ASSERT_GE(kept->size(), 12u + 40u);
    EXPECT_EQ((*kept)[3], 40) << "frame length";
    for (const auto& [at, value] : row.bytes) {
        EXPECT_EQ((*kept)[12 + at], value) << "data byte " << at;
    }
}

// In the classical IP frames the IPv4 header starts at data byte 8, after eight bytes of LLC/SNAP.
// Its source address therefore lies in bytes 20 to 23 and its destination in 24 to 27. Bytes 23
// and 27 read 0 and 1 when port 1 sends, and 1 and 0 when port 2 does, which shows that each end
// addresses its partner and not itself.
INSTANTIATE_TEST_SUITE_P(Encapsulations, VcInSvcFrameTest,
                         ::testing::Values(
                             // LLC/SNAP: byte k is the connection plus k.
                             FrameCase{kLlcSnap, 0, 1, {{0, 1}, {5, 6}, {39, 40}}},
                             FrameCase{kLlcSnap, 1, 1, {{0, 1}, {39, 40}}},
                             // Classical IP: LLC/SNAP for IP, then the IPv4 header from
                             // 192.169.100.(sender) to 192.169.100.(partner).
                             FrameCase{kClassicalIp,
                                       0,
                                       0,
                                       {{0, 0xAA},
                                        {2, 0x03},
                                        {7, 0x00},
                                        {8, 0x45},
                                        {11, 0x34},
                                        {17, 0x04},
                                        {19, 0x71},
                                        {20, 192},
                                        {22, 100},
                                        {23, 0},
                                        {24, 192},
                                        {27, 1}}},
                             FrameCase{kClassicalIp, 1, 0, {{6, 0x08}, {23, 1}, {27, 0}}},
                             // LAN emulation: the sender in bytes 2 to 7, the partner in byte 13.
                             FrameCase{kLane, 1, 0, {{1, 0}, {2, 1}, {7, 1}, {8, 0}, {13, 0}}},
                             FrameCase{kLane, 0, 1, {{2, 0}, {13, 1}}}));

} // namespace

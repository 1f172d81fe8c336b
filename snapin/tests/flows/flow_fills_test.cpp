// The flows page's fill commands over the selected flows: MAC and IPv4 counting with carries
// and skips, TTL and port wraps, random bytes and frame lengths, and the reference rules.
#include "flows_fixture.h"

#include "core/imix.h"
#include "test_setup/rand_dialogs.h"

#include <array>
#include <set>

namespace wickmere_test {
namespace {

using namespace wickmere;
using Bytes = std::vector<uint8_t>;

class FlowFills : public FlowsPageTest {
protected:
    void SetUp() override {
        FlowsPageTest::SetUp();
        Port(49);
        Port(49);
    }
    // Flows of the type, then the page with all of them selected.
    void Flows(int32_t type, size_t count) {
        for (size_t i = 0; i < count; ++i) {
            Flow(type);
        }
    }
    void OpenAll() {
        Page();
        SelectAll();
    }
    static Bytes Of(const uint8_t* bytes, size_t length) { return Bytes(bytes, bytes + length); }
    Bytes DestinationMac(size_t flow) { return Of(At(flow).GetMacHeader().destination, 6); }
    Bytes SourceMac(size_t flow) { return Of(At(flow).GetMacHeader().source, 6); }
    Bytes SourceIp(size_t flow) { return Of(At(flow).GetIPv4Header().source, 4); }
};

TEST_F(FlowFills, MacCountersCarryOnlyWithinTheirBytes) {
    struct Case {
        const char* what;
        tbxui::CommandId id;
        bool source;
        Bytes start;
        std::vector<Bytes> after;
    };
    const Case cases[] = {
        {"destination 00 00 00 00 xx xx down",
         33098 + 6,
         false,
         {0, 0, 0, 0, 1, 0},
         {{5, 5, 5, 5, 0, 0xFF}, {5, 5, 5, 5, 0, 0xFE}}},
        {"source 00 00 00 00 xx xx down",
         33054 + 6,
         true,
         {0, 0, 0, 0, 1, 0},
         {{5, 5, 5, 5, 0, 0xFF}, {5, 5, 5, 5, 0, 0xFE}}},
        {"source xx xx xx xx xx xx up",
         32785 + 11,
         true,
         Bytes(6, 0xFF),
         {Bytes(6, 0), Bytes(6, 1)}},
        {"destination 00 00 00 00 xx 00 up, the other bytes kept",
         32890 + 1,
         false,
         {9, 9, 9, 9, 0xFF, 7},
         {{5, 5, 5, 5, 0, 5}, {5, 5, 5, 5, 1, 5}}},
        {"destination 00 00 00 00 xx xx up carries into byte 4",
         32890 + 6,
         false,
         {0, 0, 0, 0, 0, 0xFF},
         {{5, 5, 5, 5, 1, 0}, {5, 5, 5, 5, 1, 1}}},
        {"source copy down",
         32821,
         true,
         {1, 2, 3, 4, 5, 6},
         {{1, 2, 3, 4, 5, 6}, {1, 2, 3, 4, 5, 6}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Object().GetSetup().Flows().flows.clear();
        Flows(kFlowUdp, 3);
        for (size_t f = 1; f < 3; ++f) {
            std::fill_n(c.source ? At(f).GetMacHeader().source : At(f).GetMacHeader().destination,
                        6, uint8_t(5));
        }
        std::copy(c.start.begin(), c.start.end(),
                  c.source ? At(0).GetMacHeader().source : At(0).GetMacHeader().destination);
        OpenAll();
        Run(c.id);
        for (size_t f = 1; f < 3; ++f) {
            EXPECT_EQ(c.source ? SourceMac(f) : DestinationMac(f), c.after[f - 1]) << f;
        }
        EXPECT_EQ(c.source ? SourceMac(0) : DestinationMac(0), c.start) << "the reference";
    }
}

TEST_F(FlowFills, TheLastOctetSkipsZeroAnd255) {
    struct Case {
        tbxui::CommandId id;
        Bytes start;
        std::vector<Bytes> after;
    };
    const Case cases[] = {
        {32804, {10, 0, 0, 253}, {{10, 0, 0, 254}, {10, 0, 0, 1}}},    // 0.0.0.x up
        {32804 + 4, {10, 0, 0, 254}, {{10, 0, 1, 1}, {10, 0, 1, 2}}},  // 0.0.x.x up
        {33066, {10, 0, 0, 2}, {{10, 0, 0, 1}, {10, 0, 0, 254}}},      // 0.0.0.x down
        {32804 + 3, {250, 0, 0, 1}, {{251, 0, 0, 2}, {252, 0, 0, 2}}}, // x.0.0.0 up
        {32804 + 7, {1, 255, 0, 254}, {{4, 2, 3, 1}, {5, 3, 4, 2}}},   // x.x.x.x up
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        Object().GetSetup().Flows().flows.clear();
        Flows(kFlowUdp, 3);
        std::copy(c.start.begin(), c.start.end(), At(0).GetIPv4Header().source);
        OpenAll();
        Run(c.id);
        EXPECT_EQ(SourceIp(1), c.after[0]);
        EXPECT_EQ(SourceIp(2), c.after[1]);
    }
}

TEST_F(FlowFills, ACustomFirstFlowStopsMacCommandsButNotIPv4Ones) {
    Flow(kFlowCustomFrame);
    Flows(kFlowUdp, 2);
    std::copy_n(Bytes{10, 0, 0, 7}.begin(), 4, At(1).GetIPv4Header().source);
    At(1).GetIPv4Header().timeToLive[0] = 9;
    OpenAll();
    host_.modifiedCalls.clear();
    Run(32889);
    Run(32890);
    EXPECT_EQ(Boxes(), (std::vector<std::string>(2, CFlow::kNoMac)));
    EXPECT_TRUE(host_.modifiedCalls.empty());
    Run(32822);
    EXPECT_EQ(SourceIp(2), (Bytes{10, 0, 0, 7}));
    Run(32925);
    EXPECT_EQ(At(2).GetIPv4Header().timeToLive[0], 10);
    EXPECT_EQ(Boxes().size(), 2u);
}

TEST_F(FlowFills, TtlNeverWritesZeroOrOne) {
    Flows(kFlowUdp, 4);
    At(0).GetIPv4Header().timeToLive[0] = 3;
    OpenAll();
    Run(32926);
    EXPECT_EQ(At(1).GetIPv4Header().timeToLive[0], 2);
    EXPECT_EQ(At(2).GetIPv4Header().timeToLive[0], 255);
    EXPECT_EQ(At(3).GetIPv4Header().timeToLive[0], 254);

    // A reference of 0 or 1 has nothing to copy down.
    At(0).GetIPv4Header().timeToLive[0] = 1;
    Run(32924);
    EXPECT_EQ(At(1).GetIPv4Header().timeToLive[0], 2);
    At(0).GetIPv4Header().timeToLive[0] = 77;
    Run(32924);
    EXPECT_EQ(At(3).GetIPv4Header().timeToLive[0], 77);
    Run(32927);
    for (size_t f = 1; f < 4; ++f) {
        EXPECT_GT(At(f).GetIPv4Header().timeToLive[0], 1);
    }
}

TEST_F(FlowFills, PortsWrapPast65535ToOneAndNeedTheFirstFlowsPart) {
    Flows(kFlowTcp, 3);
    *At(0).GetTcpHeader().source = 65535;
    OpenAll();
    Run(32929);
    EXPECT_EQ(*At(1).GetTcpHeader().source, 1);
    EXPECT_EQ(*At(2).GetTcpHeader().source, 2);
    *At(0).GetTcpHeader().destination = 1;
    Run(32934);
    EXPECT_EQ(*At(1).GetTcpHeader().destination, 65535) << "0 becomes 65535";
    EXPECT_EQ(*At(2).GetTcpHeader().destination, 65534);

    host_.modifiedCalls.clear();
    Run(32941);
    EXPECT_EQ(Boxes(), (std::vector<std::string>{CFlow::kNoUdp}));
    EXPECT_TRUE(host_.modifiedCalls.empty());
    Run(32943); // random passes over flows without the part, silently
    EXPECT_EQ(Boxes().size(), 1u);
}

TEST_F(FlowFills, SingleByteRandomsAreDistinctOverTheFirst256Flows) {
    Flows(kFlowUdp, 257);
    OpenAll();
    prompts_.answer(tbxui::IDOK);
    Run(32797);
    ASSERT_EQ(prompts_.asked.size(), 1u);
    EXPECT_EQ(prompts_.asked[0].text, CFlow::kDuplicateRandom);
    std::set<uint8_t> values;
    for (size_t f = 0; f < 256; ++f) {
        values.insert(SourceMac(f)[5]);
    }
    EXPECT_EQ(values.size(), 256u);
    // Every byte on its own draws no box.
    Run(32797 + 6);
    EXPECT_EQ(prompts_.asked.size(), 1u);
}

TEST_F(FlowFills, FrameLengthCountsModuloTheLargestFrame) {
    Flows(kFlowUdp, 4);
    CFlow& page = Page();
    const int32_t max = page.MaxFrameLength(At(0));
    const int32_t min = page.MinFrameLength(At(0));
    EXPECT_EQ(max, 1514);
    At(0).GetFlowRecord()->frameLength = int16_t(max - 1);
    SelectAll();
    Run(32886);
    EXPECT_EQ(At(0).GetFlowRecord()->frameLength, max - 1);
    for (size_t f = 1; f < 4; ++f) {
        EXPECT_EQ(At(f).GetFlowRecord()->frameLength, min) << f;
    }
    Run(32885);
    EXPECT_EQ(At(3).GetFlowRecord()->frameLength, max - 1);
}

TEST_F(FlowFills, RandomFrameLengthsKeepAFlowWhoseBoundsLeaveNoLength) {
    auto frame = std::make_unique<tagCustomFrameHdr>();
    frame->length = 200;
    Object().GetSetup().Tables().customFrames.push_back(std::move(frame));
    Flow(kFlowUdp);
    Flow(kFlowCustomFrame);
    Flow(kFlowUdp);
    At(1).GetFlowRecord()->frameLength = 321;
    OpenAll();
    const auto sizes = [this](const char* min, const char* max) {
        runner_.then([min, max](tbxui::Dialog& d) {
            d.controls().setText(IDC_RANDTYPE_MIN, min);
            d.controls().setText(IDC_RANDTYPE_MAX, max);
            d.pressOk();
        });
        Run(32888);
    };
    sizes("1", "100"); // the custom frame's 200 bytes are more than 100 allow
    for (const size_t f : {size_t(0), size_t(2)}) {
        const int32_t length = At(f).GetFlowRecord()->frameLength;
        EXPECT_GE(length, page_->MinFrameLength(At(f))) << f;
        EXPECT_LE(length, 96) << f;
    }
    EXPECT_EQ(At(1).GetFlowRecord()->frameLength, 321);
    sizes("1", "4"); // nothing is left on Ethernet once the CRC is off
    EXPECT_EQ(At(1).GetFlowRecord()->frameLength, 321);
    EXPECT_EQ(page_->randomMaxLength, 4);
}

TEST_F(FlowFills, FrameLengthFillsHandTheReferencesImixStepOnWithItsUseCounts) {
    auto table = std::make_unique<ImixTable>(true);
    ImixStep* kept = table->steps[0].get();
    ImixStep* old = table->steps[1].get();
    Object().GetSetup().Tables().imix.push_back(std::move(table));
    Flows(kFlowUdp, 2);
    At(0).imixFlag = 1;
    At(0).imixStep = kept;
    kept->useCounts[At(0).txPort] = 1;
    At(1).imixStep = old;
    old->useCounts[At(1).txPort] = 1;
    OpenAll();
    Run(32885);
    EXPECT_EQ(At(1).imixFlag, 1);
    EXPECT_EQ(At(1).imixStep, kept);
    EXPECT_TRUE(old->useCounts.empty()) << "a count of zero goes";
    EXPECT_EQ(kept->useCounts[At(1).txPort], 2);
}

} // namespace
} // namespace wickmere_test

// The blocking checks and the driver's stops: each refusal's text, and no file.
#include "ksc_export_fixture.h"

#include <filesystem>
#include <functional>

namespace wickmere_test {
namespace {

namespace fs = std::filesystem;

class KscChecks : public KscExportTest {
public:
    std::string WithPath(const std::string& text) const {
        return text + " Unable to create file: " + dialogs_.path;
    }
};

TEST_F(KscChecks, EachRefusalShowsItsTextAndWritesNoFile) {
    struct Case {
        const char* what;
        std::function<void(KscChecks&)> setUp;
        std::string message;
        bool withPath;
    };
    const std::string corrupt =
        "Error. Unable to create file. Please make sure that the configuration being exported "
        "matches the chassis you are connected to. Configuration file may be corrupted.";
    const Case cases[] = {
        {"no flows", [](KscChecks& t) { t.Port(0, 2, 1); },
         "Error. There are no active flows in the test.", true},
        {"inactive flows",
         [](KscChecks& t) {
             t.Demo();
             for (auto& f : t.Object().GetSetup().Flows().flows)
                 f->active = 0;
         },
         "Error. There are no active flows in the test.", true},
        {"active WAN port",
         [](KscChecks& t) {
             t.Demo();
             t.Object().GetSetup().Ports().entries[1]->engine.portType = kFlowPortWan;
         },
         "Error. WAN port(s) are active in the test. KSC Export for WAN cards not supported.",
         true},
        {"BGP test port",
         [](KscChecks& t) {
             t.Demo();
             t.Object().GetSetup().Ports().entries[0]->engine.recordFlag = 1;
         },
         "Error. KSC Export for BGP Test not supported.", true},
        {"no active port",
         [](KscChecks& t) {
             t.Demo();
             t.Object().GetSetup().Ports().state.assign(2, 0);
         },
         "Error. No active ports in the configuration.", true},
        {"inactive MPLS flow without RSVP-TE",
         [](KscChecks& t) {
             t.Demo();
             t.Flow("M", kFlowMplsUdp, 0, 1).active = 0;
         },
         "Error. KSC Export not possible for MPLS-enabled flows without turning on the RSVP-TE on "
         "that port.",
         true},
        {"multicast MPLS flow",
         [](KscChecks& t) {
             t.Demo();
             t.Object().GetSetup().Ports().entries[0]->engine.rsvpTeEnable = 1;
             t.Flow("M", kFlowMplsUdp, 0, 1).SetDestinationMode(wickmere::kDestinationMulticast);
         },
         "Error. KSC Export not possible when a flow is both Multicast and MPLS enabled.", true},
        {"flow without transmit port",
         [](KscChecks& t) {
             t.Demo();
             t.Object().GetSetup().Flows().flows[1]->txPort = -1;
         },
         corrupt, false},
        {"flow without its network entry",
         [](KscChecks& t) {
             t.Demo();
             t.Object().GetSetup().Flows().flows[0]->txAddressIndex = -1;
         },
         corrupt, false},
        {"RSVP-TE with Pathfinch",
         [](KscChecks& t) {
             t.Demo();
             t.Object().GetSetup().Ports().entries[0]->engine.rsvpTeEnable = 1;
             t.dialogs_.chosen = {};
             t.dialogs_.chosen[7] = "PATHFINCH";
         },
         "Error. Pathfinch Test cannot be exported with multicast flows.", false},
        {"asymmetric throughput with MPLS",
         [](KscChecks& t) {
             t.Demo();
             t.Object().GetSetup().Ports().entries[0]->engine.rsvpTeEnable = 1;
             t.Flow("M", kFlowMplsUdp, 0, 1);
             t.Object().GetSetup().Parameters().perTest.throughput.testType = 1;
             t.dialogs_.chosen[0] = "THRUPUT";
         },
         "Error. Asymmetric Throughput Test cannot be exported with MPLS flows.", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        c.setUp(*this);
        Export();
        EXPECT_FALSE(fs::exists(dialogs_.path));
        ASSERT_FALSE(host_.boxes.empty());
        EXPECT_EQ(host_.boxes.back().first, c.withPath ? WithPath(c.message) : c.message);
        EXPECT_EQ(host_.boxes.back().second, 16);
    }
}

TEST_F(KscChecks, AStoppedExportKeepsTheFileItWasToReplace) {
    Demo();
    Object().GetSetup().Ports().entries[1]->engine.portType = kFlowPortWan;
    { std::ofstream(dialogs_.path) << "old script"; }
    Export();
    EXPECT_EQ(Script(), "old script");
    EXPECT_EQ(Boxes().back(),
              WithPath("Error. WAN port(s) are active in the test. KSC Export for WAN cards not "
                       "supported."));
}

TEST_F(KscChecks, AnInactiveWanPortAndAnInactiveFlowPass) {
    Demo();
    Port(1, 0, 9).engine.portType = kFlowPortWan;
    Object().GetSetup().Ports().state[2] = 0;
    Flow("idle", kFlowUdp, 0, 1).active = 0;
    Export();
    EXPECT_TRUE(fs::exists(dialogs_.path));
    EXPECT_EQ(Boxes().back(), "File Saved " + dialogs_.path);
}

TEST_F(KscChecks, AFolderThatCannotBeWrittenIsRefusedWithThePath) {
    Demo();
    dialogs_.path = (dir_ / "missing" / "x.ksc").string();
    Export();
    EXPECT_EQ(Boxes().back(), "Error. Unable to create file. " + dialogs_.path);
    EXPECT_FALSE(fs::exists(dialogs_.path));
}

TEST_F(KscChecks, AnMplsFlowWithImixExportsOnAnRsvpTePort) {
    Demo();
    Object().GetSetup().Ports().entries[0]->engine.rsvpTeEnable = 1;
    wickmere::CFlowData& mpls = Flow("M", kFlowMplsUdp, 0, 1);
    mpls.imixFlag = 1;
    Export();
    EXPECT_EQ(Boxes().back(), "File Saved " + dialogs_.path);
    EXPECT_EQ(Script().rfind("ksc rillway\r\n\r\n####", 0), 0u); // the RSVP-TE form first
}

TEST_F(KscChecks, CancelInSaveAsShowsNoTestChoice) {
    Demo();
    dialogs_.path.clear();
    Export();
    EXPECT_EQ(dialogs_.testChoices, 0);
    EXPECT_TRUE(host_.boxes.empty());
}

TEST_F(KscChecks, CancelInTheTestChoiceExportsNothing) {
    Demo();
    dialogs_.ok = false;
    Export();
    EXPECT_EQ(dialogs_.testChoices, 1);
    EXPECT_FALSE(fs::exists(dialogs_.path));
    EXPECT_TRUE(host_.boxes.empty());
}

} // namespace
} // namespace wickmere_test

namespace wickmere_test {
namespace {

TEST_F(KscChecks, AFlowWithoutItsRecordIsACorruptSetUp) {
    Demo();
    Object().GetSetup().Flows().AddFlow(std::make_unique<wickmere::CFlowData>());
    Object().GetSetup().Flows().flows.back()->txPort = 0;
    Export();
    EXPECT_EQ(Boxes().back(),
              "Error. Unable to create file. Please make sure that the configuration being "
              "exported matches the chassis you are connected to. Configuration file may be "
              "corrupted.");
    EXPECT_FALSE(std::filesystem::exists(dialogs_.path));
}

TEST_F(KscChecks, CustomFrameAddressesComeFromTheHeaderOnlyWhenItHoldsThem) {
    for (const std::size_t length : {std::size_t{32}, std::size_t{26}}) {
        SCOPED_TRACE(length);
        SetUp();
        Demo();
        auto frame = std::make_unique<wickmere::tagCustomFrameHdr>();
        frame->length = static_cast<uint32_t>(length);
        frame->bytes.assign(length, 0);
        for (std::size_t k = 24; k < length; ++k)
            frame->bytes[k] = static_cast<uint8_t>(k);
        Object().GetSetup().Tables().customFrames.push_back(std::move(frame));
        Flow("C", kFlowCustomFrame, 0, 1);
        Export();
        const std::string endpoints = Section("\nresolve_endpoints\n", "\n\n\n");
        const std::string source = length == 32 ? "24.25.26.27" : "0.0.0.0";
        const std::string destination = length == 32 ? "28.29.30.31" : "0.0.0.0";
        EXPECT_NE(endpoints.find("   node   5   Port0   0.a.3b.0.0.1   " + source + "   "),
                  std::string::npos)
            << endpoints;
        EXPECT_NE(endpoints.find("   node   6   Port1   0.a.3b.0.0.2   " + destination + "   "),
                  std::string::npos);
    }
}

} // namespace
} // namespace wickmere_test

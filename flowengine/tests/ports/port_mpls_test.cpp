// The port's MPLS operations against a recording double of the daemon's interface and paths,
// and the label-switching software check against the emulated chassis.
#include "ethernet_port_doubles.h"
#include "port_emulator_fixture.h"
#include "port_test_support.h"

#include "model/mpls_objects.h"
#include "testcore/test_core.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

using RillwayApi::CMplsInterface;
using RillwayApi::CMplsLSP;
using RillwayApi::MplsExplicitHop;
using RillwayApi::MplsLabelPair;
using RillwayApi::MplsLabelStatus;

constexpr int32_t kLabelCapableCard = 47;
constexpr int32_t kNonLabelCard = 49;

// Every call the port makes on its interface, as "Name hub/slot/port".
struct MplsLog {
    std::vector<std::string> calls;
    int interfacesAlive = 0;
};

class RecordingInterface : public CMplsInterface {
public:
    explicit RecordingInterface(MplsLog& log) : log_(log) { ++log_.interfacesAlive; }
    ~RecordingInterface() override { --log_.interfacesAlive; }

    void SetConfig(const RillwayApi::PortMplsSettings& settings) override {
        log_.calls.push_back("SetConfig " + std::to_string(settings.rsvpTeEnable));
    }
    int32_t CreateSubprocess(uint32_t h, uint32_t s, uint32_t p) override {
        return Note("CreateSubprocess", h, s, p, 0);
    }
    int32_t DestroySubprocess(uint32_t h, uint32_t s, uint32_t p) override {
        return Note("DestroySubprocess", h, s, p, 7);
    }
    int32_t CreateRoutingDomain(uint32_t h, uint32_t s, uint32_t p) override {
        return Note("CreateRoutingDomain", h, s, p, 5);
    }
    int32_t DeleteAllRoutingDomains(uint32_t h, uint32_t s, uint32_t p) override {
        return Note("DeleteAllRoutingDomains", h, s, p, 0);
    }
    int32_t Start(uint32_t h, uint32_t s, uint32_t p) override { return Note("Start", h, s, p, 0); }
    int32_t CheckComplete(uint32_t h, uint32_t s, uint32_t p) override {
        return Note("CheckComplete", h, s, p, 3);
    }
    int32_t GetLSPCountInfo(uint32_t h, uint32_t s, uint32_t p) override {
        return Note("GetLSPCountInfo", h, s, p, 0);
    }
    int32_t GetRoutingDomainLSPLabelInfo(uint32_t h, uint32_t s, uint32_t p) override {
        return Note("GetRoutingDomainLSPLabelInfo", h, s, p, 0);
    }
    int32_t GetLabelStatus(uint32_t h, uint32_t s, uint32_t p) override {
        return Note("GetLabelStatus", h, s, p, 0);
    }
    uint32_t LspCount() const override { return static_cast<uint32_t>(labels.size()); }
    const std::vector<MplsLabelPair>& LabelData() const override { return labels; }
    const std::vector<MplsLabelStatus>& LabelStatus() const override { return status; }

    std::vector<MplsLabelPair> labels;
    std::vector<MplsLabelStatus> status;

private:
    int32_t Note(const char* name, uint32_t h, uint32_t s, uint32_t p, int32_t result) {
        log_.calls.push_back(std::string(name) + " " + std::to_string(h) + "/" + std::to_string(s) +
                             "/" + std::to_string(p));
        return result;
    }
    MplsLog& log_;
};

class RecordingPath : public CMplsLSP {
public:
    RecordingPath(MplsLog& log, int32_t id, std::string name, uint8_t attributes = 0,
                  std::vector<MplsExplicitHop> hops = {})
        : CMplsLSP(id, std::move(name), attributes, std::move(hops)), log_(log) {}
    std::string TxPortName() const override { return "N1"; }
    int32_t CreateServiceObject(uint32_t, uint32_t, uint32_t) override { return Note("Service"); }
    int32_t CreateAttributeObject(uint32_t, uint32_t, uint32_t) override {
        return Note("Attribute");
    }
    uint32_t CreateExplicitRouteObject(uint32_t hop, uint32_t, uint32_t, uint32_t) override {
        Note("Route " + std::to_string(hop));
        return ++nextHandle;
    }
    int32_t Create(uint32_t, uint32_t, uint32_t) override { return Note("Create"); }

    static inline uint32_t nextHandle = 100;

private:
    int32_t Note(const std::string& what) {
        log_.calls.push_back(Name() + " " + what);
        return 0;
    }
    MplsLog& log_;
};

class MplsPort : public port_test::TestPort {
public:
    using RW_CPort::mExplicitRouteCache;
    using RW_CPort::mMplsSettings;
    using RW_CPort::mTxFlows;
};

// A flow with a stack of MPLS labels.
class LabelledFlow : public ethernet_test::SizedFlow {
public:
    explicit LabelledFlow(std::vector<int32_t> stack) : SizedFlow(100), labels(std::move(stack)) {
        mName = "FlowM";
    }
    int32_t MplsLabelCount() override { return static_cast<int32_t>(labels.size()); }
    int32_t MplsLabel(int32_t i) override { return labels[i]; }
    void SetMplsLabel(int32_t i, int32_t label) override { labels[i] = label; }
    std::vector<int32_t> labels;
};

class LabelsReportTest : public ethernet_test::SettableTest {
public:
    void OpenLabels(std::FILE* file) { mMplsLabelsFile = file; }
};

class PortMplsTest : public core_test::EngineCoreTest {
protected:
    void SetUp() override {
        EngineCoreTest::SetUp();
        previous_ = RillwayApi::SetMplsInterfaceFactory([this] {
            auto made = std::make_unique<RecordingInterface>(log);
            interface = made.get();
            return made;
        });
        port = std::make_unique<MplsPort>();
        port->mCardType = kLabelCapableCard;
        port->mName = "N1";
        port->SetPlace(0, 2, 1);
        port->mMplsSettings.rsvpTeEnable = 1;
    }
    void TearDown() override {
        port.reset();
        RillwayApi::SetMplsInterfaceFactory(previous_);
        EngineCoreTest::TearDown();
    }

    MplsLog log;
    RecordingInterface* interface = nullptr;
    std::unique_ptr<MplsPort> port;

private:
    RillwayApi::MplsInterfaceFactory previous_;
};

TEST_F(PortMplsTest, CreatesTheInterfaceOnceAndTearsItDownKeepingTheObjectForTheNextRun) {
    EXPECT_EQ(port->CreateMplsInterface(), 5);
    EXPECT_EQ(log.calls, (std::vector<std::string>{"SetConfig 1", "CreateSubprocess 0/2/1",
                                                   "CreateRoutingDomain 0/2/1"}));
    ASSERT_FALSE(statuses.empty());
    EXPECT_EQ(statuses.back().text, "Creating MPLS Interface on port: N1");
    EXPECT_EQ(port->CreateMplsInterface(), 0);
    EXPECT_EQ(log.calls.size(), 3U);

    RecordingPath path(log, -3, "P1");
    port->AddLsp(&path);
    log.calls.clear();
    EXPECT_EQ(port->TearDownMpls(), 7);
    EXPECT_EQ(log.calls, (std::vector<std::string>{"DeleteAllRoutingDomains 0/2/1",
                                                   "DestroySubprocess 0/2/1"}));
    EXPECT_TRUE(port->Lsps().empty());
    EXPECT_EQ(log.interfacesAlive, 1);

    // The stopped daemon is not stopped twice; the next run starts it again in the same object.
    log.calls.clear();
    EXPECT_EQ(port->TearDownMpls(), 0);
    EXPECT_TRUE(log.calls.empty());
    EXPECT_EQ(port->CreateMplsInterface(), 5);
    EXPECT_EQ(log.calls, (std::vector<std::string>{"SetConfig 1", "CreateSubprocess 0/2/1",
                                                   "CreateRoutingDomain 0/2/1"}));
    EXPECT_EQ(log.interfacesAlive, 1);
    port.reset();
    EXPECT_EQ(log.interfacesAlive, 0);
}

TEST_F(PortMplsTest, RefusesCardsWithoutLabelsAndDisabledSignalling) {
    struct Case {
        int32_t card;
        int32_t rsvpTe;
        const char* text;
    };
    for (const Case& c : {Case{kNonLabelCard, 1, "No Dynamic Label - non-Gigaloft card"},
                          Case{kLabelCapableCard, 0, "RSVP TE is disabled"}}) {
        errors.clear();
        port->mCardType = c.card;
        port->mMplsSettings.rsvpTeEnable = c.rsvpTe;
        port->CreateMplsInterface();
        ASSERT_EQ(errors.size(), 1U) << c.text;
        EXPECT_EQ(errors[0].text, c.text);
        EXPECT_EQ(errors[0].code, -504);
        EXPECT_EQ(errors[0].severity, 1);
        EXPECT_EQ(port->MplsInterface(), nullptr);
        EXPECT_TRUE(log.calls.empty());
    }
    // Without an interface every other operation does nothing.
    port->mCardType = kNonLabelCard;
    EXPECT_EQ(port->FindLspLabel(-3), 0);
    EXPECT_EQ(port->TearDownMpls(), 0);
    port->StartMpls();
    port->ReadMplsLabels();
    EXPECT_TRUE(log.calls.empty());
}

TEST_F(PortMplsTest, PathsThroughOneHopShareOneExplicitRouteObject) {
    const MplsExplicitHop shared{{10, 0, 0, 1}, 1, 2};
    const MplsExplicitHop other{{10, 0, 0, 1}, 1, 3};
    RecordingPath first(log, -1, "P1", 1, {shared, other});
    RecordingPath second(log, -2, "P2", 0, {shared});
    port->AddLsp(&first);
    port->AddLsp(&second);
    port->CreateMplsInterface();
    log.calls.clear();

    port->CreateLsps();
    EXPECT_EQ(log.calls,
              (std::vector<std::string>{"P1 Service", "P1 Attribute", "P1 Route 0", "P1 Route 1",
                                        "P1 Create", "P2 Service", "P2 Create"}));
    EXPECT_EQ(statuses.back().text, "Creating 2 LSP on port: N1");
    EXPECT_EQ(port->mExplicitRouteCache.size(), 2U);
    EXPECT_EQ(second.HopHandles()[0], first.HopHandles()[0]);
    EXPECT_NE(first.HopHandles()[1], first.HopHandles()[0]);
    EXPECT_EQ(port->mExplicitRouteCache[0]->inUse, 1);

    // The objects lived in the daemon: after its stop the next run creates them anew.
    port->TearDownMpls();
    EXPECT_TRUE(port->mExplicitRouteCache.empty());
    port->CreateMplsInterface();
    port->AddLsp(&second);
    log.calls.clear();
    port->CreateLsps();
    EXPECT_EQ(log.calls, (std::vector<std::string>{"P2 Service", "P2 Route 0", "P2 Create"}));
}

TEST_F(PortMplsTest, LearnedLabelsAndStatusReachThePathsAndTheReport) {
    RecordingPath first(log, -3, "LSP-A");
    RecordingPath second(log, -4, "LSP-B");
    port->AddLsp(&first);
    port->AddLsp(&second);
    port->CreateMplsInterface();
    interface->labels = {{-4, 2001}, {-3, 1001}, {-3, 9999}};
    interface->status = {{1001, 4, {}}, {2001, 9, {}}};
    log.calls.clear();

    port->ReadMplsLabels();
    EXPECT_EQ(log.calls, (std::vector<std::string>{"GetLSPCountInfo 0/2/1",
                                                   "GetRoutingDomainLSPLabelInfo 0/2/1",
                                                   "GetLabelStatus 0/2/1"}));
    EXPECT_EQ(statuses.back().text, "Getting 3 LSPs from port: N1");
    port->UpdateLspLabels();
    EXPECT_EQ(first.Label(), 1001);
    EXPECT_EQ(second.Label(), 2001);
    EXPECT_EQ(first.Status(), 4);
    EXPECT_EQ(second.Status(), 9);

    LabelsReportTest test;
    std::FILE* file = std::tmpfile();
    ASSERT_NE(file, nullptr);
    test.OpenLabels(file);
    port->ResolveDynamicLabels();
    std::rewind(file);
    std::string written(4096, '\0');
    written.resize(std::fread(written.data(), 1, written.size(), file));
    EXPECT_EQ(written, "\nPort(N1) --- Total Dynamic MPLS LSPs : 2\n"
                       "\n---------------------------------------------------------------"
                       "\n  LSP Name         Value             Status   \n"
                       "LSP-A              1001              ESTABLISHED  \n"
                       "LSP-B              2001              UNKNOWN  \n"
                       "--------------------------------------------------------------\n\n");
}

TEST_F(PortMplsTest, NegativeFlowLabelsTakeTheirPathsLabel) {
    RecordingPath path(log, -3, "P3");
    port->AddLsp(&path);
    port->CreateMplsInterface();
    interface->labels = {{-3, 4242}};
    port->UpdateLspLabels();
    EXPECT_EQ(port->FindLspLabel(-3), 4242);
    EXPECT_EQ(port->FindLspLabel(-5), -1);

    LabelledFlow flow({-3, 16, -5});
    port->mTxFlows.push_back(&flow);
    port->ResolveDynamicLabels();
    EXPECT_EQ(flow.labels, (std::vector<int32_t>{4242, 16, -1}));
    // A dynamic label without a path is not sent as -1 silently.
    ASSERT_EQ(errors.size(), 1U);
    EXPECT_EQ(errors[0].code, -507);
    EXPECT_EQ(errors[0].severity, 5);
    EXPECT_EQ(errors[0].text, "Dynamic MPLS label -5 of flow FlowM has no label-switched path on "
                              "port N1");

    // A later run's daemon grants the path another label: the flow's entry still names the path.
    interface->labels = {{-3, 5151}};
    port->UpdateLspLabels();
    port->ResolveDynamicLabels();
    EXPECT_EQ(flow.labels, (std::vector<int32_t>{5151, 16, -1}));
    EXPECT_EQ(errors.size(), 2U);
    port->mTxFlows.clear();
}

TEST_F(PortMplsTest, AnEmptyPathListFindsNoLabel) {
    port->CreateMplsInterface();
    EXPECT_EQ(port->FindLspLabel(-3), -1);
    EXPECT_EQ(port->CreateLsps(), 0);
}

class MplsSoftwareTest : public port_test::PortEmulatorTest {};

TEST_F(MplsSoftwareTest, TheCardMustListTheLabelSwitchingSoftware) {
    constexpr int32_t kSlot = 2; // the Delta-400A, a label-capable card
    struct Case {
        const char* installed;
        const char* error; // null: passes
    };
    const Case cases[] = {
        {nullptr, nullptr},
        {"base-1.0 lspagent-mpls-2.0", nullptr},
        {"base-1.0 LSPAGENT-MPLS-2.0",
         "MPLS Error. MPLS RPM software does not exist on the port:N1"},
        {"", "RPM list contains no firmware. Illegal operation"},
    };
    for (const Case& c : cases) {
        errors.clear();
        if (c.installed != nullptr) {
            emulator->Tbx50().CardSoftware().SetInstalled(0, kSlot, c.installed);
        }
        MplsPort port;
        port.mCardType = kLabelCapableCard;
        port.mName = "N1";
        port.SetPlace(0, kSlot, 0);
        port.CheckMplsSoftware();
        if (c.error == nullptr) {
            EXPECT_TRUE(errors.empty()) << errors.front().text;
        } else {
            ASSERT_EQ(errors.size(), 1U) << c.error;
            EXPECT_EQ(errors[0].text, c.error);
            EXPECT_EQ(errors[0].code, -502);
            EXPECT_EQ(errors[0].severity, 1);
        }
    }
    errors.clear();
    MplsPort other;
    other.mCardType = kNonLabelCard;
    other.CheckMplsSoftware();
    ASSERT_EQ(errors.size(), 1U);
    EXPECT_EQ(errors[0].text,
              "Non-Gigaloft-based cards do not support transmitting Dynamic MPLS Label.");
}

// A card that does not hold the label-switching daemon refuses its start; the failure names the
// card's own error of its answer, not the "Tarnbox communication error." that the library's
// result for a card's error answer (-33) reads as. Aborted, the run stops there.
TEST_F(MplsSoftwareTest, ARefusedDaemonStartIsReportedByTheCardsError) {
    constexpr int32_t kSlot = 2;
    MplsPort port;
    port.mCardType = kLabelCapableCard;
    port.mName = "N1";
    port.SetPlace(0, kSlot, 1);
    port.mMplsSettings.rsvpTeEnable = 1;
    errorAnswers = {RillwayApi::kAnswerAbort};
    EXPECT_THROW(port.CreateMplsInterface(), RillwayApi::CStopOnError);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].code, -500);
    EXPECT_EQ(errors[0].text,
              "Function Name: HTSetStructure(BK_CREATE_SUBPROCESS, 0, 0, 0, &create, "
              "sizeof(create), hub, slot, port), \n Error: ERROR_NO_CODE (chassis error 18)");
}

} // namespace

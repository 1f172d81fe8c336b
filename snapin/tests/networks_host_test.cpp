// The IPv4 Networks page behind the real host: after a connect to the emulated flow-test
// chassis the grid lists the scanned Ethernet and POS ports, and the Network Wizard gives two
// of them two networks each, the second port the networks after the first's.
#include "api/qvtbxw32.h"
#include "chassis_emulator.h"
#include "core/address_text.h"
#include "core/wickmere_in.h"
#include "host/app/loomhall_app.h"
#include "host/document/loomhall_doc.h"
#include "host_fixture.h"
#include "link/link_clock.h"
#include "networks/network_setup_page.h"
#include "networks/network_wizard.h"
#include "session/link_table.h"
#include "tbx/com/creation.h"
#include "tbx/settings/profile.h"
#include "test_paths.h"

#include <poll.h>

#include <fstream>
#include <sstream>

namespace wickmere_test {
namespace {

namespace com = tbx::com;

// The links' clock: a wait that finds nothing moves the clock on by its whole length.
class SkippingClock final : public qvtbx::LinkClock {
public:
    int64_t NowMs() override { return now_.load(); }
    bool WaitReady(int fd, bool writable, int32_t milliseconds) override {
        constexpr int32_t kRealWaitMaxMs = 500;
        pollfd entry{fd, static_cast<short>(writable ? POLLOUT : POLLIN), 0};
        const bool ready = poll(&entry, 1, std::min(milliseconds, kRealWaitMaxMs)) > 0;
        if (!ready) {
            now_ += milliseconds;
        }
        return ready;
    }
    void WaitCondition(std::condition_variable& condition, std::unique_lock<std::mutex>& lock,
                       int32_t milliseconds) override {
        now_ += milliseconds;
        condition.wait_for(lock, std::chrono::milliseconds(1));
    }

private:
    std::atomic<int64_t> now_{1000000};
};

// Makes the snap-in objects the host asks for and keeps them for the test to look into.
class ObjectKeeper final : public com::Object<com::IClassFactory> {
public:
    explicit ObjectKeeper(std::string libraryDir) : libraryDir_(std::move(libraryDir)) {}
    com::HRESULT createInstance(com::IUnknownLike* outer, const com::Guid& riid,
                                void** out) override {
        if (outer != nullptr) {
            return com::CLASS_E_NOAGGREGATION;
        }
        auto object = com::Ref<wickmere::CWickmereIn>::adopt(
            new wickmere::CWickmereIn(wickmere::locateHostProgram(), libraryDir_));
        made.push_back(object.get());
        return object->queryInterface(riid, out);
    }
    com::HRESULT lockServer(bool) override { return com::S_OK; }
    std::vector<wickmere::CWickmereIn*> made;

private:
    std::string libraryDir_;
};

class NetworksBehindTheHost : public host_test::HostInstallationTest {
protected:
    void SetUp() override {
        HostInstallationTest::SetUp();
        qvtbx::SetLinkClock(&linkClock_);
        setenv("TBX_HOST_PROGRAM", (dir_ / "bin" / "rillwy").c_str(), 1);
        InstallModule(WICKMERE_MODULE, "Wickmere.so");
        tbx::settings::profile::writeString(SettingsFile(), "GENERAL", "SnapIn", "Wickmere.so");
        std::filesystem::copy_file(RESULT_TEMPLATE, dir_ / "bin" / host::kDatabaseName);
        factory_ = com::Ref<ObjectKeeper>::adopt(new ObjectKeeper((dir_ / "lib").string()));
        cookie_ = com::registerClassObject(wickmere::CLSID_WickmereIn, factory_.get());
        app_ = std::make_unique<host::CLoomhallApp>(
            Installation(), std::vector<std::string>{}, [] { return true; }, runner_);
        ASSERT_TRUE(app_->InitInstance());
        host::ConnectServices services;
        services.boxes = &boxes_;
        services.timers = &clock_;
        app_->SetConnectServices(services);
        host::DocumentServices documentServices;
        documentServices.connect = [] { return true; };
        documentServices.startThread = [](const std::function<void()>&) { return std::thread(); };
        document_ =
            std::make_unique<host::CLoomhallDoc>(*app_, frame_, std::move(documentServices));
        ASSERT_TRUE(document_->OnNewDocument());
        app_->SetActiveDocumentKit([this] { return document_->HostObject(); });
        ASSERT_EQ(factory_->made.size(), 2u);
    }
    void TearDown() override {
        if (app_) {
            app_->SetActiveDocumentKit([] { return nullptr; });
        }
        document_.reset();
        if (app_) {
            app_->ExitInstance();
        }
        app_.reset();
        QVUnLinkAll();
        qvtbx::CloseAllLinks();
        emulator_.reset();
        qvtbx::SetLinkClock(nullptr);
        com::revokeClassObject(cookie_);
        factory_.reset();
        unsetenv("TBX_HOST_PROGRAM");
        HostInstallationTest::TearDown();
    }
    void ConnectFlowTestChassis() {
        std::ifstream in(FLOWTEST_CHASSIS);
        std::stringstream text;
        text << in.rdbuf();
        std::string error;
        auto config = chassis_sim::ParseChassisConfig(text.str(), error);
        ASSERT_TRUE(config) << error;
        emulator_ = std::make_unique<chassis_sim::ChassisEmulator>(*config);
        ASSERT_TRUE(emulator_->StartOn("127.0.0.1", 0, error)) << error;
        app_->Connections().clear();
        app_->Connections().push_back(
            {"127.0.0.1", std::to_string(emulator_->Port()), "Lab", 0, 1, 0});
        app_->ConnectChassis();
        ASSERT_TRUE(app_->Connected());
    }

    SkippingClock linkClock_;
    com::Ref<ObjectKeeper> factory_;
    uint32_t cookie_ = 0;
    std::unique_ptr<host::CLoomhallApp> app_;
    std::unique_ptr<host::CLoomhallDoc> document_;
    host_test::FakeFrame frame_;
    tbxui::MemoryModelessDialogs boxes_;
    tbxui::FakeClock clock_;
    std::unique_ptr<chassis_sim::ChassisEmulator> emulator_;
};

TEST_F(NetworksBehindTheHost, TheWizardGivesTwoScannedPortsTwoNetworksEach) {
    ConnectFlowTestChassis();
    wickmere::CWickmereIn& object = *factory_->made[1];
    object.m_portActive.assign(object.m_portEntries.size(), 1);
    auto* page =
        dynamic_cast<wickmere::CNetworkSetup*>(object.Sheet().GetPage(wickmere::kIpv4Page));
    ASSERT_NE(page, nullptr);
    wickmere::CNetworkGrid& grid = page->Grid();
    tbxui::MemoryDialogRunner runner;
    runner.then([](tbxui::Dialog& d) {
        d.controls().userType(wickmere::CNetworkWizard::IDC_NETWORK_COUNT, "2");
        d.pressOk();
    });
    grid.SetDialogRunner(&runner);
    grid.LoadPortInfo();
    ASSERT_GE(grid.DataRows(), 2);
    for (int32_t r = 1; r <= grid.DataRows(); ++r) {
        const auto cls = object.m_portEntries[size_t(grid.GetRowData(r)->port)]->GetPortClass();
        EXPECT_TRUE(cls != kFlowPortWan && cls != kFlowPortAtm) << r;
    }
    grid.selectRows(1, 2);
    grid.NetworkWizardCommand();
    const wickmere::CPortData& first = *object.m_portEntries[size_t(grid.GetRowData(1)->port)];
    const wickmere::CPortData& second = *object.m_portEntries[size_t(grid.GetRowData(2)->port)];
    ASSERT_EQ(first.ipv4Networks.size(), 3u);
    ASSERT_EQ(second.ipv4Networks.size(), 3u);
    auto network = [](const wickmere::CPortData& port, size_t n) {
        const uint8_t* b = port.ipv4Networks[n].network;
        return std::array<uint8_t, 4>{b[0], b[1], b[2], b[3]};
    };
    const std::array<uint8_t, 4> last = network(first, 2);
    const std::array<uint8_t, 4> next = network(second, 1);
    EXPECT_GT(next, last); // the second port's networks follow the first's
    grid.Expand(1);
    EXPECT_EQ(grid.value(3, wickmere::CNetworkGrid::kColNetwork), wickmere::ipv4Text(last, true));
}

} // namespace
} // namespace wickmere_test

// The snap-in object behind the real host. Its port list after the host's connect pass: the
// host makes the object of a new profile, connects to an emulated chassis and tells the object,
// which takes the ports the host scanned, gives them default addresses, writes the required
// firmware of each card that the host's About table shows, and keeps the ports' set-up on a
// reconnect; under an open profile a changed card's ports get defaults and a warning, a changed
// port list asks whether to keep the flows, and the profile's aliases name the ports. The host's
// results view drawn from the object's chart and variable descriptions. Its test parameters in a
// profile's "setup.ini" through the host's interface.
#include "api/qvtbxw32.h"
#include "api/structure_exports.h"
#include "archive/profile_container.h"
#include "cards/card_page.h"
#include "chassis_emulator.h"
#include "core/address_text.h"
#include "core/parameter_io.h"
#include "host/app/loomhall_app.h"
#include "host/document/loomhall_doc.h"
#include "host/document/results_view_link.h"
#include "host/frame/about_dialogs.h"
#include "host/hostobject/benchkit.h"
#include "host_fixture.h"
#include "ibenchkit/jitter_records.h"
#include "object/wickmere_in.h"
#include "session/link_table.h"
#include "tbx/com/creation.h"
#include "tbx/settings/profile.h"
#include "test_paths.h"
#include "ui/core/chart_model.h"
#include "ui/core/owner_windows.h"
#include "wickmere_host_fixture.h"

#include <cctype>
#include <functional>
#include <limits>

namespace wickmere_test {
namespace {

class NoLauncher final : public tbx::help::UrlLauncher {
public:
    int Open(const std::string&) override { return 0; }
};

class PortsBehindTheHost : public WickmereBehindTheHost {
protected:
    NoLauncher opener_;
};

// The flow-test chassis with property bit 0 (10 Mb/s) on slot 0's four-port card, so that the
// scan keeps it a Delta-110; as shipped, its card has neither bit 0 nor bit 3 and the scan reports
// it as the 100 Mb/s-only Delta-130A, as the flow engine also takes it.
std::string FlowTestWithDelta110() {
    std::string text = FileText(FLOWTEST_CHASSIS);
    const std::string card = "tbx50-card 0 200C 4 00000000 00080000";
    const size_t at = text.find(card);
    EXPECT_NE(at, std::string::npos);
    if (at != std::string::npos) {
        text.replace(at, card.size(), "tbx50-card 0 200C 4 00000000 00080001");
    }
    return text;
}

TEST_F(PortsBehindTheHost, AConnectGivesEveryPortItsDefaultAddress) {
    StartEmulator(FlowTestWithDelta110());
    Connect();
    wickmere::CWickmereIn& object = Profile();
    ASSERT_FALSE(object.GetSetup().Ports().records.empty());
    ASSERT_EQ(object.GetSetup().Ports().entries.size(), object.GetSetup().Ports().records.size());
    for (size_t i = 0; i < object.GetSetup().Ports().records.size(); ++i) {
        EXPECT_EQ(object.GetSetup().Ports().records[i]->nPortIndex, int32_t(i));
        const FlowPortRecord& r = object.GetSetup().Ports().entries[i]->engine;
        const int32_t n = int32_t(i) + 1;
        EXPECT_EQ(wickmere::ipv4Text(
                      {r.ipAddress[0], r.ipAddress[1], r.ipAddress[2], r.ipAddress[3]}, false),
                  wickmere::DefaultPortAddress(n).address)
            << n;
    }
    EXPECT_TRUE(prompt_.asked.empty());
    EXPECT_TRUE(frame_.boxes.empty()); // the snap-in's boxes show through the frame
}

// The About table's model and required firmware of slots 0 and 6, on the shipped chassis and on
// the copy whose slot 0 card keeps its Delta-110 identity.
// The Cards page over the ports of the host's scan of a multi-user chassis: each row's model,
// speed and its card's owner, and a tick on a free card reserving it. The scan reserves and
// releases every card it may, so the first user's own card is free again after it.
TEST_F(PortsBehindTheHost, TheCardsPageShowsAndReservesTheScannedCards) {
    StartEmulator(FileText(MULTIUSER_CHASSIS));
    Connect();
    wickmere::CWickmereIn& object = Profile();
    auto& page = dynamic_cast<wickmere::CCard&>(*object.Sheet().GetPage(wickmere::kCardsPage));
    page.onCreate();
    wickmere::CPortGrid& grid = page.Grid();
    using namespace wickmere::cards;
    struct Row {
        const char* model;
        const char* speed;
        const char* owner;
        const char* ticked;
    };
    // Slot by slot: another user's card, the free one, the first user's, the USB-capable card
    // and the DS3 WAN card.
    const Row rows[] = {{"Kappa-430", "100M", "In Use", "0"},
                        {"Kappa-430", "100M", "Reserve", "0"},
                        {"Kappa-430", "100M", "Reserve", "0"},
                        {"Kappa-420A", "10M", "Reserve", "0"},
                        {"Lambda-630A", "DS3", "Reserve", "0"}};
    ASSERT_EQ(object.GetSetup().Ports().records.size(), std::size(rows));
    for (int32_t r = 1; r <= int32_t(std::size(rows)); ++r) {
        const Row& row = rows[r - 1];
        SCOPED_TRACE(r);
        EXPECT_EQ(object.GetSetup().Ports().records[size_t(r - 1)]->nSlot, r - 1);
        EXPECT_EQ(grid.value(r, kColModel), row.model);
        EXPECT_EQ(grid.value(r, kColSpeed), row.speed);
        EXPECT_EQ(grid.style(r, kColMultiuser).label, row.owner);
        EXPECT_EQ(grid.value(r, kColMultiuser), row.ticked);
    }
    constexpr int32_t kWanRow = 5;
    const auto* lambda = object.GetSetup().Ports().records[kWanRow - 1];
    EXPECT_EQ(HTSlotOwnership(lambda->nHub, lambda->nSlot), 2);
    grid.clickCell(kWanRow, kColMultiuser);
    EXPECT_EQ(grid.value(kWanRow, kColMultiuser), "1");
    EXPECT_EQ(HTSlotOwnership(lambda->nHub, lambda->nSlot), 1);
    EXPECT_TRUE(prompt_.asked.empty());
}

TEST_F(PortsBehindTheHost, TheAboutTableShowsEachCardsRequiredFirmware) {
    struct Slot {
        const char* place;
        const char* model;
        const char* required;
        int32_t ports;
    };
    struct Case {
        const char* chassis;
        std::string text;
        Slot slots[2];
    };
    const Case cases[] = {
        {"shipped",
         FileText(FLOWTEST_CHASSIS),
         {{"0, 0, ", "Delta-130A", "2.80.000 ", 4}, {"0, 6, ", "Delta-120A", "2.80.000 ", 2}}},
        {"10 Mb/s bit",
         FlowTestWithDelta110(),
         {{"0, 0, ", "Delta-110", "2.70.000 ", 4}, {"0, 6, ", "Delta-120A", "2.80.000 ", 2}}},
    };
    constexpr int32_t kPlaceColumn = 1;
    constexpr int32_t kModelColumn = 2;
    constexpr int32_t kRequiredColumn = 4;
    for (const Case& c : cases) {
        StartEmulator(c.text);
        Connect();
        host::CAboutDlg about(host::AboutSourcesOf(*app_), runner_, opener_);
        about.begin();
        const tbxui::ReportList& list = about.List();
        for (const Slot& slot : c.slots) {
            int32_t rows = 0;
            for (int32_t row = 0; row < list.itemCount(); ++row) {
                const std::string place = list.text(row, kPlaceColumn);
                if (place.rfind(slot.place, 0) != 0) {
                    continue;
                }
                EXPECT_EQ(list.text(row, kModelColumn), slot.model) << c.chassis << " " << place;
                EXPECT_EQ(list.text(row, kRequiredColumn), slot.required)
                    << c.chassis << " " << place;
                ++rows;
            }
            EXPECT_EQ(rows, slot.ports) << c.chassis << " " << slot.place;
        }
        app_->DisconnectChassis();
        QVUnLinkAll();
        qvtbx::CloseAllLinks();
        emulators_.clear();
    }
}

TEST_F(PortsBehindTheHost, AReconnectKeepsTheEditedAddressesAndAsksNothing) {
    StartEmulator(FileText(FLOWTEST_CHASSIS));
    Connect();
    wickmere::CWickmereIn& object = Profile();
    ASSERT_GE(object.GetSetup().Ports().entries.size(), 2u);
    object.GetSetup().Ports().entries[1]->engine.ipAddress[3] = 77;
    object.GetSetup().Flows().flows.push_back(
        std::make_unique<wickmere::CFlowData>("F", 1003, 0, 1));
    Connect();
    EXPECT_EQ(object.GetSetup().Ports().entries[1]->engine.ipAddress[3], 77);
    EXPECT_EQ(object.GetSetup().Flows().flows.size(), 1u);
    EXPECT_TRUE(prompt_.asked.empty());
    EXPECT_TRUE(frame_.boxes.empty());
}

// The connect pass of the real host under a main window whose title says whether a profile is
// open, with the snap-in's questions and notices answered through the host's frame.
class ConnectUnderAProfile : public PortsBehindTheHost {
protected:
    static constexpr tbxui::WindowHandle kMainWindow = 1; // the frame's window
    static constexpr int32_t kOk = 1;
    static constexpr int32_t kCancel = 2;

    void SetUp() override {
        PortsBehindTheHost::SetUp();
        windows_.windows[kMainWindow].title = "Untitled - Rillway";
        tbxui::installOwnerWindows(&windows_);
    }
    void TearDown() override {
        PortsBehindTheHost::TearDown();
        tbxui::installOwnerWindows(nullptr);
    }
    // Opens a profile of a settings file alone (no archived set-up); the frame shows its name.
    void OpenProfile(const std::string& name) {
        const std::filesystem::path source = dir_ / ("src-" + name);
        std::filesystem::create_directories(source);
        const std::string ini = (source / "setup.ini").string();
        tbx::settings::profile::writeString(ini, "GENERAL", "Signature", "Rillway");
        tbx::settings::profile::writeString(ini, "GENERAL", "Version", "0560005");
        std::filesystem::copy_file(dir_ / "bin" / host::kDatabaseName,
                                   source / host::kDatabaseName);
        const std::filesystem::path profile = dir_ / (name + ".flo");
        ASSERT_TRUE(tbx::archive::ProfileContainer().Pack(profile, source,
                                                          {"setup.*", host::kDatabaseName}));
        ASSERT_TRUE(document_->OnOpenDocument(profile.string()));
        windows_.windows[kMainWindow].title = name + ".flo - Rillway";
    }
    // The snap-in object of the document on show.
    wickmere::CWickmereIn& Current() { return *factory_->made.back(); }
    // Ends the links and the emulator, then connects to an emulator of `text`.
    void Reconnect(const std::string& text) {
        app_->DisconnectChassis();
        QVUnLinkAll();
        qvtbx::CloseAllLinks();
        emulators_.clear();
        StartEmulator(text);
        Connect();
    }
    static std::string Replaced(std::string text, const std::string& from, const std::string& to) {
        const size_t at = text.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        return at == std::string::npos ? text : text.replace(at, from.size(), to);
    }
    static std::string PortAddress(const wickmere::CPortData& port) {
        const uint8_t* a = port.engine.ipAddress;
        return wickmere::ipv4Text({a[0], a[1], a[2], a[3]}, false);
    }

    tbxui::MemoryOwnerWindows windows_;
};

constexpr char kSlot1Card[] = "tbx50-card 1 2003 4 00000000 00000000 014FB181 Delta-350A";
constexpr char kSlot1Other[] = "tbx50-card 1 200C 4 00000000 00080001 01AB4541 Delta-110";
constexpr char kSlot6Card[] = "tbx50-card 6 200C 2 00000000 00080000 01AB4541 Delta-110";

TEST_F(ConnectUnderAProfile, AChangedCardGetsDefaultsAndTheWarningListsItsPorts) {
    OpenProfile("lab");
    StartEmulator(FileText(FLOWTEST_CHASSIS));
    Connect();
    wickmere::CWickmereIn& object = Current();
    // Nothing of this chassis was in the profile: every port got defaults, and was listed.
    ASSERT_EQ(frame_.boxes.size(), 1u);
    EXPECT_EQ(frame_.boxes[0].second, 48);
    EXPECT_NE(frame_.boxes[0].first.find(object.GetSetup().GetPortDisplayName(0) + "\n"),
              std::string::npos);
    frame_.boxes.clear();
    object.GetSetup().Ports().entries[0]->engine.ipAddress[3] = 77;

    Reconnect(Replaced(FileText(FLOWTEST_CHASSIS), kSlot1Card, kSlot1Other));
    ASSERT_GE(object.GetSetup().Ports().records.size(), 8u);
    EXPECT_EQ(object.GetSetup().Ports().entries[0]->engine.ipAddress[3],
              77); // slot 0 kept its set-up
    std::string names;
    for (size_t i = 0; i < object.GetSetup().Ports().records.size(); ++i) {
        if (object.GetSetup().Ports().records[i]->nSlot != 1) {
            continue;
        }
        EXPECT_EQ(object.GetSetup().Ports().entries[i]->CardModel(), 40);
        EXPECT_EQ(PortAddress(*object.GetSetup().Ports().entries[i]),
                  wickmere::DefaultPortAddress(int32_t(i) + 1).address);
        names += object.GetSetup().GetPortDisplayName(i) + "\n";
    }
    ASSERT_EQ(frame_.boxes.size(), 1u);
    EXPECT_EQ(frame_.boxes[0].second, 48);
    EXPECT_EQ(frame_.boxes[0].first,
              "Warning: There are one or more chassis that do not match your configuration.\n"
              "Default addresses were assigned to:\n" +
                  names + "Please verify these values.");
}

TEST_F(ConnectUnderAProfile, ThePortListQuestionDeletesTheFlowsOnCancelAndClampsThemOnOk) {
    for (const int32_t answer : {kCancel, kOk}) {
        Reconnect(FileText(FLOWTEST_CHASSIS));
        wickmere::CWickmereIn& object = Current();
        const auto before = int32_t(object.GetSetup().Ports().entries.size());
        object.GetSetup().Flows().flows.clear();
        object.GetSetup().Flows().AddFlow(
            std::make_unique<wickmere::CFlowData>("F", 1003, before - 1, before - 2));
        frame_.boxes.clear();
        frame_.answer = answer;
        Reconnect(Replaced(FileText(FLOWTEST_CHASSIS), kSlot6Card, ""));
        ASSERT_EQ(frame_.boxes.size(), 1u) << answer;
        EXPECT_EQ(frame_.boxes[0].second, 49);
        EXPECT_EQ(frame_.boxes[0].first,
                  "The current configuration does not match the port list. Flows may be updated "
                  "if you continue which can take a long time to complete.\nPlease click ok to "
                  "continue or cancel to delete all flows.");
        ASSERT_EQ(int32_t(object.GetSetup().Ports().entries.size()), before - 2);
        if (answer == kCancel) {
            EXPECT_TRUE(object.GetSetup().Flows().flows.empty());
        } else {
            ASSERT_EQ(object.GetSetup().Flows().flows.size(), 1u);
            EXPECT_EQ(object.GetSetup().Flows().flows[0]->txPort, 0);
            EXPECT_EQ(object.GetSetup().Flows().flows[0]->rxPort, 1);
        }
    }
}

TEST_F(ConnectUnderAProfile, AnAliasInTheProfileNamesThePortAndReachesTheAboutTable) {
    OpenProfile("named");
    StartEmulator(FileText(FLOWTEST_CHASSIS));
    Connect();
    wickmere::CWickmereIn& object = Current();
    const std::string first = object.GetSetup().GetPortDisplayName(0);
    const std::string second = object.GetSetup().GetPortDisplayName(1);
    tbx::settings::profile::writeString(document_->SettingsPath(), "PORTNAME", first.c_str(),
                                        "Core");
    tbx::settings::profile::writeString(document_->SettingsPath(), "PORTNAME", second.c_str(),
                                        std::string(100, 'x').c_str());
    frame_.boxes.clear();
    Connect(); // the same ports: the names are read again
    EXPECT_TRUE(frame_.boxes.empty());
    EXPECT_STREQ(object.GetSetup().Ports().entries[0]->engine.portName, "Core");
    EXPECT_EQ(std::string(object.GetSetup().Ports().entries[1]->engine.portName),
              std::string(79, 'x'));

    host::CAboutDlg about(host::AboutSourcesOf(*app_), runner_, opener_);
    about.begin();
    const tbxui::ReportList& list = about.List();
    ASSERT_GE(list.itemCount(), 1);
    EXPECT_EQ(list.text(0, 0), "Core");
}

TEST_F(ConnectUnderAProfile, AnAliasUnderThePortsFormerNameIsFoundAndSavedUnderItsName) {
    OpenProfile("former");
    StartEmulator(FileText(FLOWTEST_CHASSIS));
    Connect();
    wickmere::CWickmereIn& object = Current();
    const ibenchkit::VANTAPORT& port = *object.GetSetup().Ports().records[0];
    const std::string model = port.szModelName;
    const std::string display = object.GetSetup().GetPortDisplayName(0);
    // Older versions named the port by its link name where the card model text stands now.
    ASSERT_EQ(display.rfind(model + " ", 0), 0u) << display;
    const std::string former = std::string(port.szLinkName) + display.substr(model.size());
    ASSERT_NE(former, display);
    tbx::settings::profile::writeString(document_->SettingsPath(), "PORTNAME", former.c_str(),
                                        "Core");
    Connect(); // the same ports: the names are read again
    EXPECT_STREQ(object.GetSetup().Ports().entries[0]->engine.portName, "Core");
    std::string shown = display;
    object.GetSetup().ApplyPortAlias(shown);
    EXPECT_EQ(shown, "Core");

    const std::string saved = (dir_ / "renamed.flo").string();
    ASSERT_TRUE(document_->OnSaveDocument(saved));
    ASSERT_TRUE(document_->OnOpenDocument(saved));
    const std::string file = document_->SettingsPath();
    EXPECT_EQ(tbx::settings::profile::getString(file, "PORTNAME", display.c_str(), "", 64), "Core");
    EXPECT_EQ(tbx::settings::profile::getString(file, "PORTNAME", former.c_str(), "", 64), "");
    Connect();
    EXPECT_STREQ(Current().GetSetup().Ports().entries[0]->engine.portName, "Core");
}

TEST_F(ConnectUnderAProfile, APathOnThePortsFormerNameIsOnThePortAndSavedUnderItsName) {
    OpenProfile("formerpath");
    StartEmulator(FileText(FLOWTEST_CHASSIS));
    Connect();
    wickmere::CWickmereIn& object = Current();
    const ibenchkit::VANTAPORT& port = *object.GetSetup().Ports().records[0];
    const std::string display = object.GetSetup().GetPortDisplayName(0);
    const std::string model = port.szModelName;
    ASSERT_EQ(display.rfind(model + " ", 0), 0u) << display;
    // Older versions stored the ingress port under the link name where the model text stands.
    const std::string former = std::string(port.szLinkName) + display.substr(model.size());
    ASSERT_NE(former, display);
    auto lsp = std::make_unique<wickmere::CLSPStore>();
    lsp->labelName = "Core East";
    lsp->sessionName = "Core East";
    lsp->ingressPort = former;
    lsp->egressIp = {10, 1, 2, 2};
    object.GetSetup().Paths().push_back(std::move(lsp));
    const auto path = [this]() -> wickmere::CLSPStore& {
        const auto& paths = Current().GetSetup().Paths();
        const auto found =
            std::ranges::find_if(paths, [](const auto& p) { return p->labelName == "Core East"; });
        EXPECT_NE(found, paths.end());
        return **found;
    };
    // A profile holding the former name, opened on the connected chassis.
    const std::string older = (dir_ / "older.flo").string();
    ASSERT_TRUE(document_->OnSaveDocument(older));
    ASSERT_TRUE(document_->OnOpenDocument(older));
    EXPECT_EQ(path().ingressPort, display);

    path().ingressPort = former;
    Connect(); // the same ports: the names are read again
    EXPECT_EQ(path().ingressPort, display);
    const std::string saved = (dir_ / "pathed.flo").string();
    ASSERT_TRUE(document_->OnSaveDocument(saved));
    ASSERT_TRUE(document_->OnOpenDocument(saved));
    EXPECT_EQ(path().ingressPort, display);
}

// The host's results views over the snap-in object of a new profile.
class ResultsBehindTheHost : public PortsBehindTheHost {
protected:
    static constexpr int16_t kJitterTest = 2;

    void SetUp() override {
        PortsBehindTheHost::SetUp();
        document_.reset();
        host::DocumentServices services = QuietDocumentServices();
        services.viewFactory = [this](int32_t index) {
            return std::make_unique<host::ResultsViewLink>(*document_, index,
                                                           host::ResultsViewServices{});
        };
        document_ = std::make_unique<host::CLoomhallDoc>(*app_, frame_, std::move(services));
        ASSERT_TRUE(document_->OnNewDocument());
    }
    int32_t TestIndexNamed(const std::string& name) const {
        for (int32_t i = 0; i < 16; ++i) {
            if (document_->GetTestName(i) == name) {
                return i;
            }
        }
        return -1;
    }
    // A total row and a flow row of one iteration at one frame size, committed as a run's are.
    void CommitJitterResults(wickmere::CWickmereIn& object, int32_t iteration, int32_t size) {
        auto* block = new ibenchkit::CResultsData(kJitterTest, ibenchkit::ResultKind::Results);
        for (const auto& [name, type] : {std::pair{"Total", 0}, {"Flow 1", 2}}) {
            auto* row = new ibenchkit::JitterResultRecord;
            row->id = iteration;
            row->name = name;
            row->type = type;
            row->frameSize = size;
            row->txFrames = 1000;
            row->rxFrames = 1000;
            row->history[0] = 1000;
            block->rows.push_back(row);
        }
        object.Loomhall()->QueueResults(kJitterTest, block);
        document_->CommitResults(block);
    }
    static std::vector<std::string> Items(const host::CResultsView& view, int32_t combo) {
        std::vector<std::string> items;
        const auto id = host::IDC_VARIANT_COMBO_FIRST + combo;
        items.reserve(size_t(view.controls().itemCount(id)));
        for (int32_t i = 0; i < view.controls().itemCount(id); ++i) {
            items.push_back(view.controls().itemText(id, i));
        }
        return items;
    }
};

TEST_F(ResultsBehindTheHost, TheLatencyDistributionViewShowsTheSnapInsDescriptions) {
    wickmere::CWickmereIn& object = *factory_->made.back();
    object.GetSetup().Parameters().test.frameSizeAutomation = 1;
    object.GetSetup().Parameters().test.steppedFrameSizes = 1;
    object.GetSetup().Parameters().test.frameSizeStart = 64;
    object.GetSetup().Parameters().test.frameSizeEnd = 1518;
    object.GetSetup().Parameters().test.frameSizeStep = 0;
    object.GetSetup().Parameters().test.currentFrameSize = 1518;
    object.GetSetup().Parameters().iterationMarks[0] = {
        1, 3}; // the jitter test's current iteration and count
    object.GetSetup().Tables().latencyBuckets[0] = 12.5;
    CommitJitterResults(object, 1, 1518);

    const int32_t index = TestIndexNamed("Latency Distribution");
    ASSERT_GE(index, 0);
    ASSERT_TRUE(document_->ShowView(index));
    ASSERT_NE(document_->View(index), nullptr);
    host::CResultsView* view = document_->View(index)->Results();
    ASSERT_NE(view, nullptr);

    // The variables: the frame sizes and the iterations, each at its current value.
    EXPECT_EQ(view->controls().text(host::IDC_VARIANT_LABEL_FIRST), "Frame Size: ");
    EXPECT_EQ(Items(*view, 0), (std::vector<std::string>{"64", "1518"}));
    EXPECT_EQ(view->controls().text(host::IDC_VARIANT_COMBO_FIRST), "1518");
    EXPECT_EQ(view->controls().text(host::IDC_VARIANT_LABEL_FIRST + 1), "Iteration: ");
    EXPECT_EQ(Items(*view, 1), (std::vector<std::string>{"1", "2", "3"}));
    EXPECT_EQ(view->controls().text(host::IDC_VARIANT_COMBO_FIRST + 1), "1");

    // The chart: its axis captions and series caption from the test's description.
    host::IResultTab* chart = view->Pane(host::ResultTabKind::Chart);
    ASSERT_NE(chart, nullptr);
    ASSERT_NE(chart->Chart(), nullptr);
    std::vector<std::string> labels;
    for (int32_t i = 0; i < chart->Chart()->componentCount(); ++i) {
        if (chart->Chart()->isLabel(i)) {
            labels.push_back(chart->Chart()->component(i).text);
        }
    }
    EXPECT_EQ(labels, (std::vector<std::string>{"Frames", "8 Buckets (uSec)", "Groups & Flows"}));

    // The summary's bucket columns under the snap-in's bucket labels.
    host::IResultTab* summary = view->Pane(host::ResultTabKind::Summary);
    ASSERT_NE(summary, nullptr);
    ASSERT_NE(summary->Grid(), nullptr);
    std::vector<std::string> headings;
    for (int32_t c = 0; c <= summary->Grid()->colCount(); ++c) { // data columns from 1
        const std::string text = summary->Grid()->displayText(0, c);
        if (text.rfind("<=", 0) == 0) {
            headings.push_back(text);
        }
    }
    EXPECT_EQ(headings,
              (std::vector<std::string>{"<=12.5 uSec", "<=7 uSec", "<=10 uSec", "<=20 uSec",
                                        "<=50 uSec", "<=100 uSec", "<=150 uSec", "<=300 uSec"}));
}

} // namespace
} // namespace wickmere_test

namespace wickmere_test {
namespace {

// A snap-in object the host makes for a profile whose settings file is "setup.ini" of its own,
// talking to it through the host's interface.
class ParametersInTheProfile : public PortsBehindTheHost {
protected:
    void SetUp() override {
        PortsBehindTheHost::SetUp();
        setupIni_ = (dir_ / "setup.ini").string();
        kit_ = std::make_unique<host::CBenchkit>("BrannockSystems.Wickmere", setupIni_, 0);
        kit_->SetMainFrame(&frame_);
        kit_->SetPorts(&app_->Ports());
        kit_->SetDocument(document_.get());
        kit_->Initialize();
        ASSERT_TRUE(kit_->HasSnapIn());
        object_ = factory_->made.back();
    }
    void TearDown() override {
        kit_.reset();
        PortsBehindTheHost::TearDown();
    }
    void Write(const char* section, const char* key, const char* text) {
        tbx::settings::profile::writeString(setupIni_, section, key, text);
    }
    std::string Read(const char* section, const char* key) const {
        return tbx::settings::profile::getString(setupIni_, section, key, "<missing>", 4096);
    }

    std::string setupIni_;
    std::unique_ptr<host::CBenchkit> kit_;
    wickmere::CWickmereIn* object_ = nullptr;
};

TEST_F(ParametersInTheProfile, NumbersTakeTheirTextForms) {
    struct Case {
        double value;
        int32_t digits; // 0: five decimals
        const char* text;
    };
    const Case cases[] = {
        {0.00001, 8, "1e-005"}, {1, 3, "1."},          {10, 0, "10.00000"},
        {12.5, 8, "12.5"},      {300, 8, "300."},      {1234567890, 8, "1.2345679e+009"},
        {0.125, 3, "0.125"},    {-2.5, 0, "-2.50000"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.digits == 0 ? wickmere::FixedText(c.value, 5)
                                : wickmere::GeneralText(c.value, c.digits),
                  c.text);
    }
}

TEST_F(ParametersInTheProfile, AWrittenSetupEqualsTheGoldenFile) {
    int32_t error = 1;
    object_->SaveTestParameters(&error);
    EXPECT_EQ(error, 0);
    EXPECT_EQ(FileText(setupIni_.c_str()), FileText(GOLDEN_SETUP_INI));
}

TEST_F(ParametersInTheProfile, StoredValuesComeBackInTheirForms) {
    object_->GetSetup().Tables().latencyBuckets[0] = 0.00001;
    object_->GetSetup().Parameters().perTest.latencyOverTimeInterval = 1;
    object_->GetSetup().Parameters().test.startLoad = 10;
    object_->Settings().userInfo[wickmere::kComments] = "first\r\nsecond";
    object_->Settings().bgp.block.prefixLength = 20;
    int32_t error = 0;
    object_->SaveTestParameters(&error);
    EXPECT_EQ(Read("JITTER", "Bucket_0"), "1e-005");
    EXPECT_EQ(Read("LATENCY_OVER_TIME", "Interval"), "1.");
    EXPECT_EQ(Read("COMMON", "StartLoad"), "10.00000");
    EXPECT_EQ(Read("ABSTRACT", "Comments"), "first^^second");
    EXPECT_EQ(Read("BGP", "BaseSubnetMask"), "255.255.240.0");

    object_->Settings().userInfo[wickmere::kComments].clear();
    object_->Settings().bgp.block.prefixLength = 0;
    object_->GetSetup().Tables().latencyBuckets[0] = 3;
    object_->GetSetup().Parameters().setupVersion = "0560005";
    Write("COMMON", "FrameSizeArray", "64,37,128,70000,1518");
    Write("BGP", "BaseSubnetMask", "255.255.240.000");
    object_->LoadTestParameters();
    EXPECT_EQ(object_->Settings().userInfo[wickmere::kComments], "first\r\nsecond");
    EXPECT_EQ(object_->Settings().bgp.block.prefixLength, 20);
    EXPECT_DOUBLE_EQ(object_->GetSetup().Tables().latencyBuckets[0], 0.00001);
    EXPECT_EQ(object_->GetSetup().Parameters().test.frameSizeArray,
              (std::vector<uint32_t>{64, 128, 1518}));
    EXPECT_EQ(object_->GetSetup().Parameters().test.currentFrameSize, 64u);
}

// Reads of the profile's settings file from disk, counted by the settings layer.
struct SetupFileReads {
    static inline std::filesystem::path file;
    static inline int count = 0;
    static void Count(const std::filesystem::path& read) { count += read == file ? 1 : 0; }
};

TEST_F(ParametersInTheProfile, ALoadReadsTheSettingsFileOnceAndTheValuesItHolds) {
    int32_t error = 1;
    object_->SaveTestParameters(&error);
    ASSERT_EQ(error, 0);
    Write("COMMON", "NumLoads", "7");
    object_->GetSetup().Parameters().setupVersion = "0560005";
    SetupFileReads::file = tbx::settings::profile::resolve(setupIni_);
    SetupFileReads::count = 0;
    tbx::settings::profile::setReadObserver(SetupFileReads::Count);
    object_->LoadTestParameters();
    const int firstLoad = SetupFileReads::count;
    // A file written since is read again, once.
    Write("COMMON", "NumLoads", "5");
    SetupFileReads::count = 0;
    object_->LoadTestParameters();
    const int secondLoad = SetupFileReads::count;
    tbx::settings::profile::setReadObserver(nullptr);
    EXPECT_EQ(firstLoad, 1);
    EXPECT_EQ(secondLoad, 1);
    EXPECT_EQ(object_->GetSetup().Parameters().test.numberOfLoads, 5);
    // What a load reads is what the file holds: the golden file loaded and stored again (into
    // a file of its own) is the golden file.
    Write("COMMON", "NumLoads", "10");
    object_->LoadTestParameters();
    std::filesystem::remove(setupIni_);
    object_->SaveTestParameters(&error);
    EXPECT_EQ(FileText(setupIni_.c_str()), FileText(GOLDEN_SETUP_INI));
}

TEST_F(ParametersInTheProfile, OldArchivesAndMissingKeysReadAsTheirRulesSay) {
    object_->GetSetup().Parameters().perTest.throughput.search[0].startRate = 42.5;
    Write("COMMON", "SteppedLoading", "0");
    Write("COMMON", "StartLoad", "7");
    Write("JITTER", "Bucket_3", "9");
    Write("SNAP", "Start", "12");
    object_->GetSetup().Parameters().setupVersion = "0100000";
    object_->LoadTestParameters();
    EXPECT_EQ(object_->GetSetup().Parameters().test.steppedLoading, 1);
    EXPECT_DOUBLE_EQ(object_->GetSetup().Parameters().test.startLoad, 7);
    EXPECT_DOUBLE_EQ(object_->GetSetup().Tables().latencyBuckets[1],
                     9); // the odd names of old archives
    EXPECT_DOUBLE_EQ(object_->GetSetup().Parameters().perTest.snapStart, 12);
    EXPECT_DOUBLE_EQ(object_->GetSetup().Parameters().perTest.throughput.search[0].startRate, 42.5);

    object_->GetSetup().Parameters().setupVersion = "0130000";
    object_->GetSetup().Parameters().test.steppedLoading = 0;
    object_->LoadTestParameters();
    EXPECT_EQ(object_->GetSetup().Parameters().test.steppedLoading, 1);
    object_->GetSetup().Parameters().setupVersion = "0140001";
    object_->LoadTestParameters();
    EXPECT_EQ(object_->GetSetup().Parameters().test.steppedLoading, 0);
}

TEST_F(ParametersInTheProfile, OnlyAnAliasThatDiffersBeyondCaseIsWritten) {
    StartEmulator(FileText(FLOWTEST_CHASSIS));
    Connect();
    wickmere::CWickmereIn& profile = Profile();
    ASSERT_GE(profile.GetSetup().Ports().entries.size(), 2u);
    const std::string first = profile.GetSetup().GetPortDisplayName(0);
    const std::string second = profile.GetSetup().GetPortDisplayName(1);
    std::string lower = first;
    for (char& c : lower) {
        c = char(std::tolower(static_cast<unsigned char>(c)));
    }
    std::strcpy(profile.GetSetup().Ports().entries[0]->engine.portName, lower.c_str());
    std::strcpy(profile.GetSetup().Ports().entries[1]->engine.portName, "Core");
    int32_t error = 0;
    profile.SaveTestParameters(&error);
    const std::string file = document_->NewProfileSetupPath();
    EXPECT_EQ(tbx::settings::profile::getString(file, "PORTNAME", first.c_str(), "<missing>", 64),
              "<missing>");
    EXPECT_EQ(tbx::settings::profile::getString(file, "PORTNAME", second.c_str(), "", 64), "Core");

    // The profile's own settings file of a new profile: loading reads nothing.
    tbx::settings::profile::writeString(file, "COMMON", "NumLoads", "77");
    profile.LoadTestParameters();
    EXPECT_NE(profile.GetSetup().Parameters().test.numberOfLoads, 77);
}

} // namespace
} // namespace wickmere_test

namespace wickmere_test {
namespace {

// Values of a profile's settings file outside the pages' ranges: below a range they take their
// default, above it its maximum, and the user is told which keys changed; the run's record holds
// the seconds as milliseconds without wrapping.
TEST_F(ParametersInTheProfile, ValuesOutsideTheirRangesAreCorrectedOnLoad) {
    struct Case {
        const char* section;
        const char* key;
        const char* stored;
        std::function<double(const wickmere::CWickmereIn&)> read;
        double expected;
    };
    using O = const wickmere::CWickmereIn&;
    const Case cases[] = {
        {"COMMON", "Duration", "-5", [](O o) { return o.GetSetup().Parameters().test.duration; },
         30},
        {"COMMON", "Duration", "5000000",
         [](O o) { return o.GetSetup().Parameters().test.duration; }, 259200},
        {"COMMON", "Burst", "0", [](O o) { return o.GetSetup().Parameters().test.burst; }, 1},
        {"COMMON", "BurstCount", "-2",
         [](O o) { return o.GetSetup().Parameters().test.burstCount; }, 2500000},
        {"COMMON", "NumLoads", "500",
         [](O o) { return o.GetSetup().Parameters().test.numberOfLoads; }, 10},
        {"COMMON", "StartLoad", "-3.00000",
         [](O o) { return o.GetSetup().Parameters().test.startLoad; }, 10},
        {"COMMON", "StopFrameSize", "70000",
         [](O o) { return o.GetSetup().Parameters().test.frameSizeEnd; }, 65536},
        {"COMMON", "LearnCount", "0", [](O o) { return o.GetSetup().Parameters().learning.count; },
         1},
        {"COMMON", "ARPDelay", "-1",
         [](O o) { return o.GetSetup().Parameters().learning.arpDelay; }, 0},
        {"COMMON", "Delay Before Transmit(mS)", "-1294967296",
         [](O o) { return o.GetSetup().Parameters().options.delayBeforeTransmitMs; }, 0},
        {"COMMON", "MPLS LSP setup timer(mS)", "0",
         [](O o) { return o.GetSetup().Parameters().options.mplsSetupTimerMs; }, 30000},
        {"COMMON", "SampleIterDuration", "-2",
         [](O o) { return o.GetSetup().Parameters().sampleIteration.duration; }, 10},
        {"LATENCY_OVER_TIME", "Interval", "0.",
         [](O o) { return o.GetSetup().Parameters().perTest.latencyOverTimeInterval; }, 1},
        {"SNAP", "Count", "0", [](O o) { return o.GetSetup().Parameters().perTest.snapCount; },
         100},
    };
    for (const Case& c : cases) {
        frame_.boxes.clear();
        object_->GetSetup().Parameters().setupVersion = "0300000";
        Write(c.section, c.key, c.stored);
        object_->LoadTestParameters();
        EXPECT_EQ(c.read(*object_), c.expected) << c.key << "=" << c.stored;
        ASSERT_EQ(frame_.boxes.size(), 1u) << c.key;
        EXPECT_EQ(frame_.boxes[0].second, 48);
        EXPECT_NE(frame_.boxes[0].first.find(std::string(": ") + c.key + "."), std::string::npos)
            << frame_.boxes[0].first;
        int32_t error = 0;
        object_->SaveTestParameters(&error); // the corrected value is what the profile keeps
    }

    // Values in range are kept without a word; a burst count is held so that bursts times their
    // size stay a 32-bit frame count.
    frame_.boxes.clear();
    Write("COMMON", "Duration", "259200");
    Write("COMMON", "Burst", "1000");
    Write("COMMON", "BurstCount", "2147483647");
    object_->LoadTestParameters();
    EXPECT_EQ(object_->GetSetup().Parameters().test.duration, 259200u);
    EXPECT_EQ(object_->GetSetup().Parameters().test.burstCount, 4294967u);
    ASSERT_EQ(frame_.boxes.size(), 1u);
    EXPECT_NE(frame_.boxes[0].first.find("BurstCount"), std::string::npos);
    FlowSetupRecord record{};
    object_->FillCommonSetup(record);
    EXPECT_EQ(record.Duration, 259200000u);

    // A value set in memory beyond the pages' reach still gives the record its longest time, not
    // a wrapped one.
    object_->GetSetup().Parameters().test.duration = 5000000;
    object_->GetSetup().Parameters().learning.arpDelay = 5000000;
    object_->FillCommonSetup(record);
    EXPECT_EQ(record.Duration, std::numeric_limits<uint32_t>::max());
    EXPECT_EQ(record.ArpExtraWaitTime, std::numeric_limits<uint32_t>::max());
}

} // namespace
} // namespace wickmere_test

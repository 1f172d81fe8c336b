// The snap-in object: the binding record of each edition and its offered tests, the small
// queries, the refused run, the current-object pointer, and the helpers the pages use.
#include "core/address_text.h"
#include "core/snapin_views.h"
#include "core/test_list.h"
#include "object/wickmere_app.h"
#include "records/recording_host.h"
#include "snapin_fixture.h"
#include "ui/core/splash.h"

#include <fstream>

namespace wickmere_test {
namespace {

namespace profile = tbx::settings::profile;
using ibenchkit::SNAPINPROPERTY;
using wickmere::CWickmereIn;

using SnapInObject = SnapInTest;

struct ExpectedTest {
    const char* name;
    uint32_t index;
    int32_t icon;
    int32_t bitmap;
    std::vector<uint32_t> related;
};

void ExpectTests(const SNAPINPROPERTY& p, const std::vector<ExpectedTest>& expected) {
    ASSERT_EQ(p.testCount, int16_t(expected.size()));
    ASSERT_EQ(p.testNames.size(), expected.size());
    ASSERT_EQ(p.testIcons.size(), expected.size());
    ASSERT_EQ(p.testBitmaps.size(), expected.size());
    EXPECT_EQ(p.TestTypeList, p.secondTypeList);
    for (size_t i = 0; i < expected.size(); ++i) {
        const ExpectedTest& e = expected[i];
        EXPECT_EQ(p.testNames[i], e.name);
        EXPECT_EQ(p.TestTypeList[i], e.index) << e.name;
        EXPECT_EQ(p.testIcons[i], wickmere::imageRef(e.icon)) << e.name;
        EXPECT_EQ(p.testBitmaps[i], wickmere::imageRef(e.bitmap)) << e.name;
        EXPECT_EQ(p.RelatedTests[i], e.related) << e.name;
    }
}

TEST_F(SnapInObject, FlowEditionOffersEightTestsWithJumboListingTheBasicTests) {
    auto object = MakeObject();
    const auto host = tbx::com::Ref<RecordingHost>::adopt(new RecordingHost);
    ibenchkit::VantaPortArray ports;
    SNAPINPROPERTY p;
    p.pLoomhall = host.get();
    p.pPorts = &ports;
    p.optionB = 9;
    p.editionFlag = 3;
    ASSERT_EQ(object->Initialize(&p), tbx::com::S_OK);
    ExpectTests(p, {{"Throughput", 5, 242, 314, {}},
                    {"Jumbo", 4, 143, 316, {0, 1, 2}},
                    {"Frame Loss", 0, 140, 310, {}},
                    {"Latency", 1, 141, 312, {}},
                    {"Latency Distribution", 2, 142, 313, {}},
                    {"Latency Over Time", 6, 266, 355, {}},
                    {"Latency Snap Shot", 3, 144, 315, {}},
                    {"Pathfinch", 7, 229, 734, {}}});
    EXPECT_EQ(p.firmwareCodeA, "A0012640");
    EXPECT_EQ(p.firmwareCodeB, "A0012640");
    EXPECT_EQ(p.oldestVersion, "0100007");
    EXPECT_EQ(p.profileVersion, "0560005");
    EXPECT_EQ(p.snapInVersion, "0560005");
    EXPECT_EQ(p.optionA, 16);
    EXPECT_EQ(p.optionB, 1);
    EXPECT_EQ(p.editionFlag, 0);
    EXPECT_EQ(p.productName, "Rillway");
    EXPECT_EQ(p.editionName, "Rillway");
    EXPECT_FALSE(p.engineVersion.empty());
    // The pictures lie in the share folder beside the library folder.
    EXPECT_EQ(tbxui::imagePath(wickmere::kImageBase + 314),
              (dir_ / "share" / "wickmere" / "314.png").string());
    int32_t voice = -1;
    object->GetVoIPFlag(&voice);
    EXPECT_EQ(voice, 0);
}

TEST_F(SnapInObject, TheObjectHoldsOneReferenceOnTheHostInterface) {
    const auto host = tbx::com::Ref<RecordingHost>::adopt(new RecordingHost);
    const auto references = [&host] {
        host->addRef();
        return host->release();
    };
    {
        auto object = MakeObject();
        SNAPINPROPERTY p;
        p.pLoomhall = host.get();
        object->Initialize(&p);
        object->Initialize(&p); // bound again: still one reference
        EXPECT_EQ(references(), 2u);
    }
    EXPECT_EQ(references(), 1u); // given back at the end
}

TEST_F(SnapInObject, VoiceEditionOffersFiveTests) {
    auto object = MakeObject("Parlan");
    SNAPINPROPERTY p;
    ASSERT_EQ(object->Initialize(&p), tbx::com::S_OK);
    ExpectTests(p, {{"Voice QoS", 8, 244, 246, {0, 1, 2}},
                    {"Frame Loss", 0, 140, 310, {}},
                    {"Latency", 1, 141, 312, {}},
                    {"Latency Distribution", 2, 142, 313, {}},
                    {"Throughput", 5, 242, 314, {}}});
    EXPECT_EQ(p.oldestVersion, "0111005");
    EXPECT_EQ(p.profileVersion, "0560005");
    EXPECT_EQ(p.snapInVersion, "0100019");
    EXPECT_EQ(p.optionA, 21);
    EXPECT_EQ(p.optionB, 0);
    EXPECT_EQ(p.productName, "Rillway");
    EXPECT_EQ(p.editionName, "Parlance");
    EXPECT_EQ(wickmere::theApp().AppName(), "Parlance"); // captions the library's own boxes
    int32_t voice = -1;
    object->GetVoIPFlag(&voice);
    EXPECT_EQ(voice, 1);
}

TEST_F(SnapInObject, ATestThatIsNotImplementedIsNotOffered) {
    profile::writeString(SettingsFile(), "Jumbo", "Implemented", "0");
    auto object = MakeObject();
    SNAPINPROPERTY p;
    object->Initialize(&p);
    ASSERT_EQ(p.testCount, 7);
    EXPECT_EQ(std::ranges::count(p.testNames, std::string("Jumbo")), 0);
    ASSERT_EQ(object->TestLists()->size(), 7u);
    for (const auto& list : *object->TestLists()) {
        EXPECT_TRUE(list.empty());
    }
}

TEST_F(SnapInObject, SmallQueries) {
    auto object = MakeObject();
    std::string field;
    object->TrackerFieldName(&field);
    EXPECT_EQ(field, "QoS");
    object->GetSetup().Parameters().trackerFields.names[2] = "DSCP";
    object->GetSetup().Parameters().trackerFields.index = 2;
    object->TrackerFieldName(&field);
    EXPECT_EQ(field, "DSCP");

    int32_t samples = 0;
    object->Settings().general.detailSampling = 0;
    object->SamplingDetailNum(&samples);
    EXPECT_EQ(samples, 9999999); // fast mode, whatever DetailSampling says
    object->GetSetup().Parameters().fastMode = 0;
    object->SamplingDetailNum(&samples);
    EXPECT_EQ(samples, 0);
    object->SamplingChartNum(&samples);
    EXPECT_EQ(samples, 0);
    object->Settings().general.chartSampling = 1;
    object->SamplingChartNum(&samples);
    EXPECT_EQ(samples, 32);

    ibenchkit::SnapInChartInfoArray charts(2);
    EXPECT_EQ(object->GetChartInfo(&charts, 9), tbx::com::S_FALSE);
    EXPECT_EQ(charts.size(), 2u);
    int32_t processed = 1;
    object->FilterDllMsg(nullptr, &processed);
    EXPECT_EQ(processed, 0);
}

TEST_F(SnapInObject, ARunWithoutPortsIsRefused) {
    auto object = MakeObject();
    const auto host = tbx::com::Ref<RecordingHost>::adopt(new RecordingHost);
    SNAPINPROPERTY p;
    p.pLoomhall = host.get();
    object->Initialize(&p);
    int32_t error = 0;
    object->PrepareForRun(0, &error);
    EXPECT_EQ(error, 1);
    ASSERT_EQ(host->boxes.size(), 1u);
    EXPECT_EQ(host->boxes[0],
              std::make_pair(std::string("Error: No ports available for test!"), 48));
}

TEST_F(SnapInObject, SplashShowsTheEditionPictureUntilRemoved) {
    for (const auto& [name, bitmap] : {std::pair{"rillwy", 307}, std::pair{"Parlan", 258}}) {
        auto object = MakeObject(name);
        object->CreateSplash(nullptr);
        ASSERT_NE(object->SplashWindow(), nullptr);
        EXPECT_TRUE(object->SplashWindow()->visible());
        EXPECT_EQ(object->SplashWindow()->bitmap(), wickmere::kImageBase + bitmap);
        EXPECT_EQ(object->SplashWindow()->caption(), "Tarnbox");
        object->Splash();
        EXPECT_EQ(object->SplashWindow(), nullptr);
        object->Splash(); // a second removal does nothing
    }
}

// Shows the splash as a program with a screen would, on a clock the test advances.
class RecordingViews final : public wickmere::SnapInViews {
public:
    tbxui::TimerService& Timers() override { return clock; }
    std::shared_ptr<void> ShowSplash(tbxui::SplashScreen& splash) override {
        shown.push_back(&splash);
        auto view = std::make_shared<int>(0);
        lastView = view;
        return view;
    }
    tbxui::FakeClock clock;
    std::vector<tbxui::SplashScreen*> shown;
    std::weak_ptr<int> lastView;
};

TEST_F(SnapInObject, TheViewsShowTheSplashForItsDisplayTime) {
    RecordingViews views;
    wickmere::installSnapInViews(&views);
    auto object = MakeObject();
    object->CreateSplash(nullptr);
    ASSERT_EQ(views.shown.size(), 1u);
    EXPECT_EQ(views.shown[0], object->SplashWindow());
    EXPECT_FALSE(views.lastView.expired());
    views.clock.advance(999);
    EXPECT_TRUE(object->SplashWindow()->visible());
    views.clock.advance(1); // 1000 ms: gone by itself
    EXPECT_FALSE(object->SplashWindow()->visible());
    object->Splash(); // the host's end of the splash takes the window
    EXPECT_TRUE(views.lastView.expired());
    object->CreateSplash(nullptr);
    object.reset(); // an object that ends takes its splash with it
    EXPECT_TRUE(views.lastView.expired());
    wickmere::installSnapInViews(nullptr);
}

TEST_F(SnapInObject, EndingAnOlderObjectKeepsTheNewerOneCurrent) {
    auto prototype = MakeObject();
    EXPECT_EQ(CWickmereIn::Current(), prototype.get());
    auto profileObject = MakeObject();
    EXPECT_EQ(CWickmereIn::Current(), profileObject.get());
    prototype.reset();
    EXPECT_EQ(CWickmereIn::Current(), profileObject.get());
    profileObject.reset();
    EXPECT_EQ(CWickmereIn::Current(), nullptr);
}

TEST(PortAddressText, DefaultAddressesAndMacTexts) {
    struct Case {
        int32_t n;
        const char* address;
        const char* gateway;
        const char* network;
    };
    for (const Case& c : {Case{1, "192085001002", "192085001001", "192085001000"},
                          Case{255, "192085255002", "192085255001", "192085255000"},
                          Case{257, "192086001002", "192086001001", "192086001000"}}) {
        const auto a = wickmere::DefaultPortAddress(c.n);
        EXPECT_EQ(a.address, c.address) << c.n;
        EXPECT_EQ(a.gateway, c.gateway) << c.n;
        EXPECT_EQ(a.network, c.network) << c.n;
        EXPECT_EQ(a.mask, "255255255000");
    }
    EXPECT_EQ(wickmere::ipv4Text(wickmere::ipv4FromDigits("192085001002"), true),
              "192.085.001.002");
    EXPECT_EQ(wickmere::ipv4FromDigits("1920850"), (wickmere::Ipv4Bytes{192, 85, 0, 0}));
    EXPECT_EQ(wickmere::MakeMacText(0x1234), "001234000001");
    const wickmere::MacBytes mac{0x00, 0x11, 0x22, 0x33, 0x44, 0x55};
    EXPECT_EQ(wickmere::FormatPortMac(mac, true, 7, true), "00-11-22-00-07-55");
    EXPECT_EQ(wickmere::FormatPortMac(mac, false, 7, true), "00-11-22-33-44-55");
    EXPECT_EQ(wickmere::FormatPortMac(mac, true, 7, false), "001122000755");
    EXPECT_EQ(wickmere::macFromText("0011223"), (wickmere::MacBytes{0, 0x11, 0x22, 0, 0, 0}));
    // Pieces that are not plain digits read as the C library reads them.
    EXPECT_EQ(wickmere::macFromText("aBf 1x-1zz0x"),
              (wickmere::MacBytes{0xAB, 0x0F, 0x01, 0xFF, 0x00, 0x00}));
    EXPECT_EQ(wickmere::ipv4FromDigits(" 12+3430-1x9"), (wickmere::Ipv4Bytes{12, 34, 30, 1}));
    // The bytes behind the texts.
    EXPECT_EQ(wickmere::MakeMacBytes(0x1234), wickmere::macFromText("001234000001"));
    EXPECT_EQ(wickmere::PortMacBytes(mac, true, 7),
              (wickmere::MacBytes{0x00, 0x11, 0x22, 0x00, 0x07, 0x55}));
}

TEST_F(SnapInObject, ActiveFlowsAreCountedOnceUntilTheListChanges) {
    auto object = MakeObject();
    EXPECT_EQ(object->GetSetup().CountActiveFlows(), 0);
    auto flow = [](int32_t active, bool multicast, int32_t receivers) {
        auto f = std::make_unique<wickmere::CFlowData>();
        f->active = active;
        f->SetDestinationMode(multicast ? 2 : 1);
        f->receiverCount = receivers;
        return f;
    };
    object->GetSetup().Flows().flows.push_back(flow(1, true, 3));
    object->GetSetup().FlowsChanged();
    EXPECT_EQ(object->GetSetup().CountActiveFlows(), 3);
    object->GetSetup().Flows().flows.push_back(flow(1, false, 0));
    object->GetSetup().Flows().flows.push_back(flow(0, false, 0));
    object->GetSetup().Flows().flows.push_back(flow(1, true, 0));
    EXPECT_EQ(object->GetSetup().CountActiveFlows(), 3); // cached: the change was not announced
    object->GetSetup().FlowsChanged();
    EXPECT_EQ(object->GetSetup().CountActiveFlows(), 5);
}

TEST_F(SnapInObject, PortLookupsOutsideTheListAnswerNull) {
    auto object = MakeObject();
    ibenchkit::VANTAPORT record{};
    record.nHub = 1;
    record.nSlot = 2;
    record.nPort = 3;
    object->GetSetup().Ports().records.push_back(&record);
    object->GetSetup().Ports().entries.push_back(std::make_unique<wickmere::CPortData>());
    ibenchkit::VANTAPORT* vanta = &record;
    for (const int32_t index : {-1, 1}) {
        vanta = &record;
        EXPECT_EQ(object->GetSetup().GetPort(index, &vanta), nullptr) << index;
        EXPECT_EQ(vanta, nullptr) << index;
    }
    EXPECT_EQ(object->GetSetup().GetPort(0, &vanta), object->GetSetup().Ports().entries[0].get());
    EXPECT_EQ(vanta, &record);
    int32_t index = -1;
    EXPECT_EQ(object->GetSetup().FindPort(1, 2, 3, &vanta, &index),
              object->GetSetup().Ports().entries[0].get());
    EXPECT_EQ(vanta, &record);
    EXPECT_EQ(index, 0);
    EXPECT_EQ(object->GetSetup().FindPort(1, 2, 4, &vanta, &index), nullptr);
    EXPECT_EQ(vanta, nullptr);
    EXPECT_EQ(index, -1);

    std::memcpy(object->GetSetup().Ports().entries[0]->engine.medium.ethernet.macAddress,
                "\x00\x11\x22\x33\x44\x55", 6);
    EXPECT_EQ(object->FormatPortMac(*object->GetSetup().Ports().entries[0], 7, true),
              "00-11-22-00-07-55");
    object->GetSetup().Ports().aliases["1:2/3"] = "Uplink";
    std::string name = "1:2/3";
    object->VerifyPortName(&name);
    EXPECT_EQ(name, "Uplink");
    name = "1:2/4";
    object->VerifyPortName(&name);
    EXPECT_EQ(name, "1:2/4");

    for (const int32_t port : {5, 2, 9, 5, 0}) {
        object->GetSetup().InsertId(port);
    }
    EXPECT_EQ(object->GetSetup().Ports().igmpIds, (std::vector<int32_t>{0, 2, 5, 5, 9}));
    object->GetSetup().ClearIdList();
    EXPECT_TRUE(object->GetSetup().Ports().igmpIds.empty());
}

TEST_F(SnapInObject, MulticastLookupsThatMissAnswerTheEmptyGroup) {
    auto object = MakeObject();
    auto group = std::make_unique<wickmere::CMulticastIPGroup>();
    group->address = "225.0.0.1";
    wickmere::CMulticastIPGroup* stored = group.get();
    object->GetSetup().MulticastGroups().push_back(std::move(group));
    EXPECT_EQ(&object->GetSetup().FindMulticastGroup("225.0.0.1"), stored);
    EXPECT_EQ(&object->GetSetup().GetMulticastGroupAt(0), stored);
    for (wickmere::CMulticastIPGroup* miss : {&object->GetSetup().FindMulticastGroup("225.0.0.2"),
                                              &object->GetSetup().GetMulticastGroupAt(1),
                                              &object->GetSetup().GetMulticastGroupAt(-1)}) {
        EXPECT_NE(miss, stored);
        EXPECT_TRUE(miss->address.empty());
        EXPECT_TRUE(miss->receiverPorts.empty());
    }
    EXPECT_EQ(&object->GetSetup().FindMulticastGroup("x"),
              &object->GetSetup().GetMulticastGroupAt(7)); // one shared
}

// Records the pages the help handler opens.
class RecordingLauncher final : public tbx::help::UrlLauncher {
public:
    int Open(const std::string& target) override {
        opened.push_back(target);
        return tbx::help::kOpened;
    }
    std::vector<std::string> opened;
};

TEST_F(SnapInObject, HelpOpensTheContextTopicOfTheLibrarysHelpFile) {
    const fs::path folder = dir_ / "lib" / "rillwy";
    fs::create_directories(folder);
    std::ofstream(folder / "rillwy.map") << "534=setup.htm#load\n";
    std::ofstream(folder / "index.htm") << "<html></html>";
    RecordingLauncher launcher;
    wickmere::CWickmereApp app(LibraryDir(), launcher);
    EXPECT_EQ(app.HelpFilePath(), (dir_ / "lib" / "rillwy.chm").string());
    struct Case {
        uint32_t context;
        uint32_t command;
        const char* page;
    };
    for (const Case& c : {Case{534, 1, "/rillwy/setup.htm#load"}, Case{99, 1, "/rillwy/index.htm"},
                          Case{534, 3, "/rillwy/index.htm"}}) {
        launcher.opened.clear();
        app.WinHelp(c.context, c.command);
        ASSERT_EQ(launcher.opened.size(), 1u) << c.context;
        EXPECT_TRUE(launcher.opened[0].ends_with(c.page)) << launcher.opened[0];
    }
}

} // namespace
} // namespace wickmere_test

// The test set-up windows in the UI gallery: the "Test Setup" tab with its nested sheet, the
// Test Iterations, Learning, Individual Tests, Pathfinch, Sample Iteration and DHCP pages, the
// "User Info" tab, the two random-range dialogs, the custom loads per flow and its three
// conversion dialogs, each over a snap-in object of its own in a temporary folder.
#include "core/flow_data.h"
#include "core/group_data.h"
#include "object/wickmere_in.h"
#include "test_setup/abstract_page.h"
#include "test_setup/individual_tests_page.h"
#include "test_setup/parameters_page.h"
#include "test_setup/pathfinch_page.h"
#include "test_setup/rand_dialogs.h"
#include "test_setup/rate_per_flow.h"

#include "ui/qt/control_binder.h"
#include "ui/qt/dialog_runner.h"
#include "ui/qt/gallery.h"
#include "ui/qt/grid_view.h"
#include "ui/qt/qt_text.h"
#include "ui/qt/sheet_view.h"

#include <QDialog>
#include <QVBoxLayout>

#include <atomic>
#include <filesystem>
#include <unistd.h>

namespace wickmere::qt {

namespace {

namespace fs = std::filesystem;

constexpr std::time_t kSampleLease = 1700000000;
std::atomic<int> sampleCount{0};

// A snap-in object whose settings file lies in a folder of its own; its pages are shown in a
// sheet that owns nothing of the object's own sheet.
struct SetupSample {
    SetupSample()
        : dir(fs::temp_directory_path() / ("wickmere-setup-gallery-" + std::to_string(getpid()) +
                                           "-" + std::to_string(sampleCount++))) {
        fs::create_directories(dir / "bin");
        object = tbx::com::Ref<CWickmereIn>::adopt(
            new CWickmereIn(hostProgramAt((dir / "bin" / "rillwy").string()), dir.string()));
        object->SetClock(clock);
    }
    ~SetupSample() {
        object = {};
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    CParameters& Parameters() {
        return dynamic_cast<CParameters&>(*object->Sheet().GetPage(kTestSetupPage));
    }
    // The "Test Setup" tab made, and with it the nested sheet.
    tbxui::Sheet& Nested() {
        if (holder.pageCount() == 0) {
            holder.addPage(Parameters());
        }
        return *Parameters().NestedSheet().Sheet();
    }

    fs::path dir;
    FakeWallClock clock{kSampleLease - 86400};
    tbx::com::Ref<CWickmereIn> object;
    tbxui::Sheet holder;
};

tbxui::qt::GallerySample keepWith(std::shared_ptr<SetupSample> sample,
                                  std::unique_ptr<tbxui::qt::SheetView> view, tbxui::Page& page,
                                  int32_t index) {
    tbxui::qt::GallerySample s;
    s.controls = &page.controls();
    s.sized = view->pageWidget(index);
    s.window = std::move(view);
    s.keep = std::move(sample);
    return s;
}

tbxui::qt::GallerySample testSetupSample() {
    auto sample = std::make_shared<SetupSample>();
    sample->Nested();
    auto view = std::make_unique<tbxui::qt::SheetView>(sample->holder);
    return keepWith(sample, std::move(view), sample->Parameters(), 0);
}

// One page of the nested sheet, shown in a view of the nested sheet.
tbxui::qt::GallerySample nestedSample(const std::function<void(CWickmereIn&)>& setUp,
                                      SetupSheetPageNumber number) {
    auto sample = std::make_shared<SetupSample>();
    setUp(*sample->object);
    tbxui::Sheet& nested = sample->Nested();
    nested.setActivePage(number);
    auto view = std::make_unique<tbxui::qt::SheetView>(nested);
    return keepWith(sample, std::move(view), nested.page(number), number);
}

tbxui::qt::GallerySample iterationsSample(bool frameCount) {
    return nestedSample(
        [frameCount](CWickmereIn& o) {
            TestParameters& p = o.GetSetup().Parameters().test;
            p.frameSizeAutomation = 1;
            p.frameSizeStart = 64;
            p.frameSizeStep = 100;
            p.frameCountOrDuration = frameCount ? 1 : 0;
            p.burst = 1000;
            p.burstCount = 2500;
            p.offeredLoadFlag = frameCount ? 0 : 1;
        },
        kTestIterationsPage);
}

tbxui::qt::GallerySample sampleIterationSample() {
    return nestedSample(
        [](CWickmereIn& o) {
            o.GetSetup().Parameters().sampleIteration.enabled = 1;
            o.GetSetup().Parameters().sampleIteration.duration = 5;
        },
        kSampleIterationPage);
}

tbxui::qt::GallerySample individualSample(bool asymmetric) {
    return nestedSample(
        [asymmetric](CWickmereIn& o) {
            ThroughputSettings& t = o.GetSetup().Parameters().perTest.throughput;
            t.testType = asymmetric ? CTestSetupIndividualTests::kAsymmetric
                                    : CTestSetupIndividualTests::kStandard;
            t.search[0] = {50, 10, 100, 10, 0.5, 0, 0.05f, 0, 1};
            t.search[1] = {20, 5, 40, 5, 0.5, 0, 0.1f, 0, 2};
            o.GetSetup().Parameters().perTest.snapCount = 100;
            o.GetSetup().Parameters().perTest.latencyOverTimeInterval = 1;
            const char* const names[] = {"Upstream flows", "Downstream flows"};
            for (int32_t i = 0; i < 2; ++i) {
                o.GetSetup().Flows().AddFlow(std::make_unique<CFlowData>(names[i], 1003, i, 1 - i));
                o.GetSetup().Groups().push_back(std::make_unique<CGroupData>(names[i]));
                o.GetSetup().Groups().back()->AddFlow(uint32_t(i));
            }
            t.upstreamGroup = names[0];
            t.downstreamGroup = names[1];
        },
        kIndividualTestsPage);
}

tbxui::qt::GallerySample learningSample() {
    return nestedSample([](CWickmereIn& o) { o.GetSetup().Parameters().learning.mode = 1; },
                        kLearningPage);
}

tbxui::qt::GallerySample pathfinchSample() {
    return nestedSample(
        [](CWickmereIn& o) {
            TrackerFields& f = o.GetSetup().Parameters().trackerFields;
            f.index = 0;
            f.filterIndex = 1;
            f.rxCardType = CTestSetupPathfinc::kPosCard;
            f.names = {"Custom", "QoS", "QoS", "QoS", "QoS", "QoS"};
            o.GetSetup().Parameters().tracker = CTracker("Precedence", 15, 0xE000);
        },
        kPathfinchPage);
}

tbxui::qt::GallerySample dhcpSample() {
    return nestedSample([](CWickmereIn& o) { o.m_dhcpLeaseExpiry = kSampleLease; }, kDhcpPage);
}

tbxui::qt::GallerySample userInfoSample() {
    auto sample = std::make_shared<SetupSample>();
    UserInfo& info = sample->object->Settings().userInfo;
    info[kUserName] = "Ada Wren";
    info[kEmail] = "ada.wren@example.com";
    info[kTelephone] = "+44 20 7946 0000";
    info[kCompany] = "Tarnbox Labs";
    info[kDepartment] = "Test Engineering";
    info[kDateOfTest] = "2026-12-18";
    info[kDeviceUnderTest] = "Edge router R2";
    info[kComments] = "Frame loss at 64 bytes, firmware 4.2.";
    tbxui::Page& page = *sample->object->Sheet().GetPage(kUserInfoPage);
    sample->holder.addPage(page);
    auto view = std::make_unique<tbxui::qt::SheetView>(sample->holder);
    return keepWith(sample, std::move(view), page, 0);
}

template <class D> tbxui::qt::GallerySample dialogSample(std::shared_ptr<D> dialog) {
    dialog->begin();
    tbxui::qt::GallerySample s;
    s.window = std::make_unique<tbxui::qt::DialogWindow>(*dialog);
    s.controls = &dialog->controls();
    s.keep = std::move(dialog);
    return s;
}

tbxui::qt::GallerySample randomLoadSample(const char* caption) {
    auto dialog = std::make_shared<randdlg>(96, 960, randdlg::kEthernetBitTime, 0, nullptr);
    dialog->SetCaption(caption);
    return dialogSample(std::move(dialog));
}

struct RatePerFlowSample {
    SetupSample setup;
    std::unique_ptr<CRatePerFlowMultiIters> dialog;
};

tbxui::qt::GallerySample ratePerFlowSample() {
    auto sample = std::make_shared<RatePerFlowSample>();
    sample->setup.object->GetSetup().Tables().rateRows.sequences = {
        {0, 10, 20, 30, 40, 50}, {1, 100, 200, 300, 400, 500}, {4, 14880, 7440, 3720, 1860, 930}};
    sample->dialog =
        std::make_unique<CRatePerFlowMultiIters>(sample->setup.object->Context(), RpfServices{});
    sample->dialog->begin();
    sample->dialog->Grid().setCurrentCell(2, 1);
    tbxui::qt::GallerySample s;
    s.window = std::make_unique<tbxui::qt::DialogWindow>(*sample->dialog);
    const QString grid = QStringLiteral("ctl%1").arg(IDC_RPF_GRID);
    s.gridRows = {{grid, 3}};
    s.menus = {{grid, 2, 1}};
    s.controls = &sample->dialog->controls();
    s.horizontalScrollAllowed = true;
    s.keep = std::move(sample);
    return s;
}

const tbxui::qt::GalleryRegistration kTestSetup("Test Setup", "Test Iterations in front",
                                                testSetupSample);
const tbxui::qt::GalleryRegistration kIterationsByDuration("Test Iterations", "by duration",
                                                           [] { return iterationsSample(false); });
const tbxui::qt::GalleryRegistration kIterationsByCount("Test Iterations", "by frame count",
                                                        [] { return iterationsSample(true); });
const tbxui::qt::GalleryRegistration kSampleIteration("Sample Iteration", "run before the test",
                                                      sampleIterationSample);
const tbxui::qt::GalleryRegistration kIndividualStandard("Individual Tests", "standard",
                                                         [] { return individualSample(false); });
const tbxui::qt::GalleryRegistration kIndividualAsymmetric("Individual Tests", "asymmetric",
                                                           [] { return individualSample(true); });
const tbxui::qt::GalleryRegistration kRatePerFlow(CRatePerFlowMultiIters::kCaption,
                                                  "three sequences in %, Mbps and fps",
                                                  ratePerFlowSample);
const tbxui::qt::GalleryRegistration kRpfBandwidth("Display Rate Conversion", "port speed", [] {
    return dialogSample(std::make_shared<CRPFDlgBandwidth>());
});
const tbxui::qt::GalleryRegistration kRpfFrameSize("Display Rate Conversion", "frame size", [] {
    return dialogSample(std::make_shared<CRPFDlgFrameSize>());
});
const tbxui::qt::GalleryRegistration
    kRpfBoth("Display Rate Conversion", "port speed and frame size",
             [] { return dialogSample(std::make_shared<CRPFDlgFrameSizeBandWidth>()); });
const tbxui::qt::GalleryRegistration kLearning("Learning", "None", learningSample);
const tbxui::qt::GalleryRegistration kPathfinch("Pathfinch", "POS Card, cells 0 to 2",
                                                pathfinchSample);
const tbxui::qt::GalleryRegistration kDhcp("DHCP", "with a lease", dhcpSample);
const tbxui::qt::GalleryRegistration kUserInfo("User Info", "filled in", userInfoSample);
const tbxui::qt::GalleryRegistration kRandomRate("Random IFG Setup", "Random Rate Setup",
                                                 [] { return randomLoadSample(""); });
const tbxui::qt::GalleryRegistration
    kTrueRandom("Random IFG Setup", "True Random (R) Rate Range",
                [] { return randomLoadSample("True Random (R) Rate Range"); });
const tbxui::qt::GalleryRegistration
    kRandomSizes("Random Frame Sizes (with CRC)", "64 to 1518",
                 [] { return dialogSample(std::make_shared<randtype>(nullptr, 64, 1518)); });

} // namespace

} // namespace wickmere::qt

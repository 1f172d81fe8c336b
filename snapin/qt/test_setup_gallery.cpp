// The test set-up windows in the UI gallery: the "Test Setup" tab with its nested sheet, the
// Learning, Pathfinch and DHCP pages, the "User Info" tab and the two random-range dialogs,
// each over a snap-in object of its own in a temporary folder.
#include "core/wickmere_in.h"
#include "test_setup/abstract_page.h"
#include "test_setup/parameters_page.h"
#include "test_setup/pathfinch_page.h"
#include "test_setup/rand_dialogs.h"

#include "ui/qt/dialog_runner.h"
#include "ui/qt/gallery.h"
#include "ui/qt/sheet_view.h"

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

tbxui::qt::GallerySample learningSample() {
    return nestedSample([](CWickmereIn& o) { o.m_learning.mode = 1; }, kLearningPage);
}

tbxui::qt::GallerySample pathfinchSample() {
    return nestedSample(
        [](CWickmereIn& o) {
            TrackerFields& f = o.m_trackerFields;
            f.index = 0;
            f.filterIndex = 1;
            f.rxCardType = CTestSetupPathfinc::kPosCard;
            f.names = {"Custom", "QoS", "QoS", "QoS", "QoS", "QoS"};
            o.m_tracker = CTracker("Precedence", 15, 0xE000);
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
    s.window = std::make_unique<tbxui::qt::DialogWindow>(*dialog, nullptr, false);
    s.controls = &dialog->controls();
    s.keep = std::move(dialog);
    return s;
}

tbxui::qt::GallerySample randomLoadSample(const char* caption) {
    auto dialog = std::make_shared<randdlg>(96, 960, randdlg::kEthernetBitTime, 0, nullptr);
    dialog->SetCaption(caption);
    return dialogSample(std::move(dialog));
}

const tbxui::qt::GalleryRegistration kTestSetup("Test Setup", "Test Iterations in front",
                                                testSetupSample);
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

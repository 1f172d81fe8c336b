#include "object/wickmere_in.h"

#include "cards/card_page.h"
#include "controls/check_list_box.h"
#include "core/address_text.h"
#include "core/module_path.h"
#include "core/snapin_views.h"
#include "core/sounds.h"
#include "core/test_list.h"
#include "flow_editor/traffic_page.h"
#include "flowengine/flow_exports.h"
#include "flowengine/flow_version.h"
#include "flows/flows_page.h"
#include "flows/groups_page.h"
#include "networks/bgp_page.h"
#include "networks/ipv6_setup_page.h"
#include "networks/mpls_setup_page.h"
#include "networks/multicast_pattern_panels.h"
#include "networks/multicast_setup_page.h"
#include "networks/network_setup_page.h"
#include "object/wickmere_app.h"
#include "ports/atm_setup_page.h"
#include "ports/wan_setup_page.h"
#include "tbx/settings/profile.h"
#include "test_setup/abstract_page.h"
#include "test_setup/individual_tests_page.h"
#include "test_setup/options_sheet.h"
#include "test_setup/parameters_page.h"
#include "test_setup/rate_per_flow.h"
#include "test_setup/test_iterations_page.h"
#include "ui/core/frame.h"
#include "ui/core/owner_windows.h"

#include <algorithm>
#include <filesystem>
#include <mutex>
#include <set>

namespace wickmere {

namespace profile = tbx::settings::profile;
using tbx::com::S_OK;

namespace {

constexpr const char* kRouteProxy = "rtproxy";
constexpr const char* kImplemented = "Implemented";
// The snap-in's pictures, installed beside the library folder.
constexpr const char* kPictureFolder = "../share/wickmere";
constexpr int32_t kVersionBufferSize = 256;
constexpr int32_t kJitterChartStyle = 0;
constexpr int32_t kDefaultChartStyle = 2;

std::atomic<CWickmereIn*> currentObject{nullptr};

// Every object alive, for the engine's records whose context may name one that is gone.
struct LiveObjects {
    std::mutex lock;
    std::set<const CWickmereIn*> objects;
};
LiveObjects& Live() {
    static LiveObjects live;
    return live;
}

// The firmware minima are build settings.
#ifndef WICKMERE_FIRMWARE_A
#define WICKMERE_FIRMWARE_A "A0012640"
#endif
#ifndef WICKMERE_FIRMWARE_B
#define WICKMERE_FIRMWARE_B "A0012640"
#endif

// The timers of the set-up pages: the views' own, or (without views) a clock that stays still.
tbxui::TimerService& PageTimers() {
    static tbxui::FakeClock still;
    SnapInViews* views = snapInViews();
    return views != nullptr ? views->Timers() : still;
}

} // namespace

void CWickmereIn::RegisterPicture(int32_t resource, int32_t imageId) const {
    const std::filesystem::path file = std::filesystem::path(m_libraryDirectory) / kPictureFolder /
                                       (std::to_string(resource) + ".png");
    tbxui::registerImage(imageId < 0 ? kImageBase + resource : imageId,
                         file.lexically_normal().string());
}

CWickmereIn::CWickmereIn() : CWickmereIn(locateHostProgram(), moduleDirectory()) {}

CWickmereIn::CWickmereIn(const HostProgram& host, std::string libraryDir)
    : m_settingsFile(host.settingsFile), m_hostDirectory(host.directory),
      m_filesDirectory(host.filesDirectory), m_libraryDirectory(std::move(libraryDir)),
      m_bVoipEdition(host.voiceEdition ? 1 : 0) {
    std::error_code ec;
    setup_.Parameters().bgpProxyPresent =
        std::filesystem::exists(std::filesystem::path(m_hostDirectory) / kRouteProxy, ec) ? 1 : 0;
    currentObject.store(this);
    {
        const std::lock_guard guard(Live().lock);
        Live().objects.insert(this);
    }
    m_sheetWatermark = kWatermarkBitmap;
    m_sheetHeader = VoiceEdition() ? kVoiceHeaderBitmap : kFlowHeaderBitmap;
    m_pSheet = std::make_unique<CVantaWizard>();
    m_pSheet->RegisterPage(kCardsPage, std::make_unique<CCard>(Context()));
    auto parameters = std::make_unique<CParameters>(Context(), *this);
    CSetupSheet& setupSheet = parameters->NestedSheet();
    // The screen's views give "Custom Frames Table" the table over their byte editor.
    if (SnapInViews* views = snapInViews(); views != nullptr) {
        setupSheet.TestIterations()->SetFramesTableCommand(views->CustomFramesTable(Context()));
    }
    m_pSheet->RegisterPage(kTestSetupPage, std::move(parameters));
    m_pSheet->RegisterPage(kOptionsPage,
                           std::make_unique<COptionsEx>(Context(), Settings(), *this));
    m_pSheet->RegisterPage(kUserInfoPage, std::make_unique<CAbstract>(Context(), Settings()));
    auto groups = std::make_unique<CGroup>(Context(), *this, *this, RateGridClipboard());
    groups->SetSequenceEditor([this] {
        return RunRatePerFlowDialog(
            Context(),
            RpfServices{Loomhall(), Sheet().DialogRunner(), viewPopupMenus(), viewClipboard(), {}});
    });
    groups->SetGroupsChangedHandler([&setupSheet] {
        if (CTestSetupIndividualTests* individual = setupSheet.IndividualTests()) {
            individual->FillAsymGroups();
        }
    });
    m_pSheet->RegisterPage(kGroupsPage, std::move(groups));
    m_pSheet->RegisterPage(kIpv4Page, std::make_unique<CNetworkSetup>(Context()));
    m_pSheet->RegisterPage(kIpv6Page, std::make_unique<Ipv6Setup>(Context()));
    m_pSheet->RegisterPage(kMplsPage, std::make_unique<CMPLSSetup>(Context()));
    m_pSheet->RegisterPage(kAtmPage, std::make_unique<ATMSetup>(Context()));
    m_pSheet->RegisterPage(kWanPage, std::make_unique<CWAN_Setup>(Context()));
    m_pSheet->RegisterPage(kMulticastPage, std::make_unique<CTabSetupMultiCast>(Context()));
    m_pSheet->RegisterPage(kBgpPage, std::make_unique<CBGP>(Context(), *this));
    m_pSheet->RegisterPage(kFlowsPage, std::make_unique<CFlow>(Context(), *this, PageTimers()));
    setup_.Parameters().chartStyle.fill(kDefaultChartStyle);
    setup_.Parameters().chartStyle[size_t(TestIndex::Jitter)] = kJitterChartStyle;
    m_settings = readSnapInSettings(m_settingsFile);
}

CWickmereIn::~CWickmereIn() {
    Splash();
    if (MainWindowEnabled()) {
        writeSnapInSettings(m_settingsFile, m_settings);
    }
    setup_.Flows().flows.clear();
    setup_.Groups().clear();
    setup_.Ports().wan.clear();
    setup_.Paths().clear();
    m_pSheet.reset();
    if (m_pLoomhall != nullptr) {
        m_pLoomhall->release();
        m_pLoomhall = nullptr;
    }
    setup_.Ports().entries.clear();
    setup_.Ports().saved.clear();
    m_pTestLists.reset();
    setup_.FreeCustomTables();
    setup_.Ports().aliases.clear();
    setup_.MulticastGroups().clear();
    setup_.Ports().atm.clear();
    setup_.Tables().customFrames.clear();
    setup_.Tables().imix.clear();
    // Only this object's own entry goes: a newer object stays the current one.
    CWickmereIn* self = this;
    currentObject.compare_exchange_strong(self, nullptr);
    const std::lock_guard guard(Live().lock);
    Live().objects.erase(this);
}

CWickmereIn* CWickmereIn::Current() { return currentObject.load(); }

const PageHost* CurrentPageHost() { return CWickmereIn::Current(); }

Setup* CurrentSetup() {
    CWickmereIn* object = CWickmereIn::Current();
    return object != nullptr ? &object->GetSetup() : nullptr;
}

const ChangeBus* CurrentChangeBus() {
    CWickmereIn* object = CWickmereIn::Current();
    return object != nullptr ? &object->Bus() : nullptr;
}

bool CWickmereIn::IsLive(const CWickmereIn* object) {
    const std::lock_guard guard(Live().lock);
    return Live().objects.contains(object);
}

bool CWickmereIn::MainWindowEnabled() const {
    return tbxui::ownerWindows().isWindowEnabled(tbxui::WindowHandle(m_hMainWnd)).value_or(true);
}

HRESULT CWickmereIn::Initialize(ibenchkit::SNAPINPROPERTY* p) {
    // One reference on the host's interface: a second binding gives the first one back.
    if (p->pLoomhall != nullptr) {
        p->pLoomhall->addRef();
    }
    if (m_pLoomhall != nullptr) {
        m_pLoomhall->release();
    }
    m_pLoomhall = p->pLoomhall;
    m_hMainWnd = p->hMainWnd;
    m_pHostPorts = p->pPorts;
    p->firmwareCodeA = WICKMERE_FIRMWARE_A;
    p->firmwareCodeB = WICKMERE_FIRMWARE_B;
    char description[kVersionBufferSize] = {};
    char version[kVersionBufferSize] = {};
    GetRillwayApiVersion(description, version);
    p->engineVersion = version;
    const EditionTexts& texts = editionTexts(VoiceEdition());
    p->oldestVersion = texts.oldestVersion;
    p->profileVersion = texts.profileVersion;
    p->snapInVersion = texts.snapInVersion;
    p->optionA = texts.optionA;
    p->optionB = texts.optionB;
    p->productName = kProductName;
    p->editionName = texts.editionName;
    theApp().SetAppName(texts.editionName);
    p->editionFlag = 0;
    p->testNames.clear();
    p->testIcons.clear();
    p->testBitmaps.clear();
    p->TestTypeList.clear();
    p->secondTypeList.clear();
    auto lists = std::make_unique<std::vector<std::vector<uint32_t>>>();
    for (const OfferedTest& test : editionTests(VoiceEdition())) {
        if (profile::getInt(m_settingsFile, test.name, kImplemented, 1) == 0) {
            continue;
        }
        p->TestTypeList.push_back(uint32_t(test.index));
        p->secondTypeList.push_back(uint32_t(test.index));
        RegisterPicture(test.icon);
        RegisterPicture(test.bitmap);
        p->testIcons.push_back(imageRef(test.icon));
        p->testBitmaps.push_back(imageRef(test.bitmap));
        p->testNames.emplace_back(test.name);
        lists->push_back(test.includesBasicTests
                             ? std::vector<uint32_t>(kBasicTests.begin(), kBasicTests.end())
                             : std::vector<uint32_t>());
    }
    for (int32_t picture : kControlPictures) {
        RegisterPicture(picture);
    }
    for (int32_t picture : kPatternPictures) {
        RegisterPicture(picture);
    }
    for (int32_t picture : kPreTestPictures) {
        RegisterPicture(picture);
    }
    for (int32_t picture : kFoldPictures) {
        RegisterPicture(picture, picture); // the grid's expand cells ask for these numbers
    }
    for (int32_t picture : kListPagePictures) {
        RegisterPicture(picture);
    }
    for (int32_t picture : kVoiceItemIcons) {
        RegisterPicture(picture);          // the flows list's, by the list's icon numbers
        RegisterPicture(picture, picture); // the groups page's list asks for these numbers
    }
    for (int32_t picture : kMessageIcons) {
        RegisterPicture(picture, picture); // the icon statics ask for these numbers
    }
    for (int32_t picture : CGrpFlows::kFlowKindIcons) {
        RegisterPicture(picture, picture); // the rate grid's picture cells hold these numbers
    }
    // The port lists of the Traffic and Custom Frame pages ask for the picture by its number.
    RegisterPicture(flow_editor::CTraffic::kPortBitmap, flow_editor::CTraffic::kPortBitmap);
    p->testCount = int16_t(p->testNames.size());
    m_pTestLists = std::move(lists);
    p->RelatedTests = m_pTestLists->data();
    CSounds().RegisterSounds(m_libraryDirectory);
    return S_OK;
}

HRESULT CWickmereIn::VerifyPortName(std::string* name) {
    // The host labels ports by their link name, the aliases are kept under the display name:
    // a label that is a port's former name takes that port's alias, else it stays as it is.
    std::string key = *name;
    for (size_t i = 0; i < setup_.Ports().records.size() && !setup_.Ports().aliases.contains(key);
         ++i) {
        if (const std::string legacy = setup_.LegacyPortName(i); !legacy.empty() && legacy == key) {
            key = setup_.GetPortDisplayName(i);
            break;
        }
    }
    if (const auto it = setup_.Ports().aliases.find(key); it != setup_.Ports().aliases.end()) {
        *name = it->second;
    }
    return S_OK;
}

HRESULT CWickmereIn::GetOfferedLoadFlag(int32_t* flag) {
    *flag = setup_.Parameters().test.offeredLoadFlag;
    return S_OK;
}

HRESULT CWickmereIn::CreateSetupScreen(ibenchkit::WindowRef parent) {
    // The host hands over its set-up view's screen host.
    if (parent != ibenchkit::WindowRef::None) {
        // Making the pages fills them from the set-up, and making each in turn leaves the one
        // before as if the user left it: nothing of that is an edit of the profile, whose
        // modified flag stays as it was.
        int32_t modified = 0;
        if (m_pLoomhall != nullptr) {
            m_pLoomhall->IsDocumentModified(&modified);
        }
        SnapInViews* views = snapInViews();
        m_pSheet->SetDialogRunner(views != nullptr ? views->Dialogs() : nullptr);
        // The window word is the address of the host's screen host, as the interface hands it.
        m_pSheet->CreateWindow(
            *reinterpret_cast<tbxui::SetupHost*>( // NOLINT(performance-no-int-to-ptr)
                static_cast<std::uintptr_t>(parent)));
        // Pages made with the sheet, before the port list was built, show the ports now.
        ReloadPortPages();
        if (m_pLoomhall != nullptr) {
            m_pLoomhall->SetDocumentModified(modified);
        }
    }
    return S_OK;
}

HRESULT CWickmereIn::DestroySetupScreen() {
    m_pSheet->DestroyWindow();
    return S_OK;
}

HRESULT CWickmereIn::FilterDllMsg(ibenchkit::WindowMessage*, int32_t* processed) {
    *processed = 0; // one event loop serves host and snap-in
    return S_OK;
}

HRESULT CWickmereIn::CreateSplash(ibenchkit::WindowRef*) {
    static tbxui::FakeClock noTimers; // without views the splash stays until the host ends it
    SnapInViews* views = snapInViews();
    const int32_t bitmap = editionTexts(VoiceEdition()).splashBitmap;
    RegisterPicture(bitmap);
    Splash();
    m_pSplash =
        std::make_unique<tbxui::SplashScreen>(views != nullptr ? views->Timers() : noTimers);
    m_pSplash->show(kImageBase + bitmap, kSplashCaption, kSplashDisplayMs);
    if (views != nullptr) {
        m_splashView = views->ShowSplash(*m_pSplash);
    }
    return S_OK;
}

HRESULT CWickmereIn::Splash() {
    if (m_pSplash) {
        m_pSplash->dismiss();
        m_splashView.reset();
        m_pSplash.reset();
    }
    return S_OK;
}

HRESULT CWickmereIn::UpdateData(int32_t* ok) {
    *ok = m_pSheet->SaveAllPages();
    return S_OK;
}

HRESULT CWickmereIn::GetVoIPFlag(int32_t* flag) {
    *flag = m_bVoipEdition;
    return S_OK;
}

HRESULT CWickmereIn::SamplingChartNum(int32_t* value) {
    const GeneralSettings& g = m_settings.general;
    *value = g.chartSampling != 0 ? g.samplesPerStep : 0;
    return S_OK;
}

HRESULT CWickmereIn::SamplingDetailNum(int32_t* value) {
    const GeneralSettings& g = m_settings.general;
    *value = setup_.Parameters().fastMode != 0 ? kFastModeDetailSamples
             : g.detailSampling != 0           ? g.detailSamplesPerStep
                                               : 0;
    return S_OK;
}

HRESULT CWickmereIn::TrackerFieldName(std::string* name) {
    const int32_t index = setup_.Parameters().trackerFields.index;
    *name = index >= 0 && size_t(index) < setup_.Parameters().trackerFields.names.size()
                ? setup_.Parameters().trackerFields.names[size_t(index)]
                : kDefaultTrackerField;
    return S_OK;
}

std::string CWickmereIn::FormatPortMac(const CPortData& port, int32_t n, bool dashes) const {
    MacBytes mac{};
    std::copy_n(port.engine.medium.ethernet.macAddress, mac.size(), mac.begin());
    return wickmere::FormatPortMac(mac, m_settings.general.forceOverwriteMac == 1, n, dashes);
}

} // namespace wickmere

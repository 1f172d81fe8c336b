// libibenchkit.so as the host meets it: registered and unregistered in the settings store,
// its reference snap-in created by ProgID and by class identity, and its entry points.
#include <gtest/gtest.h>

#include <dlfcn.h>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <unistd.h>

#include "ibenchkit/vanta_snapin.h"
#include "tbx/com/creation.h"
#include "tbx/com/library.h"
#include "tbx/com/registration.h"
#include "tbx/com/server_module.h"
#include "tbx/settings/store.h"
#include "test_paths.h"

namespace ib = ibenchkit;
namespace com = tbx::com;
namespace fs = std::filesystem;

namespace {

constexpr auto kHkcr = tbx::settings::Root::ClassesRoot;
const std::string kClassKey = "CLSID\\{594CC972-A5F1-4226-9733-96E5D6949F23}";
const std::string kLibId = "{594CC964-A5F1-4226-9733-96E5D6949F23}";

class IBenchkitServer : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() /
               ("ibenchkit-" + std::to_string(getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir_);
        // A settings store of this test's own.
        setenv("XDG_CONFIG_HOME", (dir_ / "config").c_str(), 1);
        module_ = (dir_ / "libibenchkit.so").string();
        fs::copy_file(TBX_IBENCHKIT, module_);
        fs::permissions(module_, fs::perms(0755));
        module_ = fs::canonical(module_).string();
    }
    void TearDown() override {
        com::freeUnusedLibraries();
        fs::remove_all(dir_);
    }

    // Calls one of the module's argument-free entry points, the module loaded for the call.
    com::HRESULT callEntry(const char* name) const {
        com::Library lib = com::loadLibrary(module_);
        EXPECT_TRUE(lib) << lib.error;
        auto fn = reinterpret_cast<com::DllRegisterServerFn>(com::symbol(lib, name));
        const com::HRESULT hr = fn != nullptr ? fn() : com::E_FAIL;
        com::freeLibrary(lib);
        return hr;
    }

    static std::optional<std::string> text(const std::string& key, std::string_view name = {}) {
        auto value = tbx::settings::Store::user().getValue({kHkcr, key}, name);
        return value ? std::optional(std::get<std::string>(*value)) : std::nullopt;
    }
    static bool hasKey(const std::string& key) {
        return tbx::settings::Store::user().openKey(kHkcr, key).has_value();
    }

    fs::path dir_;
    std::string module_;
};

// Stands in for the host's callback object; counts the references the snap-in takes.
class CountingLoomhall final : public ib::ILoomhall {
public:
    com::HRESULT queryInterface(const com::Guid&, void** out) override {
        *out = nullptr;
        return com::E_NOINTERFACE;
    }
    uint32_t addRef() override { return ++refs; }
    uint32_t release() override { return --refs; }
    com::HRESULT CompareSetupPath(int32_t*) override { return calls(); }
    com::HRESULT SetDocumentModified(int32_t) override { return calls(); }
    com::HRESULT GetControllerID(int32_t*) override { return calls(); }
    com::HRESULT GetSetupInt(const char*, const char*, int32_t, int32_t*) override {
        return calls();
    }
    com::HRESULT GetSetupString(const char*, const char*, const char*, std::string*) override {
        return calls();
    }
    com::HRESULT WriteSetupInt(const char*, const char*, int32_t) override { return calls(); }
    com::HRESULT WriteSetupString(const char*, const char*, const char*) override {
        return calls();
    }
    com::HRESULT SetStatusText(const char*) override { return calls(); }
    com::HRESULT ShowMessageBox(const char*, int32_t*, int32_t) override { return calls(); }
    com::HRESULT ShowProgress(const char*) override { return calls(); }
    com::HRESULT HideProgress() override { return calls(); }
    com::HRESULT TestComplete(int32_t, int32_t) override { return calls(); }
    com::HRESULT SetRunState(int32_t) override { return calls(); }
    com::HRESULT HoldViewUpdates(int32_t) override { return calls(); }
    com::HRESULT GetResultPath(int16_t, std::string*, int32_t, int32_t) override { return calls(); }
    com::HRESULT UpdateVariantInfo(int16_t) override { return calls(); }
    com::HRESULT EnableVariantControls(int32_t) override { return calls(); }
    com::HRESULT QueueResults(int32_t, ib::CResultsData*) override { return calls(); }
    com::HRESULT IsDocumentModified(int32_t*) override { return calls(); }

    uint32_t refs = 1;
    int callbacks = 0;

private:
    com::HRESULT calls() {
        ++callbacks;
        return com::S_OK;
    }
};

// What the host hands to the snap-in, every out-parameter preset to a value the snap-in
// must leave alone.
struct HostSide {
    static constexpr int32_t kMark = 0x5A5A5A5A;
    static constexpr auto kWindow = static_cast<ib::WindowRef>(0x1234);

    CountingLoomhall loomhall;
    ib::VantaPortArray ports;
    ib::SNAPINPROPERTY property;
    ib::SnapInChartInfoArray charts;
    ib::SnapInVariantInfoArray variants;
    std::string text = "Port 1";
    int32_t flag = kMark;
    int32_t second = kMark;
    ib::WindowRef splash = kWindow;

    HostSide() {
        property.pLoomhall = &loomhall;
        property.hMainWnd = kWindow;
        property.pPorts = &ports;
        charts.resize(1);
        charts[0].YAxisLabel = "Frames Lost";
        variants.resize(1);
        variants[0].Current = "64";
    }

    void expectUntouched() const {
        EXPECT_EQ(flag, kMark);
        EXPECT_EQ(second, kMark);
        EXPECT_EQ(text, "Port 1");
        EXPECT_EQ(splash, kWindow);
        EXPECT_EQ(property.pLoomhall, &loomhall);
        EXPECT_TRUE(property.productName.empty() && property.testNames.empty() &&
                    property.engineVersion.empty() && property.RelatedTests == nullptr);
        EXPECT_EQ(property.testCount, 0);
        ASSERT_EQ(charts.size(), 1u);
        EXPECT_EQ(charts[0].YAxisLabel, "Frames Lost");
        ASSERT_EQ(variants.size(), 1u);
        EXPECT_EQ(variants[0].Current, "64");
        EXPECT_EQ(loomhall.refs, 1u);
        EXPECT_EQ(loomhall.callbacks, 0);
    }
};

using SnapInCall = std::function<com::HRESULT(ib::IVantaSnapIn&, HostSide&)>;

// Every method of IVantaSnapIn in slot order, as the host would call it.
const std::pair<const char*, SnapInCall> kSlotOrderCalls[] = {
    {"Initialize", [](auto& s, auto& h) { return s.Initialize(&h.property); }},
    {"VerifyPortName", [](auto& s, auto& h) { return s.VerifyPortName(&h.text); }},
    {"GetOfferedLoadFlag", [](auto& s, auto& h) { return s.GetOfferedLoadFlag(&h.flag); }},
    {"CreateSetupScreen", [](auto& s, auto&) { return s.CreateSetupScreen(HostSide::kWindow); }},
    {"DestroySetupScreen", [](auto& s, auto&) { return s.DestroySetupScreen(); }},
    {"PrepareForRun", [](auto& s, auto& h) { return s.PrepareForRun(5, &h.flag); }},
    {"Run", [](auto& s, auto&) { return s.Run(5); }},
    {"Stop", [](auto& s, auto&) { return s.Stop(-1); }},
    {"GetChartInfo", [](auto& s, auto& h) { return s.GetChartInfo(&h.charts, 0); }},
    {"SetChartInfo", [](auto& s, auto& h) { return s.SetChartInfo(&h.charts, 0); }},
    {"GetCurrentVariantInfo",
     [](auto& s, auto& h) { return s.GetCurrentVariantInfo(&h.variants, 2); }},
    {"SetCurrentVariantInfo",
     [](auto& s, auto& h) { return s.SetCurrentVariantInfo(&h.variants, 2); }},
    {"OnConnect", [](auto& s, auto&) { return s.OnConnect(); }},
    {"FilterDllMsg", [](auto& s, auto& h) { return s.FilterDllMsg(nullptr, &h.flag); }},
    {"CreateSplash", [](auto& s, auto& h) { return s.CreateSplash(&h.splash); }},
    {"Splash", [](auto& s, auto&) { return s.Splash(); }},
    {"Serialize", [](auto& s, auto& h) { return s.Serialize(nullptr, &h.flag); }},
    {"UpdateData", [](auto& s, auto& h) { return s.UpdateData(&h.flag); }},
    {"GetVoIPFlag", [](auto& s, auto& h) { return s.GetVoIPFlag(&h.flag); }},
    {"GetMultiportFlowsFlag", [](auto& s, auto& h) { return s.GetMultiportFlowsFlag(&h.flag); }},
    {"GetSnapShotSampleSize",
     [](auto& s, auto& h) { return s.GetSnapShotSampleSize(&h.flag, &h.second); }},
    {"SyncPortData", [](auto& s, auto&) { return s.SyncPortData(); }},
    {"OnBeforeConnect", [](auto& s, auto&) { return s.OnBeforeConnect(); }},
    {"SamplingChartNum", [](auto& s, auto& h) { return s.SamplingChartNum(&h.flag); }},
    {"SamplingDetailNum", [](auto& s, auto& h) { return s.SamplingDetailNum(&h.second); }},
    {"SetMainWnd", [](auto& s, auto&) { return s.SetMainWnd(HostSide::kWindow); }},
    {"WriteKSCOutputFile", [](auto& s, auto&) { return s.WriteKSCOutputFile(); }},
    {"TrackerFieldName", [](auto& s, auto& h) { return s.TrackerFieldName(&h.text); }},
    {"GetDHCPFlowState", [](auto& s, auto& h) { return s.GetDHCPFlowState(&h.flag); }},
    {"DHCPAction", [](auto& s, auto& h) { return s.DHCPAction(9, &h.flag); }},
    {"ProcessDHCPFlows", [](auto& s, auto& h) { return s.ProcessDHCPFlows(&h.flag, &h.second); }},
    {"DHCPLeaseExpireyTime", [](auto& s, auto&) { return s.DHCPLeaseExpireyTime(3600); }},
};
static_assert(std::size(kSlotOrderCalls) == 32);

} // namespace

TEST_F(IBenchkitServer, RegistersItsClassAndTypeLibraryAndUnregistersThem) {
    // A key left under the class by an older registration disappears: the key is replaced.
    tbx::settings::Store::user().setValue({kHkcr, kClassKey + "\\Stale"}, "", std::string("old"));

    ASSERT_EQ(callEntry("DllRegisterServer"), com::S_OK);
    ASSERT_EQ(callEntry("DllRegisterServer"), com::S_OK);

    EXPECT_EQ(text("IBenchkit.VantaSnapIn.1"), "VantaSnapIn Class");
    EXPECT_EQ(text("IBenchkit.VantaSnapIn.1\\CLSID"), "{594CC972-A5F1-4226-9733-96E5D6949F23}");
    EXPECT_EQ(text("IBenchkit.VantaSnapIn"), "VantaSnapIn Class");
    EXPECT_EQ(text("IBenchkit.VantaSnapIn\\CLSID"), "{594CC972-A5F1-4226-9733-96E5D6949F23}");
    EXPECT_EQ(text("IBenchkit.VantaSnapIn\\CurVer"), "IBenchkit.VantaSnapIn.1");
    EXPECT_FALSE(hasKey(kClassKey + "\\Stale"));
    EXPECT_EQ(text(kClassKey), "VantaSnapIn Class");
    EXPECT_EQ(text(kClassKey + "\\ProgID"), "IBenchkit.VantaSnapIn.1");
    EXPECT_EQ(text(kClassKey + "\\VersionIndependentProgID"), "IBenchkit.VantaSnapIn");
    EXPECT_TRUE(hasKey(kClassKey + "\\Programmable"));
    EXPECT_EQ(text(kClassKey + "\\InprocServer32"), module_);
    EXPECT_EQ(text(kClassKey + "\\InprocServer32", "ThreadingModel"), "Apartment");
    EXPECT_EQ(text(kClassKey + "\\TypeLib"), kLibId);
    EXPECT_EQ(text("TypeLib\\" + kLibId + "\\1.0"), "IBenchkit 1.0 Type Library");
    EXPECT_EQ(text("TypeLib\\" + kLibId + "\\1.0\\0\\linux"), module_);
    EXPECT_EQ(text("Interface\\" + ib::IVantaSnapIn::iid.toString()), "IVantaSnapIn");

    ASSERT_EQ(callEntry("DllUnregisterServer"), com::S_OK);
    for (const std::string& key :
         {std::string("IBenchkit.VantaSnapIn.1"), std::string("IBenchkit.VantaSnapIn"), kClassKey,
          "TypeLib\\" + kLibId, "Interface\\" + ib::IVantaSnapIn::iid.toString()}) {
        EXPECT_FALSE(hasKey(key)) << key;
    }
    EXPECT_TRUE(hasKey("CLSID"));
    // Unregistering what is not registered is not an error.
    EXPECT_EQ(callEntry("DllUnregisterServer"), com::S_OK);
}

TEST_F(IBenchkitServer, ReferenceSnapInIsCreatedByProgIdAndByClassIdOnlyWhenRegistered) {
    com::Ref<ib::IVantaSnapIn> snapIn;
    EXPECT_EQ(com::createInstance(ib::kVantaSnapInProgId, snapIn), com::REGDB_E_CLASSNOTREG);
    EXPECT_EQ(com::createInstance(ib::CLSID_VantaSnapIn, snapIn), com::REGDB_E_CLASSNOTREG);

    ASSERT_EQ(callEntry("DllRegisterServer"), com::S_OK);
    for (const char* classText :
         {"IBenchkit.VantaSnapIn", "IBenchkit.VantaSnapIn.1",
          "{594CC972-A5F1-4226-9733-96E5D6949F23}", "{594cc972-a5f1-4226-9733-96e5d6949f23}"}) {
        SCOPED_TRACE(classText);
        ASSERT_EQ(com::createInstance(classText, snapIn), com::S_OK);
        ASSERT_TRUE(snapIn);
        // The object has only its one interface besides IUnknown.
        EXPECT_FALSE(snapIn.as<ib::ILoomhall>());
        EXPECT_TRUE(snapIn.as<com::IUnknownLike>());
    }
    // Once its last object is gone the module can be unloaded, and is.
    snapIn.reset();
    com::freeUnusedLibraries();
    void* stillLoaded = dlopen(module_.c_str(), RTLD_LAZY | RTLD_NOLOAD);
    EXPECT_EQ(stillLoaded, nullptr);
    if (stillLoaded != nullptr) {
        dlclose(stillLoaded);
    }
}

TEST_F(IBenchkitServer, ReferenceSnapInAnswersEveryMethodWithoutSideEffects) {
    ASSERT_EQ(callEntry("DllRegisterServer"), com::S_OK);
    com::Ref<ib::IVantaSnapIn> snapIn;
    ASSERT_EQ(com::createInstance(ib::CLSID_VantaSnapIn, snapIn), com::S_OK);

    HostSide host;
    for (const auto& [name, call] : kSlotOrderCalls) {
        EXPECT_EQ(call(*snapIn, host), com::S_OK) << name;
    }
    host.expectUntouched();
}

TEST_F(IBenchkitServer, ClassObjectEntryPointsAndUnloading) {
    com::Library lib = com::loadLibrary(module_);
    ASSERT_TRUE(lib) << lib.error;
    auto getClassObject =
        reinterpret_cast<com::DllGetClassObjectFn>(com::symbol(lib, "DllGetClassObject"));
    auto canUnloadNow =
        reinterpret_cast<com::DllCanUnloadNowFn>(com::symbol(lib, "DllCanUnloadNow"));
    ASSERT_NE(getClassObject, nullptr);
    ASSERT_NE(canUnloadNow, nullptr);

    EXPECT_EQ(getClassObject(&ib::CLSID_VantaSnapIn, &com::IClassFactory::iid, nullptr),
              com::E_POINTER);
    void* out = &lib;
    EXPECT_EQ(getClassObject(&ib::IVantaSnapIn::iid, &com::IClassFactory::iid, &out),
              com::CLASS_E_CLASSNOTAVAILABLE);
    EXPECT_EQ(out, nullptr);

    EXPECT_EQ(canUnloadNow(), com::S_OK);
    {
        com::Ref<com::IClassFactory> factory;
        ASSERT_EQ(getClassObject(&ib::CLSID_VantaSnapIn, &com::IClassFactory::iid, factory.put()),
                  com::S_OK);
        com::Ref<ib::IVantaSnapIn> snapIn;
        ASSERT_EQ(factory->createInstance(nullptr, ib::IVantaSnapIn::iid, snapIn.put()), com::S_OK);
        factory.reset();
        // The live object keeps the module loaded.
        EXPECT_EQ(canUnloadNow(), com::S_FALSE);
        EXPECT_EQ(snapIn->Run(0), com::S_OK);
    }
    EXPECT_EQ(canUnloadNow(), com::S_OK);
    com::freeLibrary(lib);
}

// The real module in a host installation: the host loads Wickmere.so, which registers itself;
// the host makes and initialises its prototype; the module's entry points answer as a server's
// must; and a class object registered for the process lets the host make an object whose
// set-up the test built.
#include "core/wickmere_in.h"
#include "host/loomhall_app.h"
#include "host_fixture.h"
#include "tbx/com/creation.h"
#include "tbx/com/library.h"
#include "tbx/com/server_module.h"
#include "tbx/settings/profile.h"
#include "tbx/settings/store.h"
#include "test_paths.h"

namespace wickmere_test {
namespace {

namespace com = tbx::com;
using tbx::settings::Root;
using tbx::settings::Store;

constexpr const char* kClassKey = "CLSID\\{C40987C7-C5BC-47EB-A7CC-B9D555D81F42}";

std::optional<std::string> ClassesText(const std::string& path, const std::string& name = "") {
    Store& store = Store::user();
    const auto key = store.openKey(Root::ClassesRoot, path);
    if (!key) {
        return std::nullopt;
    }
    const auto value = store.getValue(*key, name);
    if (!value || !std::holds_alternative<std::string>(*value)) {
        return std::nullopt;
    }
    return std::get<std::string>(*value);
}

class WickmereInstallation : public host_test::HostInstallationTest {
protected:
    void SetUp() override {
        HostInstallationTest::SetUp();
        setenv("TBX_HOST_PROGRAM", (dir_ / "bin" / "rillwy").c_str(), 1);
        InstallModule(WICKMERE_MODULE, "Wickmere.so");
        tbx::settings::profile::writeString(SettingsFile(), "GENERAL", "SnapIn", "Wickmere.so");
    }
    void TearDown() override {
        unsetenv("TBX_HOST_PROGRAM");
        HostInstallationTest::TearDown();
    }
    std::string ModulePath() const { return (dir_ / "lib" / "Wickmere.so").string(); }
};

TEST_F(WickmereInstallation, TheHostRegistersAndInitialisesTheRealModule) {
    host::CLoomhallApp app(
        Installation(), {}, [] { return true; }, runner_);
    ASSERT_TRUE(app.InitInstance());
    EXPECT_TRUE(prompt_.asked.empty());
    ASSERT_EQ(app.SnapIns().size(), 1u);
    host::CBenchkit& prototype = *app.SnapIns().front();
    EXPECT_EQ(prototype.ProgID(), "BrannockSystems.Wickmere");
    ASSERT_TRUE(prototype.HasSnapIn());
    const ibenchkit::SNAPINPROPERTY& p = prototype.Property();
    EXPECT_EQ(p.productName, "Rillway");
    EXPECT_EQ(p.testCount, 8);

    EXPECT_EQ(ClassesText("BrannockSystems.Wickmere.1"), "WickmereIn Class");
    EXPECT_EQ(ClassesText("BrannockSystems.Wickmere.1\\CLSID"),
              "{C40987C7-C5BC-47EB-A7CC-B9D555D81F42}");
    EXPECT_EQ(ClassesText("BrannockSystems.Wickmere\\CurVer"), "BrannockSystems.Wickmere.1");
    EXPECT_EQ(ClassesText(kClassKey), "WickmereIn Class");
    EXPECT_EQ(ClassesText(std::string(kClassKey) + "\\ProgID"), "BrannockSystems.Wickmere.1");
    EXPECT_EQ(ClassesText(std::string(kClassKey) + "\\VersionIndependentProgID"),
              "BrannockSystems.Wickmere");
    EXPECT_EQ(ClassesText(std::string(kClassKey) + "\\InprocServer32"), ModulePath());
    EXPECT_EQ(ClassesText(std::string(kClassKey) + "\\InprocServer32", "ThreadingModel"),
              "Apartment");
    EXPECT_EQ(ClassesText(std::string(kClassKey) + "\\TypeLib"),
              "{C40987B7-C5BC-47EB-A7CC-B9D555D81F42}");
    EXPECT_TRUE(
        Store::user().openKey(Root::ClassesRoot, std::string(kClassKey) + "\\Programmable"));

    com::Library library = com::loadLibrary(ModulePath());
    ASSERT_TRUE(library);
    const auto canUnload =
        reinterpret_cast<com::DllCanUnloadNowFn>(com::symbol(library, "DllCanUnloadNow"));
    const auto getClass =
        reinterpret_cast<com::DllGetClassObjectFn>(com::symbol(library, "DllGetClassObject"));
    const auto unregister =
        reinterpret_cast<com::DllUnregisterServerFn>(com::symbol(library, "DllUnregisterServer"));
    ASSERT_TRUE(canUnload && getClass && unregister);
    EXPECT_EQ(canUnload(), com::S_FALSE); // the host holds the prototype

    const com::Guid foreign = com::Guid::literal("{00000000-1111-2222-3333-444444444444}");
    void* out = &library;
    EXPECT_EQ(getClass(&foreign, &com::IClassFactory::iid, &out), com::CLASS_E_CLASSNOTAVAILABLE);
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(getClass(&wickmere::CLSID_WickmereIn, &com::IClassFactory::iid, nullptr),
              com::E_POINTER);

    app.ExitInstance();
    EXPECT_EQ(canUnload(), com::S_OK);
    EXPECT_EQ(unregister(), com::S_OK);
    EXPECT_FALSE(Store::user().openKey(Root::ClassesRoot, std::string(kClassKey) + "\\ProgID"));
    EXPECT_FALSE(Store::user().openKey(Root::ClassesRoot, "BrannockSystems.Wickmere.1"));
    EXPECT_FALSE(Store::user().openKey(Root::ClassesRoot, "BrannockSystems.Wickmere"));
    com::freeLibrary(library);
}

// Makes snap-in objects of this program's own code, each with a set-up the test chose.
class PreparedFactory final : public com::Object<com::IClassFactory> {
public:
    explicit PreparedFactory(std::string libraryDir) : libraryDir_(std::move(libraryDir)) {}
    com::HRESULT createInstance(com::IUnknownLike* outer, const com::Guid& riid,
                                void** out) override {
        if (outer != nullptr) {
            return com::CLASS_E_NOAGGREGATION;
        }
        auto object = com::Ref<wickmere::CWickmereIn>::adopt(
            new wickmere::CWickmereIn(wickmere::locateHostProgram(), libraryDir_));
        object->m_trackerFields.names[1] = "Precedence";
        object->m_trackerFields.index = 1;
        made.push_back(object.get());
        return object->queryInterface(riid, out);
    }
    com::HRESULT lockServer(bool) override { return com::S_OK; }
    std::vector<wickmere::CWickmereIn*> made;

private:
    std::string libraryDir_;
};

TEST_F(WickmereInstallation, AClassObjectOfTheProcessComesBeforeTheRegistry) {
    const auto factory =
        com::Ref<PreparedFactory>::adopt(new PreparedFactory((dir_ / "lib").string()));
    const uint32_t cookie = com::registerClassObject(wickmere::CLSID_WickmereIn, factory.get());
    ASSERT_NE(cookie, 0u);
    {
        host::CLoomhallApp app(
            Installation(), {}, [] { return true; }, runner_);
        ASSERT_TRUE(app.InitInstance());
        ASSERT_EQ(factory->made.size(), 1u);
        std::string field;
        app.SnapIns().front()->SnapIn().TrackerFieldName(&field);
        EXPECT_EQ(field, "Precedence");
        EXPECT_EQ(app.SnapIns().front()->Property().testCount, 8);
        app.ExitInstance();
    }
    EXPECT_TRUE(com::revokeClassObject(cookie));
    EXPECT_FALSE(com::revokeClassObject(cookie));
}

} // namespace
} // namespace wickmere_test

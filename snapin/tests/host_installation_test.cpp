// The real module in a host installation: the host loads Wickmere.so, which registers itself;
// the host makes and initialises its prototype; the module's entry points answer as a server's
// must; and a class object registered for the process lets the host make an object whose
// set-up the test built, so the test sees the splash, the set-up sheet in the set-up view, the
// stored tab order and the settings written at the end. The module exports only its four
// entry points and registers its grid functions with the process's automation agent.
#include "automation/automation_agent.h"
#include "core/test_list.h"
#include "host/app/loomhall_app.h"
#include "host/document/loomhall_doc.h"
#include "host/frame/run_view.h"
#include "host/frame/shortcut_bar.h"
#include "object/wickmere_in.h"
#include "sheet/grid_access.h"
#include "tbx/com/creation.h"
#include "tbx/com/library.h"
#include "tbx/com/server_module.h"
#include "tbx/settings/profile.h"
#include "tbx/settings/store.h"
#include "test_paths.h"
#include "wickmere_host_fixture.h"

#include <elf.h>
#include <fstream>
#include <set>

namespace wickmere_test {
namespace {

namespace com = tbx::com;
using tbx::settings::Root;
using tbx::settings::Store;

// Written relative to the classes root, without a leading separator, so the tests can append a
// subkey such as "\\ProgID" and pass the result straight to the store. The GUID in it is the one
// the CLSID value under the versioned name must hold.
constexpr const char* kClassKey = "CLSID\\{C40987C7-C5BC-47EB-A7CC-B9D555D81F42}";

// A missing key, a missing value and a value that isn't text all come back as nullopt. Since
// nullopt equals no string, an EXPECT_EQ against the expected text fails in each of these cases
// without a separate check.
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

TEST_F(WickmereInstallation, TheHostRegistersAndInitialisesTheRealModule) {
    host::CLoomhallApp app(
        Installation(), {}, [] { return true; }, runner_);
    ASSERT_TRUE(app.InitInstance());
    EXPECT_TRUE(prompt_.asked.empty());
    // An ASSERT, since front() on an empty list would be undefined behaviour.
    ASSERT_EQ(app.SnapIns().size(), 1u);
    host::CBenchkit& prototype = *app.SnapIns().front();
    EXPECT_EQ(prototype.ProgID(), "BrannockSystems.Wickmere");
    ASSERT_TRUE(prototype.HasSnapIn());
    const ibenchkit::SNAPINPROPERTY& p = prototype.Property();
    EXPECT_EQ(p.productName, "Rillway");
    EXPECT_EQ(p.testCount, 8);

    // These checks follow the links between the keys in both directions: the versioned name leads
    // to the class id, the plain name leads through CurVer to the versioned one, and the class key
    // leads back to both names. InprocServer32 has to name the very module this installation uses.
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
    // Programmable is tested for presence only, as its key is opened but no value is read from it.
    EXPECT_TRUE(
        Store::user().openKey(Root::ClassesRoot, std::string(kClassKey) + "\\Programmable"));

    // The test takes its own hold on the library. The entry points fetched below are called after
    // the host has shut down, and their addresses stay valid only while the module remains loaded.
    com::Library library = com::loadLibrary(ModulePath());
    ASSERT_TRUE(library);
    const auto canUnload =
        reinterpret_cast<com::DllCanUnloadNowFn>(com::symbol(library, "DllCanUnloadNow"));
    const auto getClass =
        reinterpret_cast<com::DllGetClassObjectFn>(com::symbol(library, "DllGetClassObject"));
    const auto unregister =
        reinterpret_cast<com::DllUnregisterServerFn>(com::symbol(library, "DllUnregisterServer"));
    // All three addresses are checked together before the first call through any of them.
    ASSERT_TRUE(canUnload && getClass && unregister);
    EXPECT_EQ(canUnload(), com::S_FALSE); // the host holds the prototype

    const com::Guid foreign = com::Guid::literal("{00000000-1111-2222-3333-444444444444}");
    // Starts as a non-null address, so the later comparison with nullptr proves that the module
    // cleared the pointer when it refused the class.
    void* out = &library;
    EXPECT_EQ(getClass(&foreign, &com::IClassFactory::iid, &out), com::CLASS_E_CLASSNOTAVAILABLE);
    EXPECT_EQ(out, nullptr);
    // With nowhere to put the result, the call has to report E_POINTER rather than write through
    // the null address, even though the class id is the module's own.
    EXPECT_EQ(getClass(&wickmere::CLSID_WickmereIn, &com::IClassFactory::iid, nullptr),
              com::E_POINTER);

    // Ending the host gives up its prototype, which turns the answer of canUnload from S_FALSE to
    // S_OK. The order matters: the same question before this line gets the other answer.
    app.ExitInstance();
    EXPECT_EQ(canUnload(), com::S_OK);
    EXPECT_EQ(unregister(), com::S_OK);
    // The class key, the versioned name and the plain name are looked up separately, because they
    // are separate trees and removing one says nothing about the others.
    EXPECT_FALSE(Store::user().openKey(Root::ClassesRoot, kClassKey));
    EXPECT_FALSE(Store::user().openKey(Root::ClassesRoot, "BrannockSystems.Wickmere.1"));
    EXPECT_FALSE(Store::user().openKey(Root::ClassesRoot, "BrannockSystems.Wickmere"));
    // Comes last, because canUnload, getClass and unregister point into this library.
    com::freeLibrary(library);
}

// Snap-in objects of this program's own code, each with a set-up the test chose.
void PrepareTrackerField(wickmere::CWickmereIn& object) {
    // Index 1 selects names[1], so an object prepared this way answers TrackerFieldName with
    // "Precedence". That text is how a test recognises that the host is using an object which went
    // through this function.
    object.GetSetup().Parameters().trackerFields.names[1] = "Precedence";
    object.GetSetup().Parameters().trackerFields.index = 1;
}

TEST_F(WickmereInstallation, AClassObjectOfTheProcessComesBeforeTheRegistry) {
    // adopt takes over the reference that comes with new. The Ref keeps the factory alive for the
    // whole test, so its list of made objects can still be read after the host has used it.
    const auto factory = com::Ref<KeepingFactory>::adopt(
        new KeepingFactory((dir_ / "lib").string(), PrepareTrackerField));
    const uint32_t cookie = com::registerClassObject(wickmere::CLSID_WickmereIn, factory.get());
    ASSERT_NE(cookie, 0u);
    {
        // The inner block destroys the host before the class object is withdrawn.
        host::CLoomhallApp app(
            Installation(), {}, [] { return true; }, runner_);
        ASSERT_TRUE(app.InitInstance());
        // One entry shows that the host's request reached this factory; an object made through the
        // registered module would leave the list empty.
        ASSERT_EQ(factory->made.size(), 1u);
        std::string field;
        app.SnapIns().front()->SnapIn().TrackerFieldName(&field);
        EXPECT_EQ(field, "Precedence");
        EXPECT_EQ(app.SnapIns().front()->Property().testCount, 8);
        app.ExitInstance();
    }
    EXPECT_TRUE(com::revokeClassObject(cookie));
    // A cookie is good for one withdrawal, so the second attempt has to fail.
    EXPECT_FALSE(com::revokeClassObject(cookie));
}

// The defined global symbols of a shared library's dynamic symbol table.
std::set<std::string> ExportedSymbols(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    const std::string image((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::set<std::string> names;
    // A file that can't be opened reads as an empty image and ends here with an empty set, which
    // the caller's comparison then reports as a mismatch.
    if (image.size() < sizeof(Elf64_Ehdr)) {
        return names;
    }
    const auto* header = reinterpret_cast<const Elf64_Ehdr*>(image.data());
    // The section table is found by its file offset, so the library is examined as plain bytes and
    // never loaded.
    const auto* sections = reinterpret_cast<const Elf64_Shdr*>(image.data() + header->e_shoff);
    for (uint16_t i = 0; i < header->e_shnum; ++i) {
        if (sections[i].sh_type != SHT_DYNSYM) {
            continue;
        }
        // For a symbol table section, sh_link is the index of the section holding its names, and
        // each st_name is an offset into that section.
        const char* strings = image.data() + sections[sections[i].sh_link].sh_offset;
        const auto* symbols =
            reinterpret_cast<const Elf64_Sym*>(image.data() + sections[i].sh_offset);
        // The entry count comes from the section's size: an Elf64_Sym takes 24 bytes, so a section
        // of 240 bytes holds 10 symbols.
        for (size_t k = 0; k < sections[i].sh_size / sizeof(Elf64_Sym); ++k) {
            const unsigned bind = ELF64_ST_BIND(symbols[k].st_info);
            // An undefined section index marks a symbol the library imports, so it is skipped.
            // Weak definitions count as well as global ones, because other modules can bind to
            // both.
            if (symbols[k].st_shndx != SHN_UNDEF && (bind == STB_GLOBAL || bind == STB_WEAK)) {
                names.insert(strings + symbols[k].st_name);
            }
        }
    }
    return names;
}

TEST(WickmereModule, ExportsOnlyItsFourEntryPoints) {
    // The sets are compared for equality, so one extra export fails the test just as a missing
    // entry point does.
    EXPECT_EQ(ExportedSymbols(WICKMERE_MODULE),
              (std::set<std::string>{"DllCanUnloadNow", "DllGetClassObject", "DllRegisterServer",
                                     "DllUnregisterServer"}));
}

TEST_F(WickmereInstallation, TheModuleRegistersItsGridFunctionsOnlyWithAnAcceptingAgent) {
    for (const bool accepts : {false, true}) {
        SCOPED_TRACE(accepts ? "accepting agent" : "refusing agent");
        tbx::automation::Agent agent(accepts);
        // The agent has to be in place before loadLibrary, since registration happens as the
        // library loads.
        tbx::automation::installAgent(&agent);
        // A copy of its own, so that the library is loaded afresh with this agent installed.
        const std::string name = accepts ? "Wickmere-a.so" : "Wickmere-r.so";
        InstallModule(WICKMERE_MODULE, name);
        com::Library library = com::loadLibrary((dir_ / "lib" / name).string());
        ASSERT_TRUE(library);
        for (const wickmere::GridFunction& f : wickmere::kGridFunctions) {
            const tbx::automation::FunctionInfo* info = agent.Find("GridWnd", f.name);
            if (!accepts) {
                EXPECT_EQ(info, nullptr) << f.name;
                continue;
            }
            ASSERT_NE(info, nullptr) << f.name;
            EXPECT_EQ(info->answerType, f.answerType) << f.name;
            // Only the first argumentCount entries of the table's argument types are in use, so
            // the expected vector is cut to that length before comparing.
            EXPECT_EQ(info->argumentTypes,
                      std::vector<int32_t>(f.argumentTypes.begin(),
                                           f.argumentTypes.begin() + f.argumentCount))
                << f.name;
        }
        if (accepts) {
            // The loop above compares the agent with the module's own table; this checks one
            // signature against literal numbers, so a wrong entry in the table shows up too.
            EXPECT_EQ(agent.Find("GridWnd", "SetText")->argumentTypes,
                      (std::vector<int32_t>{275, 273, 275}));
            // found tells that the agent knew the function, while the failure inside it arrives in
            // errors. The call therefore has to succeed as a lookup and still carry exactly one
            // error.
            const auto answer = agent.Invoke("GridWnd", "GetColCount", 12345, {});
            ASSERT_TRUE(answer.found);
            ASSERT_EQ(answer.errors.size(), 1u);
            EXPECT_EQ(answer.errors[0].code, 1);
            EXPECT_EQ(answer.errors[0].text,
                      "Can't type cast the current Wnd object to the CGXGridWnd object");
        }
        com::freeLibrary(library); // its end takes its functions back from the agent
        // The agent is a local of this pass, so it is uninstalled before it goes out of scope, and
        // only after the library has been freed.
        tbx::automation::installAgent(nullptr);
    }
}

// The real host with a profile: its document, shortcut bar, frame and set-up view.
class WickmereInTheHost : public WickmereInstallation {
protected:
    void SetUp() override {
        WickmereInstallation::SetUp();
        KeepObjects(PrepareTrackerField);
    }
    std::unique_ptr<host::CLoomhallDoc> MakeDocument(host::CLoomhallApp& app) {
        return std::make_unique<host::CLoomhallDoc>(app, frame_, QuietDocumentServices());
    }

    // A fixture member, so it outlives the temporary view that fills it and can still be asked for
    // its sheet once the document has closed.
    tbxui::SetupHost setupScreen_;
};

TEST_F(WickmereInTheHost, SplashSheetTabOrderAndSettingsFollowTheHost) {
    {
        host::CLoomhallApp app(
            Installation(), {}, [] { return true; }, runner_);
        ASSERT_TRUE(app.InitInstance());
        ASSERT_EQ(factory_->made.size(), 1u);
        wickmere::CWickmereIn& prototype = *factory_->made[0];
        // The splash exists from InitInstance until EndSplash, so it has to be examined between
        // the two.
        ASSERT_NE(prototype.SplashWindow(), nullptr);
        EXPECT_TRUE(prototype.SplashWindow()->visible());
        EXPECT_EQ(prototype.SplashWindow()->bitmap(), wickmere::kImageBase + 307);
        app.EndSplash();
        EXPECT_EQ(prototype.SplashWindow(), nullptr);
        // Made at construction, before the host bound the snap-in.
        EXPECT_EQ(tbx::settings::profile::getString(SettingsFile(), "GENERAL",
                                                    "ForceOverwriteMACBytes4and5", "", 8),
                  "1");

        host::CShortcutListDockBar bar(app);
        bar.OnCreate();
        auto document = MakeDocument(app);
        ASSERT_TRUE(document->OnNewDocument());
        // The new document makes an object of its own: made[0] stays the prototype and made[1] is
        // the profile.
        ASSERT_EQ(factory_->made.size(), 2u);
        wickmere::CWickmereIn& profile = *factory_->made[1];
        host::CRunView().OnInitialUpdate(*document, bar, setupScreen_);
        // Addresses are compared, so the screen has to show the profile's own sheet and not the
        // prototype's.
        ASSERT_EQ(setupScreen_.sheet(), &profile.Sheet().Sheet());
        EXPECT_EQ(profile.Sheet().TabOrder().size(), 12u); // "User Info" starts hidden
        EXPECT_EQ(profile.Sheet().Sheet().tabItem(7).text, "Rillways");
        // Moves the third tab to the front: 0,1,2,3 becomes 2,0,1,3 and the tabs from 3 on keep
        // their places. This is the order expected in "Page Seq" below.
        profile.Sheet().MoveTab(2, 0);
        document->DeleteContents(); // the profile closes: the sheet's window goes
        EXPECT_EQ(setupScreen_.sheet(), nullptr);
        document.reset();
        app.ExitInstance();
    }
    // The library's profile under the "BrannockSystems" key.
    const auto setting =
        Store::user().openKey(Root::CurrentUser, "Software\\BrannockSystems\\Wickmere\\Setting");
    ASSERT_TRUE(setting);
    // The stored text lists all twelve positions and ends with a comma, which is part of the
    // expected value.
    EXPECT_EQ(Store::user().getValue(*setting, "Page Seq"),
              std::optional<tbx::settings::Value>(std::string("2,0,1,3,4,5,6,7,8,9,10,11,")));
    // Every object's end wrote the snap-in's settings back.
    EXPECT_EQ(tbx::settings::profile::getString(SettingsFile(), "BGP", "HoldTime", "", 8), "180");
    EXPECT_EQ(tbx::settings::profile::getString(SettingsFile(), "BGP", "BaseSubnetMask", "", 20),
              "255.255.255.0");
}

} // namespace
} // namespace wickmere_test

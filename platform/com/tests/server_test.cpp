// The test server library registered, created, queried, released and unloaded.
#include <gtest/gtest.h>

#include <cerrno>
#include <dlfcn.h>
#include <filesystem>
#include <fstream>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <vector>

#include "tbx/com/creation.h"
#include "tbx/com/library.h"
#include "tbx/com/registration.h"
#include "tbx/com/server_module.h"
#include "tbx/settings/store.h"
#include "test_paths.h"
#include "widget.h"

namespace com = tbx::com;
namespace fs = std::filesystem;
using widget::CLSID_Widget;
using widget::ICounter;
using widget::IWidget;

namespace {

// The settings root below which the tests read and write class registrations.
constexpr auto kHkcr = tbx::settings::Root::ClassesRoot;

// Gives each test its own directory, settings store and copy of the server, so registrations and
// load states do not leak from one test to the next. Tests work on server_, never on the built
// library itself.
class ServerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Process id and test name together keep test processes running side by side apart, for
        // example "tbxcom-4711-LoadLibraryReportsTheErrorNumber".
        dir_ = fs::temp_directory_path() /
               ("tbxcom-" + std::to_string(getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir_);
        // A settings store of this test's own.
        setenv("XDG_CONFIG_HOME", (dir_ / "config").c_str(), 1);
        // The file name stays "widget.so" because one test records that bare name as a relative
        // path.
        server_ = install(TBX_TEST_SERVER, "widget.so");
    }
    void TearDown() override {
        // Servers no longer in use are let go before their files are deleted with the directory.
        com::freeUnusedLibraries();
        fs::remove_all(dir_);
    }

    // A copy of a built library in the test directory, mode 0755.
    std::string install(const char* built, const char* name) {
        const fs::path target = dir_ / name;
        // Overwriting lets a test install the same name again without an error.
        fs::copy_file(built, target, fs::copy_options::overwrite_existing);
        // Group and others get no write permission; a library they could write to is refused by
        // loadLibrary, as the tests below show.
        fs::permissions(target, fs::perms(0755));
        // The canonical form is needed because results are compared as text: a temporary directory
        // reached through a symbolic link would otherwise give a path different from the one
        // recorded or reported.
        return fs::canonical(target).string();
    }

    static std::optional<std::string> text(const std::string& key, std::string_view name = {}) {
        // A missing value gives nullopt, so a comparison with expected text fails instead of
        // crashing. A value that is not text makes std::get throw.
        auto value = tbx::settings::Store::user().getValue({kHkcr, key}, name);
        return value ? std::optional(std::get<std::string>(*value)) : std::nullopt;
    }
    static bool hasKey(const std::string& key) {
        return tbx::settings::Store::user().openKey(kHkcr, key).has_value();
    }
    static void setText(const std::string& key, const std::string& value) {
        tbx::settings::Store::user().setValue({kHkcr, key}, "", value);
    }

    // Calls an entry point of the server at `path`, loaded for the call only.
    static com::HRESULT callEntry(const std::string& path, const char* name) {
        // Loading and freeing around the call means that registration leaves no load of its own
        // behind, which the isLoaded checks rely on.
        com::Library lib = com::loadLibrary(path);
        EXPECT_TRUE(lib) << lib.error;
        auto fn = reinterpret_cast<com::DllRegisterServerFn>(com::symbol(lib, name));
        // A missing entry point yields E_FAIL, so the caller's comparison with S_OK fails without
        // calling through null.
        const com::HRESULT hr = fn != nullptr ? fn() : com::E_FAIL;
        com::freeLibrary(lib);
        return hr;
    }

    static bool isLoaded(const std::string& path) {
        // RTLD_NOLOAD never loads the library: dlopen answers a handle only when it is already in
        // the process. That handle counts as one more reference, so it must be closed again or the
        // question itself would keep the library loaded.
        void* handle = dlopen(path.c_str(), RTLD_LAZY | RTLD_NOLOAD);
        if (handle != nullptr) {
            dlclose(handle);
        }
        return handle != nullptr;
    }

    fs::path dir_;
    std::string server_;
};

} // namespace

TEST_F(ServerTest, RegistrationEntersTheClassAndReplacesItsKeyWhole) {
    const std::string clsidKey = com::classKey(CLSID_Widget);
    // Planted before registration: if registering only added values, this subkey would survive and
    // the check below would find it.
    setText(clsidKey + "\\Stale", "left by an older version");

    ASSERT_EQ(callEntry(server_, "DllRegisterServer"), com::S_OK);
    // Registering a second time over an existing registration must succeed as well.
    ASSERT_EQ(callEntry(server_, "DllRegisterServer"), com::S_OK);

    EXPECT_FALSE(hasKey(clsidKey + "\\Stale"));
    EXPECT_EQ(text(clsidKey), "Widget Class");
    EXPECT_EQ(text(clsidKey + "\\ProgID"), widget::kProgId);
    EXPECT_EQ(text(clsidKey + "\\VersionIndependentProgID"), widget::kVersionIndependentProgId);
    EXPECT_TRUE(hasKey(clsidKey + "\\Programmable"));
    EXPECT_EQ(text(clsidKey + "\\InprocServer32"), server_);
    // Key and value name are spelled in lower case here on purpose: lookups must ignore case.
    EXPECT_EQ(text(clsidKey + "\\inprocserver32", "threadingmodel"), "Apartment");
    EXPECT_EQ(text(clsidKey + "\\TypeLib"), widget::LIBID_Widget.toString());
    EXPECT_EQ(text(std::string(widget::kProgId) + "\\CLSID"), CLSID_Widget.toString());
    EXPECT_EQ(text(std::string(widget::kVersionIndependentProgId) + "\\CurVer"), widget::kProgId);
    // The last part is the type library's major and minor version, 1 and 0 in the server's
    // description.
    const std::string lib = "TypeLib\\" + widget::LIBID_Widget.toString() + "\\1.0";
    EXPECT_EQ(text(lib), "Widget 1.0 Type Library");
    EXPECT_EQ(text(lib + "\\0\\linux"), server_);
    EXPECT_EQ(text("Interface\\" + ICounter::iid.toString()), "ICounter");

    ASSERT_EQ(callEntry(server_, "DllUnregisterServer"), com::S_OK);
    EXPECT_FALSE(hasKey(clsidKey));
    EXPECT_FALSE(hasKey(widget::kProgId));
    EXPECT_FALSE(hasKey(widget::kVersionIndependentProgId));
    EXPECT_FALSE(hasKey("TypeLib\\" + widget::LIBID_Widget.toString()));
    EXPECT_FALSE(hasKey("Interface\\" + IWidget::iid.toString()));
    // Unregistering removes the class's own key but must leave the shared parent, under which
    // other classes are entered.
    EXPECT_TRUE(hasKey("CLSID"));
}

// A store that cannot be written (a full disk) keeps nothing, and says so; the program that
// registered can still make its classes, until a registration the store takes replaces them.
TEST_F(ServerTest, RegistrationTheStoreCannotTakeIsHeldForTheProcess) {
    // The configuration directory is a plain file: the store cannot be created below it.
    const fs::path blocked = dir_ / "blocked";
    std::ofstream(blocked) << "x";
    setenv("XDG_CONFIG_HOME", blocked.c_str(), 1);
    EXPECT_EQ(callEntry(server_, "DllRegisterServer"), com::REGDB_E_WRITEREGDB);
    {
        com::Ref<IWidget> w;
        // Works although the store took nothing: the class is found through the registration held
        // in the process. The inner scope releases the object before the store is switched back.
        EXPECT_EQ(com::createInstance(widget::kProgId, w), com::S_OK);
    }
    setenv("XDG_CONFIG_HOME", (dir_ / "config").c_str(), 1);
    // The held registration must not have slipped into the store that can be written.
    EXPECT_FALSE(hasKey(widget::kProgId));
    // Unregistered in a store that can be written: nothing of the held registration stays.
    ASSERT_EQ(callEntry(server_, "DllUnregisterServer"), com::S_OK);
    com::Ref<IWidget> w;
    // Would still succeed if unregistering cleared only the store and left the held registration
    // in place.
    EXPECT_EQ(com::createInstance(widget::kProgId, w), com::REGDB_E_CLASSNOTREG);
}

TEST_F(ServerTest, FactoryIsCreatedOnceWhateverTheThreads) {
    com::Library lib = com::loadLibrary(server_);
    ASSERT_TRUE(lib);
    auto get = reinterpret_cast<com::DllGetClassObjectFn>(com::symbol(lib, "DllGetClassObject"));
    // Sized before the threads start, so each thread writes its own element and the vector never
    // moves while they run.
    std::vector<com::Ref<com::IClassFactory>> factories(8);
    std::vector<std::thread> threads;
    threads.reserve(factories.size());
    for (auto& factory : factories) {
        // The result is not checked here; a failed call leaves its element null, which the
        // comparison with the first factory then shows.
        threads.emplace_back([&] { get(&CLSID_Widget, &com::IClassFactory::iid, factory.put()); });
    }
    for (auto& t : threads) {
        t.join();
    }
    ASSERT_TRUE(factories.front());
    for (const auto& factory : factories) {
        EXPECT_EQ(factory.get(), factories.front().get());
    }
    // The factories are released while the library is still loaded, because releasing them runs
    // code inside it.
    factories.clear();
    com::freeLibrary(lib);
}

TEST_F(ServerTest, ClassObjectEntryPointChecksItsArguments) {
    com::Library lib = com::loadLibrary(server_);
    ASSERT_TRUE(lib);
    auto get = reinterpret_cast<com::DllGetClassObjectFn>(com::symbol(lib, "DllGetClassObject"));
    ASSERT_NE(get, nullptr);

    EXPECT_EQ(get(&CLSID_Widget, &com::IClassFactory::iid, nullptr), com::E_POINTER);
    // Starts as a non-null address, so that the null found after the failed call proves that the
    // entry point cleared it.
    void* out = &lib;
    // An interface id stands in the place of the class id: a well-formed identity that the server
    // has no class for.
    EXPECT_EQ(get(&IWidget::iid, &com::IClassFactory::iid, &out), com::CLASS_E_CLASSNOTAVAILABLE);
    EXPECT_EQ(out, nullptr);

    // One factory, whatever the number of requests.
    com::Ref<com::IClassFactory> f1;
    com::Ref<com::IClassFactory> f2;
    ASSERT_EQ(get(&CLSID_Widget, &com::IClassFactory::iid, f1.put()), com::S_OK);
    ASSERT_EQ(get(&CLSID_Widget, &com::IClassFactory::iid, f2.put()), com::S_OK);
    EXPECT_EQ(f1.get(), f2.get());

    auto canUnload = reinterpret_cast<com::DllCanUnloadNowFn>(com::symbol(lib, "DllCanUnloadNow"));
    com::Ref<IWidget> w;
    // Any non-null outer object asks for aggregation, which the factory refuses; its own pointer
    // is enough for that.
    EXPECT_EQ(f1->createInstance(f1.get(), IWidget::iid, w.put()), com::CLASS_E_NOAGGREGATION);
    ASSERT_EQ(f1->createInstance(nullptr, IWidget::iid, w.put()), com::S_OK);
    // The living widget alone keeps the server in use.
    EXPECT_EQ(canUnload(), com::S_FALSE);
    w.reset();
    // f1 and f2 are still held here, so references to the factory do not count as use; only
    // objects and locks do.
    EXPECT_EQ(canUnload(), com::S_OK);
    f1->lockServer(true);
    EXPECT_EQ(canUnload(), com::S_FALSE);
    f1->lockServer(false);
    EXPECT_EQ(canUnload(), com::S_OK);
    // Both factory references go before the library does, since their release calls into it.
    f1.reset();
    f2.reset();
    com::freeLibrary(lib);
}

TEST_F(ServerTest, CreatedByClassTextAndProgIdThenUnloadedWhenReleased) {
    ASSERT_EQ(callEntry(server_, "DllRegisterServer"), com::S_OK);
    // The registration call has freed its load, so a load seen later comes from createInstance.
    ASSERT_FALSE(isLoaded(server_));

    // The class id as text, the versioned name, and the name without version in lower case must
    // all lead to the same class.
    for (const std::string& text : {CLSID_Widget.toString(), std::string(widget::kProgId),
                                    std::string("tbxcomtest.widget")}) {
        SCOPED_TRACE(text);
        com::Guid clsid;
        ASSERT_EQ(com::classIdFromText(text, &clsid), com::S_OK);
        EXPECT_EQ(clsid, CLSID_Widget);

        com::Ref<IWidget> w;
        ASSERT_EQ(com::createInstance(text, w), com::S_OK);
        int32_t sum = 0;
        EXPECT_EQ(w->add(40, 2, &sum), com::S_OK);
        EXPECT_EQ(sum, 42);
        EXPECT_TRUE(w.as<ICounter>());
        EXPECT_FALSE(w.as<widget::IAbsent>());
        EXPECT_TRUE(isLoaded(server_));

        com::freeUnusedLibraries(); // an object is alive: the server stays
        EXPECT_TRUE(isLoaded(server_));
        // Releasing the last reference does not unload by itself; the following
        // freeUnusedLibraries does.
        w.reset();
        com::freeUnusedLibraries();
        EXPECT_FALSE(isLoaded(server_));
    }
}

TEST_F(ServerTest, UnregisteredClassGivesClassNotRegistered) {
    com::Guid clsid;
    EXPECT_EQ(com::classIdFromText("BrannockSystems.Nothing", &clsid), com::REGDB_E_CLASSNOTREG);
    EXPECT_EQ(com::classIdFromText("", &clsid), com::REGDB_E_CLASSNOTREG);
    // Text that opens with a brace is read as a class id, so a malformed one gives a syntax error
    // rather than "not registered".
    EXPECT_EQ(com::classIdFromText("{not a class}", &clsid), com::CO_E_CLASSSTRING);

    com::Ref<IWidget> w;
    EXPECT_EQ(com::createInstance(CLSID_Widget, w), com::REGDB_E_CLASSNOTREG);
    const com::HRESULT hr = com::createInstance("TbxComTest.Widget", w);
    EXPECT_FALSE(w);
    try {
        // check turns the failed result into a ComError that carries both the result and the
        // interface asked for.
        com::check(hr, IWidget::iid);
        FAIL() << "no exception";
    } catch (const com::ComError& e) {
        EXPECT_EQ(e.hr(), com::REGDB_E_CLASSNOTREG);
        EXPECT_EQ(e.iid(), IWidget::iid);
    }

    // Registered, but only an out-of-process server was asked for.
    ASSERT_EQ(callEntry(server_, "DllRegisterServer"), com::S_OK);
    void* out = nullptr;
    EXPECT_EQ(
        com::createInstance(CLSID_Widget, nullptr, com::CLSCTX_LOCAL_SERVER, IWidget::iid, &out),
        com::REGDB_E_CLASSNOTREG);
}

TEST_F(ServerTest, ServerIsLoadedOnlyFromASafeRecordedPath) {
    ASSERT_EQ(callEntry(server_, "DllRegisterServer"), com::S_OK);
    const std::string serverKey = com::inprocServerKey(CLSID_Widget);
    // A loadable library without DllGetClassObject, to tell a failed load from a load that is of
    // no use.
    const std::string plain = install(TBX_TEST_PLAIN, "plain.so");
    const std::string shared = install(TBX_TEST_SERVER, "shared.so");
    // Mode 0757 lets others write but not the group, and 0775 below lets the group write but not
    // others, so each refusal is tested alone.
    fs::permissions(shared, fs::perms(0757));
    const std::string groupWritable = install(TBX_TEST_SERVER, "group.so");
    fs::permissions(groupWritable, fs::perms(0775));

    const struct {
        std::string recorded;
        com::HRESULT expected;
    } cases[] = {
        {"widget.so", com::E_ACCESSDENIED},   // not absolute: never searched for
        {shared, com::E_ACCESSDENIED},        // writable by others
        {groupWritable, com::E_ACCESSDENIED}, // writable by the group
        {(dir_ / "missing.so").string(), com::CO_E_DLLNOTFOUND},
        {plain, com::CO_E_ERRORINDLL}, // no class-object entry point
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.recorded);
        // Overwrites the server path left by registration, while the rest of the class's entries
        // stay valid.
        setText(serverKey, c.recorded);
        com::Ref<IWidget> w;
        EXPECT_EQ(com::createInstance(CLSID_Widget, w), c.expected);
        EXPECT_FALSE(w);
    }
    // The refused library must not have been loaded even for a moment that left it resident: the
    // permission test has to come before the load.
    EXPECT_FALSE(isLoaded(shared));
}

TEST_F(ServerTest, LoadLibraryReportsTheErrorNumber) {
    const std::string fifo = (dir_ / "fifo.so").string();
    ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
    const std::string notElf = (dir_ / "text.so").string();
    std::ofstream(notElf) << "not a library";
    // Mode 0644 passes the permission test, so the failure comes from the content and not from
    // EACCES.
    fs::permissions(notElf, fs::perms(0644));
    const std::string writable = install(TBX_TEST_PLAIN, "writable.so");
    fs::permissions(writable, fs::perms(0666));

    const struct {
        std::string path;
        int error;
    } cases[] = {
        {(dir_ / "missing.so").string(), ENOENT}, // errno of the failed open
        {notElf, com::LOAD_LIBRARY_FAILED},       // opens, but is no library
        {writable, EACCES},
        {dir_.string(), EACCES}, // not a regular file
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        com::Library lib = com::loadLibrary(c.path);
        EXPECT_FALSE(lib);
        // The number tells the cases apart: a failed open gives its errno, a refused file EACCES,
        // and a file the loader rejects LOAD_LIBRARY_FAILED.
        EXPECT_EQ(lib.error, c.error);
    }

    const std::string plain = install(TBX_TEST_PLAIN, "plain.so");
    com::Library lib = com::loadLibrary(plain);
    ASSERT_TRUE(lib);
    EXPECT_EQ(com::symbol(lib, "DllRegisterServer"), nullptr);
    void* answer = com::symbol(lib, "PlainAnswer");
    ASSERT_NE(answer, nullptr);
    // modulePath goes from an address to the file that contains it, here the library the symbol
    // came from.
    EXPECT_EQ(com::modulePath(answer), plain);
    com::freeLibrary(lib);
    EXPECT_FALSE(isLoaded(plain));
}

TEST_F(ServerTest, RegisteredByAnotherProcessThenCreatedHere) {
    auto runTool = [](const char* action, const std::string& path) {
        const char* argv[] = {TBX_TEST_REGISTER_TOOL, action, path.c_str(), nullptr};
        pid_t pid = 0;
        // Passing environ hands over XDG_CONFIG_HOME, so the tool writes to this test's store. The
        // argument list must end with a null pointer.
        if (posix_spawn(&pid, argv[0], nullptr, nullptr, const_cast<char**>(argv), environ) != 0) {
            return -1;
        }
        int status = 0;
        waitpid(pid, &status, 0);
        // -1 stands for a tool that did not start or was ended by a signal, and cannot be mistaken
        // for the exit statuses 0, 1 and 2.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    };
    ASSERT_EQ(runTool("register", server_), 0);

    com::Ref<IWidget> w;
    ASSERT_EQ(com::createInstance(widget::kVersionIndependentProgId, w), com::S_OK);
    int32_t sum = 0;
    EXPECT_EQ(w->add(1, 1, &sum), com::S_OK);
    EXPECT_EQ(sum, 2);
    com::Ref<ICounter> counter = w.as<ICounter>();
    int32_t value = 0;
    EXPECT_EQ(counter->next(&value), com::S_OK);
    EXPECT_EQ(counter->next(&value), com::S_OK);
    EXPECT_EQ(value, 2); // both interfaces reach one object
    // Both references must go: the counter pointer alone would keep the object, and with it the
    // server, alive.
    w.reset();
    counter.reset();

    ASSERT_EQ(runTool("unregister", server_), 0);
    EXPECT_EQ(com::createInstance(widget::kProgId, w), com::REGDB_E_CLASSNOTREG);
    EXPECT_FALSE(hasKey(com::classKey(CLSID_Widget)));
}

TEST(ModulePath, ProgramForNullOrItsOwnSymbols) {
    const std::string program = fs::canonical("/proc/self/exe").string();
    // A null address stands for the running program itself.
    EXPECT_EQ(com::modulePath(nullptr), program);
    static int inProgram = 0;
    EXPECT_EQ(com::modulePath(&inProgram), program);
    // loadLibrary lives in the shared library, not in the test program, so its address must lead
    // to that library's file.
    EXPECT_NE(com::modulePath(reinterpret_cast<const void*>(&com::loadLibrary)).find("libtbxcom"),
              std::string::npos);
}

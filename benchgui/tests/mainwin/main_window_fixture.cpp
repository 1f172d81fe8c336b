#include "mainwin/main_window_fixture.h"

#include "test_paths.h"

#include "tbx/com/creation.h"
#include "tbx/com/server_module.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace benchgui::testing {

namespace fs = std::filesystem;
namespace com = tbx::com;

void MainWindowTest::SetUp() {
    std::string pattern = (fs::temp_directory_path() / "benchgui-main.XXXXXX");
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    dir = pattern;
    libDir = dir / "lib";
    systemDir = dir / "system";
    fs::create_directories(libDir);
    fs::create_directories(systemDir);
    ::setenv("TBX_SYSTEM_DIR", systemDir.c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (dir / "config").c_str(), 1);
    // A copy of the libraries that a test may take files from; the window loads the build's own
    // by default: the files the connection components' server links.
    for (const char* file : {kChassisLibraryFile, kBenchLibraryFile, kConnkitServerFile}) {
        fs::copy_file(programLibDir / file, libDir / file);
        fs::permissions(libDir / file, fs::perms(0755));
    }
    server_ = com::loadLibrary((programLibDir / kConnkitServerFile).string());
    ASSERT_TRUE(server_) << server_.error;
    const auto reg =
        reinterpret_cast<com::DllRegisterServerFn>(com::symbol(server_, "DllRegisterServer"));
    ASSERT_NE(reg, nullptr);
    ASSERT_EQ(reg(), com::S_OK);
    tbxui::installPrompts(&prompts);
}

void MainWindowTest::TearDown() {
    if (window) {
        data.ConfigModified = kFalse; // no save question at the end of a test
        window->unload(tbxui::UnloadMode::AppClosing);
        window.reset();
    }
    emulators.clear();
    tbxui::installPrompts(nullptr);
    com::freeUnusedLibraries();
    com::freeLibrary(server_);
    ::unsetenv("TBX_SYSTEM_DIR");
    ::unsetenv("XDG_CONFIG_HOME");
    std::error_code ec;
    fs::remove_all(dir, ec);
}

chassis_sim::ChassisEmulator& MainWindowTest::StartEmulator(const std::string& chassisFile,
                                                            const std::string& host) {
    std::ifstream in(std::string(CHASSIS_FILES_DIR) + "/" + chassisFile, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    std::string error;
    auto config = chassis_sim::ParseChassisConfig(text.str(), error);
    EXPECT_TRUE(config) << error;
    emulators.push_back(std::make_unique<chassis_sim::ChassisEmulator>(
        config ? *config : chassis_sim::DefaultChassis()));
    EXPECT_TRUE(emulators.back()->StartOn(host, 0, error)) << error;
    return *emulators.back();
}

std::string MainWindowTest::ConnectionTo(const chassis_sim::ChassisEmulator& e,
                                         const std::string& name, const std::string& host) const {
    return "1 IP " + host + " Port " + std::to_string(e.Port()) + "    " + name;
}

void MainWindowTest::StoreConnections(const std::vector<std::string>& stored) {
    com::Ref<connkit::IUtility> utility;
    ASSERT_EQ(com::createInstance("connkit2.Utility", utility), com::S_OK);
    com::Ref<connkit::ITarnboxList> list = utility->getTBXConnectList();
    list->RemoveAll();
    for (const std::string& s : stored) {
        com::Ref<connkit::ITarnbox> t;
        ASSERT_EQ(com::createInstance("connkit2.Tarnbox", t), com::S_OK);
        t->AssignProperties(s);
        list->Add(t);
    }
    utility->SaveConnectionRegistry(kAppTitle);
}

FrmMain1& MainWindowTest::Window(const fs::path& libraryDir) {
    MainServices s;
    s.prompts = &prompts;
    s.pump = &pump;
    s.timers = &clock;
    s.printer = &printer;
    s.libraryDir = libraryDir.empty() ? programLibDir : libraryDir;
    s.createComponents = [](ConnectionComponents& c) {
        return com::createInstance("connkit2.Utility", c.utility) == com::S_OK &&
               com::createInstance("connkit2.PortList", c.ports) == com::S_OK;
    };
    s.showModal = [this](tbxui::Form& form) {
        form.load();
        if (modal) {
            modal(form);
        }
        form.unload(tbxui::UnloadMode::Code);
    };
    data.messageBox = [this](std::string_view text, uint32_t type) {
        return prompts.messageBox(text, kAppTitle, type);
    };
    window = std::make_unique<FrmMain1>(data, std::move(s));
    // The test's stand-ins replace only the parts it sets.
    MainWindowParts& own = window->parts;
    const auto standIn = [](auto& mine, const auto& theirs) {
        if (theirs) {
            mine = theirs;
        }
    };
    standIn(own.initPairLists, parts.initPairLists);
    standIn(own.buildPairBlock, parts.buildPairBlock);
    standIn(own.checkTestAllowed, parts.checkTestAllowed);
    standIn(own.runTest, parts.runTest);
    standIn(own.showTopology, parts.showTopology);
    standIn(own.refreshPairLists, parts.refreshPairLists);
    standIn(own.displayPort, parts.displayPort);
    return *window;
}

} // namespace benchgui::testing

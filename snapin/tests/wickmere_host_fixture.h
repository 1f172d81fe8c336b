// The real module behind the real host: a host installation with Wickmere.so installed, the
// snap-in objects the host makes kept for the test to look into, and the host's application with
// a new profile connected to a chassis emulator on a loopback port.
#pragma once

#include "app_connect_fixture.h"
#include "chassis_emulator.h"
#include "host/app/loomhall_app.h"
#include "host/document/loomhall_doc.h"
#include "host_fixture.h"
#include "object/wickmere_in.h"
#include "tbx/com/creation.h"
#include "tbx/settings/profile.h"
#include "test_paths.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace wickmere_test {

inline std::string FileText(const char* path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Makes the snap-in objects the host asks for, each first set up by `prepare` (when given), and
// keeps them for the test to look into.
class KeepingFactory final : public tbx::com::Object<tbx::com::IClassFactory> {
public:
    using Prepare = std::function<void(wickmere::CWickmereIn&)>;

    explicit KeepingFactory(std::string libraryDir, Prepare prepare = {})
        : libraryDir_(std::move(libraryDir)), prepare_(std::move(prepare)) {}
    tbx::com::HRESULT createInstance(tbx::com::IUnknownLike* outer, const tbx::com::Guid& riid,
                                     void** out) override {
        if (outer != nullptr) {
            return tbx::com::CLASS_E_NOAGGREGATION;
        }
        auto object = tbx::com::Ref<wickmere::CWickmereIn>::adopt(
            new wickmere::CWickmereIn(wickmere::locateHostProgram(), libraryDir_));
        if (prepare_) {
            prepare_(*object);
        }
        made.push_back(object.get());
        return object->queryInterface(riid, out);
    }
    tbx::com::HRESULT lockServer(bool) override { return tbx::com::S_OK; }
    std::vector<wickmere::CWickmereIn*> made;

private:
    std::string libraryDir_;
    Prepare prepare_;
};

// A host installation whose snap-in is the real module.
class WickmereInstallation : public host_test::HostInstallationTest {
protected:
    void SetUp() override {
        HostInstallationTest::SetUp();
        setenv("TBX_HOST_PROGRAM", (dir_ / "bin" / "rillwy").c_str(), 1);
        InstallModule(WICKMERE_MODULE, "Wickmere.so");
        tbx::settings::profile::writeString(SettingsFile(), "GENERAL", "SnapIn", "Wickmere.so");
    }
    void TearDown() override {
        if (cookie_ != 0) {
            tbx::com::revokeClassObject(cookie_);
        }
        factory_.reset();
        unsetenv("TBX_HOST_PROGRAM");
        HostInstallationTest::TearDown();
    }
    std::string ModulePath() const { return (dir_ / "lib" / "Wickmere.so").string(); }
    // Puts the result database beside the program and registers a class object for the process
    // that makes the host's snap-in objects (set up by `prepare`) and keeps them in `factory_`.
    void KeepObjects(KeepingFactory::Prepare prepare = {}) {
        std::filesystem::copy_file(RESULT_TEMPLATE, dir_ / "bin" / host::kDatabaseName);
        factory_ = tbx::com::Ref<KeepingFactory>::adopt(
            new KeepingFactory((dir_ / "lib").string(), std::move(prepare)));
        cookie_ = tbx::com::registerClassObject(wickmere::CLSID_WickmereIn, factory_.get());
    }
    // A document's services that connect at once and start no run thread.
    static host::DocumentServices QuietDocumentServices() {
        host::DocumentServices services;
        services.connect = [] { return true; };
        services.startThread = [](const std::function<void()>&) { return std::thread(); };
        return services;
    }

    tbx::com::Ref<KeepingFactory> factory_;
    uint32_t cookie_ = 0;
    host_test::FakeFrame frame_;
};

// The host's application with a new profile, the profile's object the second one made (after
// the prototype), connected to one chassis emulator at a time.
class WickmereBehindTheHost : public host_test::AppConnectTest<WickmereInstallation> {
protected:
    void SetUp() override {
        AppConnectTest::SetUp();
        KeepObjects();
        ASSERT_NO_FATAL_FAILURE(StartApp());
        document_ = std::make_unique<host::CLoomhallDoc>(*app_, frame_, QuietDocumentServices());
        ASSERT_TRUE(document_->OnNewDocument());
        app_->SetActiveDocumentKit([this] { return document_->HostObject(); });
        ASSERT_EQ(factory_->made.size(), 2u);
    }
    void TearDown() override {
        if (app_) {
            app_->SetActiveDocumentKit([] { return nullptr; });
        }
        document_.reset();
        if (app_) {
            app_->ExitInstance();
        }
        AppConnectTest::TearDown();
    }
    wickmere::CWickmereIn& Profile() { return *factory_->made[1]; }
    // Starts an emulator of the chassis file `text` and makes it the only connection.
    void StartEmulator(const std::string& text) {
        std::string error;
        auto config = chassis_sim::ParseChassisConfig(text, error);
        ASSERT_TRUE(config) << error;
        emulators_.clear();
        emulators_.push_back(std::make_unique<chassis_sim::ChassisEmulator>(*config));
        ASSERT_TRUE(emulators_.back()->StartOn("127.0.0.1", 0, error)) << error;
        app_->Connections().clear();
        app_->Connections().push_back(
            {"127.0.0.1", std::to_string(emulators_.back()->Port()), "Lab", 0, 1, 0});
    }
    void Connect() {
        app_->ConnectChassis();
        ASSERT_TRUE(app_->Connected());
    }

    std::unique_ptr<host::CLoomhallDoc> document_;
};

} // namespace wickmere_test

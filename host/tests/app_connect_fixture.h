// The host's application of a test installation connecting to chassis emulators on loopback
// addresses: the links on the fast-forward clock, the connect pass's boxes kept in memory and its
// timers on a fake clock. `Base` is the installation's fixture.
#pragma once

#include "host/app/loomhall_app.h"
#include "host_fixture.h"
#include "link_clock_fixture.h"

#include "api/qvtbxw32.h"
#include "chassis_emulator.h"
#include "session/link_table.h"
#include "ui/core/dispatch.h"
#include "ui/core/modeless.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace host_test {

template <class Base = HostInstallationTest> class AppConnectTest : public Base {
protected:
    void SetUp() override {
        Base::SetUp();
        qvtbx::SetLinkClock(&linkClock_);
    }
    void TearDown() override {
        app_.reset();
        QVUnLinkAll();
        qvtbx::CloseAllLinks();
        emulators_.clear();
        qvtbx::SetLinkClock(nullptr);
        Base::TearDown();
    }
    // Makes and initialises the application of the installation; its connect pass gets
    // `services` with the test's boxes and timers.
    void StartApp(host::ConnectServices services = {}) {
        app_ = std::make_unique<host::CLoomhallApp>(
            this->Installation(), std::vector<std::string>{}, [] { return true; }, this->runner_);
        ASSERT_TRUE(app_->InitInstance());
        services.boxes = &boxes_;
        services.timers = &clock_;
        app_->SetConnectServices(services);
    }

    FastForwardClock linkClock_;
    std::unique_ptr<host::CLoomhallApp> app_;
    tbxui::MemoryModelessDialogs boxes_;
    tbxui::FakeClock clock_;
    std::vector<std::unique_ptr<chassis_sim::ChassisEmulator>> emulators_;
};

} // namespace host_test

// The main window's two port tabs on a control set of the forms regime, the discovered ports
// stood in by the test's list.
#pragma once

#include "benchgui/mainwin/port_panel.h"

#include "ui/core/control_set.h"

#include <gtest/gtest.h>

namespace benchgui {

class PortTabsTest : public ::testing::Test {
protected:
    static constexpr tbxui::ControlId kTabs = 1;

    PortTabsTest() {
        c.add(kTabs, tbxui::ControlKind::Tab);
        c.addItem(kTabs, " ");
        c.addItem(kTabs, " ");
        c.setSelection(kTabs, 0);
        panel.declare();
        panel.hooks.ports = [this] { return ports; };
    }

    ModuleData data;
    tbxui::ControlSet c{tbxui::Regime::Forms};
    PortPanel panel{data.ports(), c, kTabs};
    PortInfoList ports;
};

} // namespace benchgui

// The WAN port dialog opened on a frame-relay record of one of the two T1/E1 ports, for the
// tests of the dialogs it opens through its own buttons.
#pragma once

#include "bench_fixture.h"

#include "benchgui/wanatmsetup/wan_frm.h"

#include <functional>
#include <memory>

namespace benchgui::testing {

class WanSubDialogTest : public BenchFixture {
protected:
    // Opens the WAN port dialog on the T1 port (else the E1 port) with the record as the work copy.
    void open(bool t1, const SCFrameRelay& record) {
        data.WorkFrameRelay = record;
        data.CurrentPortIndex = t1 ? 1 : 2;
        WanFrmHost host;
        host.ports = [] { return kT1E1Ports; };
        host.runner = &runner;
        wan = std::make_unique<WanFrm>(data.ports(), data.config(), data.prompt(), host, t1, !t1);
        wan->load();
        wan->show();
    }
    // Opens the sub-dialog through its button; the script acts in it.
    template <class Dialog>
    void through(tbxui::ControlId button, std::function<void(Dialog&)> act) {
        runner.then([act](tbxui::Form& f) { act(dynamic_cast<Dialog&>(f)); });
        wan->set(button).userClick(button);
    }

    inline static const PortInfoList kT1E1Ports = {{0, 1, 0, 10, 1, "Lambda-590"},
                                                   {0, 2, 0, 10, 1, "Lambda-600"}};
    tbxui::MemoryFormRunner runner;
    std::unique_ptr<WanFrm> wan;
};

} // namespace benchgui::testing

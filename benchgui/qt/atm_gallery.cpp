// The ATM set-up dialogs in the UI gallery: the traffic configuration with descriptor types 0,
// 2, 5 and 6.
#include "benchgui/core/traffic_descriptor.h"
#include "benchgui/wanatmsetup/call_setup_frm.h"

#include "ui/qt/form_window.h"
#include "ui/qt/gallery.h"

namespace benchgui::qt {

namespace {

using tbxui::qt::GallerySample;

template <class Form> struct FormSample {
    ModuleData data;
    std::unique_ptr<Form> form;
};

// Forward type `fwd`, backward type `bwd`, each rate its own value.
std::function<GallerySample()> traffic(uint32_t fwd, uint32_t bwd) {
    return [fwd, bwd] {
        auto sample = std::make_shared<FormSample<CallSetupFrm>>();
        BenchTrafficDescriptor& d = sample->data.TestParams.TrafficDescriptor;
        d = {};
        d.FwdTrafficDesc = fwd;
        d.BwdTrafficDesc = bwd;
        uint32_t rate = 100;
        for (uint32_t* f :
             {&d.FwdPCR0, &d.FwdPCR01, &d.FwdSCR0, &d.FwdSCR01, &d.FwdMBS0, &d.FwdMBS01, &d.BwdPCR0,
              &d.BwdPCR01, &d.BwdSCR0, &d.BwdSCR01, &d.BwdMBS0, &d.BwdMBS01}) {
            *f = rate += 100;
        }
        d.BbcClass = kBbcClassX;
        d.BbcTrafficType = kTrafficVbr;
        if (fwd == 0 && bwd == 0) {
            d.BbcClass = kBbcClassA;
            d.BbcTrafficType = kTrafficNone;
            d.FwdQOS = 1;
            d.BwdQOS = 2;
        }
        sample->form = std::make_unique<CallSetupFrm>(sample->data);
        CallSetupFrm& form = *sample->form;
        GallerySample s;
        s.window = std::make_unique<tbxui::qt::FormWindow>(form);
        s.controls = &form.controls();
        s.shown = [&form] { form.show(); };
        s.keep = std::move(sample);
        return s;
    };
}

constexpr char kTraffic[] = "Traffic Configuration";
const tbxui::qt::GalleryRegistration registrations[] = {
    {kTraffic, "PCR0, PCR0+1 both ways, class A", traffic(0, 0)},
    {kTraffic, "PCR0+1, SCR0, MBS0 forward, SCR0+1 backward", traffic(2, 5)},
    {kTraffic, "Best effort both ways", traffic(6, 6)},
};

} // namespace

} // namespace benchgui::qt

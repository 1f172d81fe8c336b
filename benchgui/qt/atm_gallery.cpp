// The ATM set-up dialogs in the UI gallery: the traffic configuration with descriptor types 0,
// 2, 5 and 6, and the ELAN registration over a catalogue of three names.
#include "benchgui/core/conversion_helpers.h"
#include "benchgui/core/traffic_descriptor.h"
#include "benchgui/wanatmsetup/call_setup_frm.h"
#include "benchgui/wanatmsetup/frm_elan.h"

#include "ui/qt/form_window.h"
#include "ui/qt/gallery.h"

#include "tbx/settings/profile.h"

#include <cstring>
#include <filesystem>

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

const PortInfoList& samplePorts() {
    static const PortInfoList ports = {
        {0, 1, 0, 9, 1, "Zeta-520"}, {0, 2, 0, 9, 1, "Zeta-470"}, {0, 3, 0, 9, 1, "Zeta-480"}};
    return ports;
}

// A configuration file of three registrations; the port's is the second, LES direct.
GallerySample elanCatalogue() {
    auto sample = std::make_shared<FormSample<FrmElan>>();
    ModuleData& data = sample->data;
    data.SigFilePath =
        (std::filesystem::temp_directory_path() / "benchgui-gallery-elan.sig").string();
    namespace profile = tbx::settings::profile;
    profile::writeString(data.SigFilePath, "Setup", "ElanNames", "LAB-NORTH,LAB-SOUTH,CORE,");
    const char* names[] = {"LAB-NORTH", "LAB-SOUTH", "CORE"};
    for (int32_t i = 0; i < 3; ++i) {
        profile::writeString(data.SigFilePath, names[i], "C3Mtu", std::to_string(i + 1));
        profile::writeString(data.SigFilePath, names[i], "C7ControlTimeout", "120");
        profile::writeString(data.SigFilePath, names[i], "InitMethod", std::to_string(i + 1));
        profile::writeString(data.SigFilePath, names[i], "ElanName", names[i]);
        profile::writeString(data.SigFilePath, names[i], "ElanATMAddress",
                             "47000580FFE1000000F21A2B3C0020481A2B3C00");
    }
    data.CurrentPortIndex = 1;
    const uint8_t mac[6] = {0x00, 0x20, 0x48, 0x1A, 0x2B, 0x3C};
    std::memcpy(data.PortTable[0].MACSourceAddr, mac, sizeof mac);
    TextToFixedBytes(data.WorkElanRegister.ucC5Name, "LAB-SOUTH");
    sample->form = std::make_unique<FrmElan>(data, [] { return samplePorts(); });
    FrmElan& form = *sample->form;
    GallerySample s;
    s.window = std::make_unique<tbxui::qt::FormWindow>(form);
    s.controls = &form.controls();
    s.shown = [&form] { form.show(); };
    s.keep = std::move(sample);
    return s;
}

constexpr char kTraffic[] = "Traffic Configuration";
const tbxui::qt::GalleryRegistration registrations[] = {
    {kTraffic, "PCR0, PCR0+1 both ways, class A", traffic(0, 0)},
    {kTraffic, "PCR0+1, SCR0, MBS0 forward, SCR0+1 backward", traffic(2, 5)},
    {kTraffic, "Best effort both ways", traffic(6, 6)},
    {kElanCaption, "Three registrations, LES direct", elanCatalogue},
};

} // namespace

} // namespace benchgui::qt

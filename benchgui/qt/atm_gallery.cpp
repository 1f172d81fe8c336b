// The ATM set-up dialogs in the UI gallery: the port configuration of a Zeta-520, a Zeta-470 and
// a Zeta-480 port with each page, ILMI dynamic and static, the traffic configuration with
// descriptor types 0, 2, 5 and 6, and the ELAN registration over a catalogue of three names.
#include "benchgui/core/conversion_helpers.h"
#include "benchgui/core/traffic_descriptor.h"
#include "benchgui/qt/atm_setup_view.h"
#include "benchgui/wanatmsetup/adv_frm.h"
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
        sample->form = std::make_unique<CallSetupFrm>(sample->data.setup(), sample->data.config(),
                                                      sample->data.prompt());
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

// A port record with every page filled: line codes of the port's family, signalling defaults.
SCConfigureDUT sampleConfig(int32_t portIndex, int16_t ilmiMethod) {
    SCConfigureDUT r{};
    r.iIlmiMethod = ilmiMethod;
    const uint8_t framing[] = {1, 10, 12};
    r.Line.ucFramingMode = framing[portIndex - 1];
    r.Line.ucTxClockSource = 1;
    r.Line.ucCellScrambling = 1;
    r.Line.ucRxErroredCells = 2;
    r.Line.ucLineBuildout = 9;
    r.Line.ucLineCoding = portIndex == 3 ? 3 : 1;
    r.Line.ucLineFraming = 1;
    r.Line.ucIdleCellHeader[3] = 0x01;
    r.SSCOP = {4, 25, 67, 16, 32, 100, 200, 700, 75, 1500};
    r.UNI = {0x31, 400, 3000, 1000, 400, 400, 400, 1400, 1000, 12000, 18000, 1};
    r.ILMI = {500, 500, {0x00, 0x20, 0x48, 0x1A, 0x2B, 0x00}};
    const uint8_t address[20] = {0x47, 0x00, 0x05, 0x80, 0xFF, 0xE1, 0x00, 0x00, 0x00, 0xF2,
                                 0x1A, 0x2B, 0x3C, 0x00, 0x20, 0x48, 0x1A, 0x2B, 0x3C, 0x00};
    std::memcpy(&r.ILMIStatic.atmAddress, address, sizeof address);
    std::memcpy(r.ClassicalIP.ucArpServerAtmAddr, address, sizeof address);
    r.ClassicalIP.ulInterArpGap = 5000;
    r.ClassicalIP.ulInterCallGap = 5000;
    r.ClassicalIP.uiArpRetries = 3;
    return r;
}

// Port n's configuration dialog showing one page; the page's description is the one checked.
std::function<GallerySample()> portConfig(int32_t portIndex, int32_t page, int16_t ilmi = 0) {
    return [portIndex, page, ilmi] {
        auto sample = std::make_shared<FormSample<AdvFrm>>();
        sample->data.CurrentPortIndex = int16_t(portIndex);
        const SCConfigureDUT r = sampleConfig(portIndex, ilmi);
        std::memcpy(sample->data.WorkAtmConfig.data(), &r, sizeof r);
        sample->form =
            std::make_unique<AdvFrm>(sample->data.ports(), sample->data.config(),
                                     sample->data.prompt(), [] { return samplePorts(); });
        AdvFrm& form = *sample->form;
        GallerySample s;
        s.window = makeAdvWindow(form);
        s.controls = &form.page(page);
        s.shown = [&form, page] {
            form.show();
            form.controls().setSelection(IDC_ADV_SSTAB1, page);
        };
        s.keep = std::move(sample);
        return s;
    };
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
    sample->form = std::make_unique<FrmElan>(data.ports(), data.config(), data.prompt(),
                                             [] { return samplePorts(); });
    FrmElan& form = *sample->form;
    GallerySample s;
    s.window = makeElanWindow(form);
    s.controls = &form.controls();
    s.shown = [&form] { form.show(); };
    s.keep = std::move(sample);
    return s;
}

constexpr char kTraffic[] = "Traffic Configuration";
const tbxui::qt::GalleryRegistration registrations[] = {
    {kAdvCaption, "Zeta-520 line", portConfig(1, kPageLineParams)},
    {kAdvCaption, "Zeta-470 line", portConfig(2, kPageLineParams)},
    {kAdvCaption, "Zeta-480 line", portConfig(3, kPageLineParams)},
    {kAdvCaption, "SSCOP", portConfig(1, kPageSscop)},
    {kAdvCaption, "UNI", portConfig(1, kPageUni)},
    {kAdvCaption, "ILMI dynamic registration", portConfig(1, kPageIlmi, 0)},
    {kAdvCaption, "ILMI static assignment", portConfig(2, kPageIlmi, 1)},
    {kAdvCaption, "ATM ARP", portConfig(1, kPageAtmArp)},
    {kTraffic, "PCR0, PCR0+1 both ways, class A", traffic(0, 0)},
    {kTraffic, "PCR0+1, SCR0, MBS0 forward, SCR0+1 backward", traffic(2, 5)},
    {kTraffic, "Best effort both ways", traffic(6, 6)},
    {kElanCaption, "Three registrations, LES direct", elanCatalogue},
};

} // namespace

} // namespace benchgui::qt

// The LAN port set-up dialogs in the UI gallery: the all-cards grid over a 10/100, a Token Ring,
// a gigabit fibre, a dual-media and an ATM port; the IP parameters and next-hop networks
// dialogs, the IPX and UDP header dialog and the Token Ring properties dialog on a port.
#include "benchgui/core/card_types.h"
#include "benchgui/lansetup/frm_ip.h"
#include "benchgui/lansetup/frm_prop.h"
#include "benchgui/qt/lan_setup_view.h"

#include "ui/qt/gallery.h"

#include <cstring>

namespace benchgui::qt {

namespace {

using tbxui::qt::GallerySample;

// The list is built on the first call and shared by reference. Entry i goes with row i of
// PortTable, so its order has to match the row numbers used below.
const PortInfoList& samplePorts() {
    static const PortInfoList ports = {
        {0, 0, 0, kCtFastX, 1, "Delta-110"},    {0, 0, 1, kCtFastX, 1, "Delta-110"},
        {0, 1, 0, kCtTokenRing, 1, "Tau-440"},  {0, 2, 0, kCtGigabit, 1, "Delta-160A"},
        {0, 3, 0, kCtGigabit, 1, "Delta-250A"}, {0, 4, 0, kCtAtmSignaling, 1, "Zeta-520A"}};
    return ports;
}

void sampleRecords(ModuleData& data) {
    for (size_t i = 0; i < samplePorts().size(); ++i) {
        PortStructure& r = data.PortTable[i];
        // The cast is required, since narrowing a size_t inside braces does not compile.
        const uint8_t mac[6] = {0x00, 0x10, 0x94, 0x00, 0x01, uint8_t(i + 1)};
        const uint8_t dst[6] = {0x00, 0x10, 0x94, 0x00, 0x02, uint8_t(i + 1)};
        std::memcpy(r.MACSourceAddr, mac, sizeof mac);
        std::memcpy(r.MACDestinationAddr, dst, sizeof dst);
        const uint8_t ip[4] = {192, 168, uint8_t(i + 1), 10};
        const uint8_t router[4] = {192, 168, uint8_t(i + 1), 1};
        std::memcpy(r.IPSourceAddr, ip, sizeof ip);
        std::memcpy(r.IPRouterAddr, router, sizeof router);
        const uint8_t net[4] = {0, 0, 0x10, uint8_t(i + 1)};
        std::memcpy(r.IPXNetworkSource, net, sizeof net);
        r.iProtocol = 5;
        r.iSpeedLevel = 1;
    }
    // The exceptions follow the loop, which has just given every sample row the same protocol and
    // speed level.
    data.PortTable[1].iProtocol = 7; // an IPX row
    data.PortTable[1].iDuplexLevel = 1;
    data.PortTable[1].cUseAutoNegotiation = 3;
    data.PortTable[3].cObeyPauseControl = 1; // flow control on the fibre card
    data.PortTable[4].ucMediaType = 1;       // the dual-media card on copper
    data.PortTable[5].iProtocol = 4;
}

struct AllCdSample {
    // The data comes first so that it is destroyed after the form. The form is a pointer because
    // it is made later, once the records have been filled in.
    ModuleData data;
    std::unique_ptr<FrmAllCd> form;
};

GallerySample allCdSample() {
    auto sample = std::make_shared<AllCdSample>();
    sample->data.Connected = kTrue;
    sampleRecords(sample->data);
    AllCdHost host;
    // The lambda's deduced return type drops the reference, so each call hands out a copy of the
    // shared list.
    host.ports = [] { return samplePorts(); };
    sample->form =
        std::make_unique<FrmAllCd>(sample->data.ports(), sample->data.connection(),
                                   sample->data.config(), sample->data.prompt(), std::move(host));
    // Loading comes before the window is made, so the grid widget is built over a workbook that
    // the form has already prepared.
    sample->form->load();
    GallerySample s;
    s.window = makeAllCdWindow(*sample->form);
    s.controls = &sample->form->controls();
    // This is the only sample in this group of dialogs that permits horizontal scrolling.
    s.horizontalScrollAllowed = true;
    // The plain pointer is taken before `sample` is moved away, and it stays valid because `keep`
    // then owns the data and the form together.
    s.shown = [f = sample->form.get()] { f->show(); };
    s.keep = std::move(sample);
    return s;
}

// A single-port dialog on port 1 of the sample list.
template <typename Dialog> struct PortSample {
    // As in AllCdSample, the data must outlive the form that is built on parts of it.
    ModuleData data;
    std::unique_ptr<Dialog> form;
};

GallerySample ipSample() {
    auto sample = std::make_shared<PortSample<FrmIP>>();
    sampleRecords(sample->data);
    // The current port counts from 1 and the table from 0, so port 1 is PortTable[0]. The two
    // fields set below therefore belong to the port the dialog opens on.
    sample->data.CurrentPortIndex = 1;
    sample->data.PortTable[0].ucPrecedence = 5;
    sample->data.PortTable[0].ucDelay = 1;
    sample->form = std::make_unique<FrmIP>(sample->data.ports(), sample->data.config(),
                                           [] { return samplePorts(); });
    sample->form->load();
    GallerySample s;
    s.window = std::make_unique<tbxui::qt::FormWindow>(*sample->form);
    s.controls = &sample->form->controls();
    s.shown = [f = sample->form.get()] { f->show(); };
    s.keep = std::move(sample);
    return s;
}

GallerySample netIPSample() {
    auto sample = std::make_shared<PortSample<NetIPFrm>>();
    sample->data.CurrentPortIndex = 1;
    sample->data.WorkNetsIPs[0] = 0xC0A80100;
    sample->data.WorkNetsIPs[1] = 0xC0A80200;
    sample->data.WorkNetsIPs[2] = 0x0A000000;
    sample->form = std::make_unique<NetIPFrm>(sample->data.ports(), [] { return samplePorts(); });
    sample->form->load();
    GallerySample s;
    s.window = makeNetIPWindow(*sample->form);
    s.controls = &sample->form->controls();
    s.shown = [f = sample->form.get()] { f->show(); };
    s.keep = std::move(sample);
    return s;
}

// One maker serves both header dialogs. It fills the IPX and the UDP fields whatever the protocol
// is, so `protocol` alone decides between the two samples.
GallerySample ipxSample(int16_t protocol) {
    auto sample = std::make_shared<PortSample<FrmIPX>>();
    sampleRecords(sample->data);
    sample->data.CurrentPortIndex = 1;
    PortStructure& r = sample->data.PortTable[0];
    // This replaces the protocol that sampleRecords() gave the row. It must be in place before
    // load(), and makeIpxWindow() must come after load(), because it asks the form which grid is
    // shown.
    r.iProtocol = protocol;
    r.ucIPXTransportCtl = 2;
    r.ucIPXPacketType = 4;
    r.uiIPXDestSocket = 0x4000;
    r.uiIPXSourceSocket = 0xFFFF;
    r.uiUDPSourcePort = 5000;
    r.uiUDPDestPort = 7;
    sample->form = std::make_unique<FrmIPX>(sample->data.ports(), sample->data.config(),
                                            sample->data.prompt());
    sample->form->load();
    GallerySample s;
    s.window = makeIpxWindow(*sample->form);
    s.controls = &sample->form->controls();
    s.shown = [f = sample->form.get()] { f->show(); };
    s.keep = std::move(sample);
    return s;
}

GallerySample propSample(bool routing) {
    auto sample = std::make_shared<PortSample<FrmProp>>();
    sampleRecords(sample->data);
    sample->data.CurrentPortIndex = 3; // the Token Ring port
    // Row 2 is the port chosen above: current port 3, less one.
    sample->data.PortTable[2].iTRSourceRouteOffset = 14;
    sample->data.PortTable[2].iProtocol = 0; // LLC test frames available
    SCTokenRing& tr = sample->data.WorkTokenRing;
    tr.bSendMonitorPolls = 1;
    tr.iTR_EarlyTokenRelease = 1;
    // The two samples differ only in this flag. The six bytes below are stored in both, so "source
    // routing off" still has a field behind it.
    tr.bUseSRA = routing ? 1 : 0;
    const uint8_t field[6] = {0xC6, 0x30, 0x01, 0x20, 0x02, 0x30};
    std::memcpy(tr.cSRA, field, sizeof field);
    sample->form = std::make_unique<FrmProp>(sample->data.ports(), sample->data.config(),
                                             sample->data.prompt(), [] { return samplePorts(); });
    sample->form->load();
    GallerySample s;
    s.window = std::make_unique<tbxui::qt::FormWindow>(*sample->form);
    s.controls = &sample->form->controls();
    s.shown = [f = sample->form.get()] { f->show(); };
    s.keep = std::move(sample);
    return s;
}

// The lambdas bind each sample's argument and put off building the form until the gallery asks for
// it.
const tbxui::qt::GalleryRegistration registrations[] = {
    {"Token Ring Properties", "source routing on", [] { return propSample(true); }},
    {"Token Ring Properties", "source routing off", [] { return propSample(false); }},
    {"IPX Header", "an IPX port", [] { return ipxSample(kProtocolIpx); }},
    {"UDP Header", "a UDP port", [] { return ipxSample(kProtocolUdp); }},
    {"Setup All Tessels", "five card families", [] { return allCdSample(); }},
    {"IP Parameters", "a 10/100 port", [] { return ipSample(); }},
    {"Nets' IPs", "three networks", [] { return netIPSample(); }},
};

} // namespace

} // namespace benchgui::qt

// The WAN port set-up dialogs in the UI gallery: the WAN port dialog's pages for a V.35 port
// with Frame Relay, a T1 port with PPP and an E1 port, the channel selection of 24 and 32
// channels and the authentication dialog with CHAP and PAP.
#include "benchgui/qt/wan_setup_view.h"
#include "benchgui/wanatmsetup/channel_frm.h"

#include "ui/qt/gallery.h"

#include <cstring>

namespace benchgui::qt {

namespace {

using tbxui::qt::GallerySample;

const PortInfoList& samplePorts() {
    static const PortInfoList ports = {{0, 1, 0, 10, 1, "Lambda-580"},
                                       {0, 2, 0, 10, 1, "Lambda-590"},
                                       {0, 3, 0, 10, 1, "Lambda-600"}};
    return ports;
}

enum class Line { V35, T1, E1 };

SCFrameRelay sampleRecord(Line line) {
    SCFrameRelay r{};
    r.Line.ulSpeed = 1024000;
    r.Line.ucEncoding = 1;
    r.Line.ucGapCtl = 1;
    r.Line.ucRxClocking = 1;
    r.Line.ucRxClkPolarity = 1;
    r.Line.ucCtsOn = r.Line.ucDcdOn = r.Line.ucDsrOn = r.Line.ucDtrOn = 1;
    r.T1E1Line.ucDataEncoding = 1;
    r.T1E1Line.ucGapCtl = 1;
    r.T1E1Line.ucLineBuildout = line == Line::T1 ? 2 : 3;
    r.T1E1Line.ucLineCoding = 1;
    r.T1E1Line.ucLineFraming = 1;
    std::memset(r.T1E1Line.ucChannels, 1, sizeof r.T1E1Line.ucChannels);
    r.Lmi = {1, 0, 6, 0, 4, 0, 10, 15, 0};
    const uint8_t mac[6] = {0x00, 0xA0, 0xF1, 0x02, 0x03, 0xFF};
    std::memcpy(r.Card.ucMACAddress, mac, sizeof mac);
    const uint8_t ip[4] = {192, 168, 10, 2};
    std::memcpy(r.Card.ucIPAddress, ip, sizeof ip);
    const uint8_t mask[4] = {255, 255, 255, 0};
    std::memcpy(r.Card.ucNetmask, mask, sizeof mask);
    r.Card.ucPingFrames = 1;
    r.Card.ucPingPeriod = r.Card.ucSnmpPeriod = r.Card.ucRipPeriod = 3;
    r.Card.ucGeneralIPResponse = 1;
    r.Card.ucEncapType = r.CardPrCfg.ucEncapType = 2;
    r.CardPrCfg.ucProtoStack = line == Line::T1 ? 2 : 1;
    PPPParamCfg& p = r.PPPPaCfg;
    p.ucpppEnablePPP = p.ucpppIPEnable = 1;
    p.uipppMRU = 1500;
    p.uipppMaxConfigure = 10;
    p.uipppMaxFailure = 5;
    p.uipppMaxTerminate = 2;
    p.ulpppMagicNumber = 2;
    p.uipppRetryCount = 1;
    p.uipppRestartTimer = 3;
    p.uipppWeWish = 0x91;
    p.uipppWeMust = 0x10;
    p.uipppWeCan = 0xA1;
    p.ucpppCHAPAlgo = 5;
    std::memcpy(p.ucpppOurID, "lab-router", 11);
    std::memcpy(p.ucpppOurPW, "secret", 7);
    std::memcpy(p.ucpppPeerID, "peer", 5);
    std::memcpy(p.ucpppPeerPW, "secret", 7);
    r.PPPCtCfg.ulpppEchoFreq = 1;
    return r;
}

struct WanSample {
    ModuleData data;
    std::unique_ptr<WanFrm> form;
    tbxui::MemoryFormRunner runner;
    std::unique_ptr<tbxui::Form> sub;
};

std::shared_ptr<WanSample> wanSample(Line line) {
    auto s = std::make_shared<WanSample>();
    s->data.WorkFrameRelay = sampleRecord(line);
    s->data.CurrentPortIndex = int16_t(line == Line::V35 ? 1 : (line == Line::T1 ? 2 : 3));
    s->data.EchoRequest = 1;
    WanFrmHost host;
    host.ports = [] { return samplePorts(); };
    host.runner = &s->runner;
    s->form = std::make_unique<WanFrm>(s->data.ports(), s->data.config(), s->data.prompt(), host,
                                       line == Line::T1, line == Line::E1);
    return s;
}

// The WAN port dialog showing one page; the page's description is the one checked.
std::function<GallerySample()> wanPage(Line line, int32_t page) {
    return [line, page] {
        std::shared_ptr<WanSample> sample = wanSample(line);
        WanFrm& form = *sample->form;
        GallerySample s;
        s.window = makeWanWindow(form);
        s.controls = &form.page(page);
        s.shown = [&form, page] {
            form.show();
            form.controls().setSelection(IDC_WAN_SSTAB1, page);
        };
        s.keep = std::move(sample);
        return s;
    };
}

std::function<GallerySample()> channels(Line line) {
    return [line] {
        std::shared_ptr<WanSample> sample = wanSample(line);
        for (size_t i = 12; i < 20; ++i) {
            sample->data.WorkFrameRelay.T1E1Line.ucChannels[i] = 0;
        }
        sample->sub = std::make_unique<ChannelFrm>(sample->data.ports(), sample->data.config(),
                                                   *sample->form);
        tbxui::Form& form = *sample->sub;
        GallerySample s;
        s.window = std::make_unique<tbxui::qt::FormWindow>(form);
        s.controls = &form.controls();
        s.shown = [&form] { form.show(); };
        s.keep = std::move(sample);
        return s;
    };
}

GallerySample authentication() {
    std::shared_ptr<WanSample> sample = wanSample(Line::T1);
    auto auth = std::make_unique<FormAuth>(sample->data.ports(), samplePorts());
    FormAuth& form = *auth;
    sample->sub = std::move(auth);
    GallerySample s;
    s.window = makeAuthWindow(form);
    s.controls = &form.controls();
    s.shown = [&form] { form.show(); };
    s.keep = std::move(sample);
    return s;
}

constexpr char kWan[] = "WAN Port Setup";
const tbxui::qt::GalleryRegistration registrations[] = {
    {kWan, "V.35 Frame Relay encapsulation", wanPage(Line::V35, kPageEncap)},
    {kWan, "V.35 line", wanPage(Line::V35, kPageLine)},
    {kWan, "V.35 EIA leads", wanPage(Line::V35, kPageLeads)},
    {kWan, "V.35 link management", wanPage(Line::V35, kPageLmp)},
    {kWan, "V.35 addresses", wanPage(Line::V35, kPageAddresses)},
    {kWan, "T1 PPP encapsulation", wanPage(Line::T1, kPageEncap)},
    {kWan, "T1 line", wanPage(Line::T1, kPageLine)},
    {kWan, "E1 line", wanPage(Line::E1, kPageLine)},
    {"Channel Selection", "T1, 24 channels", channels(Line::T1)},
    {"Channel Selection", "E1, 32 channels", channels(Line::E1)},
    {"Authentication Setup", "CHAP incoming, PAP outgoing", authentication},
};

} // namespace

} // namespace benchgui::qt

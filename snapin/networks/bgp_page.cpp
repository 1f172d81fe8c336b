#include "networks/bgp_page.h"

#include "core/setup.h"
#include "core/snapin_settings.h"
#include "core/string_table.h"
#include "ibenchkit/vanta_snapin.h"
#include "networks/network_messages.h"
#include "sheet/bgp_session_host.h"
#include "sheet/page_host.h"
#include "ui/core/data_exchange.h"
#include "ui/core/dispatch.h"
#include "ui/core/prompt.h"

#include <cstdlib>
#include <limits>

namespace wickmere {

namespace {

using tbxui::ControlKind;
using tbxui::Notify;
using Address = std::array<uint8_t, 4>;

constexpr tbxui::Rgb kRed{255, 0, 0};
using tbxui::kWhite;
constexpr int32_t kMaxWord = 65535;
constexpr int32_t kRunActive = 1;
constexpr int32_t kMaxPrefix = 32;
constexpr int kByteBits = 8;
constexpr Address kDefaultBaseNetwork{10, 0, 0, 0};
constexpr Address kDefaultMask{255, 255, 255, 0};

constexpr StringEntry kBgpStrings[] = {
    {kStringNoConnections, "Error: No valid Tarnbox connections!"},
    {kStringHoldTime, "Error: Hold time must be 0 to disable or a minimum of 3 seconds."},
};

// The controls that need the route proxy: the session's fields, its labels and Advertise.
constexpr tbxui::ControlId kProxyControls[] = {
    CBGP::IDC_TESTER_ADDRESS,    CBGP::IDC_ROUTER_IP,       CBGP::IDC_AS_ID,
    CBGP::IDC_ROUTER_PORT,       CBGP::IDC_HOLD_TIME,       CBGP::IDC_ADVERTISE_AT_RUN,
    CBGP::IDC_REMOVE_AFTER_TEST, CBGP::IDC_ADVERTISE,       CBGP::IDC_TESTER_LABEL,
    CBGP::IDC_AS_ID_LABEL,       CBGP::IDC_ROUTER_IP_LABEL, CBGP::IDC_ROUTER_PORT_LABEL,
    CBGP::IDC_HOLD_LABEL,        CBGP::IDC_HOLD_UNIT,
};
constexpr tbxui::ControlId kRouteControls[] = {
    CBGP::IDC_ROUTES_PER_PORT, CBGP::IDC_BASE_NETWORK,       CBGP::IDC_BASE_MASK,
    CBGP::IDC_BASE_MASK_LABEL, CBGP::IDC_BASE_NETWORK_LABEL, CBGP::IDC_ROUTES_LABEL,
};
constexpr tbxui::ControlId kNetworkFlapControls[] = {
    CBGP::IDC_NET_FLAP_AFTER,      CBGP::IDC_NET_UNFLAP_AFTER,       CBGP::IDC_NET_FLAP_ONCE,
    CBGP::IDC_NET_FLAP_CONTINUOUS, CBGP::IDC_NET_UNFLAP_AFTER_LABEL, CBGP::IDC_NET_FLAP_AFTER_LABEL,
};
constexpr tbxui::ControlId kAdditionalFlapControls[] = {
    CBGP::IDC_ADD_FLAP_AFTER,      CBGP::IDC_ADD_UNFLAP_AFTER,     CBGP::IDC_ADD_FLAP_ONCE,
    CBGP::IDC_ADD_FLAP_CONTINUOUS, CBGP::IDC_ADD_FLAP_AFTER_LABEL, CBGP::IDC_ADD_UNFLAP_AFTER_LABEL,
};

struct Label {
    tbxui::ControlId id;
    const char* text;
};
constexpr Label kLabels[] = {
    {CBGP::IDC_TESTER_LABEL, "AS IP address :"},
    {CBGP::IDC_AS_ID_LABEL, "AS ID :"},
    {CBGP::IDC_ROUTER_IP_LABEL, "IP address : "},
    {CBGP::IDC_ROUTER_PORT_LABEL, "BGP TCP port :"},
    {CBGP::IDC_HOLD_LABEL, "Hold time entry :"},
    {CBGP::IDC_HOLD_UNIT, "Sec."},
    {CBGP::IDC_ROUTES_LABEL, "Routes per port :"},
    {CBGP::IDC_BASE_NETWORK_LABEL, "Base network \naddress : "},
    {CBGP::IDC_BASE_MASK_LABEL, "Base subnet mask :"},
    {CBGP::IDC_NET_FLAP_AFTER_LABEL, "Flap after :"},
    {CBGP::IDC_NET_UNFLAP_AFTER_LABEL, "Un-Flap after :"},
    {CBGP::IDC_ADD_FLAP_AFTER_LABEL, "Flap after :"},
    {CBGP::IDC_ADD_UNFLAP_AFTER_LABEL, "Un-Flap after :"},
};

bool RefusedHoldTime(int32_t value) { return value == 1 || value == 2; }

Address ToArray(const uint8_t (&bytes)[4]) { return {bytes[0], bytes[1], bytes[2], bytes[3]}; }

void FromArray(const Address& from, uint8_t (&bytes)[4]) {
    std::copy(from.begin(), from.end(), bytes);
}

Address MaskOfPrefix(int32_t prefix) {
    const uint32_t bits = prefix <= 0 ? 0 : ~uint32_t(0) << (kMaxPrefix - std::min(prefix, 32));
    return {uint8_t(bits >> 3 * kByteBits), uint8_t(bits >> 2 * kByteBits),
            uint8_t(bits >> kByteBits), uint8_t(bits)};
}

// The leading one bits, from the most significant bit up to the first zero bit.
int32_t LeadingOnes(const Address& mask) {
    int32_t prefix = 0;
    for (const uint8_t byte : mask) {
        for (int bit = kByteBits - 1; bit >= 0; --bit) {
            if ((byte >> bit & 1) == 0) {
                return prefix;
            }
            ++prefix;
        }
    }
    return prefix;
}

} // namespace

void AddBgpStrings() { AddStrings(kBgpStrings); }

CBGP::CBGP(PageContext context, BgpSessionHost& session)
    : SetupPage(kBgpPage), context_(context), setup_(context.setup), session_(session) {
    AddBgpStrings();
    AddControls();
}

CBGP::~CBGP() {
    WaitForWorker();
    *alive_ = false;
}

void CBGP::AddControls() {
    tbxui::ControlSet& c = controls();
    for (const Label& label : kLabels) {
        c.add(label.id, ControlKind::Static, label.text);
    }
    c.add(IDC_TESTER_ADDRESS, ControlKind::ComboList);
    c.add(IDC_AS_ID, ControlKind::Edit);
    c.add(IDC_ROUTER_IP, ControlKind::IpAddress);
    c.add(IDC_ROUTER_PORT, ControlKind::Edit);
    c.add(IDC_HOLD_TIME, ControlKind::Edit);
    c.add(IDC_ADVERTISE_AT_RUN, ControlKind::Check, "Advertise at test run");
    c.add(IDC_REMOVE_AFTER_TEST, ControlKind::Check, "Remove after test");
    c.add(IDC_ADVERTISE, ControlKind::Button, "Advertise ");
    c.add(IDC_REMOVE, ControlKind::Button, "Remove ");
    c.add(IDC_ADDITIONAL_ROUTES, ControlKind::Check, "Additional routes");
    c.add(IDC_ROUTES_PER_PORT, ControlKind::Edit);
    c.add(IDC_BASE_NETWORK, ControlKind::IpAddress);
    c.add(IDC_BASE_MASK, ControlKind::IpAddress);
    c.add(IDC_NET_FLAPPING, ControlKind::Check, "Network route flapping");
    c.add(IDC_NET_FLAP_AFTER, ControlKind::Edit);
    c.add(IDC_NET_UNFLAP_AFTER, ControlKind::Edit);
    c.add(IDC_NET_FLAP_ONCE, ControlKind::Radio, "Flap once");
    c.add(IDC_NET_FLAP_CONTINUOUS, ControlKind::Radio, "Or continuous");
    c.addRadioGroup({IDC_NET_FLAP_ONCE, IDC_NET_FLAP_CONTINUOUS});
    c.add(IDC_ADD_FLAPPING, ControlKind::Check, "Additional route flapping");
    c.add(IDC_ADD_FLAP_AFTER, ControlKind::Edit);
    c.add(IDC_ADD_UNFLAP_AFTER, ControlKind::Edit);
    c.add(IDC_ADD_FLAP_ONCE, ControlKind::Radio, "Flap once");
    c.add(IDC_ADD_FLAP_CONTINUOUS, ControlKind::Radio, "Or continuous");
    c.addRadioGroup({IDC_ADD_FLAP_ONCE, IDC_ADD_FLAP_CONTINUOUS});
    using namespace tbxui;
    const auto flapColumn = [](ControlId box, ControlId afterLabel, ControlId after,
                               ControlId unflapLabel, ControlId unflap, ControlId once,
                               ControlId continuous) {
        return column({control(box), fieldOfStatic(afterLabel, after),
                       fieldOfStatic(unflapLabel, unflap),
                       row({control(once), control(continuous)})});
    };
    c.setLayout(WindowLayout{
        column(
            {row({group("BGP session",
                        column({fieldOfStatic(IDC_TESTER_LABEL, IDC_TESTER_ADDRESS),
                                fieldOfStatic(IDC_AS_ID_LABEL, IDC_AS_ID),
                                control(IDC_ADVERTISE_AT_RUN), control(IDC_REMOVE_AFTER_TEST)}))
                      .stretched(1),
                  group("Router under test",
                        column({fieldOfStatic(IDC_ROUTER_IP_LABEL, IDC_ROUTER_IP),
                                fieldOfStatic(IDC_ROUTER_PORT_LABEL, IDC_ROUTER_PORT),
                                row({fieldOfStatic(IDC_HOLD_LABEL, IDC_HOLD_TIME),
                                     control(IDC_HOLD_UNIT)})}))
                      .stretched(1)}),
             row({group("Routes", column({control(IDC_ADDITIONAL_ROUTES),
                                          fieldOfStatic(IDC_ROUTES_LABEL, IDC_ROUTES_PER_PORT),
                                          fieldOfStatic(IDC_BASE_NETWORK_LABEL, IDC_BASE_NETWORK),
                                          fieldOfStatic(IDC_BASE_MASK_LABEL, IDC_BASE_MASK)}))
                      .stretched(1),
                  column({stretch(), buttonRow({IDC_ADVERTISE, IDC_REMOVE})}).stretched(1)}),
             group("Route flapping (seconds)",
                   row({flapColumn(IDC_NET_FLAPPING, IDC_NET_FLAP_AFTER_LABEL, IDC_NET_FLAP_AFTER,
                                   IDC_NET_UNFLAP_AFTER_LABEL, IDC_NET_UNFLAP_AFTER,
                                   IDC_NET_FLAP_ONCE, IDC_NET_FLAP_CONTINUOUS)
                            .stretched(1),
                        flapColumn(IDC_ADD_FLAPPING, IDC_ADD_FLAP_AFTER_LABEL, IDC_ADD_FLAP_AFTER,
                                   IDC_ADD_UNFLAP_AFTER_LABEL, IDC_ADD_UNFLAP_AFTER,
                                   IDC_ADD_FLAP_ONCE, IDC_ADD_FLAP_CONTINUOUS)
                            .stretched(1)})),
             stretch()}),
        kSetupPageSize});
    c.on(IDC_ROUTER_IP, Notify::Change, [this](const ControlEvent&) {
        if (!loading_) {
            Modified();
        }
    });
    for (const ControlId id :
         {IDC_BASE_NETWORK, IDC_BASE_MASK, IDC_ROUTER_PORT, IDC_AS_ID, IDC_ROUTES_PER_PORT,
          IDC_NET_FLAP_AFTER, IDC_NET_UNFLAP_AFTER, IDC_ADD_FLAP_AFTER, IDC_ADD_UNFLAP_AFTER}) {
        c.on(id, Notify::Change, [this](const ControlEvent&) { ReadAndMark(); });
    }
    c.on(IDC_HOLD_TIME, Notify::Change, [this](const ControlEvent&) { OnHoldTimeTyped(); });
    c.on(IDC_ADDITIONAL_ROUTES, Notify::Click,
         [this](const ControlEvent&) { OnAdditionalRoutes(); });
    c.on(IDC_NET_FLAPPING, Notify::Click, [this](const ControlEvent&) { OnNetworkFlapping(); });
    c.on(IDC_ADD_FLAPPING, Notify::Click, [this](const ControlEvent&) { OnAdditionalFlapping(); });
    c.on(IDC_ADVERTISE, Notify::Click, [this](const ControlEvent&) { OnAdvertise(); });
    c.on(IDC_REMOVE, Notify::Click, [this](const ControlEvent&) { OnRemove(); });
}

void CBGP::doExchange(tbxui::DataExchange& dx) {
    dx.int32(IDC_AS_ID, asId, 1, kMaxWord);
    dx.ip4(IDC_ROUTER_IP, routerIp);
    dx.int32(IDC_ROUTER_PORT, routerPort, 0, kMaxWord);
    dx.int32(IDC_HOLD_TIME, holdTime, 0, kMaxWord);
    dx.check(IDC_ADVERTISE_AT_RUN, advertiseAtRun);
    dx.check(IDC_REMOVE_AFTER_TEST, removeAfterTest);
    dx.check(IDC_ADDITIONAL_ROUTES, additionalRoutes);
    dx.int32(IDC_ROUTES_PER_PORT, routesPerPort, 1, kMaxRoutesPerPort);
    dx.ip4(IDC_BASE_NETWORK, baseNetwork);
    dx.ip4(IDC_BASE_MASK, baseMask);
    dx.check(IDC_NET_FLAPPING, networkFlapping);
    dx.int32(IDC_NET_FLAP_AFTER, networkFlapAfter);
    dx.int32(IDC_NET_UNFLAP_AFTER, networkUnflapAfter);
    dx.radio(IDC_NET_FLAP_ONCE, networkFlapMode);
    dx.check(IDC_ADD_FLAPPING, additionalFlapping);
    dx.int32(IDC_ADD_FLAP_AFTER, additionalFlapAfter);
    dx.int32(IDC_ADD_UNFLAP_AFTER, additionalUnflapAfter);
    dx.radio(IDC_ADD_FLAP_ONCE, additionalFlapMode);
}

bool CBGP::Exchange(bool toData) {
    const bool was = loading_;
    loading_ = true;
    tbxui::DataExchange dx(controls(), tbxui::prompts(), toData);
    doExchange(dx);
    loading_ = was;
    if (!dx.ok()) {
        return false;
    }
    if (toData && RefusedHoldTime(holdTime)) {
        ShowNetworkMessage(LoadString(kStringHoldTime));
        controls().setFocus(IDC_HOLD_TIME);
        return false;
    }
    if (!toData) {
        ShowHoldTimeColour(holdTime);
    }
    return true;
}

void CBGP::ShowHoldTimeColour(int32_t value) {
    controls().setColours(IDC_HOLD_TIME, std::nullopt, RefusedHoldTime(value) ? kRed : kWhite);
}

void CBGP::Modified() const {
    if (context_.host.Loomhall() != nullptr) {
        context_.host.Loomhall()->SetDocumentModified(1);
    }
}

void CBGP::onCreate() {
    opened_ = true;
    loading_ = true;
    Load();
    loading_ = false;
}

void CBGP::Load() {
    const BgpSettings& bgp = session_.BgpSessionSettings();
    const BgpSetupRecord& b = bgp.block;
    holdTime = b.HoldTime;
    routerPort = b.RouterTcpPort;
    asId = b.ASId;
    advertiseAtRun = bgp.advertiseRoutes;
    removeAfterTest = b.closeSessionAfterRun;
    advertiseAlways = bgp.advertiseXMin;
    tbxui::ControlSet& c = controls();
    c.clearItems(IDC_TESTER_ADDRESS);
    for (const std::string& address : testerAddresses_()) {
        c.addItem(IDC_TESTER_ADDRESS, address);
    }
    if (c.itemCount(IDC_TESTER_ADDRESS) > 0) {
        c.setSelection(IDC_TESTER_ADDRESS, 0);
    }
    const bool proxy = setup_.Parameters().bgpProxyPresent != 0;
    routerIp = ToArray(b.routerAddress);
    if (proxy && routerIp == Address{} && !setup_.Ports().entries.empty() &&
        !setup_.Ports().entries[0]->ipv4Networks.empty()) {
        routerIp = ToArray(setup_.Ports().entries[0]->ipv4Networks[0].gateway);
    }
    const bool routes = b.AdditionalRoutes >= 1 && b.AdditionalRoutes <= kMaxRoutesPerPort;
    additionalRoutes = routes ? 1 : 0;
    routesPerPort = routes ? b.AdditionalRoutes : kDefaultRoutesPerPort;
    BgpSettings& stored = session_.BgpSessionSettings();
    if (ToArray(stored.block.baseNetwork) == Address{}) {
        FromArray(kDefaultBaseNetwork, stored.block.baseNetwork);
    }
    baseNetwork = ToArray(stored.block.baseNetwork);
    baseMask = b.prefixLength == 0 ? kDefaultMask : MaskOfPrefix(b.prefixLength);
    networkFlapping = bgp.routeFlappingEnabled;
    networkFlapMode = bgp.routeFlapCount == kContinuousFlaps ? 1 : 0;
    additionalFlapping = routes ? bgp.additionalRouteFlappingEnabled : 0;
    additionalFlapMode = bgp.additionalRouteFlapCount == kContinuousFlaps ? 1 : 0;
    const uint32_t duration = setup_.Parameters().test.duration;
    const auto lowered = [duration](int32_t seconds) {
        return uint32_t(seconds) > duration ? int32_t(duration) : seconds;
    };
    networkFlapAfter = lowered(bgp.routeFlapDelay);
    networkUnflapAfter = lowered(bgp.routeUnFlapDelay);
    additionalFlapAfter = lowered(bgp.additionalRouteFlapDelay);
    additionalUnflapAfter = lowered(bgp.additionalRouteUnFlapDelay);
    Exchange(false);
    if (!proxy) {
        for (const tbxui::ControlId id : kProxyControls) {
            c.setEnabled(id, false);
        }
    }
    EnableRouteFields(routes);
    EnableNetworkFlapFields(networkFlapping != 0);
    c.setEnabled(IDC_ADD_FLAPPING, routes);
    EnableAdditionalFlapFields(additionalFlapping != 0);
}

void CBGP::EnableRouteFields(bool on) {
    for (const tbxui::ControlId id : kRouteControls) {
        controls().setEnabled(id, on);
    }
}

void CBGP::EnableNetworkFlapFields(bool on) {
    for (const tbxui::ControlId id : kNetworkFlapControls) {
        controls().setEnabled(id, on);
    }
}

void CBGP::EnableAdditionalFlapFields(bool on) {
    for (const tbxui::ControlId id : kAdditionalFlapControls) {
        controls().setEnabled(id, on);
    }
}

void CBGP::ReadAndMark() {
    if (loading_) {
        return;
    }
    Exchange(true);
    Modified();
}

void CBGP::OnHoldTimeTyped() {
    if (loading_) {
        return;
    }
    ShowHoldTimeColour(std::atoi(controls().text(IDC_HOLD_TIME).c_str()));
}

void CBGP::OnAdditionalRoutes() {
    Exchange(true);
    const bool on = controls().check(IDC_ADDITIONAL_ROUTES) != 0;
    EnableRouteFields(on);
    if (!on) {
        additionalFlapping = 0;
        EnableAdditionalFlapFields(false);
        Exchange(false);
    }
    controls().setEnabled(IDC_ADD_FLAPPING, on);
}

void CBGP::OnNetworkFlapping() {
    Exchange(true);
    EnableNetworkFlapFields(controls().check(IDC_NET_FLAPPING) != 0);
    Modified();
}

void CBGP::OnAdditionalFlapping() {
    Exchange(true);
    EnableAdditionalFlapFields(controls().check(IDC_ADD_FLAPPING) != 0);
    Modified();
}

void CBGP::StoreTesterAddress(const std::string& dotted) {
    FromArray(dottedToBytes(dotted), session_.BgpSessionSettings().block.ownAddress);
}

int32_t CBGP::SaveSettings() {
    BgpSettings& bgp = session_.BgpSessionSettings();
    BgpSetupRecord& b = bgp.block;
    if (!opened_) {
        // Never opened: the tester address from the local host, when it has one.
        const std::vector<std::string> addresses = testerAddresses_();
        if (!addresses.empty()) {
            StoreTesterAddress(addresses.front());
        }
        return 1;
    }
    if (!Exchange(true)) {
        return 0;
    }
    bgp.advertiseRoutes = advertiseAtRun != 0 || advertiseAlways != 0 ? 1 : 0;
    b.enabled = bgp.advertiseRoutes;
    b.RouterTcpPort = uint16_t(routerPort);
    b.HoldTime = uint16_t(holdTime);
    b.ASId = uint16_t(asId);
    b.closeSessionAfterRun = removeAfterTest;
    bgp.advertiseXMin = advertiseAlways;
    FromArray(routerIp, b.routerAddress);
    const tbxui::ControlSet& c = controls();
    const int32_t selected = c.selection(IDC_TESTER_ADDRESS);
    StoreTesterAddress(selected >= 0 ? c.itemText(IDC_TESTER_ADDRESS, selected) : std::string());
    b.AdditionalRoutes = additionalRoutes != 0 ? routesPerPort : 0;
    FromArray(baseNetwork, b.baseNetwork);
    b.prefixLength = uint8_t(LeadingOnes(baseMask));
    bgp.routeFlappingEnabled = networkFlapping;
    bgp.routeFlapDelay = networkFlapAfter;
    bgp.routeUnFlapDelay = networkUnflapAfter;
    bgp.routeFlapCount = networkFlapMode == 1 ? kContinuousFlaps : 1;
    bgp.additionalRouteFlappingEnabled = additionalFlapping;
    bgp.additionalRouteFlapDelay = additionalFlapAfter;
    bgp.additionalRouteUnFlapDelay = additionalUnflapAfter;
    bgp.additionalRouteFlapCount = additionalFlapMode == 1 ? kContinuousFlaps : 1;
    return 1;
}

bool CBGP::ReadyForWorker() {
    if (SaveSettings() == 0) {
        return false;
    }
    if (SetupPage* cards = context_.host.Sheet().GetPage(kCardsPage)) {
        cards->SaveSettings();
    }
    if (!setup_.Ports().records.empty() && (setup_.Ports().records.front()->nLinkIndex < 0 ||
                                            setup_.Ports().records.front()->nCardModel < 0)) {
        ShowNetworkMessage(LoadString(kStringNoConnections));
        return false;
    }
    return true;
}

void CBGP::StartWorker(void (*worker)(CBGP&)) {
    if (context_.host.Loomhall() != nullptr) {
        context_.host.Loomhall()->SetRunState(kRunActive);
    }
    const std::lock_guard guard(workerLock_);
    if (worker_.joinable()) {
        worker_.join();
    }
    worker_ = std::thread([this, worker] { worker(*this); });
}

void CBGP::OnAdvertise() {
    if (!ReadyForWorker()) {
        return;
    }
    controls().setEnabled(IDC_ADVERTISE, false);
    controls().setEnabled(IDC_REMOVE, true);
    StartWorker(AdvertiseWorker);
}

void CBGP::OnRemove() {
    if (!ReadyForWorker()) {
        return;
    }
    StartWorker(RemoveWorker);
}

void CBGP::WaitForWorker() {
    const std::lock_guard guard(workerLock_);
    if (worker_.joinable()) {
        worker_.join();
    }
}

void CBGP::WorkerEnded(tbxui::ControlId button) {
    if (context_.host.Loomhall() != nullptr) {
        context_.host.Loomhall()->SetRunState(0);
    }
    tbxui::UiDispatcher& ui = tbxui::uiDispatcher();
    if (ui.isUiThread()) {
        controls().setEnabled(button, true);
    } else {
        ui.post([this, button, alive = alive_] {
            if (*alive) {
                controls().setEnabled(button, true);
            }
        });
    }
    context_.host.Sheet().EnableSetup(1);
}

} // namespace wickmere

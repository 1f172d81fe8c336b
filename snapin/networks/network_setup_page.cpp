#include "networks/network_setup_page.h"

#include "core/setup.h"
#include "networks/ipv4_networks.h"
#include "sheet/change_bus.h"
#include "sheet/page_host.h"

namespace wickmere {

CNetworkSetup::CNetworkSetup(PageContext context)
    : SetupPage(kIpv4Page), context_(context), setup_(context.setup), changeBus_(context.changeBus),
      grid_(context, flags_) {
    tbxui::ControlSet& c = controls();
    c.add(IDC_NETWORK_NOTE, tbxui::ControlKind::Static, kNote);
    using namespace tbxui;
    c.setLayout(WindowLayout{
        column({control(IDC_NETWORK_NOTE), slot(IDC_NETWORK_GRID).stretched(1)}), kSetupPageSize});
    grids.push_back(&grid_);
    followed_.push_back(changeBus_.Follow(kPortNamesCode, [this] { flags_.portNamesChanged = 1; }));
    followed_.push_back(changeBus_.Follow(kReadStatesCode, [this] { flags_.reload = 1; }));
    followed_.push_back(changeBus_.Follow(kCardModelCode, [this] { flags_.reload = 1; }));
}

void CNetworkSetup::onCreate() {
    created_ = true;
    grid_.SetDialogRunner(context_.host.Sheet().DialogRunner());
    grid_.LoadPortInfo();
    // Addresses learned while the grid shows the ports reach them through it.
    using ipv4net::Text;
    using ipv4net::ToAddress;
    const auto add = [this](int32_t port, const FlowIPv4NetworkEntry& entry, int32_t vlanId) {
        if (grid_.PortRow(port) < 0) {
            return false;
        }
        grid_.AddNetworkForPort(port, Text(ToAddress(entry.network)),
                                Text(ToAddress(entry.gateway)), Text(ToAddress(entry.mask)),
                                Text(ToAddress(entry.address)), vlanId);
        return true;
    };
    const auto showGateway = [this](int32_t port, int32_t network) {
        const CPortData* data = setup_.GetPort(port);
        if (data != nullptr && size_t(network) < data->ipv4Networks.size()) {
            grid_.SetGatewayCell(Text(ToAddress(data->ipv4Networks[size_t(network)].gateway)), port,
                                 network);
        }
    };
    learnedNetworksShown_ = changeBus_.ShowLearnedNetworks({add, showGateway});
}

void CNetworkSetup::onSetActive() {
    grid_.SetDialogRunner(context_.host.Sheet().DialogRunner());
    ApplyChanges();
}

bool CNetworkSetup::onKillActive() {
    if (grid_.editorActive() && !grid_.endEdit()) {
        return false;
    }
    grid_.StoreAll();
    PublishChanges();
    return true;
}

int32_t CNetworkSetup::SaveSettings() {
    if (created_) {
        ApplyChanges();
        grid_.StoreAll();
    }
    return 1;
}

void CNetworkSetup::PublishChanges() {
    if (flags_.networksChanged != 0) {
        flags_.networksChanged = 0;
        changeBus_.Publish(kNetworksCode);
    }
    if (flags_.vlanChanged != 0) {
        flags_.vlanChanged = 0;
        changeBus_.Publish(kVlansCode);
    }
    flags_.rsvpTeChanged = 0; // the Cards page refreshes its RSVP-TE column on its own reload
}

void CNetworkSetup::ApplyChanges() {
    if (flags_.reload != 0) {
        flags_.reload = 0;
        grid_.LoadPortInfo();
    }
    if (flags_.portNamesChanged != 0) {
        flags_.portNamesChanged = 0;
        grid_.RefreshPortNames();
    }
    if (flags_.mplsColumns != 0) {
        flags_.mplsColumns = 0;
        grid_.RefreshMplsColumns();
    }
}

} // namespace wickmere

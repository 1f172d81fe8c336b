#include "networks/ipv6_setup_page.h"

#include "sheet/change_bus.h"
#include "sheet/page_host.h"

namespace wickmere {

Ipv6Setup::Ipv6Setup(PageContext context)
    : SetupPage(kIpv6Page), context_(context), changeBus_(context.changeBus),
      grid_(context, flags_) {
    tbxui::ControlSet& c = controls();
    c.add(IDC_FORMAT_LABEL, tbxui::ControlKind::Static, "IPv6 address format :");
    c.add(IDC_FULL_HEX, tbxui::ControlKind::Radio, "Full hexadecimal");
    c.add(IDC_NO_LEADING_ZERO, tbxui::ControlKind::Radio, "No leading zero");
    c.add(IDC_COMPACT, tbxui::ControlKind::Radio, "Compact");
    c.add(IDC_MIXED, tbxui::ControlKind::Radio, "Mixed");
    c.addRadioGroup({IDC_FULL_HEX, IDC_NO_LEADING_ZERO, IDC_COMPACT, IDC_MIXED});
    c.add(IDC_NOTE, tbxui::ControlKind::Static, kNote);
    using namespace tbxui;
    c.setLayout(WindowLayout{
        column({row({control(IDC_FORMAT_LABEL), control(IDC_FULL_HEX), control(IDC_NO_LEADING_ZERO),
                     control(IDC_COMPACT), control(IDC_MIXED), stretch()}),
                control(IDC_NOTE), slot(IDC_IPV6_GRID).stretched(1)}),
        kSetupPageSize});
    for (ControlId id : {IDC_FULL_HEX, IDC_NO_LEADING_ZERO, IDC_COMPACT, IDC_MIXED}) {
        c.on(id, Notify::Click, [this](const ControlEvent&) { OnAddressFormat(); });
    }
    grids.push_back(&grid_);
    followed_.push_back(changeBus_.Follow(kPortNamesCode, [this] { flags_.portNamesRequest = 1; }));
    followed_.push_back(changeBus_.Follow(kReadStatesCode, [this] { flags_.reloadRequest = 1; }));
    followed_.push_back(changeBus_.Follow(kCardModelCode, [this] { flags_.reloadRequest = 1; }));
}

void Ipv6Setup::onCreate() {
    created_ = true;
    controls().setRadioIndex(IDC_FULL_HEX, addressFormat_);
    grid_.SetDialogRunner(context_.host.Sheet().DialogRunner());
    grid_.SetInitialFormat(IPv6DisplayFormat(addressFormat_));
    grid_.OnGridInitialUpdate();
}

void Ipv6Setup::onSetActive() {
    grid_.SetDialogRunner(context_.host.Sheet().DialogRunner());
    ApplyChanges();
}

void Ipv6Setup::OnAddressFormat() {
    addressFormat_ = controls().radioIndex(IDC_FULL_HEX);
    grid_.SetAddressFormat(IPv6DisplayFormat(addressFormat_));
}

bool Ipv6Setup::onKillActive() {
    if (!grid_.SavePortInfo()) {
        return false;
    }
    PublishChanges();
    return true;
}

int32_t Ipv6Setup::SaveSettings() {
    if (!created_) {
        return 1;
    }
    ApplyChanges();
    return grid_.SavePortInfo() ? 1 : 0;
}

void Ipv6Setup::PublishChanges() {
    if (flags_.addressesChanged != 0) {
        grid_.SavePortInfo();
        changeBus_.Publish(kAddressesCode);
        flags_.addressesChanged = 0;
    }
    if (flags_.vlanChanged != 0) {
        grid_.SavePortInfo();
        changeBus_.Publish(kVlansCode);
        flags_.vlanChanged = 0;
    }
}

void Ipv6Setup::ApplyChanges() {
    if (flags_.portNamesRequest != 0) {
        grid_.RefreshPortNames();
        flags_.portNamesRequest = 0;
    }
    if (flags_.reloadRequest != 0) {
        grid_.SaveAndReload();
        flags_.reloadRequest = 0;
    }
}

} // namespace wickmere

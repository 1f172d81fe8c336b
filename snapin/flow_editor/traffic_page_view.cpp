// What the header pages read of the Traffic page and ask it: the controls while the page is on
// the screen, the page's values otherwise.
#include "core/flow_data.h"
#include "flow_editor/traffic_page.h"

namespace wickmere::flow_editor {

namespace {

bool Checked(const tbxui::ControlSet& c, bool realised, tbxui::ControlId id, int32_t value) {
    return realised ? c.check(id) != 0 : value != 0;
}

} // namespace

bool CTraffic::IsCyclicChecked() const {
    return Checked(controls(), realised(), IDC_TR_CYCLIC, m_cyclic);
}

bool CTraffic::IsSkipSubnetEnabled() const {
    return realised() && controls().isEnabled(IDC_TR_SKIP_SUBNET);
}

bool CTraffic::IsMplsChecked() const {
    return Checked(controls(), realised(), IDC_TR_MPLS, m_mpls);
}

bool CTraffic::IsMulticastChosen() const {
    return Checked(controls(), realised(), IDC_TR_MULTICAST, m_delivery);
}

std::string CTraffic::ChosenMulticastGroup() const {
    if (!IsMulticastChosen() || !realised()) {
        return {};
    }
    const int32_t group = controls().selection(IDC_TR_MC_GROUP);
    return group >= 0 ? controls().itemText(IDC_TR_MC_GROUP, group) : std::string();
}

bool CTraffic::HasSourcePort() const { return TxPort() != nullptr; }

bool CTraffic::HasDestinationPort() const { return RxPort() != nullptr; }

bool CTraffic::IsVariableChecked(VariableBox box) const {
    return Checked(controls(), realised(), kBoxIds.at(size_t(box)), m_boxes.at(size_t(box)));
}

void CTraffic::ClearVariable(VariableBox box) {
    SetBox(box, false);
    if (realised()) {
        controls().setCheck(kBoxIds.at(size_t(box)), 0);
    }
}

void CTraffic::RefreshVlanTagLists() {
    CFlowData* flow = GetEditedFlow();
    if (flow != nullptr && realised()) {
        LoadVlanTagFields(*flow);
    }
}

} // namespace wickmere::flow_editor

#include "flow_editor/header_page.h"

#include "core/wickmere_in.h"
#include "flow_editor/flow_sheet.h"
#include "flow_editor/traffic_page.h"
#include "flows/flow_types.h"

#include <cstdlib>

namespace wickmere::flow_editor {

HeaderPage::HeaderPage(std::string caption, CWickmereIn& snapIn)
    : FlowPage(std::move(caption)), snapIn_(snapIn) {}

CTraffic* HeaderPage::TrafficPage() const {
    return GetSheet() != nullptr ? dynamic_cast<CTraffic*>(&GetSheet()->Traffic()) : nullptr;
}

int32_t HeaderPage::SelectedFlowType() const {
    CTraffic* traffic = TrafficPage();
    return traffic != nullptr ? traffic->FlowTypeFromControls() : kFlowIp;
}

bool HeaderPage::MplsChecked() const {
    CTraffic* traffic = TrafficPage();
    return traffic != nullptr && traffic->controls().check(IDC_TR_MPLS) != 0;
}

bool HeaderPage::MplsCheckEnabled() const {
    CTraffic* traffic = TrafficPage();
    return traffic != nullptr && traffic->controls().isEnabled(IDC_TR_MPLS);
}

bool HeaderPage::PortBoxChecked(bool source) const {
    CTraffic* traffic = TrafficPage();
    return traffic != nullptr &&
           traffic->controls().check(source ? IDC_TR_SRC_TCP_UDP : IDC_TR_DST_TCP_UDP) != 0;
}

void HeaderPage::MarkModified(bool loading) const {
    if (!loading && snapIn_.Loomhall() != nullptr) {
        snapIn_.Loomhall()->SetDocumentModified(1);
    }
}

void HeaderPage::ShowNotice(const std::string& text) const {
    int32_t answer = 0;
    if (snapIn_.Loomhall() != nullptr) {
        snapIn_.Loomhall()->ShowMessageBox(text.c_str(), &answer, kNoticeBoxType);
    }
}

uint32_t ReadUnsigned(const std::string& text) {
    return uint32_t(std::strtoul(text.c_str(), nullptr, 10));
}

} // namespace wickmere::flow_editor

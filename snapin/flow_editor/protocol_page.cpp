#include "flow_editor/protocol_page.h"

#include "core/flow_types.h"
#include "core/setup.h"
#include "flow_editor/flow_sheet.h"
#include "flow_editor/traffic_page.h"
#include "flow_editor/traffic_view.h"
#include "sheet/page_host.h"

#include <cstdlib>

namespace wickmere::flow_editor {

ProtocolPage::ProtocolPage(std::string caption, PageContext context)
    : FlowPage(std::move(caption)), context_(context), setup_(context.setup) {}

CTraffic* ProtocolPage::TrafficPage() const {
    return GetSheet() != nullptr ? dynamic_cast<CTraffic*>(&GetSheet()->Traffic()) : nullptr;
}

int32_t ProtocolPage::SelectedFlowType() const {
    ITrafficView* traffic = TrafficOf(*this);
    return traffic != nullptr ? traffic->FlowTypeFromControls() : kFlowIp;
}

bool ProtocolPage::MplsChecked() const {
    const ITrafficView* traffic = TrafficOf(*this);
    return traffic != nullptr && traffic->IsMplsChecked();
}

bool ProtocolPage::MplsCheckEnabled() const {
    // A Traffic page of its own kind tells whether its box may be used; another one's checked
    // box stands for itself.
    CTraffic* traffic = TrafficPage();
    return traffic == nullptr || traffic->controls().isEnabled(IDC_TR_MPLS);
}

bool ProtocolPage::PortBoxChecked(bool source) const {
    const ITrafficView* traffic = TrafficOf(*this);
    return traffic != nullptr && traffic->IsVariableChecked(source ? VariableBox::SourcePort
                                                                   : VariableBox::DestinationPort);
}

void ProtocolPage::MarkModified(bool loading) const {
    if (!loading && context_.host.Loomhall() != nullptr) {
        context_.host.Loomhall()->SetDocumentModified(1);
    }
}

void ProtocolPage::ShowNotice(const std::string& text) const {
    context_.host.Ask(text, kNoticeBoxType);
}

uint32_t ReadUnsigned(const std::string& text) {
    return uint32_t(std::strtoul(text.c_str(), nullptr, 10));
}

} // namespace wickmere::flow_editor

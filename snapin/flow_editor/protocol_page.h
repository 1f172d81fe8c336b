// ProtocolPage: what the transport, RTP, ICMP and MPLS pages of the flow sheet share beyond the
// page contract: the page context, the Traffic page whose controls choose the flow type, the
// host's notices and the document-modified mark that a page's own loading keeps quiet.
#pragma once

#include "flow_editor/flow_page.h"

#include "sheet/page_context.h"
#include "ui/core/ui_types.h"

#include <cstdint>
#include <string>

namespace wickmere {
class Setup;
}

namespace wickmere::flow_editor {

class CTraffic;

class ProtocolPage : public FlowPage {
public:
    static constexpr tbxui::DialogUnits kPageSize{346, 342};
    static constexpr int32_t kNoticeBoxType = 48; // exclamation icon, OK

    ProtocolPage(std::string caption, PageContext context);

protected:
    // The sheet's Traffic page; null outside a sheet that built one.
    CTraffic* TrafficPage() const;
    // The flow type the Traffic page's controls select (IP without a Traffic page).
    int32_t SelectedFlowType() const;
    // The Traffic page's "Enable MPLS" box is checked.
    bool MplsChecked() const;
    bool MplsCheckEnabled() const;
    // The Traffic page's "TCP/UDP Port" variable box of a side is checked.
    bool PortBoxChecked(bool source) const;
    void MarkModified(bool loading) const;
    void ShowNotice(const std::string& text) const;

    PageContext context_;
    Setup& setup_;
};

// An edit's text as the edits read numbers: leading digits only, nothing read as 0.
uint32_t ReadUnsigned(const std::string& text);

} // namespace wickmere::flow_editor

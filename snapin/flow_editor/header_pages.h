// The header pages the flows page puts into its flow sheet beside the Traffic page: made over
// the page context (the IP page also over the object's flow-edit services), each taking its place
// in the sheet's page list.
#pragma once

#include "flow_editor/ethernet_page.h"
#include "flow_editor/flow_sheet.h"
#include "flow_editor/icmp_page.h"
#include "flow_editor/ip_page.h"
#include "flow_editor/mpls_page.h"
#include "flow_editor/port_pages.h"
#include "flow_editor/rtp_page.h"
#include "flow_editor/vlan_page.h"
#include "sheet/page_context.h"

namespace wickmere {
class FlowEditHost;
}

namespace wickmere::flow_editor {

struct HeaderPages {
    HeaderPages(PageContext context, FlowEditHost& flowEdits)
        : ethernet(context), vlan(context), ip(context, flowEdits), tcp(context), udp(context),
          rtp(context), icmp(context), mpls(context) {}

    // Puts the pages into the sheet's page list.
    void AddTo(FlowPages& pages) {
        pages.others.at(size_t(PageKind::Ethernet)) = &ethernet;
        pages.others.at(size_t(PageKind::Vlan)) = &vlan;
        pages.others.at(size_t(PageKind::Ip)) = &ip;
        pages.others.at(size_t(PageKind::Tcp)) = &tcp;
        pages.others.at(size_t(PageKind::Udp)) = &udp;
        pages.others.at(size_t(PageKind::Rtp)) = &rtp;
        pages.others.at(size_t(PageKind::Icmp)) = &icmp;
        pages.others.at(size_t(PageKind::Mpls)) = &mpls;
    }
    void SetDialogRunner(tbxui::IDialogRunner* runner) {
        ethernet.SetDialogRunner(runner);
        vlan.SetDialogRunner(runner);
        ip.SetDialogRunner(runner);
    }

    CEthernet ethernet;
    CVlan vlan;
    CIp ip;
    CTcp tcp;
    CUdp udp;
    CRtp rtp;
    CICMP icmp;
    CMPLS mpls;
};

} // namespace wickmere::flow_editor

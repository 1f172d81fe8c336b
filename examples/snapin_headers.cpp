// Edits a flow of the flow-test snap-in on the flow sheet's Traffic page in memory, as a user
// would: on a set-up of two gigabit ports with IPv6 switched on and flows F1 and F2 between them,
// it adds flow F3, chooses "TCP" as its next protocol and stores it, checks "IPv6 flow", then
// clears it, and prints the flow type after each step (1004, 1015, 1004).
//   snapin-headers
#include "core/wickmere_in.h"
#include "flow_editor/flow_sheet.h"
#include "flow_editor/traffic_page.h"
#include "flows/flow_data.h"
#include "ports/port_data.h"

#include "tbx/com/unknown.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace wickmere;
using namespace wickmere::flow_editor;

constexpr int32_t kGigabitCard = 42;    // the Delta-400A
constexpr int32_t kNamedController = 6; // ports named "<link> <slot>-<port>"
constexpr int32_t kSlot = 2;

// The flows page as the sheet sees it: its one selected flow.
class SelectedFlow final : public IFlowSheetHost {
public:
    CFlowData* GetSelectedFlow() override { return flow; }
    bool IsVoiceEdition() const override { return false; }
    int32_t SaveSelectedFlow() override { return sheet->SaveFlow(*flow); }
    void SetVlanRefreshPending() override {}
    void UpdateFlowIcon(int32_t /*item*/) override {}
    CFlowData* flow = nullptr;
    CFlowSheet* sheet = nullptr;
};

void AddPort(CWickmereIn& object, std::vector<std::unique_ptr<VANTAPORT>>& hostPorts,
             int32_t number) {
    auto vanta = std::make_unique<VANTAPORT>();
    vanta->nController = kNamedController;
    vanta->nSlot = kSlot;
    vanta->nPort = number;
    vanta->nCardModel = kGigabitCard;
    std::strcpy(vanta->szLinkName, "Lab");
    auto port = std::make_unique<CPortData>(kGigabitCard);
    port->engine.slot = uint32_t(kSlot);
    port->engine.port = uint32_t(number);
    port->engine.ipv6Enable = 1;
    object.m_ports.push_back(vanta.get());
    object.m_portEntries.push_back(std::move(port));
    object.m_portState.push_back(1);
    hostPorts.push_back(std::move(vanta));
}

void PrintType(const char* step, const CFlowData& flow) {
    std::printf("%s %s: %d\n", flow.name.c_str(), step, flow.GetFlowType());
}

int Run() {
    auto object = tbx::com::Ref<CWickmereIn>::adopt(new CWickmereIn());
    std::vector<std::unique_ptr<VANTAPORT>> hostPorts;
    AddPort(*object, hostPorts, 0);
    AddPort(*object, hostPorts, 1);
    object->m_flows.AddFlow(std::make_unique<CFlowData>("F1", kFlowUdp, 0, 1));
    object->m_flows.AddFlow(std::make_unique<CFlowData>("F2", kFlowUdp, 1, 0));
    object->m_flows.AddFlow(std::make_unique<CFlowData>("F3", kFlowIp, 0, 1));
    CFlowData& flow = *object->m_flows.flows.back();

    SelectedFlow host;
    host.flow = &flow;
    CFlowSheet sheet(host, *object);
    host.sheet = &sheet;
    tbxui::ControlSet& c = sheet.Traffic().controls();
    c.userSelect(IDC_TR_IP_PROTOCOLS, c.findExact(IDC_TR_IP_PROTOCOLS, "TCP"));
    if (host.SaveSelectedFlow() != 1) {
        std::fprintf(stderr, "snapin-headers: the Traffic page refused the flow\n");
        return 1;
    }
    PrintType("TCP", flow);
    if (!c.isEnabled(IDC_TR_IPV6)) {
        std::fprintf(stderr, "snapin-headers: \"IPv6 flow\" is not offered\n");
        return 1;
    }
    c.userClick(IDC_TR_IPV6);
    PrintType("IPv6 flow", flow);
    c.userClick(IDC_TR_IPV6);
    PrintType("IPv6 flow cleared", flow);
    object->m_flows.flows.clear();
    return flow.GetFlowType() == kFlowTcp ? 0 : 1;
}

} // namespace

int main() { return Run(); }

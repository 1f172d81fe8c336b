// Edits flows of the flow-test snap-in on the flow sheet, as a user would. First in memory: on a
// set-up of two gigabit ports with IPv6 switched on and flows F1 and F2 between them, it adds flow
// F3, chooses "TCP" as its next protocol and stores it, checks "IPv6 flow", then clears it, and
// prints the flow type after each step (1004, 1015, 1004). Then, on the Delta-400A of the
// chassis file, it adds a 64-byte frame from the LLC-SNAP template's defaults in the "Custom
// Frames Table", turns flow F4 into a custom-frame flow on the "Custom Frame" page, loads it into
// the flow engine on the emulated chassis in virtual time and prints the first 22 header bytes
// of the stream the card holds. Last, through the host's application object (an in-memory user
// interface) against the emulated chassis in virtual time, on the demo set-up (flows F1 and F2 in
// group G1 on slot 0 ports 2 and 3): it adds F3 on the flows page, makes it a UDP flow from port
// 2 to port 3 on the Traffic page, gives it a source MAC on the Ethernet II page, ToS 0xB8 on the
// IP page and the ports 5004 and 5006 on the UDP page, runs the frame-loss test with it in G1 and
// prints the stream of F3 that the emulator read back.
//   snapin-headers CHASSIS-FILE WICKMERE-MODULE TEMPLATE-DATABASE
#include "support/device_network.h"
#include "support/virtual_snapin_host.h"

#include "cards/card_page.h"
#include "core/flow_data.h"
#include "core/group_data.h"
#include "core/port_data.h"
#include "flow_editor/custom_frame_page.h"
#include "flow_editor/custom_frame_table.h"
#include "flow_editor/ethernet_page.h"
#include "flow_editor/flow_sheet.h"
#include "flow_editor/header_template_dlgs.h"
#include "flow_editor/header_templates.h"
#include "flow_editor/ip_page.h"
#include "flow_editor/port_pages.h"
#include "flow_editor/traffic_page.h"
#include "flows/flows_page.h"
#include "object/wickmere_in.h"
#include "sheet/vanta_wizard.h"

#include "flowengine/flow_test_tails.h"
#include "tbx/com/unknown.h"
#include "tbxctrls/hex_editor.h"
#include "ui/core/clipboard.h"
#include "ui/core/dialog.h"
#include "ui/core/dispatch.h"
#include "ui/core/frame.h"

#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace wickmere;
using namespace wickmere::flow_editor;

constexpr const char* kProgram = "snapin-headers";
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
    object.GetSetup().Ports().records.push_back(vanta.get());
    object.GetSetup().Ports().entries.push_back(std::move(port));
    object.GetSetup().Ports().state.push_back(1);
    hostPorts.push_back(std::move(vanta));
}

void PrintType(const char* step, const CFlowData& flow) {
    std::printf("%s %s: %d\n", flow.name.c_str(), step, flow.GetFlowType());
}

int RunTrafficPage() {
    auto object = tbx::com::Ref<CWickmereIn>::adopt(new CWickmereIn());
    std::vector<std::unique_ptr<VANTAPORT>> hostPorts;
    AddPort(*object, hostPorts, 0);
    AddPort(*object, hostPorts, 1);
    object->GetSetup().Flows().AddFlow(std::make_unique<CFlowData>("F1", kFlowUdp, 0, 1));
    object->GetSetup().Flows().AddFlow(std::make_unique<CFlowData>("F2", kFlowUdp, 1, 0));
    object->GetSetup().Flows().AddFlow(std::make_unique<CFlowData>("F3", kFlowIp, 0, 1));
    CFlowData& flow = *object->GetSetup().Flows().flows.back();

    SelectedFlow host;
    host.flow = &flow;
    CFlowSheet sheet(host, object->Context(), *object);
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
    object->GetSetup().Flows().flows.clear();
    return flow.GetFlowType() == kFlowTcp ? 0 : 1;
}

// The custom-frame flow on the flow-test chassis's Delta-400A, ports 0 and 1 of slot 2.
constexpr int32_t kDelta400A = 47;
constexpr int32_t kObjectSlot = 2;
constexpr int32_t kSpeed1Gb = 64;
constexpr int16_t kFrameWithCrc = 128;
constexpr int16_t kCrcBytes = 4;
constexpr chassis_sim::PortAddress kTransmitter{0, kObjectSlot, 0};

// The byte editor's character cells, as a fixed-pitch screen font would measure them.
struct FixedFont final : tbxctrls::IFontMeasure {
    int32_t charWidth(const tbxctrls::FontSpec&, bool, uint8_t) const override { return 8; }
    int32_t lineHeight(const tbxctrls::FontSpec&) const override { return 16; }
};

void AddObjectPort(CWickmereIn& object, std::vector<std::unique_ptr<VANTAPORT>>& hostPorts,
                   int32_t number) {
    auto vanta = std::make_unique<VANTAPORT>();
    vanta->nSlot = kObjectSlot;
    vanta->nPort = number;
    vanta->nCardModel = kDelta400A;
    auto port = std::make_unique<CPortData>(kDelta400A);
    FlowPortRecord& r = port->engine;
    std::snprintf(r.portName, sizeof r.portName, "D400-%d", number);
    r.slot = uint32_t(kObjectSlot);
    r.port = uint32_t(number);
    r.speed = kSpeed1Gb;
    r.startLoad = 10.0;
    r.burstSize = 1;
    r.loadMode = -1;
    // 10.0.0.n on 10/8 through the device's gateway 10.0.0.254.
    tbx_examples::PutDeviceNetwork(*port, uint8_t(number + 1));
    object.GetSetup().Ports().records.push_back(vanta.get());
    object.GetSetup().Ports().entries.push_back(std::move(port));
    object.GetSetup().Ports().state.push_back(1);
    hostPorts.push_back(std::move(vanta));
}

// "Custom Frames Table": 64-byte, LLC-SNAP, Add, the template's dialog taken as it opens, OK.
void AddLlcSnapFrame(CWickmereIn& object) {
    FixedFont font;
    tbxui::MemoryClipboard clipboard;
    tbxui::FakeClock clock;
    tbxctrls::HexEditor editor(font, clipboard, clock);
    tbxui::MemoryDialogRunner runner;
    runner.then([](tbxui::Dialog& table) {
        table.controls().userClick(CustomFrameTbl::IDC_CF_64);
        table.controls().userClick(CustomFrameTbl::IDC_CF_LLC_SNAP);
        table.controls().userClick(CustomFrameTbl::IDC_CF_ADD);
        table.pressOk();
    });
    runner.then(
        [](tbxui::Dialog& llcSnap) { llcSnap.controls().userClick(HeaderTemplateDlg::IDC_HT_OK); });
    RunCustomFramesTable(object.Context(), editor, runner);
}

// The flow's ports, the flow and a one-step set-up with the custom frame table into the engine,
// which defines the streams on the emulated chassis; false with `error` said when it refused.
bool Download(CWickmereIn& object, CFlowData& flow, tbx_examples::VirtualFlowChassis& chassis,
              std::string& error) {
    if (!chassis.Start(error)) {
        return false;
    }
    if (!chassis.Link()) {
        error = "the chassis does not answer";
        return false;
    }
    FlowClear();
    for (auto& port : object.GetSetup().Ports().entries) {
        if (FlowAddPort(port->GetEnginePort()) != 1) {
            error = std::string("the engine refused port ") + port->engine.portName;
            return false;
        }
    }
    if (FlowAddFlow(flow.GetApiRecord()) != 1) {
        error = "the engine refused flow " + flow.name;
        return false;
    }
    const tbx_examples::RunFolder folder("snapin-headers");
    FlowLatencySetupRecord setup{};
    tbx_examples::FillRunSetup(setup.common, kFlowTestFrameLoss, folder.Path());
    object.BuildCustomFrameTable(setup.common.customFrames);
    const bool added = FlowAddSetup(&setup.common) == 1;
    object.FreeCustomFrameTable(setup.common.customFrames);
    if (!added || FlowSetupPort() != 1 || FlowSetupFlow() != 1) {
        error = "the engine could not set the flow up";
        return false;
    }
    return true;
}

int RunCustomFrame(const chassis_sim::ChassisConfig& config) {
    auto object = tbx::com::Ref<CWickmereIn>::adopt(new CWickmereIn());
    std::vector<std::unique_ptr<VANTAPORT>> hostPorts;
    AddObjectPort(*object, hostPorts, 0);
    AddObjectPort(*object, hostPorts, 1);
    AddLlcSnapFrame(*object);
    if (object->GetSetup().Tables().customFrames.size() != 1) {
        std::fprintf(stderr, "snapin-headers: the table added no frame\n");
        return 1;
    }
    object->GetSetup().Flows().AddFlow(std::make_unique<CFlowData>("F4", kFlowUdp, 0, 1));
    CFlowData& flow = *object->GetSetup().Flows().flows.back();
    SelectedFlow host;
    host.flow = &flow;
    CFlowSheet sheet(host, object->Context(), *object);
    host.sheet = &sheet;
    sheet.setActivePage(sheet.PageIndex(PageKind::CustomFrame));
    sheet.GetPage(PageKind::CustomFrame)->controls().userClick(IDC_CFP_USE);
    PrintType("custom frame", flow);
    // What the snap-in copies into the record before the engine takes it.
    FlowFlowRecord& record = *flow.GetFlowRecord();
    std::snprintf(record.txPortName, sizeof record.txPortName, "D400-0");
    std::snprintf(flow.receiverNameBuffer, sizeof flow.receiverNameBuffer, "D400-1");
    record.vlanId = kFlowNoVlanId;
    record.automationMode = 1;
    record.frameLength = kFrameWithCrc - kCrcBytes;

    tbx_examples::VirtualFlowChassis chassis(config);
    std::string error;
    const bool loaded = Download(*object, flow, chassis, error);
    const auto streams = loaded ? chassis.Emulator().Tbx50().StreamTraffic().Streams(kTransmitter)
                                : std::vector<chassis_sim::StreamEntry>{};
    FlowClear();
    object->GetSetup().Flows().flows.clear();
    if (!loaded || streams.empty() || streams[0].custom_header.bytes.size() < kLlcSnapHeaderBytes) {
        std::fprintf(stderr, "snapin-headers: %s\n",
                     loaded ? "the card holds no custom-frame stream" : error.c_str());
        return 1;
    }
    std::printf("F4 stream 1 on %d/%d/%d, first %zu header bytes:", kTransmitter.hub,
                kTransmitter.slot, kTransmitter.port, kLlcSnapHeaderBytes);
    for (size_t k = 0; k < kLlcSnapHeaderBytes; ++k) {
        std::printf(" %02X", streams[0].custom_header.bytes[k]);
    }
    std::printf("\n");
    return 0;
}

// The port of the chassis's slot 0 in the Traffic page's list: its item data is the port index.
bool SelectPort(tbxui::ControlSet& c, tbxui::ControlId list, int32_t portIndex) {
    for (int32_t item = 0; item < c.itemCount(list); ++item) {
        if (int32_t(c.itemData(list, item)) == portIndex) {
            c.userSelect(list, item);
            return true;
        }
    }
    return false;
}

void TypeInto(tbxui::ControlSet& c, tbxui::ControlId id, const std::string& text) {
    c.userFocus(id);
    c.userType(id, text);
    c.userFocusAway();
}

std::string MacText(uint64_t mac) {
    char text[24];
    std::snprintf(text, sizeof text, "%012" PRIX64, mac);
    return text;
}

std::string Dotted(uint32_t address) {
    return std::to_string(address >> 24) + "." + std::to_string((address >> 16) & 0xFF) + "." +
           std::to_string((address >> 8) & 0xFF) + "." + std::to_string(address & 0xFF);
}

constexpr const char* kF3SourceMac = "02-00-00-00-00-F3";
constexpr const char* kF3Tos = "b8";
constexpr uint16_t kF3SourcePort = 5004;
constexpr uint16_t kF3DestinationPort = 5006;
constexpr const char* kF3FrameLength = "128";
constexpr chassis_sim::PortAddress kF3TxPort{0, 0, 2};

// F3 added on the flows page and edited on the Traffic, Ethernet II, IP and UDP pages of its
// flow sheet; false when a page refused it.
bool EditF3(CWickmereIn& object, int32_t tx, int32_t rx) {
    auto* page = dynamic_cast<CFlow*>(object.Sheet().GetPage(kFlowsPage));
    if (page == nullptr) {
        return false;
    }
    if (!object.Sheet().Sheet().setActivePage(kFlowsPage)) {
        return false;
    }
    page->OnAdd();
    page->controls().setText(IDC_FLOW_RENAME, "F3");
    page->OnRenameDone();
    CFlowData* flow = page->GetSelectedFlow();
    if (flow == nullptr || flow->name != "F3") {
        return false;
    }
    CFlowSheet& sheet = page->Sheet();
    tbxui::ControlSet& traffic = sheet.Traffic().controls();
    // The Traffic page's choices first: the demo ports, UDP and the frame length.
    if (!SelectPort(traffic, IDC_TR_SRC_PORT, tx) || !SelectPort(traffic, IDC_TR_DST_PORT, rx)) {
        return false;
    }
    traffic.userSelect(IDC_TR_IP_PROTOCOLS, traffic.findExact(IDC_TR_IP_PROTOCOLS, "UDP"));
    TypeInto(traffic, IDC_TR_FRAME_LENGTH, kF3FrameLength);
    if (page->SaveSelectedFlow() != 1 ||
        !sheet.setActivePage(sheet.PageIndex(PageKind::Ethernet))) {
        return false;
    }
    TypeInto(sheet.GetPage(PageKind::Ethernet)->controls(), IDC_ETH_SRC_MAC, kF3SourceMac);
    if (!sheet.setActivePage(sheet.PageIndex(PageKind::Ip))) {
        return false;
    }
    TypeInto(sheet.GetPage(PageKind::Ip)->controls(), IDC_IP_HEX, kF3Tos);
    if (!sheet.setActivePage(sheet.PageIndex(PageKind::Udp))) {
        return false;
    }
    tbxui::ControlSet& udp = sheet.GetPage(PageKind::Udp)->controls();
    TypeInto(udp, IDC_PORT_SRC, std::to_string(kF3SourcePort));
    TypeInto(udp, IDC_PORT_DST, std::to_string(kF3DestinationPort));
    return page->SaveSelectedFlow() == 1;
}

// The demo set-up with F3 edited on its pages and put into G1, run as a frame-loss test on the
// host's run thread; then F3's stream as the emulator read it back.
int RunF3(tbx_examples::RunThreadSession& host, chassis_sim::ChassisEmulator& emulator) {
    host::CLoomhallDoc& doc = host.document;
    CWickmereIn* object = host.objects.Last();
    const int32_t test = tbx_examples::TestIndex(doc, "Frame Loss");
    if (!host.app.Connected() || object == nullptr || test < 0 ||
        !tbx_examples::BuildDemoSetup(*object)) {
        return 1;
    }
    const int32_t tx = object->GetSetup().Flows().flows[0]->txPort;
    const int32_t rx = object->GetSetup().Flows().flows[0]->rxPort;
    // The Cards page's grid takes the ports the host connected (made before the connection, it
    // holds none), then the set-up screen goes into a set-up view as the host makes it.
    dynamic_cast<CCard&>(*object->Sheet().GetPage(kCardsPage)).onCreate();
    tbxui::SetupHost screen;
    object->CreateSetupScreen(ibenchkit::WindowRef(reinterpret_cast<std::uintptr_t>(&screen)));
    const bool edited = EditF3(*object, tx, rx);
    object->DestroySetupScreen();
    if (!edited) {
        std::fprintf(stderr, "%s: the flow sheet refused F3\n", kProgram);
        return 1;
    }
    object->GetSetup().Groups().front()->AddFlow(uint32_t(object->GetSetup().Flows().size() - 1),
                                                 true);
    object->GetSetup().FlowsChanged();
    doc.RunTest(host::kRunTestFirst + test);
    doc.JoinRunThread();
    for (ibenchkit::CResultsData* block : host.frame.TakePosted()) {
        doc.CommitResults(block);
    }
    for (const chassis_sim::StreamEntry& stream :
         emulator.Tbx50().StreamTraffic().Streams(kF3TxPort)) {
        const chassis_sim::StreamFrameFields& f = stream.frame;
        if (f.source_port != kF3SourcePort) {
            continue;
        }
        std::printf("F3 stream on %d/%d/%d: MAC %s -> %s, IP %s -> %s, ToS 0x%02X, UDP %u -> %u, "
                    "%u bytes\n",
                    kF3TxPort.hub, kF3TxPort.slot, kF3TxPort.port, MacText(f.source_mac).c_str(),
                    MacText(f.destination_mac).c_str(), Dotted(stream.source_ip).c_str(),
                    Dotted(stream.destination_ip).c_str(), unsigned(f.type_of_service),
                    unsigned(f.source_port), unsigned(f.destination_port), unsigned(stream.length));
        return emulator.UnknownCommands().empty() ? 0 : 1;
    }
    std::fprintf(stderr, "%s: the emulator holds no stream of F3\n", kProgram);
    return 1;
}

int EditOnTheHost(const chassis_sim::ChassisConfig& config, const char* module,
                  const char* database) {
    return tbx_examples::RunOnVirtualChassis(kProgram, config, module, database, RunF3);
}
} // namespace

int main(int argc, char** argv) {
    int status = 0;
    const auto config = tbx_examples::SnapInArguments(kProgram, argc, argv, status);
    if (!config) {
        return status;
    }
    const int traffic = RunTrafficPage();
    const int custom = RunCustomFrame(*config);
    const int onTheHost = EditOnTheHost(*config, argv[2], argv[3]);
    return traffic != 0 ? traffic : custom != 0 ? custom : onTheHost;
}

// The flow sheet's header pages in the UI gallery: the IP page with an IPv4 source in TOS and
// in Diffserv mode and with an IPv6 source, "Subnet Error", the Ethernet II page, the VLAN page
// with stacking on and the VLAN stack editor with one and three tags, each over a snap-in object
// of its own with two ports of a stacking Ethernet card.
#include "core/flow_data.h"
#include "core/port_data.h"
#include "flow_editor/flow_sheet.h"
#include "flow_editor/header_pages.h"
#include "flow_editor/subnet_check.h"
#include "flow_editor/traffic_view.h"
#include "flow_editor/vlan_stack_dlg.h"
#include "object/wickmere_in.h"

#include "ui/qt/control_binder.h"
#include "ui/qt/dialog_runner.h"
#include "ui/qt/gallery.h"
#include "ui/qt/grid_view.h"
#include "ui/qt/qt_text.h"
#include "ui/qt/sheet_view.h"

#include <QVBoxLayout>
#include <QWidget>

#include <atomic>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <unistd.h>

namespace wickmere::qt {

namespace {

namespace fs = std::filesystem;
using namespace wickmere::flow_editor;

std::atomic<int> sampleCount{0};
constexpr int32_t kStackingCard = 66;

// The Traffic page's choices as the samples set them.
class SampleTraffic final : public TrafficFace, public ITrafficView {
public:
    SampleTraffic() : TrafficFace("Traffic") {}
    void LoadFromFlow(CFlowData&) override {}
    int32_t SaveToFlow(CFlowData&) override { return 1; }
    void EnableControls() override {}
    VariableBoxes GetVariableBoxes() const override { return boxes; }
    int32_t FlowTypeFromControls() override { return type; }
    bool IsCyclicChecked() const override { return false; }
    bool IsSkipSubnetEnabled() const override { return false; }
    bool IsMplsChecked() const override { return false; }
    bool IsMulticastChosen() const override { return false; }
    std::string ChosenMulticastGroup() const override { return {}; }
    bool HasSourcePort() const override { return true; }
    bool HasDestinationPort() const override { return true; }
    bool TxCircuitBridged(const CFlowData*) const override { return false; }
    bool IsVariableChecked(VariableBox box) const override { return boxes.at(size_t(box)); }
    void ClearVariable(VariableBox box) override { boxes.at(size_t(box)) = false; }
    int32_t SetDelivery(int32_t) override { return 0; }
    bool ChangeFlowType(CFlowData* flow, int32_t newType) override {
        if (flow != nullptr) {
            flow->SetFlowType(newType);
        }
        return flow != nullptr;
    }
    void RefreshVlanTagLists() override {}
    void UpdateControls() override {}

    int32_t type = 1003;
    VariableBoxes boxes{};
};

class OneFlow final : public IFlowSheetHost {
public:
    CFlowData* GetSelectedFlow() override { return flow.get(); }
    bool IsVoiceEdition() const override { return false; }
    int32_t SaveSelectedFlow() override { return 1; }
    void SetVlanRefreshPending() override {}
    void UpdateFlowIcon(int32_t /*item*/) override {}
    std::unique_ptr<CFlowData> flow;
};

// A snap-in object with two ports of a stacking Ethernet card on 10.1.1.0/24 and 10.1.2.0/24
// (VLANs 10 and 20), a flow between them and the flow sheet of the header pages.
struct FlowSample {
    FlowSample()
        : dir(fs::temp_directory_path() / ("wickmere-flow-gallery-" + std::to_string(getpid()) +
                                           "-" + std::to_string(sampleCount++))) {
        fs::create_directories(dir / "bin");
        object = tbx::com::Ref<CWickmereIn>::adopt(
            new CWickmereIn(hostProgramAt((dir / "bin" / "rillwy").string()), dir.string()));
        for (uint8_t p = 0; p < 2; ++p) {
            AddPort(p);
        }
        headers = std::make_unique<HeaderPages>(object->Context(), *object);
    }
    void AddPort(uint8_t p) {
        auto vanta = std::make_unique<VANTAPORT>();
        vanta->nSlot = 1;
        vanta->nPort = p;
        vanta->nCardModel = kStackingCard;
        auto port = std::make_unique<CPortData>(kStackingCard);
        port->engine.slot = 1;
        port->engine.port = p;
        const uint8_t mac[6] = {0x00, 0x10, 0x94, 0x00, 0x01, uint8_t(p + 1)};
        std::memcpy(port->engine.medium.ethernet.macAddress, mac, 6);
        FlowIPv4NetworkEntry e{};
        const uint8_t network[4] = {10, 1, uint8_t(p + 1), 0};
        const uint8_t mask[4] = {255, 255, 255, 0};
        std::memcpy(e.network, network, 4);
        std::memcpy(e.address, network, 4);
        e.address[3] = 1;
        std::memcpy(e.mask, mask, 4);
        port->ipv4Networks.Clear();
        port->ipv4Networks.Append(e, {10, 20});
        port->ipv4Networks[0].vlanListPresent = 1;
        object->GetSetup().Ports().records.push_back(vanta.get());
        object->GetSetup().Ports().entries.push_back(std::move(port));
        object->GetSetup().Ports().state.push_back(1);
        object->GetSetup().Ports().active.push_back(1);
        vantas.push_back(std::move(vanta));
    }
    CFlowData& NewFlow(int32_t type, int32_t ipv6 = 0) {
        host.flow = std::make_unique<CFlowData>("F1", type, 0, 1, ipv6, ipv6);
        traffic.type = type;
        const uint8_t src[4] = {10, 1, 1, 7};
        const uint8_t dst[4] = {10, 1, 2, 9};
        if (const Ipv4View ip = host.flow->GetIPv4Header()) {
            std::memcpy(ip.source, src, 4);
            std::memcpy(ip.destination, dst, 4);
            *ip.typeOfService = 0xB8;
        }
        if (const MacView mac = host.flow->GetMacHeader()) {
            const uint8_t macs[12] = {0x00, 0x10, 0x94, 0x00, 0x01, 0x02,
                                      0x00, 0x10, 0x94, 0x00, 0x01, 0x01};
            std::memcpy(mac.destination, macs, 12);
        }
        return *host.flow;
    }
    // The sheet of the Traffic page and the header pages, showing one of them.
    void Show(PageKind kind) {
        FlowPages pages;
        pages.traffic = &traffic;
        headers->AddTo(pages);
        sheet = std::make_unique<CFlowSheet>(host, pages);
        sheet->setActivePage(sheet->PageIndex(kind));
    }
    ~FlowSample() {
        sheet.reset();
        headers.reset();
        host.flow.reset();
        object = {};
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    fs::path dir;
    std::vector<std::unique_ptr<VANTAPORT>> vantas;
    tbx::com::Ref<CWickmereIn> object;
    SampleTraffic traffic;
    OneFlow host;
    std::unique_ptr<HeaderPages> headers;
    std::unique_ptr<CFlowSheet> sheet;
};

tbxui::qt::GallerySample pageSample(PageKind kind, const std::function<void(FlowSample&)>& setUp) {
    auto sample = std::make_shared<FlowSample>();
    setUp(*sample);
    sample->Show(kind);
    auto view = std::make_unique<tbxui::qt::SheetView>(*sample->sheet);
    tbxui::qt::GallerySample s;
    const int32_t index = sample->sheet->PageIndex(kind);
    s.controls = &sample->sheet->page(index).controls();
    s.sized = view->pageWidget(index);
    s.window = std::move(view);
    s.keep = std::move(sample);
    return s;
}

tbxui::qt::GallerySample stackEditorSample(int32_t stacked) {
    struct Keep {
        VlanStackDlg dialog{0, [](const std::string&) {}};
    };
    auto keep = std::make_shared<Keep>();
    keep->dialog.baseId = 10;
    keep->dialog.basePriority = 5;
    VlanTag tags[] = {{100, 3, 0, 0x8100}, {200, 1, 0, 0x88a8}};
    keep->dialog.ExchangeTags(stacked, tags, 1);
    keep->dialog.begin();
    tbxui::qt::GallerySample s;
    s.window = std::make_unique<tbxui::qt::DialogWindow>(keep->dialog);
    s.gridRows = {{QStringLiteral("ctl%1").arg(VlanStackDlg::IDC_STACK_GRID), 2}};
    s.controls = &keep->dialog.controls();
    s.shown = [&dialog = keep->dialog] {
        dialog.Grid().fitColWidths({0, 0, dialog.Grid().rowCount(), dialog.Grid().colCount()});
    };
    s.keep = std::move(keep);
    return s;
}

tbxui::qt::GallerySample subnetErrorSample() {
    struct Keep {
        FlowSample sample;
        std::unique_ptr<CRestrictIp> dialog;
    };
    auto keep = std::make_shared<Keep>();
    CPortData& port = *keep->sample.object->GetSetup().Ports().entries.front();
    FlowIPv4NetworkEntry e = port.ipv4Networks[0];
    const uint8_t second[4] = {192, 168, 5, 0};
    std::memcpy(e.network, second, 4);
    port.ipv4Networks.Append(e);
    keep->dialog = std::make_unique<CRestrictIp>(port, Ipv4Address{172, 16, 1, 7});
    keep->dialog->begin();
    tbxui::qt::GallerySample s;
    s.window = std::make_unique<tbxui::qt::DialogWindow>(*keep->dialog);
    s.controls = &keep->dialog->controls();
    s.keep = std::move(keep);
    return s;
}

const tbxui::qt::GalleryRegistration kIpTos("IP", "IPv4 source, TOS", [] {
    return pageSample(PageKind::Ip, [](FlowSample& s) { s.NewFlow(1003); });
});
const tbxui::qt::GalleryRegistration kIpDiffserv("IP", "IPv4 source, Diffserv", [] {
    return pageSample(PageKind::Ip, [](FlowSample& s) { s.NewFlow(1003).tosStyle = 1; });
});
const tbxui::qt::GalleryRegistration kIpV6("IP", "IPv6 source and destination", [] {
    return pageSample(PageKind::Ip, [](FlowSample& s) {
        CFlowData& flow = s.NewFlow(kFlowIPv6, 1);
        const uint8_t src[16] = {0x20, 0x01, 0x0d, 0xb8, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 7};
        const uint8_t dst[16] = {0x20, 0x01, 0x0d, 0xb8, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 9};
        flow.SetIPv6Address(1, src, 16);
        flow.SetIPv6Address(0, dst, 16);
    });
});
const tbxui::qt::GalleryRegistration
    kSubnetError(CRestrictIp::kTitle, "172.16.1.7 outside both networks", subnetErrorSample);
const tbxui::qt::GalleryRegistration kEthernet("Ethernet II", "source MAC variable", [] {
    return pageSample(PageKind::Ethernet, [](FlowSample& s) {
        s.NewFlow(1003);
        s.traffic.boxes[size_t(VariableBox::SourceMac)] = true;
    });
});
const tbxui::qt::GalleryRegistration kVlan("VLAN", "tagged 10, stacking on", [] {
    return pageSample(PageKind::Vlan, [](FlowSample& s) {
        CFlowData& flow = s.NewFlow(1006);
        flow.txVlanId = 10;
        const VlanTag tags[] = {{100, 0, 0, 0x8100}, {200, 0, 0, 0x8100}};
        flow.SetVlanStack(tags, 2, 5, false);
    });
});
const tbxui::qt::GalleryRegistration kStack1(VlanStackDlg::kTitle, "the base tag alone",
                                             [] { return stackEditorSample(0); });
const tbxui::qt::GalleryRegistration kStack3(VlanStackDlg::kTitle, "two tags over the base",
                                             [] { return stackEditorSample(2); });

} // namespace

} // namespace wickmere::qt

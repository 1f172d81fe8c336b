// The network windows in the UI gallery: the "Network Wizard", the VLAN ID editor in both its
// modes, the "Multiple VLAN ID Wizard", the "MPLS LSP" page and its path dialogs, the
// "Multicast" page with its dialogs and the multicast pattern panels, and the "BGP" page, over a
// snap-in object of their own with three Ethernet ports, the first expanded to three networks
// with VLAN on.
#include "core/multicast_group.h"
#include "core/test_list.h"
#include "networks/bgp_page.h"
#include "networks/hop_grid.h"
#include "networks/lsp_dialogs.h"
#include "networks/mpls_setup_page.h"
#include "networks/multicast_dialogs.h"
#include "networks/multicast_pattern_panels.h"
#include "networks/multicast_setup_page.h"
#include "networks/network_setup_page.h"
#include "networks/network_wizard.h"
#include "networks/subnet_data.h"
#include "networks/vlan_add_dialog.h"
#include "networks/vlan_viewer_dialog.h"
#include "object/wickmere_in.h"
#include "qt/gallery_sample.h"
#include "ui/core/splash.h"

#include "ui/qt/control_binder.h"
#include "ui/qt/dialog_runner.h"
#include "ui/qt/gallery.h"
#include "ui/qt/grid_view.h"
#include "ui/qt/menus.h"
#include "ui/qt/qt_text.h"

#include <QMenu>
#include <QVBoxLayout>
#include <QWidget>

#include <array>
#include <cstring>
#include <filesystem>
#include <map>
#include <tuple>
#include <type_traits>

namespace wickmere::qt {

namespace {

namespace fs = std::filesystem;
constexpr int32_t kSampleCard = 42; // a card whose ports signal label-switched paths
constexpr int32_t kSamplePorts = 3;
constexpr int32_t kSampleController = 6;

struct NetworksSample {
    NetworksSample() : folder("wickmere-networks-gallery") {
        object = folder.MakeObject();
        for (int32_t p = 0; p < kSamplePorts; ++p) {
            auto port = std::make_unique<CPortData>(kSampleCard);
            port->engine.rsvpTeEnable = CNetworkGrid::kRsvpTeOn;
            const uint8_t own[4] = {10, 1, uint8_t(p + 1), 2};
            std::memcpy(port->engine.ipAddress, own, 4);
            FlowIPv4NetworkEntry entry = port->ipv4Networks[0];
            const uint8_t network[4] = {10, 1, uint8_t(p + 1), 0};
            std::memcpy(entry.network, network, 4);
            const uint8_t gateway[4] = {10, 1, uint8_t(p + 1), 1};
            std::memcpy(entry.gateway, gateway, 4);
            const uint8_t mask[4] = {255, 255, 255, 0};
            std::memcpy(entry.mask, mask, 4);
            const uint8_t wizard[4] = {10, 1, uint8_t(p + 1), 3};
            std::memcpy(entry.address, wizard, 4);
            entry.vlanListPresent = 1;
            port->ipv4Networks.Erase(0);
            port->ipv4Networks.Append(entry, {uint16_t(10 * (p + 1)), uint16_t(10 * (p + 1) + 1)});
            ports.Add(*object, p, std::move(port), object->GetSetup().Ports().active);
        }
        CPortData& first = *object->GetSetup().Ports().entries[0];
        for (uint8_t n = 2; n <= 3; ++n) {
            FlowIPv4NetworkEntry entry = first.ipv4Networks[0];
            entry.network[2] = uint8_t(10 + n);
            entry.gateway[2] = uint8_t(10 + n);
            entry.address[2] = uint8_t(10 + n);
            first.ipv4Networks.Append(entry, {uint16_t(100 + n)});
        }
    }
    ~NetworksSample() { object = {}; }

    SampleFolder folder;
    tbx::com::Ref<CWickmereIn> object;
    SamplePorts ports{kSampleCard, kSampleController};
    tbxui::MemoryDialogRunner runner;
};

tbxui::qt::GallerySample dialogSample(std::shared_ptr<tbxui::Dialog> dialog,
                                      std::shared_ptr<void> more = {}) {
    dialog->begin();
    tbxui::qt::GallerySample s;
    s.window = std::make_unique<tbxui::qt::DialogWindow>(*dialog);
    s.controls = &dialog->controls();
    s.keep = std::make_shared<std::pair<std::shared_ptr<tbxui::Dialog>, std::shared_ptr<void>>>(
        std::move(dialog), std::move(more));
    return s;
}

tbxui::qt::GallerySample networksPageSample() {
    auto sample = std::make_shared<NetworksSample>();
    auto page = std::make_shared<CNetworkSetup>(sample->object->Context());
    auto keep = std::make_shared<
        std::pair<std::shared_ptr<NetworksSample>, std::shared_ptr<CNetworkSetup>>>(sample, page);
    tbxui::qt::GallerySample s = PageSample(keep, *page, [&page] { page->Grid().Expand(1); });
    s.horizontalScrollAllowed = true;
    s.shown = [page = page.get()] { page->Grid().FitColumns(); };
    const QString grid = QStringLiteral("ctl%1").arg(CNetworkSetup::IDC_NETWORK_GRID);
    s.gridRows = {{grid, int(sample->object->GetSetup().Ports().records.size())}};
    s.menus = {{grid, 1, 1}, {grid, 1, 2}};
    return s;
}

tbxui::qt::GallerySample networkWizardSample(bool vlan) {
    auto wizard = std::make_shared<CNetworkWizard>(nullptr);
    wizard->networksPerPort = 1;
    wizard->network = "010.001.001.000";
    wizard->gateway = "010.001.001.001";
    wizard->mask = "255.255.255.000";
    wizard->wizardIp = "010.001.001.002";
    wizard->baseId = vlan ? 2 : CNetworkWizard::kVlanForbidden;
    wizard->vlanEnabled = vlan ? 1 : 0;
    return dialogSample(wizard);
}

tbxui::qt::GallerySample vlanEditorSample(int32_t ipv6Mode) {
    auto sample = std::make_shared<NetworksSample>();
    auto editor = std::make_shared<VlanViewerDlg>(sample->object->GetSetup(), 0, 1, sample->runner);
    editor->ipv6Mode = ipv6Mode;
    if (ipv6Mode != 0) {
        CPortData& port = *sample->object->GetSetup().Ports().entries[0];
        Ipv6NetworkList::Addresses addresses;
        addresses.interfaceAddress = {0x20, 0x01, 0x0D, 0xB8, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1};
        while (port.ipv6Networks.size() < 2) {
            port.ipv6Networks.Append(64, addresses, {5, 6}, true);
        }
    }
    return dialogSample(editor, sample);
}

// A window of a control set alone, at the set's size.
class FormWindow final : public QWidget {
public:
    FormWindow(const std::string& title, tbxui::ControlSet& controls) {
        setWindowTitle(tbxui::qt::toQt(title));
        auto* binder = new tbxui::qt::ControlBinder(controls, this);
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(binder->buildForm(this));
        if (const std::optional<tbxui::DialogUnits> size = controls.layout().size) {
            resize(tbxui::qt::pixelsOf(*size, font()));
        }
    }
};

// Two paths besides the default one, the second with an explicit route of three hops.
void AddSamplePaths(CWickmereIn& object) {
    object.GetSetup().Paths().push_back(MakeDefaultLsp());
    for (const char* name : {"Core East", "Core West"}) {
        auto lsp = std::make_unique<CLSPStore>();
        lsp->labelName = name;
        lsp->sessionName = name;
        lsp->ingressPort =
            object.GetSetup().GetPortDisplayName(object.GetSetup().Paths().size() - 1);
        lsp->egressIp = {10, 1, uint8_t(object.GetSetup().Paths().size() + 1), 2};
        object.GetSetup().Paths().push_back(std::move(lsp));
    }
    CLSPStore& west = *object.GetSetup().Paths().back();
    for (int32_t n = 1; n <= 3; ++n) {
        auto hop = std::make_unique<CHop>();
        hop->hopIp = "10.20." + std::to_string(n) + ".1";
        hop->strict = n == 2 ? 0 : 1;
        west.hops.push_back(std::move(hop));
    }
    west.explicitRouteEnabled = 1;
    object.GetSetup().Parameters().lspCounter = 3;
}

tbxui::qt::GallerySample mplsPageSample() {
    auto sample = std::make_shared<NetworksSample>();
    AddSamplePaths(*sample->object);
    auto page = std::make_shared<CMPLSSetup>(sample->object->Context());
    auto keep =
        std::make_shared<std::pair<std::shared_ptr<NetworksSample>, std::shared_ptr<CMPLSSetup>>>(
            sample, page);
    tbxui::qt::GallerySample s = PageSample(keep, *page);
    const QString grid = QStringLiteral("ctl%1").arg(CMPLSSetup::IDC_LSP_GRID);
    s.gridRows = {{grid, 1}};
    s.menus = {{grid, 0, CMGrid::kColName}, {grid, 1, CMGrid::kColName}};
    return s;
}

// Two groups on the sample's three IGMP-enabled ports.
void AddSampleGroups(CWickmereIn& object) {
    object.GetSetup().Ports().igmpIds = {0, 1, 2};
    constexpr std::array<std::string_view, 2> kAddresses = {"225.0.0.1", "239.1.1.1"};
    for (const std::string_view address : kAddresses) {
        auto group = std::make_unique<CMulticastIPGroup>();
        group->SetAddress(std::string(address));
        group->SetPorts({0, 2});
        group->SetVlanLists({{0, 10, 20, kUntaggedJoin}, {2, 30}});
        object.GetSetup().MulticastGroups().push_back(std::move(group));
    }
}

tbxui::qt::GallerySample multicastPageSample() {
    auto sample = std::make_shared<NetworksSample>();
    CWickmereIn& object = *sample->object;
    AddSampleGroups(object);
    object.m_changes.igmpPortListRebuilt = 1;
    auto page = std::make_shared<CTabSetupMultiCast>(object.Context());
    auto keep = std::make_shared<
        std::pair<std::shared_ptr<NetworksSample>, std::shared_ptr<CTabSetupMultiCast>>>(sample,
                                                                                         page);
    tbxui::qt::GallerySample s = PageSample(keep, *page, [&page] { page->LoadPortInfo(); });
    const QString grid = QStringLiteral("ctl%1").arg(CTabSetupMultiCast::IDC_MULTICAST_GRID);
    s.gridRows = {{grid, 2}};
    s.menus = {{grid, 1, 0}};
    return s;
}

tbxui::qt::GallerySample multicastWizardSample() {
    auto sample = std::make_shared<NetworksSample>();
    AddSampleGroups(*sample->object);
    auto wizard = std::make_shared<CMulticastWizardDlg>(sample->object->GetSetup());
    wizard->startGroup = 0xE1000001; // 225.0.0.1
    wizard->endGroup = 0xE1000004;
    wizard->groupCount = 4;
    wizard->ports = {0, 2};
    wizard->vlansPerPort = 1;
    wizard->vlans = {100, 10, 3, 1};
    wizard->increment = CMulticastWizardDlg::kIncrementAcross;
    return dialogSample(wizard, sample);
}

tbxui::qt::GallerySample multicastVlanSample() {
    auto sample = std::make_shared<NetworksSample>();
    AddSampleGroups(*sample->object);
    auto dialog = std::make_shared<CMulticastVLANDlg>(sample->object->GetSetup());
    dialog->groupAddress = 0xE1000001;
    dialog->ports = {0, 2};
    return dialogSample(dialog, sample);
}

tbxui::qt::GallerySample multicastPropertiesSample() {
    auto dialog = std::make_shared<CMulticastProperties>();
    dialog->joinDelaySeconds = 2;
    dialog->spacingMs = 50;
    return dialogSample(dialog);
}

// The traffic page a pattern panel fills: the sample's first network of each port.
struct PatternPage final : IMulticastPatternHost {
    explicit PatternPage(CWickmereIn& object) {
        for (int32_t p = 0; p < int32_t(object.GetSetup().Ports().entries.size()); ++p) {
            subnets.emplace_back(p, 0, kSubnetIPv4, nullptr, nullptr);
        }
    }
    const std::vector<CSubnetData>& CandidateSubnets() const override { return subnets; }
    void ClearPairs() override { pairs.clear(); }
    void AppendPair(const MulticastPair& pair) override { pairs.push_back(pair); }
    void ClearTally() override { tally.clear(); }
    void AddToTally(int32_t port) override { ++tally[port]; }
    std::vector<CSubnetData> subnets;
    std::vector<MulticastPair> pairs;
    std::map<int32_t, int32_t> tally;
};

void RegisterPatternPictures() {
    const fs::path folder = fs::path(tbxui::programDir()) / ".." / "share" / "wickmere";
    for (const int32_t picture : kPatternPictures) {
        tbxui::registerImage(
            kImageBase + picture,
            (folder / (std::to_string(picture) + ".png")).lexically_normal().string());
    }
}

template <class Panel> tbxui::qt::GallerySample patternPanelSample(bool withPairs) {
    RegisterPatternPictures();
    auto sample = std::make_shared<NetworksSample>();
    AddSampleGroups(*sample->object);
    auto page = std::make_shared<PatternPage>(*sample->object);
    auto panel = std::make_shared<Panel>(sample->object->Context(), *page);
    panel->LoadLists();
    tbxui::ControlSet& c = panel->controls();
    for (const tbxui::ControlId id :
         {CMulticastPatternPanel::IDC_TX_PORTS, CMulticastPatternPanel::IDC_GROUPS,
          CMulticastPatternPanel::IDC_MESH_GROUPS}) {
        if (c.has(id) && c.itemCount(id) > 0) {
            c.setItemCheck(id, 0, 1);
            c.setItemCheck(id, c.itemCount(id) - 1, 1);
        }
    }
    if constexpr (std::is_same_v<Panel, CMulticastPairDlg>) {
        if (withPairs) {
            panel->AddPairs();
        }
    }
    panel->begin();
    return tbxui::qt::formSample(
        std::make_shared<std::tuple<std::shared_ptr<NetworksSample>, std::shared_ptr<PatternPage>,
                                    std::shared_ptr<Panel>>>(sample, page, panel),
        *panel);
}

// The BGP page with the route proxy present or absent; with `holdTime` typed into its edit.
tbxui::qt::GallerySample bgpPageSample(bool proxy, const char* holdTime) {
    auto sample = std::make_shared<NetworksSample>();
    CWickmereIn& object = *sample->object;
    object.GetSetup().Parameters().bgpProxyPresent = proxy ? 1 : 0;
    object.GetSetup().Parameters().test.duration = 60;
    object.Settings().bgp.block.AdditionalRoutes = 1000;
    object.Settings().bgp.routeFlappingEnabled = 1;
    auto page = std::make_shared<CBGP>(object.Context(), object);
    page->SetTesterAddressProvider([] {
        return std::vector<std::string>{"192.168.1.20", "10.9.9.9"};
    });
    page->onCreate();
    if (holdTime != nullptr) {
        page->controls().userType(CBGP::IDC_HOLD_TIME, holdTime);
    }
    tbxui::qt::GallerySample s;
    s.window = std::make_unique<FormWindow>(page->caption(), page->controls());
    s.controls = &page->controls();
    s.keep = std::make_shared<std::pair<std::shared_ptr<NetworksSample>, std::shared_ptr<CBGP>>>(
        sample, page);
    return s;
}

// A grid's popup menu as it drops down, its items enabled as the template says.
tbxui::qt::GallerySample menuSample(const tbxui::MenuTemplate& items, std::shared_ptr<void> keep) {
    auto commands = std::make_shared<tbxui::CommandTable>();
    auto menu = std::make_unique<QMenu>();
    tbxui::qt::fillMenu(*menu, items, *commands);
    Q_EMIT menu->aboutToShow();
    tbxui::qt::GallerySample s;
    s.window = std::move(menu);
    s.keep =
        std::make_shared<std::pair<std::shared_ptr<tbxui::CommandTable>, std::shared_ptr<void>>>(
            commands, std::move(keep));
    return s;
}

// The "Multicast" menu of a right click on the sample page's first group row.
tbxui::qt::GallerySample multicastMenuSample() {
    auto sample = std::make_shared<NetworksSample>();
    AddSampleGroups(*sample->object);
    sample->object->m_changes.igmpPortListRebuilt = 1;
    auto page = std::make_shared<CTabSetupMultiCast>(sample->object->Context());
    page->LoadPortInfo();
    const tbxui::MenuTemplate items = page->Grid().PopupMenuFor(1);
    return menuSample(
        items, std::make_shared<
                   std::pair<std::shared_ptr<NetworksSample>, std::shared_ptr<CTabSetupMultiCast>>>(
                   sample, page));
}

tbxui::qt::GallerySample lspMenuSample(int32_t resource) {
    const std::optional<tbxui::MenuTemplate> items = CMGrid::Menus().load(resource);
    return menuSample(items.value_or(tbxui::MenuTemplate{}), nullptr);
}

template <class D> tbxui::qt::GallerySample pathDialogSample() {
    auto sample = std::make_shared<NetworksSample>();
    AddSamplePaths(*sample->object);
    return dialogSample(std::make_shared<D>(sample->object->GetSetup().Paths(), 2), sample);
}

tbxui::qt::GallerySample hopDialogSample() {
    auto sample = std::make_shared<NetworksSample>();
    AddSamplePaths(*sample->object);
    auto dialog = std::make_shared<MPLSLABEL>(sample->object->GetSetup().Paths(), 2);
    dialog->begin();
    tbxui::qt::GallerySample s = ModalSample(
        std::make_shared<std::pair<std::shared_ptr<NetworksSample>, std::shared_ptr<MPLSLABEL>>>(
            sample, dialog),
        *dialog);
    s.gridRows = {{QStringLiteral("ctl%1").arg(MPLSLABEL::IDC_HOP_GRID), 3}};
    return s;
}

const tbxui::qt::GalleryRegistration
    kMplsPage("MPLS LSP", "the default path and two paths, one with hops", mplsPageSample);
const tbxui::qt::GalleryRegistration kMulticastPage("Multicast",
                                                    "two groups on three ports, VLANs and untagged",
                                                    multicastPageSample);
const tbxui::qt::GalleryRegistration kMulticastWizard("IP Multicast Wizard",
                                                      "four groups on two ports, VLANs across",
                                                      multicastWizardSample);
const tbxui::qt::GalleryRegistration kMulticastVlan("VLAN for Multicast Group",
                                                    "a group's two ports", multicastVlanSample);
const tbxui::qt::GalleryRegistration kMulticastProperties("Global Multicast Properties",
                                                          "2 seconds and 50 ms",
                                                          multicastPropertiesSample);
const tbxui::qt::GalleryRegistration
    kBackbonePanel("Multicast Backbone", "two transmitters, two groups",
                   [] { return patternPanelSample<CMulticastBackboneDlg>(false); });
const tbxui::qt::GalleryRegistration kMeshPanel("Multicast Mesh", "two groups in the mesh", [] {
    return patternPanelSample<CMulticastMeshDlg>(false);
});
const tbxui::qt::GalleryRegistration kPairPanel("Multicast Pairs", "two pairs added", [] {
    return patternPanelSample<CMulticastPairDlg>(true);
});
const tbxui::qt::GalleryRegistration kBgpProxy("BGP", "route proxy present, 1000 routes a port",
                                               [] { return bgpPageSample(true, nullptr); });
const tbxui::qt::GalleryRegistration kBgpNoProxy("BGP", "route proxy absent",
                                                 [] { return bgpPageSample(false, nullptr); });
const tbxui::qt::GalleryRegistration kBgpHoldTime("BGP", "hold time 2 on red",
                                                  [] { return bgpPageSample(true, "2"); });
const tbxui::qt::GalleryRegistration kMulticastMenu("Multicast", "menu of a group row",
                                                    multicastMenuSample);
const tbxui::qt::GalleryRegistration kLspMenu("MPLS LSP", "menu of the label column",
                                              [] { return lspMenuSample(CMGrid::kMenuLabel); });
const tbxui::qt::GalleryRegistration kCopyDownMenu("MPLS LSP", "menu of a path column", [] {
    return lspMenuSample(CMGrid::kMenuCopyDown);
});
const tbxui::qt::GalleryRegistration kTSpec("Setup TSpec", "a path's defaults",
                                            pathDialogSample<CTSpecdlg>);
const tbxui::qt::GalleryRegistration kSession("Session Attribute", "a new path",
                                              pathDialogSample<CSessionDlg>);
const tbxui::qt::GalleryRegistration kHops("Setup Hop", "three hops, one loose", hopDialogSample);
const tbxui::qt::GalleryRegistration kPage("IPv4 Networks",
                                           "a port expanded to three networks, VLAN and RSVP-TE on",
                                           networksPageSample);
const tbxui::qt::GalleryRegistration kWizardVlan("Network Wizard", "VLAN on",
                                                 [] { return networkWizardSample(true); });
const tbxui::qt::GalleryRegistration kWizardPlain("Network Wizard", "VLAN forbidden",
                                                  [] { return networkWizardSample(false); });
const tbxui::qt::GalleryRegistration kEditorIpv4("IPv4 VLAN ID Editor", "three networks on port 1",
                                                 [] { return vlanEditorSample(0); });
const tbxui::qt::GalleryRegistration kEditorIpv6("IPv6 VLAN ID Editor", "two IPv6 networks",
                                                 [] { return vlanEditorSample(1); });
const tbxui::qt::GalleryRegistration kAddWizard("Multiple VLAN ID Wizard", "defaults", [] {
    return dialogSample(std::make_shared<VlanAddDlg>());
});

} // namespace

} // namespace wickmere::qt

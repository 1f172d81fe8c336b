// The group wizard's panels in the UI gallery, over a snap-in object of their own with four
// Ethernet ports, the first with two VLANs: the four traffic pattern panels with a choice made,
// the custom-frame panel with a cyclic variable field, and the rate dialogs with stored rates.
#include "core/test_list.h"
#include "flow_editor/varying_bytes_panel.h"
#include "object/wickmere_in.h"
#include "qt/gallery_sample.h"
#include "wizards/group_wizard.h"
#include "wizards/group_wizard_rate_grids.h"
#include "wizards/wiz_pattern.h"

#include "ui/core/application.h"
#include "ui/core/splash.h"
#include "ui/qt/control_binder.h"
#include "ui/qt/dialog_runner.h"
#include "ui/qt/gallery.h"
#include "ui/qt/grid_view.h"
#include "ui/qt/qt_text.h"
#include "ui/qt/wizard_window.h"

#include <QDialog>
#include <QVBoxLayout>

#include <cstring>
#include <filesystem>
#include <memory>

namespace wickmere::qt {

namespace {

constexpr int32_t kSampleCard = 42;
constexpr int32_t kSamplePorts = 4;
constexpr int32_t kSampleController = 6;

struct WizardSample {
    WizardSample() : folder("wickmere-wizards-gallery") {
        object = folder.MakeObject();
        for (int32_t p = 0; p < kSamplePorts; ++p) {
            auto port = std::make_unique<CPortData>(kSampleCard);
            port->engine.slot = 1;
            port->engine.port = uint32_t(p);
            FlowIPv4NetworkEntry entry = port->ipv4Networks[0];
            const uint8_t network[4] = {10, 1, uint8_t(p + 1), 0};
            std::memcpy(entry.network, network, 4);
            const uint8_t address[4] = {10, 1, uint8_t(p + 1), 2};
            std::memcpy(entry.address, address, 4);
            entry.vlanListPresent = p == 0 ? 1 : 0;
            port->ipv4Networks.Erase(0);
            port->ipv4Networks.Append(entry, p == 0 ? std::vector<uint16_t>{10, 20}
                                                    : std::vector<uint16_t>{});
            ports.Add(*object, p, std::move(port), object->GetSetup().Ports().state);
        }
    }
    ~WizardSample() {
        object->GetSetup().Ports().records.clear();
        object = {};
    }
    SampleFolder folder;
    SamplePorts ports{kSampleCard, kSampleController};
    tbx::com::Ref<CWickmereIn> object;
};

// A pattern page over the sample, on one of its patterns.
struct PatternSample {
    explicit PatternSample(int32_t pattern) : page(sample.object->Context()) {
        page.OnSetActive(pattern, kWizIPv4, kWizUnicast);
    }
    WizardSample sample;
    CWizPattern page;
};

tbxui::qt::GallerySample patternSample(std::shared_ptr<PatternSample> pattern,
                                       tbxui::Dialog& panel) {
    tbxui::qt::GallerySample s = tbxui::qt::formSample(std::move(pattern), panel);
    s.horizontalScrollAllowed = true; // the end points' texts are padded to 50 characters
    return s;
}

tbxui::qt::GallerySample pairSample() {
    auto pattern = std::make_shared<PatternSample>(kPatternPair);
    tbxui::ControlSet& c = pattern->page.PairPanel().controls();
    c.userSelectItems(IDC_PATTERN_LIST_A, {0});
    c.userSelectItems(IDC_PATTERN_LIST_B, {3});
    c.userClick(IDC_PATTERN_ADD);
    c.userSelect(IDC_PATTERN_DIRECTION, kBothWays);
    return patternSample(pattern, pattern->page.PairPanel());
}

tbxui::qt::GallerySample fanoutSample() {
    auto pattern = std::make_shared<PatternSample>(kPatternBackbone);
    tbxui::ControlSet& c = pattern->page.FanoutPanel().controls();
    c.userCheckClick(IDC_FANOUT_A, 0, true);
    c.userCheckClick(IDC_FANOUT_B, 3, true);
    c.userCheckClick(IDC_FANOUT_B, 4, true);
    return patternSample(pattern, pattern->page.FanoutPanel());
}

tbxui::qt::GallerySample meshSample() {
    auto pattern = std::make_shared<PatternSample>(kPatternMesh);
    tbxui::ControlSet& c = pattern->page.MeshPanel().controls();
    for (int32_t k : {0, 2, 3}) {
        c.userCheckClick(IDC_MESH_LIST, k, true);
    }
    return patternSample(pattern, pattern->page.MeshPanel());
}

tbxui::qt::GallerySample waterfallSample() {
    auto pattern = std::make_shared<PatternSample>(kPatternWaterfall);
    tbxui::ControlSet& c = pattern->page.WaterfallPanel().controls();
    c.userSelectItems(IDC_WATERFALL_AVAILABLE, {1, 2, 3});
    c.userClick(IDC_PATTERN_ADD);
    return patternSample(pattern, pattern->page.WaterfallPanel());
}

template <class D>
tbxui::qt::GallerySample panelSample(std::shared_ptr<WizardSample> sample,
                                     std::shared_ptr<D> panel) {
    D& shown = *panel;
    return tbxui::qt::formSample(
        std::make_shared<std::pair<std::shared_ptr<WizardSample>, std::shared_ptr<D>>>(
            std::move(sample), std::move(panel)),
        shown);
}

tbxui::qt::GallerySample varyingBytesSample() {
    auto sample = std::make_shared<WizardSample>();
    auto panel = std::make_shared<CGrpMultiFlows>(sample->object->Context());
    panel->begin();
    panel->controls().userClick(IDC_VARY_CYCLIC);
    panel->controls().userType(kVaryField1.offset, "14");
    return panelSample(std::move(sample), std::move(panel));
}

// The pattern pictures as the gallery finds them: the share folder beside the programs.
void RegisterPatternPictures() {
    const std::filesystem::path folder =
        std::filesystem::path(tbxui::programDir()) / ".." / "share" / "wickmere";
    for (const int32_t picture : kPatternPictures) {
        tbxui::registerImage(
            kImageBase + picture,
            (folder / (std::to_string(picture) + ".png")).lexically_normal().string());
    }
}

// The group wizard over the sample on one of its pages, the choices before it made.
struct GroupWizardSample {
    GroupWizardSample() { RegisterPatternPictures(); }
    WizardSample sample;
    CFlowWizard wizard{sample.object->Context(), *sample.object};
};

tbxui::qt::GallerySample groupWizardSample(std::shared_ptr<GroupWizardSample> made) {
    CFlowWizard& wizard = made->wizard;
    tbxui::qt::GallerySample s;
    auto window = std::make_unique<tbxui::qt::WizardWindow>(wizard);
    s.sized = window->pageWidget(wizard.activePage());
    s.window = std::move(window);
    s.controls = &wizard.page(wizard.activePage()).controls();
    s.horizontalScrollAllowed = wizard.activePage() == 1; // the end points' padded texts
    s.keep = std::move(made);
    return s;
}

// Multicast with Fully meshed chosen: Waterfall and IPv6 disabled.
tbxui::qt::GallerySample trafficSelectionSample() {
    auto made = std::make_shared<GroupWizardSample>();
    tbxui::ControlSet& c = made->wizard.Option().controls();
    c.userClick(CGroupWizOption::IDC_OPT_MESH);
    c.userClick(CGroupWizOption::IDC_OPT_MULTICAST);
    return groupWizardSample(std::move(made));
}

// Pair: the first end point with the last, both ways.
std::shared_ptr<GroupWizardSample> pairedSample() {
    auto made = std::make_shared<GroupWizardSample>();
    CFlowWizard& wizard = made->wizard;
    wizard.Option().controls().userClick(CGroupWizOption::IDC_OPT_PAIR);
    wizard.next();
    tbxui::ControlSet& c = wizard.Pattern().PairPanel().controls();
    c.userSelectItems(IDC_PATTERN_LIST_A, {0});
    c.userSelectItems(IDC_PATTERN_LIST_B, {4});
    c.userClick(IDC_PATTERN_ADD);
    c.userSelect(IDC_PATTERN_DIRECTION, kBothWays);
    return made;
}

tbxui::qt::GallerySample trafficConfigurationSample() { return groupWizardSample(pairedSample()); }

// UDP with a specific source port, grouped by TOS precedence.
tbxui::qt::GallerySample characteristicsSample() {
    auto made = pairedSample();
    CFlowWizard& wizard = made->wizard;
    wizard.next();
    tbxui::ControlSet& c = wizard.Traffic().controls();
    c.userType(CWizTraffic::IDC_TRF_GROUP_PREFIX, "A");
    c.userType(CWizTraffic::IDC_TRF_FLOW_PREFIX, "A");
    c.userType(CWizTraffic::IDC_TRF_PROTOCOL, "17");
    c.userClick(CWizTraffic::IDC_TRF_SRC_SPECIFIC);
    c.userType(CWizTraffic::IDC_TRF_SRC_PORT, "53");
    c.userClick(CWizTraffic::IDC_TRF_MULTIPLE);
    return groupWizardSample(std::move(made));
}

// Cyclic flows, four of them, varying the source.
tbxui::qt::GallerySample multipleFlowsSample() {
    auto made = pairedSample();
    CFlowWizard& wizard = made->wizard;
    wizard.next();
    tbxui::ControlSet& t = wizard.Traffic().controls();
    t.userType(CWizTraffic::IDC_TRF_GROUP_PREFIX, "A");
    t.userType(CWizTraffic::IDC_TRF_FLOW_PREFIX, "A");
    wizard.next();
    tbxui::ControlSet& c = wizard.MultipleFlows().controls();
    c.userClick(CMultipleFlows::IDC_MF_CYCLIC);
    c.userType(CMultipleFlows::IDC_MF_COUNT, "4");
    c.userClick(CMultipleFlows::IDC_MF_SOURCE_IP);
    return groupWizardSample(std::move(made));
}

// A rate dialog over a pattern whose pairs start at every port, with rates stored for the
// first two transmitters.
struct RateSample {
    explicit RateSample(std::unique_ptr<CWizRateDialog> made)
        : pattern(kPatternPair), dialog(std::move(made)) {}
    PatternSample pattern;
    std::unique_ptr<CWizRateDialog> dialog;
};

std::shared_ptr<RateSample> rateSample(bool codePoints) {
    auto sample = std::make_shared<RateSample>(nullptr);
    CWizPattern& page = sample->pattern.page;
    CWickmereIn& object = *sample->pattern.sample.object;
    for (const CSubnetData& e : page.EndPoints()) {
        page.AppendPair(&e, &page.EndPoints().back());
    }
    object.activeGroupWizard = &page;
    CosRateTable& table =
        codePoints ? object.GetSetup().Tables().diffServRates : object.GetSetup().Tables().tosRates;
    const int32_t subnet = 0x0A010102;
    CosRateRecord& first = table.Insert(CosTransmitterKey(CosPortKey(0, 1, 0), 10), subnet);
    first.vlanRate = 60;
    first.tosRates[0] = 50;
    first.tosRates[codePoints ? 8 : 64] = 25;
    CosRateRecord& second = table.Insert(CosTransmitterKey(CosPortKey(0, 1, 0), 20), subnet);
    second.vlanRate = 40;
    second.tosRates[codePoints ? 40 : 160] = 100;
    if (codePoints) {
        auto dialog = std::make_unique<CGrpWizRateDiffservDlg64>(object.Context(), object);
        dialog->SetCodePoints({0, 8, 40, 184});
        sample->dialog = std::move(dialog);
    } else {
        auto dialog = std::make_unique<CGrpWizRateToSDlg>(object.Context(), object);
        dialog->Grid().levels = {true, false, true, false, false, true, false, false};
        sample->dialog = std::move(dialog);
    }
    sample->dialog->begin();
    return sample;
}

tbxui::qt::GallerySample rateDialogSample(bool codePoints) {
    auto sample = rateSample(codePoints);
    tbxui::qt::GallerySample s;
    s.window = std::make_unique<tbxui::qt::DialogWindow>(*sample->dialog);
    s.gridRows = {{QStringLiteral("ctl%1").arg(IDC_WIZ_RATE_GRID), 1}};
    s.controls = &sample->dialog->controls();
    s.horizontalScrollAllowed = true; // 20 rate columns
    s.keep = std::move(sample);
    return s;
}

const tbxui::qt::GalleryRegistration kRateTos("Rate Setting for ToS", "levels 0, 2 and 5",
                                              [] { return rateDialogSample(false); });
const tbxui::qt::GalleryRegistration kRateDiffserv("Rate settings for DiffServ", "four code points",
                                                   [] { return rateDialogSample(true); });
const tbxui::qt::GalleryRegistration kPair("Group Wizard - Pair", "one pair both ways", pairSample);
const tbxui::qt::GalleryRegistration kFanout("Group Wizard - Backbone", "one port to two",
                                             fanoutSample);
const tbxui::qt::GalleryRegistration kMesh("Group Wizard - Fully meshed", "three end points",
                                           meshSample);
const tbxui::qt::GalleryRegistration kWaterfall("Group Wizard - Waterfall",
                                                "three selected end points", waterfallSample);
const tbxui::qt::GalleryRegistration kTrafficSelection("Group Wizard - Traffic Selection",
                                                       "Multicast, Fully meshed",
                                                       trafficSelectionSample);
const tbxui::qt::GalleryRegistration kTrafficConfiguration("Group Wizard - Traffic Configuration",
                                                           "Pair, one pair both ways",
                                                           trafficConfigurationSample);
const tbxui::qt::GalleryRegistration kCharacteristics("Group Wizard - Characteristics",
                                                      "UDP, source port 53, multiple groups",
                                                      characteristicsSample);
const tbxui::qt::GalleryRegistration kMultipleFlows("Group Wizard - Multiple Flows",
                                                    "four cyclic flows", multipleFlowsSample);
const tbxui::qt::GalleryRegistration kVaryingBytes("Group Wizard - custom frame flows",
                                                   "cyclic, field 1 at offset 14",
                                                   varyingBytesSample);

} // namespace

} // namespace wickmere::qt

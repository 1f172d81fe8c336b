// The group wizard's panels in the UI gallery, over a snap-in object of their own with four
// Ethernet ports, the first with two VLANs: the four traffic pattern panels with a choice made,
// and the custom-frame panel with a cyclic variable field.
#include "core/wickmere_in.h"
#include "wizards/varying_bytes_panel.h"
#include "wizards/wiz_pattern.h"

#include "ui/qt/dialog_runner.h"
#include "ui/qt/gallery.h"

#include <atomic>
#include <cstring>
#include <filesystem>
#include <memory>
#include <unistd.h>

namespace wickmere::qt {

namespace {

namespace fs = std::filesystem;
std::atomic<int> sampleCount{0};
constexpr int32_t kSampleCard = 42;
constexpr int32_t kSamplePorts = 4;
constexpr int32_t kSampleController = 6;

struct WizardSample {
    WizardSample()
        : dir(fs::temp_directory_path() / ("wickmere-wizards-gallery-" + std::to_string(getpid()) +
                                           "-" + std::to_string(sampleCount++))) {
        fs::create_directories(dir / "bin");
        object = tbx::com::Ref<CWickmereIn>::adopt(
            new CWickmereIn(hostProgramAt((dir / "bin" / "rillwy").string()), dir.string()));
        for (int32_t p = 0; p < kSamplePorts; ++p) {
            auto vanta = std::make_unique<VANTAPORT>();
            vanta->nSlot = 1;
            vanta->nPort = p;
            vanta->nController = kSampleController;
            vanta->nCardModel = kSampleCard;
            std::strcpy(vanta->szLinkName, "Lab");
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
            object->m_ports.push_back(vanta.get());
            object->m_portEntries.push_back(std::move(port));
            object->m_portState.push_back(1);
            vantas.push_back(std::move(vanta));
        }
    }
    ~WizardSample() {
        object->m_ports.clear();
        object = {};
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    fs::path dir;
    std::vector<std::unique_ptr<VANTAPORT>> vantas;
    tbx::com::Ref<CWickmereIn> object;
};

// A pattern page over the sample, on one of its patterns.
struct PatternSample {
    explicit PatternSample(int32_t pattern) : page(*sample.object.get()) {
        page.OnSetActive(pattern, kWizIPv4, kWizUnicast);
    }
    WizardSample sample;
    CWizPattern page;
};

tbxui::qt::GallerySample patternSample(std::shared_ptr<PatternSample> pattern,
                                       tbxui::Dialog& panel) {
    tbxui::qt::GallerySample s;
    s.window = std::make_unique<tbxui::qt::DialogWindow>(panel, nullptr, false);
    s.controls = &panel.controls();
    s.horizontalScrollAllowed = true; // the end points' texts are padded to 50 characters
    s.keep = std::move(pattern);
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
    tbxui::qt::GallerySample s;
    s.window = std::make_unique<tbxui::qt::DialogWindow>(*panel, nullptr, false);
    s.controls = &panel->controls();
    s.keep = std::make_shared<std::pair<std::shared_ptr<WizardSample>, std::shared_ptr<D>>>(
        std::move(sample), std::move(panel));
    return s;
}

tbxui::qt::GallerySample varyingBytesSample() {
    auto sample = std::make_shared<WizardSample>();
    auto panel = std::make_shared<CGrpMultiFlows>(*sample->object);
    panel->begin();
    panel->controls().userClick(IDC_VARY_CYCLIC);
    panel->controls().userType(kVaryField1.offset, "14");
    return panelSample(std::move(sample), std::move(panel));
}

const tbxui::qt::GalleryRegistration kPair("Group Wizard - Pair", "one pair both ways", pairSample);
const tbxui::qt::GalleryRegistration kFanout("Group Wizard - Backbone", "one port to two",
                                             fanoutSample);
const tbxui::qt::GalleryRegistration kMesh("Group Wizard - Fully meshed", "three end points",
                                           meshSample);
const tbxui::qt::GalleryRegistration kWaterfall("Group Wizard - Waterfall",
                                                "three selected end points", waterfallSample);
const tbxui::qt::GalleryRegistration kVaryingBytes("Group Wizard - custom frame flows",
                                                   "cyclic, field 1 at offset 14",
                                                   varyingBytesSample);

} // namespace

} // namespace wickmere::qt

// CWizPattern: the group wizard's traffic pattern: the end points of the set-up for the chosen
// IP version, the pair list the panels fill, the tally of the card models in use, the mesh's
// same-network classes and the waterfall selection, with the four unicast panels that the
// traffic configuration page shows. The multicast panels fill it through the multicast
// pattern host interface and are attached by the page that hosts them.
#pragma once

#include "networks/multicast_pattern_host.h"
#include "networks/multicast_pattern_panels.h"
#include "networks/subnet_data.h"
#include "sheet/page_context.h"
#include "wizards/pattern_dialogs.h"
#include "wizards/pattern_panel.h"

#include "ui/core/sheet.h"

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace wickmere {

class CGroupWizOption;

enum WizTrafficPattern : int32_t {
    kPatternBackbone = 0,
    kPatternMesh = 1,
    kPatternPair = 2,
    kPatternWaterfall = 3,
};
inline constexpr int32_t kPatternCount = 4;
enum WizIpVersion : int32_t { kWizIPv4 = 0, kWizIPv6 = 1 };
enum WizCast : int32_t { kWizUnicast = 0, kWizMulticast = 1 };

using MeshClasses = std::vector<std::vector<const CSubnetData*>>;

struct WaterfallSelection {
    std::vector<const CSubnetData*> endPoints;
    int32_t transmitters = 2;
    int32_t receivers = 2;
    int32_t interleave = 2;
};

// A multicast panel as the traffic configuration page shows it: loaded once per end-point list,
// its OK step filling the page through the host interface.
class MulticastPanelSlot final : public IPatternPanel {
public:
    explicit MulticastPanelSlot(CMulticastPatternPanel& panel) : panel_(panel) {}
    void LoadEndPoints() override { panel_.LoadLists(); }
    void OnOK() override { panel_.OnPatternOk(); }
    CMulticastPatternPanel& Panel() const { return panel_; }

private:
    CMulticastPatternPanel& panel_;
};

class CWizPattern final : public tbxui::Page, public IMulticastPatternHost {
public:
    static constexpr int32_t kNoPairsMessage = 35;
    static constexpr int32_t kNoMulticastMessage = 516;
    static constexpr size_t kEndPointTextWidth = 50;
    static constexpr int32_t kDialog = 147;
    static constexpr const char* kCaption = "Group Wizard - Traffic Configuration";
    static constexpr const char* kTitle = "Traffic Configuration:";        // string 17
    static constexpr const char* kSubtitle = "Configure traffic pattern:"; // string 19
    // The frame whose place the shown pattern panel takes.
    static constexpr tbxui::ControlId IDC_PATTERN_FRAME = 327;
    static constexpr tbxui::DialogUnits kSize{508, 150};

    explicit CWizPattern(PageContext context);
    ~CWizPattern() override;
    CWizPattern(const CWizPattern&) = delete;
    CWizPattern& operator=(const CWizPattern&) = delete;

    // The end points of the set-up for the wizard's IP version, in list order; they stay in
    // place until the list is built anew.
    const std::vector<CSubnetData>& EndPoints() const { return endPoints_; }
    // A panel's list text of an end point: its display name padded to 50 characters.
    std::string EndPointText(const CSubnetData& endPoint) const;
    void AppendPair(const CSubnetData* tx, const CSubnetData* rx);
    void ClearCardModelCounts() { cardModels_.clear(); }
    // Adds 1 to the count of the card model of the end point's port (ports outside the port
    // list are left out).
    void CountPortCardModel(const CSubnetData& endPoint) { AddToTally(endPoint.portIndex); }

    // IMulticastPatternHost: the multicast panels' pairs name a group by its position.
    const std::vector<CSubnetData>& CandidateSubnets() const override { return endPoints_; }
    void ClearPairs() override { pairs_.clear(); }
    void AppendPair(const MulticastPair& pair) override;
    void ClearTally() override { ClearCardModelCounts(); }
    void AddToTally(int32_t portIndex) override;

    // The end points of every available port, in port-list order.
    void BuildIPv4EndPoints();
    void BuildIPv6EndPoints();
    // Every end point, mesh class and pair deleted.
    void ClearPatternData();

    // The page becomes active with the first page's choices: the end points are built anew
    // when the IP version changed (always the first time), and the pattern's panel shows.
    void OnSetActive(int32_t pattern, int32_t ipVersion, int32_t cast);
    void ShowPatternDialog();
    // In the wizard: the first page's choices reach the page when it becomes active, and Next
    // asks the shown panel.
    void SetOptionPage(const CGroupWizOption* option) { option_ = option; }
    void onSetActive() override;
    bool onWizardNext() override { return OnWizardNext(); }
    // Next: the pair list emptied, the shown panel's OK; false (after telling the user) when
    // the choice makes no traffic.
    bool OnWizardNext();
    // The panel of a pattern in a mode; null for a multicast panel not attached.
    IPatternPanel* PanelOf(int32_t pattern, int32_t cast) const;
    void AttachMulticastPanel(int32_t pattern, IPatternPanel* panel);

    // Whether a port of the result is on a packet-over-SONET card.
    bool HasPosPort() const;
    // The distinct ports of the result, in first-seen order.
    void CollectUsedPorts(std::vector<int32_t>& list) const;
    int32_t CardModelOf(const CSubnetData& endPoint) const;

    int32_t Pattern() const { return pattern_; }
    int32_t IpVersion() const { return ipVersion_; }
    int32_t Cast() const { return cast_; }
    bool Multicast() const { return cast_ == kWizMulticast; }
    WizPairList& Pairs() { return pairs_; }
    const WizPairList& Pairs() const { return pairs_; }
    const std::map<int32_t, int32_t>& CardModelCounts() const { return cardModels_; }
    MeshClasses& Classes() { return classes_; }
    const MeshClasses& Classes() const { return classes_; }
    WaterfallSelection& Waterfall() { return waterfall_; }
    const WaterfallSelection& Waterfall() const { return waterfall_; }
    CPair& PairPanel() { return pair_; }
    CFanout& FanoutPanel() { return fanout_; }
    CMesh& MeshPanel() { return mesh_; }
    const CMesh& MeshPanel() const { return mesh_; }
    CWaterfall& WaterfallPanel() { return waterfallPanel_; }
    CMulticastBackboneDlg& MulticastBackbonePanel() { return multicastBackbone_; }
    CMulticastMeshDlg& MulticastMeshPanel() { return multicastMesh_; }
    CMulticastPairDlg& MulticastPairPanel() { return multicastPair_; }
    // The panel dialog the page shows (null before the page was first shown), in the frame's
    // place.
    tbxui::Dialog* ShownDialog();
    std::vector<HostedPanel> hostedPanels() override {
        return {{IDC_PATTERN_FRAME, ShownDialog()}};
    }
    PageContext Context() const { return context_; }

private:
    void Tell(int32_t message) const;

    PageContext context_;
    Setup& setup_;
    const CGroupWizOption* option_ = nullptr;
    std::vector<CSubnetData> endPoints_;
    WizPairList pairs_;
    std::map<int32_t, int32_t> cardModels_;
    MeshClasses classes_;
    WaterfallSelection waterfall_;
    int32_t pattern_ = kPatternBackbone;
    int32_t ipVersion_ = kWizIPv4;
    int32_t cast_ = kWizUnicast;
    int32_t builtFor_ = -1;
    CPair pair_;
    CFanout fanout_;
    CMesh mesh_;
    CWaterfall waterfallPanel_;
    CMulticastBackboneDlg multicastBackbone_;
    CMulticastMeshDlg multicastMesh_;
    CMulticastPairDlg multicastPair_;
    MulticastPanelSlot backboneSlot_;
    MulticastPanelSlot meshSlot_;
    MulticastPanelSlot pairSlot_;
    std::array<IPatternPanel*, kPatternCount> multicastPanels_{};
};

} // namespace wickmere

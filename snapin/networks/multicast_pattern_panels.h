// The multicast traffic patterns the group wizard's traffic page shows in multicast mode:
// backbone (chosen transmitters to chosen groups), mesh (every receiver of the chosen groups to
// every chosen group) and pair (transmitter and group pairs built up one by one). Each panel
// fills its lists once, and its OK step turns the user's choice into the page's pairs and
// transmit tally.
#pragma once

#include "networks/multicast_pattern_host.h"
#include "sheet/page_context.h"
#include "ui/core/dialog.h"

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace wickmere {

class Setup;

// The traffic patterns' pictures in the snap-in's share folder: the multicast mesh and backbone
// panels', then the group wizard's unicast backbone, pair and waterfall (its mesh is the first).
inline constexpr std::array<int32_t, 5> kPatternPictures{304, 306, 305, 722, 303};

class CMulticastPatternPanel : public tbxui::Dialog {
public:
    enum Control : tbxui::ControlId {
        IDC_TX_PORTS = 479,
        IDC_GROUPS = 612,
        IDC_MESH_GROUPS = 616,
        IDC_PAIRS = 619,
        IDC_ADD_PAIRS = 675,
        IDC_REMOVE_PAIRS = 1025,
        // Our own ids for the picture and the lists' labels.
        IDC_PICTURE = 1300,
        IDC_TX_PORTS_LABEL = 1479,
        IDC_GROUPS_LABEL = 1612,
        IDC_MESH_GROUPS_LABEL = 1616,
        IDC_PAIRS_LABEL = 1619,
    };
    static constexpr int32_t kMeshPicture = kPatternPictures[0];
    static constexpr int32_t kBackbonePicture = kPatternPictures[1];

    // The lists filled, with the progress box shown meanwhile.
    void LoadLists();
    // Empties the page's pairs and tally and fills them from the panel's choice.
    virtual void OnPatternOk() = 0;
    bool loaded() const { return loaded_; }

protected:
    CMulticastPatternPanel(PageContext context, IMulticastPatternHost& page);
    virtual void FillLists() = 0;
    virtual const char* LoadingText() const { return "Loading ports..."; }
    void FillSubnets(tbxui::ControlId id);
    void FillGroups(tbxui::ControlId id);
    // The item data of the checked items, in list order.
    std::vector<int32_t> Checked(tbxui::ControlId id) const;
    const CSubnetData& Subnet(int32_t position) const;
    void AddPicture(int32_t picture);
    // A list with its label above it.
    tbxui::LayoutNode AddList(tbxui::ControlId label, tbxui::ControlId id, const char* text,
                              bool checks);

    PageContext context_;

    Setup& setup_;
    IMulticastPatternHost& page_;

private:
    bool loaded_ = false;
};

class CMulticastBackboneDlg final : public CMulticastPatternPanel {
public:
    static constexpr int32_t kDialogId = 374;
    CMulticastBackboneDlg(PageContext context, IMulticastPatternHost& page);
    void OnPatternOk() override;

protected:
    void FillLists() override;
};

class CMulticastMeshDlg final : public CMulticastPatternPanel {
public:
    static constexpr int32_t kDialogId = 372;
    CMulticastMeshDlg(PageContext context, IMulticastPatternHost& page);
    void OnPatternOk() override;

protected:
    void FillLists() override;
    const char* LoadingText() const override { return "Loading ports ..."; }
};

class CMulticastPairDlg final : public CMulticastPatternPanel {
public:
    static constexpr int32_t kDialogId = 370;
    static constexpr const char* kDuplicatePair =
        "This pair (%s) is already added. No duplicate pairs are allowed!";
    static constexpr const char* kPairArrow = " ==> ";

    CMulticastPairDlg(PageContext context, IMulticastPatternHost& page);
    void OnPatternOk() override;
    // " >>": pairs of the checked subnets and groups, walked in step.
    void AddPairs();
    // "<<": the selected pairs removed.
    void RemovePairs();

protected:
    void FillLists() override;

private:
    // The subnet and group positions of each entry of the pairs list, in list order.
    std::vector<std::pair<int32_t, int32_t>> pairs_;
};

} // namespace wickmere

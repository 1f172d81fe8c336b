// The four unicast panels of the group wizard's traffic configuration page: explicit pairs
// (205), fan-out (206), full mesh (207) and waterfall (294). Each lists the pattern's end points
// once and, when the page moves on, turns the user's choice into the pattern's pair list,
// same-network classes or waterfall selection.
#pragma once

#include "wizards/pattern_panel.h"

#include "ui/core/dialog.h"

#include <cstdint>
#include <string>
#include <vector>

namespace wickmere {

class CWizPattern;

// The panels' common part: the end points' list items (each carries its end point's position
// in the pattern's end-point list) and the loading of the lists.
class CPatternPanel : public tbxui::Dialog, public IPatternPanel {
public:
    // The panels' size beside their lists: two lists side by side, and the wider panels with
    // a third list or a row of counts below.
    static constexpr tbxui::DialogUnits kSize{317, 150};
    static constexpr tbxui::DialogUnits kPairSize{508, 150};
    static constexpr tbxui::DialogUnits kWaterfallSize{432, 150};
    static constexpr const char* kLoading = "Loading ports...";

protected:
    explicit CPatternPanel(CWizPattern& page) : page_(page) {}
    const CSubnetData* EndPointOf(tbxui::ControlId list, int32_t item) const;
    int32_t PortOf(tbxui::ControlId list, int32_t item) const;
    void AddEndPoint(tbxui::ControlId list, const CSubnetData* endPoint);
    // Every end point into each of the lists, under the wait cursor and the host's progress.
    void FillLists(const std::vector<tbxui::ControlId>& lists);
    // Reorders the list's items by the port number of their end points, keeping the order of
    // items on one port.
    void SortByPort(tbxui::ControlId list, bool descending);
    std::vector<int32_t> Selected(tbxui::ControlId list) const;
    int32_t FindEndPoint(tbxui::ControlId list, const CSubnetData* endPoint) const;

    CWizPattern& page_;
};

enum PairDirection : int32_t { kAToB = 0, kBToA = 1, kBothWays = 2 };

inline constexpr tbxui::ControlId IDC_PATTERN_LIST_A = 205;
inline constexpr tbxui::ControlId IDC_PATTERN_LIST_B = 206;
inline constexpr tbxui::ControlId IDC_PATTERN_PAIRS = 203;
inline constexpr tbxui::ControlId IDC_PATTERN_ADD = 675;
inline constexpr tbxui::ControlId IDC_PATTERN_REMOVE = 1025;
inline constexpr tbxui::ControlId IDC_PATTERN_DIRECTION = 240;
inline constexpr tbxui::ControlId IDC_PATTERN_ONE_PORT = 1271;
inline constexpr tbxui::ControlId IDC_PATTERN_REVERSE_B = 1272;
inline constexpr tbxui::ControlId IDC_PATTERN_LABEL_A = 1205;
inline constexpr tbxui::ControlId IDC_PATTERN_LABEL_B = 1206;
inline constexpr tbxui::ControlId IDC_PATTERN_LABEL_PAIRS = 1203;
inline constexpr tbxui::ControlId IDC_PATTERN_LABEL_DIRECTION = 1240;

// Pairs built by hand from list A and list B; each end point in at most one pair.
class CPair final : public CPatternPanel {
public:
    static constexpr int32_t kDialog = 205;
    explicit CPair(CWizPattern& page);
    ~CPair() override;

    void LoadEndPoints() override;
    void OnOK() override;
    // " >>": the selected A and B items paired in order; "<<": the selected pairs back.
    void OnAdd();
    void OnRemove();
    bool OnePortConfiguration() const { return onePort_; }
    bool ReverseB() const { return reverseB_; }
    // The pairs the list holds, in its order.
    struct Entry {
        const CSubnetData* a;
        const CSubnetData* b;
    };
    const std::vector<Entry>& Entries() const { return pairs_; }

private:
    void ShowPairs(const std::vector<int32_t>& selected);
    void SelectFirstItems();
    void UpdateButtons();
    void ReturnEndPoint(tbxui::ControlId list, const CSubnetData* endPoint);

    std::vector<Entry> pairs_; // one per item of the pairs list
    bool onePort_ = false;
    bool reverseB_ = false;
};

inline constexpr tbxui::ControlId IDC_FANOUT_A = 236;
inline constexpr tbxui::ControlId IDC_FANOUT_B = 235;

// Every checked A end point to every checked B end point, each transmitter starting one
// receiver further on.
class CFanout final : public CPatternPanel {
public:
    static constexpr int32_t kDialog = 206;
    explicit CFanout(CWizPattern& page);
    void LoadEndPoints() override;
    void OnOK() override;

private:
    void OnCheckChange(tbxui::ControlId list, int32_t item);
    bool Conflicts(const CSubnetData& checked, const CSubnetData& other) const;
};

inline constexpr tbxui::ControlId IDC_MESH_LIST = 205;
inline constexpr tbxui::ControlId IDC_MESH_LABEL = 1207;
inline constexpr tbxui::ControlId IDC_MESH_WITHIN_SUBNETS = 365;
inline constexpr tbxui::ControlId IDC_MESH_ACROSS_SUBNETS = 366;
inline constexpr tbxui::ControlId IDC_MESH_WITHIN_PORT = 369;

struct MeshOptions {
    bool withinSubnets = true;
    bool acrossSubnets = true;
    bool withinPort = false;
};

// The checked end points, grouped into same-network classes; the pairs come at generation.
class CMesh final : public CPatternPanel {
public:
    static constexpr int32_t kDialog = 207;
    static constexpr int32_t kTooFew = 33123;
    explicit CMesh(CWizPattern& page);
    void LoadEndPoints() override;
    void OnOK() override;
    int32_t ErrorCode() const override { return error_; }
    MeshOptions Options() const;
    // The checked end points in list order, as the last OK found them.
    const std::vector<const CSubnetData*>& Checked() const { return checked_; }
    // The end points checked now, in list order.
    std::vector<const CSubnetData*> CheckedNow() const;
    // Forgets the last OK's end points (the end-point list they point into is going).
    void ClearChecked() { checked_.clear(); }

private:
    std::vector<const CSubnetData*> checked_;
    int32_t error_ = 0;
};

inline constexpr tbxui::ControlId IDC_WATERFALL_AVAILABLE = 205;
inline constexpr tbxui::ControlId IDC_WATERFALL_SELECTED = 498;
inline constexpr tbxui::ControlId IDC_WATERFALL_TRANSMITTERS = 451;
inline constexpr tbxui::ControlId IDC_WATERFALL_RECEIVERS = 452;
inline constexpr tbxui::ControlId IDC_WATERFALL_INTERLEAVE = 453;
inline constexpr tbxui::ControlId IDC_WATERFALL_LABEL_AVAILABLE = 1208;
inline constexpr tbxui::ControlId IDC_WATERFALL_LABEL_SELECTED = 1209;

// An ordered selection of end points that the generation cuts into windows of T transmitters
// and R receivers, each window I end points before the last one's end.
class CWaterfall final : public CPatternPanel {
public:
    static constexpr int32_t kDialog = 294;
    static constexpr int32_t kInterleaveTooLarge = 171;
    static constexpr int32_t kTooFewForTransmitters = 172;
    static constexpr int32_t kNoPairs = 35;
    static constexpr int32_t kZeroCount = 33122;
    explicit CWaterfall(CWizPattern& page);
    void LoadEndPoints() override;
    void OnOK() override;
    int32_t ErrorCode() const override { return error_; }
    void OnAdd();
    void OnRemove();

private:
    int32_t Number(tbxui::ControlId edit) const;
    int32_t error_ = 0;
};

} // namespace wickmere

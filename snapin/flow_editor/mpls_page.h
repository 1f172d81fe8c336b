// CMPLS: the "MPLS" tab of the flow sheet, and its grid CMPLSGrid: one row per label of an MPLS
// flow's stack, row 1 the bottom label. The top row's label may instead be bound to one of the
// set-up's label-switched paths, whose label the path learns when the test runs.
#pragma once

#include "flow_editor/protocol_page.h"

#include "sheet/page_context.h"
#include "ui/core/grid_model.h"

#include <cstdint>
#include <string>
#include <vector>

namespace wickmere {
class CLSPStore;
}

namespace wickmere::flow_editor {

enum : tbxui::ControlId {
    IDC_MPLS_GRID = 6681,
    IDC_MPLS_COUNT,
};

class CMPLS;

class CMPLSGrid final : public tbxui::GridModel {
public:
    enum Column : int32_t {
        kColDynamic = 1,
        kColLabel = 2,
        kColExp = 3,
        kColBottom = 4,
        kColTtl = 5,
        kColumns = 5
    };
    static constexpr uint32_t kMaxLabel = 1048575;
    static constexpr uint32_t kMaxExp = 7;
    static constexpr uint32_t kMaxTtl = 255;
    static constexpr const char* kNewLabel = "16";
    static constexpr const char* kNewTtl = "64";
    static constexpr const char* kExpMessage =
        "EXP value cannot be greater than 7!\nIt has been set to 7.";
    static constexpr const char* kTtlMessage =
        "TTL value cannot be greater than 255!\nIt has been set to 255.";
    static constexpr const char* kNoDynamicLabel = "No Dynamic Label available";

    explicit CMPLSGrid(CMPLS& page) : page_(page) {}

    void InitializeColumns();
    void SetLabelCount(int32_t from, int32_t to);
    // A row's cells: a static label, or one bound to the named path.
    void ShowStaticRow(int32_t r, const std::string& label);
    void ShowBoundRow(int32_t r, const std::string& pathName);
    void ShowNumbers(int32_t r, uint8_t exp, uint8_t ttl);
    // The "Dynamic Label" cell: editable only where a binding may be switched.
    void SetDynamicEditable(int32_t r, bool editable);
    void MarkBottom();
    void SetCellsEnabled(bool enabled);
    void FitColumns();
    // The 1-based position of the first path of exactly that name, -1 when none.
    int32_t FindPathIndexExact(const std::string& name) const;

    bool m_bound = false;
    bool m_dynamicAllowed = false;
    std::string m_choices; // the offered path names, each followed by "\n"
    std::string m_defaultChoice;

protected:
    void onModifyCell(int32_t r, int32_t c, std::string& text) override;
    bool validateCell(int32_t r, int32_t c) override;
    void onButtonClicked(int32_t r, int32_t c) override;

private:
    void OnDynamicChecked(int32_t r);
    void OnDynamicCleared(int32_t r);

    CMPLS& page_;
};

class CMPLS final : public ProtocolPage {
public:
    static constexpr const char* kCaption = "MPLS";
    static constexpr int32_t kMaxLabels = 4;
    static constexpr int32_t kStaticFallback = 16;
    static constexpr const char* kLabelRange = "Label value should be between %d and %d !";

    explicit CMPLS(PageContext context);

    void LoadFromFlow(CFlowData& flow) override;
    int32_t SaveToFlow(CFlowData& flow) override;
    void EnableControls() override;
    void onCreate() override;
    void onSetActive() override;
    bool onKillActive() override;
    std::vector<SlotGrid> slotGrids() override { return {{IDC_MPLS_GRID, &grid_}}; }

    void ReloadFromFlow(CFlowData* flow);
    void OnLabelCountChange();
    bool CanUseDynamicLabels(const CFlowData& flow) const;
    // The 1-based position of the first path of that name without regard to case, -1 when none.
    int32_t FindPathIndex(const std::string& name) const;

    CMPLSGrid& Grid() { return grid_; }
    int32_t m_labelCount = 1;

private:
    friend class CMPLSGrid;
    void Layout();
    void EnsurePath();
    void OfferPaths(const CFlowData& flow);
    bool Offered(const CLSPStore& path, const std::string& txName) const;
    std::string TxDisplayName(const CFlowData& flow) const;

    CMPLSGrid grid_;
};

} // namespace wickmere::flow_editor

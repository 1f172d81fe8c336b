// CustomFrmPage: the "Custom Frame" tab of the flow sheet. It turns the selected flow into a
// custom-frame flow (type 5000) and back, and for such a flow edits its ports, the frame it
// sends, its frame length or frame-size sequence and its two variable fields.
#pragma once

#include "flow_editor/flow_page.h"

#include "sheet/page_context.h"
#include "ui/core/image_list.h"

#include <cstdint>
#include <memory>
#include <string>

namespace wickmere {
class Setup;
class CPortData;
} // namespace wickmere

namespace wickmere::flow_editor {

enum : tbxui::ControlId {
    IDC_CFP_USE = 7601,
    IDC_CFP_PORT_HEAD,
    IDC_CFP_VPI_HEAD,
    IDC_CFP_VCI_HEAD,
    IDC_CFP_SRC_LABEL,
    IDC_CFP_SRC,
    IDC_CFP_SRC_VPI,
    IDC_CFP_SRC_VCI,
    IDC_CFP_DST_LABEL,
    IDC_CFP_DST,
    IDC_CFP_DST_VPI,
    IDC_CFP_DST_VCI,
    IDC_CFP_CELL_LOSS,
    IDC_CFP_FRAME,
    IDC_CFP_LENGTH,
    IDC_CFP_SEQ_LABEL,
    IDC_CFP_SEQUENCE,
    IDC_CFP_EDIT_TABLE,
    IDC_CFP_AUTOMATION,
    IDC_CFP_CYCLIC,
    IDC_CFP_FIELD1,
    IDC_CFP_FIELD2,
    IDC_CFP_OFFSET1,
    IDC_CFP_BYTES1,
    IDC_CFP_COUNT1,
    IDC_CFP_STUTTER1,
    IDC_CFP_STEP1,
    IDC_CFP_OFFSET2,
    IDC_CFP_BYTES2,
    IDC_CFP_COUNT2,
    IDC_CFP_STUTTER2,
    IDC_CFP_STEP2,
};

class CustomFrmPage : public FlowPage {
public:
    static constexpr const char* kCaption = "Custom Frame";
    static constexpr tbxui::DialogUnits kPageSize{346, 342};
    static constexpr int32_t kPortBitmap = 162;
    static constexpr int32_t kPortImageSize = 20;

    explicit CustomFrmPage(PageContext context);

    void LoadFromFlow(CFlowData& flow) override;
    int32_t SaveToFlow(CFlowData& flow) override;
    void EnableControls() override {}

    void onCreate() override;
    void onSetActive() override;
    bool onKillActive() override;

    // Handlers, as the controls raise them.
    void ConvertFlowType();
    void OnFrameChosen();
    // A port chosen: the flow's port of that side, then the page again from the flow.
    void OnPortChosen(bool transmit);
    void CheckFrameLength();
    void OnFrameLengthTyped();
    // Both port lists refilled from the snap-in's active ports.
    void FillPortCombos();
    void OnVaryLeft(int32_t field, bool bytesEdit);
    void OnCyclic();
    void OnField(int32_t field);
    // A VPI or VCI chosen on a side: the flow's circuit of that side, then the page again.
    void OnCircuitChosen(bool transmit, bool vpiList);
    // "Edit &Table": the flow stored, then the Test Iterations page's frame-size table.
    void OnEditTable();

    // Page values.
    int32_t cellLoss = 0;
    int32_t cyclic = 0;
    int32_t fieldOn[2] = {0, 0};
    int32_t useCustomFrames = 0;
    uint32_t bytesToVary[2] = {1, 1};
    uint32_t offset[2] = {0, 0};
    uint32_t step[2] = {0, 0};
    uint32_t stutter[2] = {0, 0};
    uint32_t count[2] = {0, 0};
    int32_t frameLength = 128;
    int32_t frameIndex = -1;

private:
    void AddControls();
    void AddHandlers();
    void Layout();
    void FillFrameCombo();
    void SelectPorts(const CFlowData& flow);
    void EnableVariableField(int32_t field);
    void ShowFrameLengthMode(const CFlowData& flow);
    void Exchange(bool toData);
    uint32_t ChosenHeaderLength() const;
    int32_t LargestFrameLength() const;
    const CPortData* TxPort() const;
    void MarkModified();
    void ShowMessage(const std::string& text);

    void FillSequenceList(const CFlowData& flow);

    PageContext context_;

    Setup& setup_;
    std::unique_ptr<tbxui::ImageList> portImages_;
    bool created_ = false;
    bool loading_ = false;
    bool cyclicUnavailable_ = false;
};

} // namespace wickmere::flow_editor

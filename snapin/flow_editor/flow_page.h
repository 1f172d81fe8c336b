// The contract every page of the flow sheet keeps with the flows page: load a flow, store it
// back (0 refuses, after telling the user why), follow the flow type the Traffic page selects.
#pragma once

#include "ui/core/sheet.h"

#include <array>
#include <cstdint>

namespace wickmere {
class CFlowData;
}

namespace wickmere::flow_editor {

class CFlowSheet;

class FlowPage : public tbxui::Page {
public:
    using tbxui::Page::Page;

    virtual void LoadFromFlow(CFlowData& flow) = 0;
    virtual int32_t SaveToFlow(CFlowData& flow) = 0;
    virtual void EnableControls() = 0;

    // The flow being edited: the flows page's single selection; null when there is none.
    CFlowData* GetEditedFlow() const;
    CFlowSheet* GetSheet() const { return sheet_; }

private:
    friend class CFlowSheet;
    CFlowSheet* sheet_ = nullptr;
};

// Enables or disables every child control of a page.
void EnablePageControls(tbxui::Page& page, bool enabled);

// The ten variable-field boxes of the Traffic page, and the step word each one's mode lives in.
enum class VariableBox : uint8_t {
    SourceMac,
    DestinationMac,
    SourceIp,
    DestinationIp,
    SourcePort,
    DestinationPort,
    Tag1Id,
    Tag1Priority,
    Tag2Id,
    Tag2Priority,
};
inline constexpr size_t kVariableBoxes = 10;
using VariableBoxes = std::array<bool, kVariableBoxes>;
// Step words of the record's variable-field modes, by box.
inline constexpr std::array<size_t, kVariableBoxes> kVariableModeWord = {5, 4, 1, 0,  3,
                                                                         2, 8, 9, 10, 11};

// What the sheet asks of its Traffic page beyond the page contract.
class TrafficFace : public FlowPage {
public:
    using FlowPage::FlowPage;
    virtual VariableBoxes GetVariableBoxes() const = 0;
};

} // namespace wickmere::flow_editor

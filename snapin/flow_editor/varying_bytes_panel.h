// CGrpMultiFlows: the group wizard's panel for custom-frame flows: how many flows, whether they
// are cyclic, and up to two variable fields, each a run of bytes of the custom frame that the
// flow engine varies from frame to frame. CheckVaryBounds keeps a field inside the frame; the
// flow editor's custom frame page shares it.
#pragma once

#include "sheet/page_context.h"

#include "ui/core/dialog.h"

#include <array>
#include <cstdint>

namespace ibenchkit {
class ILoomhall;
}

namespace wickmere {

inline constexpr tbxui::ControlId IDC_VARY_FLOWS_LABEL = 1309;
inline constexpr tbxui::ControlId IDC_VARY_FLOWS = 1310;
inline constexpr tbxui::ControlId IDC_VARY_CYCLIC = 1311;
inline constexpr tbxui::ControlId IDC_VARY_FIELD1 = 1313;
inline constexpr tbxui::ControlId IDC_VARY_FIELD2 = 1314;
inline constexpr tbxui::ControlId IDC_VARY_GROUP = 1306;
inline constexpr tbxui::ControlId IDC_VARY_OFFSET_LABEL = 295;
inline constexpr tbxui::ControlId IDC_VARY_BYTES_LABEL = 1315;
inline constexpr tbxui::ControlId IDC_VARY_COUNT_LABEL = 1316;
inline constexpr tbxui::ControlId IDC_VARY_STUTTER_LABEL = 1317;
inline constexpr tbxui::ControlId IDC_VARY_STEP_LABEL = 1318;

// One variable field's edits.
struct VaryFieldEdits {
    tbxui::ControlId offset;
    tbxui::ControlId bytes;
    tbxui::ControlId count;
    tbxui::ControlId stutter;
    tbxui::ControlId step;
};
inline constexpr VaryFieldEdits kVaryField1{452, 453, 480, 454, 1319};
inline constexpr VaryFieldEdits kVaryField2{455, 416, 417, 418, 419};

// Which edit the bound check follows: a field's "Number of bytes to vary" or its "Offset".
enum VaryBoundMode : int32_t {
    kVaryBytes1 = 0,
    kVaryOffset1 = 1,
    kVaryBytes2 = 2,
    kVaryOffset2 = 3,
};

struct VaryField {
    uint32_t on = 0;
    uint32_t bytesToVary = 1;
    uint32_t offset = 0;
    uint32_t stutterCount = 1;
    uint32_t variableCount = 2;
    uint32_t variableStep = 1;
};

class CGrpMultiFlows : public tbxui::Dialog {
public:
    static constexpr int32_t kDialog = 749;
    static constexpr tbxui::DialogUnits kSize{301, 187};
    static constexpr uint32_t kDefaultFrameLength = 64;
    static constexpr uint32_t kMaxBytesToVary = 6;
    static constexpr uint32_t kMaxVariableCount = 65535;
    static constexpr uint32_t kLeastVariableCount = 2;
    static constexpr uint32_t kMaxStutterCount = 4095;
    static constexpr uint32_t kMaxVariableStep = 65535;
    static constexpr const char* kOffsetBeyond =
        "\"Offset\" was beyond boundary\nwhen \"Number of bytes to vary\" is %d.\nChanged to %d.";
    static constexpr const char* kBytesBeyond = "\"Number of bytes to vary\" was beyond "
                                                "boundary\nwhen \"Offset\" is %d.\nChanged to %d.";

    explicit CGrpMultiFlows(PageContext context);

    // The custom frame the wizard's traffic settings chose (its length bounds the fields).
    void SetCustomFrameIndex(int32_t index) { customFrame_ = index; }
    // The chosen frame's length in bytes; 64 when the index names no custom frame.
    uint32_t FrameLength() const;
    // Reads every control into the members; always true.
    bool ReadValues();

    // With O + B beyond the frame length L: the left edit's value moves back inside (O = L - B
    // for an Offset, B = L - O for a Number of bytes to vary), the edit shows it, the host says
    // so (exclamation icon) and the edit takes the focus back with the caret at its end.
    // Answers whether it changed anything.
    static bool CheckVaryBounds(tbxui::ControlSet& controls, tbxui::ControlId edit, int32_t mode,
                                uint32_t& bytesToVary, uint32_t& offset, uint32_t length,
                                ibenchkit::ILoomhall* host);

    uint32_t numberOfFlows = 0;
    uint32_t cyclic = 0;
    std::array<VaryField, 2> fields{};

protected:
    void onInit() override;

private:
    void Declare();
    void Bind(const VaryFieldEdits& edits, size_t field);
    void ShowMembers();
    void ApplyEnableRules();
    void OnCyclic();
    void OnField(size_t field);
    void OnLeaveBoundEdit(size_t field, bool offsetEdit);

    PageContext context_;
    int32_t customFrame_ = -1;
};

} // namespace wickmere

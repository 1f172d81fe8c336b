// The "Multiple VLAN ID Wizard": a base ID, a number of IDs and a step, counting up or down;
// the VLAN ID editor appends the IDs it yields.
#pragma once

#include "ui/core/dialog.h"

#include <cstdint>
#include <vector>

namespace wickmere {

inline constexpr int32_t kMaxVlanId = 4095;
inline constexpr int32_t kVlanIdSpace = 4096; // the values a 12-bit ID wraps in

class VlanAddDlg final : public tbxui::Dialog {
public:
    enum Control : tbxui::ControlId {
        IDC_BASE_ID = 1090,
        IDC_ID_COUNT = 1091,
        IDC_STEP = 1092,
        IDC_INCREMENT = 1093,
        IDC_DECREMENT = 1094,
    };
    enum Direction : int32_t { kIncrement = 0, kDecrement = 1 };
    static constexpr int32_t kDialogId = 696;

    VlanAddDlg();

    int32_t baseId = 1;
    int32_t idCount = 1;
    int32_t step = 1;
    int32_t direction = kIncrement;

    // The values the wizard yields in order, before the editor's own checks: Increment wraps
    // modulo 4096, Decrement adds 4096 to a negative value once.
    static std::vector<int32_t> Values(int32_t base, int32_t count, int32_t step,
                                       int32_t direction);

protected:
    void doExchange(tbxui::DataExchange& dx) override;

private:
    void CapAtMaxId(tbxui::ControlId id);
};

} // namespace wickmere

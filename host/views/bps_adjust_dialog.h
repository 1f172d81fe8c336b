// "Adjustment for bps calculation": the bytes per frame, besides the frame itself, that count
// towards the layer-2 bit rates of a test. Shows the current number and takes a new one.
#pragma once

#include "ui/core/dialog.h"

#include <cstdint>

namespace host {

inline constexpr tbxui::ControlId IDC_BPS_NOTE = 1040;
inline constexpr tbxui::ControlId IDC_BPS_OLD = 1038;
inline constexpr tbxui::ControlId IDC_BPS_NEW = 1039;
// Both values lie between 0 and this many bytes.
inline constexpr int32_t kBpsAdjustMax = 8192;

class CBpsAdjustDlg : public tbxui::Dialog {
public:
    CBpsAdjustDlg();

    int32_t m_nOldValue = 0;
    int32_t m_nNewValue = 0;

protected:
    void doExchange(tbxui::DataExchange& dx) override;
};

} // namespace host

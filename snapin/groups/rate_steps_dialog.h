// CRateStepsDlg: the "Steps" dialog of the rate grids' Fill Increment and Fill Decrement: a
// start value and a step in the unit of the filled column, each from 0 to the unit's limit.
// The caller gives the step its sign.
#pragma once

#include "controls/edit_controls.h"
#include "groups/rate_grid.h"
#include "ui/core/dialog.h"

#include <cstdint>
#include <string>

namespace wickmere {

inline constexpr tbxui::ControlId IDC_STEPS_STEP = 279;
inline constexpr tbxui::ControlId IDC_STEPS_START = 1077;

class CRateStepsDlg : public tbxui::Dialog {
public:
    static constexpr int32_t kDialog = 686;
    static constexpr int32_t kPortLoadUnit = 0;
    static constexpr int32_t kPlainPercentUnit = 5; // and any unit outside the table

    CRateStepsDlg();

    // Unit -1 is taken as 5.
    void SetUnits(int32_t unit, bool increment);
    void SetMode(bool increment);
    void SetStart(double value) { m_start = value; }
    double GetStart() const { return m_start; }
    double GetStep() const { return m_step; }
    int32_t Unit() const { return m_unit; }
    bool Increment() const { return m_increment; }
    // The title the dialog opens with: the unit's word and the mode.
    std::string Caption() const;
    static double UpperLimit(int32_t unit);

protected:
    void onInit() override;
    bool onOK() override;
    void doExchange(tbxui::DataExchange& dx) override;

private:
    double m_step = 0;
    double m_start = 0;
    int32_t m_unit = kPortLoadUnit;
    bool m_increment = true;
    CNumericEdit m_stepEdit;
    CNumericEdit m_startEdit;
};

// The grids' caller protocol: the start preset, the unit and mode set, the dialog run modally;
// the start and step as entered on OK, nothing on Cancel.
RateStepsRunner RateStepsThrough(tbxui::IDialogRunner& runner);

} // namespace wickmere

#include "groups/rate_steps_dialog.h"

#include "controls/dialog_buttons.h"

#include <array>

namespace wickmere {
namespace {

using tbxui::ControlKind;

struct StepsUnit {
    const char* word;
    double limit;
};
// By unit index: percent of port load, Mbit/s, kbit/s, bit/s, frames/s, plain percent.
constexpr std::array<StepsUnit, 6> kUnits{{
    {"Rate % of Port Load", 100},
    {"Mbps", 10000},
    {"Kbps", 10000000},
    {"bps", 10000000000.0},
    {"fps", 250000000},
    {"Rate %", 100},
}};

const StepsUnit& UnitOf(int32_t unit) {
    return unit >= 0 && size_t(unit) < kUnits.size() ? kUnits[size_t(unit)]
                                                     : kUnits[CRateStepsDlg::kPlainPercentUnit];
}

} // namespace

CRateStepsDlg::CRateStepsDlg() {
    setTitle("Steps");
    tbxui::ControlSet& c = controls();
    c.add(IDC_STEPS_START, ControlKind::Edit).align = tbxui::TextAlign::Right;
    c.add(IDC_STEPS_STEP, ControlKind::Edit).align = tbxui::TextAlign::Right;
    m_startEdit.SubclassDlgItem(c, IDC_STEPS_START);
    m_stepEdit.SubclassDlgItem(c, IDC_STEPS_STEP);
    AddOkCancelButtons(*this);
    using namespace tbxui;
    c.setLayout(WindowLayout{
        column({grid({field("Start :", IDC_STEPS_START), field("Step :", IDC_STEPS_STEP)}),
                buttonRow({IDOK, IDCANCEL})}),
        DialogUnits{186, 78}});
}

void CRateStepsDlg::SetUnits(int32_t unit, bool increment) {
    m_unit = unit == -1 ? kPlainPercentUnit : unit;
    m_increment = increment;
    setTitle(Caption());
}

void CRateStepsDlg::SetMode(bool increment) {
    m_increment = increment;
    setTitle(Caption());
}

double CRateStepsDlg::UpperLimit(int32_t unit) { return UnitOf(unit).limit; }

std::string CRateStepsDlg::Caption() const {
    return std::string(UnitOf(m_unit).word) + " " + (m_increment ? "Increment" : "Decrement");
}

void CRateStepsDlg::onInit() {
    setTitle(Caption());
    exchange(false);
}

void CRateStepsDlg::doExchange(tbxui::DataExchange& dx) {
    const double limit = UpperLimit(m_unit);
    dx.real(IDC_STEPS_STEP, m_step, 0, limit);
    dx.real(IDC_STEPS_START, m_start, 0, limit);
}

bool CRateStepsDlg::onOK() { return exchange(true); }

RateStepsRunner RateStepsThrough(tbxui::IDialogRunner& runner) {
    return [&runner](int32_t unit, bool increment, double start) -> std::optional<RateSteps> {
        CRateStepsDlg dialog;
        dialog.SetStart(start);
        dialog.SetUnits(unit, increment);
        if (!increment) {
            dialog.SetMode(false);
        }
        if (runner.runModal(dialog) != tbxui::IDOK) {
            return std::nullopt;
        }
        return RateSteps{dialog.GetStart(), dialog.GetStep()};
    };
}

} // namespace wickmere

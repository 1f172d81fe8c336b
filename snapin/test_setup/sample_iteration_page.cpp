#include "test_setup/sample_iteration_page.h"

#include "core/setup.h"
#include "sheet/page_host.h"
#include "sheet/vanta_wizard.h"
#include "test_setup/parameters_page.h"
#include "test_setup/test_iterations_page.h"

#include <algorithm>
#include <cstdlib>
#include <string>

namespace wickmere {

namespace {

using tbxui::ControlKind;

constexpr const char* kRunTitle =
    "        Run sample iteration / verify IGMP Joins for Multicast testing ";

} // namespace

CTestSetupSampleIteration::CTestSetupSampleIteration(PageContext context)
    : SetupSheetPage(context, "Sample Iteration", kDialog) {
    tbxui::ControlSet& c = controls();
    c.add(IDC_SI_RUN, ControlKind::Check);
    c.add(IDC_SI_CONFIRM, ControlKind::Check, "Confirm packet receipt in sample iteration?");
    c.add(IDC_SI_LOAD, ControlKind::Edit);
    c.add(IDC_SI_DURATION, ControlKind::Edit);
    c.add(IDC_SI_DURATION_SPIN, ControlKind::Spin);
    c.add(IDC_SI_ONCE, ControlKind::Radio, "Only at the beginning of the test");
    c.add(IDC_SI_EVERY, ControlKind::Radio, "Before every iteration");
    c.addRadioGroup({IDC_SI_ONCE, IDC_SI_EVERY});
    c.setBuddy(IDC_SI_DURATION_SPIN, IDC_SI_DURATION);
    c.setRange(IDC_SI_DURATION_SPIN, 1, kMaxDuration);
    c.on(IDC_SI_RUN, tbxui::Notify::Click, [this](const tbxui::ControlEvent&) {
        ApplyRunRule();
        ReportChange();
    });
    for (const tbxui::ControlId id : {IDC_SI_CONFIRM, IDC_SI_ONCE, IDC_SI_EVERY}) {
        c.on(id, tbxui::Notify::Click, [this](const tbxui::ControlEvent&) { ReportChange(); });
    }
    for (const tbxui::ControlId id : {IDC_SI_LOAD, IDC_SI_DURATION}) {
        c.on(id, tbxui::Notify::Change, [this](const tbxui::ControlEvent&) { ReportChange(); });
    }
    using namespace tbxui;
    c.setLayout(WindowLayout{
        column(
            {group(kRunTitle,
                   column({row({control(IDC_SI_RUN), stretch()}), control(IDC_SI_CONFIRM),
                           grid({field("Load(%) :", IDC_SI_LOAD),
                                 field("Duration (Sec) :", IDC_SI_DURATION, IDC_SI_DURATION_SPIN)}),
                           control(IDC_SI_ONCE), control(IDC_SI_EVERY)})),
             stretch()}),
        kSetupSubPageSize});
}

uint32_t CTestSetupSampleIteration::DurationBound() const {
    uint32_t time = setup_.Parameters().test.duration;
    if (auto* parameters =
            dynamic_cast<CParameters*>(context_.host.Sheet().GetPage(kTestSetupPage))) {
        const CTestSetupGeneral* general = parameters->NestedSheet().TestIterations();
        if (general != nullptr && general->realised()) {
            time = general->m_time;
        }
    }
    return time >= 1 ? time : kMaxDuration;
}

void CTestSetupSampleIteration::OnInitDialog() {
    UpdateData(false);
    const SampleIteration& s = setup_.Parameters().sampleIteration;
    m_run = s.enabled != 0 ? 1 : 0;
    m_confirm = s.confirmReceipt != 0 ? 1 : 0;
    m_load = s.load;
    m_duration = s.duration;
    m_when = s.betweenIterations;
    UpdateData(false);
    ApplyRunRule();
}

void CTestSetupSampleIteration::DoDataExchange(tbxui::DataExchange& dx) {
    tbxui::ControlSet& c = controls();
    const uint32_t bound = DurationBound();
    c.setRange(IDC_SI_DURATION_SPIN, 1, bound);
    dx.check(IDC_SI_RUN, m_run);
    dx.check(IDC_SI_CONFIRM, m_confirm);
    if (dx.toData()) {
        const unsigned long long typed =
            std::strtoull(c.text(IDC_SI_DURATION).c_str(), nullptr, 10);
        const uint32_t kept = uint32_t(std::clamp<unsigned long long>(typed, 1, bound));
        c.setText(IDC_SI_DURATION, std::to_string(kept));
    }
    dx.uint32(IDC_SI_DURATION, m_duration, 1, bound);
    dx.real(IDC_SI_LOAD, m_load, kMinLoad, kMaxLoad);
    dx.radio(IDC_SI_ONCE, m_when);
}

void CTestSetupSampleIteration::StoreToSetup() {
    SampleIteration& s = setup_.Parameters().sampleIteration;
    if (s.enabled != uint8_t(m_run) || s.confirmReceipt != uint8_t(m_confirm) || s.load != m_load ||
        s.duration != m_duration) {
        ReportChange();
    }
    s.enabled = uint8_t(m_run != 0 ? 1 : 0);
    s.confirmReceipt = uint8_t(m_confirm != 0 ? 1 : 0);
    s.load = m_load;
    s.duration = m_duration;
    s.betweenIterations = m_when;
}

void CTestSetupSampleIteration::ApplyRunRule() {
    UpdateData(true);
    tbxui::ControlSet& c = controls();
    const bool on = c.check(IDC_SI_RUN) != 0;
    for (const tbxui::ControlId id : c.idsAfter(IDC_SI_RUN)) {
        c.setEnabled(id, on);
    }
}

} // namespace wickmere

#include "test_setup/options_results_page.h"

#include "core/setup.h"
#include "sheet/page_host.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>

namespace wickmere {

namespace {

using tbxui::ControlKind;
using tbxui::ControlSet;

constexpr tbxui::DialogUnits kResultsSize{308, 302};
constexpr size_t kPercentDecimals = 4;
constexpr uint32_t kMaxFrames = std::numeric_limits<uint32_t>::max();

std::string PercentText(double percent) {
    char text[32];
    std::snprintf(text, sizeof text, "%0.4f", percent);
    return text;
}

double ClampPercent(double percent) {
    if (std::isnan(percent) || percent < 0) {
        return 0;
    }
    return std::min(percent, COptionsResults::kMaxPercent);
}

} // namespace

COptionsResults::COptionsResults(PageContext context, SnapInSettings& settings)
    : SetupSheetPage(context, "Results", kDialog), settings_(settings) {
    ControlSet& c = controls();
    c.add(IDC_RES_FILTER, ControlKind::Check);
    c.add(IDC_RES_FILTER_LABEL, ControlKind::Static,
          "Report flow(s) with frame loss greater than or equal to ");
    c.add(IDC_RES_BY_FRAMES, ControlKind::Radio);
    c.add(IDC_RES_FRAMES, ControlKind::Edit);
    c.add(IDC_RES_FRAMES_UNIT, ControlKind::Static, "Frames");
    c.add(IDC_RES_BY_PERCENT, ControlKind::Radio);
    c.add(IDC_RES_PERCENT, ControlKind::Edit);
    c.add(IDC_RES_PERCENT_UNIT, ControlKind::Static, "%");
    c.addRadioGroup({IDC_RES_BY_FRAMES, IDC_RES_BY_PERCENT});
    c.add(IDC_RES_SAMPLING, ControlKind::Check);
    c.add(IDC_RES_SUMMARY, ControlKind::Check, "Display flows in Summary views");
    c.add(IDC_RES_CHART_LABEL, ControlKind::Static, "Samples/Chart :");
    c.add(IDC_RES_CHART, ControlKind::Edit);
    c.add(IDC_RES_SUMMARY_ALL, ControlKind::Radio, "All").visible = false;
    c.add(IDC_RES_SUMMARY_COUNT, ControlKind::Radio).visible = false;
    c.addRadioGroup({IDC_RES_SUMMARY_ALL, IDC_RES_SUMMARY_COUNT});
    c.add(IDC_RES_DETAIL, ControlKind::Check, "Display flows in Detail view");
    c.add(IDC_RES_DETAIL_ALL, ControlKind::Radio, "All");
    c.add(IDC_RES_DETAIL_COUNT, ControlKind::Radio, "Samples/Load :");
    c.addRadioGroup({IDC_RES_DETAIL_ALL, IDC_RES_DETAIL_COUNT});
    c.add(IDC_RES_LOAD, ControlKind::Edit);
    c.add(IDC_RES_FAST, ControlKind::Check, "Only add sampling data into database");

    const auto click = [&c](tbxui::ControlId id, std::function<void()> run) {
        c.on(id, tbxui::Notify::Click,
             [run = std::move(run)](const tbxui::ControlEvent&) { run(); });
    };
    click(IDC_RES_FILTER, [this] { SyncFilterAndSampling(IDC_RES_FILTER); });
    click(IDC_RES_SAMPLING, [this] { SyncFilterAndSampling(IDC_RES_SAMPLING); });
    for (const tbxui::ControlId id : {IDC_RES_BY_FRAMES, IDC_RES_BY_PERCENT}) {
        click(id, [this] { EnableFilterGroup(); });
    }
    for (const tbxui::ControlId id :
         {IDC_RES_SUMMARY, IDC_RES_SUMMARY_ALL, IDC_RES_SUMMARY_COUNT}) {
        click(id, [this] { OnSummaryClick(); });
    }
    for (const tbxui::ControlId id : {IDC_RES_DETAIL, IDC_RES_DETAIL_ALL, IDC_RES_DETAIL_COUNT}) {
        click(id, [this] { OnDetailClick(); });
    }
    for (const tbxui::ControlId id : {IDC_RES_CHART, IDC_RES_LOAD}) {
        c.on(id, tbxui::Notify::Change, [this](const tbxui::ControlEvent&) { ReportChange(); });
    }
    c.on(IDC_RES_FRAMES, tbxui::Notify::Change,
         [this](const tbxui::ControlEvent&) { OnFramesChange(); });
    c.on(IDC_RES_PERCENT, tbxui::Notify::Change,
         [this](const tbxui::ControlEvent&) { OnPercentChange(); });

    using namespace tbxui;
    c.setLayout(WindowLayout{
        column(
            {group("Frame Loss Filter ",
                   column({control(IDC_RES_FILTER), control(IDC_RES_FILTER_LABEL),
                           row({control(IDC_RES_BY_FRAMES), control(IDC_RES_FRAMES),
                                control(IDC_RES_FRAMES_UNIT), stretch()}),
                           row({control(IDC_RES_BY_PERCENT), control(IDC_RES_PERCENT),
                                control(IDC_RES_PERCENT_UNIT), stretch()})})),
             group("Result Sampling ",
                   column({control(IDC_RES_SAMPLING), control(IDC_RES_SUMMARY),
                           row({control(IDC_RES_CHART_LABEL), control(IDC_RES_CHART),
                                control(IDC_RES_SUMMARY_ALL), control(IDC_RES_SUMMARY_COUNT),
                                stretch()}),
                           control(IDC_RES_DETAIL), row({control(IDC_RES_DETAIL_ALL), stretch()}),
                           row({control(IDC_RES_DETAIL_COUNT), control(IDC_RES_LOAD), stretch()}),
                           control(IDC_RES_FAST)})),
             stretch()}),
        kResultsSize});
}

void COptionsResults::LoadFromSetup() {
    const FrameLossFilter& filter = setup_.Parameters().frameLossFilter;
    const GeneralSettings& general = settings_.general;
    m_filterOn = filter.enabled != 0 ? 1 : 0;
    m_filterMode = filter.byPercent != 0 ? 1 : 0;
    m_percent = filter.percent;
    m_frames = filter.frames;
    m_summary = general.chartSampling != 0 ? 1 : 0;
    m_samplesPerChart = std::min(general.samplesPerStep, kMaxSamplesPerChart);
    m_detail = general.detailSampling != 0 ? 1 : 0;
    m_samplesPerLoad = std::min(general.detailSamplesPerStep, kMaxSamplesPerLoad);
    m_summaryChoice = m_summary != 0 && m_samplesPerChart == kMaxSamplesPerChart ? 0 : 1;
    m_detailChoice = m_detail != 0 && m_samplesPerLoad == kMaxSamplesPerLoad ? 0 : 1;
    m_fastMode = setup_.Parameters().fastMode != 0 ? 1 : 0;
    m_sampling = m_filterOn != 0 ? 0 : 1;
}

void COptionsResults::OnInitDialog() {
    LoadFromSetup();
    UpdateData(false);
    EnableFilterGroup();
    EnableSamplingGroup();
}

void COptionsResults::DoDataExchange(tbxui::DataExchange& dx) {
    ControlSet& c = controls();
    dx.check(IDC_RES_FILTER, m_filterOn);
    dx.radio(IDC_RES_BY_FRAMES, m_filterMode);
    dx.uint32(IDC_RES_FRAMES, m_frames, 0, kMaxFrames);
    if (dx.toData() && dx.ok()) {
        m_percent = std::strtod(c.text(IDC_RES_PERCENT).c_str(), nullptr);
    }
    if (dx.ok()) {
        m_percent = ClampPercent(m_percent);
        c.setText(IDC_RES_PERCENT, PercentText(m_percent));
    }
    dx.check(IDC_RES_SAMPLING, m_sampling);
    dx.check(IDC_RES_SUMMARY, m_summary);
    dx.int32(IDC_RES_CHART, m_samplesPerChart);
    dx.radio(IDC_RES_SUMMARY_ALL, m_summaryChoice);
    dx.check(IDC_RES_DETAIL, m_detail);
    dx.radio(IDC_RES_DETAIL_ALL, m_detailChoice);
    dx.int32(IDC_RES_LOAD, m_samplesPerLoad, 0, kMaxSamplesPerLoad);
    dx.check(IDC_RES_FAST, m_fastMode);
    if (dx.toData() && dx.ok() && m_samplesPerChart > kMaxSamplesPerChart) {
        m_samplesPerChart = kMaxSamplesPerChart;
        c.setText(IDC_RES_CHART, std::to_string(m_samplesPerChart));
    }
}

void COptionsResults::StoreToSetup() {
    FrameLossFilter& filter = setup_.Parameters().frameLossFilter;
    GeneralSettings& general = settings_.general;
    filter.enabled = uint8_t(m_filterOn != 0 ? 1 : 0);
    filter.byPercent = uint8_t(m_filterMode != 0 ? 1 : 0);
    filter.percent = m_percent;
    filter.frames = m_frames;
    int32_t perChart = std::min(m_samplesPerChart, kMaxSamplesPerChart);
    int32_t perLoad = std::min(m_samplesPerLoad, kMaxSamplesPerLoad);
    if (m_summary != 0 && m_summaryChoice == 0) {
        perChart = kMaxSamplesPerChart;
    }
    if (m_detail != 0 && m_detailChoice == 0) {
        perLoad = kMaxSamplesPerLoad;
    }
    general.chartSampling = m_summary != 0 ? 1 : 0;
    general.samplesPerStep = perChart;
    general.detailSampling = m_detail != 0 ? 1 : 0;
    general.detailSamplesPerStep = perLoad;
    setup_.Parameters().fastMode = uint8_t(m_fastMode != 0 && m_detail != 0 ? 1 : 0);
}

void COptionsResults::SyncFilterAndSampling(tbxui::ControlId clicked) {
    ControlSet& c = controls();
    if (clicked == IDC_RES_SAMPLING) {
        c.setCheck(IDC_RES_FILTER, c.check(IDC_RES_SAMPLING) != 0 ? 0 : 1);
    } else {
        c.setCheck(IDC_RES_SAMPLING, c.check(IDC_RES_FILTER) != 0 ? 0 : 1);
    }
    EnableSamplingGroup();
    EnableFilterGroup();
}

void COptionsResults::EnableFilterGroup() {
    ControlSet& c = controls();
    const bool on = c.check(IDC_RES_FILTER) != 0;
    const bool byFrames = c.check(IDC_RES_BY_FRAMES) != 0;
    for (const tbxui::ControlId id :
         {IDC_RES_FILTER_LABEL, IDC_RES_BY_FRAMES, IDC_RES_BY_PERCENT}) {
        c.setEnabled(id, on);
    }
    c.setEnabled(IDC_RES_FRAMES, on && byFrames);
    c.setEnabled(IDC_RES_FRAMES_UNIT, on && byFrames);
    c.setEnabled(IDC_RES_PERCENT, on && !byFrames);
    c.setEnabled(IDC_RES_PERCENT_UNIT, on && !byFrames);
}

void COptionsResults::EnableSamplingGroup() {
    ControlSet& c = controls();
    const bool on = c.check(IDC_RES_SAMPLING) != 0;
    if (!on) {
        c.setCheck(IDC_RES_DETAIL, 1);
        c.setCheck(IDC_RES_SUMMARY, 0);
        c.setCheck(IDC_RES_DETAIL_ALL, 1);
        c.setCheck(IDC_RES_DETAIL_COUNT, 0);
    }
    for (const tbxui::ControlId id :
         {IDC_RES_SUMMARY, IDC_RES_DETAIL, IDC_RES_CHART_LABEL, IDC_RES_CHART, IDC_RES_LOAD,
          IDC_RES_DETAIL_ALL, IDC_RES_DETAIL_COUNT, IDC_RES_FAST}) {
        c.setEnabled(id, on);
    }
    if (on) {
        EnableSummary();
        EnableDetail();
    }
}

void COptionsResults::EnableSummary() {
    ControlSet& c = controls();
    const bool on = c.check(IDC_RES_SUMMARY) != 0;
    for (const tbxui::ControlId id : {IDC_RES_SUMMARY_ALL, IDC_RES_SUMMARY_COUNT, IDC_RES_CHART}) {
        c.setEnabled(id, on);
    }
}

void COptionsResults::EnableDetail() {
    ControlSet& c = controls();
    const bool on = c.check(IDC_RES_DETAIL) != 0;
    const bool byCount = c.check(IDC_RES_DETAIL_COUNT) != 0;
    c.setEnabled(IDC_RES_DETAIL_ALL, on);
    c.setEnabled(IDC_RES_DETAIL_COUNT, on);
    c.setEnabled(IDC_RES_LOAD, on && byCount);
    c.setEnabled(IDC_RES_FAST, on && byCount);
}

void COptionsResults::OnSummaryClick() {
    EnableSummary();
    settings_.general.chartSampling = controls().check(IDC_RES_SUMMARY) != 0 ? 1 : 0;
    ReportChange();
}

void COptionsResults::OnDetailClick() {
    EnableDetail();
    ReportChange();
}

void COptionsResults::OnFramesChange() {
    ControlSet& c = controls();
    const std::string text = c.text(IDC_RES_FRAMES);
    const long long typed = std::strtoll(text.c_str(), nullptr, 10);
    if (typed > (long long)kMaxFrames) {
        c.setText(IDC_RES_FRAMES, std::to_string(kMaxFrames));
    } else if (typed <= 0 && text.size() > 1) {
        c.setText(IDC_RES_FRAMES, "0");
    }
}

void COptionsResults::OnPercentChange() {
    ControlSet& c = controls();
    const std::string text = c.text(IDC_RES_PERCENT);
    std::string kept;
    for (const char ch : text) {
        if ((ch >= '0' && ch <= '9') || ch == '.') {
            kept += ch;
        }
    }
    if (std::strtod(kept.c_str(), nullptr) > kMaxPercent) {
        kept = "100";
    } else {
        const size_t dot = kept.find('.');
        const size_t digitsFrom = dot == std::string::npos ? 0 : dot + 1;
        if (kept.size() > digitsFrom + kPercentDecimals) {
            kept.resize(digitsFrom + kPercentDecimals);
        }
    }
    if (kept != text) {
        c.setText(IDC_RES_PERCENT, kept);
    }
}

} // namespace wickmere

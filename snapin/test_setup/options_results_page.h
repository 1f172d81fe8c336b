// COptionsResults: the "Results" page of the options sheet. Either the frame loss filter (flows
// reported from a loss in frames or percent) or result sampling (summary and detail flows with
// their sample counts) is on, never both.
#pragma once

#include "core/snapin_settings.h"
#include "test_setup/setup_sheet_page.h"

#include <cstdint>

namespace wickmere {

enum OptionsResultsControl : tbxui::ControlId {
    IDC_RES_FILTER = 7131,
    IDC_RES_FILTER_LABEL,
    IDC_RES_BY_FRAMES,
    IDC_RES_FRAMES,
    IDC_RES_FRAMES_UNIT,
    IDC_RES_BY_PERCENT,
    IDC_RES_PERCENT,
    IDC_RES_PERCENT_UNIT,
    IDC_RES_SAMPLING,
    IDC_RES_SUMMARY,
    IDC_RES_CHART_LABEL,
    IDC_RES_CHART,
    IDC_RES_SUMMARY_ALL,
    IDC_RES_SUMMARY_COUNT,
    IDC_RES_DETAIL,
    IDC_RES_DETAIL_ALL,
    IDC_RES_DETAIL_COUNT,
    IDC_RES_LOAD,
    IDC_RES_FAST,
};

class COptionsResults final : public SetupSheetPage {
public:
    static constexpr int32_t kDialog = 713;
    static constexpr int32_t kMaxSamplesPerChart = 32;
    static constexpr int32_t kMaxSamplesPerLoad = 9999999;
    static constexpr double kMaxPercent = 100.0;

    COptionsResults(PageContext context, SnapInSettings& settings);

    // True without a window; false when the exchange refused; else stored.
    bool SaveToSetup() { return CommitToSetup() != 0; }
    // The two heading boxes exclude each other: the one clicked sets the other.
    void SyncFilterAndSampling(tbxui::ControlId clicked);

    int32_t m_filterOn = 0;
    int32_t m_filterMode = 0; // 0 frames, 1 percent
    double m_percent = 0;
    uint32_t m_frames = 0;
    int32_t m_summary = 0;
    int32_t m_detail = 1;
    int32_t m_samplesPerChart = 0;
    int32_t m_samplesPerLoad = kMaxSamplesPerLoad;
    int32_t m_summaryChoice = 1; // 0 "All", 1 the count
    int32_t m_detailChoice = 0;  // 0 "All", 1 "Samples/Load :"
    int32_t m_fastMode = 1;
    int32_t m_sampling = 1;

protected:
    void OnInitDialog() override;
    void DoDataExchange(tbxui::DataExchange& dx) override;
    void StoreToSetup() override;

private:
    SnapInSettings& settings_;
    void LoadFromSetup();
    void EnableFilterGroup();
    void EnableSamplingGroup();
    void EnableSummary();
    void EnableDetail();
    void OnSummaryClick();
    void OnDetailClick();
    void OnFramesChange();
    void OnPercentChange();
};

} // namespace wickmere

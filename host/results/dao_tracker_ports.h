// The tracking test's per-port table tblTrackerPorts (one row per port and tracked value, each
// port closed by its subtotal row) with its detail grid, exports and pie of receive shares, and
// its stray-frame table tblTrackerRogue.
#pragma once

#include "host/results/dao_base_set.h"
#include "ui/core/chart_model.h"

#include <array>
#include <string>

namespace host {

inline constexpr int32_t kTrackerPortFields = 12;
inline constexpr int32_t kTrackerStrayFields = 11;
inline constexpr int32_t kTrackerPortColumns = 9;
// Slices of the pie before the rest is shown as "Others".
inline constexpr int32_t kPieSlices = 20;

// The port detail headings, shared with the exports; the tracked-value heading names the field.
std::array<std::string, kTrackerPortColumns>& TrackerPortHeadings();

class CDaoTrackerPorts : public CDaoBaseSet {
public:
    CDaoTrackerPorts(IResultsDocument& document, tbx::db::Database& database);

    std::string defaultSql() const override { return "[tblTrackerPorts]"; }
    void doFieldExchange(tbx::db::FieldExchange& fx) override;
    void AddResultRecord(void* record) override;
    void FreeResultRecord(void* record) override;
    bool InitDetailGrid(tbxui::GridModel& grid) override;
    bool FillDetailRow(tbxui::GridModel& grid, int32_t row) override;
    const DetailExportTable* ExportTable() const override;
    std::string ExportCell(int32_t column, ExportFormat format) override;

    // The receive shares of the tracked values of an iteration's first port block; false when
    // every share was 0 or the table could not be read, true when it has no rows at all.
    bool FillPieChart(tbxui::ChartModel& chart, const std::string& id);

    int32_t m_No = 0;
    int32_t m_ID = 0;
    std::string m_Name;
    int32_t m_TrackValue = 0;
    tbx::db::OleDate m_Time;
    uint8_t m_Type = 0;
    double m_RxFrames = 0;
    float m_RxRate = 0;
    double m_Rxfps = 0;
    double m_TxFrames = 0;
    float m_TxRate = 0;
    double m_Txfps = 0;

private:
    // Texts of columns 2 to 8 in the HTML table, "N/A" where a value has no meaning.
    std::string HtmlCellText(int32_t column) const;
};

class CDaoTrackerStrayFrame : public CDaoBaseSet {
public:
    CDaoTrackerStrayFrame(IResultsDocument& document, tbx::db::Database& database);

    std::string defaultSql() const override { return "[tblTrackerRogue]"; }
    void doFieldExchange(tbx::db::FieldExchange& fx) override;
    void AddResultRecord(void* record) override;
    void FreeResultRecord(void* record) override;

    int32_t m_No = 0;
    int32_t m_ID = 0;
    tbx::db::OleDate m_Time;
    float m_Load = 0;
    int32_t m_FrameSize = 0;
    std::string m_PortName;
    std::string m_FlowName;
    std::string m_SourceIP;
    std::string m_DestIP;
    std::string m_RxFrames;
    int32_t m_TrackValue = 0;
};

} // namespace host

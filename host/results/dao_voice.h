// The voice-quality result tables: tblVoIP (one row per step for the total, each flow and each
// flow group) and tblVoIPRogue (the stray streams).
#pragma once

#include "host/results/dao_base_set.h"

#include <string>

namespace host {

inline constexpr int32_t kVoiceTest = 8;
inline constexpr int32_t kVoiceFields = 19;
inline constexpr int32_t kVoiceRogueFields = 14;
inline constexpr int32_t kVoiceColumns = 16;

class CDaoVoIP : public CDaoBaseSet {
public:
    CDaoVoIP(IResultsDocument& document, tbx::db::Database& database);

    std::string defaultSql() const override { return "[tblVoIP]"; }
    void doFieldExchange(tbx::db::FieldExchange& fx) override;
    void AddResultRecord(void* record) override;
    void FreeResultRecord(void* record) override;
    // The view prepares the voice-quality summary itself: nothing to fill here.
    bool FillSummaryGrid(tbxui::GridModel& grid, const std::string& frameSize,
                         const std::string& iteration, int32_t mode) override;
    void FillFilterMap(const std::string& column, FilterMap& map) override;
    // The detail grid shows the table's columns 0 to 15 as GetCellText gives them, a total row
    // highlighted.
    bool InitDetailGrid(tbxui::GridModel& grid) override;
    bool FillDetailRow(tbxui::GridModel& grid, int32_t row) override;
    bool GetRecordNo(int32_t* no) override;
    virtual double GetLoad() { return m_Load; }

    // The text of column 0 to 15 of the current row.
    std::string GetCellText(int32_t column) const;

    int32_t m_No = 0;
    int32_t m_ID = 0;
    int32_t m_Type = 0;
    std::string m_Name;
    tbx::db::OleDate m_Time;
    int32_t m_FrameSize = 0;
    double m_Load = 0;
    std::string m_TxFrames;
    std::string m_RxFrames;
    std::string m_LostFrames;
    double m_StdDeviation = 0;
    double m_PCLost = 0;
    double m_MinLatency = 0;
    double m_AveLatency = 0;
    double m_MaxLatency = 0;
    // Voice-quality estimates: 0 until the runner's record carries them.
    double m_MinPSQM = 0;
    double m_AvePSQM = 0;
    double m_MaxPSQM = 0;
    double m_PSQMStd = 0;
};

class CDaoVoIPRogue : public CDaoBaseSet {
public:
    CDaoVoIPRogue(IResultsDocument& document, tbx::db::Database& database);

    std::string defaultSql() const override { return "[tblVoIPRogue]"; }
    void doFieldExchange(tbx::db::FieldExchange& fx) override;
    void AddResultRecord(void* record) override;
    void FreeResultRecord(void* record) override;
    bool CreateTable(tbx::db::Database& database) override;

    int32_t m_No = 0;
    int32_t m_ID = 0;
    tbx::db::OleDate m_Time;
    double m_Load = 0;
    int32_t m_FrameSize = 0;
    std::string m_PortName;
    std::string m_FlowName;
    std::string m_SourceIP;
    std::string m_DestIP;
    std::string m_RxFrames;
    double m_StdDeviation = 0;
    double m_MinLatency = 0;
    double m_AveLatency = 0;
    double m_MaxLatency = 0;
};

} // namespace host

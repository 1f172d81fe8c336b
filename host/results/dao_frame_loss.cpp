#include "host/results/dao_frame_loss.h"
#include "host/results/result_table_helpers.h"

#include "db/db_error.h"
#include "host/results/result_text.h"
#include "ibenchkit/frame_loss_records.h"
#include "ui/core/prompt.h"

#include <charconv>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <strings.h>

namespace host {

namespace db = tbx::db;
using ibenchkit::FrameLossResult;
using ibenchkit::FrameLossRogueResult;

namespace {

constexpr const char* kFrameLossStatement =
    "CREATE TABLE [tblFrameLoss] ([No] AUTOINCREMENT,[ID] LONG,[Type] LONG,[Name] "
    "TEXT(128),[Time] DATETIME,[FrameSize] LONG,[Load] LONG,[TxFrames] TEXT(12),[RxFrames] "
    "TEXT(12),[LostFrames] DOUBLE,[Lost (%)] DOUBLE,[OutOfSequence] DOUBLE,[InSequence] "
    "DOUBLE,[Txfps] DOUBLE,[Txbps] DOUBLE,[Rxfps] DOUBLE,[RxbpsL3] DOUBLE,[RxbpsL2] DOUBLE );";
constexpr const char* kFrameLossRogueStatement =
    "CREATE TABLE [tblFrameLossRogue] ([No] AUTOINCREMENT,[ID] LONG,[Time] DATETIME,[Load] "
    "DOUBLE,[FrameSize] LONG,[PortName] TEXT(128),[FlowName] TEXT(128),[SourceIP] "
    "TEXT(16),[DestIP] TEXT(16),[RxFrames] TEXT(12) );";
constexpr const char* kExportFailed =
    "Results are getting generated and proper export cannot be done at this time.\n The "
    "exported file may be corrupt. Please wait and try again later.";
constexpr const char* kExportName = "FrameLoss";

// Detail columns and their fixed headings; the bit-rate columns follow the unit.
enum Column : int32_t {
    kName = 0,
    kTime,
    kFrameSize,
    kLoad,
    kTxFrames,
    kRxFrames,
    kLost,
    kLostPercent,
    kInSequence,
    kOutOfSequence,
    kTxFps,
    kTxBps,
    kRxFps,
    kRxL3Bps,
    kRxL2Bps,
};

// The summary's filter columns by name; columns named nowhere here are the name column.
struct FilterColumn {
    const char* name;
    int32_t column;
    bool aboveZero; // the list starts with ">Zero"
};
constexpr FilterColumn kFilterColumns[] = {
    {"Time", kTime, false},
    {"FrameSize", kFrameSize, false},
    {"Load", kLoad, false},
    {"TxFrames", kTxFrames, false},
    {"RxFrames", kRxFrames, false},
    {"Lost (%)", 6, true},
    {"OutOfSequence", kOutOfSequence, true},
};

tbxui::CellStyle SmallLossStyle() {
    tbxui::CellStyle style;
    style.textColour = kSmallLossColour;
    return style;
}

} // namespace

std::array<std::string, kFrameLossColumns>& FrameLossHeadings() {
    static std::array<std::string, kFrameLossColumns> headings{
        "Name",     "Time",       "FrameSize", "Load",       "TxFrames",
        "RxFrames", "LostFrames", "Lost (%)",  "InSequence", "OutOfSequence",
        "Tx fps",   "Tx bps",     "Rx fps",    "Rx L3 bps",  "Rx L2 bps"};
    return headings;
}

double SummaryLossPercent(double rxFrames, double lostFrames) {
    const double sum = rxFrames + lostFrames;
    if (sum <= 0) {
        return 0;
    }
    return std::floor(lostFrames * 100 / sum * 10000000) * 0.0000001;
}

bool IsSmallLoss(double percent) { return percent > 0.0000001 && percent < 0.01; }

// tblFrameLoss ------------------------------------------------------------------------------

CDaoFrameLoss::CDaoFrameLoss(IResultsDocument& document, db::Database& database)
    : CDaoBaseSet(document, database) {}

void CDaoFrameLoss::doFieldExchange(db::FieldExchange& fx) {
    fx.field("[No]", m_No);
    fx.field("[ID]", m_ID);
    fx.field("[Type]", m_Type);
    fx.field("[Name]", m_Name);
    fx.field("[Time]", m_Time);
    fx.field("[FrameSize]", m_FrameSize);
    fx.field("[Load]", m_Load);
    fx.field("[TxFrames]", m_TxFrames);
    fx.field("[RxFrames]", m_RxFrames);
    fx.field("[LostFrames]", m_LostFrames);
    fx.field("[Lost (%)]", m_LostPercent);
    fx.field("[OutOfSequence]", m_OutOfSequence);
    fx.field("[InSequence]", m_InSequence);
    fx.field("[Txfps]", m_Txfps);
    fx.field("[Txbps]", m_Txbps);
    fx.field("[Rxfps]", m_Rxfps);
    fx.field("[RxbpsL3]", m_RxbpsL3);
    fx.field("[RxbpsL2]", m_RxbpsL2);
}

bool CDaoFrameLoss::CreateTable(db::Database& database) {
    return CreateTableWith(database, kFrameLossStatement);
}

void CDaoFrameLoss::AddResultRecord(void* record) {
    const auto& r = *static_cast<const FrameLossResult*>(record);
    AddRow([&] {
        m_ID = r.iteration;
        m_Time = ToOleDateTime(r.time);
        m_Type = r.type;
        m_Name = r.name;
        m_Load = r.load;
        m_FrameSize = r.frameSize;
        m_TxFrames = U64Text(r.txFrames);
        m_RxFrames = U64Text(r.rxFrames);
        m_LostFrames = static_cast<double>(r.lostFrames);
        const uint64_t counted = r.lostFrames + r.rxFrames;
        const int64_t hundredths =
            counted == 0 ? -1 : static_cast<int64_t>((r.lostFrames * 10000) / counted);
        m_LostPercent = static_cast<double>(hundredths) * 0.01;
        if (r.inSequence == ibenchkit::kInSequenceNotMeasured) {
            m_OutOfSequence = -1;
        } else {
            m_OutOfSequence = static_cast<double>(r.rxFrames) - static_cast<double>(r.inSequence);
        }
        m_InSequence = static_cast<double>(static_cast<int64_t>(r.inSequence));
        m_Txfps = r.txFps;
        m_Txbps = r.txBps;
        m_Rxfps = r.rxFps;
        m_RxbpsL3 = r.rxBps;
        m_RxbpsL2 = r.rxBps;
    });
}

void CDaoFrameLoss::FreeResultRecord(void* record) { delete static_cast<FrameLossResult*>(record); }

bool CDaoFrameLoss::GetRecordNo(int32_t* no) {
    *no = m_No;
    return true;
}

int32_t CDaoFrameLoss::GetSamplePosition() { return PeriodPosition(m_No); }

bool CDaoFrameLoss::IsDetailSample() { return IsDetailSampleFromOne(GetSamplePosition()); }

double CDaoFrameLoss::LayerTwoRate() const {
    return m_pDoc->BpsAdjustOf(kFrameLossTest) * m_Rxfps + m_RxbpsL2;
}

void CDaoFrameLoss::ClearSummary(tbxui::GridModel& grid) {
    grid.setRowCount(0);
    grid.setColCount(0);
}

bool CDaoFrameLoss::FillSummaryGrid(tbxui::GridModel& grid, const std::string& frameSize,
                                    const std::string& /*iteration*/, int32_t mode) {
    InitSampling();
    ibenchkit::IVantaSnapIn& snapIn = m_pDoc->ResultsSnapIn();
    ibenchkit::SnapInChartInfoArray charts;
    const tbx::com::HRESULT chartAnswer = snapIn.GetChartInfo(&charts, kFrameLossTest);
    tbx::com::check(chartAnswer, ibenchkit::IVantaSnapIn::iid);
    ibenchkit::SnapInVariantInfoArray variables;
    tbx::com::check(snapIn.GetCurrentVariantInfo(&variables, kFrameLossTest),
                    ibenchkit::IVantaSnapIn::iid);
    const bool plainSuccess = chartAnswer == tbx::com::S_OK && !charts.empty();
    const bool showFlows = plainSuccess && charts[0].ChartSampling != 0;
    const int32_t xAxis = plainSuccess ? charts[0].XAxisKind : -1;

    // A frame size chosen in the view selects by its whole number; any other text selects none.
    int32_t size = 0;
    const bool sizeValid = frameSize.empty() || ParseWholeNumber(frameSize, size);
    filter = frameSize.empty() ? "Type=0" : "Type=0 AND Framesize=" + std::to_string(size);
    OpenOrRequery();
    int32_t totals = 0;
    if (sizeValid && !isEOF()) {
        moveLast();
        totals = getRecordCount();
    }
    if (totals == 0) {
        ClearSummary(grid);
        close();
        return false;
    }
    if (frameSize != m_strLastSummaryFilter || mode != m_nLastSummaryMode) {
        ClearSummary(grid);
        m_strLastSummaryFilter = frameSize;
        m_nLastSummaryMode = mode;
    }
    if (mode != 0) {
        close();
        return FillLossBySize(grid);
    }
    grid.setValue(0, 0, xAxis == 0 ? "Name/Load" : xAxis == 2 ? "Name/Iteration" : "Name");
    const int32_t c0 = grid.colCount();
    if (c0 >= totals) {
        close();
        return true;
    }
    if (totals <= 1 || c0 == 0) {
        grid.setRowCount(2);
        grid.setValue(1, 0, "Total");
    }
    grid.setColCount(totals);
    std::vector<int32_t> iterations;
    setAbsolutePosition(c0);
    for (int32_t c = c0 + 1; c <= totals && !isEOF(); ++c, moveNext()) {
        iterations.push_back(m_ID);
        grid.setValue(0, c, xAxis == 2 ? FormatText("%d", m_ID) : FormatText("%.3f%%", m_Load));
        const double loss = SummaryLossPercent(std::atof(m_RxFrames.c_str()), m_LostFrames);
        grid.setValue(1, c, NumberText(loss));
        if (IsSmallLoss(loss)) {
            grid.setCellStyle(1, c, SmallLossStyle());
        }
    }
    int32_t largestRow = 2;
    for (size_t i = 0; i < iterations.size(); ++i) {
        const int32_t c = c0 + 1 + static_cast<int32_t>(i);
        const std::string id = std::to_string(iterations[i]);
        filter = showFlows ? "((Type=1 OR Type=2) AND (ID=" + id + "))"
                           : "((Type=1) AND (ID=" + id + "))";
        requery();
        if (!isEOF()) {
            moveLast();
            if (grid.rowCount() < getRecordCount() + 1) {
                grid.setRowCount(getRecordCount() + 1);
            }
            moveFirst();
        }
        int32_t r = 2;
        for (int32_t k = 2; !isEOF(); ++k, moveNext()) {
            if (m_bChartSampling && !IsChartSample(k)) {
                continue;
            }
            if (i == 0) {
                grid.setValue(r, 0, m_Name);
            }
            const double loss = SummaryLossPercent(std::atof(m_RxFrames.c_str()), m_LostFrames);
            grid.setValue(r, c, NumberText(loss));
            if (IsSmallLoss(loss)) {
                grid.setCellStyle(r, c, SmallLossStyle());
            }
            ++r;
        }
        largestRow = std::max(largestRow, r);
    }
    grid.setRowCount(largestRow - 1);
    close();
    return true;
}

bool CDaoFrameLoss::FillLossBySize(tbxui::GridModel& grid) {
    const std::string kept = filter;
    filter.clear();
    OpenOrRequery();
    if (isEOF() && isBOF()) {
        filter = kept;
        close();
        return false;
    }
    grid.setColCount(1);
    grid.setValue(0, 0, "FrameSize");
    grid.setValue(0, 1, "Frame Loss");
    std::map<uint32_t, int64_t> lostBySize; // sorted ascending
    for (moveFirst(); !isEOF(); moveNext()) {
        if (m_Type == 2 && m_FrameSize != -1) {
            lostBySize[static_cast<uint32_t>(m_FrameSize)] += static_cast<int64_t>(m_LostFrames);
        }
    }
    grid.setRowCount(static_cast<int32_t>(lostBySize.size()));
    int32_t row = 1;
    for (const auto& [frameSize, lost] : lostBySize) {
        grid.setValue(row, 0, FormatText("%d", static_cast<int32_t>(frameSize)));
        grid.setValue(row, 1, FormatText("%" PRId64, lost));
        ++row;
    }
    filter = kept;
    close();
    return true;
}

bool CDaoFrameLoss::InitDetailGrid(tbxui::GridModel& grid) {
    auto& headings = FrameLossHeadings();
    grid.setColCount(kRxL2Bps); // the columns after the name column
    for (int32_t c = kName; c <= kTxFps; ++c) {
        grid.setValue(0, c, headings[c]);
    }
    grid.setValue(0, kRxFps, "Rx fps");
    const int32_t unit = m_pDoc->BandwidthUnitOf(kFrameLossTest);
    SetBandwidthUnit(unit);
    const int32_t shown = ShowBandwidthHeadings(grid, unit, {kTxBps, kRxL3Bps, kRxL2Bps});
    headings[kTxBps] = kTxHeadings[shown];
    headings[kRxL3Bps] = kRxL3Headings[shown];
    headings[kRxL2Bps] = kRxL2Headings[shown];
    return true;
}

bool CDaoFrameLoss::FillDetailRow(tbxui::GridModel& grid, int32_t row) {
    grid.setRowHidden(row, false);
    const double divisor = m_nBandwidthDivisor;
    const auto rate = [](double value, double by) { return value > 0 ? value / by : -1.0; };
    const std::string cells[kFrameLossColumns] = {
        m_Name,
        DateTimeText(m_Time),
        FormatText("%d", m_FrameSize),
        NumberText(m_Load),
        NumberText(std::atof(m_TxFrames.c_str())),
        NumberText(std::atof(m_RxFrames.c_str())),
        NumberText(m_LostFrames),
        NumberText(m_LostPercent),
        NumberText(m_InSequence),
        NumberText(m_OutOfSequence),
        NumberText(rate(m_Txfps, 1)),
        NumberText(rate(m_Txbps, divisor)),
        NumberText(rate(m_Rxfps, 1)),
        NumberText(rate(m_RxbpsL3, divisor)),
        NumberText(m_RxbpsL2 > 0 ? LayerTwoRate() / divisor : -1.0),
    };
    const bool total = m_Type == 0;
    // A total row is marked in the detail grid's total colour, every other row unmarked (the
    // row may have held a total on the page before).
    tbxui::CellStyle style;
    style.styleType = total ? tbxui::kStyleHighlight : 0;
    grid.setRowStyle(row, style);
    for (int32_t c = 0; c < kFrameLossColumns; ++c) {
        grid.setValue(row, c, cells[c]);
    }
    return true;
}

std::string CDaoFrameLoss::GetColumnText(int32_t column) {
    const double divisor = m_nBandwidthDivisor;
    switch (column) {
    case kName:
        return m_Name;
    case kTime:
        return DateTimeText(m_Time);
    case kFrameSize:
        return m_FrameSize >= 0 ? FormatText("%d", m_FrameSize) : "N/A";
    case kLoad:
        return m_Load >= 0 ? FormatText("%.5f", m_Load) : "N/A";
    case kTxFrames:
        return m_TxFrames;
    case kRxFrames:
        return m_RxFrames;
    case kLost:
        return FormatText("%.0f", m_LostFrames);
    case kLostPercent:
        return FormatText("%.2f", m_LostPercent);
    case kInSequence:
        return FormatText("%.0f", m_InSequence);
    case kOutOfSequence:
        return FormatText("%.0f", m_OutOfSequence);
    case kTxFps:
        return m_Txfps > 0 ? FormatText("%.0f", m_Txfps) : "N/A";
    case kRxFps:
        return m_Rxfps > 0 ? FormatText("%.0f", m_Rxfps) : "N/A";
    case kTxBps:
        return m_Txbps > 0 ? FormatText("%.0f", m_Txbps / divisor) : "N/A";
    case kRxL3Bps:
        return m_RxbpsL3 > 0 ? FormatText("%.0f", m_RxbpsL3 / divisor) : "N/A";
    case kRxL2Bps:
        return m_RxbpsL2 > 0 ? FormatText("%.0f", LayerTwoRate() / divisor) : "N/A";
    default:
        return {};
    }
}

bool CDaoFrameLoss::WriteHtmlDetail(std::ostream& file, const std::string& loadHeading) {
    try {
        filter = GetViewFilter().empty() ? "[No]>0" : GetViewFilter();
        OpenOrRequery();
        int32_t n = 0;
        if (!isEOF()) {
            moveLast();
            n = getRecordCount();
        }
        if (n < 1 || !ConfirmExportSize(n, 5, 3, kExportName)) {
            close();
            return false;
        }
        const ReadTogether together(database());
        moveFirst();
        file << "<div class=\"DETAIL\">\n"
             << "<p>\n"
             << "<table border=\"0\" align=\"center\" width=\"90%\">\n";
        WriteTableHeading(file, loadHeading, FrameLossHeadings(), false);
        for (; !isEOF(); moveNext()) {
            file << HtmlDetailRow(kFrameLossColumns,
                                  [this](int32_t c) { return GetColumnText(c); });
        }
        file << "</table>\n</p>\n"
             << "</div>\n";
        close();
        return true;
    } catch (const db::DbError&) {
        CloseIfOpen();
        tbxui::prompts().messageBox(kExportFailed, {}, tbxui::MB_ICONSTOP);
        return false;
    }
}

bool CDaoFrameLoss::WriteCsvDetail(std::ostream& file, const std::string& loadHeading) {
    try {
        filter = GetViewFilter().empty() ? "[No]>0" : GetViewFilter();
        OpenOrRequery();
        int32_t n = 0;
        if (!isEOF()) {
            moveLast();
            n = getRecordCount();
        }
        if (n < 1 || !ConfirmExportSize(n, 1, 1, kExportName)) {
            close();
            return false;
        }
        const ReadTogether together(database());
        moveFirst();
        WriteTableHeading(file, loadHeading, FrameLossHeadings(), true);
        for (; !isEOF(); moveNext()) {
            std::string line;
            for (int32_t c = 0; c < kFrameLossColumns; ++c) {
                line += CsvField(GetColumnText(c)) + ",";
            }
            if (line.size() > 1) {
                line.back() = '\n';
                file << line;
            }
        }
        close();
        return true;
    } catch (const db::DbError&) {
        CloseIfOpen();
        tbxui::prompts().messageBox(kExportFailed, {}, tbxui::MB_ICONSTOP);
        return false;
    }
}

void CDaoFrameLoss::FillFilterMap(const std::string& column, FilterMap& map) {
    int32_t index = kName;
    for (const FilterColumn& f : kFilterColumns) {
        if (strcasecmp(f.name, column.c_str()) == 0) {
            index = f.column;
            if (f.aboveZero) {
                map.emplace(">Zero", nullptr);
            }
            break;
        }
    }
    try {
        OpenOrRequery();
        CollectFilterValues(map, [this, index] { return GetColumnText(index); });
        close();
    } catch (const db::DbError&) {
        CloseIfOpen();
    }
}

// tblFrameLossRogue -------------------------------------------------------------------------

CDaoFrameLossRogue::CDaoFrameLossRogue(IResultsDocument& document, db::Database& database)
    : CDaoBaseSet(document, database) {}

void CDaoFrameLossRogue::doFieldExchange(db::FieldExchange& fx) {
    fx.field("[No]", m_No);
    fx.field("[ID]", m_ID);
    fx.field("[Time]", m_Time);
    fx.field("[Load]", m_Load);
    fx.field("[FrameSize]", m_FrameSize);
    fx.field("[PortName]", m_PortName);
    fx.field("[FlowName]", m_FlowName);
    fx.field("[SourceIP]", m_SourceIP);
    fx.field("[DestIP]", m_DestIP);
    fx.field("[RxFrames]", m_RxFrames);
}

bool CDaoFrameLossRogue::CreateTable(db::Database& database) {
    return CreateTableWith(database, kFrameLossRogueStatement);
}

void CDaoFrameLossRogue::AddResultRecord(void* record) {
    const auto& r = *static_cast<const FrameLossRogueResult*>(record);
    AddRow([&] {
        m_ID = r.iteration;
        m_Time = ToOleDateTime(r.time);
        // A load or frame size the record does not carry is stored as not known.
        m_Load = r.load >= 0 ? r.load : -1;
        m_FrameSize = r.frameSize >= 0 ? r.frameSize : -1;
        m_PortName = r.portName;
        m_FlowName = r.flowName;
        m_SourceIP = r.sourceAddress;
        m_DestIP = r.destAddress;
        m_RxFrames = U64Text(r.rxFrames);
    });
}

void CDaoFrameLossRogue::ImportFromGrid(const tbxui::GridModel& grid) {
    ImportStrayRows(grid, {.fewestRows = 2, .closeAfterError = true},
                    [this, &grid](const ImportedStrayRow& row) {
                        const int32_t r = row.row;
                        m_ID = row.iteration;
                        m_Time = row.time;
                        m_FrameSize = 0;
                        m_PortName = row.port;
                        m_FlowName = row.flowName;
                        m_SourceIP = row.sourceIp;
                        m_DestIP = row.destIp;
                        m_Load = row.load;
                        m_RxFrames = grid.value(r, 4);
                    });
}

void CDaoFrameLossRogue::FreeResultRecord(void* record) {
    delete static_cast<FrameLossRogueResult*>(record);
}

} // namespace host

#include "host/results/dao_frame_loss.h"
#include "host/results/result_table_helpers.h"

#include "db/db_error.h"
#include "host/results/result_text.h"
#include "ibenchkit/frame_loss_records.h"

#include <algorithm>
#include <charconv>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <strings.h>
#include <utility>

namespace host {

namespace db = tbx::db;
using ibenchkit::FrameLossResult;
using ibenchkit::FrameLossRogueResult;

namespace {

constexpr DetailExportTable kDetailExport{
    .name = "FrameLoss",
    .headings = [] { return std::span<const std::string>(FrameLossHeadings()); },
    .columns = kFrameLossColumns,
    .html = {5, 3},
    .csv = {1, 1},
    .skipsEmptyCells = true};

constexpr const char* kFrameLossStatement =
    "CREATE TABLE [tblFrameLoss] ([No] AUTOINCREMENT,[ID] LONG,[Type] LONG,[Name] "
    "TEXT(128),[Time] DATETIME,[FrameSize] LONG,[Load] LONG,[TxFrames] TEXT(12),[RxFrames] "
    "TEXT(12),[LostFrames] DOUBLE,[Lost (%)] DOUBLE,[OutOfSequence] DOUBLE,[InSequence] "
    "DOUBLE,[Txfps] DOUBLE,[Txbps] DOUBLE,[Rxfps] DOUBLE,[RxbpsL3] DOUBLE,[RxbpsL2] DOUBLE );";
constexpr const char* kFrameLossRogueStatement =
    "CREATE TABLE [tblFrameLossRogue] ([No] AUTOINCREMENT,[ID] LONG,[Time] DATETIME,[Load] "
    "DOUBLE,[FrameSize] LONG,[PortName] TEXT(128),[FlowName] TEXT(128),[SourceIP] "
    "TEXT(16),[DestIP] TEXT(16),[RxFrames] TEXT(12) );";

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

// A window of records from the first on that doubles until it holds the first record's name
// again, or the last record: the sampling reads one iteration, whatever the run holds.
void CDaoFrameLoss::OpenSamplingRecords() {
    constexpr int64_t kFirstWindow = 64;
    filter.clear();
    const std::string kept = std::exchange(sort, {}); // the two ends by number, whatever the view
    open(db::OpenType::Dynaset, "SELECT TOP 1 * FROM [tblFrameLoss] ORDER BY [No] DESC");
    const bool empty = isEOF();
    const int64_t last = m_No;
    close();
    if (!empty) {
        open(db::OpenType::Dynaset, "SELECT TOP 1 * FROM [tblFrameLoss] ORDER BY [No]");
    }
    const int64_t first = m_No;
    const std::string name = m_Name;
    CloseIfOpen();
    sort = kept;
    if (empty) {
        OpenOrRequery();
        return;
    }
    for (int64_t width = kFirstWindow;; width *= 2) {
        const bool whole = first + width > last;
        filter = whole ? "" : "[No]<" + std::to_string(first + width);
        OpenOrRequery();
        if (whole) {
            return;
        }
        for (moveNext(); !isEOF(); moveNext()) {
            if (m_Name == name) {
                moveFirst();
                return;
            }
        }
    }
}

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
    m_summary.kept = 0;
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
    if (!frameSize.empty() && !ParseWholeNumber(frameSize, size)) {
        ClearSummary(grid);
        return false;
    }
    if (frameSize != m_strLastSummaryFilter || mode != m_nLastSummaryMode) {
        ClearSummary(grid);
        m_strLastSummaryFilter = frameSize;
        m_nLastSummaryMode = mode;
    }
    const std::string sizeCondition =
        frameSize.empty() ? "" : " AND Framesize=" + std::to_string(size);
    if (mode != 0) {
        filter = "Type=0" + sizeCondition;
        OpenOrRequery();
        const bool totals = !isEOF();
        close();
        if (!totals) {
            ClearSummary(grid);
            return false;
        }
        return FillLossBySize(grid);
    }
    grid.setValue(0, 0, xAxis == 0 ? "Name/Load" : xAxis == 2 ? "Name/Iteration" : "Name");
    FoldNewSummaryRecords(grid, sizeCondition, showFlows, xAxis);
    close();
    if (grid.colCount() == 0) {
        m_summary.kept = 0;
        ClearSummary(grid);
        return false;
    }
    return true;
}

// The summary's state belongs to the grid it filled last, as that grid still stands, and to
// the records it selected; any other grid or selection starts afresh.
void CDaoFrameLoss::StartSummaryIfNew(tbxui::GridModel& grid, const std::string& selection) {
    if (m_summary.grid == &grid && m_summary.columns == grid.colCount() &&
        m_summary.selection == selection) {
        return;
    }
    if (grid.colCount() > 0) {
        const std::string heading = grid.value(0, 0);
        ClearSummary(grid);
        grid.setValue(0, 0, heading);
    }
    m_summary = SummaryState{};
    m_summary.grid = &grid;
    m_summary.selection = selection;
}

// Reads the records stored since the last call, in the order they were stored, in one query:
// an iteration total makes the next column, a group (or flow) row goes to the next row of the
// columns of its iteration. A column whose iteration had rows before its total was read takes
// them with a query of its own afterwards.
void CDaoFrameLoss::FoldNewSummaryRecords(tbxui::GridModel& grid, const std::string& sizeCondition,
                                          bool showFlows, int32_t xAxis) {
    const std::string selection =
        "((Type=0" + sizeCondition + ") OR Type=1" + (showFlows ? " OR Type=2" : "") + ")";
    StartSummaryIfNew(grid, selection + std::to_string(xAxis));
    SummaryState& st = m_summary;
    const int32_t firstNew = grid.colCount() + 1;
    st.kept = grid.colCount();
    filter = "[No]>" + std::to_string(st.lastNo) + " AND " + selection;
    OpenOrRequery();
    std::vector<int32_t> backfill;
    {
        const ReadTogether together(database());
        for (; !isEOF(); moveNext()) {
            st.lastNo = m_No;
            if (m_Type == 0) {
                const int32_t c = grid.colCount() + 1;
                if (c == 1) {
                    grid.setRowCount(2);
                    grid.setValue(1, 0, "Total");
                }
                grid.setColCount(c);
                grid.setValue(0, c,
                              xAxis == 2 ? FormatText("%d", m_ID) : FormatText("%.3f%%", m_Load));
                SetSummaryLoss(grid, 1, c);
                st.columnsOf[m_ID].push_back(c);
                st.places[c] = SummaryPlace{.iteration = m_ID};
                if (st.idsWithRows.contains(m_ID)) {
                    backfill.push_back(c);
                }
                continue;
            }
            st.idsWithRows.insert(m_ID);
            const auto columns = st.columnsOf.find(m_ID);
            if (columns == st.columnsOf.end()) {
                continue;
            }
            for (const int32_t c : columns->second) {
                PlaceSummaryRow(grid, c, c == 1 || c == firstNew);
            }
        }
    }
    for (const int32_t c : backfill) {
        BackfillSummaryColumn(grid, c, showFlows);
    }
    if (grid.colCount() > 0) {
        grid.setRowCount(st.largestRow - 1);
    }
    st.columns = grid.colCount();
}

void CDaoFrameLoss::SetSummaryLoss(tbxui::GridModel& grid, int32_t r, int32_t c) {
    const double loss = SummaryLossPercent(std::atof(m_RxFrames.c_str()), m_LostFrames);
    grid.setValue(r, c, NumberText(loss));
    if (IsSmallLoss(loss)) {
        grid.setCellStyle(r, c, SmallLossStyle());
    }
}

// The current record as the next row of column c, unless chart sampling leaves it out.
void CDaoFrameLoss::PlaceSummaryRow(tbxui::GridModel& grid, int32_t c, bool named) {
    SummaryPlace& place = m_summary.places[c];
    const int32_t k = place.records++;
    if (m_bChartSampling && !IsChartSample(k)) {
        return;
    }
    const int32_t r = place.nextRow++;
    if (grid.rowCount() < r) {
        grid.setRowCount(r);
    }
    if (named) {
        grid.setValue(r, 0, m_Name);
    }
    SetSummaryLoss(grid, r, c);
    m_summary.largestRow = std::max(m_summary.largestRow, place.nextRow);
}

void CDaoFrameLoss::BackfillSummaryColumn(tbxui::GridModel& grid, int32_t c, bool showFlows) {
    SummaryPlace& place = m_summary.places[c];
    place = SummaryPlace{.iteration = place.iteration};
    filter = "[No]<=" + std::to_string(m_summary.lastNo) +
             " AND ID=" + std::to_string(place.iteration) +
             (showFlows ? " AND (Type=1 OR Type=2)" : " AND Type=1");
    requery();
    const ReadTogether together(database());
    for (; !isEOF(); moveNext()) {
        PlaceSummaryRow(grid, c, c == 1);
    }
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

const DetailExportTable* CDaoFrameLoss::ExportTable() const { return &kDetailExport; }

std::string CDaoFrameLoss::ExportCell(int32_t column, ExportFormat /*format*/) {
    return GetColumnText(column);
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

std::optional<std::string> CDaoFrameLossRogue::ImportFromGrid(const tbxui::GridModel& grid) {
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
    return std::nullopt;
}

void CDaoFrameLossRogue::FreeResultRecord(void* record) {
    delete static_cast<FrameLossRogueResult*>(record);
}

} // namespace host

#include "host/results/dao_jitter.h"
#include "host/results/result_table_helpers.h"

#include "db/db_error.h"
#include "host/results/result_text.h"
#include "ibenchkit/jitter_records.h"

#include <cstdlib>
#include <vector>

namespace host {

namespace db = tbx::db;
using ibenchkit::JitterResultRecord;
using ibenchkit::JitterStrayRecord;

namespace {

constexpr const char* kJitterStatement =
    "CREATE TABLE [tblJitter] ([No] AUTOINCREMENT,[ID] LONG,[Type] LONG,[Name] TEXT(128),[Time] "
    "DATETIME,[FrameSize] LONG,[Load] DOUBLE,[StdDeviation] DOUBLE,[TxFrames] TEXT(12),[RxFrames] "
    "TEXT(12),[History_1] TEXT(12),[History_2] TEXT(12),[History_3] TEXT(12),[History_4] "
    "TEXT(12),[History_5] TEXT(12),[History_6] TEXT(12),[History_7] TEXT(12),[History_8] "
    "TEXT(12),[Txfps] DOUBLE,[Txbps] DOUBLE,[Rxfps] DOUBLE,[RxbpsL3] DOUBLE,[RxbpsL2] DOUBLE );";
constexpr const char* kJitterRogueStatement =
    "CREATE TABLE [tblJitterRogue] ([No] AUTOINCREMENT,[ID] LONG,[Time] DATETIME,[Load] "
    "DOUBLE,[FrameSize] LONG,[PortName] TEXT(128),[FlowName] TEXT(128),[SourceIP] "
    "TEXT(16),[DestIP] TEXT(16),[RxFrames] TEXT(12),[StdDeviation] DOUBLE,[History_1] "
    "LONG,[History_2] LONG,[History_3] LONG,[History_4] LONG,[History_5] LONG,[History_6] "
    "LONG,[History_7] LONG,[History_8] LONG );";

enum Column : int32_t {
    kName = 0,
    kTime,
    kFrameSize,
    kLoad,
    kStdDeviation,
    kTxFrames,
    kRxFrames,
    kHistory1,
    kHistory8 = kHistory1 + 7,
    kTxFps,
    kTxBps,
    kRxFps,
    kRxL3Bps,
    kRxL2Bps,
};
static_assert(kRxL2Bps == kJitterColumns - 1);

// The HTML export writes the values after name and time in sections of this many columns.
constexpr int32_t kHtmlSectionColumns = 10;
constexpr DetailExportTable kDetailExport{.name = "Jitter",
                                          .columns = kJitterColumns,
                                          .html = {8, 5},
                                          .csv = {1, 1},
                                          .sectionColumns = kHtmlSectionColumns,
                                          .firstSectioned = kFrameSize,
                                          .skipsEmptyCells = true,
                                          .ruledTables = true};

// Summary columns: name, frame size, load and the eight buckets.
constexpr int32_t kSummaryColumns = 10;
constexpr int32_t kSummaryFirstBucket = 3;
constexpr int32_t kHistoryPrefix = 7; // "History" before the bucket number

struct FilterColumn {
    const char* name;
    int32_t column;
};
constexpr FilterColumn kFilterColumns[] = {
    {"Name", kName}, {"Time", kTime}, {"FrameSize", kFrameSize}, {"Load", kLoad}};

std::string BucketColumn(int32_t bucket) { return FormatText("[History_%d]", bucket + 1); }

} // namespace

std::array<std::string, kJitterColumns>& JitterColumnHeadings() {
    static std::array<std::string, kJitterColumns> headings{
        "Name",      "Time",      "FrameSize", "Load",      "StdDeviation",
        "TxFrames",  "RxFrames",  "History 1", "History 2", "History 3",
        "History 4", "History 5", "History 6", "History 7", "History 8",
        "Tx fps",    "Tx bps",    "Rx fps",    "Rx L3 bps", "Rx L2 bps"};
    return headings;
}

// tblJitter ---------------------------------------------------------------------------------

CDaoJitter::CDaoJitter(IResultsDocument& document, db::Database& database)
    : CDaoBaseSet(document, database) {}

void CDaoJitter::doFieldExchange(db::FieldExchange& fx) {
    fx.field("[No]", m_No);
    fx.field("[ID]", m_ID);
    fx.field("[Type]", m_Type);
    fx.field("[Name]", m_Name);
    fx.field("[Time]", m_Time);
    fx.field("[FrameSize]", m_FrameSize);
    fx.field("[Load]", m_Load);
    fx.field("[StdDeviation]", m_StdDeviation);
    fx.field("[TxFrames]", m_TxFrames);
    fx.field("[RxFrames]", m_RxFrames);
    for (int32_t b = 0; b < kJitterBucketCount; ++b) {
        fx.field(BucketColumn(b), m_History[b]);
    }
    fx.field("[Txfps]", m_Txfps);
    fx.field("[Txbps]", m_Txbps);
    fx.field("[Rxfps]", m_Rxfps);
    fx.field("[RxbpsL3]", m_RxbpsL3);
    fx.field("[RxbpsL2]", m_RxbpsL2);
}

bool CDaoJitter::CreateTable(db::Database& database) {
    return CreateTableWith(database, kJitterStatement);
}

void CDaoJitter::AddResultRecord(void* record) {
    const auto& r = *static_cast<const JitterResultRecord*>(record);
    addNew();
    m_ID = r.id;
    m_Time = ToOleDateTime(r.time);
    m_Type = r.type;
    m_Name = r.name;
    m_Load = r.load;
    m_FrameSize = r.frameSize;
    m_StdDeviation = r.stdDeviation;
    m_TxFrames = U64Text(r.txFrames);
    m_RxFrames = U64Text(r.rxFrames);
    for (int32_t b = 0; b < kJitterBucketCount; ++b) {
        m_History[b] = U64Text(r.history[b]);
    }
    m_Txfps = r.txFps;
    m_Txbps = r.txBps;
    m_Rxfps = r.rxFps;
    m_RxbpsL3 = r.rxBps;
    m_RxbpsL2 = r.rxBps;
    SetFieldsDirty(1);
    update();
}

void CDaoJitter::FreeResultRecord(void* record) { delete static_cast<JitterResultRecord*>(record); }

bool CDaoJitter::GetRecordNo(int32_t* no) {
    *no = m_No;
    return true;
}

int32_t CDaoJitter::GetSamplePosition() { return PeriodPosition(m_No); }

bool CDaoJitter::IsDetailSample() { return IsDetailSampleFromOne(GetSamplePosition()); }

double CDaoJitter::LayerTwoRate() const {
    return m_RxbpsL2 + m_pDoc->BpsAdjustOf(kJitterTest) * m_Rxfps;
}

std::optional<std::string> CDaoJitter::ImportFromGrid(const tbxui::GridModel& grid) {
    constexpr int32_t kFirstBucketColumn = 4;
    ImportSummaryRows(grid, [this, &grid](const ImportedSummaryRow& row) {
        const int32_t r = row.row;
        m_Type = row.type;
        m_Name = row.name;
        m_ID = row.iteration;
        m_Time = row.time;
        m_FrameSize = row.frameSize;
        m_Load = row.load;
        m_StdDeviation = std::atof(grid.value(r, 3).c_str());
        m_TxFrames.clear();
        m_RxFrames.clear();
        for (int32_t b = 0; b < kJitterBucketCount; ++b) {
            m_History[b] = grid.value(r, kFirstBucketColumn + b);
        }
    });
    return std::nullopt;
}

// Detail grid and exports -------------------------------------------------------------------

bool CDaoJitter::InitDetailGrid(tbxui::GridModel& grid) {
    auto& headings = JitterColumnHeadings();
    grid.setColCount(kRxL2Bps); // the columns after the name column
    for (int32_t c = kName; c <= kTxFps; ++c) {
        grid.setValue(0, c, headings[c]);
    }
    grid.setValue(0, kRxFps, headings[kRxFps]);
    const int32_t unit = m_pDoc->BandwidthUnitOf(kJitterTest);
    SetBandwidthUnit(unit);
    const int32_t shown = ShowBandwidthHeadings(grid, unit, {kTxBps, kRxL3Bps, kRxL2Bps});
    headings[kTxBps] = kTxHeadings[shown];
    headings[kRxL3Bps] = kRxL3Headings[shown];
    headings[kRxL2Bps] = kRxL2Headings[shown];
    return true;
}

bool CDaoJitter::FillDetailRow(tbxui::GridModel& grid, int32_t row) {
    grid.setRowHidden(row, false);
    const double divisor = m_nBandwidthDivisor;
    const auto rate = [](double value, double by) { return value > 0 ? value / by : -1.0; };
    std::array<std::string, kJitterColumns> cells;
    cells[kName] = m_Name;
    cells[kTime] = DateTimeText(m_Time);
    cells[kFrameSize] = FormatText("%ld", static_cast<long>(m_FrameSize));
    cells[kLoad] = NumberText(m_Load);
    cells[kStdDeviation] = NumberText(m_StdDeviation);
    cells[kTxFrames] = NumberText(std::atof(m_TxFrames.c_str()));
    cells[kRxFrames] = NumberText(std::atof(m_RxFrames.c_str()));
    for (int32_t b = 0; b < kJitterBucketCount; ++b) {
        cells[kHistory1 + b] = NumberText(std::atof(m_History[b].c_str()));
    }
    cells[kTxFps] = NumberText(rate(m_Txfps, 1));
    cells[kTxBps] = NumberText(rate(m_Txbps, divisor));
    cells[kRxFps] = NumberText(rate(m_Rxfps, 1));
    cells[kRxL3Bps] = NumberText(rate(m_RxbpsL3, divisor));
    cells[kRxL2Bps] = NumberText(m_RxbpsL2 > 0 ? LayerTwoRate() / divisor : -1.0);
    // A total row is marked in the detail grid's total colour, every other row unmarked (the
    // row may have held a total on the page before).
    tbxui::CellStyle style;
    style.styleType = m_Type == 0 ? tbxui::kStyleHighlight : 0;
    grid.setRowStyle(row, style);
    for (int32_t c = 0; c < kJitterColumns; ++c) {
        grid.setValue(row, c, cells[c]);
    }
    return true;
}

std::string CDaoJitter::GetColumnText(int32_t column) {
    const double divisor = m_nBandwidthDivisor;
    const auto whole = [](bool shown, double v) {
        return shown ? FormatText("%.0f", v) : std::string("N/A");
    };
    if (column >= kHistory1 && column <= kHistory8) {
        return m_History[column - kHistory1];
    }
    switch (column) {
    case kName:
        return m_Name;
    case kTime:
        return DateTimeText(m_Time);
    case kFrameSize:
        return m_FrameSize >= 0 ? FormatText("%ld", static_cast<long>(m_FrameSize)) : "N/A";
    case kLoad:
        return m_Load >= 0 ? FormatText("%.5f", m_Load) : "N/A";
    case kStdDeviation:
        return FormatText("%.2f", m_StdDeviation);
    case kTxFrames:
        return m_TxFrames;
    case kRxFrames:
        return m_RxFrames;
    case kTxFps:
        return whole(m_Txfps > 0, m_Txfps);
    case kTxBps:
        return whole(m_Txbps > 0, m_Txbps / divisor);
    case kRxFps:
        return whole(m_Rxfps > 0, m_Rxfps);
    case kRxL3Bps:
        return whole(m_RxbpsL3 > 0, m_RxbpsL3 / divisor);
    case kRxL2Bps:
        return whole(m_RxbpsL2 > 0, LayerTwoRate() / divisor);
    default:
        return {};
    }
}

std::vector<std::string> CDaoJitter::BucketLabels() {
    ibenchkit::SnapInChartInfoArray charts;
    const tbx::com::HRESULT hr = m_pDoc->ResultsSnapIn().GetChartInfo(&charts, kJitterTest);
    tbx::com::check(hr, ibenchkit::IVantaSnapIn::iid);
    if (charts.empty()) {
        return {};
    }
    return {charts[0].BucketLabels.begin(), charts[0].BucketLabels.end()};
}

std::string CDaoJitter::ExportHeading(int32_t column,
                                      const std::vector<std::string>& labels) const {
    const std::string& heading = JitterColumnHeadings()[column];
    if (!labels.empty() && heading.find("History") != std::string::npos) {
        const int32_t bucket = std::atoi(heading.c_str() + kHistoryPrefix);
        if (bucket >= 1 && bucket <= static_cast<int32_t>(labels.size())) {
            return labels[bucket - 1];
        }
    }
    return heading;
}

const DetailExportTable* CDaoJitter::ExportTable() const { return &kDetailExport; }

std::vector<std::string> CDaoJitter::ExportHeadings() {
    const std::vector<std::string> labels = BucketLabels();
    return ColumnTexts(kJitterColumns, [&](int32_t c) { return ExportHeading(c, labels); });
}

std::string CDaoJitter::ExportCell(int32_t column, ExportFormat /*format*/) {
    return GetColumnText(column);
}

void CDaoJitter::FillFilterMap(const std::string& column, FilterMap& map) {
    int32_t index = kName;
    for (const FilterColumn& f : kFilterColumns) {
        if (column == f.name) {
            index = f.column;
            break;
        }
    }
    const std::string keptFilter = filter;
    const std::string keptSort = sort;
    try {
        filter.clear();
        OpenOrRequery();
        CollectFilterValues(map, [this, index] { return GetColumnText(index); });
        close();
        filter = keptFilter;
        sort = keptSort;
    } catch (const db::DbError&) {
        CloseIfOpen();
    }
}

// Summary -----------------------------------------------------------------------------------

bool CDaoJitter::FillSummaryGrid(tbxui::GridModel& grid, const std::string& frameSize,
                                 const std::string& iteration, int32_t /*mode*/) {
    InitSampling();
    ibenchkit::IVantaSnapIn& snapIn = m_pDoc->ResultsSnapIn();
    ibenchkit::SnapInChartInfoArray charts;
    tbx::com::check(snapIn.GetChartInfo(&charts, kJitterTest), ibenchkit::IVantaSnapIn::iid);
    int32_t offeredLoad = 0;
    tbx::com::check(snapIn.GetOfferedLoadFlag(&offeredLoad), ibenchkit::IVantaSnapIn::iid);
    const bool flows = !charts.empty() && charts[0].ChartSampling != 0;

    grid.setRowCount(0);
    grid.setColCount(0);
    grid.setColCount(kSummaryColumns);
    grid.setValue(0, 0, "Name/Bucket");
    grid.setValue(0, 1, "Framesize");
    grid.setValue(0, 2, offeredLoad == 1 ? "OLoad (%)" : "ILoad (%)");
    tbxui::CellStyle numbers;
    numbers.align = tbxui::Align::Right;
    for (int32_t c = 2; c <= kSummaryColumns; ++c) {
        grid.setColStyle(c, numbers);
    }
    for (int32_t b = 0; b < kJitterBucketCount && !charts.empty(); ++b) {
        grid.setValue(0, kSummaryFirstBucket + b, charts[0].BucketLabels[b]);
    }
    const auto empty = [&] {
        grid.setColCount(0);
        grid.setRowCount(0);
        CloseIfOpen();
        return false;
    };

    // The view's frame size and iteration select by their whole numbers only.
    int32_t id = 0;
    bool byIteration = !iteration.empty();
    if (byIteration && !ParseWholeNumber(iteration, id)) {
        return empty();
    }
    if (!frameSize.empty()) {
        int32_t size = 0;
        if (!ParseWholeNumber(frameSize, size)) {
            return empty();
        }
        filter = "( Framesize=" + std::to_string(size) + ")";
        OpenOrRequery();
        if (isEOF()) {
            return empty();
        }
        id += m_ID - 1; // the iteration counts within the frame size
        byIteration = true;
    }
    filter.clear();
    if (byIteration) {
        filter = "(ID=" + std::to_string(id) + (flows ? "" : " AND ( Type=0 OR Type=1)") + ")";
    }
    OpenOrRequery();
    if (isEOF()) {
        return empty();
    }
    moveLast();
    grid.setRowCount(getRecordCount());
    int32_t row = 1;
    int32_t n = 1;
    for (moveFirst(); !isEOF(); moveNext(), ++n) {
        if (m_bChartSampling && !IsChartSample(n)) {
            continue;
        }
        grid.setValue(row, 0, m_Name);
        grid.setValue(row, 1, FormatText("%ld", static_cast<long>(m_FrameSize)));
        grid.setValue(row, 2, NumberText(m_Load));
        for (int32_t b = 0; b < kJitterBucketCount; ++b) {
            grid.setValue(row, kSummaryFirstBucket + b, m_History[b]);
        }
        ++row;
    }
    grid.setRowCount(row - 1);
    close();
    return true;
}

// tblJitterRogue ----------------------------------------------------------------------------

CDaoJitterRogue::CDaoJitterRogue(IResultsDocument& document, db::Database& database)
    : CDaoBaseSet(document, database) {}

void CDaoJitterRogue::doFieldExchange(db::FieldExchange& fx) {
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
    fx.field("[StdDeviation]", m_StdDeviation);
    for (int32_t b = 0; b < kJitterBucketCount; ++b) {
        fx.field(BucketColumn(b), m_History[b]);
    }
}

bool CDaoJitterRogue::CreateTable(db::Database& database) {
    return CreateTableWith(database, kJitterRogueStatement);
}

void CDaoJitterRogue::AddResultRecord(void* record) {
    const auto& r = *static_cast<const JitterStrayRecord*>(record);
    addNew();
    m_ID = r.id;
    m_Time = ToOleDateTime(r.time);
    // A load or frame size the record does not carry is stored as not known, never as the
    // previous row's.
    m_Load = r.load >= 0 ? r.load : -1;
    m_FrameSize = r.frameSize >= 0 ? r.frameSize : -1;
    m_PortName = r.portName;
    m_FlowName = r.flowName;
    m_SourceIP = r.sourceAddress;
    m_DestIP = r.destAddress;
    m_RxFrames = U64Text(r.rxFrames);
    m_StdDeviation = r.stdDeviation;
    // The bucket columns hold the low 32 bits of the counts.
    for (int32_t b = 0; b < kJitterBucketCount; ++b) {
        m_History[b] = static_cast<int32_t>(static_cast<uint32_t>(r.history[b]));
    }
    SetFieldsDirty(1);
    update();
}

void CDaoJitterRogue::FreeResultRecord(void* record) {
    delete static_cast<JitterStrayRecord*>(record);
}

std::optional<std::string> CDaoJitterRogue::ImportFromGrid(const tbxui::GridModel& grid) {
    constexpr int32_t kFirstBucketColumn = 5;
    constexpr int32_t kRxFramesColumn = 13;
    ImportStrayRows(grid, {}, [this, &grid](const ImportedStrayRow& row) {
        const int32_t r = row.row;
        m_ID = row.iteration;
        m_Time = row.time;
        m_FrameSize = 0;
        m_PortName = row.port;
        m_FlowName = row.flowName;
        m_SourceIP = row.sourceIp;
        m_DestIP = row.destIp;
        m_Load = row.load;
        m_StdDeviation = std::atof(grid.value(r, 4).c_str());
        for (int32_t b = 0; b < kJitterBucketCount; ++b) {
            m_History[b] = std::atoi(grid.value(r, kFirstBucketColumn + b).c_str());
        }
        m_RxFrames = grid.value(r, kRxFramesColumn);
    });
    return std::nullopt;
}

} // namespace host

/*
 * Stores the voice-quality results and the stray voice streams, and gives the former as text for
 * the detail grid and the filter dialog. A runner record is copied into the members and written as
 * a new row, and later reads bring a stored row back into the same members. GetCellText is the one
 * place where a voice row becomes text: FillDetailRow shows it and FillFilterMap collects it, so
 * the filter offers exactly the texts the grid shows. The headings, the filter columns and
 * GetCellText are tied by position only.
 */
#include "host/results/dao_voice.h"

#include "db/db_error.h"
#include "host/results/result_text.h"
#include "ibenchkit/voice_records.h"

#include <array>

namespace host {

namespace db = tbx::db;
using ibenchkit::VoiceResultRecord;
using ibenchkit::VoiceRogueResultRecord;

namespace {

// Starts with a space because CreateTable puts it straight after the bracketed table name. The
// database numbers [No] itself, which is why AddResultRecord leaves m_No alone.
constexpr const char* kVoiceRogueColumns =
    " ([No] AUTOINCREMENT,[ID] LONG,[Time] DATETIME,[Load] DOUBLE,[FrameSize] LONG,[PortName] "
    "TEXT(128),[FlowName] TEXT(128),[SourceIP] TEXT(16),[DestIP] TEXT(16),[RxFrames] "
    "TEXT(12),[StdDeviation] DOUBLE,[MinLatency] DOUBLE,[AveLatency] DOUBLE,[MaxLatency] "
    "DOUBLE );";

// The detail grid's headings: the columns of GetCellText, by their table names.
constexpr std::array<const char*, kVoiceColumns> kDetailHeadings = {
    "Name",       "Time",         "FrameSize", "Load",       "TxFrames",   "RxFrames",
    "LostFrames", "StdDeviation", "PCLost",    "MinLatency", "AveLatency", "MaxLatency",
    "MinPSQM",    "AvePSQM",      "MaxPSQM",   "PSQMStd"};
// The record type of the total row.
constexpr int32_t kTotalRowType = 0;

// The columns whose distinct texts the filter dialog offers.
constexpr const char* kFilterColumns[] = {"Name", "Time", "FrameSize"};

} // namespace

// tblVoIP -----------------------------------------------------------------------------------

CDaoVoIP::CDaoVoIP(IResultsDocument& document, db::Database& database)
    : CDaoBaseSet(document, database) {}

// The three frame counts are exchanged as text, while the other measurements are numbers. A name
// here must match the table's column, and a new column needs its member, its line here and its
// copy in AddResultRecord.
void CDaoVoIP::doFieldExchange(db::FieldExchange& fx) {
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
    fx.field("[StdDeviation]", m_StdDeviation);
    fx.field("[PCLost]", m_PCLost);
    fx.field("[MinLatency]", m_MinLatency);
    fx.field("[AveLatency]", m_AveLatency);
    fx.field("[MaxLatency]", m_MaxLatency);
    fx.field("[MinPSQM]", m_MinPSQM);
    fx.field("[AvePSQM]", m_AvePSQM);
    fx.field("[MaxPSQM]", m_MaxPSQM);
    fx.field("[PSQMStd]", m_PSQMStd);
}

// The pointer must be to a VoiceResultRecord, as the cast checks nothing. The record is read, not
// kept; FreeResultRecord deletes it.
void CDaoVoIP::AddResultRecord(void* record) {
    const auto& r = *static_cast<const VoiceResultRecord*>(record);
    addNew();
    m_ID = r.id;
    m_Time = ToOleDateTime(r.time);
    m_Name = r.name;
    m_Type = r.type;
    m_FrameSize = r.frameSize;
    m_Load = r.load;
    // Counts are kept as text because the members are strings; a double would hold whole numbers
    // exactly only up to 2^53.
    m_TxFrames = U64Text(r.txFrames);
    m_RxFrames = U64Text(r.rxFrames);
    m_LostFrames = U64Text(r.lostFrames);
    // The record carries its lost percentage; the column takes it.
    m_PCLost = r.lostPercent;
    m_MinLatency = r.minLatency;
    m_AveLatency = r.aveLatency;
    m_MaxLatency = r.maxLatency;
    m_StdDeviation = r.stdDeviation;
    m_MinPSQM = r.minPsqm;
    m_AvePSQM = r.avePsqm;
    m_MaxPSQM = r.maxPsqm;
    m_PSQMStd = r.psqmDeviation;
    SetFieldsDirty(1);
    update();
}

// The cast restores the type so that the record's own destructor runs. A null pointer does
// nothing.
void CDaoVoIP::FreeResultRecord(void* record) { delete static_cast<VoiceResultRecord*>(record); }

bool CDaoVoIP::FillSummaryGrid(tbxui::GridModel&, const std::string&, const std::string&, int32_t) {
    return true;
}

bool CDaoVoIP::InitDetailGrid(tbxui::GridModel& grid) {
    grid.setColCount(kVoiceColumns - 1); // the columns after the name column
    // The loop also fills column 0, the name, which the count above leaves out: the count is 15,
    // the columns written are 0 to 15.
    for (int32_t c = 0; c < kVoiceColumns; ++c) {
        grid.setValue(0, c, kDetailHeadings[c]);
    }
    return true;
}

bool CDaoVoIP::FillDetailRow(tbxui::GridModel& grid, int32_t row) {
    // Grid rows are used again for other records, so one hidden earlier must be made visible.
    grid.setRowHidden(row, false);
    // The row may have held a total on the page before: only a total is highlighted.
    tbxui::CellStyle style;
    // The plain style is set explicitly; without it a flow's row would keep the highlight of a
    // total shown there before.
    style.styleType = m_Type == kTotalRowType ? tbxui::kStyleHighlight : 0;
    grid.setRowStyle(row, style);
    for (int32_t c = 0; c < kVoiceColumns; ++c) {
        grid.setValue(row, c, GetCellText(c));
    }
    return true;
}

// The caller must pass a valid pointer, as it is written without a check.
bool CDaoVoIP::GetRecordNo(int32_t* no) {
    *no = m_No;
    return true;
}

// The case numbers follow the order of kDetailHeadings, and cases 0 to 2 also that of
// kFilterColumns. Only the frame size and the load treat a negative value as not known: a load of
// -1 gives "N/A", 0 gives "0.00000". An unknown column gives an empty text.
std::string CDaoVoIP::GetCellText(int32_t column) const {
    const auto decimals = [](double v) { return FormatText("%.3f", v); };
    switch (column) {
    case 0:
        return m_Name;
    case 1:
        return DateTimeText(m_Time);
    case 2:
        return m_FrameSize >= 0 ? FormatText("%ld", static_cast<long>(m_FrameSize)) : "N/A";
    case 3:
        return m_Load >= 0 ? FormatText("%.5f", m_Load) : "N/A";
    case 4:
        return m_TxFrames;
    case 5:
        return m_RxFrames;
    case 6:
        return m_LostFrames;
    case 7:
        return decimals(m_StdDeviation);
    case 8:
        return decimals(m_PCLost);
    case 9:
        return decimals(m_MinLatency);
    case 10:
        return decimals(m_AveLatency);
    case 11:
        return decimals(m_MaxLatency);
    case 12:
        return decimals(m_MinPSQM);
    case 13:
        return decimals(m_AvePSQM);
    case 14:
        return decimals(m_MaxPSQM);
    case 15:
        return decimals(m_PSQMStd);
    default:
        return {};
    }
}

// Collects the distinct texts of one column over the whole table, each with a new CSqlItem. The
// position found in kFilterColumns is used directly as GetCellText's column, so that list must
// stay in the order Name, Time, FrameSize.
void CDaoVoIP::FillFilterMap(const std::string& column, FilterMap& map) {
    int32_t index = -1;
    for (int32_t c = 0; c < static_cast<int32_t>(std::size(kFilterColumns)); ++c) {
        if (column == kFilterColumns[c]) {
            index = c;
        }
    }
    const std::string keptFilter = filter;
    const std::string keptSort = sort;
    try {
        // With the filter in force the dialog would offer only the values of the rows already
        // selected.
        filter.clear();
        OpenOrRequery();
        // For a column not in the list the index stays -1: the set is still opened and closed, but
        // the map gets nothing.
        for (; index >= 0 && !isEOF(); moveNext()) {
            std::string text = GetCellText(index);
            // Rows that show the same text share one entry, so a hundred flows with frame size 64
            // add a single "64". An entry already in the map is kept as it is.
            if (!text.empty() && !map.contains(text)) {
                map.emplace(std::move(text), std::make_unique<CSqlItem>());
            }
        }
        close();
    } catch (const db::DbError&) {
        return; // the filter stays cleared, the set open
    }
    // The caller's filter takes effect again with the next query; the set is closed at this point.
    filter = keptFilter;
    sort = keptSort;
}

// tblVoIPRogue ------------------------------------------------------------------------------

CDaoVoIPRogue::CDaoVoIPRogue(IResultsDocument& document, db::Database& database)
    : CDaoBaseSet(document, database) {}

// The stray table has the latency figures but no sent or lost counts and no voice-quality
// estimates. The names must match those in kVoiceRogueColumns, from which the table is made.
void CDaoVoIPRogue::doFieldExchange(db::FieldExchange& fx) {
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
    fx.field("[MinLatency]", m_MinLatency);
    fx.field("[AveLatency]", m_AveLatency);
    fx.field("[MaxLatency]", m_MaxLatency);
}

// The statement becomes "CREATE TABLE [tblVoIPRogue] ([No] AUTOINCREMENT,...". A refusal by the
// database is shown to the user and returned as false, so no DbError from it reaches the caller.
bool CDaoVoIPRogue::CreateTable(db::Database& database) {
    try {
        database.execute("CREATE TABLE " + defaultSql() + kVoiceRogueColumns, db::kFailOnError);
        return true;
    } catch (const db::DbError& error) {
        ShowDbError(error);
        return false;
    }
}

// Takes a VoiceRogueResultRecord, not the record of the voice table.
void CDaoVoIPRogue::AddResultRecord(void* record) {
    const auto& r = *static_cast<const VoiceRogueResultRecord*>(record);
    addNew();
    m_ID = r.id;
    m_Time = ToOleDateTime(r.time);
    // A load or frame size the record does not carry is stored as not known, never as the
    // previous row's; 0 stays 0.
    m_Load = r.load >= 0 ? r.load : -1;
    // Any negative size becomes the single mark -1, so -5 and -1 are stored alike.
    m_FrameSize = r.frameSize >= 0 ? r.frameSize : -1;
    m_PortName = r.portName;
    m_FlowName = r.flowName;
    m_SourceIP = r.sourceAddress;
    m_DestIP = r.destAddress;
    m_RxFrames = U64Text(r.rxFrames);
    m_StdDeviation = r.stdDeviation;
    m_MinLatency = r.minLatency;
    m_AveLatency = r.aveLatency;
    m_MaxLatency = r.maxLatency;
    SetFieldsDirty(1);
    update();
}

// Must be given the same kind of record as AddResultRecord of this class, since the cast decides
// which destructor runs.
void CDaoVoIPRogue::FreeResultRecord(void* record) {
    delete static_cast<VoiceRogueResultRecord*>(record);
}

} // namespace host

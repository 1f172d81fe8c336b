#include "host/results/dao_port_errors.h"

#include "db/db_error.h"
#include "ibenchkit/port_error_records.h"
#include "ui/core/prompt.h"

#include <cstdio>

namespace host {

namespace db = tbx::db;
using ibenchkit::PortErrorRecord;

namespace {

// Rows added from result blocks all carry this [ID].
constexpr int32_t kBlockRowId = 1;
// Fields written when a row is added: all but the template's own numbering [No].
constexpr int32_t kFirstWrittenField = 1;

// By test number: frame loss, latency, jitter, latency snapshot, jumbo, throughput, latency
// over time, tracking, voice quality.
constexpr std::array<const char*, 9> kTableNames{
    "tblFramelossPortErrors",       "tblLatencyPortErrors", "tblJitterPortErrors",
    "tblSnapshotPortErrors",        "tblJumboPortErrors",   "tblThroughputPortErrors",
    "tblLatencyOverTimePortErrors", "tblTrackerPortErrors", "tblVoipPortErrors"};

// By counter index, in the order the snap-in reads the counters.
constexpr std::array<const char*, ibenchkit::kPortErrorCounters> kErrorTypeNames{
    "CRCError",        "UndersizeError",   "OversizeError",      "AlignErrors",
    "CollisionErrors", "SectionBIP8Error", "LineBIP384Error",    "LineFEBEError",
    "PathBIP8Error",   "PathFEBEError",    "FCSError",           "NonOctetAlignError",
    "OverflowError",   "InvalidPVCError",  "AbortedFramesError", "RxDEError",
    "BECNError",       "FECNError",        "L3IPCheckSumError",  "DataIntegrityError"};

// Parts of a status code: the number in the low word, the facility in bits 16 to 28, the
// severity in bit 31.
constexpr uint32_t kCodeMask = 0xFFFF;
constexpr int kFacilityShift = 16;
constexpr uint32_t kFacilityMask = 0x1FFF;
constexpr int kSeverityShift = 31;

} // namespace

std::string PortErrorTableName(int32_t test) {
    return test >= 0 && test < static_cast<int32_t>(kTableNames.size()) ? kTableNames[test] : "";
}

std::string PortErrorTypeName(int32_t index) {
    if (index >= 0 && index < ibenchkit::kPortErrorCounters) {
        return kErrorTypeNames[index];
    }
    return "Unknown(" + std::to_string(index) + ")";
}

CDaoPortErrors::CDaoPortErrors(int32_t test, IResultsDocument& document, db::Database& database)
    : CDaoBaseSet(document, database), m_strTable(PortErrorTableName(test)), m_nTest(test) {}

void CDaoPortErrors::doFieldExchange(db::FieldExchange& fx) {
    fx.field("[No]", m_No);
    fx.field("[ID]", m_ID);
    fx.field("[Test Type]", m_TestType);
    fx.field("[Time]", m_Time);
    fx.field("[Port Name]", m_PortName);
    fx.field("[Error Type]", m_ErrorType);
    fx.field("[Error Count]", m_ErrorCount);
}

void CDaoPortErrors::open(db::OpenType type, const std::string& sql, int32_t options) {
    try {
        CDaoBaseSet::open(type, sql, options);
        return;
    } catch (const db::DbError&) {
        // The test's table is made from the template the first time; a second failure is the
        // caller's.
    }
    CreateTable(database());
    CDaoBaseSet::open(type, sql, options);
}

bool CDaoPortErrors::CreateTable(db::Database& database) {
    if (m_strTable.empty()) {
        return false;
    }
    try {
        database.execute("SELECT tblPortErrors.* INTO " + m_strTable + " FROM tblPortErrors;",
                         db::kFailOnError);
        return true;
    } catch (const db::DbError&) {
        return false;
    }
}

void CDaoPortErrors::AddResultRecord(void* record) {
    const auto& r = *static_cast<const PortErrorRecord*>(record);
    try {
        addNew();
        m_ID = kBlockRowId;
        m_Time = ToOleDateTime(r.time);
        m_TestType = m_nTest;
        m_PortName = r.portName;
        m_ErrorType = PortErrorTypeName(r.errorIndex);
        m_ErrorCount = r.count;
        SetFieldsDirty(kFirstWrittenField);
        update();
    } catch (const db::DbError&) {
        // The row is lost; the commit goes on with the next record.
        DropPendingRow();
    }
}

void CDaoPortErrors::FreeResultRecord(void* record) {
    delete static_cast<PortErrorRecord*>(record);
}

void ReportDaoError(const db::DbError* error) {
    if (error == nullptr) {
        return;
    }
    // A database error has no help file to offer, so its text comes without a help question.
    if (!error->description.empty()) {
        tbxui::prompts().messageBox(error->description + "   (" + std::to_string(error->code) + ")",
                                    {}, tbxui::MB_OK);
        return;
    }
    const auto scode = static_cast<uint32_t>(error->scode);
    char text[256];
    std::snprintf(
        text, sizeof text,
        "ERROR:CDaoException\n\nSCODE_CODE      =%d\nSCODE_FACILITY  =%d\nSCODE_SEVERITY  "
        "=%d\nResultFromScode =%d\n",
        static_cast<int>(scode & kCodeMask),
        static_cast<int>((scode >> kFacilityShift) & kFacilityMask),
        static_cast<int>(scode >> kSeverityShift), error->scode);
    tbxui::prompts().messageBox(text, {}, tbxui::MB_OK);
}

} // namespace host

#include "host/results/dao_port_errors.h"

#include "host/results/result_text.h"
#include "ibenchkit/port_error_records.h"

#include <array>

namespace host {

namespace db = tbx::db;
using ibenchkit::PortErrorRecord;

namespace {

constexpr std::array<const char*, 9> kTableNames = {
    "tblFramelossPortErrors",       "tblLatencyPortErrors", "tblJitterPortErrors",
    "tblSnapshotPortErrors",        "tblJumboPortErrors",   "tblThroughputPortErrors",
    "tblLatencyOverTimePortErrors", "tblTrackerPortErrors", "tblVoipPortErrors"};

constexpr std::array<const char*, ibenchkit::kPortErrorCounters> kErrorTypes = {
    "CRCError",        "UndersizeError",   "OversizeError",      "AlignErrors",
    "CollisionErrors", "SectionBIP8Error", "LineBIP384Error",    "LineFEBEError",
    "PathBIP8Error",   "PathFEBEError",    "FCSError",           "NonOctetAlignError",
    "OverflowError",   "InvalidPVCError",  "AbortedFramesError", "RxDEError",
    "BECNError",       "FECNError",        "L3IPCheckSumError",  "DataIntegrityError"};

constexpr int32_t kRowsFromBlocksId = 1;

} // namespace

std::string PortErrorTableName(int32_t testType) {
    return testType >= 0 && testType < static_cast<int32_t>(kTableNames.size())
               ? kTableNames[testType]
               : "";
}

std::string PortErrorTypeName(int32_t index) {
    return index >= 0 && index < ibenchkit::kPortErrorCounters ? kErrorTypes[index]
                                                               : FormatText("Unknown(%d)", index);
}

CDaoPortErrors::CDaoPortErrors(int32_t testType, IResultsDocument& document, db::Database& database)
    : CDaoBaseSet(document, database), m_strTableName(PortErrorTableName(testType)),
      m_nTestType(testType) {}

void CDaoPortErrors::doFieldExchange(db::FieldExchange& fx) {
    fx.field("[No]", m_No);
    fx.field("[ID]", m_ID);
    fx.field("[Test Type]", m_TestType);
    fx.field("[Time]", m_Time);
    fx.field("[Port Name]", m_PortName);
    fx.field("[Error Type]", m_ErrorType);
    fx.field("[Error Count]", m_ErrorCount);
}

bool CDaoPortErrors::CreateTable(db::Database& database) {
    try {
        database.execute(FormatText("SELECT tblPortErrors.* INTO %s FROM tblPortErrors;",
                                    m_strTableName.c_str()),
                         db::kFailOnError);
        return true;
    } catch (const db::DbError&) {
        return false;
    }
}

void CDaoPortErrors::open(db::OpenType type, const std::string& sql, int32_t options) {
    try {
        CDaoBaseSet::open(type, sql, options);
    } catch (const db::DbError&) {
        CreateTable(database());
        CDaoBaseSet::open(type, sql, options);
    }
}

void CDaoPortErrors::AddResultRecord(void* record) {
    const auto& r = *static_cast<const PortErrorRecord*>(record);
    try {
        addNew();
        m_ID = kRowsFromBlocksId;
        m_Time = ToOleDateTime(r.time);
        m_TestType = m_nTestType;
        m_PortName = r.portName;
        m_ErrorType = PortErrorTypeName(r.errorIndex);
        m_ErrorCount = r.count;
        SetFieldsDirty(1);
        update();
    } catch (const db::DbError&) {
        // The row is lost; the block goes on.
        DropPendingRow();
    }
}

void CDaoPortErrors::FreeResultRecord(void* record) {
    delete static_cast<PortErrorRecord*>(record);
}

std::string DaoErrorReportText(int32_t scode) {
    return FormatText("ERROR:CDaoException\n\nSCODE_CODE      =%d\nSCODE_FACILITY  "
                      "=%d\nSCODE_SEVERITY  =%d\nResultFromScode =%d\n",
                      db::scodeCode(scode), db::scodeFacility(scode), db::scodeSeverity(scode),
                      scode);
}

} // namespace host

/*
 * Turns an error number into a thrown DbError with a readable text. raise() is the way in:
 * composeText() looks the number up in a constant table and fills the item into the text, then the
 * constructor derives the status code from the number. The table is the only data kept between
 * calls.
 */
#include "db/db_error.h"

#include <array>
#include <string_view>

namespace tbx::db {
namespace {

struct ErrorText {
    int32_t code;
    std::string_view text; // '%' stands for the item the error is about
};

// Searched from the top, so the order of entries has no meaning as long as a number appears once.
// kReserved has no entry, so its item becomes the whole message.
constexpr std::array kErrorTexts{
    ErrorText{err::kInvalidArgument, "Invalid argument."},
    ErrorText{err::kTooManyTransactions, "Could not start a transaction: one is already active."},
    ErrorText{err::kTableExists, "Table '%' already exists."},
    ErrorText{err::kUpdateWithoutAddNew, "Update or CancelUpdate without AddNew or Edit."},
    ErrorText{err::kNoCurrentRecord, "No current record."},
    ErrorText{err::kDuplicateValues, "The changes would create duplicate values in the table."},
    ErrorText{err::kFileNotFound, "Could not find file '%'."},
    ErrorText{err::kReadOnly, "Cannot update. Database or object is read-only."},
    ErrorText{err::kNoTransaction, "Commit or rollback without a transaction begun."},
    ErrorText{err::kDiskError, "Disk or network error."},
    ErrorText{err::kCorruptFile, "Cannot open database '%': the file may be damaged."},
    ErrorText{err::kUnknownName, "The name '%' is not a field of the table or a valid expression."},
    ErrorText{err::kExpressionSyntax, "Syntax error in query expression '%'."},
    ErrorText{err::kInputTableMissing, "Cannot find the input table or query '%'."},
    ErrorText{err::kInvalidStatement, "Invalid SQL statement '%'."},
    ErrorText{err::kFieldNotUpdatable, "Field '%' cannot be updated."},
    ErrorText{err::kRecordDeleted, "Record is deleted."},
    ErrorText{err::kDatabaseExists, "Database '%' already exists."},
    ErrorText{err::kLocked, "Could not update; currently locked."},
    ErrorText{err::kItemNotFound, "Item '%' not found in this collection."},
    ErrorText{err::kCreateTableSyntax, "Syntax error in CREATE TABLE statement '%'."},
    ErrorText{err::kUnrecognizedFormat, "Unrecognized database format '%'."},
    ErrorText{err::kNumericOverflow, "Numeric field overflow."},
    ErrorText{err::kQueryTooComplex,
              "Query is too complex: its conditions nest more than % levels deep."},
    ErrorText{err::kTableMissing, "Table '%' does not exist."},
    ErrorText{err::kFieldExists, "Field '%' already exists."},
    ErrorText{err::kObjectInvalid, "Object invalid or no longer set."},
    ErrorText{err::kConversionError, "Data type conversion error."},
    ErrorText{err::kTypeMismatch, "Data type mismatch in criteria expression."},
};

// Replaces the first '%' in one step and does not scan the result again: the item "50%" with
// kTableExists gives "Table '50%' already exists." An item passed for a text without '%' is
// dropped.
std::string composeText(int32_t code, const std::string& item) {
    for (const ErrorText& entry : kErrorTexts) {
        if (entry.code != code) {
            continue;
        }
        std::string text(entry.text);
        if (const size_t at = text.find('%'); at != std::string::npos) {
            text.replace(at, 1, item);
        }
        return text;
    }
    return item.empty() ? "Database error." : item;
}

} // namespace

// The parts are joined as unsigned values because the top bit is set. Error 3376 (0x0D30) gives
// 0x800A0D30, which scodeCode(), scodeFacility() and scodeSeverity() split into 3376, 10 and 1.
DbError::DbError(int32_t errorCode, const std::string& text)
    : std::runtime_error(text), code(errorCode), description(text), source("tbxdb"),
      scode(static_cast<int32_t>(0x80000000u | (uint32_t{kErrorFacility} << 16) |
                                 (static_cast<uint32_t>(errorCode) & 0xFFFFu))) {}

void raise(int32_t code, const std::string& item) { throw DbError(code, composeText(code, item)); }

} // namespace tbx::db

// Errors of the result database layer: one exception type carrying the engine's error number,
// its text and the status code split the way the callers' error reports expect.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

namespace tbx::db {

// Error numbers the callers test or show. They keep the numbering of the original database
// engine so that code written against those numbers (3376 above all) keeps its meaning.
namespace err {
inline constexpr int32_t kReserved = 3000; // any engine error without its own number
inline constexpr int32_t kInvalidArgument = 3001;
inline constexpr int32_t kTooManyTransactions = 3003;
inline constexpr int32_t kTableExists = 3010;
inline constexpr int32_t kUpdateWithoutAddNew = 3020;
inline constexpr int32_t kNoCurrentRecord = 3021;
inline constexpr int32_t kDuplicateValues = 3022;
inline constexpr int32_t kFileNotFound = 3024;
inline constexpr int32_t kReadOnly = 3027;
inline constexpr int32_t kNoTransaction = 3034;
inline constexpr int32_t kDiskError = 3043;
inline constexpr int32_t kCorruptFile = 3049;
inline constexpr int32_t kUnknownName = 3070;
inline constexpr int32_t kExpressionSyntax = 3075;
inline constexpr int32_t kInputTableMissing = 3078;
inline constexpr int32_t kInvalidStatement = 3129;
inline constexpr int32_t kFieldNotUpdatable = 3164;
inline constexpr int32_t kRecordDeleted = 3167;
inline constexpr int32_t kDatabaseExists = 3204;
inline constexpr int32_t kLocked = 3218;
inline constexpr int32_t kItemNotFound = 3265;
inline constexpr int32_t kCreateTableSyntax = 3290;
inline constexpr int32_t kUnrecognizedFormat = 3343;
inline constexpr int32_t kNumericOverflow = 3349;
inline constexpr int32_t kQueryTooComplex = 3360;
inline constexpr int32_t kTableMissing = 3376;
inline constexpr int32_t kFieldExists = 3380;
inline constexpr int32_t kObjectInvalid = 3420;
inline constexpr int32_t kConversionError = 3421;
inline constexpr int32_t kTypeMismatch = 3464;
} // namespace err

// Status code of an error: severity bit set, facility 10 (control), the error number below.
inline constexpr int32_t kErrorFacility = 10;

class DbError : public std::runtime_error {
public:
    DbError(int32_t errorCode, const std::string& text);

    int32_t code;            // error number (err::...)
    std::string description; // the error's text
    std::string source;      // the component that raised it
    std::string helpFile;    // always empty: there is no help for database errors
    int32_t helpContext = 0; // always 0
    int32_t scode;           // status code: severity, facility, number
};

// Throws DbError with the error number and its text, with `item` filled into the texts that
// name a table, field or file.
[[noreturn]] void raise(int32_t code, const std::string& item = {});

// Splitting of a status code as the error reports show it.
constexpr int32_t scodeCode(int32_t scode) { return scode & 0xFFFF; }
constexpr int32_t scodeFacility(int32_t scode) { return (scode >> 16) & 0x1FFF; }
constexpr int32_t scodeSeverity(int32_t scode) { return (scode < 0) ? 1 : 0; }

} // namespace tbx::db

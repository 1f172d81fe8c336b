// The SQL subset of the result database (bracketed names, text literals in double or single
// quotes, #date# literals, Val(), TOP) and its translation into SQLite text. Every literal becomes
// a bound parameter; the translated text holds only names checked against the table, '?' marks
// and fixed keywords.
#pragma once

#include "db/schema_types.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tbx::db::detail {

struct Sql {
    std::string text;
    std::vector<Value> params;
};

// Deepest nesting of parentheses, NOT, Val() and signs that a condition may have. The filters
// the programs build nest two or three levels. SQLite's parser takes about 90 parentheses in a
// row, and a level of a condition becomes up to six places on its stack in the translation
// (Val() of a comparison inside an AND inside an OR).
inline constexpr int32_t kMaxConditionDepth = 12;

// A condition (filter, WHERE clause, find criteria) over the columns of `table`.
// Unknown names: kUnknownName; malformed text: kExpressionSyntax; nested deeper than
// kMaxConditionDepth: kQueryTooComplex.
Sql translateCondition(std::string_view text, const TableInfo& table);

// A sort list ("[c] ASC", "a, b DESC") over the columns of `table`.
std::string translateSort(std::string_view text, const TableInfo& table);

struct SubsetStatement {
    enum class Kind { CreateTable, Delete, DropTable, SelectInto, Select };
    Kind kind = Kind::Select;
    std::string table;                      // the table the statement works on (the target)
    std::string source;                     // SELECT ... INTO: the table copied from
    std::vector<ColumnInfo> columns;        // CREATE TABLE: the columns in order
    std::vector<std::string> selectColumns; // SELECT: the listed columns, empty for '*'
    std::string where;                      // text of the WHERE condition, empty for none
    std::string orderBy;                    // text of the ORDER BY list, empty for none
    int64_t top = -1;                       // SELECT TOP n, -1 for all rows
};

// Parses one statement of the subset; kInvalidStatement when it is none of them,
// kCreateTableSyntax for a malformed table definition.
SubsetStatement parseStatement(std::string_view text);

// A table name as a record set's SQL may give it: "[t]" or "t"; empty when the text is
// something else.
std::string plainTableName(std::string_view text);

} // namespace tbx::db::detail

/*
 * Finds columns by name, and makes and converts the single values that pass to and from the
 * database. Each factory starts from a null Value and sets the kind and the one field that kind
 * uses. The other fields keep their defaults, so equality depends on kind and content alone:
 * integer 1 and real 1.0 are not equal.
 */
#include "db/schema_types.h"

#include "db/coerce.h"

#include <algorithm>

namespace tbx::db {

const ColumnInfo* TableInfo::find(std::string_view columnName) const {
    const auto it = std::find_if(columns.begin(), columns.end(),
                                 [&](const ColumnInfo& c) { return sameName(c.name, columnName); });
    // The pointer leads into columns and dangles once that vector is changed.
    return it == columns.end() ? nullptr : &*it;
}

Value Value::integer(int64_t v) {
    Value out;
    out.kind_ = Kind::Integer;
    out.integer_ = v;
    return out;
}

Value Value::real(double v) {
    Value out;
    out.kind_ = Kind::Real;
    out.real_ = v;
    return out;
}

Value Value::text(std::string v) {
    Value out;
    out.kind_ = Kind::Text;
    out.text_ = std::move(v);
    return out;
}

double Value::toDouble() const {
    switch (kind_) {
    case Kind::Integer:
        return static_cast<double>(integer_);
    case Kind::Real:
        return real_;
    case Kind::Text:
        return parseNumber(text_).value_or(0.0);
    case Kind::Null:
        break;
    }
    return 0.0;
}

std::string Value::toString() const {
    switch (kind_) {
    case Kind::Integer:
        return std::to_string(integer_);
    case Kind::Real:
        return formatReal(real_);
    case Kind::Text:
        return text_;
    case Kind::Null:
        break;
    }
    return {};
}

bool sameName(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return asciiLower(x) == asciiLower(y);
           });
}

} // namespace tbx::db

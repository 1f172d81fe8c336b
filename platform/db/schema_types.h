// Column types, column and table descriptions, and the values that cross the record-set layer.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tbx::db {

// Column types by their catalogue type codes (the codes the schema services take).
enum class FieldType : int32_t {
    YesNo = 11,
    Byte = 17,
    Short = 2,
    Long = 3,
    Single = 4,
    Double = 5,
    DateTime = 7,
    Text = 202,
};

// Width of a text column declared without one.
inline constexpr int32_t kDefaultTextWidth = 255;

struct ColumnInfo {
    std::string name;
    FieldType type = FieldType::Long;
    int32_t size = 0;                   // declared width of a text column, else 0
    bool counter = false;               // a Long that the database numbers itself on insert
    std::optional<double> defaultValue; // value a new row takes when the column is not given

    int32_t typeCode() const { return static_cast<int32_t>(type); }
};

struct TableInfo {
    std::string name;
    std::vector<ColumnInfo> columns;

    // Column by name, compared without regard to ASCII case; null when there is none.
    const ColumnInfo* find(std::string_view columnName) const;
};

// A column to create: name, catalogue type code and (for text) width.
struct ColumnSpec {
    std::string name;
    int32_t typeCode = static_cast<int32_t>(FieldType::Long);
    int32_t size = 0;
};

// One value read from or written to the database.
class Value {
public:
    enum class Kind { Null, Integer, Real, Text };

    Value() = default;
    static Value integer(int64_t v);
    static Value real(double v);
    static Value text(std::string v);

    Kind kind() const { return kind_; }
    bool isNull() const { return kind_ == Kind::Null; }
    int64_t asInteger() const { return integer_; }
    double asReal() const { return real_; }
    const std::string& asText() const { return text_; }

    // A number as a double (a text holding a number is read in the C locale; otherwise 0).
    double toDouble() const;
    // The value as text: integers in decimal, reals in their shortest exact form, null empty.
    std::string toString() const;

    friend bool operator==(const Value&, const Value&) = default;

private:
    Kind kind_ = Kind::Null;
    int64_t integer_ = 0;
    double real_ = 0.0;
    std::string text_;
};

// ASCII case-insensitive equality of names.
bool sameName(std::string_view a, std::string_view b);

} // namespace tbx::db

// Field layouts of the typed structures, as the structure defaults reader walks them. Each
// layout is built from the same list as the public record it describes, so names, offsets,
// widths and counts always agree with the record.
#pragma once

#include <cstdint>
#include <iterator>
#include <span>

namespace qvtbx {

// How the defaults reader treats a field.
enum class FieldRead : uint8_t {
    Scalar, // one value of the field's parser code
    Array,  // `count` values of the parser code, one after another from the field's start
    Unread, // declared, never read: keeps the zero of the cleared buffer
};

// Parser type codes of the defaults file.
enum ParserCode : uint8_t {
    kParseUChar = 0,
    kParseChar = 1,
    kParseUShort = 2,
    kParseShort = 3,
    kParseUInt = 4,
    kParseInt = 5,
    kParseULong = 6,
    kParseLong = 7,
    kParseFloat = 8,
    kParseDouble = 9,
};

// Bytes one value of a parser code occupies (0 for a code above 9).
constexpr uint32_t ParserWidth(uint32_t code) {
    constexpr uint8_t kWidths[] = {1, 1, 2, 2, 4, 4, 4, 4, 4, 8};
    return code < std::size(kWidths) ? kWidths[code] : 0;
}

struct FieldLayout {
    const char* key; // the field's name, which is its key in the defaults file
    uint32_t offset; // byte offset in the record
    uint32_t size;   // bytes the declared field occupies
    uint32_t count;  // values an Array read takes (0 for Scalar)
    uint8_t code;    // parser code of each value
    FieldRead read;
};

struct RecordLayout {
    const char* name; // the structure name, as the iType catalogue gives it
    uint32_t size;    // the record's size in bytes
    std::span<const FieldLayout> fields;
};

// True when every value a field's read writes stays inside the field, and every field inside
// the record: a defaults value can then never write past its field or its record.
constexpr bool ReadsStayInside(std::span<const FieldLayout> fields, uint32_t recordSize) {
    for (const FieldLayout& field : fields) {
        const uint32_t width = ParserWidth(field.code);
        const uint32_t extent = field.read == FieldRead::Array ? width * field.count : width;
        if (width == 0 || extent > field.size || field.offset + field.size > recordSize) {
            return false;
        }
    }
    return true;
}

// The record layouts of each structure family, one list per family.
std::span<const RecordLayout> AtmLayouts();
std::span<const RecordLayout> EthLayouts();
std::span<const RecordLayout> FrLayouts();
std::span<const RecordLayout> FstLayouts();
std::span<const RecordLayout> GigLayouts();
std::span<const RecordLayout> L3Layouts();
std::span<const RecordLayout> Layer3Layouts();
std::span<const RecordLayout> PppLayouts();
std::span<const RecordLayout> PosLayouts();
std::span<const RecordLayout> StreamLayouts();
std::span<const RecordLayout> TcpLayouts();
// The families read by the reader of the remaining structures.
std::span<const RecordLayout> WanLayouts();
std::span<const RecordLayout> FcLayouts();
std::span<const RecordLayout> MplsLayouts();
std::span<const RecordLayout> PhyLayouts();
std::span<const RecordLayout> IgmpIpv6Layouts();
std::span<const RecordLayout> SubprocessLayouts();
std::span<const RecordLayout> PortLayouts();
std::span<const RecordLayout> CaptureLayouts();
std::span<const RecordLayout> MiscLayouts();
std::span<const RecordLayout> AtmHdLayouts();
std::span<const RecordLayout> StreamObjectLayouts();

// A structure family as the defaults reader chooses it: by the leading characters of the
// structure name (compared with case), or, with an empty prefix, as one of the families of the
// remaining structures.
struct LayoutFamily {
    const char* prefix;
    std::span<const RecordLayout> (*layouts)();
};

// The families in the order the reader tries their prefixes, then the remaining families.
std::span<const LayoutFamily> LayoutFamilies();

// The layout of a structure by its exact name, or null.
const RecordLayout* FindRecordLayout(const char* name);

} // namespace qvtbx

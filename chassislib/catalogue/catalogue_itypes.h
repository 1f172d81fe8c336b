// The iType catalogue: each known structure type code with its command name (the public constant
// of the code) and the name of the structure it carries. Special structure names: "0" for a
// command without data, "UChar" for a byte buffer, "ULong" for 32-bit words, "Char" for text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace qvtbx {

struct ITypeCatalogueRow {
    uint16_t iType;
    const char* command;   // at most 41 characters
    const char* structure; // at most 35 characters
};

inline constexpr std::size_t kCommandNameSize = 42;
inline constexpr std::size_t kStructureNameSize = 36;

// All rows in ascending iType order (808 of them).
std::span<const ITypeCatalogueRow> ITypeCatalogueRows();

// The row of an iType; null for a code outside the catalogue.
const ITypeCatalogueRow* FindIType(int32_t iType);

// Copies the iType's command and structure names into the two buffers (each cut to its size; a
// null buffer is skipped): 0, or -5 for an iType outside the catalogue (buffers untouched).
int32_t GetITypeStrings(int32_t iType, char* command, std::size_t commandSize, char* structure,
                        std::size_t structureSize);

} // namespace qvtbx

// The structure defaults reader over arbitrary defaults files, table-wise over the iType
// catalogue and the structure layouts, into callers' buffers of arbitrary sizes.
//
// Input: four bytes that choose the call, then the defaults file.
//   bytes 0-1  a row of the iType catalogue (its command and structure)
//   byte 2     the caller's buffer size: low two bits the rule, the rest its amount
//   byte 3     bit 7 set: the structure is instead one of the layouts (or UChar, ULong, an
//              unknown name), chosen with byte 0; bits 0-6 the card model name
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <vector>

#include "catalogue/catalogue_itypes.h"
#include "catalogue/constant_table.h"
#include "catalogue/structure_defaults.h"
#include "catalogue/structure_layouts.h"
#include "fuzz_support.h"

namespace {

constexpr std::size_t kHeader = 4;
// The record size assumed for the raw arrays and structures without a layout when sizing the
// caller's buffer.
constexpr uint32_t kRawRecord = 16;

// Every structure name the reader knows, then the raw arrays and names it does not know.
std::vector<const char*> StructureNames() {
    std::vector<const char*> names;
    for (const qvtbx::LayoutFamily& family : qvtbx::LayoutFamilies()) {
        for (const qvtbx::RecordLayout& layout : family.layouts()) {
            names.push_back(layout.name);
        }
    }
    for (const char* other : {"UChar", "ULong", "Char", "0", "ETHNoSuchStructure", ""}) {
        names.push_back(other);
    }
    return names;
}

const char* CardModelName(uint8_t choice) {
    const auto rows = qvtbx::CardModelNameRows();
    const std::size_t index = choice % (rows.size() + 2);
    if (index >= rows.size()) {
        return index == rows.size() ? "" : "CM_NoSuchCard";
    }
    const qvtbx::CardModelNameRow& row = rows[index];
    if (row.textLinkName != nullptr) {
        return row.textLinkName;
    }
    return row.messageLinkName != nullptr ? row.messageLinkName : "CM_UNKNOWN";
}

// Whole records, a record off by a few bytes, a small raw size, or records less one byte.
uint32_t CallerSize(uint8_t choice, uint32_t recordSize) {
    const uint32_t amount = choice >> 2;
    switch (choice & 3) {
    case 0:
        return recordSize * (amount % 4);
    case 1: {
        const int64_t offBy = static_cast<int64_t>(recordSize) + amount - 32;
        return offBy > 0 ? static_cast<uint32_t>(offBy) : 0;
    }
    case 2:
        return amount;
    default:
        return recordSize * (amount % 4 + 1) - 1;
    }
}

bool AllRecordsEqual(const uint8_t* buffer, uint32_t size, uint32_t recordSize) {
    for (uint32_t offset = recordSize; offset + recordSize <= size; offset += recordSize) {
        if (std::memcmp(buffer, buffer + offset, recordSize) != 0) {
            return false;
        }
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    static const std::vector<const char*> structures = StructureNames();
    static fuzz::InputFile file;
    if (size < kHeader) {
        return 0;
    }
    const auto rows = qvtbx::ITypeCatalogueRows();
    const qvtbx::ITypeCatalogueRow& row = rows[(data[0] | data[1] << 8) % rows.size()];
    const bool anyStructure = (data[3] & 0x80) != 0;
    const char* structure =
        anyStructure ? structures[(data[0] | data[1] << 8) % structures.size()] : row.structure;
    const char* cardModel = CardModelName(data[3] & 0x7F);
    const qvtbx::RecordLayout* layout = qvtbx::FindRecordLayout(structure);
    const uint32_t recordSize = layout != nullptr ? layout->size : kRawRecord;
    const uint32_t callerSize = CallerSize(data[2], recordSize);
    file.Write(data + kHeader, size - kHeader);

    qvtbx::StructureDefaults defaults;
    fuzz::Check(defaults.SetFile(file.Path().c_str()) == 1, "the defaults file opens");
    fuzz::ExactBuffer buffer(callerSize);
    const int32_t filled =
        defaults.Fill(row.command, cardModel, structure, buffer.data(), callerSize);
    fuzz::Check(filled == 1 || filled == -5, "Fill answers 1 or -5 with a file");
    if (filled == 1) {
        fuzz::Check(callerSize > 0, "an empty buffer is never filled");
        fuzz::Check(layout == nullptr || (callerSize % recordSize == 0 &&
                                          AllRecordsEqual(buffer.data(), callerSize, recordSize)),
                    "a filled buffer holds whole records, each a copy of the first");
    }

    // Without a matching record the structure is still read from the whole file.
    if (filled != 1) {
        uint32_t readSize = 0;
        const int32_t read =
            defaults.ReadStructure(structure, buffer.data(), callerSize, &readSize);
        fuzz::Check(read == 0 || read == 1, "ReadStructure answers 0 or 1");
        if (layout != nullptr) {
            fuzz::Check(readSize == layout->size, "the record size is the layout's");
            fuzz::Check(read == 0 || callerSize >= readSize, "a read record fits the buffer");
        }
    }
    return 0;
}

// The structure defaults file of a link: choosing the file, selecting the record for a command
// and card model, and filling a structure's fields from it.
#include "catalogue/structure_defaults.h"

#include <cstring>
#include <optional>

#include "catalogue/constant_table.h"
#include "catalogue/profile_file.h"
#include "catalogue/qvtbx_constants.h"
#include "catalogue/record_file.h"
#include "catalogue/structure_layouts.h"

namespace qvtbx {
namespace {

constexpr std::size_t kMaxCandidatePath = 259;

// The raw arrays: the whole buffer is an array of this element, read from this key.
struct RawArray {
    const char* name;
    const char* key;
    uint32_t code;
};
constexpr RawArray kUChar{"UChar", "[unsigned char]", kParseUChar};
constexpr RawArray kULong{"ULong", "[unsigned long]", kParseULong};

bool StartsWith(const char* text, const char* prefix) {
    return std::strncmp(text, prefix, std::strlen(prefix)) == 0;
}

} // namespace

StructureDefaults::StructureDefaults() = default;
StructureDefaults::~StructureDefaults() = default;

int32_t StructureDefaults::SetFile(const char* path) {
    if (path == nullptr) {
        return PARAMETER_RANGE;
    }
    const std::string asGiven = std::string(path).substr(0, kMaxCandidatePath);
    const std::string inSystem = InSystemDirectory(path).substr(0, kMaxCandidatePath);
    for (const std::string& candidate : {asGiven, inSystem}) {
        if (candidate.empty()) {
            continue;
        }
        int32_t opened = 0;
        auto file = std::make_unique<RecordFile>(candidate.c_str(), &opened);
        if (opened == 1) {
            file_ = std::move(file);
            return 1;
        }
    }
    return FILE_IO_ERROR;
}

int32_t StructureDefaults::Fill(const char* command, const char* cardModel, const char* structure,
                                void* buffer, uint32_t size) {
    if (command == nullptr || cardModel == nullptr) {
        return PARAMETER_RANGE;
    }
    if (file_ == nullptr) {
        return FILE_IO_ERROR;
    }
    const char* const keys[] = {"iType", "iCardModel"};
    const char* const values[] = {command, cardModel};
    if (file_->SelectRecord(keys, values, 2) != 1) {
        return PARAMETER_RANGE;
    }
    return FillStructure(structure, buffer, size) == 1 ? 1 : PARAMETER_RANGE;
}

int32_t StructureDefaults::FillStructure(const char* structure, void* buffer, uint32_t size) {
    uint32_t recordSize = 0;
    if (ReadStructure(structure, buffer, size, &recordSize) != 1) {
        return 0;
    }
    return ReplicateRecords(buffer, size, recordSize);
}

int32_t StructureDefaults::ReadStructure(const char* structure, void* buffer, uint32_t size,
                                         uint32_t* recordSize) {
    if (structure == nullptr || recordSize == nullptr || (buffer == nullptr && size > 0)) {
        return 0;
    }
    auto* bytes = static_cast<uint8_t*>(buffer);
    if (size > 0) {
        std::memset(bytes, 0, size);
    }
    *recordSize = 0;
    for (const LayoutFamily& family : LayoutFamilies()) {
        if (*family.prefix != '\0' && StartsWith(structure, family.prefix)) {
            return ReadFamilyStructure(family.layouts(), structure, bytes, size, recordSize);
        }
    }
    return ReadOtherStructure(structure, bytes, size, recordSize);
}

bool StructureDefaults::ReadFamilyStructure(std::span<const RecordLayout> layouts,
                                            const char* structure, uint8_t* buffer, uint32_t size,
                                            uint32_t* recordSize) const {
    for (const RecordLayout& layout : layouts) {
        if (std::strcmp(layout.name, structure) == 0) {
            *recordSize = layout.size;
            return size >= layout.size && ReadFields(layout, buffer);
        }
    }
    return true;
}

bool StructureDefaults::ReadOtherStructure(const char* structure, uint8_t* buffer, uint32_t size,
                                           uint32_t* recordSize) const {
    if (std::strcmp(structure, kUChar.name) == 0) {
        *recordSize = size;
        return size > 0 && ReadRawArray(kUChar.key, buffer, kUChar.code, size);
    }
    if (std::strcmp(structure, kULong.name) == 0) {
        *recordSize = size;
        return size >= 4 && size % 4 == 0 &&
               ReadRawArray(kULong.key, buffer, kULong.code, size / 4);
    }
    for (const LayoutFamily& family : LayoutFamilies()) {
        if (*family.prefix != '\0') {
            continue;
        }
        if (!ReadFamilyStructure(family.layouts(), structure, buffer, size, recordSize)) {
            return false;
        }
        if (*recordSize != 0) {
            return true;
        }
    }
    return true;
}

bool StructureDefaults::ReadFields(const RecordLayout& layout, uint8_t* record) const {
    for (const FieldLayout& field : layout.fields) {
        uint8_t* place = record + field.offset;
        if (field.read == FieldRead::Scalar) {
            std::string text;
            GetValue(field.key, text);
            if (ParseScalar(text.c_str(), place, field.code) != 1) {
                return false;
            }
        } else if (field.read == FieldRead::Array &&
                   !ReadRawArray(field.key, place, field.code, field.count)) {
            return false;
        }
    }
    return true;
}

bool StructureDefaults::ReadRawArray(const char* key, uint8_t* buffer, uint32_t code,
                                     uint32_t count) const {
    std::string text;
    GetRawValue(key, text);
    return ParseArray(text.c_str(), buffer, code, count) == 1;
}

void StructureDefaults::GetRawValue(const char* key, std::string& text) const {
    text.clear();
    if (file_ != nullptr) {
        file_->GetValue(key, text);
    }
}

int32_t StructureDefaults::GetValue(const char* key, std::string& text) const {
    text.clear();
    if (file_ == nullptr || file_->GetValue(key, text) != 1) {
        return 0;
    }
    if (IsNumericText(text.c_str())) {
        return 1;
    }
    const std::optional<int32_t> value = FindConstant(text);
    text = value ? std::to_string(*value) : "0";
    return value ? 1 : 0;
}

int32_t StructureDefaults::ReplicateRecords(void* buffer, uint32_t size, uint32_t recordSize) {
    if (recordSize == 0 || size % recordSize != 0) {
        return 0;
    }
    auto* bytes = static_cast<uint8_t*>(buffer);
    for (uint32_t offset = recordSize; offset < size; offset += recordSize) {
        std::memcpy(bytes + offset, bytes, recordSize);
    }
    return 1;
}

} // namespace qvtbx

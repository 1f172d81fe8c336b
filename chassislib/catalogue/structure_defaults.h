// Reader of the structure defaults file ("toolvane.dft"): picks the record of the file meant for
// a command (iType) and card model and fills a caller's typed structure from it, field by field,
// with the layout of the structure. One reader per link, used on the caller's thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>

namespace qvtbx {

class RecordFile;
struct RecordLayout;

// The defaults file every link tries when it is created.
inline constexpr const char* kStructureDefaultsFileName = "toolvane.dft";

// True when the text begins with a digit or a minus sign (false for a null text).
bool IsNumericText(const char* text);

class StructureDefaults {
public:
    StructureDefaults();
    virtual ~StructureDefaults();
    StructureDefaults(const StructureDefaults&) = delete;
    StructureDefaults& operator=(const StructureDefaults&) = delete;

    // Makes `path` the defaults file, sought as given and then in the system directory: 1 when
    // it opened (it replaces the earlier file), -5 for a null path, -36 when it was found
    // nowhere (the earlier file stays).
    int32_t SetFile(const char* path);
    bool HasFile() const { return file_ != nullptr; }

    // Fills `buffer` (`size` bytes, one or more records) with the defaults of the record whose
    // iType is `command` and whose iCardModel is `cardModel` (or that names no card model); the
    // structure named `structure` gives the field layout. 1 when filled; -5 for a null command
    // or model name, no matching record, a structure without a layout, a buffer that is no
    // whole number of records, or a value that cannot be read; -36 without a defaults file.
    int32_t Fill(const char* command, const char* cardModel, const char* structure, void* buffer,
                 uint32_t size);

    // Reads one record's worth into the buffer and repeats it over the rest: 1 or 0.
    int32_t FillStructure(const char* structure, void* buffer, uint32_t size);

    // Clears the whole buffer and reads the fields of the named structure from the selected
    // record; *recordSize receives the structure's size (0 for a name without a layout).
    // 1, or 0 when the name is null, the buffer too small for one record or a value unreadable.
    int32_t ReadStructure(const char* structure, void* buffer, uint32_t size, uint32_t* recordSize);

    // The value of `key` in the selected record: a numeric text as it stands, a constant's name
    // replaced by its decimal value (1); a name of no constant becomes "0" and a missing key
    // the empty text (0).
    int32_t GetValue(const char* key, std::string& text) const;

    // Reads `text` by the rule of parser `code` (0 to 9) into the value at `field`, as wide as
    // the code says: 1, also when the text is empty or starts no number (the value then stays);
    // 0 for a null text or a code above 9.
    static int32_t ParseScalar(const char* text, void* field, uint32_t code);

    // Reads the blank-separated values of `text` (its first 199 characters) into `count` values
    // of parser `code` from `first` on; the last value given repeats to the end, extra values are
    // ignored. Each value is a number or a constant's name. 1; 0 for a null text, a code above 9
    // or a value that is neither a number nor a constant's name.
    static int32_t ParseArray(const char* text, void* first, uint32_t code, uint32_t count);

    // Copies the first record of the buffer into each further one: 1, or 0 when the record size
    // is 0 or the buffer is no whole number of records.
    static int32_t ReplicateRecords(void* buffer, uint32_t size, uint32_t recordSize);

private:
    // The value of `key` in the selected record as it stands (empty when missing).
    void GetRawValue(const char* key, std::string& text) const;
    // Reads a structure of `layouts` by its exact name; a name the family lacks succeeds with
    // the record size left 0.
    bool ReadFamilyStructure(std::span<const RecordLayout> layouts, const char* structure,
                             uint8_t* buffer, uint32_t size, uint32_t* recordSize) const;
    // The reader of the structures whose names begin with none of the family prefixes,
    // including the raw arrays UChar and ULong.
    bool ReadOtherStructure(const char* structure, uint8_t* buffer, uint32_t size,
                            uint32_t* recordSize) const;
    bool ReadFields(const RecordLayout& layout, uint8_t* record) const;
    bool ReadRawArray(const char* key, uint8_t* buffer, uint32_t code, uint32_t count) const;

    std::unique_ptr<RecordFile> file_;
};

} // namespace qvtbx

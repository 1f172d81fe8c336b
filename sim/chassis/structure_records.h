// The structure records of the controller's text transfers as the emulated controller reads
// and writes them: code, flag, length, data in four characters per three bytes (each a six-bit
// value plus 0x30), and the complemented 8-bit sum of the characters before the checksum.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace chassis_sim {

struct StructureRecord {
    int32_t code = 0;
    std::vector<uint8_t> data;
};

// Reads a record as a download carries it (line breaks removed); the length-0 form is the code
// alone. No value for a malformed record, a wrong checksum or a length that does not match.
std::optional<StructureRecord> ParseStructureRecord(const std::string& text);
// "%02X1%04X", the data and the checksum: the record an upload reply carries.
std::string FormatStructureRecord(int32_t code, const std::vector<uint8_t>& data);

} // namespace chassis_sim

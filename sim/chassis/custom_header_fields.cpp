#include "custom_header_fields.h"

#include <algorithm>

namespace chassis_sim {
namespace {

// The head of a typed record's message form and the raw header behind it.
constexpr size_t kRecordRangeOffset = 34, kRecordRange = 36, kRecordHeader = 40;
constexpr size_t kRecordHeaderBytes = 64;
// The raw data header of a stored definition: the count, six zero bytes, the data.
constexpr size_t kRawCount = 0, kRawData = 8, kRawDataBytes = 128;

uint16_t Get16(const uint8_t* bytes) { return static_cast<uint16_t>(bytes[0] << 8 | bytes[1]); }

} // namespace

void ReadRecordCustomHeader(StreamCustomHeader& header, const std::vector<uint8_t>& body,
                            size_t at) {
    if (body.size() < at + kRecordHeader + kRecordHeaderBytes) {
        return;
    }
    header.present = true;
    header.range_offset = Get16(body.data() + at + kRecordRangeOffset);
    header.range = Get16(body.data() + at + kRecordRange);
    const auto first = body.begin() + static_cast<std::ptrdiff_t>(at + kRecordHeader);
    header.bytes.assign(first, first + static_cast<std::ptrdiff_t>(kRecordHeaderBytes));
}

void ReadDefinitionCustomHeader(StreamCustomHeader& header, const uint8_t* raw, size_t size) {
    if (size < kRawData + kRawDataBytes) {
        return;
    }
    header.present = true;
    header.range_offset = 0;
    header.range = std::min<uint16_t>(Get16(raw + kRawCount), kRawDataBytes);
    header.bytes.assign(raw + kRawData, raw + kRawData + header.range);
}

} // namespace chassis_sim

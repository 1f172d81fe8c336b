// CRC-16 of the 256-byte data records that controllers and cards exchange: polynomial 0x8005,
// initial value 0, no reflection, no final XOR. A record's first 16-bit word (big-endian) is the
// CRC of its other 254 bytes.
#pragma once

#include <cstdint>

namespace qvtbx {

constexpr int32_t kDataRecordSize = 256;

uint16_t Crc16(const uint8_t* bytes, int32_t length);

// 1 when the record's leading word equals the CRC of bytes 2 to 255, -29 when it differs, -5
// without a record.
int32_t CheckRecordCrc(const uint8_t* record);

} // namespace qvtbx

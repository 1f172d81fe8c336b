#include "msglink/crc16.h"

#include "base/byte_order.h"
#include "catalogue/qvtbx_constants.h"

#include <array>

namespace qvtbx {
namespace {

constexpr uint16_t kPolynomial = 0x8005;

constexpr std::array<uint16_t, 256> MakeTable() {
    std::array<uint16_t, 256> table{};
    for (uint32_t byte = 0; byte < 256; ++byte) {
        uint16_t crc = static_cast<uint16_t>(byte << 8);
        for (int bit = 0; bit < 8; ++bit) {
            crc = static_cast<uint16_t>((crc & 0x8000) != 0 ? (crc << 1) ^ kPolynomial : crc << 1);
        }
        table[byte] = crc;
    }
    return table;
}

constexpr std::array<uint16_t, 256> kTable = MakeTable();
static_assert(kTable[1] == 0x8005 && kTable[255] == 0x0202);

} // namespace

uint16_t Crc16(const uint8_t* bytes, int32_t length) {
    uint16_t crc = 0;
    for (int32_t i = 0; i < length; ++i) {
        crc = static_cast<uint16_t>((crc << 8) ^ kTable[((crc >> 8) ^ bytes[i]) & 0xFF]);
    }
    return crc;
}

int32_t CheckRecordCrc(const uint8_t* record) {
    if (record == nullptr) {
        return PARAMETER_RANGE;
    }
    return ReadU16BE(record, 0) == Crc16(record + 2, kDataRecordSize - 2) ? 1 : CRC_ERROR;
}

} // namespace qvtbx

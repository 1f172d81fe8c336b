#include "cards/gigabit/gigabit_b_structures.h"

#include "base/byte_order.h"
#include "catalogue/qvtbx_constants.h"
#include "catalogue/structs/eth_structs.h"
#include "catalogue/structs/fst_structs.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <iterator>

namespace qvtbx::gig_b {
namespace {

// clang-format off
constexpr OwnRow kRows[] = {
    // iType                        size check text kind
    {FST_PROTOCOL_PARAMETERS,       52,  0,    23,  0},
    {FST_PROTOCOL_PARAMETER_INFO,   52,  48,   151, 1},
    {ETH_WRITE_MII,                 6,   0,    26,  2},
    {ETH_SET_SPEED,                 4,   0,    27,  0},
    {ETH_FIND_MII_ADDR_INFO,        6,   6,    24,  1},
    {ETH_READ_MII_INFO,             6,   6,    25,  1},
    {ETH_EXTENDED_CARD_INFO,        96,  96,   53,  1},
    {ETH_QOS_COUNTER_INFO,          80,  80,   54,  1},
    {ETH_EXTENDED_COUNTER_INFO,     128, 96,   53,  1},
};
// clang-format on

constexpr int32_t kProtocolBody = 48;
constexpr int32_t kProtocolAddresses = 32; // two MAC and five IPv4 addresses
constexpr int32_t kSpeed100 = 8, kSpeed1000 = 64;

// The extended counters: which reply words (by byte offset, -1: none) make the high and low
// words of the first seven 64-bit counters.
constexpr std::array<std::array<int8_t, 2>, 7> kExtendedCounters = {{
    {-1, 44},
    {-1, 48},
    {-1, 52},
    {20, 24},
    {16, 12},
    {28, 40},
    {32, 36},
}};

void PutU16(std::vector<uint8_t>& body, size_t at, uint32_t value) {
    WriteU16BE(body.data() + at, 0, static_cast<uint16_t>(value));
}

void PutWord(void* record, size_t at, uint32_t value) {
    std::memcpy(static_cast<uint8_t*>(record) + at, &value, sizeof value);
}

uint32_t Word(const uint8_t* reply, int32_t at) { return ReadU32BE(reply + at, 0); }

void EncodeMii(const ETHMII& mii, uint32_t address, uint32_t reg, std::vector<uint8_t>& body) {
    body.assign(6, 0);
    PutU16(body, 0, address);
    PutU16(body, 2, reg);
    PutU16(body, 4, mii.uiValue);
}

int32_t DecodeWords(const uint8_t* reply, int32_t reply_length, void* record, int32_t capacity,
                    int32_t words) {
    if (reply_length < 4 * words || capacity < 4 * words) {
        return 0;
    }
    for (int32_t i = 0; i < words; ++i) {
        PutWord(record, 4 * static_cast<size_t>(i), Word(reply, 4 * i));
    }
    return 4 * words;
}

} // namespace

const OwnRow* FindOwn(int32_t iType) {
    const auto found = std::find_if(std::begin(kRows), std::end(kRows),
                                    [iType](const OwnRow& row) { return row.iType == iType; });
    return found != std::end(kRows) ? found : nullptr;
}

const OwnRow* OwnRows(int32_t* count) {
    *count = static_cast<int32_t>(std::size(kRows));
    return kRows;
}

void EncodeOwn(int32_t iType, int32_t i2, int32_t i3, const void* data, int32_t length,
               std::vector<uint8_t>& body) {
    body.clear();
    const OwnRow* row = FindOwn(iType);
    if (row == nullptr || data == nullptr || length != row->size) {
        return;
    }
    switch (iType) {
    case FST_PROTOCOL_PARAMETERS: {
        FSTProtocolParameters parameters;
        std::memcpy(&parameters, data, sizeof parameters);
        body.assign(kProtocolBody, 0);
        std::memcpy(body.data(), &parameters, kProtocolAddresses);
        const uint32_t words[4] = {parameters.ulProtocolResponse, parameters.ulProtocolGenerate,
                                   parameters.ulARPPeriod, parameters.ulPINGPeriod};
        for (size_t i = 0; i < 4; ++i) {
            WriteU32BE(body.data() + kProtocolAddresses + 4 * i, 0, words[i]);
        }
        break;
    }
    case ETH_WRITE_MII:
    case ETH_FIND_MII_ADDR_INFO:
    case ETH_READ_MII_INFO: {
        ETHMII mii;
        std::memcpy(&mii, data, sizeof mii);
        const bool given = iType == ETH_READ_MII_INFO && (i2 > 0 || i3 > 0);
        EncodeMii(mii, given ? static_cast<uint32_t>(i2) : mii.uiAddress,
                  given ? static_cast<uint32_t>(i3) : mii.uiRegister, body);
        break;
    }
    case ETH_SET_SPEED: {
        int32_t speed = 0;
        std::memcpy(&speed, data, sizeof speed);
        if (speed == kSpeed100 || speed == kSpeed1000) {
            body.assign(6, 0);
            PutU16(body, 2, 0xFFFF);
            PutU16(body, 4, speed == kSpeed100 ? 100u : 1000u);
        }
        break;
    }
    default:
        break; // the reads send no body
    }
}

int32_t DecodeOwn(int32_t iType, const uint8_t* reply, int32_t reply_length, void* record,
                  int32_t capacity, int32_t length_argument) {
    const OwnRow* row = FindOwn(iType);
    if (row == nullptr || reply == nullptr || record == nullptr || length_argument != row->check ||
        capacity < row->size) {
        return 0;
    }
    switch (iType) {
    case FST_PROTOCOL_PARAMETER_INFO: {
        if (reply_length < kProtocolBody) {
            return 0;
        }
        FSTProtocolParameters parameters{};
        std::memcpy(&parameters, reply, kProtocolAddresses);
        parameters.ulProtocolResponse = Word(reply, 32);
        parameters.ulProtocolGenerate = Word(reply, 36);
        parameters.ulARPPeriod = Word(reply, 40);
        parameters.ulPINGPeriod = Word(reply, 44);
        std::memcpy(record, &parameters, sizeof parameters);
        return sizeof parameters;
    }
    case ETH_FIND_MII_ADDR_INFO:
    case ETH_READ_MII_INFO: {
        if (reply_length < 6) {
            return 0;
        }
        const ETHMII mii{ReadU16BE(reply, 0), ReadU16BE(reply, 2), ReadU16BE(reply, 4)};
        std::memcpy(record, &mii, sizeof mii);
        return sizeof mii;
    }
    case ETH_EXTENDED_CARD_INFO:
        return DecodeWords(reply, reply_length, record, capacity, 24);
    case ETH_QOS_COUNTER_INFO:
        return DecodeWords(reply, reply_length, record, capacity, 20);
    case ETH_EXTENDED_COUNTER_INFO: {
        if (reply_length < 56) {
            return 0;
        }
        std::memset(record, 0, static_cast<size_t>(row->size));
        for (size_t i = 0; i < kExtendedCounters.size(); ++i) {
            const auto [high, low] = kExtendedCounters[i];
            PutWord(record, 8 * i, high < 0 ? 0u : Word(reply, high));
            PutWord(record, 8 * i + 4, Word(reply, low));
        }
        return row->size;
    }
    default:
        return 0;
    }
}

} // namespace qvtbx::gig_b

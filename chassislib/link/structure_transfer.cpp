// Structure transfer over the text link: "EDL" downloads a structure record to a card's port
// (or to the current group), "EUL" asks for one and the reply carries it back. Also the
// structure codes by which a card knows what a record holds.
#include "link/structure_transfer.h"

#include "base/byte_order.h"
#include "base/result_codes.h"
#include "cards/card_driver.h"
#include "catalogue/qvtbx_constants.h"
#include "link/link_port.h"
#include "link/reply_reader.h"

#include <algorithm>
#include <cctype>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <vector>

namespace qvtbx {
namespace {

constexpr char kOffset = 0x30;
constexpr int32_t kNoCode = -1;
constexpr int32_t kOtherTextCode = 0xFB;
constexpr int32_t kHeaderLength = 7;
// "EUL hh ss pp " in front of the record of an upload reply.
constexpr int32_t kUploadRecordStart = 13;

struct TextCode {
    int32_t iType;
    int32_t code;
};

// Structure codes of the ATM cards' text transfers; every other iType has 0xFB.
constexpr TextCode kTextCodes[] = {
    {1, 0x00},     {2, 0x10},     {5, 0x15},     {6, 0x15},     {9, 0x18},     {14, 0x30},
    {19, 0x23},    {20, 0x82},    {21, 0x42},    {23, 0x24},    {24, 0x00},    {25, 0x24},
    {27, 0x27},    {30, 0x61},    {31, 0x2C},    {32, 0x00},    {33, 0x2C},    {34, 0x2C},
    {35, 0x2D},    {36, 0x11},    {40, 0x50},    {44, 0xB0},    {45, 0xB1},    {46, 0x62},
    {47, 0x63},    {50, 0x1D},    {52, 0x1E},    {53, 0x32},    {54, 0x1F},    {55, 0x90},
    {56, 0xE1},    {57, 0xA0},    {58, 0xA1},    {59, 0xA6},    {70, 0x70},    {71, 0x71},
    {72, 0x72},    {77, 0x77},    {78, 0x78},    {79, 0x79},    {82, 0x29},    {84, 0x28},
    {87, 0x25},    {88, 0x26},    {89, 0x26},    {90, 0x91},    {91, 0xE0},    {92, 0xE2},
    {93, 0xE4},    {94, 0x7A},    {95, 0x92},    {111, 0xC0},   {112, 0xC2},   {113, 0xC1},
    {117, 0x2A},   {120, 0x2E},   {123, 0x2F},   {126, 0xA4},   {129, 0xA5},   {160, 0x20},
    {200, 0x38},   {201, 0x3A},   {701, 0x1C},   {702, 0x1B},   {703, 0x93},   {704, 0xB5},
    {705, 0xB6},   {706, 0x20},   {707, 0x21},   {708, 0x22},   {709, 0x19},   {710, 0x31},
    {711, 0xB7},   {712, 0x51},   {713, 0x60},   {714, 0x1A},   {715, 0x36},   {716, 0xB4},
    {717, 0xE3},   {718, 0xA2},   {719, 0x24},   {720, 0x16},   {721, 0x41},   {722, 0x14},
    {723, 0x37},   {724, 0x12},   {725, 0x13},   {726, 0x43},   {727, 0x40},   {728, 0x81},
    {729, 0x34},   {730, 0x52},   {731, 0x33},   {732, 0x35},   {733, 0x17},   {735, 0x80},
    {20993, 0x66}, {20994, 0x65}, {20996, 0x67}, {20997, 0x68}, {20998, 0x69}, {20999, 0x6A},
    {21000, 0x6B}, {21001, 0x6C}, {21008, 0x6D}, {21009, 0x6D}, {21012, 0x6E}, {24865, 0x21},
};

// Codes of the multi-layer cards (models 23 and 24); every other iType has 0.
constexpr TextCode kMultiLayerCodes[] = {
    {0x0506, 0xA1}, {0x2002, 0xA1}, {0x2003, 0xA1}, {0x2004, 0xA1}, {0x2005, 0xA1}, {0x3000, 0xA1},
    {0x3002, 0xA1}, {0x3003, 0xA1}, {0x3004, 0xA1}, {0x3006, 0xA1}, {0x3007, 0xA1}, {0x3008, 0xA1},
    {0x3010, 0xA1}, {0x3025, 0xA1}, {0x3026, 0xA1}, {0x3027, 0xA1}, {0x3028, 0xA1}, {0x99A1, 0xA1},
    {0x99A2, 0xA1}, {0x1700, 0xA0}, {0x5203, 0xA2}, {0x5204, 0xA2}, {0x5208, 0xA2},
};

// Codes of the other fast Ethernet cards; every other iType has 0.
constexpr TextCode kFastEthernetCodes[] = {{1286, 0x41}, {8196, 0x41}, {1287, 0x42}, {8197, 0x42}};

template <size_t N> int32_t LookUp(const TextCode (&table)[N], int32_t iType, int32_t other) {
    for (const TextCode& entry : table) {
        if (entry.iType == iType) {
            return entry.code;
        }
    }
    return other;
}

bool IsMultiLayerModel(int32_t model) { return model == CM_Kappa_430 || model == CM_Kappa_420A; }

bool IsHexText(const char* text, int32_t count) {
    for (int32_t i = 0; i < count; ++i) {
        if (std::isxdigit(static_cast<unsigned char>(text[i])) == 0) {
            return false;
        }
    }
    return true;
}

} // namespace

int32_t BinEncodedLength(int32_t count) {
    return count / 3 * 4 + (count % 3 == 0 ? 0 : count % 3 + 1);
}

int32_t BinDecodedLength(int32_t characters) {
    const int32_t rest = characters % 4;
    return rest == 1 ? characters / 4 * 3 + 1 : characters / 4 * 3 + (rest == 0 ? 0 : rest - 1);
}

int32_t BinEncode(char* text, const uint8_t* bytes, int32_t count) {
    int32_t out = 0;
    for (int32_t i = 0; i < count; i += 3) {
        const int32_t left = std::min(count - i, 3);
        const uint32_t b0 = bytes[i];
        const uint32_t b1 = left > 1 ? bytes[i + 1] : 0;
        const uint32_t b2 = left > 2 ? bytes[i + 2] : 0;
        const uint32_t sixes[4] = {b0 >> 2, ((b0 & 3u) << 4) | (b1 >> 4),
                                   ((b1 & 0x0Fu) << 2) | (b2 >> 6), b2 & 0x3Fu};
        for (int32_t k = 0; k <= left; ++k) {
            text[out++] = static_cast<char>(sixes[k] + kOffset);
        }
    }
    return out;
}

int32_t BinDecode(uint8_t* bytes, const char* text, int32_t characters) {
    int32_t out = 0;
    for (int32_t i = 0; i < characters; i += 4) {
        const int32_t group = std::min(characters - i, 4);
        uint32_t sixes[4] = {};
        for (int32_t k = 0; k < group; ++k) {
            const int32_t value = text[i + k] - kOffset;
            if (value < 0 || value > 0x3F) {
                return -1;
            }
            sixes[k] = static_cast<uint32_t>(value);
        }
        bytes[out++] = static_cast<uint8_t>((sixes[0] << 2) | (sixes[1] >> 4));
        if (group > 2) {
            bytes[out++] = static_cast<uint8_t>(((sixes[1] & 0x0Fu) << 4) | (sixes[2] >> 2));
        }
        if (group > 3) {
            bytes[out++] = static_cast<uint8_t>(((sixes[2] & 3u) << 6) | sixes[3]);
        }
    }
    return out;
}

uint8_t TextChecksum(const char* text, int32_t count) {
    uint32_t sum = 0;
    for (int32_t i = 0; i < count; ++i) {
        sum += static_cast<uint8_t>(text[i]);
    }
    return static_cast<uint8_t>(~sum);
}

std::string BuildStructureRecord(int32_t code, const uint8_t* data, int32_t length) {
    char header[16];
    std::snprintf(header, sizeof header, "%02X1%04X", static_cast<uint32_t>(code & 0xFF),
                  static_cast<uint32_t>(length));
    std::string record(header);
    std::string encoded(static_cast<size_t>(BinEncodedLength(length)), '\0');
    BinEncode(encoded.data(), data, length);
    record += encoded;
    char checksum[4];
    std::snprintf(checksum, sizeof checksum, "%02X",
                  TextChecksum(record.data(), static_cast<int32_t>(record.size())));
    return record + checksum;
}

int32_t LinkPort::MapITypeToTextCode(int32_t iType, int32_t /*arg1*/, int32_t /*arg2*/,
                                     int32_t /*arg3*/) {
    return LookUp(kTextCodes, iType, kOtherTextCode);
}

int32_t LinkPort::MultiLayerTextCode(int32_t iType) { return LookUp(kMultiLayerCodes, iType, 0); }

int32_t LinkPort::DownloadStructure(int32_t hub, int32_t slot, int32_t port, int32_t code,
                                    int32_t mode, const void* data, int32_t length,
                                    const void* log_data) {
    if (mode < 0 || mode > 2 || length < 0 || length > kStructureBufferSize ||
        (length > 0 && data == nullptr)) {
        return rc::kBadArgument;
    }
    const char* keyword = mode == 0 ? "EDL" : "EUL";
    std::string address = FormatHubSlotPort(hub, slot, port);
    const char* prefix = "AH ";
    if (group_call_ != 0) {
        int32_t first_hub = 0, first_slot = 0, first_port = 0;
        current_group_->GetFirstMember(&first_hub, &first_slot, &first_port);
        address = current_group_->GetCellAddressText(first_hub, first_port);
        prefix = "AM ";
    }
    const std::string line = std::string(prefix) + keyword + " " + address + "\r\n";
    int32_t result = SendText(line.c_str(), 0, transmit_timeout_, nullptr);
    if (result < 0) {
        return result;
    }
    char text[160];
    if (length == 0) {
        std::snprintf(text, sizeof text, "%02X\r\n\r\n", static_cast<uint32_t>(code & 0xFF));
        result = SendText(text, 0, transmit_timeout_, nullptr);
    } else {
        std::vector<uint8_t> copy;
        try {
            copy.assign(static_cast<const uint8_t*>(data),
                        static_cast<const uint8_t*>(data) + length);
        } catch (const std::bad_alloc&) {
            return rc::kNoMemory;
        }
        if (IsMultiLayerModel(card_table_.GetCardModel(hub, slot))) {
            std::snprintf(text, sizeof text, "A%01X1%04X", static_cast<uint32_t>(code & 0xFF),
                          static_cast<uint32_t>(length));
        } else {
            std::snprintf(text, sizeof text, "%02X1%04X", static_cast<uint32_t>(code & 0xFF),
                          static_cast<uint32_t>(length));
        }
        uint32_t sum =
            static_cast<uint8_t>(~TextChecksum(text, static_cast<int32_t>(std::strlen(text))));
        result = SendText(text, 0, transmit_timeout_, nullptr);
        for (int32_t done = 0; result >= 0 && done < length;) {
            const int32_t n = std::min(length - done, kBytesPerLine);
            int32_t characters = BinEncode(text, copy.data() + done, n);
            sum += static_cast<uint8_t>(~TextChecksum(text, characters));
            done += n;
            if (done < length) {
                text[characters++] = '\r';
                text[characters++] = '\n';
            }
            text[characters] = '\0';
            result = WaitForPendingOutput();
            if (result < 0) {
                break;
            }
            if (log_data != nullptr) {
                // The log shows the substitute bytes in the line's place.
                char shown[160];
                int32_t shown_length =
                    BinEncode(shown, static_cast<const uint8_t*>(log_data) + done - n, n);
                if (done < length) {
                    shown[shown_length++] = '\r';
                    shown[shown_length++] = '\n';
                }
                log_substitute_.assign(shown, static_cast<size_t>(shown_length));
            }
            result = SendText(text, 0, transmit_timeout_, nullptr);
        }
        if (result < 0) {
            return result;
        }
        std::snprintf(text, sizeof text, "%02X\r\n\r\n", static_cast<uint32_t>(~sum & 0xFFu));
        result = SendText(text, 0, transmit_timeout_, nullptr);
    }
    if (result < 0 || mode == 1) {
        return result;
    }
    reply_[0] = '\0';
    return ReceiveText(reply_, kIoBufferSize, receive_timeout_, mode == 0 ? kPrompt : "\r\n>>");
}

int32_t LinkPort::SendStructureData(int32_t code, int32_t mode, const void* data, int32_t length,
                                    int32_t hub, int32_t slot, int32_t port) {
    return DownloadStructure(hub, slot, port, code, mode, data, length);
}

int32_t LinkPort::DownloadWords(int32_t hub, int32_t slot, int32_t port, int32_t code, int32_t mode,
                                const uint32_t* values, int32_t count) {
    if (values == nullptr || count < 0 || count > kStructureBufferSize / 4) {
        return rc::kBadArgument;
    }
    std::vector<uint8_t> bytes;
    try {
        bytes.resize(static_cast<size_t>(count) * 4);
    } catch (const std::bad_alloc&) {
        return 0;
    }
    for (int32_t i = 0; i < count; ++i) {
        WriteU32BE(bytes.data(), i * 4, values[i]);
    }
    return DownloadStructure(hub, slot, port, code, mode, bytes.data(), count * 4);
}

int32_t LinkPort::DecodeHexRecord(const char* text, uint8_t* destination, int32_t capacity,
                                  int32_t expected_length) {
    // Line breaks inside a record are not part of it.
    std::string record;
    for (const char* p = text; *p != '\0'; ++p) {
        if (*p != '\r' && *p != '\n') {
            record += *p;
        }
    }
    const int32_t size = static_cast<int32_t>(record.size());
    if (size < 9 || !IsHexText(record.data(), kHeaderLength) ||
        !IsHexText(record.data() + size - 2, 2)) {
        return 0;
    }
    const uint32_t checksum =
        static_cast<uint32_t>(std::stoul(record.substr(record.size() - 2), nullptr, 16));
    if (TextChecksum(record.data(), size - 2) != checksum) {
        return 0;
    }
    const int32_t characters = size - 2 - kHeaderLength;
    const int32_t count = BinDecodedLength(characters);
    // The decoded length is known before anything is written: a record that does not fit the
    // destination, or is not as long as expected, is refused whole.
    if (count > kStructureBufferSize || count > capacity ||
        (expected_length != 0 && count != expected_length) || characters % 4 == 1) {
        return 0;
    }
    std::vector<uint8_t> bytes(static_cast<size_t>(count));
    if (BinDecode(bytes.data(), record.data() + kHeaderLength, characters) != count) {
        return 0;
    }
    std::copy(bytes.begin(), bytes.end(), destination);
    return count;
}

int32_t LinkPort::UploadStructure(int32_t hub, int32_t slot, int32_t port, int32_t iType,
                                  int32_t arg1, int32_t arg2, int32_t arg3, void* record,
                                  int32_t size) {
    std::vector<uint8_t> work;
    try {
        work.resize(kStructureBufferSize);
    } catch (const std::bad_alloc&) {
        return rc::kNoMemory;
    }
    if (record == nullptr || size <= 0) {
        return rc::kBadArgument;
    }
    const int32_t timeout =
        std::max(TransferTimeMs(kIoBufferSize, GetBaud()) + 5000 * card_table_.CardCount(),
                 receive_timeout_);
    reply_[0] = '\0';
    const int32_t read = ReceiveText(reply_, kIoBufferSize, timeout, "\r\n\r\n>>");
    if (read < 0) {
        return read;
    }
    // "%7s %02x %02x %02x %02x%c%04x": the keyword, the port address, the code, a flag
    // character and the length.
    constexpr int32_t kByteDigits = 2, kLengthDigits = 4;
    char keyword[8] = {};
    uint32_t reply_hub = 0, reply_slot = 0, reply_port = 0, reply_code = 0, reply_length = 0;
    char flag = 0;
    uint32_t* const address_and_code[] = {&reply_hub, &reply_slot, &reply_port, &reply_code};
    ReplyReader reader(reply_);
    if (!reader.ScanWord(keyword, sizeof keyword) ||
        !reader.ScanHexFields(address_and_code, kByteDigits) || !reader.ScanChar(flag) ||
        !reader.ScanHex(reply_length, kLengthDigits) || std::strcmp(keyword, "EUL") != 0 ||
        reply_hub != static_cast<uint32_t>(hub) || reply_slot != static_cast<uint32_t>(slot) ||
        reply_port != static_cast<uint32_t>(port)) {
        return rc::kBadReply;
    }
    CardDriver* card = card_table_.FindCard(hub, slot);
    const char letter = card_table_.GetPortTypeChar(hub, slot, port);
    int32_t expected = kNoCode;
    if (letter == 'F') {
        expected = IsMultiLayerModel(card_table_.GetCardModel(hub, slot))
                       ? MultiLayerTextCode(iType)
                       : LookUp(kFastEthernetCodes, iType, 0);
    } else if (letter == 'S') {
        expected = MapITypeToTextCode(iType, arg1, arg2, arg3);
    } else if ((letter == 'G' || letter == 'W') && card != nullptr) {
        expected = letter == 'G' ? card->MapITypeToTextCode(iType, 0, 0, 0)
                                 : card->MapITypeToTextCode(iType, arg1, arg2, arg3);
    }
    if (expected < 0 || static_cast<uint32_t>(expected & 0xFF) != reply_code) {
        return rc::kBadReply;
    }
    if (reply_length == 0) {
        return rc::kNoData;
    }
    if (std::strlen(reply_) <= static_cast<size_t>(kUploadRecordStart)) {
        return rc::kBadReply;
    }
    const bool unchecked_length = letter == 'F' && (iType == 1287 || iType == 8197);
    const int32_t decoded =
        DecodeHexRecord(reply_ + kUploadRecordStart, work.data(), kStructureBufferSize,
                        unchecked_length ? 0 : static_cast<int32_t>(reply_length));
    // A record whose checksum or length does not match is a malformed reply, not an empty one.
    if (decoded == 0) {
        return rc::kBadReply;
    }
    if (card != nullptr) {
        const int32_t handed =
            card->GetModelCode() == CM_Kappa_430 ? size : std::min(decoded, size);
        card->DecodeStructure(handed, record, work.data(), static_cast<int32_t>(reply_length),
                              iType, arg1, arg2, arg3);
    }
    return decoded;
}

} // namespace qvtbx

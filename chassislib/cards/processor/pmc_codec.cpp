#include "cards/processor/pmc_codec.h"

#include "base/byte_order.h"
#include "base/record_bytes.h"
#include "base/result_codes.h"
#include "catalogue/qvtbx_constants.h"

#include <algorithm>
#include <iterator>

namespace qvtbx {
namespace {

constexpr int32_t kMissingBody = -14, kBadRecordSize = -38;
constexpr int32_t kDiskEntries = 4, kDiskEntrySize = 48, kPartitionEntrySize = 52;

// --- Requests: record R to body D, the body's length -----------------------------------------

int32_t EncodeDeviceInfo(uint8_t* d, const uint8_t* r) {
    CopyBytes(d, 0, r, 4, 128);
    return 128;
}

int32_t EncodeFlashOrVpnInfo(uint8_t* d, const uint8_t* r) {
    WriteU32BE(d, 0, ReadHostU32(r, 0));
    CopyBytes(d, 4, r, 4, 128);
    return 132;
}

int32_t EncodePartitionDisk(uint8_t* d, const uint8_t* r) {
    WriteU32BE(d, 0, ReadHostU32(r, 0));
    for (int32_t i = 0; i < 4; ++i) {
        const int32_t p = kPartitionEntrySize * i;
        WriteU32BE(d, p + 4, ReadHostU32(r, p + 4));
        CopyBytes(d, p + 8, r, p + 8, 24);
        CopyBytes(d, p + 32, r, p + 32, 24);
    }
    return 212;
}

int32_t EncodeDiskInfo(uint8_t* d, const uint8_t* r) {
    CopyBytes(d, 0, r, 0, 24);
    return 24;
}

int32_t EncodeSelfTest(uint8_t* d, const uint8_t* r) {
    CopyBytes(d, 0, r, 4, 24);
    return 24;
}

// --- Replies: body S to record R -------------------------------------------------------------

void DecodeDeviceInfo(uint8_t* r, const uint8_t* s) {
    WriteHostU32(r, 0, ReadU32BE(s, 0));
    CopyBytes(r, 4, s, 4, 128);
}

// The flash and VPN replies share their first 140 bytes; the flash reply has one word more.
void DecodeFlashOrVpnHead(uint8_t* r, const uint8_t* s) {
    CopyBytes(r, 132, s, 12, 64);
    CopyBytes(r, 196, s, 76, 64);
    WriteHostU32(r, 260, ReadU32BE(s, 140));
}

void DecodeFlashInfo(uint8_t* r, const uint8_t* s) {
    DecodeFlashOrVpnHead(r, s);
    WriteHostU32(r, 264, ReadU32BE(s, 144));
    CopyBytes(r, 4, s, 148, 124);
}

void DecodeVpnInfo(uint8_t* r, const uint8_t* s) {
    DecodeFlashOrVpnHead(r, s);
    CopyBytes(r, 4, s, 144, 124);
}

void DecodePartitionDisk(uint8_t* r, const uint8_t* s) { CopyBytes(r, 212, s, 0, 64); }

// Each entry's last 12 reply bytes go to the entry's own last 12 bytes and the 20 trailing reply
// bytes to the record's last 20, the places the record keeps for them.
void DecodeDiskInfo(uint8_t* r, const uint8_t* s) {
    const uint32_t count = ReadU32BE(s, 0);
    WriteHostU32(r, 24, count);
    const int32_t entries = static_cast<int32_t>(std::min<uint32_t>(count, kDiskEntries));
    for (int32_t i = 0; i < entries; ++i) {
        const int32_t p = kDiskEntrySize * i;
        CopyBytes(r, p + 28, s, p + 4, 24);
        WriteHostU32(r, p + 52, ReadU32BE(s, p + 28));
        WriteHostU32(r, p + 56, ReadU32BE(s, p + 32));
        WriteHostU32(r, p + 60, ReadU32BE(s, p + 36));
        CopyBytes(r, p + 64, s, p + 40, 12);
    }
    CopyBytes(r, 220, s, 196, 20);
}

void DecodeSelfTest(uint8_t* r, const uint8_t* s) {
    WriteHostU32(r, 0, ReadU32BE(s, 0));
    CopyBytes(r, 4, s, 4, 24);
}

struct PmcEntry {
    int32_t iType;
    int32_t message_code;
    int32_t record_size;
    int32_t reply_size; // reply bytes the decoder reads
    int32_t (*encode)(uint8_t*, const uint8_t*);
    void (*decode)(uint8_t*, const uint8_t*);
};

constexpr PmcEntry kEntries[] = {
    {BK_PMC_DEVICE_INFO, 0xC511, 132, 132, EncodeDeviceInfo, DecodeDeviceInfo},
    {BK_PMC_FLASH_INFO, 0xC512, 268, 272, EncodeFlashOrVpnInfo, DecodeFlashInfo},
    {BK_PMC_VPN_INFO, 0xC512, 264, 268, EncodeFlashOrVpnInfo, DecodeVpnInfo},
    {BK_PMC_PARTITION_DISK, 0xC521, 276, 64, EncodePartitionDisk, DecodePartitionDisk},
    {BK_PMC_DISK_INFO, 0xC522, 240, 216, EncodeDiskInfo, DecodeDiskInfo},
    {BK_PMC_FLASH_MEM_TEST_INFO, 0xC523, 28, 28, EncodeSelfTest, DecodeSelfTest},
    {BK_PMC_HIFN_MEM_TEST_INFO, 0xC531, 28, 28, EncodeSelfTest, DecodeSelfTest},
    {BK_PMC_VPN_HW_TEST_INFO, 0xC531, 28, 28, EncodeSelfTest, DecodeSelfTest},
};

const PmcEntry* Find(int32_t iType) {
    const auto* found = std::find_if(std::begin(kEntries), std::end(kEntries),
                                     [&](const PmcEntry& e) { return e.iType == iType; });
    return found == std::end(kEntries) ? nullptr : found;
}

} // namespace

int32_t PmcMessageCodec::MapPmcStructureToMessage(int32_t iType, int32_t* message_code) const {
    const PmcEntry* entry = Find(iType);
    if (entry == nullptr) {
        return rc::kUnsupported;
    }
    *message_code = entry->message_code;
    return 0;
}

int32_t PmcMessageCodec::GetPmcStructureSize(int32_t iType) const {
    const PmcEntry* entry = Find(iType);
    return entry == nullptr ? 0 : entry->record_size;
}

int32_t PmcMessageCodec::EncodePmcStructure(int32_t* length, uint8_t* body, const void* record,
                                            int32_t record_size, int32_t iType) const {
    *length = 0;
    const PmcEntry* entry = Find(iType);
    if (entry == nullptr) {
        return rc::kUnsupported;
    }
    if (record_size != entry->record_size) {
        return kBadRecordSize;
    }
    if (record == nullptr || body == nullptr) {
        return rc::kBadArgument;
    }
    *length = entry->encode(body, static_cast<const uint8_t*>(record));
    return 0;
}

int32_t PmcMessageCodec::DecodePmcStructure(void* record, const uint8_t* body, int32_t body_length,
                                            int32_t record_size, int32_t iType) const {
    const PmcEntry* entry = Find(iType);
    if (entry == nullptr) {
        return rc::kUnsupported;
    }
    if (record_size != entry->record_size || record == nullptr) {
        return rc::kBadArgument;
    }
    if (body == nullptr) {
        return kMissingBody;
    }
    if (body_length < entry->reply_size) {
        return rc::kBadReply;
    }
    entry->decode(static_cast<uint8_t*>(record), body);
    return entry->record_size;
}

} // namespace qvtbx

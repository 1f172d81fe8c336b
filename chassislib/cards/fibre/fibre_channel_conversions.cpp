// The conversions of the fibre-channel driver: the fibre-channel stream definition as a plain
// stream plus a header for older firmware, the 32-byte variable-field record as a VFD
// modification, and the name table in blocks of 50 names each way.
#include "base/result_codes.h"
#include "cards/fibre/fibre_channel_card_driver.h"
#include "cards/fibre/fibre_channel_records.h"
#include "cards/fibre/fibre_channel_routes.h"
#include "catalogue/qvtbx_constants.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <vector>

namespace qvtbx {
namespace {

constexpr int32_t kStreamSize = sizeof(StreamFC);
constexpr int32_t kNameSize = sizeof(FCWWN);
constexpr int32_t kBlockSize = sizeof(FCWWNBlock);
// The protocol header run a converted stream carries: 28 header bytes and 12 reserved ones.
constexpr size_t kHeaderRunBytes = 40;
constexpr size_t kTarnboxHeaderAt = 24;
static_assert(offsetof(StreamFC, ucReserved) ==
              offsetof(StreamFC, ProtocolHeader) + sizeof(StreamFC::ProtocolHeader));

template <typename Record> Record Load(const uint8_t* data) {
    Record record;
    std::memcpy(&record, data, sizeof record);
    return record;
}

StreamTarnbox PlainStream(const StreamFC& fc, const uint8_t* raw) {
    StreamTarnbox stream{};
    stream.ucActive = fc.ucActive;
    stream.ucRandomLength = fc.ucRandomLength;
    stream.ucRandomData = fc.ucRandomData;
    stream.ucTagField = fc.ucTagField;
    stream.uiFrameLength = static_cast<uint16_t>(fc.uiFrameLength + 8);
    stream.uiVFD3Range = 64;
    std::memcpy(stream.ProtocolHeader + kTarnboxHeaderAt, raw + offsetof(StreamFC, ProtocolHeader),
                kHeaderRunBytes);
    return stream;
}

FCConfig StreamHeader(const StreamFC& fc) {
    FCConfig header{};
    header.ucEnableSeqCnt = fc.ucEnableSeqCnt;
    header.ucCOS = fc.ucCOS;
    header.ucHalfDuplex = fc.ucDuplexMode;
    header.ucVerifyAL_PD = fc.ucVerifyAL_PD;
    header.ucVerifyAL_PS = fc.ucVerifyAL_PS;
    header.ulSOF = fc.ulSOF;
    header.ucR_CTL = fc.ucR_CTL;
    header.u64SourceWWN = fc.u64SourceWWN;
    header.u64DestWWN = fc.u64DestWWN;
    header.uiCS_CTL = fc.uiCS_CTL;
    header.ucFCType = fc.ucFCType;
    header.ulF_CTL = fc.ulF_CTL;
    header.ucSeqID = fc.ucSeqID;
    header.ucDF_CTL = fc.ucDF_CTL;
    header.uiSeqCnt = fc.uiSeqCnt;
    header.uiOX_ID = fc.uiOX_ID;
    header.uiRX_ID = fc.uiRX_ID;
    header.ulParameter = fc.ulParameter;
    header.ulEOF = fc.ulEOF;
    return header;
}

BKVFD VariableField(const FCVariableField& r) {
    BKVFD vfd{};
    vfd.ucMode = r.ucMode;
    vfd.ucType = r.ucType;
    vfd.uiRange = r.uiRange;
    vfd.ulCycleCount = r.ulCycleCount;
    vfd.uiBlockCount = r.uiBlockCount;
    vfd.ucStepValue = r.ucStepValue;
    vfd.uiOffset = r.uiOffset;
    std::memcpy(vfd.ucReserved, r.ucData, sizeof vfd.ucReserved);
    return vfd;
}

uint32_t NameFlags(const FCWWN& name) {
    uint32_t flags = 0;
    if (name.ucSupportedCOS != 0) {
        flags |= uint32_t{name.ucSupportedCOS} << 28;
    }
    if (name.ucPublic == 1) {
        flags |= 1U << 23;
    }
    if (name.ucRemote == 1) {
        flags |= 1U << 22;
    }
    return flags;
}

} // namespace

// Records go out as plain streams with the fibre-channel header run in their protocol header,
// then as headers. The header follows whatever the streams answered; the first failure is the
// answer.
int32_t FibreChannelCardDriver::ConvertStream(int32_t iType2, int32_t iType3, int32_t iType4,
                                              const void* data, int32_t size, int32_t port) {
    const auto* raw = static_cast<const uint8_t*>(data);
    const int32_t count = raw != nullptr && size > 0 ? size / kStreamSize : 0;
    std::vector<StreamTarnbox> streams(static_cast<size_t>(count));
    std::vector<FCConfig> headers(static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i) {
        const uint8_t* at = raw + i * kStreamSize;
        const auto fc = Load<StreamFC>(at);
        streams[static_cast<size_t>(i)] = PlainStream(fc, at);
        headers[static_cast<size_t>(i)] = StreamHeader(fc);
    }
    const int32_t defined =
        SetStructure(BK_DEFINE_TARNBOX_STREAM, 0, 0, iType4, count > 0 ? streams.data() : nullptr,
                     count * static_cast<int32_t>(sizeof(StreamTarnbox)), port);
    if (raw == nullptr) {
        return defined;
    }
    const int32_t headed = SetStructure(FC_DEFINE_HEADER, iType2, iType3, iType4, headers.data(),
                                        count * static_cast<int32_t>(sizeof(FCConfig)), port);
    return defined < 0 ? defined : headed;
}

int32_t FibreChannelCardDriver::ConvertVariableFields(int32_t iType2, int32_t iType3,
                                                      int32_t iType4, const void* data,
                                                      int32_t size, int32_t port) {
    constexpr int32_t kRecord = sizeof(FCVariableField);
    const auto* raw = static_cast<const uint8_t*>(data);
    const int32_t count = raw != nullptr && size > 0 ? size / kRecord : 0;
    std::vector<BKVFD> fields(static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i) {
        fields[static_cast<size_t>(i)] = VariableField(Load<FCVariableField>(raw + i * kRecord));
    }
    return CardProcessorDriver::SetStructure(L3_MOD_VFD, iType2, iType3, iType4,
                                             count > 0 ? fields.data() : nullptr,
                                             count * static_cast<int32_t>(sizeof(BKVFD)), port);
}

// The table goes out in n / 50 + 1 blocks, so a full last block is followed by an empty one.
int32_t FibreChannelCardDriver::SetNames(int32_t iType2, int32_t iType3, int32_t iType4,
                                         const void* data, int32_t size, int32_t port) {
    const auto* raw = static_cast<const uint8_t*>(data);
    const int32_t count = size > 0 ? size / kNameSize : 0;
    if (count > FC_MAX_DEVICES || (raw == nullptr && count > 0)) {
        return rc::kBadArgument;
    }
    int32_t result = 0;
    for (int32_t b = 0; b <= count / kFcNamesPerBlock; ++b) {
        FCWWNBlock block{};
        const int32_t first = kFcNamesPerBlock * b;
        const int32_t names = std::min(kFcNamesPerBlock, count - first);
        block.ulContinued = b == 0 ? 0 : 1;
        block.ulFirstIndex = static_cast<uint32_t>(first);
        block.ulNameCount = static_cast<uint32_t>(names);
        for (int32_t k = 0; k < names; ++k) {
            const auto name = Load<FCWWN>(raw + (first + k) * kNameSize);
            block.Entries[k].u64WWN = name.u64WWN;
            block.Entries[k].ulFlags = NameFlags(name);
            block.Entries[k].ulAddressID = name.ulAddressID;
        }
        result = SetStructure(kFcNameBlock, iType2, iType3, iType4, &block, kBlockSize, port);
        if (result < 0) {
            return result;
        }
    }
    return result;
}

// Each block asks for its share of the caller's names; a card that answers more names than
// the caller's buffer holds ends the read with -5.
int32_t FibreChannelCardDriver::GetNames(int32_t iType2, int32_t iType3, int32_t iType4,
                                         void* record, int32_t size, int32_t port) {
    const int32_t count = size > 0 ? size / kNameSize : 0;
    if (count > FC_MAX_DEVICES || (record == nullptr && count > 0)) {
        return rc::kBadArgument;
    }
    const int32_t capacity = count * kNameSize;
    std::vector<uint8_t> table(static_cast<size_t>(capacity));
    int32_t collected = 0;
    for (int32_t b = 0; b <= count / kFcNamesPerBlock; ++b) {
        FCWWNBlock block{};
        const int32_t first = kFcNamesPerBlock * b;
        block.ulFirstIndex = static_cast<uint32_t>(first);
        block.ulNameCount = static_cast<uint32_t>(std::min(kFcNamesPerBlock, count - first));
        const int32_t read =
            GetStructure(kFcNameBlockRequest, iType2, iType3, iType4, &block, kBlockSize, port);
        if (read < 0) {
            return read;
        }
        if (collected + read > capacity || first * kNameSize + read > capacity) {
            return rc::kBadArgument;
        }
        std::memcpy(table.data() + first * kNameSize, &block, static_cast<size_t>(read));
        collected += read;
    }
    if (collected > 0) {
        std::memcpy(record, table.data(), static_cast<size_t>(collected));
    }
    return collected;
}

} // namespace qvtbx

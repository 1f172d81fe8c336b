// The typed structures of the LAN path: what each set sends and how each read is composed.
#include "base/result_codes.h"
#include "cards/lan/lan_card_driver.h"
#include "catalogue/qvtbx_constants.h"
#include "catalogue/structs/port_structs.h"
#include "link/link_port.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

namespace qvtbx {

using namespace lan;

namespace {

template <typename T> T Copy(const void* data) {
    T value{};
    std::memcpy(&value, data, sizeof value);
    return value;
}

uint32_t Word(const void* record, int32_t index) {
    uint32_t value;
    std::memcpy(&value, static_cast<const uint8_t*>(record) + 4 * index, 4);
    return value;
}

void SetWord(void* record, int32_t index, uint32_t value) {
    std::memcpy(static_cast<uint8_t*>(record) + 4 * index, &value, 4);
}

// ETHCounterInfo: the counter word and the rate word of each of its eighteen words.
constexpr int32_t kCounterInfoCounts[] = {kRxFramesLow, kTxFramesLow, kCollisionLow,
                                          kTriggerLow,  kRxBytesLow,  kCrcLow,
                                          kAlignLow,    kOversizeLow, kUndersizeLow};
constexpr int32_t kCounterInfoRates[] = {kTxRate,       kRxRate,        kCrcRate,
                                         kOversizeRate, kUndersizeRate, kCollisionRate,
                                         kAlignRate,    kTriggerRate,   kRxByteRate};

// Reply word of each word 0 to 13 of the extended counters.
constexpr int32_t kExtendedOrder[] = {0, 1, 2, 3, 4, 5, 7, 6, 8, 9, 11, 10, 12, 13};

// Firmware code of the card record's version word: major, minor and build (at most 32).
uint16_t FirmwareCode(uint32_t word) {
    const uint32_t v = word & 0x3FFFFFFFu;
    const uint32_t major = v / 10000000, minor = (v % 10000000) / 100000;
    const uint32_t build = std::min<uint32_t>((v % 100000) / 100, 32);
    return static_cast<uint16_t>((major % 10) * 100 + minor % 100 + build * 1000);
}

} // namespace

// --- Sets -------------------------------------------------------------------------------

int32_t LanCardDriver::RebuildFromShadow(int32_t port, LanTransmitMessages* out) {
    LanPortRecord& record = *PortRecord(port);
    record.explicitSpeed = 0;
    ETHTransmit transmit = record.transmit;
    return BuildTransmitMessages(transmit, record.vfd1CycleCount, record.vfd2CycleCount, port, out);
}

int32_t LanCardDriver::SendVlan(int32_t, void* data, int32_t size, int32_t port) {
    if (size % sizeof(FSTVLAN) != 0) {
        return rc::kBadArgument;
    }
    const auto* entries = static_cast<const uint8_t*>(data);
    const auto first = Copy<FSTVLAN>(entries);
    if (first.ucVLANEnable > 1) {
        return rc::kBadArgument;
    }
    LanTransmitMessages messages;
    int32_t result = RebuildFromShadow(port, &messages);
    if (result < 0) {
        return result;
    }
    result = 0;
    if (first.ucVLANEnable != messages.transmit.vlanEnable) {
        messages.transmit.vlanEnable = first.ucVLANEnable;
        result = Transact(kTransmitConfig, port, &messages.transmit, sizeof messages.transmit,
                          nullptr, 0);
    }
    if (result < 0 || first.ucVLANEnable == 0) {
        return result;
    }
    const int32_t count = size / static_cast<int32_t>(sizeof(FSTVLAN));
    if (count > kMaxVlanTags) {
        return Transact(kVlanTags, port, nullptr, 0, nullptr, 0);
    }
    VlanTagList list{};
    list.count = static_cast<uint16_t>(count);
    for (int32_t i = 0; i < count; ++i) {
        const auto entry = Copy<FSTVLAN>(entries + sizeof(FSTVLAN) * i);
        list.tags[i] = PackVlanTag(entry.ucPRI, entry.ucCFI, entry.uiVID);
    }
    return Transact(kVlanTags, port, &list, 2 + 2 * count, nullptr, 0);
}

int32_t LanCardDriver::SendControlAux(int32_t, void* data, int32_t, int32_t port) {
    const auto control = Copy<FSTControlAux>(data);
    const uint8_t preamble = control.ucPreambleLen;
    if (control.ucFlowControlPause > 1 ||
        (preamble != 16 && preamble != 32 && preamble != 48 && preamble != 64)) {
        return rc::kBadArgument;
    }
    LanTransmitMessages messages;
    const int32_t result = RebuildFromShadow(port, &messages);
    if (result < 0) {
        return result;
    }
    messages.port.flowControlPause = control.ucFlowControlPause;
    messages.port.preambleBytes = static_cast<uint8_t>(preamble / 8);
    return Transact(kPortConfig, port, &messages.port, sizeof messages.port, nullptr, 0);
}

int32_t LanCardDriver::SendCaptureStartStop(int32_t, void* data, int32_t, int32_t port) {
    const auto params = Copy<FSTCaptureParams>(data);
    if (params.ucStartStop == 0) {
        return Transact(kCaptureStop, port, nullptr, 0, nullptr, 0);
    }
    if (params.ucStartStop != 1) {
        return rc::kBadArgument;
    }
    CaptureSetup body{};
    int32_t result = EncodeCaptureParams(&params, &body);
    if (result >= 0) {
        result = Transact(kCaptureSetup, port, &body, sizeof body, nullptr, 0);
    }
    return result < 0 ? result : Transact(kCaptureStart, port, nullptr, 0, nullptr, 0);
}

int32_t LanCardDriver::SendAlternate(int32_t, void* data, int32_t, int32_t port) {
    const auto* alternate = static_cast<const FSTAlternateTx*>(data);
    const uint16_t length = alternate->uiDataLength;
    // The frame data cannot be longer than the record's data bytes.
    if (length > sizeof alternate->ucData) {
        return rc::kBadArgument;
    }
    AlternateConfig body{};
    body.alternateCount = alternate->ulAlternateCount;
    body.dataLength = length;
    body.crcErrors = alternate->ucCRCErrors;
    body.symbolErrors = alternate->ucErrorSymbol;
    body.dribble = alternate->ucDribble;
    body.anyError =
        alternate->ucCRCErrors == 1 || alternate->ucErrorSymbol == 1 || alternate->ucDribble == 1
            ? 1
            : 0;
    body.enabled = alternate->ucEnabled;
    const int32_t result = Transact(kAlternateTx, port, &body, sizeof body, nullptr, 0);
    if (result < 0 || length == 0) {
        return result;
    }
    return Transact(kAlternateData, port, alternate->ucData, length, nullptr, 0);
}

int32_t LanCardDriver::SendProtocol(int32_t, void* data, int32_t, int32_t port) {
    const auto protocol = Copy<FSTProtocolParameters>(data);
    if (protocol.ucIPChecksumEnable > 1 || protocol.ucIPChecksumErrorEnable > 1) {
        return rc::kBadArgument;
    }
    LanTransmitMessages messages;
    int32_t result = RebuildFromShadow(port, &messages);
    if (result < 0) {
        return result;
    }
    messages.transmit.ipChecksum = protocol.ucIPChecksumEnable;
    messages.transmit.ipChecksumError = protocol.ucIPChecksumErrorEnable;
    result =
        Transact(kTransmitConfig, port, &messages.transmit, sizeof messages.transmit, nullptr, 0);
    if (result < 0) {
        return result;
    }
    ProtocolConfig body{};
    std::memcpy(body.addresses, &protocol, sizeof body.addresses);
    body.protocolResponse = protocol.ulProtocolResponse;
    body.protocolGenerate = protocol.ulProtocolGenerate;
    body.arpPeriod = protocol.ulARPPeriod;
    body.pingPeriod = protocol.ulPINGPeriod;
    return Transact(kProtocolConfig, port, &body, sizeof body, nullptr, 0);
}

int32_t LanCardDriver::SendTransmit(int32_t, void* data, int32_t size, int32_t port) {
    LanPortRecord& record = *PortRecord(port);
    // The caller's record stays as it is; the copy takes the speed and duplex that went out.
    ETHTransmit transmit = Copy<ETHTransmit>(data);
    uint32_t vfd1 = transmit.uiVFD1CycleCount, vfd2 = transmit.uiVFD2CycleCount;
    const uint32_t explicit_before = record.explicitSpeed;
    if (record.transmitChanged != 0) {
        vfd1 = record.vfd1CycleCount;
        vfd2 = record.vfd2CycleCount;
    } else {
        record.explicitSpeed = 1;
    }
    LanTransmitMessages messages;
    int32_t result = BuildTransmitMessages(transmit, vfd1, vfd2, port, &messages);
    const struct {
        uint16_t code;
        const void* body;
        int32_t length;
    } sends[] = {
        {kTransmitConfig, &messages.transmit, sizeof messages.transmit},
        {kPortConfig, &messages.port, sizeof messages.port},
        {kVfd1Config, &messages.vfd1, sizeof messages.vfd1},
        {kVfd2Config, &messages.vfd2, sizeof messages.vfd2},
        {kVfd3Config, &messages.vfd3, sizeof messages.vfd3},
    };
    for (const auto& send : sends) {
        if (result < 0) {
            break;
        }
        result = Transact(send.code, port, send.body, send.length, nullptr, 0);
    }
    if (result >= 0 && transmit.ucVFD3Mode == HVFD_ENABLED && transmit.uiVFD3DataCount != 0) {
        const int32_t count = std::min<int32_t>(transmit.uiVFD3DataCount, kVfd3BufferBytes);
        result = Transact(kVfd3Data, port, transmit.ucVFD3Buffer, count, nullptr, 0);
    }
    if (result < 0) {
        record.explicitSpeed = explicit_before;
        return result;
    }
    if (size == static_cast<int32_t>(sizeof transmit)) {
        record.Store(ETH_TRANSMIT, &transmit, size);
    }
    return result;
}

int32_t LanCardDriver::SendTrigger(int32_t, void* data, int32_t, int32_t port) {
    TriggerConfig body{};
    const int32_t result = EncodeTrigger(Copy<ETHTrigger>(data), &body);
    return result < 0 ? result : Transact(kTriggerConfig, port, &body, sizeof body, nullptr, 0);
}

int32_t LanCardDriver::SendLatency(int32_t, void* data, int32_t, int32_t port) {
    const auto latency = Copy<ETHLatency>(data);
    Vfd3Config vfd3{};
    TriggerConfig trigger{};
    int32_t result = EncodeLatency(latency, &vfd3, &trigger, port);
    if (result < 0) {
        return result;
    }
    const VfdConfig off{};
    for (uint16_t code : {kVfd1Config, kVfd2Config}) {
        result = Transact(code, port, &off, sizeof off, nullptr, 0);
        if (result < 0) {
            return result;
        }
    }
    result = Transact(kVfd3Config, port, &vfd3, sizeof vfd3, nullptr, 0);
    if (result >= 0 && vfd3.enable == 8 && latency.uiRange != 0) {
        result = Transact(kVfd3Data, port, latency.ucPattern, latency.uiRange, nullptr, 0);
    }
    if (result >= 0) {
        result = Transact(kTriggerConfig, port, &trigger, sizeof trigger, nullptr, 0);
    }
    return result < 0 ? result : Transact(kClearCounters, port, nullptr, 0, nullptr, 0);
}

int32_t LanCardDriver::SendCollision(int32_t, void* data, int32_t, int32_t port) {
    const auto collision = Copy<ETHCollision>(data);
    if (collision.uiMode > 2) {
        return rc::kBadArgument;
    }
    LanTransmitMessages messages;
    const int32_t result = RebuildFromShadow(port, &messages);
    if (result < 0) {
        return result;
    }
    messages.port.collisions = collision.uiMode != 0 ? 1 : 0;
    messages.port.collisionCount = static_cast<uint16_t>(collision.uiCount);
    return Transact(kPortConfig, port, &messages.port, sizeof messages.port, nullptr, 0);
}

int32_t LanCardDriver::SendWriteMii(int32_t, void* data, int32_t, int32_t port) {
    const auto mii = Copy<ETHMII>(data);
    const MiiAccess body{mii.uiAddress, mii.uiRegister, mii.uiValue, 0};
    const int32_t result = Transact(kWriteMii, port, &body, sizeof body, nullptr, 0);
    if (result >= 0) {
        PortRecord(port)->UpdateFromMii(mii);
    }
    return result;
}

int32_t LanCardDriver::SendFill(int32_t, void* data, int32_t size, int32_t port) {
    return Transact(kFillPattern, port, data, size, nullptr, 0);
}

int32_t LanCardDriver::SendSpeed(int32_t, void* data, int32_t, int32_t port) {
    return HandleHTCommand(port, kHtSetSpeed, data, nullptr, nullptr);
}

int32_t LanCardDriver::SendLink(int32_t iType, void* data, int32_t size, int32_t port) {
    return EthernetCardDriver::SetStructure(iType, 0, 0, 0, data, size, port);
}

int32_t LanCardDriver::SendRsmii(int32_t, void* data, int32_t, int32_t port) {
    const auto rsmii = Copy<ETHRSMII>(data);
    LanTransmitMessages messages;
    const int32_t result = RebuildFromShadow(port, &messages);
    if (result < 0) {
        return result;
    }
    messages.port.rsmiiSelect = rsmii.ucRSMIISelect;
    messages.port.mdioAccessSelect = rsmii.ucMDIOAccessSelect;
    return Transact(kPortConfig, port, &messages.port, sizeof messages.port, nullptr, 0);
}

int32_t LanCardDriver::KeepLanCaptureSetup(int32_t, void* data, int32_t size, int32_t port) {
    const int32_t result = SendStreamStructure(BK_CAPTURE_SETUP, data, size, port);
    return result < 0 ? result : 0;
}

int32_t LanCardDriver::SendTriggerConfig(int32_t, void* data, int32_t, int32_t port) {
    const auto config = Copy<BKTrigger>(data);
    ETHTrigger trigger{};
    trigger.ucTriggerMode =
        config.ucTriggerCombo >= 1 && config.ucTriggerCombo <= 4 ? config.ucTriggerCombo : 0;
    std::memcpy(trigger.ucTrigger1Pattern, config.ucTrigger1Data, 6);
    std::memcpy(trigger.ucTrigger2Pattern, config.ucTrigger2Data, 6);
    trigger.uiTrigger1Range = config.uiTrigger1Range;
    trigger.uiTrigger2Range = config.uiTrigger2Range;
    TriggerConfig body{};
    EncodeTrigger(trigger, &body);
    // The offsets are 32-bit in the configuration record.
    body.offset1 = static_cast<uint16_t>(config.ulTrigger1Offset / 8);
    body.offset2 = static_cast<uint16_t>(config.ulTrigger2Offset / 8);
    return Transact(kTriggerConfig, port, &body, sizeof body, nullptr, 0);
}

// --- Reads ------------------------------------------------------------------------------

int32_t LanCardDriver::ReadCaptureCount(int32_t, int32_t, void* record, int32_t, int32_t port) {
    uint32_t count = 0;
    const int32_t result = Transact(kCaptureCount, port, nullptr, 0, &count, sizeof count);
    if (result >= 0) {
        SetWord(record, 0, count);
    }
    return result;
}

int32_t LanCardDriver::ReadCaptureIndex(int32_t first, int32_t count, CaptureIndexEntry* entries,
                                        int32_t port) {
    const CaptureIndexRequest request{static_cast<uint32_t>(first), static_cast<uint32_t>(count)};
    return Transact(kCaptureIndex, port, &request, sizeof request, entries,
                    count * static_cast<int32_t>(sizeof(CaptureIndexEntry)));
}

int32_t LanCardDriver::ReadCaptureInfo(int32_t iType2, int32_t iType3, void* record, int32_t size,
                                       int32_t port) {
    if (iType2 == 0 && iType3 == 0) {
        return rc::kBadArgument;
    }
    // No more frames than a reply carries and the caller's record holds (12 bytes each).
    const int32_t count = std::clamp(std::min(iType3, size / 12), 0, kMaxCaptureFrames);
    std::array<CaptureIndexEntry, kMaxCaptureFrames> entries{};
    const int32_t result = ReadCaptureIndex(iType2, count, entries.data(), port);
    if (result >= 0) {
        DecodeCaptureInfo(static_cast<uint8_t*>(record), entries.data(),
                          std::min(count, result / 16));
    }
    return result;
}

int32_t LanCardDriver::ReadCaptureFrame(int32_t, int32_t, void* record, int32_t, int32_t port) {
    const uint32_t index = Word(record, 0);
    CaptureFrame frame{};
    const int32_t result =
        Transact(kCaptureFrame, port, &index, sizeof index, &frame, sizeof frame);
    if (result >= 0) {
        std::memcpy(static_cast<uint8_t*>(record) + 4, frame.bytes, sizeof frame.bytes);
    }
    return result;
}

int32_t LanCardDriver::ReadProtocol(int32_t, int32_t, void* record, int32_t, int32_t port) {
    ProtocolConfig reply{};
    const int32_t result = Transact(kProtocolConfigInfo, port, nullptr, 0, &reply, sizeof reply);
    if (result < 0) {
        return result;
    }
    FSTProtocolParameters protocol{};
    std::memcpy(&protocol, reply.addresses, sizeof reply.addresses);
    protocol.ulProtocolResponse = reply.protocolResponse;
    protocol.ulProtocolGenerate = reply.protocolGenerate;
    protocol.ulARPPeriod = reply.arpPeriod;
    protocol.ulPINGPeriod = reply.pingPeriod;
    // The card does not report the checksum flags: they come from the shadow.
    const LanPortRecord& shadow = *PortRecord(port);
    protocol.ucIPChecksumEnable = shadow.protocol.ucIPChecksumEnable;
    protocol.ucIPChecksumErrorEnable = shadow.protocol.ucIPChecksumErrorEnable;
    std::memcpy(record, &protocol, sizeof protocol);
    return sizeof protocol;
}

int32_t LanCardDriver::ReadProtocolCounters(int32_t, int32_t, void* record, int32_t, int32_t port) {
    return Transact(kExtendedCounters, port, nullptr, 0, record, 4 * kExtendedWords);
}

int32_t LanCardDriver::ReadCaptureStats(int32_t iType2, int32_t, void* record, int32_t size,
                                        int32_t port) {
    constexpr int32_t kEntry = 44;
    if (size % kEntry != 0) {
        return rc::kBadArgument;
    }
    const int32_t count = std::min(size / kEntry, kMaxCaptureFrames);
    std::array<CaptureIndexEntry, kMaxCaptureFrames> entries{};
    const int32_t result = ReadCaptureIndex(iType2, count, entries.data(), port);
    if (result >= 0) {
        DecodeCaptureStats(static_cast<uint8_t*>(record), entries.data(),
                           std::min(count, result / 16));
    }
    return result;
}

int32_t LanCardDriver::ReadCaptureData(int32_t, int32_t, void* record, int32_t, int32_t port) {
    constexpr int32_t kDataAt = 32;
    auto* bytes = static_cast<uint8_t*>(record);
    const uint32_t index = Word(record, 0);
    CaptureFrame frame{};
    const int32_t result =
        Transact(kCaptureFrame, port, &index, sizeof index, &frame, sizeof frame);
    if (result < 0) {
        return result;
    }
    const FSTCaptureParams* capture = CaptureRecord(port);
    const uint32_t got = static_cast<uint32_t>(std::max(result - 4, 0));
    const uint32_t frame_length = capture != nullptr && capture->uc64BytesOnly != 0 ? 64u : got;
    uint32_t offset = Word(record, 1), count = Word(record, 2);
    if (offset > frame_length) {
        offset = 0;
    }
    if (count == 0 || offset + count > frame_length) {
        count = frame_length - offset;
    }
    // Never more than the record's data bytes.
    count = std::min<uint32_t>(count, kCaptureFrameBytes - offset);
    SetWord(record, 3, count);
    std::memset(bytes + kDataAt, 0, kCaptureFrameBytes);
    std::memcpy(bytes + kDataAt, frame.bytes + offset, count);
    return result;
}

int32_t LanCardDriver::ComposeCardInfo(int32_t, int32_t, void* record, int32_t, int32_t port) {
    auto* bytes = static_cast<uint8_t*>(record);
    std::memset(bytes, 0, 172);
    const auto model = static_cast<uint16_t>(GetModelCode());
    std::memcpy(bytes, &model, 2);
    char name[64] = {};
    GetLink()->GetCardModel(name, GetHub(), GetSlot(), port);
    std::memcpy(bytes + 2, name, 32);
    bytes[34] = static_cast<uint8_t>(GetPortTypeChar(port));
    const auto type = static_cast<uint16_t>(GetCardType());
    std::memcpy(bytes + 36, &type, 2);
    const auto property = static_cast<uint32_t>(GetPortProperty(port));
    std::memcpy(bytes + 40, &property, 4);
    SetWord(record, 11, FirmwareCode(FirmwareWord()));
    return 172;
}

int32_t LanCardDriver::ReadCounters(int32_t, int32_t, void* record, int32_t, int32_t port) {
    uint32_t counts[kLongCounterWords] = {};
    uint32_t rates[kLongRateWords] = {};
    int32_t result = Transact(kCounters, port, nullptr, 0, counts, sizeof counts);
    if (result >= 0) {
        result = Transact(kRates, port, nullptr, 0, rates, sizeof rates);
    }
    if (result < 0) {
        return result;
    }
    for (int32_t i = 0; i < 9; ++i) {
        SetWord(record, i, counts[kCounterInfoCounts[i]]);
        SetWord(record, 9 + i, rates[kCounterInfoRates[i]]);
    }
    return result;
}

int32_t LanCardDriver::ReadEnhancedCounters(int32_t, int32_t, void* record, int32_t size,
                                            int32_t port) {
    return GetEnhancedCounters(static_cast<uint32_t*>(record), size, port);
}

int32_t LanCardDriver::ReadEnhancedStatus(int32_t, int32_t, void* record, int32_t, int32_t port) {
    uint32_t status = 0;
    const int32_t result = Transact(kEnhancedStatus, port, nullptr, 0, &status, sizeof status);
    if (result >= 0) {
        SetWord(record, 0, status);
    }
    return result;
}

int32_t LanCardDriver::ReadLatency(int32_t, int32_t, void* record, int32_t, int32_t port) {
    uint32_t counts[kLongCounterWords] = {};
    const int32_t result = Transact(kCounters, port, nullptr, 0, counts, sizeof counts);
    if (result < 0) {
        return result;
    }
    const LanPortRecord& shadow = *PortRecord(port);
    const int16_t mode = shadow.latencyMode != 0 ? shadow.latencyMode : shadow.previousLatencyMode;
    if (mode == 2 || mode == 4) {
        SetWord(record, 0, counts[kLatencyFirst]);
    } else if (mode == 1) {
        SetWord(record, 0, counts[kLatencySecond]);
    } else if (shadow.latencyMode == 0) {
        SetWord(record, 0, 0);
    }
    return result;
}

int32_t LanCardDriver::ReadFindMii(int32_t, int32_t, void* record, int32_t size, int32_t port) {
    MiiAccess reply{};
    const int32_t result = Transact(kFindMii, port, nullptr, 0, &reply, sizeof reply);
    if (result >= 0) {
        // A record shorter than the three words takes what fits.
        std::memcpy(record, &reply, static_cast<size_t>(std::clamp(size, 0, 6)));
    }
    return result;
}

int32_t LanCardDriver::ReadMii(int32_t iType2, int32_t iType3, void* record, int32_t,
                               int32_t port) {
    auto mii = Copy<ETHMII>(record);
    MiiAccess request{mii.uiAddress, mii.uiRegister, 0, 0};
    if (iType2 > 0 || iType3 > 0) {
        request.address = static_cast<uint16_t>(iType2);
        request.reg = static_cast<uint16_t>(iType3);
    }
    MiiAccess reply{};
    const int32_t result = Transact(kReadMii, port, &request, sizeof request, &reply, sizeof reply);
    if (result >= 0) {
        mii = ETHMII{reply.address, reply.reg, reply.value};
        std::memcpy(record, &mii, sizeof mii);
    }
    return result;
}

int32_t LanCardDriver::ReadExtendedCounters(int32_t, int32_t, void* record, int32_t, int32_t port) {
    uint32_t words[kExtendedWords] = {};
    const int32_t result = Transact(kExtendedCounters, port, nullptr, 0, words, sizeof words);
    if (result < 0) {
        return result;
    }
    std::memset(record, 0, 128);
    for (int32_t i = 0; i < kExtendedWords; ++i) {
        SetWord(record, i, words[kExtendedOrder[i]]);
    }
    return 128;
}

int32_t LanCardDriver::ReadTransmit(int32_t, int32_t, void* record, int32_t, int32_t port) {
    LanTransmitMessages in;
    const struct {
        uint16_t code;
        void* reply;
        int32_t size;
    } reads[] = {
        {kTransmitConfigInfo, &in.transmit, sizeof in.transmit},
        {kPortConfigInfo, &in.port, sizeof in.port},
        {kVfd1ConfigInfo, &in.vfd1, sizeof in.vfd1},
        {kVfd2ConfigInfo, &in.vfd2, sizeof in.vfd2},
        {kVfd3ConfigInfo, &in.vfd3, sizeof in.vfd3},
    };
    for (const auto& read : reads) {
        const int32_t result = Transact(read.code, port, nullptr, 0, read.reply, read.size);
        if (result < 0) {
            return result;
        }
    }
    auto* transmit = static_cast<ETHTransmit*>(record);
    int32_t result = Transact(kVfd3DataInfo, port, nullptr, 0, transmit->ucVFD3Buffer,
                              sizeof transmit->ucVFD3Buffer);
    if (result < 0) {
        return result;
    }
    uint32_t status = 0;
    if (in.port.speedDuplex > 3) {
        result = Transact(kPhyStatus, port, nullptr, 0, &status, sizeof status);
        if (result < 0) {
            return result;
        }
    }
    result = ParseTransmitReplies(in, status, transmit, port);
    return result < 0 ? result : static_cast<int32_t>(sizeof(ETHTransmit));
}

int32_t LanCardDriver::ReadFill(int32_t, int32_t, void* record, int32_t size, int32_t port) {
    return Transact(kFillPatternInfo, port, nullptr, 0, record, size);
}

} // namespace qvtbx

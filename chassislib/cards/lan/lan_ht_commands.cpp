// The legacy per-port HT commands of the LAN cards: most change one field of a shadowed
// structure and mark it for the next commit; the reads and the PHY commands go at once.
#include "base/ht_command_args.h"
#include "base/result_codes.h"
#include "cards/lan/lan_card_driver.h"
#include "catalogue/qvtbx_constants.h"
#include "link/link_port.h"

#include <algorithm>
#include <cstring>
#include <type_traits>

namespace qvtbx {

using namespace lan;

namespace {

constexpr int32_t kHtEnhancedStatus = 103;
constexpr int32_t kHtVersionInfoCode = 228, kHtVersionRecordCode = 229;
constexpr int32_t kVfd12Bytes = 6;
constexpr uint16_t kPhy100Mb = 0x2000, kPhyFullDuplex = 0x100;
constexpr int32_t kMaxLatencyBytes = 12;

// A value argument; none for a null pointer.
bool Value(const void* argument, int32_t* value) {
    if (argument == nullptr) {
        return false;
    }
    std::memcpy(value, argument, sizeof *value);
    return true;
}

// The low bytes of count values, the last value first.
void ReversedLowBytes(const int32_t* values, int32_t count, uint8_t* out) {
    for (int32_t i = 0; i < count; ++i) {
        out[i] = static_cast<uint8_t>(values[count - 1 - i]);
    }
}

// HTTrigger: the new combination of (trigger, control) from the current one.
struct TriggerChange {
    int32_t trigger;
    int32_t control;
    uint8_t next[5];
};
constexpr TriggerChange kTriggerChanges[] = {
    {1, HTTRIGGER_OFF, {0, 0, 2, 2, 2}},         {1, HTTRIGGER_DEPENDENT, {1, 1, 4, 4, 4}},
    {1, HTTRIGGER_INDEPENDENT, {1, 1, 3, 3, 3}}, {2, HTTRIGGER_OFF, {0, 1, 0, 1, 1}},
    {2, HTTRIGGER_DEPENDENT, {2, 4, 2, 4, 4}},   {2, HTTRIGGER_INDEPENDENT, {2, 3, 2, 3, 3}},
};

// One HT command of the port record: reads its arguments and changes the record.
struct LanHtRow {
    int32_t code;
    int32_t (*handle)(LanCardDriver& card, LanPortRecord& record, int32_t port, void* first,
                      void* second, void* third);
};

// A transmit field set from one value in [low, high]; the record's transmit changed is set.
template <auto Field, int32_t Low, int32_t High>
int32_t SetTransmitValue(LanCardDriver&, LanPortRecord& record, int32_t, void* first, void*,
                         void*) {
    int32_t value = 0;
    if (!Value(first, &value) || value < Low || value > High) {
        return rc::kBadArgument;
    }
    using FieldType = std::remove_reference_t<decltype(record.transmit.*Field)>;
    record.transmit.*Field = static_cast<FieldType>(value);
    record.transmitChanged = 1;
    return 0;
}

constexpr int32_t kAny = INT32_MAX;

int32_t Align(LanCardDriver&, LanPortRecord& record, int32_t, void* first, void*, void*) {
    int32_t value = 0;
    if (!Value(first, &value) || value < 0 || value > 7) {
        return rc::kBadArgument;
    }
    record.transmit.ucAlignErrors = value != 0 ? 1 : 0;
    record.transmitChanged = 1;
    return 0;
}

// Gap and scale: the value at least 0, the scale 0 to 3 (bit times when none is given).
template <auto Gap, auto Scale>
int32_t GapAndScale(LanCardDriver&, LanPortRecord& record, int32_t, void* first, void* second,
                    void*) {
    int32_t value = 0, scale = 0;
    if (!Value(first, &value) || value < 0 || (second != nullptr && !Value(second, &scale)) ||
        scale < 0 || scale > 3) {
        return rc::kBadArgument;
    }
    record.transmit.*Gap = static_cast<uint32_t>(value);
    record.transmit.*Scale = static_cast<uint16_t>(scale);
    record.transmitChanged = 1;
    return 0;
}

// HTGap takes any value (a negative one is the card's own gap less that many bytes).
int32_t Gap(LanCardDriver&, LanPortRecord& record, int32_t, void* first, void*, void*) {
    int32_t value = 0;
    if (!Value(first, &value)) {
        return rc::kBadArgument;
    }
    record.transmit.ulInterFrameGap = static_cast<uint32_t>(value);
    record.transmit.uiInterFrameGapScale = 0;
    record.transmitChanged = 1;
    return 0;
}

int32_t ClearPort(LanCardDriver& card, LanPortRecord&, int32_t port, void*, void*, void*) {
    return card.SetCommand(ETH_CLEAR_PORT, 0, 0, 0, nullptr, port);
}

int32_t Collision(LanCardDriver&, LanPortRecord& record, int32_t, void* first, void*, void*) {
    if (first == nullptr) {
        return rc::kBadArgument;
    }
    HTCollisionArgs args;
    std::memcpy(&args, first, sizeof args);
    record.collision.uiOffset = static_cast<uint16_t>(args.uiOffset);
    record.collision.uiDuration = static_cast<uint16_t>(args.uiDuration);
    record.collision.uiCount = static_cast<uint16_t>(args.uiCount);
    record.collision.uiMode = static_cast<uint16_t>(args.uiMode);
    record.collisionChanged = 1;
    return 0;
}

// Writes the PHY control register with one bit of the current word kept and one chosen.
int32_t WritePhyControl(LanCardDriver& card, LanPortRecord& record, int32_t port, uint16_t keep,
                        uint16_t add) {
    record.autoNegotiation = 0;
    ETHMII mii{};
    int32_t result = card.GetStructure(ETH_READ_MII_INFO, 0, 0, 0, &mii, sizeof mii, port);
    if (result < 0) {
        return result;
    }
    mii = ETHMII{0, 0, static_cast<uint16_t>((mii.uiValue & keep) | add)};
    result = card.SetStructure(ETH_WRITE_MII, 0, 0, 0, &mii, sizeof mii, port);
    return result < 0 ? result : 0;
}

int32_t DuplexMode(LanCardDriver& card, LanPortRecord& record, int32_t port, void* first, void*,
                   void*) {
    int32_t value = 0;
    if (!Value(first, &value) || (value != FULLDUPLEX_MODE && value != HALFDUPLEX_MODE)) {
        return rc::kBadArgument;
    }
    return WritePhyControl(card, record, port, kPhy100Mb,
                           value == FULLDUPLEX_MODE ? kPhyFullDuplex : 0);
}

int32_t SetSpeed(LanCardDriver& card, LanPortRecord& record, int32_t port, void* first, void*,
                 void*) {
    int32_t value = 0;
    if (!Value(first, &value) || (value != SPEED_10MHZ && value != SPEED_100MHZ)) {
        return rc::kBadArgument;
    }
    return WritePhyControl(card, record, port, kPhyFullDuplex,
                           value == SPEED_100MHZ ? kPhy100Mb : 0);
}

int32_t FillPattern(LanCardDriver&, LanPortRecord& record, int32_t, void* first, void* second,
                    void*) {
    int32_t count = 0;
    if (!Value(first, &count)) {
        return rc::kBadArgument;
    }
    if (count == 0 || second == nullptr) {
        record.transmit.ucRandomBackground = 1;
        record.transmitChanged = 1;
        return 0;
    }
    if (record.transmit.ucRandomBackground != 0) {
        record.transmit.ucRandomBackground = 0;
        record.transmitChanged = 1;
    }
    if (count < 0 || count > LanPortRecord::kFillPatternBytes) {
        return rc::kBadArgument;
    }
    const auto* values = static_cast<const int32_t*>(second);
    record.fillLength = static_cast<uint16_t>(count);
    std::memset(record.fillPattern, 0, sizeof record.fillPattern);
    for (int32_t i = 0; i < count; ++i) {
        record.fillPattern[i] = static_cast<uint8_t>(values[i]);
    }
    record.fillChanged = 1;
    return 0;
}

int32_t FindMii(LanCardDriver& card, LanPortRecord&, int32_t port, void* first, void* second,
                void*) {
    if (first == nullptr || second == nullptr) {
        return rc::kBadArgument;
    }
    ETHMII mii{};
    const int32_t result =
        card.GetStructure(ETH_FIND_MII_ADDR_INFO, 0, 0, 0, &mii, sizeof mii, port);
    if (result >= 0) {
        const int32_t address = mii.uiAddress;
        std::memcpy(first, &address, sizeof address);
        std::memcpy(second, &mii.uiValue, sizeof mii.uiValue);
    }
    return result;
}

int32_t GetCounters(LanCardDriver& card, LanPortRecord&, int32_t port, void* first, void*, void*) {
    if (first == nullptr) {
        return rc::kBadArgument;
    }
    uint32_t words[18] = {};
    const int32_t result = card.GetStructure(ETH_COUNTER_INFO, 0, 0, 0, words, sizeof words, port);
    if (result >= 0) {
        std::memcpy(first, words, sizeof words);
    }
    return result;
}

int32_t GetEnhancedCounters(LanCardDriver& card, LanPortRecord&, int32_t port, void* first, void*,
                            void*) {
    if (first == nullptr) {
        return rc::kBadArgument;
    }
    auto* caller = static_cast<HTEnhancedCountStructure*>(first);
    uint32_t record[68] = {};
    record[0] = caller->kind & 0xFFFF;
    record[2] = caller->mask1;
    record[3] = caller->mask2;
    const int32_t result =
        card.GetStructure(ETH_ENHANCED_COUNTER_INFO, 0, 0, 0, record, sizeof record, port);
    std::memcpy(caller->values, record + 4, sizeof caller->values);
    return result;
}

int32_t EnhancedStatus(LanCardDriver& card, LanPortRecord&, int32_t port, void* first, void*,
                       void*) {
    if (first == nullptr) {
        return rc::kBadArgument;
    }
    uint32_t word = 0;
    const int32_t result =
        card.GetStructure(ETH_ENHANCED_STATUS_INFO, 0, 0, 0, &word, sizeof word, port);
    if (result >= 0) {
        std::memcpy(first, &word, sizeof word);
    }
    return result;
}

int32_t Latency(LanCardDriver& card, LanPortRecord& record, int32_t port, void* first, void* second,
                void*) {
    int32_t mode = 0;
    if (!Value(first, &mode) || second == nullptr || mode < HT_LATENCY_OFF ||
        mode > HT_LATENCY_RXTX) {
        return rc::kBadArgument;
    }
    auto* args = static_cast<HTLatencyArgs*>(second);
    if (mode == HT_LATENCY_REPORT) {
        uint32_t latency = 0;
        const int32_t result =
            card.GetStructure(ETH_LATENCY_INFO, 0, 0, 0, &latency, sizeof latency, port);
        if (result >= 0) {
            args->latency = static_cast<int32_t>(latency);
        }
        return result;
    }
    if (args->range < 0 || args->range > kMaxLatencyBytes || args->offset < 0 ||
        args->offset > 12112) {
        return rc::kBadArgument;
    }
    record.latency = ETHLatency{};
    record.latency.uiMode = static_cast<uint16_t>(mode);
    record.latency.uiRange = static_cast<uint16_t>(args->range);
    record.latency.uiOffset = static_cast<uint16_t>(args->offset);
    ReversedLowBytes(args->pattern, args->range, record.latency.ucPattern);
    ETHLatency copy = record.latency;
    const int32_t result = card.SetStructure(ETH_LATENCY, 0, 0, 0, &copy, sizeof copy, port);
    record.latencyChanged = 0;
    return result;
}

int32_t ReadMii(LanCardDriver& card, LanPortRecord&, int32_t port, void* first, void* second,
                void* third) {
    int32_t address = 0, reg = 0;
    if (!Value(first, &address) || !Value(second, &reg) || third == nullptr || address < 0 ||
        address > 31 || reg < 0 || reg > 31) {
        return rc::kBadArgument;
    }
    ETHMII mii{static_cast<uint16_t>(address), static_cast<uint16_t>(reg), 0};
    const int32_t result = card.GetStructure(ETH_READ_MII_INFO, 0, 0, 0, &mii, sizeof mii, port);
    if (result >= 0) {
        std::memcpy(third, &mii.uiValue, sizeof mii.uiValue);
    }
    return result;
}

int32_t WriteMii(LanCardDriver& card, LanPortRecord&, int32_t port, void* first, void* second,
                 void* third) {
    int32_t address = 0, reg = 0, value = 0;
    if (!Value(first, &address) || !Value(second, &reg) || !Value(third, &value) || address < 0 ||
        address > 31 || reg < 0 || reg > 31) {
        return rc::kBadArgument;
    }
    ETHMII mii{static_cast<uint16_t>(address), static_cast<uint16_t>(reg),
               static_cast<uint16_t>(value)};
    const int32_t result = card.SetStructure(ETH_WRITE_MII, 0, 0, 0, &mii, sizeof mii, port);
    return result < 0 ? result : 0;
}

int32_t Trigger(LanCardDriver& card, LanPortRecord& record, int32_t, void* first, void* second,
                void* third) {
    int32_t trigger = 0, control = 0;
    if (!Value(first, &trigger) || !Value(second, &control) || third == nullptr ||
        (trigger != 1 && trigger != 2) || control < 0 || control > 4) {
        return rc::kBadArgument;
    }
    HTTriggerArgs args;
    std::memcpy(&args, third, sizeof args);
    if (args.range < 0 || args.range > 6 || args.offset < 0) {
        return rc::kBadArgument;
    }
    const int32_t checked = card.CheckIndexLimit(static_cast<uint32_t>(args.offset));
    if (checked < 0) {
        return checked;
    }
    ETHTrigger& shadow = record.trigger;
    for (const TriggerChange& change : kTriggerChanges) {
        if (change.trigger == trigger && change.control == control &&
            shadow.ucTriggerMode < std::size(change.next)) {
            shadow.ucTriggerMode = change.next[shadow.ucTriggerMode];
        }
    }
    uint16_t& offset = trigger == 1 ? shadow.uiTrigger1Offset : shadow.uiTrigger2Offset;
    uint16_t& range = trigger == 1 ? shadow.uiTrigger1Range : shadow.uiTrigger2Range;
    uint8_t* pattern = trigger == 1 ? shadow.ucTrigger1Pattern : shadow.ucTrigger2Pattern;
    offset = static_cast<uint16_t>(args.offset);
    range = static_cast<uint8_t>(args.range);
    ReversedLowBytes(args.pattern, args.range, pattern);
    record.triggerChanged = 1;
    return 0;
}

int32_t VfdOneOrTwo(LanPortRecord& record, int32_t number, const HTVfdArgs& args) {
    if (args.mode == HVFD_ENABLED || args.mode < 0 || args.mode > HVFD_STATIC) {
        return rc::kBadArgument;
    }
    int32_t range = args.range;
    if (args.mode != HVFD_NONE && range < 0) {
        range = (-range - 1) / 8 + 1;
    }
    // A field holds at most six bytes, whatever its mode.
    if ((args.mode != HVFD_NONE && range < 1) || range < 0 || range > kVfd12Bytes) {
        return rc::kBadArgument;
    }
    ETHTransmit& t = record.transmit;
    uint8_t* pattern = number == 1 ? t.ucVFD1Pattern : t.ucVFD2Pattern;
    std::memset(pattern, 0, kVfd12Bytes);
    if (args.data != nullptr) {
        ReversedLowBytes(args.data, range, pattern);
    }
    (number == 1 ? t.iVFD1Range : t.iVFD2Range) = static_cast<int16_t>(range);
    (number == 1 ? t.ucVFD1Mode : t.ucVFD2Mode) = static_cast<uint8_t>(args.mode);
    (number == 1 ? t.uiVFD1Offset : t.uiVFD2Offset) = static_cast<uint16_t>(args.offset);
    (number == 1 ? record.vfd1CycleCount : record.vfd2CycleCount) =
        static_cast<uint32_t>(args.count);
    return 0;
}

int32_t VfdThree(LanPortRecord& record, const HTVfdArgs& args) {
    constexpr int32_t kMaxRange = 8192;
    if (args.mode != HVFD_NONE && args.mode != HVFD_ENABLED) {
        return rc::kBadArgument;
    }
    if (args.count < 0) {
        return rc::kBadArgument;
    }
    // A count the card's buffer cannot hold, or a count without a range to divide it by, is
    // refused before anything changes.
    if (args.count > 0 &&
        (args.range <= 0 || args.range > kMaxRange || args.count > kVfd3BufferBytes)) {
        return rc::kBadArgument;
    }
    ETHTransmit& t = record.transmit;
    t.ucVFD3Mode = static_cast<uint8_t>(args.mode);
    if (args.count != 0) {
        for (int32_t i = 0; i < args.count; ++i) {
            t.ucVFD3Buffer[i] = static_cast<uint8_t>(args.data[i]);
        }
        t.uiVFD3Range = static_cast<uint16_t>(args.range);
        t.uiVFD3Offset = static_cast<uint16_t>(args.offset);
        t.uiVFD3DataCount = static_cast<uint16_t>(args.count);
        t.uiVFD3BlockCount = static_cast<uint16_t>(args.count / args.range);
    }
    return 0;
}

int32_t Vfd(LanCardDriver&, LanPortRecord& record, int32_t, void* first, void* second, void*) {
    int32_t number = 0;
    if (!Value(first, &number) || second == nullptr || number < 1 || number > 3) {
        return rc::kBadArgument;
    }
    HTVfdArgs args;
    std::memcpy(&args, second, sizeof args);
    if (args.mode != HVFD_NONE && args.count > 0 && args.data == nullptr) {
        return rc::kBadArgument;
    }
    const int32_t result = number == 3 ? VfdThree(record, args) : VfdOneOrTwo(record, number, args);
    if (result >= 0) {
        record.transmitChanged = 1;
    }
    return result;
}

int32_t Burst(LanCardDriver&, LanPortRecord& record, int32_t, void* first, void*, void*) {
    int32_t value = 0;
    if (!Value(first, &value) || value < 0) {
        return rc::kBadArgument;
    }
    record.transmit.ulBurstCount = static_cast<uint32_t>(value);
    record.transmit.ucTransmitMode = SINGLE_BURST_MODE;
    record.transmitChanged = 1;
    return 0;
}

int32_t Refused(LanCardDriver&, LanPortRecord&, int32_t, void*, void*, void*) {
    return rc::kBadArgument;
}

int32_t ResetPort(LanCardDriver& card, LanPortRecord&, int32_t port, void* first, void*, void*) {
    int32_t type = 0;
    if (!Value(first, &type) || (type != RESET_FULL && type != RESET_PARTIAL)) {
        return rc::kBadArgument;
    }
    return card.ResetPortRecord(type, port);
}

int32_t VersionInfo(LanCardDriver& card, LanPortRecord&, int32_t, void* first, void*, void*) {
    return first == nullptr ? rc::kBadArgument : card.GetVersionInfo(static_cast<int32_t*>(first));
}

int32_t VersionRecord(LanCardDriver& card, LanPortRecord&, int32_t, void* first, void*, void*) {
    return first == nullptr ? rc::kBadArgument
                            : card.GetVersionRecord(static_cast<uint8_t*>(first));
}

constexpr LanHtRow kHtRows[] = {
    {kHtAlign, Align},
    {kHtBurstCount, SetTransmitValue<&ETHTransmit::ulBurstCount, 0, kAny>},
    {kHtBurstGap, GapAndScale<&ETHTransmit::ulInterBurstGap, &ETHTransmit::uiInterBurstGapScale>},
    {kHtBurstGapAndScale,
     GapAndScale<&ETHTransmit::ulInterBurstGap, &ETHTransmit::uiInterBurstGapScale>},
    {kHtClearPort, ClearPort},
    {kHtCollision, Collision},
    {kHtCollisionBackoffAggressiveness,
     SetTransmitValue<&ETHTransmit::uiCollisionBackoffAggressiveness, INT32_MIN, kAny>},
    {kHtCrc, SetTransmitValue<&ETHTransmit::ucCRCErrors, 0, 2>},
    {kHtDataLength, SetTransmitValue<&ETHTransmit::uiDataLength, 0, kAny>},
    {kHtDribble, SetTransmitValue<&ETHTransmit::uiDribbleBits, 0, 7>},
    {kHtDuplexMode, DuplexMode},
    {kHtSetSpeed, SetSpeed},
    {kHtFillPattern, FillPattern},
    {kHtFindMiiAddress, FindMii},
    {kHtGap, Gap},
    {kHtGapAndScale,
     GapAndScale<&ETHTransmit::ulInterFrameGap, &ETHTransmit::uiInterFrameGapScale>},
    {kHtGetCounters, GetCounters},
    {kHtGetEnhancedCounters, GetEnhancedCounters},
    {kHtEnhancedStatus, EnhancedStatus},
    {kHtLatency, Latency},
    {kHtMultiBurstCount, SetTransmitValue<&ETHTransmit::ulMultiBurstCount, 0, kAny>},
    {kHtReadMii, ReadMii},
    {kHtSymbol, SetTransmitValue<&ETHTransmit::ucSymbolErrors, 0, 1>},
    {kHtTransmitMode, SetTransmitValue<&ETHTransmit::ucTransmitMode, 0, 4>},
    {kHtTrigger, Trigger},
    {kHtVfd, Vfd},
    {kHtWriteMii, WriteMii},
    {kHtBurst, Burst},
    {kHtEcho, Refused},
    {kHtResetPort, ResetPort},
    {kHtVersionInfoCode, VersionInfo},
    {kHtVersionRecordCode, VersionRecord},
};

} // namespace

int32_t LanCardDriver::HandleHTCommand(int32_t port, int32_t code, void* first, void* second,
                                       void* third) {
    return HandleLanHTCommand(port, code, first, second, third);
}

int32_t LanCardDriver::HandleLanHTCommand(int32_t port, int32_t code, void* first, void* second,
                                          void* third) {
    LinkPort* link = GetLink();
    if (GetHub() < 0 || GetHub() > 3 || GetSlot() < 0 || GetSlot() > 19 || !IsPort(port)) {
        return rc::kBadArgument;
    }
    if (link == nullptr || link->GetDiscoveryState() != 2) {
        return rc::kNotDiscovered;
    }
    LanPortRecord* record = PortRecord(port);
    if (record == nullptr) {
        return rc::kNoSuchPort;
    }
    for (const LanHtRow& row : kHtRows) {
        if (row.code == code) {
            return row.handle(*this, *record, port, first, second, third);
        }
    }
    return 0;
}

int32_t LanCardDriver::ResetPortRecord(int32_t type, int32_t port) {
    constexpr uint16_t kFullDuplex100Mb = 0x2100;
    LanPortRecord& record = *PortRecord(port);
    if (record.ResetSettings(type) < 0) {
        return rc::kBadArgument;
    }
    record.collisionChanged = ResendsCollisionOnReset() != 0 ? 1 : 0;
    record.fillChanged = record.latencyChanged = record.transmitChanged = 1;
    record.triggerChanged = 1;
    ETHMII mii{0, 0, kFullDuplex100Mb};
    int32_t result = type == RESET_FULL
                         ? SetStructure(ETH_WRITE_MII, 0, 0, 0, &mii, sizeof mii, port)
                         : GetStructure(ETH_READ_MII_INFO, 0, 0, 0, &mii, sizeof mii, port);
    if (result < 0) {
        return result;
    }
    record.UpdateFromMii(mii);
    record.alternateChanged = record.controlChanged = record.vlanChanged = 1;
    record.protocolChanged = 1;
    result = ResetCaptureParams(port);
    if (result >= 0) {
        result = Transact(kClearCounters, port, nullptr, 0, nullptr, 0);
    }
    if (result >= 0 && (GetModelCode() == CM_Delta_100 || GetModelCode() == CM_Delta_140A)) {
        result = ResetProtocolParameters(port);
    }
    return result < 0 ? result : 0;
}

int32_t LanCardDriver::CommitPortSettings(int32_t port) {
    LanPortRecord* record = PortRecord(port);
    if (record == nullptr || record->IsDirty() == 0) {
        return 0;
    }
    const struct {
        int32_t iType;
        uint32_t LanPortRecord::*changed;
    } order[] = {
        {ETH_TRANSMIT, &LanPortRecord::transmitChanged},
        {ETH_COLLISION, &LanPortRecord::collisionChanged},
        {ETH_FILL_PATTERN, &LanPortRecord::fillChanged},
        {ETH_LATENCY, &LanPortRecord::latencyChanged},
        {ETH_RSMII, &LanPortRecord::rsmiiChanged},
        {ETH_TRIGGER, &LanPortRecord::triggerChanged},
        {FST_ALTERNATE_TX, &LanPortRecord::alternateChanged},
        {FST_CONTROL_AUX, &LanPortRecord::controlChanged},
        {FST_VLAN, &LanPortRecord::vlanChanged},
        {FST_PROTOCOL_PARAMETERS, &LanPortRecord::protocolChanged},
    };
    // The transmit messages keep the PHY's speed and duplex while the commit runs.
    committing_ = 1;
    for (const auto& step : order) {
        if ((*record).*step.changed == 1) {
            const int32_t result = SendShadow(step.iType, port);
            if (result < 0) {
                committing_ = 0;
                return result;
            }
        }
    }
    record->ClearDirty();
    committing_ = 0;
    return 0;
}

} // namespace qvtbx

#include "base/byte_order.h"
#include "base/result_codes.h"
#include "cards/processor_lan/ten_gigabit_card_drivers.h"
#include "catalogue/qvtbx_constants.h"
#include "catalogue/structs/typed_structures.h"

#include <algorithm>
#include <cstring>

namespace qvtbx {
namespace {

struct ModuleRow {
    int32_t iType;
    uint16_t message;
    int32_t size;
};
constexpr ModuleRow kModuleRows[] = {
    {XENPAK_PHY_CONFIG, 0x0254, 128},        {XENPAK_PHY_CONFIG_INFO, 0x0654, 128},
    {XENPAK_NVR_CONFIG, 0x1200, 588},        {XENPAK_NVR_CONFIG_INFO, 0x1201, 588},
    {XENPAK_ALARM_CONFIG, 0x1202, 128},      {XENPAK_ALARM_CONFIG_INFO, 0x1203, 128},
    {XENPAK_ALARM_STATUS_INFO, 0x1204, 128}, {XENPAK_PROFILE_INFO, 0x1205, 188},
    {XAUI_PRBS_CONFIG, 0x1210, 36},          {XAUI_PRBS_CONFIG_INFO, 0x1211, 36},
    {XAUI_PRBS_STATUS_INFO, 0x1212, 36},     {XFP_PROFILE_INFO, 0x1206, 353},
};

constexpr int32_t kPhyRegisterITypes[] = {ETH_WRITE_MII, ETH_READ_MII_INFO, BK_READ_MDIO_INFO,
                                          BK_WRITE_MDIO};
constexpr int32_t kUnsupportedITypes[] = {L3_HIST_LATENCY_PRECISION,
                                          GIG_STRUC_CAP_INFO,
                                          GIG_STRUC_CAP_COUNT_INFO,
                                          GIG_STRUC_CAP_DATA_INFO,
                                          GIG_STRUC_CAPTURE_SETUP,
                                          GIG_STRUC_AUTO_FIBER_NEGOTIATE,
                                          GIG_STRUC_CARD_INFO,
                                          GIG_STRUC_BG2,
                                          GIG_STRUC_SS1,
                                          GIG_STRUC_SS2};
constexpr int32_t kSentWithoutCheck[] = {BK_DIFF_SERV,      XENPAK_PHY_CONFIG,
                                         XENPAK_NVR_CONFIG, XENPAK_ALARM_CONFIG,
                                         XAUI_PRBS_CONFIG,  BK_DIFF_SERV_CONFIG};
constexpr int32_t kUnsupportedCommands[] = {kHtAlign,
                                            kHtCollision,
                                            kHtCollisionBackoffAggressiveness,
                                            kHtDribble,
                                            kHtDuplexMode,
                                            kHtSetSpeed,
                                            110,
                                            111,
                                            127,
                                            128,
                                            kHtSetTokenRingProperty,
                                            kHtSetTokenRingErrors,
                                            kHtSetTokenRingLlc,
                                            kHtSetTokenRingMac,
                                            kHtSetTokenRingSrcRouteAddr,
                                            kHtSetTokenRingAdvancedControl,
                                            kHtSetVgProperty,
                                            kHtSymbol};

constexpr int32_t kNvrWire = 524;
constexpr int32_t kNvrData = 512;
constexpr int32_t kPrbsWire = 32;
static_assert(sizeof(XENPAKPhyConfig) == 128 && sizeof(XENPAKNVRConfig) == 588);
static_assert(sizeof(XENPAKAlarmConfig) == 128 && sizeof(XAUIPRBSConfig) == 36);
static_assert(offsetof(XENPAKNVRConfig, ucData) == 10 &&
              offsetof(XENPAKNVRConfig, ucReserved) == 522);

const ModuleRow* FindModuleRow(int32_t iType) {
    const auto* row = std::find_if(std::begin(kModuleRows), std::end(kModuleRows),
                                   [iType](const ModuleRow& r) { return r.iType == iType; });
    return row != std::end(kModuleRows) ? row : nullptr;
}

// The two write commands stay in the module's customer area; the card judges any other command.
bool InCustomerArea(const XENPAKNVRConfig& nvr) {
    if (nvr.uiCommand == XENPAK_ALL_FIELD) {
        return nvr.uiLength == XENPAK_MAX_NVR_CUSTOMER_SIZE &&
               nvr.uiNVROffset == XENPAK_NVR_CUSTOMER_AREA;
    }
    if (nvr.uiCommand == XENPAK_ANY_SPECIFIC_FIELD) {
        return nvr.uiNVROffset >= XENPAK_NVR_CUSTOMER_AREA &&
               int32_t{nvr.uiNVROffset} + int32_t{nvr.uiLength} <= XENPAK_NVR_VENDOR_SPECIFIC;
    }
    return true;
}

// The 64-bit counter of a typed record: its high 32 bits first.
uint64_t RecordU64(const uint8_t* record, int32_t offset) {
    uint32_t high = 0;
    uint32_t low = 0;
    std::memcpy(&high, record + offset, 4);
    std::memcpy(&low, record + offset + 4, 4);
    return (uint64_t{high} << 32) | low;
}

void SetRecordU64(uint8_t* record, int32_t offset, uint64_t value) {
    const auto high = static_cast<uint32_t>(value >> 32);
    const auto low = static_cast<uint32_t>(value);
    std::memcpy(record + offset, &high, 4);
    std::memcpy(record + offset + 4, &low, 4);
}

void SetHalf(uint8_t* record, int32_t offset, uint16_t value) {
    std::memcpy(record + offset, &value, sizeof value);
}

void SetWord(uint8_t* record, int32_t offset, uint32_t value) {
    std::memcpy(record + offset, &value, sizeof value);
}

int32_t EncodeModule(int32_t iType, uint8_t* body, const uint8_t* record) {
    switch (iType) {
    case XENPAK_PHY_CONFIG: {
        XENPAKPhyConfig phy{};
        std::memcpy(&phy, record, sizeof phy);
        WriteU32BE(body, 0, phy.ulMode);
        std::memcpy(body + 4, record + 4, 60);
        return 64;
    }
    case XENPAK_NVR_CONFIG: {
        XENPAKNVRConfig nvr{};
        std::memcpy(&nvr, record, sizeof nvr);
        if (!InCustomerArea(nvr)) {
            return rc::kBadArgument;
        }
        WriteU16BE(body, 0, nvr.uiDeviceAddress);
        WriteU16BE(body, 2, nvr.uiMDIOAddress);
        WriteU16BE(body, 4, nvr.uiNVROffset);
        WriteU16BE(body, 6, nvr.uiCommand);
        WriteU16BE(body, 8, nvr.uiLength);
        std::memcpy(body + 10, record + 522, 2);
        std::memcpy(body + 12, nvr.ucData, kNvrData);
        return kNvrWire;
    }
    case XENPAK_ALARM_CONFIG: {
        XENPAKAlarmConfig alarm{};
        std::memcpy(&alarm, record, sizeof alarm);
        WriteU16BE(body, 0, alarm.uiTransmitAlarmControl);
        WriteU16BE(body, 2, alarm.uiReceiveAlarmControl);
        WriteU16BE(body, 4, alarm.uiLinkAlarmStatusInterruptControl);
        std::memcpy(body + 6, record + 6, 58);
        return 64;
    }
    default: { // XAUI_PRBS_CONFIG
        const auto duration = static_cast<int64_t>(RecordU64(record, 4)) * 1000 / 30;
        body[0] = record[0];
        std::memcpy(body + 1, record + 14, 3);
        WriteU32BE(body, 4, static_cast<uint32_t>(static_cast<uint64_t>(duration) >> 32));
        WriteU32BE(body, 8, static_cast<uint32_t>(duration));
        body[12] = record[12];
        body[13] = record[13];
        std::memcpy(body + 14, record + 17, 18);
        return kPrbsWire;
    }
    }
}

// The bytes of the profile reply and where they go in the record.
struct ProfileMove {
    int32_t record;
    int32_t body;
    int32_t count;
};
constexpr ProfileMove kProfileBytes[] = {{0, 0, 2},    {4, 4, 3},    {7, 7, 10},  {20, 19, 2},
                                         {32, 29, 16}, {48, 45, 16}, {64, 61, 2}, {66, 63, 16},
                                         {82, 79, 4},  {86, 83, 6}};
constexpr int32_t kProfileReply = 89;

int32_t DecodeModule(int32_t iType, uint8_t* out, const uint8_t* reply, int32_t reply_length) {
    switch (iType) {
    case XENPAK_PHY_CONFIG_INFO:
        if (reply_length < 64) {
            return rc::kBadArgument;
        }
        SetWord(out, 0, ReadU32BE(reply, 0));
        std::memcpy(out + 4, reply + 4, 60);
        std::memset(out + 64, 0, 64);
        return 128;
    case XENPAK_NVR_CONFIG_INFO:
        if (reply_length < kNvrWire) {
            return rc::kBadArgument;
        }
        for (int32_t i = 0; i < 5; ++i) {
            SetHalf(out, 2 * i, ReadU16BE(reply, 2 * i));
        }
        std::memcpy(out + 10, reply + 12, kNvrData);
        std::memcpy(out + 522, reply + 10, 2);
        std::memset(out + 524, 0, 64);
        return 588;
    case XENPAK_ALARM_CONFIG_INFO:
    case XENPAK_ALARM_STATUS_INFO:
        if (reply_length < 6) {
            return rc::kBadArgument;
        }
        for (int32_t i = 0; i < 3; ++i) {
            SetHalf(out, 2 * i, ReadU16BE(reply, 2 * i));
        }
        std::memset(out + 6, 0, 122);
        return 128;
    case XFP_PROFILE_INFO: // the module's profile bytes as they stand
        if (reply_length < static_cast<int32_t>(sizeof(XFPProfile))) {
            return rc::kBadArgument;
        }
        std::memcpy(out, reply, sizeof(XFPProfile));
        return sizeof(XFPProfile);
    case XENPAK_PROFILE_INFO:
        if (reply_length < kProfileReply) {
            return rc::kBadArgument;
        }
        for (const ProfileMove& move : kProfileBytes) {
            std::memcpy(out + move.record, reply + move.body, static_cast<size_t>(move.count));
        }
        SetHalf(out, 2, ReadU16BE(reply, 2));
        SetHalf(out, 18, static_cast<uint16_t>(ReadU16BE(reply, 17) * 10));
        SetWord(out, 24, ReadU32BE(reply, 21));
        SetWord(out, 28, ReadU32BE(reply, 25));
        std::memset(out + 92, 0, 96);
        return 188;
    case XAUI_PRBS_CONFIG_INFO: {
        if (reply_length < kPrbsWire) {
            return rc::kBadArgument;
        }
        const uint64_t wire = (uint64_t{ReadU32BE(reply, 4)} << 32) | ReadU32BE(reply, 8);
        out[0] = reply[0];
        std::memcpy(out + 14, reply + 1, 3);
        SetRecordU64(out, 4, (wire * 30 + 999) / 1000);
        out[12] = reply[12];
        out[13] = reply[13];
        std::memcpy(out + 17, reply + 14, 18);
        return 36;
    }
    default: // XAUI_PRBS_STATUS_INFO
        if (reply_length < kPrbsWire) {
            return rc::kBadArgument;
        }
        out[0] = reply[0];
        for (int32_t offset = 4; offset <= 16; offset += 4) {
            SetWord(out, offset, ReadU32BE(reply, offset));
        }
        std::memcpy(out + 20, reply + 1, 3);
        std::memcpy(out + 23, reply + 20, 12);
        return 36;
    }
}

constexpr int32_t kModuleRequests[] = {XENPAK_PHY_CONFIG, XENPAK_NVR_CONFIG, XENPAK_ALARM_CONFIG,
                                       XAUI_PRBS_CONFIG};

} // namespace

ITypeRoute ProcessorLanCardDriverE::GetITypeRoute(int32_t iType1, int32_t iType2, int32_t iType3,
                                                  int32_t iType4) {
    if (IsOneOf(kPhyRegisterITypes, iType1)) {
        return ITypeRoute::RouteGigabit;
    }
    if (FindModuleRow(iType1) != nullptr) {
        return ITypeRoute::RouteDirect;
    }
    if (iType1 == BK_PORT_TRANSMIT_INFO) {
        return ITypeRoute::RouteDirectChecked;
    }
    if (IsOneOf(kUnsupportedITypes, iType1)) {
        return ITypeRoute::RouteNone;
    }
    return ProcessorLanCardDriverB::GetITypeRoute(iType1, iType2, iType3, iType4);
}

HTCommandRoute ProcessorLanCardDriverE::GetHTCommandRoute(int32_t code) {
    return IsOneOf(kUnsupportedCommands, code) ? HTCommandRoute::HTRouteNone
                                               : ProcessorLanCardDriverB::GetHTCommandRoute(code);
}

int32_t ProcessorLanCardDriverE::SetStructure(int32_t iType1, int32_t iType2, int32_t iType3,
                                              int32_t iType4, void* data, int32_t size,
                                              int32_t port) {
    if (IsOneOf(kSentWithoutCheck, iType1)) {
        return SendDirect(iType1, iType2, iType3, iType4, data, size, nullptr, 0, port);
    }
    return ProcessorLanCardDriverB::SetStructure(iType1, iType2, iType3, iType4, data, size, port);
}

int32_t ProcessorLanCardDriverE::GetStructure(int32_t iType1, int32_t iType2, int32_t iType3,
                                              int32_t iType4, void* record, int32_t size,
                                              int32_t port) {
    switch (GetITypeRoute(iType1, iType2, iType3, iType4)) {
    case ITypeRoute::RouteGigabit:
    case ITypeRoute::RouteProcessor:
    case ITypeRoute::RouteDirectChecked:
        return ProcessorLanCardDriverB::GetStructure(iType1, iType2, iType3, iType4, record, size,
                                                     port);
    case ITypeRoute::RouteDirect:
        return SendDirect(iType1, iType2, iType3, iType4, record, size, record, size, port);
    default:
        return rc::kUnsupported;
    }
}

int32_t ProcessorLanCardDriverE::GetStructureSize(int32_t iType1, int32_t iType2, int32_t iType3,
                                                  int32_t iType4) {
    if (const ModuleRow* row = FindModuleRow(iType1)) {
        return row->size;
    }
    return ProcessorLanCardDriverB::GetStructureSize(iType1, iType2, iType3, iType4);
}

int32_t ProcessorLanCardDriverE::MapITypeToMessage(int32_t iType1, int32_t iType2, int32_t iType3,
                                                   int32_t iType4, uint16_t* message_code) {
    const ITypeRoute route = GetITypeRoute(iType1, iType2, iType3, iType4);
    if (route == ITypeRoute::RouteNone) {
        return rc::kUnsupported;
    }
    if (const ModuleRow* row = FindModuleRow(iType1)) {
        *message_code = row->message;
        return 0;
    }
    return ProcessorLanCardDriverB::MapITypeToMessage(iType1, iType2, iType3, iType4, message_code);
}

int32_t ProcessorLanCardDriverE::EncodeStructure(int32_t* body_length, uint8_t* body,
                                                 const void* data, int32_t data_size,
                                                 int32_t iType1, int32_t iType2, int32_t iType3,
                                                 int32_t iType4) {
    const ModuleRow* row = FindModuleRow(iType1);
    if (row == nullptr) {
        return ProcessorLanCardDriverB::EncodeStructure(body_length, body, data, data_size, iType1,
                                                        iType2, iType3, iType4);
    }
    *body_length = 0;
    if (!IsOneOf(kModuleRequests, iType1)) {
        return 0; // the reads go with an empty body
    }
    if (data == nullptr) {
        return rc::kBadArgument;
    }
    if (data_size != row->size) {
        return rc::kLengthMismatch;
    }
    const int32_t length = EncodeModule(iType1, body, static_cast<const uint8_t*>(data));
    if (length < 0) {
        return length;
    }
    *body_length = length;
    return 0;
}

int32_t ProcessorLanCardDriverE::DecodeStructure(int32_t reply_length, void* record,
                                                 const uint8_t* reply, int32_t record_size,
                                                 int32_t iType1, int32_t iType2, int32_t iType3,
                                                 int32_t iType4) {
    if (record == nullptr || record_size != GetStructureSize(iType1, iType2, iType3, iType4)) {
        return rc::kBadArgument;
    }
    if (FindModuleRow(iType1) == nullptr) {
        return ProcessorLanCardDriverB::DecodeStructure(reply_length, record, reply, record_size,
                                                        iType1, iType2, iType3, iType4);
    }
    if (reply == nullptr) {
        return rc::kBadArgument;
    }
    return DecodeModule(iType1, static_cast<uint8_t*>(record), reply, reply_length);
}

} // namespace qvtbx

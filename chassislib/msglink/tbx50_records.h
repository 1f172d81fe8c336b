// The data records of a TBX-50 controller (flash, controller, user and card data) in their wire
// and host forms, and the TBX-50 card id table. On the wire each record is 256 big-endian bytes
// whose first word is the Crc16 of the other 254; in the link the controller, user and flash
// records are 260-byte host records and a card record is a 256-byte host record, with every
// 16- and 32-bit field in host order.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <span>
#include <string_view>

namespace qvtbx {

// Message codes of the records and services the link speaks.
namespace tbx50 {
constexpr uint16_t kReadFlashData = 0x8004;
constexpr uint16_t kReadControllerData = 0x8005;
constexpr uint16_t kReadUserData = 0x8006;
constexpr uint16_t kReadCardData = 0x8007;
constexpr uint16_t kWriteFlashData = 0x8204;
constexpr uint16_t kSetControllerId = 0x8205;
constexpr uint16_t kGroupMembers = 0x8601;
constexpr uint16_t kGroupStart = 0x8604;
constexpr uint16_t kGroupStop = 0x8605;
constexpr uint16_t kGroupStep = 0x8606;
constexpr uint16_t kSlaveStart = 0x8607;
constexpr uint16_t kSlaveStop = 0x8608;
constexpr uint16_t kGpsText = 0x860A;
constexpr uint16_t kClearGroup = 0x860D;
constexpr uint16_t kTimedStart = 0x860E;
constexpr uint16_t kQueryFlag = 0x8610;
constexpr uint16_t kLoginSuperUser = 0x8801;
constexpr uint16_t kLogoutSuperUser = 0x8802;
constexpr uint16_t kRebootChassis = 0x8803;
constexpr uint16_t kReserveSlot = 0x8813;
constexpr uint16_t kReleaseSlot = 0x8815;
constexpr uint16_t kRegister = 0x8816;
constexpr uint16_t kLeaveRemote = 0x8817;
constexpr uint16_t kDisableLogin = 0x881B;
constexpr uint16_t kEnableLogin = 0x881C;
constexpr uint16_t kWhoAmI = 0x881D;
constexpr uint16_t kSlotSharing = 0x8827;
constexpr uint16_t kSetGroupBehavior = 0x8828;
constexpr uint16_t kClearGroupBehavior = 0x882A;
constexpr uint16_t kRebootSlot = 0x0803;
} // namespace tbx50

constexpr int32_t kHostRecordSize = 260;
constexpr int32_t kCardRecordSize = 256;
constexpr int32_t kTbx50Slots = 32;

using HostRecord = std::array<uint8_t, kHostRecordSize>;
using CardDataRecord = std::array<uint8_t, kCardRecordSize>;

// Host offsets of the fields the link itself uses.
namespace host {
// Controller data.
constexpr int32_t kMacAddress = 14;
constexpr int32_t kMaxMessageSize = 28;
constexpr int32_t kControllerKind = 35;
constexpr int32_t kPresentSlotCount = 203;
constexpr int32_t kPresentSlots = 204;
constexpr int32_t kCardDataMask = 236;
// Flash data.
constexpr int32_t kSlotRows = 10;
constexpr int32_t kSlotColumns = 11;
constexpr int32_t kIdleValue = 100;
constexpr int32_t kPassword = 104;
constexpr int32_t kPasswordSize = 8;
// User data.
constexpr int32_t kSuperUserMask = 8;
constexpr int32_t kUserAddresses = 10;
constexpr int32_t kUserPorts = 74;
constexpr int32_t kOwnerMasks = 172;
// Card data.
constexpr int32_t kCardVersion = 4;
constexpr int32_t kCardFlags = 8;
constexpr int32_t kCardProperties = 12;
constexpr int32_t kCardPortCount = 17;
constexpr int32_t kCardHardwareWord = 18;
constexpr int32_t kCardMaxMessage = 24;
constexpr int32_t kCardId = 30;
constexpr int32_t kCardSerial = 32;
constexpr int32_t kCardTypeText = 42;
constexpr int32_t kCardTypeTextSize = 60;
constexpr int32_t kCardRevisionChar = 122;
} // namespace host

// Card flag bit of the B revision of the 0x200C Ethernet card.
constexpr uint32_t kRevisionBFlag = 0x40;

enum class RecordKind { Flash, Controller, User, Card };

// The record kind of a read message code (0x8004..0x8007); false for another code.
bool RecordKindOfCode(uint16_t code, RecordKind& kind);

// Converts a 256-byte wire record into its host form (260 bytes, or 256 for a card record).
// Bytes of the host record that no field fills are left as they are.
void RecordFromWire(RecordKind kind, const uint8_t* wire, uint8_t* host_record);
// The wire form of a flash record as the link writes it back (0x8204).
void FlashRecordToWire(const uint8_t* host_record, uint8_t* wire);

// Typed reads and writes of a host record field (host byte order).
inline uint16_t HostU16(const uint8_t* record, int32_t offset) {
    uint16_t value;
    std::memcpy(&value, record + offset, sizeof value);
    return value;
}
inline uint32_t HostU32(const uint8_t* record, int32_t offset) {
    uint32_t value;
    std::memcpy(&value, record + offset, sizeof value);
    return value;
}
inline void SetHostU16(uint8_t* record, int32_t offset, uint16_t value) {
    std::memcpy(record + offset, &value, sizeof value);
}
inline void SetHostU32(uint8_t* record, int32_t offset, uint32_t value) {
    std::memcpy(record + offset, &value, sizeof value);
}

// The card version word split as the controller reports it: the top two bits, then the
// decimal groups of the remaining 30 bits.
struct CardVersionParts {
    uint32_t top;
    uint32_t major;    // value / 10000000
    uint32_t minor;    // (value mod 10000000) / 100000
    uint32_t build;    // (value mod 100000) / 100
    uint32_t revision; // value mod 100
};
CardVersionParts SplitCardVersion(uint32_t word);
// The 16-bit hardware version of the version structure (0x9014) made of that word.
uint16_t CardHardwareVersion(uint32_t word);

// One row of the TBX-50 card id table.
struct Tbx50CardRow {
    uint16_t card_id; // 0: no id (the unknown and not-present rows)
    int32_t model_code;
    int32_t card_type;
    char port_letter;
    std::string_view constant_name;
};

std::span<const Tbx50CardRow> Tbx50CardRows();
// The model code of a card id and card flags: the first row of the id, with the B-revision
// rule for 0x200C. -13 for an id the table does not hold.
int32_t Tbx50ModelOfCardId(uint16_t card_id, uint32_t card_flags);
// The first row of the model code; null when the table does not hold it.
const Tbx50CardRow* FindTbx50Row(int32_t model_code);

} // namespace qvtbx

// The TBX-50 link's data records, card discovery, port addressing and slot services.
#include "msglink/message_link_port.h"

#include "base/result_codes.h"
#include "catalogue/qvtbx_constants.h"
#include "msglink/crc16.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

namespace qvtbx {

const uint8_t* MessageLinkPort::CardRecordOf(int32_t slot) const {
    if (slot < 0 || slot >= kTbx50Slots || card_records_[static_cast<size_t>(slot)] == nullptr) {
        return nullptr;
    }
    return card_records_[static_cast<size_t>(slot)]->data();
}

// --- Records -----------------------------------------------------------------------------

int32_t MessageLinkPort::ReadControllerInfo() {
    int32_t result = Exchange(tbx50::kRegister);
    if (result < 0) {
        return result;
    }
    result = Exchange(tbx50::kReadControllerData, nullptr, 0, controller_record_.data(),
                      kHostRecordSize);
    if (result < 0) {
        return result;
    }
    controller_data_known_ = true;
    if (controller_record_[host::kPresentSlotCount] > kTbx50Slots) {
        return rc::kFull;
    }
    result = Exchange(tbx50::kReadUserData, nullptr, 0, user_record_.data(), kHostRecordSize);
    if (result < 0) {
        return result;
    }
    result = Exchange(tbx50::kReadFlashData, nullptr, 0, flash_record_.data(), kHostRecordSize);
    if (result < 0) {
        return result;
    }
    flash_record_read_ = true;
    return 0;
}

int32_t MessageLinkPort::GetLibData(uint16_t type, void* buffer, int32_t size, int32_t slot) {
    if (buffer == nullptr) {
        return rc::kBadArgument;
    }
    const int32_t expected = type == tbx50::kReadCardData ? kCardRecordSize : kHostRecordSize;
    if (size != expected) {
        return rc::kBadArgument;
    }
    int32_t result = 0;
    switch (type) {
    case tbx50::kReadFlashData:
        result = Exchange(type, nullptr, 0, flash_record_.data(), kHostRecordSize);
        if (result >= 0) {
            flash_record_read_ = true;
            // The super-user password never leaves the link through this copy.
            std::memcpy(buffer, flash_record_.data(), kHostRecordSize);
            std::memset(static_cast<uint8_t*>(buffer) + host::kPassword, 0, host::kPasswordSize);
        }
        break;
    case tbx50::kReadControllerData:
        std::memcpy(buffer, controller_record_.data(), kHostRecordSize);
        break;
    case tbx50::kReadUserData:
        result = Exchange(type, nullptr, 0, user_record_.data(), kHostRecordSize);
        if (result >= 0) {
            std::memcpy(buffer, user_record_.data(), kHostRecordSize);
        }
        break;
    case tbx50::kReadCardData: {
        const uint8_t* card = CardRecordOf(slot);
        const bool has_data = slot >= 0 && slot < kTbx50Slots &&
                              ((HostU32(controller_record_.data(), host::kCardDataMask) >>
                                static_cast<uint32_t>(slot)) &
                               1U) != 0;
        if (!controller_data_known_ || !has_data || card == nullptr) {
            return rc::kNoSuchPort;
        }
        std::memcpy(buffer, card, kCardRecordSize);
        break;
    }
    default:
        return rc::kBadArgument;
    }
    return result < 0 ? result : size;
}

int32_t MessageLinkPort::GetFlashData(void* buffer) const {
    if (buffer == nullptr) {
        return rc::kNoMemory;
    }
    if (!flash_record_read_) {
        return -34;
    }
    std::memcpy(buffer, flash_record_.data(), kHostRecordSize);
    std::memset(static_cast<uint8_t*>(buffer) + host::kPassword, 0, host::kPasswordSize);
    return 0;
}

int32_t MessageLinkPort::GetSuperUserPassword(void* buffer) const {
    if (buffer == nullptr) {
        return rc::kNoMemory;
    }
    if (!flash_record_read_) {
        return -34;
    }
    std::memcpy(buffer, flash_record_.data() + host::kPassword, host::kPasswordSize);
    return 0;
}

int32_t MessageLinkPort::WriteFlashData(const uint8_t* host_record) {
    if (host_record == nullptr) {
        return rc::kBadArgument;
    }
    return Exchange(tbx50::kWriteFlashData, host_record, kHostRecordSize);
}

int32_t MessageLinkPort::SetIdleMax(uint32_t value) {
    // Start from the record as the controller holds it (password included), so that writing
    // it back changes only the idle value and the check word.
    HostRecord record{};
    int32_t result = Exchange(tbx50::kReadFlashData, nullptr, 0, record.data(), kHostRecordSize);
    if (result < 0) {
        return result;
    }
    SetHostU32(record.data(), host::kIdleValue, value);
    // The check word is computed afresh over the record as it goes on the wire; adding the
    // difference of the idle values would not give a valid CRC.
    std::array<uint8_t, kDataRecordSize> wire{};
    FlashRecordToWire(record.data(), wire.data());
    SetHostU16(record.data(), 0, Crc16(wire.data() + 2, kDataRecordSize - 2));
    result = WriteFlashData(record.data());
    if (result >= 0) {
        flash_record_ = record;
        flash_record_read_ = true;
    }
    return result;
}

// --- Discovery and port addressing -------------------------------------------------------

int32_t MessageLinkPort::DiscoverCards() {
    PortSet()->Clear();
    uint8_t& count = controller_record_[host::kPresentSlotCount];
    uint8_t* list = controller_record_.data() + host::kPresentSlots;
    int32_t index = 0;
    while (index < count) {
        const int32_t slot = list[index];
        // The card records, the port map and the port groups hold slots 0..31 only.
        if (slot >= kTbx50Slots) {
            return rc::kFull;
        }
        if (EnterCard(slot) < 0) {
            std::memmove(list + index, list + index + 1, static_cast<size_t>(count - index - 1));
            --count;
            continue;
        }
        ++index;
    }
    int32_t result = BuildPortMap();
    if (result < 0) {
        return result;
    }
    if (GetReservationMode() == 1) {
        // A slot another user holds stays out of this user's reserved ports; it does not end
        // the discovery of the others.
        for (int32_t i = 0; i < count; ++i) {
            ReserveSlot(0, list[i]);
        }
    }
    map_built_ = true;
    MarkCardsIdentified();
    return 0;
}

int32_t MessageLinkPort::EnterCard(int32_t slot) {
    auto record = std::make_unique<CardDataRecord>();
    const uint16_t request = static_cast<uint16_t>(slot);
    const int32_t result =
        Exchange(tbx50::kReadCardData, &request, 2, record->data(), kCardRecordSize);
    card_records_[static_cast<size_t>(slot)].reset();
    if (result < 0) {
        return result;
    }
    const uint8_t* card = record->data();
    const uint16_t card_id =
        static_cast<uint16_t>((card[host::kCardId] << 8) | card[host::kCardId + 1]);
    const int32_t model = Tbx50ModelOfCardId(card_id, HostU32(card, host::kCardFlags));
    const Tbx50CardRow* row = FindTbx50Row(model);
    PortInfoTable& info = Cards().PortInfo();
    for (int32_t port = 0; port < card[host::kCardPortCount]; ++port) {
        info.AllocatePort(0, slot, port);
        info.SetCardModel(model, 0, slot, port);
        info.SetCardType(row != nullptr ? row->card_type : 0, 0, slot, port);
        info.SetPropertyWord(HostU32(card, host::kCardProperties), 0, 2, 0, slot, port);
        info.SetPropertyWord(HostU32(card, host::kCardFlags), 1, 2, 0, slot, port);
    }
    card_records_[static_cast<size_t>(slot)] = std::move(record);
    return 0;
}

int32_t MessageLinkPort::BuildPortMap() {
    port_map_.clear();
    const uint8_t count = controller_record_[host::kPresentSlotCount];
    for (int32_t index = 0; index < count; ++index) {
        const int32_t slot = controller_record_[static_cast<size_t>(host::kPresentSlots + index)];
        const uint8_t* card = CardRecordOf(slot);
        for (int32_t port = 0; card != nullptr && port < card[host::kCardPortCount]; ++port) {
            const auto i = static_cast<int32_t>(port_map_.size());
            port_map_.push_back({i / kUserSlotsPerHub, i % kUserSlotsPerHub, 0, 0, slot, port});
        }
    }
    return 0;
}

int32_t MessageLinkPort::MapUserToNative(int32_t hub, int32_t slot, int32_t port,
                                         int32_t* native_hub, int32_t* native_slot,
                                         int32_t* native_port) {
    if (GetPortMappingMode() == 1) {
        *native_hub = hub;
        *native_slot = slot;
        *native_port = port;
    } else {
        if (port_map_.empty()) {
            *native_hub = *native_slot = *native_port = 0;
            return rc::kNoSuchPort;
        }
        const auto found = std::find_if(port_map_.begin(), port_map_.end(), [&](const auto& e) {
            return e.user_hub == hub && e.user_slot == slot && e.user_port == port;
        });
        if (found == port_map_.end()) {
            const PortMapEntry& last = port_map_.back();
            *native_hub = last.native_hub;
            *native_slot = last.native_slot + 1;
            *native_port = last.native_port;
            return rc::kNoSuchPort;
        }
        *native_hub = found->native_hub;
        *native_slot = found->native_slot;
        *native_port = found->native_port;
    }
    const bool valid = *native_hub >= 0 && *native_hub < GetNumHubs() && *native_slot >= 0 &&
                       *native_slot < GetNumSlots(*native_hub) && *native_port >= 0 &&
                       *native_port < GetNumPorts(*native_hub, *native_slot) &&
                       PortSet() != nullptr &&
                       PortSet()->Contains(*native_hub, *native_slot, *native_port);
    return valid ? 0 : rc::kNoSuchPort;
}

int32_t MessageLinkPort::MapNativeToUser(int32_t hub, int32_t slot, int32_t port, int32_t* user_hub,
                                         int32_t* user_slot, int32_t* user_port) {
    if (port_map_.empty()) {
        *user_hub = *user_slot = *user_port = 0;
        return 0;
    }
    if (slot < 0 || port < 0) {
        return rc::kBadArgument;
    }
    const auto found = std::find_if(port_map_.begin(), port_map_.end(), [&](const auto& e) {
        return e.native_hub == hub && e.native_slot == slot && e.native_port == port;
    });
    const PortMapEntry& entry = found != port_map_.end() ? *found : port_map_.back();
    *user_hub = entry.user_hub;
    *user_slot = entry.user_slot + (found != port_map_.end() ? 0 : 1);
    *user_port = entry.user_port;
    return 0;
}

// --- Slot services -----------------------------------------------------------------------

bool MessageLinkPort::SlotPresent(int32_t hub, int32_t slot) const {
    if (hub < 0 || slot < 0 || hub >= 1) {
        return false;
    }
    const uint8_t count = controller_record_[host::kPresentSlotCount];
    const uint8_t* list = controller_record_.data() + host::kPresentSlots;
    return std::find(list, list + count, slot) != list + count;
}

int32_t MessageLinkPort::UserNumber() {
    std::array<uint8_t, 8> who{};
    const int32_t result = WhoAmI(who.data());
    if (result < 0) {
        return result;
    }
    const int32_t user = HostU16(who.data(), 6);
    return (user >= 1 && user <= 15) ? user : rc::kFull;
}

int32_t MessageLinkPort::GetSlotOwnership(int32_t hub, int32_t slot) {
    if (!SlotPresent(hub, slot)) {
        return rc::kNoSuchPort;
    }
    const int32_t user = UserNumber();
    if (user < 0) {
        return user;
    }
    HostRecord record{};
    const int32_t result =
        Exchange(tbx50::kReadUserData, nullptr, 0, record.data(), kHostRecordSize);
    if (result < 0) {
        return result;
    }
    const uint16_t owners = HostU16(record.data(), host::kOwnerMasks + 2 * slot);
    if (owners == 0) {
        return 2;
    }
    return owners == (1U << user) ? 1 : 0;
}

int32_t MessageLinkPort::OwnershipForChange(int32_t hub, int32_t slot) {
    const int32_t owner = GetSlotOwnership(hub, slot);
    return owner == 0 ? rc::kNoSuchPort : owner;
}

int32_t MessageLinkPort::ReserveSlot(int32_t hub, int32_t slot) {
    const int32_t owner = OwnershipForChange(hub, slot);
    if (owner < 0) {
        return owner;
    }
    if (owner == 2) {
        const uint8_t request[] = {1, static_cast<uint8_t>(slot)};
        const int32_t result = SendMessage(tbx50::kReserveSlot, request, 2, nullptr, 0,
                                           kRouteController, hub, slot, 0);
        if (result < 0) {
            return result;
        }
    }
    const uint8_t* card = CardRecordOf(slot);
    if (card == nullptr) {
        return rc::kNoSuchPort;
    }
    if (Cards().FindCard(hub, slot) == nullptr) {
        const int32_t model = Tbx50ModelOfCardId(
            static_cast<uint16_t>((card[host::kCardId] << 8) | card[host::kCardId + 1]),
            HostU32(card, host::kCardFlags));
        const int32_t added = Cards().AddCard(model, hub, slot);
        if (added < 0) {
            return added;
        }
        Cards().SetCardContext(hub, slot, card + host::kCardVersion);
        Cards().SetCardFlags(HostU32(card, host::kCardProperties), hub, slot);
    }
    for (int32_t port = 0; port < card[host::kCardPortCount]; ++port) {
        int32_t result =
            Cards().SetPortProperty(hub, slot, port, HostU32(card, host::kCardProperties));
        if (result >= 0) {
            result = Cards().FindCard(hub, slot)->ReadCardInfo();
        }
        if (result >= 0) {
            result =
                PortSet()->Add(hub, slot, port, LookupCardType(Cards().GetCardModel(hub, slot)));
        }
        if (result < 0) {
            return result;
        }
    }
    return 0;
}

int32_t MessageLinkPort::ReleaseSlot(int32_t hub, int32_t slot) {
    const int32_t owner = OwnershipForChange(hub, slot);
    if (owner < 0) {
        return owner;
    }
    if (owner == 2) {
        return 0;
    }
    const uint8_t request[] = {1, static_cast<uint8_t>(slot)};
    const int32_t result =
        SendMessage(tbx50::kReleaseSlot, request, 2, nullptr, 0, kRouteController, hub, slot, 0);
    if (result < 0) {
        return result;
    }
    const uint8_t* card = CardRecordOf(slot);
    for (int32_t port = 0; card != nullptr && port < card[host::kCardPortCount]; ++port) {
        PortSet()->Remove(hub, slot, port);
    }
    Cards().RemoveCard(hub, slot);
    return 0;
}

int32_t MessageLinkPort::RebootSlot(int32_t hub, int32_t slot) {
    if (GetSlotOwnership(hub, slot) != 1) {
        return rc::kNoSuchPort;
    }
    const int32_t result =
        SendMessage(tbx50::kRebootSlot, nullptr, 0, nullptr, 0, kRouteCard, hub, slot, 0);
    return result < 0 ? result : 0;
}

// --- Controller services -----------------------------------------------------------------

int32_t MessageLinkPort::WhoAmI(void* buffer) {
    if (buffer == nullptr) {
        return rc::kBadArgument;
    }
    return Exchange(tbx50::kWhoAmI, nullptr, 0, buffer, 8);
}

int32_t MessageLinkPort::LoginSuperUser(const uint8_t* password) {
    if (password == nullptr) {
        return rc::kBadArgument;
    }
    return Exchange(tbx50::kLoginSuperUser, password, host::kPasswordSize);
}

int32_t MessageLinkPort::LogoutSuperUser() { return Exchange(tbx50::kLogoutSuperUser); }
int32_t MessageLinkPort::EnableLogin() { return Exchange(tbx50::kEnableLogin); }
int32_t MessageLinkPort::DisableLogin() { return Exchange(tbx50::kDisableLogin); }
int32_t MessageLinkPort::RebootChassis() { return Exchange(tbx50::kRebootChassis); }

int32_t MessageLinkPort::GetAllLastErrors(void* buffer) {
    if (buffer == nullptr) {
        return rc::kBadArgument;
    }
    std::memcpy(buffer, &errors_, sizeof errors_);
    return errors_.count;
}

int32_t MessageLinkPort::GetLastErrorEntry(void* buffer) {
    if (buffer == nullptr) {
        return rc::kBadArgument;
    }
    std::memcpy(buffer, &errors_.entries[0], sizeof errors_.entries[0]);
    return errors_.count;
}

int32_t MessageLinkPort::RefreshControllerInfo() {
    int32_t result =
        Exchange(tbx50::kReadUserData, nullptr, 0, user_record_.data(), kHostRecordSize);
    if (result < 0) {
        return result;
    }
    const int32_t user = UserNumber();
    if (user < 0) {
        return user;
    }
    result = (1U << user) == HostU16(user_record_.data(), host::kSuperUserMask) ? 1 : 0;
    return result;
}

int32_t MessageLinkPort::GetControllerTypeWord() const {
    return HostU16(controller_record_.data(), host::kMaxMessageSize);
}

int32_t MessageLinkPort::GetCardModel(char* model_name, int32_t hub, int32_t slot,
                                      int32_t /*port*/) {
    constexpr int32_t name_size = 40;
    const int32_t model = Cards().GetCardModel(hub, slot);
    const uint8_t* card = CardRecordOf(slot);
    if (model_name != nullptr && name_size > 0) {
        std::string name = "No Card Present";
        if (model != 0 && card != nullptr) {
            const bool revision_b = (HostU32(card, host::kCardFlags) & kRevisionBFlag) != 0;
            if ((model == CM_Delta_310A || model == CM_Delta_310B) && revision_b) {
                name = "Delta-310B/110B";
            } else {
                const char* text = reinterpret_cast<const char*>(card + host::kCardTypeText);
                const std::string_view type(text, strnlen(text, host::kCardTypeTextSize));
                name = std::string(type.substr(0, type.find_first_of(", ")));
            }
        }
        std::snprintf(model_name, static_cast<size_t>(name_size), "%s", name.c_str());
    }
    return model;
}

int32_t MessageLinkPort::GetCardModelName(int32_t hub, int32_t slot, int32_t /*port*/, char* name) {
    constexpr int32_t name_size = 40;
    const Tbx50CardRow* row = FindTbx50Row(Cards().GetCardModel(hub, slot));
    if (row == nullptr) {
        return rc::kNotSupported;
    }
    if (name != nullptr && name_size > 0) {
        std::snprintf(name, static_cast<size_t>(name_size), "%.*s",
                      static_cast<int>(row->constant_name.size()), row->constant_name.data());
    }
    return 0;
}

int32_t MessageLinkPort::GetCardRecordStructure(int32_t itype, int32_t /*hub*/, int32_t slot,
                                                void* record, int32_t size) const {
    constexpr int32_t kVersionType = 0x9014, kVersionSize = 44;
    constexpr int32_t kHardwareInfoType = 0x99A5, kHardwareInfoSize = 128;
    if (itype != kVersionType && itype != kHardwareInfoType) {
        return rc::kNotSupported;
    }
    if (record == nullptr || size != (itype == kVersionType ? kVersionSize : kHardwareInfoSize)) {
        return rc::kBadArgument;
    }
    const uint8_t* card = CardRecordOf(slot);
    if (card == nullptr) {
        return rc::kNoSuchPort;
    }
    auto* out = static_cast<uint8_t*>(record);
    std::memset(out, 0, static_cast<size_t>(size));
    if (itype == kVersionType) {
        SetHostU16(out, 0, CardHardwareVersion(HostU32(card, host::kCardVersion)));
        return 0;
    }
    SetHostU16(out, 0, HostU16(card, host::kCardHardwareWord));
    std::snprintf(reinterpret_cast<char*>(out + 2), static_cast<size_t>(size - 2), "%c%u",
                  static_cast<char>(card[host::kCardRevisionChar]),
                  __builtin_bswap32(HostU32(card, host::kCardSerial)));
    return 0;
}

} // namespace qvtbx

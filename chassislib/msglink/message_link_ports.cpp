// The TBX-50 link's port reads in the callers' numbering: structures answered from the card
// records, the enhanced status word, the MII registers as typed structures, and the card models
// and port letters behind the user hubs and slots.
#include "base/result_codes.h"
#include "catalogue/qvtbx_constants.h"
#include "catalogue/structs/eth_structs.h"
#include "msglink/message_link_port.h"

namespace qvtbx {
namespace {

constexpr int32_t kVersionType = 0x9014, kHardwareInfoType = 0x99A5;
constexpr int32_t kUserHubs = 4, kUserSlots = 20, kUserPorts = 4;

} // namespace

int32_t MessageLinkPort::GetStructure(int32_t iType1, int32_t iType2, int32_t iType3,
                                      int32_t iType4, void* data, int32_t size, int32_t hub,
                                      int32_t slot, int32_t port) {
    const int32_t remote = CheckRemote();
    if (remote < 0) {
        return remote;
    }
    RememberCurrentPort(hub, slot, port);
    if (hub < 0 || slot < 0 || port < 0) {
        return rc::kNoSuchPort;
    }
    CardDriver* card = Cards().FindCard(hub, slot);
    if (card == nullptr) {
        return rc::kNoSuchPort;
    }
    if (iType1 == kVersionType || iType1 == kHardwareInfoType) {
        return GetCardRecordStructure(iType1, hub, slot, data, size);
    }
    return card->GetStructure(iType1, iType2, iType3, iType4, data, size, port);
}

int32_t MessageLinkPort::GetEnhancedStatus(uint32_t* word, int32_t hub, int32_t slot,
                                           int32_t port) {
    if (word == nullptr) {
        return rc::kBadArgument;
    }
    return PortStatusWord(hub, slot, port, word);
}

int32_t MessageLinkPort::FindMIIAddress(int32_t* address, uint16_t* control, int32_t hub,
                                        int32_t slot, int32_t port) {
    if (address == nullptr || control == nullptr) {
        return rc::kBadArgument;
    }
    ETHMII mii{};
    const int32_t read =
        GetStructure(ETH_FIND_MII_ADDR_INFO, 0, 0, 0, &mii, sizeof mii, hub, slot, port);
    if (read >= 0) {
        *address = mii.uiAddress;
        *control = mii.uiValue;
    }
    return read;
}

int32_t MessageLinkPort::WriteMII(int32_t address, int32_t reg, int32_t value, int32_t hub,
                                  int32_t slot, int32_t port) {
    ETHMII mii{static_cast<uint16_t>(address), static_cast<uint16_t>(reg),
               static_cast<uint16_t>(value)};
    return SetStructure(ETH_WRITE_MII, 0, 0, 0, &mii, sizeof mii, hub, slot, port);
}

int32_t MessageLinkPort::ReadMII(int32_t address, int32_t reg, uint16_t* value, int32_t hub,
                                 int32_t slot, int32_t port) {
    if (value == nullptr) {
        return rc::kBadArgument;
    }
    ETHMII mii{static_cast<uint16_t>(address), static_cast<uint16_t>(reg), 0};
    const int32_t read =
        GetStructure(ETH_READ_MII_INFO, 0, 0, 0, &mii, sizeof mii, hub, slot, port);
    if (read >= 0) {
        *value = mii.uiValue;
    }
    return read;
}

int32_t MessageLinkPort::SelectTransmit(int32_t, int32_t, int32_t, int32_t) {
    return rc::kUnsupported;
}

int32_t MessageLinkPort::SelectTransmitPort(int32_t, int32_t) { return rc::kUnsupported; }

int32_t MessageLinkPort::SendString(const char*, const char*) { return 0; }

int32_t MessageLinkPort::GetCardFWVersionRecord(int32_t* record, int32_t hub, int32_t slot,
                                                int32_t unused) {
    const int32_t reported = LinkPort::GetCardFWVersionRecord(record, hub, slot, unused);
    return reported >= 0 || record == nullptr ? reported
                                              : GetCardHWVersionRecord(record, hub, slot);
}

int32_t MessageLinkPort::GetCardModels(int32_t* models) {
    if (models == nullptr) {
        return rc::kBadArgument;
    }
    for (int32_t user_hub = 0; user_hub < kUserHubs; ++user_hub) {
        for (int32_t user_slot = 0; user_slot < kUserSlots; ++user_slot) {
            int32_t hub = 0, slot = 0, port = 0;
            MapUserToNative(user_hub, user_slot, 0, &hub, &slot, &port);
            models[user_hub * kUserSlots + user_slot] = Cards().GetCardModel(hub, slot);
        }
    }
    return 0;
}

int32_t MessageLinkPort::GetHubSlotPorts(char* letters) {
    if (GetDiscoveryState() != kDiscoveryDone) {
        return rc::kNotDiscovered;
    }
    if (!MapBuilt()) {
        return rc::kFull;
    }
    if (letters == nullptr) {
        return rc::kBadArgument;
    }
    const int32_t remote = CheckRemote();
    if (remote < 0) {
        return remote;
    }
    for (int32_t user_hub = 0; user_hub < kUserHubs; ++user_hub) {
        for (int32_t user_slot = 0; user_slot < kUserSlots; ++user_slot) {
            for (int32_t user_port = 0; user_port < kUserPorts; ++user_port) {
                int32_t hub = 0, slot = 0, port = 0;
                MapUserToNative(user_hub, user_slot, user_port, &hub, &slot, &port);
                letters[user_hub * kUserSlots * kUserPorts + user_slot * kUserPorts + user_port] =
                    Cards().GetPortTypeChar(hub, slot, port);
            }
        }
    }
    return 0;
}

} // namespace qvtbx

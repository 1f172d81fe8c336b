// The routing of typed structures from the exported calls to the card of a hub and slot, and
// the group forms that drive the card of the current group's first member.
#include "base/result_codes.h"
#include "catalogue/catalogue_itypes.h"
#include "catalogue/qvtbx_constants.h"
#include "catalogue/structure_defaults.h"
#include "link/link_port.h"

#include <array>

namespace qvtbx {

int32_t LinkPort::SetStructure(int32_t iType1, int32_t iType2, int32_t iType3, int32_t iType4,
                               void* data, int32_t size, int32_t hub, int32_t slot, int32_t port) {
    RememberCurrentPort(hub, slot, port);
    CardDriver* card = card_table_.GetCard(hub, slot);
    if (card == nullptr) {
        return rc::kNoSuchPort;
    }
    // Carried out by the link itself.
    if (iType1 == BK_WAIT_FOR_EVENT) {
        return WaitForEvent(data, hub, slot, port);
    }
    if (iType1 == BK_RESOLVE_ARPS) {
        return ResolveArps(data, hub, slot, port);
    }
    return card->SetStructure(iType1, iType2, iType3, iType4, data, size, port);
}

int32_t LinkPort::GetStructure(int32_t iType1, int32_t iType2, int32_t iType3, int32_t iType4,
                               void* data, int32_t size, int32_t hub, int32_t slot, int32_t port) {
    RememberCurrentPort(hub, slot, port);
    CardDriver* card = card_table_.GetCard(hub, slot);
    if (card == nullptr) {
        return rc::kNoSuchPort;
    }
    if (iType1 == BK_CARD_HARDWARE_INFO) {
        return rc::kNoData;
    }
    return card->GetStructure(iType1, iType2, iType3, iType4, data, size, port);
}

int32_t LinkPort::SetCommand(int32_t iType1, int32_t iType2, int32_t iType3, int32_t iType4,
                             void* data, int32_t hub, int32_t slot, int32_t port) {
    const int32_t remote = CheckRemote();
    if (remote < 0) {
        return remote;
    }
    CardDriver* card = card_table_.GetCard(hub, slot);
    if (card == nullptr) {
        return rc::kNoSuchPort;
    }
    return card->SetCommand(iType1, iType2, iType3, iType4, data, port);
}

int32_t LinkPort::GetStructureSize(int32_t hub, int32_t slot, int32_t /*port*/, int32_t iType1,
                                   int32_t iType2, int32_t iType3, int32_t iType4) {
    CardDriver* card = card_table_.GetCard(hub, slot);
    return card != nullptr ? card->GetStructureSize(iType1, iType2, iType3, iType4) : 0;
}

int32_t LinkPort::DefaultStructure(int32_t iType, void* data, int32_t size, int32_t hub,
                                   int32_t slot, int32_t port) {
    std::array<char, kCommandNameSize> command{};
    std::array<char, kStructureNameSize> structure{};
    const int32_t found =
        GetITypeStrings(iType, command.data(), command.size(), structure.data(), structure.size());
    if (found < 0) {
        return found;
    }
    std::array<char, 40> model{};
    GetCardModelName(hub, slot, port, model.data());
    const int32_t filled = defaults_->Fill(command.data(), model.data(), structure.data(), data,
                                           static_cast<uint32_t>(size < 0 ? 0 : size));
    return filled >= 0 ? 0 : filled;
}

namespace {

// Runs the operation on the card of the current group's first member with the group-call flag
// raised.
template <typename Operation>
int32_t OnFirstMember(CardTable& cards, PortGroup& group, int32_t& group_call,
                      Operation operation) {
    int32_t hub = 0, slot = 0, port = 0;
    const int32_t first = group.GetFirstMember(&hub, &slot, &port);
    if (first < 0) {
        return first;
    }
    CardDriver* card = cards.GetCard(hub, slot);
    if (card == nullptr) {
        return rc::kNoSuchPort;
    }
    if (card->GetStatus() != 0) {
        return rc::kCardUnusable;
    }
    group_call = 1;
    const int32_t result = operation(*card, port);
    group_call = 0;
    return result;
}

} // namespace

int32_t LinkPort::GroupSetStructure(int32_t iType1, int32_t iType2, int32_t iType3, int32_t iType4,
                                    void* data, int32_t size) {
    return OnFirstMember(
        card_table_, *current_group_, group_call_, [&](CardDriver& card, int32_t port) {
            return card.SetStructure(iType1, iType2, iType3, iType4, data, size, port);
        });
}

int32_t LinkPort::GroupSetCommand(int32_t iType1, int32_t iType2, int32_t iType3, int32_t iType4,
                                  void* data) {
    const int32_t remote = CheckRemote();
    if (remote < 0) {
        return remote;
    }
    return OnFirstMember(card_table_, *current_group_, group_call_,
                         [&](CardDriver& card, int32_t port) {
                             return card.SetCommand(iType1, iType2, iType3, iType4, data, port);
                         });
}

int32_t LinkPort::SendCardData(uint16_t, const void*, int32_t, uint32_t, uint32_t, int32_t, int32_t,
                               int32_t) {
    return rc::kNoTransport;
}

int32_t LinkPort::GroupSendCardData(uint16_t code, const void* data, int32_t length,
                                    uint32_t start_offset, uint32_t total) {
    const int32_t remote = CheckRemote();
    if (remote < 0) {
        return remote;
    }
    return OnFirstMember(card_table_, *current_group_, group_call_,
                         [&](CardDriver& card, int32_t port) {
                             return SendCardData(code, data, length, start_offset, total,
                                                 card.GetHub(), card.GetSlot(), port);
                         });
}

} // namespace qvtbx

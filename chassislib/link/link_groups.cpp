// The operations of a link on its current group: every port comes from the link's port set and
// keeps the number it has there; every change clears the group committed flag so that the next
// group action sends the definition to the controller again.
#include "base/result_codes.h"
#include "catalogue/qvtbx_constants.h"
#include "link/link_port.h"
#include "link/port_group.h"

namespace qvtbx {

int32_t LinkPort::ClearGroup() {
    const int32_t remote = CheckRemote();
    if (remote < 0) {
        return remote;
    }
    current_group_->Clear();
    MarkGroupChanged();
    return 0;
}

int32_t LinkPort::SetGroupByCardType(int32_t count, const int32_t* flags) {
    const int32_t remote = CheckRemote();
    if (remote < 0) {
        return remote;
    }
    const int32_t result = current_group_->SelectCardTypes(count, flags, *port_set_);
    if (result < 0) {
        return result;
    }
    MarkGroupChanged();
    return 0;
}

int32_t LinkPort::StartSetGroup() { return CheckRemote(); }

int32_t LinkPort::EndSetGroup() {
    const int32_t remote = CheckRemote();
    if (remote < 0) {
        return remote;
    }
    MarkGroupChanged();
    return 0;
}

int32_t LinkPort::AddToGroup(int32_t hub, int32_t slot, int32_t port) {
    const int32_t remote = CheckRemote();
    if (remote < 0) {
        return remote;
    }
    int32_t card_type = 0, number = 0;
    if (port_set_->FindMember(hub, slot, port, &card_type, &number) == 0) {
        return rc::kNoSuchPort;
    }
    if (card_type == CT_PASSIVE) {
        return rc::kNotSupported;
    }
    if (current_group_->AddWithId(number, hub, slot, port, card_type) == 0) {
        return rc::kGroupRefused;
    }
    MarkGroupChanged();
    return 0;
}

int32_t LinkPort::RemoveFromGroup(int32_t hub, int32_t slot, int32_t port) {
    const int32_t remote = CheckRemote();
    if (remote < 0) {
        return remote;
    }
    if (port_set_->Contains(hub, slot, port) == 0 || current_group_->Remove(hub, slot, port) < 0) {
        return rc::kNoSuchPort;
    }
    MarkGroupChanged();
    return 0;
}

int32_t LinkPort::RemovePortIdFromGroup(int32_t number) {
    const int32_t remote = CheckRemote();
    if (remote < 0) {
        return remote;
    }
    if (port_set_->FindMemberById(number) == nullptr) {
        return rc::kNoSuchPort;
    }
    if (current_group_->RemoveById(number) < 0) {
        return rc::kGroupRefused;
    }
    MarkGroupChanged();
    return 0;
}

int32_t LinkPort::IsPortIdInGroup(int32_t number) {
    const int32_t remote = CheckRemote();
    return remote < 0 ? remote : current_group_->GetCardTypeOfId(number);
}

int32_t LinkPort::IsPortInGroup(int32_t hub, int32_t slot, int32_t port) {
    const int32_t remote = CheckRemote();
    if (remote < 0) {
        return remote;
    }
    const int32_t card_type = port_set_->GetCardTypeOf(hub, slot, port);
    if (card_type == 0) {
        return rc::kNoSuchPort;
    }
    if (card_type == CT_PASSIVE) {
        return rc::kNotSupported;
    }
    return current_group_->GetIdOf(hub, slot, port);
}

int32_t LinkPort::GetGroupCount() {
    const int32_t remote = CheckRemote();
    return remote < 0 ? remote : current_group_->GetCount();
}

} // namespace qvtbx

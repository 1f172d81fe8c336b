#include "session/call_state.h"

#include "base/result_codes.h"
#include "link/link_port.h"
#include "session/link_table.h"

namespace qvtbx {

CallState& State() {
    // Never destroyed: keep-alive threads of links still open at process end use it until
    // the link table stops them.
    static CallState* state = new CallState;
    return *state;
}

int32_t TakeBusyFlag() {
    CallState& state = State();
    std::lock_guard lock(state.api_lock);
    if (state.busy.load() != 0) {
        return rc::kBusy;
    }
    state.busy.store(1);
    return 0;
}

void ClearBusyFlag() { State().busy.store(0); }

int32_t BeginLinkCall() {
    const int32_t current = State().current_link.load();
    if (current == -1) {
        return rc::kNoLink;
    }
    if (current < 0 || current >= kMaxLinks) {
        return rc::kBadArgument;
    }
    if (Row(current).link == nullptr) {
        return rc::kNoLink;
    }
    return TakeBusyFlag();
}

int32_t HubToLinkIndex(int32_t hub) {
    return State().hub_access_mode.load() == 0 ? hub / 4 : State().current_link.load();
}

int32_t HubWithinLink(int32_t hub) { return hub % 4; }

LinkPort* GetLinkForHub(int32_t hub) {
    const int32_t index = HubToLinkIndex(hub);
    if (index < 0 || index >= kMaxLinks) {
        return nullptr;
    }
    return Row(index).link.get();
}

int32_t BeginHubCall(int32_t hub) {
    if (hub / 4 >= State().total_links.load() || HubToLinkIndex(hub) < 0) {
        return rc::kNoLink;
    }
    return BeginLinkCall();
}

int32_t CommitSettingsForHub(int32_t selector) {
    CallState& state = State();
    if (selector == -2) {
        if (state.hub_access_mode.load() == 1) {
            const int32_t current = state.current_link.load();
            return Row(current).command_check != 0 ? CommitSettingsForHub(-1) : 0;
        }
        int32_t code = 0;
        for (int32_t index = 0; index < state.total_links.load(); ++index) {
            LinkRow& row = Row(index);
            if (row.command_check != 0 && row.link != nullptr) {
                const int32_t result = row.link->CommitPendingSettings();
                if (result < 0) {
                    code = result;
                }
            }
        }
        return code;
    }
    LinkPort* link = selector == -1 ? CurrentLink() : GetLinkForHub(selector);
    return link != nullptr ? link->CommitPendingSettings() : 0;
}

int32_t EndCall(int32_t code) {
    const int32_t current = State().current_link.load();
    if (code >= 0 && current >= 0 && current < kMaxLinks && Row(current).command_check != 0) {
        const int32_t committed = CommitSettingsForHub(-1);
        if (committed < 0) {
            code = committed;
        }
    }
    ClearBusyFlag();
    return code;
}

int32_t MapUserPort(int32_t hub, int32_t slot, int32_t port, int32_t* native_hub,
                    int32_t* native_slot, int32_t* native_port) {
    LinkPort* link = GetLinkForHub(hub);
    const int32_t result = link != nullptr
                               ? link->MapUserToNative(HubWithinLink(hub), slot, port, native_hub,
                                                       native_slot, native_port)
                               : rc::kNoLink;
    if (result < 0) {
        ClearBusyFlag();
        return result;
    }
    return 0;
}

std::vector<LinkPort*> AllLinks() {
    std::vector<LinkPort*> links;
    for (int32_t index = 0; index < State().total_links.load(); ++index) {
        links.push_back(Row(index).link.get());
    }
    return links;
}

std::vector<LinkPort*> VisitedLinks() {
    const int32_t mode = State().hub_access_mode.load();
    if (mode == 0) {
        return AllLinks();
    }
    return mode == 1 ? std::vector<LinkPort*>{CurrentLink()} : std::vector<LinkPort*>{};
}

} // namespace qvtbx

// The frame that every exported call passes through: the process-wide call state (API lock,
// busy flag, current link, number of links, hub-access mode), the frame start and end, and the
// mapping of a caller's hub number to a link and a hub within it.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <vector>

namespace qvtbx {

class LinkPort;

struct CallState {
    // Guards the busy flag; a link's keep-alive thread holds it while it polls its controller.
    std::mutex api_lock;
    // 1 while an exported call that passed its frame start is inside the library.
    std::atomic<int32_t> busy{0};
    // Row of the link table that calls without a hub use; -1 when none.
    std::atomic<int32_t> current_link{0};
    std::atomic<int32_t> total_links{0};
    std::atomic<int32_t> hub_access_mode{0};
};

CallState& State();

// Frame start of a call on the current link: 0 (busy flag now set), -2, -5 or -19.
int32_t BeginLinkCall();
// Frame start of a call that names a hub: -2 when the hub's link is not open, then as
// BeginLinkCall on the current link.
int32_t BeginHubCall(int32_t hub);
// Takes the busy flag under the API lock: 0, or -19 at once when another call holds it.
int32_t TakeBusyFlag();
// Frame end: after success, when the current row's command-check flag is set, the current
// link's cards commit their pending port settings; clears the busy flag.
int32_t EndCall(int32_t code);
void ClearBusyFlag();
// Maps the user's port to the native port of the hub's link; on failure clears the busy flag.
int32_t MapUserPort(int32_t hub, int32_t slot, int32_t port, int32_t* native_hub,
                    int32_t* native_slot, int32_t* native_port);
int32_t HubToLinkIndex(int32_t hub);
int32_t HubWithinLink(int32_t hub);
LinkPort* GetLinkForHub(int32_t hub);
// selector: a hub, -1 for the current link, -2 for every link with its command-check flag set.
int32_t CommitSettingsForHub(int32_t selector);
// The links a group export visits: every link of the table in hub-access mode 0, the current
// link in mode 1, none in any other mode.
std::vector<LinkPort*> VisitedLinks();
// Every link of the table, in table order, whatever the hub-access mode.
std::vector<LinkPort*> AllLinks();

} // namespace qvtbx

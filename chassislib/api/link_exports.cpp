// The exported functions that open, choose, describe and close links.
#include "api/qvtbxw32.h"
#include "base/result_codes.h"
#include "link/card_model_table.h"
#include "link/link_port.h"
#include "link/socket_transport.h"
#include "session/call_state.h"
#include "session/link_table.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

using namespace qvtbx;

namespace {

constexpr uint16_t kMajor = 3, kMinor = 51, kBuild = 1;

// Runs one operation on the current link inside the call frame.
template <typename Operation> int32_t OnCurrentLink(Operation operation) {
    const int32_t begun = BeginLinkCall();
    if (begun < 0) {
        return begun;
    }
    return EndCall(operation(*CurrentLink()));
}

int32_t CopyVersionText(char* text, const char* value) {
    if (text == nullptr) {
        return rc::kBadArgument;
    }
    std::snprintf(text, 9, "%s", value);
    return 0;
}

// Makes the found row current inside the call frame; the busy test comes first.
int32_t MakeCurrent(int32_t index) {
    if (index < 0) {
        return rc::kBadArgument;
    }
    const int32_t busy = TakeBusyFlag();
    if (busy < 0) {
        return busy;
    }
    State().current_link.store(index);
    return EndCall(0);
}

int32_t CloseCurrentLink() {
    const int32_t begun = BeginLinkCall();
    if (begun < 0) {
        return begun;
    }
    if (Row(State().current_link.load()).command_check != 0) {
        const int32_t committed = CommitSettingsForHub(-1);
        if (committed < 0) {
            ClearBusyFlag();
            return committed;
        }
    }
    const int32_t result = CurrentLink()->Disconnect();
    RemoveCurrentLink();
    ClearBusyFlag();
    return result;
}

int32_t CloseAll() {
    const int32_t begun = BeginLinkCall();
    if (begun < 0) {
        return begun;
    }
    const int32_t count = State().total_links.load();
    State().current_link.store(0);
    int32_t result = 0;
    for (int32_t i = 0; i < count; ++i) {
        if (Row(State().current_link.load()).command_check != 0) {
            result = CommitSettingsForHub(-1);
            if (result < 0) {
                break;
            }
        }
        result = CurrentLink()->Disconnect();
        RemoveCurrentLink();
        if (result < 0) {
            break;
        }
    }
    ClearBusyFlag();
    return result;
}

bool IsMappingMode(LinkPort& link, int32_t mode) { return link.GetPortMappingMode() == mode; }

} // namespace

extern "C" {

int32_t QVLink(int32_t com_port) { return OpenSerialLink(com_port, false, 0, nullptr); }

int32_t QVDebugLink(int32_t com_port, int32_t log_flags, const char* log_file) {
    return OpenSerialLink(com_port, true, log_flags, log_file);
}

int32_t QVSocketLink(const char* host, int32_t tcp_port) {
    return OpenSocketLink(host, tcp_port, 1, 0);
}

int32_t QVSocketLinkRsvNone(const char* host, int32_t tcp_port) {
    return OpenSocketLink(host, tcp_port, 0, 0);
}

int32_t BKSocketLink(const char* host, int32_t tcp_port, int32_t reservation) {
    return OpenSocketLink(host, tcp_port, reservation, 1);
}

int32_t QVUnLink(void) { return CloseCurrentLink(); }
int32_t BKUnLink(void) { return CloseCurrentLink(); }
int32_t QVUnLinkAll(void) { return CloseAll(); }
int32_t BKUnLinkAll(void) { return CloseAll(); }

int32_t BKSetSocketLinkTimeOut(int32_t seconds) { return SetConnectTimeoutSeconds(seconds); }

int32_t QVGetTotalLinks(void) { return State().total_links.load(); }
int32_t QVGetCurrentLink(void) { return State().current_link.load(); }

int32_t QVGetLinkFromIndex(int32_t position) {
    if (position < 1 || position > kMaxLinks || position > State().total_links.load()) {
        return rc::kBadArgument;
    }
    return Row(position - 1).com_port;
}

int32_t QVSetCurrentLink(int32_t com_port) {
    if (com_port < 0) {
        return rc::kBadArgument;
    }
    const int32_t total = State().total_links.load();
    if (com_port < LinkRow::kSocketComPort) {
        for (int32_t index = 0; index < total; ++index) {
            if (Row(index).com_port == com_port) {
                return MakeCurrent(index);
            }
        }
        return rc::kBadArgument;
    }
    const int32_t current = State().current_link.load();
    if (current >= 0 && current < total && Row(current).kind == LinkRow::kSocket) {
        return MakeCurrent(current);
    }
    for (int32_t index = 0; index < total; ++index) {
        if (Row(index).kind == LinkRow::kSocket) {
            return MakeCurrent(index);
        }
    }
    return rc::kBadArgument;
}

int32_t QVSetCurrentSockLink(const char* host_prefix) {
    if (host_prefix == nullptr) {
        return rc::kBadArgument;
    }
    // A link whose host is the whole text comes before one whose host merely begins with it,
    // so that a full address names its own chassis (127.0.0.1 is not 127.0.0.12).
    const std::string_view wanted(host_prefix);
    const int32_t total = State().total_links.load();
    int32_t first_prefixed = -1;
    for (int32_t index = 0; index < total; ++index) {
        const LinkRow& row = Row(index);
        if (row.kind != LinkRow::kSocket || row.host == nullptr) {
            continue;
        }
        if (*row.host == wanted) {
            return MakeCurrent(index);
        }
        if (first_prefixed < 0 && row.host->compare(0, wanted.size(), wanted) == 0) {
            first_prefixed = index;
        }
    }
    return first_prefixed >= 0 ? MakeCurrent(first_prefixed) : rc::kBadArgument;
}

int32_t QVSetCurrentLinkByIndex(int32_t index) {
    if (index < 0 || index >= State().total_links.load()) {
        return rc::kBadArgument;
    }
    return MakeCurrent(index);
}

int32_t QVSetLinksHubAccessMode(int32_t mode) {
    if (mode != 0 && mode != 1) {
        return rc::kBadArgument;
    }
    return State().hub_access_mode.exchange(mode);
}

int32_t QVGetController(void) {
    return OnCurrentLink([](LinkPort& link) { return link.GetController(); });
}

int32_t QVGetProductFamily(void) {
    return OnCurrentLink([](LinkPort& link) { return link.GetProductFamily(); });
}

int32_t QVGetHardwareVersion(char* text) {
    return OnCurrentLink(
        [text](LinkPort& link) { return CopyVersionText(text, link.GetHardwareVersion()); });
}

int32_t QVGetFirmwareVersion(char* text) {
    return OnCurrentLink(
        [text](LinkPort& link) { return CopyVersionText(text, link.GetFirmwareVersion()); });
}

int32_t QVGetFlashVersion(char* text) {
    return OnCurrentLink(
        [text](LinkPort& link) { return CopyVersionText(text, link.GetFlashVersion()); });
}

int32_t QVGetSerialNumber(char* text) {
    return OnCurrentLink(
        [text](LinkPort& link) { return CopyVersionText(text, link.GetSerialNumber()); });
}

int32_t QVGetLinkStatus(void) {
    return OnCurrentLink([](LinkPort& link) { return link.GetLinkStatus(); });
}

int32_t QVGetBaud(void) {
    return OnCurrentLink([](LinkPort& link) { return link.GetBaud(); });
}

int32_t QVEnableBackgroundProcessing(int32_t on) {
    return OnCurrentLink([on](LinkPort& link) { return link.EnableBackgroundProcessing(on); });
}

int32_t QVCommandLog(int32_t flags, const char* file_name) {
    return OnCurrentLink(
        [flags, file_name](LinkPort& link) { return link.SetCommandLog(flags, file_name); });
}

int32_t QVCommandComment(const char* text) {
    return OnCurrentLink([text](LinkPort& link) {
        return text != nullptr ? link.LogComment(text) : rc::kBadArgument;
    });
}

int32_t QVCommandWindow(int32_t window, int32_t message) {
    return OnCurrentLink(
        [window, message](LinkPort& link) { return link.SetCommandWindow(window, message); });
}

int32_t BKSetPortMappingMode(int32_t mode) {
    return OnCurrentLink([mode](LinkPort& link) { return link.SetPortMappingMode(mode); });
}

int32_t BKSetDefaultsFile(const char* file_name) {
    return OnCurrentLink([file_name](LinkPort& link) { return link.SetDefaultsFile(file_name); });
}

int32_t BKGetMaxHubs(void) {
    return OnCurrentLink([](LinkPort& link) {
        return IsMappingMode(link, 1) ? link.GetMaxHubs() : link.LinkPort::GetMaxHubs();
    });
}

int32_t BKGetMaxSlots(void) {
    return OnCurrentLink([](LinkPort& link) {
        return IsMappingMode(link, 1) ? link.GetMaxSlots() : link.LinkPort::GetMaxSlots();
    });
}

int32_t BKGetMaxPorts(void) {
    return OnCurrentLink([](LinkPort& link) {
        return IsMappingMode(link, 1) ? link.GetMaxPorts() : link.LinkPort::GetMaxPorts();
    });
}

int32_t BKGetNumHubs(void) {
    return OnCurrentLink([](LinkPort& link) {
        return IsMappingMode(link, 1) ? link.GetNumHubs() : link.LinkPort::GetNumHubs();
    });
}

int32_t BKGetNumSlots(int32_t hub) {
    const int32_t begun = BeginHubCall(hub);
    if (begun < 0) {
        return begun;
    }
    LinkPort& link = *GetLinkForHub(hub);
    if (IsMappingMode(link, 1)) {
        return EndCall(link.GetNumSlots(HubWithinLink(hub)));
    }
    int32_t native_hub = 0, native_slot = 0, native_port = 0;
    link.MapUserToNative(HubWithinLink(hub), 0, 0, &native_hub, &native_slot, &native_port);
    return EndCall(link.LinkPort::GetNumSlots(native_hub));
}

int32_t BKGetNumPorts(int32_t hub, int32_t slot) {
    const int32_t begun = BeginHubCall(hub);
    if (begun < 0) {
        return begun;
    }
    LinkPort& link = *GetLinkForHub(hub);
    if (IsMappingMode(link, 1)) {
        return EndCall(link.GetNumPorts(HubWithinLink(hub), slot));
    }
    int32_t native_hub = 0, native_slot = 0, native_port = 0;
    link.MapUserToNative(HubWithinLink(hub), slot, 0, &native_hub, &native_slot, &native_port);
    const CardDriver* card = link.Cards().FindCard(native_hub, native_slot);
    if (card == nullptr) {
        return EndCall(0);
    }
    const char letter = PortLetterOfModel(card->GetModelCode());
    return EndCall(letter == '+' || letter == ',' ? 4 : 1);
}

int32_t QVGetLibVersion(char* title, char* version) {
    if (title == nullptr || version == nullptr) {
        return rc::kBadArgument;
    }
    std::strcpy(title, kLibraryTitle);
    std::strcpy(version, kLibraryVersion);
    return 0;
}

int32_t BKGetDetailedLibVersion(BKLibVersionRecord* record) {
    if (record == nullptr) {
        return rc::kBadArgument;
    }
    std::snprintf(record->title, sizeof record->title, "%s", kLibraryTitle);
    std::snprintf(record->version, sizeof record->version, "%s", kLibraryVersion);
    record->major = kMajor;
    record->minor = kMinor;
    record->build = kBuild;
    record->reserved = 0;
    record->packed = (uint32_t{kMajor} << 24) | (uint32_t{kMinor} << 16) | kBuild;
    return 0;
}

int32_t BKGetChannelId(int32_t a, int32_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(b) |
                                ((static_cast<uint32_t>(a) & 0xFFFFFFu) << 8));
}

int32_t QVIsBackgroundProcessing(void) { return State().busy.load(); }

int32_t QVIsSyncCapable(void) {
    const int32_t total = State().total_links.load();
    for (int32_t index = 0; index < total; ++index) {
        const LinkPort* link = Row(index).link.get();
        if (link != nullptr && link->GetSyncCapability() == 0) {
            return 0;
        }
    }
    return 1;
}

void* QVReturnAddress(void* address) { return address; }

} // extern "C"

// The HG exports that build the current port group of each link, and the process-wide table of
// named group definitions.
#include "api/port_group_exports.h"

#include "base/result_codes.h"
#include "link/link_port.h"
#include "link/port_group.h"
#include "session/call_state.h"
#include "session/link_table.h"

#include <cctype>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

using namespace qvtbx;

namespace {

constexpr int32_t kNumbersPerLink = 512;

template <typename Operation> int32_t OnCurrentLink(Operation operation) {
    const int32_t begun = BeginLinkCall();
    return begun < 0 ? begun : EndCall(operation(*CurrentLink()));
}

template <typename Operation>
int32_t OnHubPort(int32_t hub, int32_t slot, int32_t port, Operation operation) {
    const int32_t begun = BeginHubCall(hub);
    if (begun < 0) {
        return begun;
    }
    int32_t native_hub = 0, native_slot = 0, native_port = 0;
    const int32_t mapped = MapUserPort(hub, slot, port, &native_hub, &native_slot, &native_port);
    if (mapped < 0) {
        return mapped;
    }
    return EndCall(operation(*GetLinkForHub(hub), native_hub, native_slot, native_port));
}

// Runs the operation on every visited link, stopping at the first negative answer; after
// success the cards of the links commit what they hold back. Releases the busy flag.
template <typename Operation> int32_t OnVisitedLinks(Operation operation) {
    const int32_t begun = BeginLinkCall();
    if (begun < 0) {
        return begun;
    }
    int32_t result = 0;
    for (LinkPort* link : VisitedLinks()) {
        result = operation(*link);
        if (result < 0) {
            break;
        }
    }
    if (result >= 0) {
        CommitSettingsForHub(-2);
    }
    ClearBusyFlag();
    return result;
}

// Marks the index of every number the text names: "-" makes a range from the number before,
// "," or a blank ends one. False for a number outside 1 to limit.
bool MarkPortNumbers(const char* text, std::vector<bool>& marks) {
    bool range = false;
    int64_t previous = 0;
    for (const char* p = text; *p != '\0';) {
        if (*p == '-') {
            range = true;
        } else if (*p == ',' || *p == ' ') {
            range = false;
        }
        if (std::isdigit(static_cast<unsigned char>(*p)) == 0) {
            ++p;
            continue;
        }
        int64_t number = 0;
        while (std::isdigit(static_cast<unsigned char>(*p)) != 0) {
            number = std::min<int64_t>(number * 10 + (*p++ - '0'), INT32_MAX);
        }
        const int64_t index = number - 1;
        if (index < 0 || index >= static_cast<int64_t>(marks.size())) {
            return false;
        }
        marks[static_cast<size_t>(index)] = true;
        if (range) {
            for (int64_t between = std::min(previous, index) + 1;
                 between < std::max(previous, index); ++between) {
                marks[static_cast<size_t>(between)] = true;
            }
            range = false;
        }
        previous = index;
    }
    return true;
}

struct NamedGroup {
    std::string name;
    std::vector<std::unique_ptr<PortGroup>> saved; // one per link, in link-table order
};

struct NamedGroupTable {
    std::vector<std::unique_ptr<NamedGroup>> entries;
    size_t current = 0;
};

NamedGroupTable& NamedGroups() {
    static NamedGroupTable table;
    return table;
}

bool CurrentGroupsEmpty(const std::vector<LinkPort*>& links) {
    for (LinkPort* link : links) {
        if (link->CurrentGroup()->GetCount() != 0) {
            return false;
        }
    }
    return true;
}

// Saved copies fit the links when there is one per link, in order, by host name.
bool SavedCopiesFit(const NamedGroup& entry, const std::vector<LinkPort*>& links) {
    if (entry.saved.size() != links.size()) {
        return false;
    }
    for (size_t i = 0; i < links.size(); ++i) {
        if (entry.saved[i]->LinkName() != links[i]->GetHostName()) {
            return false;
        }
    }
    return true;
}

void SaveCurrentGroups(NamedGroup& entry, const std::vector<LinkPort*>& links) {
    if (!SavedCopiesFit(entry, links)) {
        entry.saved.clear();
        for (LinkPort* link : links) {
            entry.saved.push_back(PortGroup::MakeSavedCopy(
                link->GetMaxHubs(), link->GetMaxSlots(), link->GetMaxPorts(), link->GetHostName()));
        }
    }
    for (size_t i = 0; i < links.size(); ++i) {
        PortGroup& group = *links[i]->CurrentGroup();
        group.ShapeSavedCopy(*entry.saved[i]);
        group.CopyTo(*entry.saved[i]);
    }
}

// Copies every saved group into the current group of the link with its host name.
void RestoreGroups(const NamedGroup& entry, const std::vector<LinkPort*>& links) {
    for (const auto& saved : entry.saved) {
        for (LinkPort* link : links) {
            if (saved->LinkName() == link->GetHostName()) {
                saved->CopyTo(*link->CurrentGroup());
            }
        }
    }
}

int32_t SwitchGroupName(const char* name) {
    NamedGroupTable& table = NamedGroups();
    const std::vector<LinkPort*> links = AllLinks();
    for (LinkPort* link : links) {
        link->MarkGroupChanged();
    }
    if (table.entries.empty()) {
        table.entries.push_back(std::make_unique<NamedGroup>(NamedGroup{"default", {}}));
        table.current = 0;
    }
    if (name[0] == '\0' && table.current == 0) {
        return 1;
    }
    if (table.entries.size() > 1 && table.entries[table.current]->name == name) {
        return 1;
    }
    if (table.current != 0) {
        if (CurrentGroupsEmpty(links)) {
            table.entries.erase(table.entries.begin() + static_cast<ptrdiff_t>(table.current));
        } else {
            SaveCurrentGroups(*table.entries[table.current], links);
        }
    }
    if (name[0] == '\0') {
        RestoreGroups(*table.entries[0], links);
        table.current = 0;
        return 1;
    }
    for (size_t index = 1; index < table.entries.size(); ++index) {
        if (table.entries[index]->name == name) {
            RestoreGroups(*table.entries[index], links);
            table.current = index;
            return 1;
        }
    }
    table.entries.push_back(std::make_unique<NamedGroup>(NamedGroup{name, {}}));
    for (LinkPort* link : links) {
        link->CurrentGroup()->Clear();
    }
    table.current = table.entries.size() - 1;
    return 1;
}

} // namespace

extern "C" {

int32_t HGClearGroup(void) {
    return OnVisitedLinks([](LinkPort& link) { return link.ClearGroup(); });
}

int32_t HGSetGroup(const char* port_list) {
    const int32_t cleared = HGClearGroup();
    if (port_list == nullptr || port_list[0] == '\0') {
        return cleared;
    }
    const int32_t begun = BeginLinkCall();
    if (begun < 0) {
        return begun;
    }
    const std::vector<LinkPort*> links = AllLinks();
    std::vector<bool> marks;
    try {
        marks.assign(static_cast<size_t>(kNumbersPerLink) * links.size(), false);
    } catch (const std::bad_alloc&) {
        return EndCall(rc::kNoMemory);
    }
    if (!MarkPortNumbers(port_list, marks)) {
        return EndCall(rc::kBadArgument);
    }
    int32_t result = rc::kNoSuchPort;
    size_t offset = 0;
    for (LinkPort* link : links) {
        const PortGroup& port_set = *link->PortSet();
        const int32_t count = port_set.GetCount();
        for (int32_t number = 1; number <= count; ++number) {
            const size_t index = offset + static_cast<size_t>(number) - 1;
            if (index < marks.size() && marks[index] &&
                link->CurrentGroup()->AddFromGroupById(number, port_set) == 1) {
                link->MarkGroupChanged();
                result = 1;
            }
        }
        offset += static_cast<size_t>(count);
    }
    return EndCall(result);
}

int32_t HGSetGroupType(int32_t count, const int32_t* flags) {
    return OnCurrentLink(
        [count, flags](LinkPort& link) { return link.SetGroupByCardType(count, flags); });
}

int32_t HGStartSetGroup(void) {
    return OnCurrentLink([](LinkPort& link) { return link.StartSetGroup(); });
}

int32_t HGEndSetGroup(void) {
    return OnCurrentLink([](LinkPort& link) { return link.EndSetGroup(); });
}

int32_t HGAddtoGroup(int32_t hub, int32_t slot, int32_t port) {
    return OnHubPort(hub, slot, port, [](LinkPort& link, int32_t h, int32_t s, int32_t p) {
        return link.AddToGroup(h, s, p);
    });
}

int32_t HGRemoveFromGroup(int32_t hub, int32_t slot, int32_t port) {
    return OnHubPort(hub, slot, port, [](LinkPort& link, int32_t h, int32_t s, int32_t p) {
        return link.RemoveFromGroup(h, s, p);
    });
}

int32_t HGRemovePortIdFromGroup(int32_t port_number) {
    return OnCurrentLink(
        [port_number](LinkPort& link) { return link.RemovePortIdFromGroup(port_number); });
}

int32_t HGIsPortInGroup(int32_t port_number) {
    return OnCurrentLink(
        [port_number](LinkPort& link) { return link.IsPortIdInGroup(port_number); });
}

int32_t HGIsHubSlotPortInGroup(int32_t hub, int32_t slot, int32_t port) {
    return OnHubPort(hub, slot, port, [](LinkPort& link, int32_t h, int32_t s, int32_t p) {
        return link.IsPortInGroup(h, s, p);
    });
}

int32_t HGGetGroupCount(void) {
    const int32_t begun = BeginLinkCall();
    if (begun < 0) {
        return begun;
    }
    int32_t sum = 0;
    for (LinkPort* link : AllLinks()) {
        const int32_t count = link->GetGroupCount();
        if (count < 0) {
            return EndCall(count);
        }
        sum += count;
    }
    return EndCall(sum);
}

int32_t HGSetCurrentGroupName(const char* name) {
    if (name == nullptr) {
        return rc::kBadArgument;
    }
    const int32_t begun = BeginLinkCall();
    if (begun < 0) {
        return begun;
    }
    int32_t result = 0;
    try {
        result = SwitchGroupName(name);
    } catch (const std::bad_alloc&) {
        result = rc::kNoMemory;
    }
    ClearBusyFlag();
    return result;
}

} // extern "C"

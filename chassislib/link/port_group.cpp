#include "link/port_group.h"

#include "base/result_codes.h"
#include "catalogue/qvtbx_constants.h"

#include <algorithm>
#include <cstdio>

namespace qvtbx {
namespace {

constexpr int32_t kMaxCardType = 12;

bool MixesPassive(int32_t cell_type, int32_t new_type) {
    return (cell_type == CT_PASSIVE) != (new_type == CT_PASSIVE);
}

} // namespace

PortGroup::PortGroup(int32_t hubs, int32_t slots, int32_t ports)
    : PortGroup(hubs, slots, ports, true) {}

PortGroup::PortGroup(int32_t hubs, int32_t slots, int32_t ports, bool make_cells)
    : hubs_(hubs), slots_(std::min(slots, PortGroupCell::kMaxMembers)), ports_(ports),
      cells_(static_cast<size_t>(hubs * ports)) {
    if (make_cells) {
        for (auto& cell : cells_) {
            cell = std::make_unique<PortGroupCell>();
        }
    }
}

std::unique_ptr<PortGroup> PortGroup::MakeSavedCopy(int32_t hubs, int32_t slots, int32_t ports,
                                                    const char* link_name) {
    std::unique_ptr<PortGroup> copy(new PortGroup(hubs, slots, ports, false));
    copy->link_name_ = link_name != nullptr ? link_name : "";
    return copy;
}

PortGroupCell* PortGroup::Cell(int32_t hub, int32_t port) {
    return const_cast<PortGroupCell*>(static_cast<const PortGroup&>(*this).Cell(hub, port));
}

const PortGroupCell* PortGroup::Cell(int32_t hub, int32_t port) const {
    if (hub < 0 || hub >= hubs_ || port < 0 || port >= ports_) {
        return nullptr;
    }
    return cells_[static_cast<size_t>(hub * ports_ + port)].get();
}

void PortGroup::Clear() {
    for (auto& cell : cells_) {
        if (cell != nullptr) {
            *cell = PortGroupCell{};
        }
    }
    member_count_ = 0;
}

const PortGroupMember* PortGroup::Find(int32_t hub, int32_t slot, int32_t port) const {
    const PortGroupCell* cell = Cell(hub, port);
    if (cell == nullptr) {
        return nullptr;
    }
    for (int32_t i = 0; i < cell->member_count; ++i) {
        if (cell->members[static_cast<size_t>(i)].slot == slot) {
            return &cell->members[static_cast<size_t>(i)];
        }
    }
    return nullptr;
}

void PortGroup::RebuildTexts(PortGroupCell& cell, int32_t hub, int32_t port) {
    cell.slot_list.clear();
    cell.address_text.clear();
    if (cell.member_count == 0) {
        return;
    }
    char text[16];
    for (int32_t i = 0; i < cell.member_count; ++i) {
        std::snprintf(text, sizeof text, i == 0 ? "%X" : ",%X",
                      static_cast<uint32_t>(cell.members[static_cast<size_t>(i)].slot));
        cell.slot_list += text;
    }
    char address[300];
    std::snprintf(address, sizeof address, "%X %s %X", static_cast<uint32_t>(hub),
                  cell.slot_list.c_str(), static_cast<uint32_t>(port));
    cell.address_text = address;
}

int32_t PortGroup::AddWithId(int32_t number, int32_t hub, int32_t slot, int32_t port,
                             int32_t card_type) {
    if (Find(hub, slot, port) != nullptr) {
        return 1;
    }
    PortGroupCell* cell = Cell(hub, port);
    if (cell == nullptr || slot < 0 || slot >= slots_ ||
        cell->member_count >= PortGroupCell::kMaxMembers) {
        return 0;
    }
    if (cell->card_type == 0) {
        cell->card_type = card_type;
    } else if (MixesPassive(cell->card_type, card_type)) {
        return 0;
    }
    ++member_count_;
    cell->members[static_cast<size_t>(cell->member_count)] = {number, hub, slot, port, card_type};
    ++cell->member_count;
    RebuildTexts(*cell, hub, port);
    return 1;
}

int32_t PortGroup::Add(int32_t hub, int32_t slot, int32_t port, int32_t card_type) {
    if (Find(hub, slot, port) != nullptr) {
        return 1;
    }
    // The new member is numbered with the count after the increment.
    return AddWithId(member_count_ + 1, hub, slot, port, card_type);
}

int32_t PortGroup::AddFromGroupById(int32_t number, const PortGroup& source) {
    const PortGroupMember* member = source.FindMemberById(number);
    if (member == nullptr) {
        return 0;
    }
    AddWithId(number, member->hub, member->slot, member->port, member->card_type);
    return 1;
}

void PortGroup::RemoveEntry(PortGroupCell& cell, int32_t entry, int32_t hub, int32_t port) {
    std::copy(cell.members.begin() + entry + 1, cell.members.begin() + cell.member_count,
              cell.members.begin() + entry);
    --cell.member_count;
    cell.members[static_cast<size_t>(cell.member_count)] = PortGroupMember{};
    --member_count_;
    RebuildTexts(cell, hub, port);
}

int32_t PortGroup::Remove(int32_t hub, int32_t slot, int32_t port) {
    const PortGroupMember* member = Find(hub, slot, port);
    if (member == nullptr) {
        return rc::kNoSuchPort;
    }
    PortGroupCell& cell = *Cell(hub, port);
    RemoveEntry(cell, static_cast<int32_t>(member - cell.members.data()), hub, port);
    return 1;
}

int32_t PortGroup::RemoveById(int32_t number) {
    int32_t hub = 0, port = 0, entry = 0;
    if (FindId(number, &hub, &port, &entry) < 0) {
        return rc::kNoSuchPort;
    }
    RemoveEntry(*Cell(hub, port), entry, hub, port);
    return 1;
}

int32_t PortGroup::Contains(int32_t hub, int32_t slot, int32_t port) const {
    return Find(hub, slot, port) != nullptr ? 1 : 0;
}

int32_t PortGroup::GetCardTypeOf(int32_t hub, int32_t slot, int32_t port) const {
    const PortGroupMember* member = Find(hub, slot, port);
    return member != nullptr ? member->card_type : 0;
}

int32_t PortGroup::GetIdOf(int32_t hub, int32_t slot, int32_t port) const {
    const PortGroupMember* member = Find(hub, slot, port);
    return member != nullptr ? member->port_number : 0;
}

int32_t PortGroup::FindMember(int32_t hub, int32_t slot, int32_t port, int32_t* card_type,
                              int32_t* number) const {
    const PortGroupMember* member = Find(hub, slot, port);
    *card_type = member != nullptr ? member->card_type : 0;
    *number = member != nullptr ? member->port_number : 0;
    return member != nullptr ? 1 : 0;
}

int32_t PortGroup::FindId(int32_t number, int32_t* hub, int32_t* port, int32_t* entry) const {
    for (int32_t h = 0; h < hubs_; ++h) {
        for (int32_t p = 0; p < ports_; ++p) {
            const PortGroupCell* cell = Cell(h, p);
            for (int32_t i = 0; cell != nullptr && i < cell->member_count; ++i) {
                if (cell->members[static_cast<size_t>(i)].port_number == number) {
                    *hub = h;
                    *port = p;
                    *entry = i;
                    return 0;
                }
            }
        }
    }
    return rc::kNoSuchPort;
}

const PortGroupMember* PortGroup::FindMemberById(int32_t number) const {
    int32_t hub = 0, port = 0, entry = 0;
    if (FindId(number, &hub, &port, &entry) < 0) {
        return nullptr;
    }
    return &Cell(hub, port)->members[static_cast<size_t>(entry)];
}

int32_t PortGroup::GetCardTypeOfId(int32_t number) const {
    const PortGroupMember* member = FindMemberById(number);
    return member != nullptr ? member->card_type : 0;
}

int32_t PortGroup::GetCellCount(int32_t hub, int32_t port) const {
    const PortGroupCell* cell = Cell(hub, port);
    return cell != nullptr ? cell->member_count : 0;
}

int32_t PortGroup::GetCellCardType(int32_t hub, int32_t port) const {
    const PortGroupCell* cell = Cell(hub, port);
    return cell != nullptr ? cell->card_type : 0;
}

std::string PortGroup::GetCellSlotList(int32_t hub, int32_t port) const {
    const PortGroupCell* cell = Cell(hub, port);
    return cell != nullptr ? cell->slot_list : std::string();
}

std::string PortGroup::GetCellAddressText(int32_t hub, int32_t port) const {
    const PortGroupCell* cell = Cell(hub, port);
    return cell != nullptr ? cell->address_text : std::string();
}

int32_t PortGroup::GetFirstSlot(int32_t hub, int32_t port) const {
    const PortGroupCell* cell = Cell(hub, port);
    if (cell == nullptr || cell->member_count == 0) {
        return rc::kBadArgument;
    }
    int32_t lowest = cell->members[0].slot;
    for (int32_t i = 1; i < cell->member_count; ++i) {
        lowest = std::min(lowest, cell->members[static_cast<size_t>(i)].slot);
    }
    return lowest;
}

int32_t PortGroup::GetFirstMember(int32_t* hub, int32_t* slot, int32_t* port) const {
    for (int32_t h = 0; h < hubs_; ++h) {
        for (int32_t s = 0; s < slots_; ++s) {
            for (int32_t p = 0; p < ports_; ++p) {
                if (Find(h, s, p) != nullptr) {
                    *hub = h;
                    *slot = s;
                    *port = p;
                    return 0;
                }
            }
        }
    }
    return rc::kNoSuchPort;
}

int32_t PortGroup::FindSlotOfCardType(const int32_t* flags, int32_t flag_count, int32_t hub,
                                      int32_t port) const {
    const PortGroupCell* cell = Cell(hub, port);
    for (int32_t i = 0; cell != nullptr && flags != nullptr && i < cell->member_count; ++i) {
        const PortGroupMember& member = cell->members[static_cast<size_t>(i)];
        if (member.card_type >= 1 && member.card_type <= flag_count &&
            flags[member.card_type - 1] != 0) {
            return member.slot;
        }
    }
    return 0;
}

std::string PortGroup::GetBitmapText() const {
    std::array<uint32_t, 3> words{};
    int32_t position = 0;
    for (int32_t hub = 0; hub < hubs_; ++hub) {
        for (int32_t slot = 0; slot < slots_; ++slot, ++position) {
            if (position < 96 && Find(hub, slot, 0) != nullptr) {
                words[static_cast<size_t>(position / 32)] |= 1u << (position % 32);
            }
        }
    }
    char text[40];
    std::snprintf(text, sizeof text, "%04X %04X %04X", words[2], words[1], words[0]);
    return text;
}

int32_t PortGroup::SelectCardTypes(int32_t count, const int32_t* flags, const PortGroup& source) {
    if (flags == nullptr || count == 0) {
        Clear();
        return 0;
    }
    if (count < -1 || count > kMaxCardType) {
        return rc::kBadArgument;
    }
    std::array<bool, kMaxCardType + 1> selected{};
    for (int32_t type = 1; type <= kMaxCardType; ++type) {
        selected[static_cast<size_t>(type)] =
            count == -1 || (type <= count && flags[type - 1] == 1);
    }
    Clear();
    std::vector<PortGroupMember> members;
    for (const auto& cell : source.cells_) {
        for (int32_t i = 0; cell != nullptr && i < cell->member_count; ++i) {
            members.push_back(cell->members[static_cast<size_t>(i)]);
        }
    }
    std::sort(members.begin(), members.end(),
              [](const auto& a, const auto& b) { return a.port_number < b.port_number; });
    for (const PortGroupMember& member : members) {
        if (member.card_type >= 1 && member.card_type <= kMaxCardType &&
            selected[static_cast<size_t>(member.card_type)]) {
            AddWithId(member.port_number, member.hub, member.slot, member.port, member.card_type);
        }
    }
    return 0;
}

void PortGroup::CopyTo(PortGroup& target) const {
    target.member_count_ = member_count_;
    target.hubs_ = hubs_;
    target.slots_ = slots_;
    target.ports_ = ports_;
    target.cells_.resize(cells_.size());
    for (size_t i = 0; i < cells_.size(); ++i) {
        if (target.cells_[i] == nullptr) {
            continue;
        }
        *target.cells_[i] = cells_[i] != nullptr ? *cells_[i] : PortGroupCell{};
    }
}

void PortGroup::ShapeSavedCopy(PortGroup& target) const {
    target.cells_.resize(cells_.size());
    for (size_t i = 0; i < cells_.size(); ++i) {
        const bool keep = cells_[i] != nullptr && cells_[i]->card_type != 0;
        target.cells_[i] = keep ? std::make_unique<PortGroupCell>() : nullptr;
    }
}

} // namespace qvtbx

// A port group: the set of ports a group command acts on. The controller addresses port P of
// several slots of hub H in one command ("H 1,2,A P"), so a group is a matrix of cells, one per
// hub and port number, each listing the member slots in the order they were added. Every link
// holds two groups: the port set (every port the link has, numbered 1, 2, 3 ... in the order
// they were added) and the current group, a subset of the port set built by the HG exports.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace qvtbx {

struct PortGroupMember {
    int32_t port_number = 0;
    int32_t hub = 0;
    int32_t slot = 0;
    int32_t port = 0;
    int32_t card_type = 0;
};

struct PortGroupCell {
    static constexpr int32_t kMaxMembers = 32;
    int32_t member_count = 0;
    // CT_ type of the first member added since the cell was last cleared; removals keep it.
    int32_t card_type = 0;
    std::string slot_list;    // "1,2,A"
    std::string address_text; // "%X %s %X" of hub, slot list and port
    std::array<PortGroupMember, kMaxMembers> members{};
};

class PortGroup {
public:
    // A link's group: every cell exists and is empty.
    PortGroup(int32_t hubs, int32_t slots, int32_t ports);
    // A copy kept by the named-group table: no cell exists until one is made.
    static std::unique_ptr<PortGroup> MakeSavedCopy(int32_t hubs, int32_t slots, int32_t ports,
                                                    const char* link_name);
    virtual ~PortGroup() = default;
    PortGroup(const PortGroup&) = delete;
    PortGroup& operator=(const PortGroup&) = delete;

    void Clear();
    // 1 when added or already a member; 0 when the cell would mix passive and other ports.
    int32_t Add(int32_t hub, int32_t slot, int32_t port, int32_t card_type);
    int32_t AddWithId(int32_t number, int32_t hub, int32_t slot, int32_t port, int32_t card_type);
    // 1 when the source holds the number (even when the cell rule refused it), else 0.
    int32_t AddFromGroupById(int32_t number, const PortGroup& source);
    // 1, or -17 when not a member.
    int32_t Remove(int32_t hub, int32_t slot, int32_t port);
    int32_t RemoveById(int32_t number);

    int32_t Contains(int32_t hub, int32_t slot, int32_t port) const;
    int32_t GetCardTypeOf(int32_t hub, int32_t slot, int32_t port) const;
    int32_t GetIdOf(int32_t hub, int32_t slot, int32_t port) const;
    int32_t FindMember(int32_t hub, int32_t slot, int32_t port, int32_t* card_type,
                       int32_t* number) const;
    int32_t GetCardTypeOfId(int32_t number) const;
    // The member with this number: 0 with its hub, port and entry; -17 when none.
    int32_t FindId(int32_t number, int32_t* hub, int32_t* port, int32_t* entry) const;
    // The member with this number, or null.
    const PortGroupMember* FindMemberById(int32_t number) const;

    int32_t GetCount() const { return member_count_; }
    int32_t GetCellCount(int32_t hub, int32_t port) const;
    int32_t GetCellCardType(int32_t hub, int32_t port) const;
    std::string GetCellSlotList(int32_t hub, int32_t port) const;
    std::string GetCellAddressText(int32_t hub, int32_t port) const;
    // Lowest member slot of the cell; -5 when it has none.
    int32_t GetFirstSlot(int32_t hub, int32_t port) const;
    // First member in hub, slot, port order: 0, or -17 for an empty group.
    int32_t GetFirstMember(int32_t* hub, int32_t* slot, int32_t* port) const;
    // Slot of the first member of the cell whose card type is flagged in flags[type - 1]; 0
    // when none.
    int32_t FindSlotOfCardType(const int32_t* flags, int32_t flag_count, int32_t hub,
                               int32_t port) const;
    // "%04X %04X %04X" of the 96-bit map of hub-slot positions whose port 0 is a member,
    // highest word first.
    std::string GetBitmapText() const;
    // Makes this group the members of the source whose card type is flagged: 0, or -5 for a
    // count outside -1 to 12.
    int32_t SelectCardTypes(int32_t count, const int32_t* flags, const PortGroup& source);
    // Copies the member count and every cell that exists in both groups; a target cell whose
    // source cell is missing is cleared.
    void CopyTo(PortGroup& target) const;
    // Every cell that has a card type here gets a fresh empty cell in the target; the others
    // are dropped from it.
    void ShapeSavedCopy(PortGroup& target) const;

    int32_t HubCount() const { return hubs_; }
    int32_t SlotCount() const { return slots_; }
    int32_t PortCount() const { return ports_; }
    const std::string& LinkName() const { return link_name_; }

private:
    PortGroup(int32_t hubs, int32_t slots, int32_t ports, bool make_cells);
    PortGroupCell* Cell(int32_t hub, int32_t port);
    const PortGroupCell* Cell(int32_t hub, int32_t port) const;
    const PortGroupMember* Find(int32_t hub, int32_t slot, int32_t port) const;
    static void RebuildTexts(PortGroupCell& cell, int32_t hub, int32_t port);
    void RemoveEntry(PortGroupCell& cell, int32_t entry, int32_t hub, int32_t port);

    int32_t member_count_ = 0;
    int32_t hubs_;
    int32_t slots_;
    int32_t ports_;
    std::vector<std::unique_ptr<PortGroupCell>> cells_;
    std::string link_name_;
};

} // namespace qvtbx

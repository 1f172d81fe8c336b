// One IPv4 multicast group of the set-up: its address text (also its key), the receiver ports
// that join it and, per receiver port, the VLANs it joins on.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace wickmere {

class ArchiveCodec;

// The VLAN value of an untagged join; it sorts after every VLAN ID.
inline constexpr int32_t kUntaggedJoin = 4096;

class CMulticastIPGroup {
public:
    CMulticastIPGroup() = default;
    // Copies the address, the ports and every per-port list; no list is current.
    CMulticastIPGroup(const CMulticastIPGroup& other);
    CMulticastIPGroup& operator=(const CMulticastIPGroup& other);

    void SetAddress(const std::string& text) { address = text; }
    const std::string& GetAddress() const { return address; }
    std::vector<int32_t>& GetPortList() { return receiverPorts; }
    void SetPorts(const std::vector<int32_t>& ports) { receiverPorts = ports; }
    int32_t GetPortCount() const { return int32_t(receiverPorts.size()); }
    int32_t GetFirstPort();
    int32_t GetNextPort(); // -1 at the end
    bool HasPort(int32_t port) const;

    std::vector<std::vector<int32_t>>& GetVlanLists() { return portVlanLists; }
    void SetVlanLists(const std::vector<std::vector<int32_t>>& lists);
    bool HasPortVlans(int32_t port) const { return FindPortVlans(port) != nullptr; }
    // The port's list (element 0 the port), or null.
    const std::vector<int32_t>* FindPortVlans(int32_t port) const;
    // Makes the port's list current; with create a list holding the port alone is inserted in
    // port order when it has none. False (the current list unchanged) when it has none and
    // create is false.
    bool SelectPortVlans(int32_t port, bool create);
    // The operations on the current list: SelectPortVlans answered true before.
    int32_t GetVlanCount() const;
    int32_t GetFirstVlan();
    int32_t GetNextVlan(); // -1 at the end
    // Inserted before the first greater element; an equal value goes after the existing one.
    void AddVlan(int32_t vlan);

    // The address, the port count and ports, the list count and each list as its element count
    // and elements. A load replaces everything only once the whole record was read; a count
    // that the bytes left cannot hold fails it (ArchiveError) and keeps the record as it was.
    void Serialize(ArchiveCodec& codec);

    std::string address;
    std::vector<int32_t> receiverPorts;
    std::vector<std::vector<int32_t>> portVlanLists;

private:
    std::optional<size_t> currentList_;
    size_t portCursor_ = 0;
    size_t vlanCursor_ = 0;
};

} // namespace wickmere

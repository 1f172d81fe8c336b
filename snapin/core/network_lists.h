// The IPv4 and IPv6 network lists of a port: owned containers that keep the engine port
// record's list pointer and count in step with their entries, and give every entry its own
// VLAN id list and (IPv6) address buffers.
#pragma once

#include "flowengine/flow_records.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace wickmere {

inline constexpr size_t kIPv6AddressSize = 16;
inline constexpr uint16_t kDefaultIPv6Prefix = 64;
inline constexpr uint16_t kDefaultVlanId = 1;

using IPv6Bytes = std::array<uint8_t, kIPv6AddressSize>;

class Ipv4NetworkList {
public:
    explicit Ipv4NetworkList(FlowPortRecord& record) : record_(record) { Bind(); }
    Ipv4NetworkList(const Ipv4NetworkList&) = delete;
    Ipv4NetworkList& operator=(const Ipv4NetworkList&) = delete;

    size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }
    FlowIPv4NetworkEntry& operator[](size_t i) { return entries_[i]; }
    const FlowIPv4NetworkEntry& operator[](size_t i) const { return entries_[i]; }
    const std::vector<uint16_t>& VlanIds(size_t i) const { return vlans_[i]; }

    // Appends an entry; its VLAN id pointer and count come from `vlanIds`.
    void Append(const FlowIPv4NetworkEntry& entry, std::vector<uint16_t> vlanIds = {});
    void SetVlanIds(size_t i, std::vector<uint16_t> vlanIds);
    void Erase(size_t i);
    // Frees every entry: the record's pointer becomes null and its count 0.
    void Clear();
    // Replaces the list with a copy of `other`'s entries, each with its own VLAN ids.
    void CopyFrom(const Ipv4NetworkList& other);

private:
    void Bind();
    FlowPortRecord& record_;
    std::vector<FlowIPv4NetworkEntry> entries_;
    std::vector<std::vector<uint16_t>> vlans_;
};

class Ipv6NetworkList {
public:
    explicit Ipv6NetworkList(FlowPortRecord& record) : record_(record) { Bind(); }
    Ipv6NetworkList(const Ipv6NetworkList&) = delete;
    Ipv6NetworkList& operator=(const Ipv6NetworkList&) = delete;

    // The three addresses of an entry: the port's own (interface), the one flows take (wizard)
    // and the router.
    struct Addresses {
        IPv6Bytes interfaceAddress{};
        IPv6Bytes wizardAddress{};
        IPv6Bytes routerAddress{};
    };

    size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }
    const FlowIPv6NetworkEntry& operator[](size_t i) const { return entries_[i]; }
    Addresses& AddressesOf(size_t i) { return *addresses_[i]; }
    const Addresses& AddressesOf(size_t i) const { return *addresses_[i]; }
    const std::vector<uint16_t>& VlanIds(size_t i) const { return vlans_[i]; }

    // Appends an entry with the prefix length and addresses given.
    void Append(uint16_t prefixLength, const Addresses& addresses,
                std::vector<uint16_t> vlanIds = {}, bool vlanEnabled = false);
    void SetPrefixLength(size_t i, uint16_t prefixLength) {
        entries_[i].prefixLength = prefixLength;
    }
    void SetVlanEnabled(size_t i, bool enabled) { entries_[i].vlanListPresent = enabled ? 1 : 0; }
    void SetVlanIds(size_t i, std::vector<uint16_t> vlanIds);
    void Erase(size_t i);
    void Clear();
    void CopyFrom(const Ipv6NetworkList& other);

private:
    void Bind();
    void BindEntry(size_t i);
    FlowPortRecord& record_;
    std::vector<FlowIPv6NetworkEntry> entries_;
    std::vector<std::vector<uint16_t>> vlans_;
    std::vector<std::unique_ptr<Addresses>> addresses_; // stable while the list grows
};

} // namespace wickmere

#include "core/network_lists.h"

namespace wickmere {

void Ipv4NetworkList::Bind() {
    for (size_t i = 0; i < entries_.size(); ++i) {
        entries_[i].vlanIds = vlans_[i].empty() ? nullptr : vlans_[i].data();
        entries_[i].vlanIdCount = uint16_t(vlans_[i].size());
    }
    record_.ipv4Networks = entries_.empty() ? nullptr : entries_.data();
    record_.ipv4NetworkCount = uint32_t(entries_.size());
}

void Ipv4NetworkList::Append(const FlowIPv4NetworkEntry& entry, std::vector<uint16_t> vlanIds) {
    entries_.push_back(entry);
    vlans_.push_back(std::move(vlanIds));
    // The other entries keep their VLAN id buffers: only the new entry and the list move.
    FlowIPv4NetworkEntry& added = entries_.back();
    added.vlanIds = vlans_.back().empty() ? nullptr : vlans_.back().data();
    added.vlanIdCount = uint16_t(vlans_.back().size());
    record_.ipv4Networks = entries_.data();
    record_.ipv4NetworkCount = uint32_t(entries_.size());
}

void Ipv4NetworkList::SetVlanIds(size_t i, std::vector<uint16_t> vlanIds) {
    vlans_[i] = std::move(vlanIds);
    Bind();
}

void Ipv4NetworkList::Erase(size_t i) {
    entries_.erase(entries_.begin() + std::ptrdiff_t(i));
    vlans_.erase(vlans_.begin() + std::ptrdiff_t(i));
    Bind();
}

void Ipv4NetworkList::Clear() {
    entries_.clear();
    vlans_.clear();
    Bind();
}

void Ipv4NetworkList::CopyFrom(const Ipv4NetworkList& other) {
    if (&other == this) {
        return;
    }
    entries_ = other.entries_;
    vlans_ = other.vlans_;
    Bind();
}

void Ipv6NetworkList::BindEntry(size_t i) {
    FlowIPv6NetworkEntry& e = entries_[i];
    Addresses& a = *addresses_[i];
    e.address = a.interfaceAddress.data();
    e.prefix = a.wizardAddress.data();
    e.gateway = a.routerAddress.data();
    e.addressLength = uint8_t(kIPv6AddressSize);
    e.vlanIds = vlans_[i].empty() ? nullptr : vlans_[i].data();
    e.vlanIdCount = uint16_t(vlans_[i].size());
}

void Ipv6NetworkList::Bind() {
    for (size_t i = 0; i < entries_.size(); ++i) {
        BindEntry(i);
    }
    record_.ipv6Networks = entries_.empty() ? nullptr : entries_.data();
    record_.ipv6NetworkCount = uint32_t(entries_.size());
}

void Ipv6NetworkList::Append(uint16_t prefixLength, const Addresses& addresses,
                             std::vector<uint16_t> vlanIds, bool vlanEnabled) {
    FlowIPv6NetworkEntry entry{};
    entry.prefixLength = prefixLength;
    entry.vlanListPresent = vlanEnabled ? 1 : 0;
    entries_.push_back(entry);
    vlans_.push_back(std::move(vlanIds));
    addresses_.push_back(std::make_unique<Addresses>(addresses));
    Bind();
}

void Ipv6NetworkList::SetVlanIds(size_t i, std::vector<uint16_t> vlanIds) {
    vlans_[i] = std::move(vlanIds);
    Bind();
}

void Ipv6NetworkList::Erase(size_t i) {
    entries_.erase(entries_.begin() + std::ptrdiff_t(i));
    vlans_.erase(vlans_.begin() + std::ptrdiff_t(i));
    addresses_.erase(addresses_.begin() + std::ptrdiff_t(i));
    Bind();
}

void Ipv6NetworkList::Clear() {
    entries_.clear();
    vlans_.clear();
    addresses_.clear();
    Bind();
}

void Ipv6NetworkList::CopyFrom(const Ipv6NetworkList& other) {
    if (&other == this) {
        return;
    }
    entries_ = other.entries_;
    vlans_ = other.vlans_;
    addresses_.clear();
    for (const auto& a : other.addresses_) {
        addresses_.push_back(std::make_unique<Addresses>(*a));
    }
    Bind();
}

} // namespace wickmere

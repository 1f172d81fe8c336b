#include "core/multicast_group.h"

#include "archive/archive_codec.h"

#include <algorithm>

namespace wickmere {

namespace {

constexpr uint64_t kElementBytes = 4; // every stored count and element
constexpr uint64_t kCountLimit = INT32_MAX;

std::vector<int32_t> ReadIntegers(ArchiveCodec& codec, uint64_t count) {
    std::vector<int32_t> values;
    values.reserve(size_t(count));
    for (uint64_t i = 0; i < count; ++i) {
        values.push_back(codec.Read<int32_t>());
    }
    return values;
}

uint64_t ReadCheckedCount(ArchiveCodec& codec) {
    return codec.CheckCount(codec.Read<uint32_t>(), kCountLimit, kElementBytes);
}

} // namespace

CMulticastIPGroup::CMulticastIPGroup(const CMulticastIPGroup& other)
    : address(other.address), receiverPorts(other.receiverPorts),
      portVlanLists(other.portVlanLists) {}

CMulticastIPGroup& CMulticastIPGroup::operator=(const CMulticastIPGroup& other) {
    if (this != &other) {
        address = other.address;
        receiverPorts = other.receiverPorts;
        portVlanLists = other.portVlanLists;
        currentList_.reset();
        portCursor_ = 0;
        vlanCursor_ = 0;
    }
    return *this;
}

int32_t CMulticastIPGroup::GetFirstPort() {
    portCursor_ = 0;
    return GetNextPort();
}

int32_t CMulticastIPGroup::GetNextPort() {
    return portCursor_ < receiverPorts.size() ? receiverPorts[portCursor_++] : -1;
}

bool CMulticastIPGroup::HasPort(int32_t port) const {
    return std::ranges::find(receiverPorts, port) != receiverPorts.end();
}

void CMulticastIPGroup::SetVlanLists(const std::vector<std::vector<int32_t>>& lists) {
    portVlanLists = lists;
    currentList_.reset();
}

const std::vector<int32_t>* CMulticastIPGroup::FindPortVlans(int32_t port) const {
    for (const std::vector<int32_t>& list : portVlanLists) {
        if (!list.empty() && list.front() == port) {
            return &list;
        }
    }
    return nullptr;
}

bool CMulticastIPGroup::SelectPortVlans(int32_t port, bool create) {
    for (size_t i = 0; i < portVlanLists.size(); ++i) {
        if (!portVlanLists[i].empty() && portVlanLists[i].front() == port) {
            currentList_ = i;
            return true;
        }
    }
    if (!create) {
        return false;
    }
    const auto at = std::ranges::find_if(portVlanLists, [port](const std::vector<int32_t>& list) {
        return !list.empty() && list.front() > port;
    });
    const auto position = size_t(at - portVlanLists.begin());
    portVlanLists.insert(at, std::vector<int32_t>{port});
    currentList_ = position;
    return true;
}

int32_t CMulticastIPGroup::GetVlanCount() const {
    return currentList_ ? int32_t(portVlanLists[*currentList_].size()) - 1 : 0;
}

int32_t CMulticastIPGroup::GetFirstVlan() {
    vlanCursor_ = 1;
    return GetNextVlan();
}

int32_t CMulticastIPGroup::GetNextVlan() {
    if (!currentList_) {
        return -1;
    }
    const std::vector<int32_t>& list = portVlanLists[*currentList_];
    return vlanCursor_ < list.size() ? list[vlanCursor_++] : -1;
}

void CMulticastIPGroup::AddVlan(int32_t vlan) {
    if (!currentList_) {
        return;
    }
    std::vector<int32_t>& list = portVlanLists[*currentList_];
    const auto at =
        std::find_if(list.begin() + 1, list.end(), [vlan](int32_t v) { return v > vlan; });
    list.insert(at, vlan);
}

void CMulticastIPGroup::Serialize(ArchiveCodec& codec) {
    if (codec.IsStoring()) {
        codec.WriteText(address);
        codec.Write(int32_t(receiverPorts.size()));
        for (int32_t port : receiverPorts) {
            codec.Write(port);
        }
        codec.Write(int32_t(portVlanLists.size()));
        for (const std::vector<int32_t>& list : portVlanLists) {
            codec.Write(int32_t(list.size()));
            for (int32_t value : list) {
                codec.Write(value);
            }
        }
        return;
    }
    std::string loadedAddress = codec.ReadText();
    std::vector<int32_t> ports = ReadIntegers(codec, ReadCheckedCount(codec));
    const uint64_t listCount = ReadCheckedCount(codec);
    std::vector<std::vector<int32_t>> lists;
    lists.reserve(size_t(listCount));
    for (uint64_t i = 0; i < listCount; ++i) {
        lists.push_back(ReadIntegers(codec, ReadCheckedCount(codec)));
    }
    address = std::move(loadedAddress);
    receiverPorts = std::move(ports);
    portVlanLists = std::move(lists);
    currentList_.reset();
    portCursor_ = 0;
    vlanCursor_ = 0;
}

} // namespace wickmere

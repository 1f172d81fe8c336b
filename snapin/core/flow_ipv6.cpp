// The IPv6 part of a flow: its address buffers, the head and the extension-header chain.
#include "core/address_text.h"
#include "core/flow_data.h"
#include "core/port_data.h"
#include "core/setup.h"

#include <algorithm>
#include <cstring>

namespace wickmere {

namespace {
constexpr uint8_t kFullLength = 16;
constexpr uint8_t kShortLength = 4;
} // namespace

void CFlowData::SetIPv6Address(int32_t side, const uint8_t* bytes, uint8_t length) {
    std::vector<uint8_t>& buffer = side == 1 ? m_ipv6Source : m_ipv6Destination;
    buffer.assign(bytes, bytes + length);
    (side == 1 ? m_ipv6SourceLength : m_ipv6DestinationLength) = length;
    if (m_record == nullptr) {
        return;
    }
    auto& p = m_record->protocol;
    if (m_type == kFlowIPv6) {
        (side == 1 ? p.ethernetIPv6.sourceAddress : p.ethernetIPv6.destinationAddress) =
            buffer.data();
        (side == 1 ? p.ethernetIPv6.sourceAddressLength : p.ethernetIPv6.destinationAddressLength) =
            length;
    } else if (m_type == kFlowPosIPv6) {
        // The POS record always reads 16 bytes: the buffer keeps that size.
        buffer.resize(kFullLength);
        (side == 1 ? p.posIPv6.sourceAddress : p.posIPv6.destinationAddress) = buffer.data();
    }
}

void CFlowData::InitIPv6Header() {
    LoadMacsFromPorts();
    auto address = [this](int32_t side) {
        const bool v6 = (side == 1 ? txIPv6 : rxIPv6) == 1;
        const CPortData* port = side == 1 ? GetTxPortData() : GetRxPortData();
        const int32_t index = side == 1 ? txAddressIndex : rxAddressIndex;
        if (v6) {
            IPv6Bytes bytes{};
            if (port != nullptr && index >= 0 && size_t(index) < port->ipv6Networks.size()) {
                bytes = port->ipv6Networks.AddressesOf(size_t(index)).wizardAddress;
            }
            SetIPv6Address(side, bytes.data(), kFullLength);
            return;
        }
        Ipv4Bytes bytes = ipv4FromDigits(kDefaultAddressText);
        if (port != nullptr &&
            (port->GetPortClass() == kFlowPortEthernet || port->GetPortClass() == kFlowPortPos)) {
            const size_t i =
                index >= 0 && size_t(index) < port->ipv4Networks.size() ? size_t(index) : 0;
            if (i < port->ipv4Networks.size()) {
                std::memcpy(bytes.data(), port->ipv4Networks[i].address, kShortLength);
            }
        }
        SetIPv6Address(side, bytes.data(), kShortLength);
    };
    address(1);
    address(0);
    m_chain.assign(1, ChainNode{});
    if (txIPv6 == 1) {
        m_fullHead = std::make_unique<IPv6HeaderBlock>();
        m_fullHead->hopLimit = kDefaultTtl;
        m_shortHead.reset();
    } else {
        m_shortHead = std::make_unique<IPv6ShortHead>();
    }
    RelinkChain();
}

void CFlowData::RelinkChain() {
    if (m_record == nullptr || !IsIPv6Type(m_type)) {
        return;
    }
    auto& p = m_record->protocol;
    const void* head = nullptr;
    if (m_fullHead != nullptr) {
        m_chainLinks.clear();
        for (size_t i = 1; i < m_chain.size(); ++i) {
            m_chainLinks.push_back(std::make_unique<IPv6HeaderNode>());
        }
        auto fill = [this](IPv6HeaderNode& node, size_t i) {
            node.nextHeader = m_chain[i].code;
            node.data = m_chain[i].payload.empty() ? nullptr : m_chain[i].payload.data();
            node.next = i < m_chainLinks.size() ? m_chainLinks[i].get() : nullptr;
        };
        fill(m_fullHead->firstNode, 0);
        for (size_t i = 0; i < m_chainLinks.size(); ++i) {
            fill(*m_chainLinks[i], i + 1);
        }
        head = m_fullHead.get();
    } else {
        head = m_shortHead.get();
    }
    if (m_type == kFlowIPv6) {
        p.ethernetIPv6.headerBlock = head;
    } else if (m_fullHead != nullptr) {
        p.posIPv6.headerBlock = m_fullHead.get();
    } else {
        // A POS record with an IPv4 source: a zeroed full block whose first bytes are the
        // short head, so the engine never reads past the buffer.
        if (m_posHeadBlock == nullptr) {
            m_posHeadBlock = std::make_unique<IPv6HeaderBlock>();
        }
        std::memcpy(m_posHeadBlock.get(), m_shortHead.get(), sizeof(IPv6ShortHead));
        p.posIPv6.headerBlock = m_posHeadBlock.get();
    }
}

std::vector<uint8_t> CFlowData::ChainCodes() const {
    std::vector<uint8_t> codes;
    if (!IPv6SourceIsFull()) {
        return codes;
    }
    for (const auto& node : m_chain) {
        codes.push_back(node.code);
    }
    return codes;
}

uint8_t* CFlowData::ChainPayload(size_t node) const {
    if (node >= m_chain.size() || m_chain[node].payload.empty()) {
        return nullptr;
    }
    return const_cast<uint8_t*>(m_chain[node].payload.data());
}

uint8_t* CFlowData::AppendChainNode(uint8_t code) {
    if (!IPv6SourceIsFull() || code == kIPv6NoNextHeader) {
        return nullptr;
    }
    ChainNode node;
    node.code = code;
    node.payload.assign(ChainPayloadSize(code), 0);
    m_chain.insert(m_chain.end() - 1, std::move(node));
    RelinkChain();
    return ChainPayload(m_chain.size() - 2);
}

void CFlowData::FreeExtHeaderChain() {
    if (!IPv6SourceIsFull()) {
        return;
    }
    m_chain.assign(1, ChainNode{});
    RelinkChain();
}

bool CFlowData::InsertChainNode(size_t index, uint8_t code) {
    if (!IPv6SourceIsFull() || code == kIPv6NoNextHeader || index >= m_chain.size()) {
        return false;
    }
    ChainNode node;
    node.code = code;
    node.payload.assign(ChainPayloadSize(code), 0);
    m_chain.insert(m_chain.begin() + std::ptrdiff_t(index), std::move(node));
    RelinkChain();
    return true;
}

bool CFlowData::RemoveChainNode(size_t index) {
    if (!IPv6SourceIsFull() || index + 1 >= m_chain.size()) {
        return false;
    }
    m_chain.erase(m_chain.begin() + std::ptrdiff_t(index));
    RelinkChain();
    return true;
}

bool CFlowData::SwapChainNodes(size_t a, size_t b) {
    if (!IPv6SourceIsFull() || a + 1 >= m_chain.size() || b + 1 >= m_chain.size()) {
        return false;
    }
    std::swap(m_chain[a], m_chain[b]);
    RelinkChain();
    return true;
}

void CFlowData::SetIPv6TrafficClass(uint8_t value) {
    if (m_fullHead != nullptr && IPv6SourceIsFull()) {
        m_fullHead->trafficClass = value;
    } else if (m_shortHead != nullptr) {
        m_shortHead->typeOfService = value;
        RelinkChain();
    }
}

bool CFlowData::IPv6HasTcp() const {
    return IPv6SourceIsFull() && std::any_of(m_chain.begin(), m_chain.end(),
                                             [](const ChainNode& n) { return n.code == kIPv6Tcp; });
}

bool CFlowData::IPv6HasUdp() const {
    return IPv6SourceIsFull() && std::any_of(m_chain.begin(), m_chain.end(),
                                             [](const ChainNode& n) { return n.code == kIPv6Udp; });
}

bool CFlowData::SetIPv6UpperProtocol(int32_t protocol) {
    if (!IsIPv6Type(m_type) || (protocol != 0 && protocol != kIPv6Tcp && protocol != kIPv6Udp)) {
        return false;
    }
    if (!IPv6SourceIsFull()) {
        return true;
    }
    // The last node before the terminator, or none in an empty chain.
    const bool empty = m_chain.size() <= 1;
    const size_t last = empty ? 0 : m_chain.size() - 2;
    const uint8_t code = empty ? uint8_t(kIPv6NoNextHeader) : m_chain[last].code;
    const bool upper = code == kIPv6Tcp || code == kIPv6Udp;
    if (protocol == 0) {
        if (!empty && upper) {
            m_chain.erase(m_chain.begin() + std::ptrdiff_t(last));
        }
    } else if (code != protocol) {
        ChainNode node;
        node.code = uint8_t(protocol);
        node.payload.assign(ChainPayloadSize(node.code), 0);
        if (!empty && upper) {
            m_chain[last] = std::move(node);
        } else {
            m_chain.insert(m_chain.end() - 1, std::move(node));
        }
    }
    RelinkChain();
    return true;
}

bool CFlowData::LoadIPv6AddressFromPort(int32_t side) {
    if (!IsIPv6Type(m_type)) {
        return false;
    }
    auto copy = [this](const CPortData* port, int32_t index, int32_t which) {
        if (port != nullptr && index >= 0 && size_t(index) < port->ipv6Networks.size()) {
            const IPv6Bytes& a = port->ipv6Networks.AddressesOf(size_t(index)).wizardAddress;
            SetIPv6Address(which, a.data(), kFullLength);
        }
    };
    if (side == 1 && m_ipv6SourceLength == kFullLength) {
        copy(GetTxPortData(), txAddressIndex, 1);
    } else if (m_ipv6DestinationLength == kFullLength) {
        copy(GetRxPortData(), rxAddressIndex, 0);
    }
    return true;
}

} // namespace wickmere

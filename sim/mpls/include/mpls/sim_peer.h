// Control of the signalling stack's simulated peer, for tests and for whoever starts the
// daemon (the environment variable TBX_MPLS_PEER_DELAY_MS sets the grant delay at instance
// creation). The peer answers the stack's signalling: it grants labels from the platform-wide
// range, refuses on demand, tears sessions down and brings LDP sessions up. Every callback it
// causes runs on the stack's own task thread.
#pragma once

#include <chrono>
#include <cstdint>
#include <thread>
#include <vector>

namespace mpls_sim {

struct Settings {
    std::chrono::milliseconds grantDelay{0};
    bool autoGrant = true;      // false: signalling waits for GrantPending()
    bool ldpSessionAuto = true; // an activated LDP entity brings its session up
};

void Configure(const Settings& settings);
Settings Current();

void RefuseNext(unsigned count); // the next signalling requests get no label (error notify)
// After `skip` more signalling calls succeed, the next `count` answer failure at once.
void RejectNext(unsigned count, unsigned skip = 0);
void FailObject(std::uint32_t id, std::int32_t result); // sets of this identifier answer result
void ClearFailures();
unsigned GrantPending(); // grants what waits; the number granted

// Waits until the stack's mailbox is empty and no timer is pending.
bool WaitIdle(std::chrono::milliseconds timeout = std::chrono::seconds(10));

// Far-end events.
bool TearDownReservation(std::uint32_t session, std::uint16_t tunnel, std::uint32_t extTunnel,
                         std::uint32_t source);
bool WithdrawLabel(std::uint32_t session, std::uint16_t tunnel, std::uint32_t extTunnel);
bool SendPath(std::uint32_t session, std::uint16_t tunnel, std::uint32_t extTunnel,
              std::uint32_t sender, std::uint32_t inIfIndex);
bool BringLdpSessionUp(std::uint32_t ifIndex, std::uint32_t local, std::uint32_t peer);

struct SenderRecord {
    std::uint32_t session, extTunnel, sender, flags, ttl, eroCount;
    std::uint16_t tunnel, l3pid;
    std::uint8_t tspecType, tspecCos;
    std::uint16_t tspecMaxPkt;
    unsigned policyCount, opaqueCount;
    std::uint8_t firstPolicyLength;
    bool hasAttribute;
    std::uint8_t attributeSetup;
    std::vector<std::uint32_t> hopAddresses;
};
struct LdpRecord {
    bool downstreamOnDemand;
    std::uint32_t constraintBased, fec, egress, ifIndex, hopCount, extTunnel;
    std::uint16_t lspId, tunnel;
    std::uint8_t prefixLen, prefixGiven;
};
struct ObjectSet {
    std::uint32_t id;
    std::vector<std::uint32_t> key;
    std::uint32_t value;
    std::int32_t result;
};
struct DeleteRecord {
    bool reservation;
    std::uint32_t session, extTunnel;
    std::uint16_t tunnel;
    bool filter;
    std::uint32_t filterSender;
};

std::vector<SenderRecord> Senders();
std::vector<LdpRecord> LdpRequests();
std::vector<ObjectSet> ObjectSets();
std::vector<DeleteRecord> Deletes();
std::vector<std::uint32_t> IpAddresses(); // addresses given by hjlms_add_ipaddr
bool LogOpen();
bool HasLabelRange();
std::thread::id TaskThread();
void ClearRecords();

} // namespace mpls_sim

// Address resolution of an Ethernet port whose device under test routes: the port programs the gap
// between its requests and starts them, then waits until the card reports them all answered,
// sending the unanswered ones again; a port that fails adds its line to the ARP failure log.
#include "api/port_exports.h"
#include "api/structure_exports.h"
#include "catalogue/qvtbx_constants.h"
#include "catalogue/structs/typed_structures.h"
#include "core/flow_errors.h"
#include "core/flow_settings.h"
#include "core/flow_utils.h"
#include "core/text_log.h"
#include "ports/ethernet_port.h"
#include "testcore/flow_registry.h"
#include "testcore/pretest_protocols.h"
#include "testcore/test_core.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

namespace RillwayApi {

namespace {

constexpr int32_t kLayer3DutType = 3;

// The enhanced status bits of the requests: still being sent, some unanswered.
constexpr uint32_t kRequestsSending = 0x00200000;
constexpr uint32_t kRequestsUnanswered = 0x00100000;

// Records read (the library's layouts; only the named words are used).
constexpr size_t kExtendedCounterSize = 128;
constexpr size_t kRequestCounterAt = 32;
constexpr size_t kArpStatusSize = 124;
constexpr size_t kUnresolvedCountAt = 52;

// The wait's polls: 10 (40 while requests are still being sent) of 1 s, at most 10 re-sends.
constexpr int32_t kPollLimit = 10;
constexpr int32_t kSendingPollLimit = 40;
constexpr uint32_t kPollWaitMs = 1000;
constexpr int32_t kMostResends = 10;
constexpr uint32_t kCyclicWaitMarginMs = 1500;
constexpr uint32_t kMicrosecondsPerMs = 1000;

// The request counter check of the Delta-160 family: 10 polls of 500 ms, then up to 2 re-starts.
constexpr int32_t kCounterPolls = 10;
constexpr uint32_t kCounterPollMs = 500;
constexpr int32_t kMostRestarts = 2;

// Cards that name the first unresolved stream's destination in the failure line.
constexpr int32_t kStreamDetailCards[] = {23, 24, 40, 42, 47, 49, 50, 63, 66, 67,
                                          68, 69, 70, 71, 72, 73, 74, 75, 76};
// Protocol types whose destination is IPv4 (IP, UDP, IP VLAN, UDP VLAN, TCP VLAN, TCP, RTP) and
// the IPv6 family.
constexpr int16_t kIpv4Types[] = {2, 4, 6, 7, 10, 11, 13};
constexpr int16_t kFirstIpv6Type = 16, kLastIpv6Type = 21;
// Where the read-back stream keeps its active flag, protocol type and IPv4 and IPv6 destination.
constexpr size_t kStreamActiveAt = 0, kStreamProtocolAt = 1;
constexpr size_t kStreamDestinationIpAt = offsetof(StreamIP, DestinationIP);
constexpr size_t kStreamDestinationIpv6At = 44 + 14 + 24;

uint32_t Word32(const uint8_t* bytes) {
    uint32_t value = 0;
    std::memcpy(&value, bytes, sizeof value);
    return value;
}

void Progress(const std::string& text) {
    MessageLog().WriteText(text).WriteText("\n");
    PostStatusMessage(kStatusText, text);
}

} // namespace

bool CEthernetPort::HasResolutionWork() const {
    return mDutType == kLayer3DutType && (mEnabledTxStreams != 0 || mStreamsDefinedCount != 0);
}

uint32_t CEthernetPort::ResolutionGap() { return ScaleArpGap(MicrosecondsPerResolutionRequest()); }

uint32_t CEthernetPort::ReadRequestCounter() {
    std::array<uint8_t, kExtendedCounterSize> cntr{};
    ChassisCall("HTGetStructure(ETH_EXTENDED_COUNTER_INFO, 0, 0, 0, &cntr, "
                "sizeof(ETHExtendedCounterInfo), mHub, mSlot, mPort)",
                [&] {
                    return HTGetStructure(ETH_EXTENDED_COUNTER_INFO, 0, 0, 0, cntr.data(),
                                          kExtendedCounterSize, mHub, mSlot, mPort);
                });
    return Word32(cntr.data() + kRequestCounterAt);
}

void CEthernetPort::SendStartArps() {
    ChassisCall("HTSetCommand(L3_START_ARPS, 0, 0, 0, NULL, mHub, mSlot, mPort)",
                [&] { return HTSetCommand(L3_START_ARPS, 0, 0, 0, nullptr, mHub, mSlot, mPort); });
}

int32_t CEthernetPort::StartArps() {
    if (!HasResolutionWork()) {
        return 0;
    }
    const bool checksCounter = IsDelta160FamilyCard();
    const uint32_t baseline = checksCounter ? ReadRequestCounter() : 0;
    uint32_t rate = ResolutionGap();
    if (!StopRequested()) {
        ChassisCall("HTSetStructure(L3_SET_ARP_GAP, 0, 0, 0, &rate, sizeof(unsigned long), mHub, "
                    "mSlot, mPort)",
                    [&] {
                        return HTSetStructure(L3_SET_ARP_GAP, 0, 0, 0, &rate, sizeof rate, mHub,
                                              mSlot, mPort);
                    });
    }
    if (!StopRequested()) {
        SendStartArps();
    }
    if (!checksCounter) {
        return 1;
    }
    int32_t polls = 0;
    int32_t restarts = 0;
    for (;;) {
        if (ReadRequestCounter() != baseline) {
            return 1;
        }
        ThrowIfStopRequested();
        if (polls < kCounterPolls) {
            SleepMs(kCounterPollMs);
            ++polls;
        } else if (restarts < kMostRestarts) {
            SendStartArps();
            ++restarts;
            polls = 1;
        } else {
            const int32_t answer =
                RaiseFlowError("Failed to send out Address Resolution req. from Port " + mName,
                               kSeverityWarning, kErrorWarning, true);
            if (answer == kAnswerIgnore) {
                return 1;
            }
            polls = 1;
        }
    }
}

uint32_t CEthernetPort::ReadUnresolvedCount() {
    std::array<uint8_t, kArpStatusSize> asi{};
    ChassisCall("HTGetStructure(BK_ARP_STATUS_INFO, 0, 0, 0, (void*)&asi, "
                "sizeof(BKARPStatusInfo), Hub(), Slot(), Port())",
                [&] {
                    return HTGetStructure(BK_ARP_STATUS_INFO, 0, 0, 0, asi.data(), kArpStatusSize,
                                          mHub, mSlot, mPort);
                });
    return Word32(asi.data() + kUnresolvedCountAt);
}

int32_t CEthernetPort::WaitForArps() {
    if (!HasResolutionWork()) {
        return 0;
    }
    CTestCore* test = CurrentTest();
    const bool learning = test != nullptr && test->IsLearningFlagSet();
    const bool cyclic = learning && IsGigaloftEthernetOrDelta110Card();
    int32_t pollLimit = kPollLimit;
    uint32_t pollWaitMs = kPollWaitMs;
    int32_t polls = 0;
    int32_t resends = 0;
    uint32_t unresolved = 0;
    uint32_t cyclicWaitMs = 0;
    bool firstCyclicRead = true;
    Progress(" Resolving MAC address at port: " + mName);
    for (;;) {
        ThrowIfStopRequested();
        uint32_t status = 0;
        ChassisCall("HTGetEnhancedStatus(&status, mHub, mSlot, mPort)",
                    [&] { return HTGetEnhancedStatus(&status, mHub, mSlot, mPort); });
        if ((status & (kRequestsSending | kRequestsUnanswered)) == 0) {
            return 1;
        }
        if ((status & kRequestsSending) != 0 && (status & kRequestsUnanswered) == 0) {
            pollLimit = kSendingPollLimit;
        }
        WaitWithProgress(PendingArpExtraWaitMs());
        PendingArpExtraWaitMs() = 0;
        if ((status & kRequestsSending) != 0) {
            SleepMs(pollWaitMs);
            if (++polls >= pollLimit) {
                break;
            }
            continue;
        }
        if (cyclic) {
            unresolved = ReadUnresolvedCount();
            cyclicWaitMs =
                unresolved * (ResolutionGap() / kMicrosecondsPerMs) + kCyclicWaitMarginMs;
            if (firstCyclicRead && FlowOptions().CyclicArpingWaitTime != 0) {
                pollWaitMs = FlowOptions().CyclicArpingWaitTime;
            }
            firstCyclicRead = false;
        }
        if (unresolved > 0) {
            WaitWithProgress(pollWaitMs);
            if (IsGigaloftCard() && ReadUnresolvedCount() == 0) {
                return 0;
            }
        }
        ChassisCall("HTSetCommand(L3_ARP_UNRESOLVED, 0, 0, 0, NULL, mHub, mSlot, mPort)", [&] {
            return HTSetCommand(L3_ARP_UNRESOLVED, 0, 0, 0, nullptr, mHub, mSlot, mPort);
        });
        polls = 0;
        ++resends;
        if (IsDelta160FamilyCard()) {
            Progress(" Waiting to resolve ARPs at port: " + mName);
            WaitWithProgress(FlowOptions().ClassicGigCardArpWaitTime);
        }
        if (cyclic) {
            Progress(" Waiting to resolve ARPs at port: " + mName);
            WaitWithProgress(cyclicWaitMs);
        }
        if (resends >= kMostResends) {
            break;
        }
        SleepMs(pollWaitMs);
    }
    ArpLog::Instance().AddLine(ResolutionFailureLine());
    return 0;
}

std::string CEthernetPort::ResolutionFailureLine() {
    std::string plain = "address Resolution failed at port: " + mName + ": " +
                        std::to_string(mHub) + ":" + std::to_string(mSlot) + ":" +
                        std::to_string(mPort);
    if (std::find(std::begin(kStreamDetailCards), std::end(kStreamDetailCards), mCardType) ==
        std::end(kStreamDetailCards)) {
        return plain;
    }
    uint32_t defined = 0;
    ChassisCall("HTGetStructure(L3_DEFINED_STREAM_COUNT_INFO, 0, 0, 0, &m, sizeof(ULONG), mHub, "
                "mSlot, mPort)",
                [&] {
                    return HTGetStructure(L3_DEFINED_STREAM_COUNT_INFO, 0, 0, 0, &defined,
                                          sizeof defined, mHub, mSlot, mPort);
                });
    if (defined <= 1) {
        return " Address Resolution failed at port: " + mName;
    }
    std::vector<uint32_t> times(defined);
    ChassisCall("HTGetStructure(L3_ARP_TIMES_INFO, 0, 0, 0, pTimes, m * sizeof(ULONG), mHub, "
                "mSlot, mPort)",
                [&] {
                    return HTGetStructure(L3_ARP_TIMES_INFO, 0, 0, 0, times.data(),
                                          static_cast<int32_t>(times.size() * sizeof(uint32_t)),
                                          mHub, mSlot, mPort);
                });
    for (uint32_t i = 1; i < defined; ++i) {
        if (times[i] != 0) {
            continue;
        }
        if (std::optional<std::string> line = DescribeUnresolvedStream(i)) {
            return *line;
        }
    }
    return plain;
}

std::optional<std::string> CEthernetPort::DescribeUnresolvedStream(uint32_t index) {
    const auto i = static_cast<int32_t>(index);
    std::array<uint8_t, sizeof(StreamTarnbox128)> p{};
    ChassisCall("HTGetStructure(L3_STREAM_128_INFO, i, 0, 0, &p, sizeof(StreamTarnbox128), "
                "mHub, mSlot, mPort)",
                [&] {
                    return HTGetStructure(L3_STREAM_128_INFO, i, 0, 0, p.data(),
                                          sizeof(StreamTarnbox128), mHub, mSlot, mPort);
                });
    if (p[kStreamActiveAt] == 0) {
        return std::nullopt;
    }
    int16_t type = p[kStreamProtocolAt];
    if (IsGigaloftEthernetCard()) {
        BKProtocolHeaderInfo myBKProtocolHeaderInfo{};
        ChassisCall("HTGetStructure(BK_PROTOCOL_HEADER_INFO, i, 0, 0, &myBKProtocolHeaderInfo, "
                    "sizeof(BKProtocolHeaderInfo), mHub, mSlot, mPort)",
                    [&] {
                        return HTGetStructure(BK_PROTOCOL_HEADER_INFO, i, 0, 0,
                                              &myBKProtocolHeaderInfo, sizeof(BKProtocolHeaderInfo),
                                              mHub, mSlot, mPort);
                    });
        ProtocolTypeFromHeaders(myBKProtocolHeaderInfo, type);
    }
    const bool ipv4 =
        std::find(std::begin(kIpv4Types), std::end(kIpv4Types), type) != std::end(kIpv4Types);
    const bool ipv6 = type >= kFirstIpv6Type && type <= kLastIpv6Type;
    if (!ipv4 && !ipv6) {
        return std::nullopt;
    }
    std::ostringstream text;
    if (IsGigaloftEthernetCard()) {
        DescribeStreamDestination(text, index, ipv4);
    } else if (ipv4) {
        DumpIPv4Destination(text, p.data() + kStreamDestinationIpAt, this);
    } else {
        DumpIPv6Destination(text, p.data() + kStreamDestinationIpv6At, this);
    }
    return text.str();
}

} // namespace RillwayApi

// IGMP memberships, joins and leaves of ports against the emulated device under test, the join
// and leave phases of the port set with their pacing, and the ports' ARP configuration, stop of
// pending requests and signature detection.
#include "port_emulator_fixture.h"

#include "api/port_exports.h"
#include "api/structure_exports.h"
#include "catalogue/qvtbx_constants.h"
#include "catalogue/structs/typed_structures.h"
#include "core/flow_settings.h"
#include "core/flow_utils.h"
#include "ethernet_port_doubles.h"
#include "kit/recording_flow.h"
#include "ports/ethernet_port.h"
#include "ports/multicast_groups.h"
#include "ports/port_set.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

using ethernet_test::SettableTest;
using port_test::PortEmulatorTest;
using namespace RillwayApi;
using Membership = std::pair<uint32_t, uint16_t>;

constexpr uint32_t kDelta110Slot = 0; // card 40
constexpr uint32_t kDelta350Slot = 1; // no ARP configuration
constexpr uint32_t kCard69Slot = 4;   // IGMPv2 group records, 2047 groups
constexpr uint32_t kGroup1 = 0xE1000001, kGroup2 = 0xE1000002, kGroup3 = 0xE1000003;
constexpr uint16_t kUntagged = 4096;
constexpr size_t kCodeAt = 20, kBodyAt = 34;
enum : uint16_t {
    kIgmpV2Join = 0xC621,
    kIgmpJoin = 0x0717,
    kArpConfig = 0x0750,
    kSignatureDetect = 0x0253,
};

class IgmpTestPort : public CEthernetPort {
public:
    using CEthernetPort::mArpConfigured;
    using CEthernetPort::mFwVersion;
    using CEthernetPort::mIgmpVersion;
};

class IgmpTest : public SettableTest {
public:
    using CTestCore::mAllowOversizedFrames;
    using CTestCore::mMultiVlanIgmpSupport;
};

class PortIgmpTest : public PortEmulatorTest {
protected:
    void SetUp() override {
        PortEmulatorTest::SetUp();
        SetCurrentTest(&test);
    }
    void TearDown() override {
        PortSet::Instance().DeleteAll();
        PortSet::Instance().SetIgmpTiming(0, 0);
        MulticastGroupRegistry::Instance().Clear();
        ArpStopFlag().store(0);
        PortEmulatorTest::TearDown();
    }
    // A port of the port set at the slot and port, with IGMP version 2.
    IgmpTestPort& AddPort(const char* name, uint32_t slot, uint32_t port = 0) {
        auto* made = new IgmpTestPort;
        FlowPortRecord record = PortRecord(name, slot, port);
        made->Configure(&record);
        made->mIgmpVersion = 2;
        PortSet::Instance().Add(made);
        errors.clear();
        return *made;
    }
    static chassis_sim::PortAddress Address(const RW_CPort& port) {
        return {0, static_cast<int32_t>(port.Slot()), static_cast<int32_t>(port.Port())};
    }
    std::set<Membership> Joined(const RW_CPort& port) {
        Sync(port);
        return emulator->Tbx50().Igmp().Memberships(Address(port));
    }
    // A question answered after the card's messages shows that the emulator took them all.
    static void Sync(const RW_CPort& port) {
        uint32_t count = 0;
        EXPECT_GE(HTGetStructure(L3_DEFINED_STREAM_COUNT_INFO, 0, 0, 0, &count, sizeof count,
                                 port.Hub(), port.Slot(), port.Port()),
                  0);
    }
    // The bodies of the messages with the code since the mark.
    std::vector<std::vector<uint8_t>> Sent(uint16_t code, size_t since) const {
        std::vector<std::vector<uint8_t>> bodies;
        const auto requests = emulator->Tbx50().Requests();
        for (size_t i = since; i < requests.size(); ++i) {
            const auto& m = requests[i];
            if (m.size() >= kBodyAt && (m[kCodeAt] << 8 | m[kCodeAt + 1]) == code) {
                bodies.emplace_back(m.begin() + kBodyAt, m.end());
            }
        }
        return bodies;
    }
    size_t Mark() const { return emulator->Tbx50().Requests().size(); }
    uint32_t SleptMs() const { return std::accumulate(time.sleeps.begin(), time.sleeps.end(), 0U); }
    std::vector<std::string> StatusTexts() const {
        std::vector<std::string> texts;
        for (const core_test::StatusCall& s : statuses) {
            texts.push_back(s.text);
        }
        return texts;
    }

    IgmpTest test;
};

TEST_F(PortIgmpTest, MembershipsKeepOnePairPerGroupAndVlan) {
    MulticastGroupRegistry::Instance().Create(kGroup1);
    IgmpTestPort& port = AddPort("E1", kDelta110Slot);
    struct Add {
        uint32_t group;
        uint16_t vlan;
        bool added;
    };
    for (const Add a :
         {Add{kGroup1, 100, true}, Add{kGroup1, 100, false}, Add{kGroup1, 200, true},
          Add{kGroup2, 0, true}, Add{kGroup2, 5000, false}, Add{kGroup2, kUntagged, false}}) {
        EXPECT_EQ(port.AddIgmpMembership(a.group, a.vlan), a.added) << a.group << " " << a.vlan;
    }
    EXPECT_EQ(port.GetIgmpMembershipCount(), 3U);
    EXPECT_EQ(port.GetIgmpVlans(kGroup1), (std::vector<uint16_t>{100, 200}));
    EXPECT_EQ(port.GetIgmpVlans(kGroup2), (std::vector<uint16_t>{kUntagged}));
    // Only the group the registry knows has its entry on the port.
    ASSERT_EQ(port.MulticastGroups().size(), 1U);
    EXPECT_EQ(port.MulticastGroups().begin()->second,
              MulticastGroupRegistry::Instance().Find(kGroup1));

    // The base port keeps one untagged membership per group.
    port_test::TestPort base;
    base.mCardType = 40;
    EXPECT_TRUE(base.AddIgmpMembership(kGroup1, 100));
    EXPECT_FALSE(base.AddIgmpMembership(kGroup1, 200));
    EXPECT_EQ(base.GetIgmpVlans(kGroup1), (std::vector<uint16_t>{kUntagged}));
    // A card without IGMP takes none.
    base.mCardType = 41;
    EXPECT_FALSE(base.AddIgmpMembership(kGroup2, 100));
}

// A flow to `values` destinations from a group on, `step` apart.
class GroupFlow : public flowkit::RecordingFlow {
public:
    GroupFlow(uint32_t first, uint32_t values, int32_t step) : first_(first) {
        mVariableCount = values - 1;
        mSteps[kStepDestinationIp] = step;
    }
    bool GetDestinationIp(uint8_t* address) override {
        WriteBigEndian32(address, first_);
        return true;
    }

private:
    uint32_t first_;
};

TEST_F(PortIgmpTest, AFlowCountsTheMembershipsOfTheLastGroupItReaches) {
    MulticastGroupRegistry::Instance().Create(kGroup1);
    MulticastGroupRegistry::Instance().Create(kGroup2);
    IgmpTestPort& port = AddPort("E1", kDelta110Slot);
    port.AddIgmpMembership(kGroup1, 0);
    port.AddIgmpMembership(kGroup2, 100);
    port.AddIgmpMembership(kGroup2, 200);
    port.AddIgmpMembership(kGroup3, 0); // no registry entry
    struct Case {
        const char* name;
        uint32_t first;
        uint32_t values;
        int32_t step;
        uint32_t memberships;
    };
    const Case cases[] = {
        {"one group", kGroup1, 1, 0, 1},
        {"three groups, the second counted last", kGroup1, 3, 1, 2},
        {"a step of 0 reaches the first only", kGroup1, 3, 0, 1},
        {"a group without an entry", kGroup3, 1, 0, 0},
    };
    for (const Case& c : cases) {
        GroupFlow flow(c.first, c.values, c.step);
        EXPECT_EQ(port.CountMembershipsForFlow(&flow), c.memberships) << c.name;
    }
}

TEST_F(PortIgmpTest, RegistryEntriesKeepEachPortOnce) {
    MulticastGroupRegistry& registry = MulticastGroupRegistry::Instance();
    MulticastGroupEntry* entry = registry.Create(kGroup1);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(registry.Create(kGroup1), nullptr);
    EXPECT_EQ(registry.Find(kGroup1), entry);
    IgmpTestPort& a = AddPort("A", kDelta110Slot, 0);
    IgmpTestPort& b = AddPort("B", kDelta110Slot, 1);
    a.SetPortId(1);
    b.SetPortId(2);
    EXPECT_TRUE(entry->AddRxPort(&a));
    EXPECT_FALSE(entry->AddRxPort(&a));
    EXPECT_TRUE(entry->AddRxPort(&b));
    EXPECT_TRUE(entry->AddTxPort(&a));
    EXPECT_EQ(entry->RxPorts().size(), 2U);
    EXPECT_EQ(entry->TxPorts().size(), 1U);
    registry.Clear();
    EXPECT_EQ(registry.Find(kGroup1), nullptr);
}

TEST_F(PortIgmpTest, ConfigurationGivesTheCardItsGroupLimit) {
    struct Case {
        uint32_t slot;
        uint8_t jumbo;
        uint16_t maxGroups;
    };
    // The chassis library puts its own table size into the card's message: the engine's limit is
    // read from the port.
    for (const Case c :
         {Case{kDelta110Slot, 1, 300}, Case{kDelta110Slot, 0, 1002}, Case{kCard69Slot, 1, 2047}}) {
        SCOPED_TRACE(c.slot);
        test.mAllowOversizedFrames = c.jumbo;
        IgmpTestPort& port = AddPort("C", c.slot);
        EXPECT_EQ(port.IgmpGroupLimit(), c.maxGroups);
        port.AddIgmpMembership(kGroup1, 0);
        EXPECT_TRUE(port.ConfigureIgmp());
        EXPECT_TRUE(port.IgmpConfigured());
        Sync(port);
        const auto config = emulator->Tbx50().Igmp().Configuration(Address(port));
        ASSERT_TRUE(config.has_value());
        EXPECT_EQ(config->version, 2);
        EXPECT_EQ(config->options, 128);
        PortSet::Instance().DeleteAll();
    }
}

TEST_F(PortIgmpTest, APortWithoutMembershipsSendsNothing) {
    IgmpTestPort& port = AddPort("N", kDelta110Slot);
    const size_t before = RequestCount();
    EXPECT_FALSE(port.ConfigureIgmp());
    EXPECT_FALSE(port.IgmpConfigured());
    EXPECT_EQ(port.LeaveAllIgmpGroups(), 0U);
    EXPECT_EQ(port.JoinIgmpGroupAt(0), 0);
    port.AddIgmpMembership(kGroup1, 0);
    // Never configured: nothing to leave.
    EXPECT_EQ(port.LeaveIgmpGroupAt(0), 0);
    EXPECT_EQ(port.LeaveAllIgmpGroups(), 0U);
    EXPECT_EQ(RequestCount(), before);
}

TEST_F(PortIgmpTest, JoinsReachTheDeviceTaggedOrNot) {
    struct Case {
        uint32_t slot;
        size_t v2Requests;
        size_t singleJoins;
    };
    // Card 40 joins one group a request; card 69 sends IGMPv2 group records, one a request (the
    // chassis library carries one record per request).
    for (const Case c : {Case{kDelta110Slot, 0, 3}, Case{kCard69Slot, 3, 0}}) {
        SCOPED_TRACE(c.slot);
        IgmpTestPort& port = AddPort("J", c.slot);
        port.AddIgmpMembership(kGroup1, 0);
        port.AddIgmpMembership(kGroup2, 100);
        port.AddIgmpMembership(kGroup3, 7);
        const size_t mark = Mark();
        EXPECT_EQ(port.JoinIgmpGroups(), 3U);
        const std::set<Membership> all = {{kGroup1, kUntagged}, {kGroup2, 100}, {kGroup3, 7}};
        EXPECT_EQ(Joined(port), all);
        EXPECT_EQ(Sent(kIgmpV2Join, mark).size(), c.v2Requests);
        EXPECT_EQ(Sent(kIgmpJoin, mark).size(), c.singleJoins);
        // Past the end nothing is sent.
        const size_t before = Mark();
        EXPECT_EQ(port.JoinIgmpGroupAt(3), 0);
        EXPECT_EQ(Mark(), before);
        PortSet::Instance().DeleteAll();
    }
}

TEST_F(PortIgmpTest, LeavesAreTaggedWhereTheCardTakesThem) {
    struct Case {
        const char* name;
        uint32_t slot;
        bool libraryTakesVlans;
        uint16_t major;
        std::set<Membership> left; // memberships the device still has after leaving both
    };
    const Case cases[] = {
        {"stream-object card", kCard69Slot, false, 0, {}},
        {"card 40 with library and firmware", kDelta110Slot, true, 2, {}},
        // An untagged leave does not end the tagged membership.
        {"card 40, old firmware", kDelta110Slot, true, 1, {{kGroup2, 100}}},
        {"card 40, old library", kDelta110Slot, false, 2, {{kGroup2, 100}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test.mMultiVlanIgmpSupport = c.libraryTakesVlans ? 1 : 0;
        IgmpTestPort& port = AddPort("L", c.slot);
        port.mFwVersion.major = c.major;
        port.AddIgmpMembership(kGroup1, 0);
        port.AddIgmpMembership(kGroup2, 100);
        port.ConfigureIgmp();
        port.JoinIgmpGroups();
        EXPECT_EQ(port.LeaveIgmpGroupAt(0), 1);
        EXPECT_EQ(port.LeaveIgmpGroupAt(1), 1);
        EXPECT_EQ(port.LeaveIgmpGroupAt(2), 0);
        EXPECT_EQ(Joined(port), c.left);
        PortSet::Instance().DeleteAll();
    }
    IgmpTestPort& port = AddPort("A", kDelta110Slot);
    port.AddIgmpMembership(kGroup1, 0);
    port.AddIgmpMembership(kGroup2, 100);
    port.ConfigureIgmp();
    port.JoinIgmpGroups();
    EXPECT_EQ(port.LeaveAllIgmpGroups(), 2U);
    EXPECT_TRUE(Joined(port).empty());
}

TEST_F(PortIgmpTest, MulticastTrafficReachesJoinedPortsOnly) {
    // Port 2 sends to two groups through the device under test; port 3 joined the first.
    int32_t index = 1;
    for (const uint32_t group : {kGroup1, kGroup2}) {
        StreamIP s{};
        s.ucActive = 1;
        s.ucProtocolType = 2;
        s.uiFrameLength = 64;
        WriteBigEndian32(s.DestinationIP, group);
        // The first stream defined, the second modified in after it.
        const int32_t type = index == 1 ? L3_DEFINE_IP_STREAM : L3_MOD_IP_STREAM;
        ASSERT_GE(HTSetStructure(type, index++, 0, 0, &s, sizeof s, 0, kDelta110Slot, 2), 0);
    }
    IgmpTestPort& receiver = AddPort("R", kDelta110Slot, 3);
    receiver.AddIgmpMembership(kGroup1, 0);
    receiver.ConfigureIgmp();
    receiver.JoinIgmpGroups();
    Sync(receiver);
    ASSERT_GE(HTRun(HTRUN, 0, kDelta110Slot, 2), 0);
    emulatorClock.AdvanceMs(100);
    ASSERT_GE(HTRun(HTSTOP, 0, kDelta110Slot, 2), 0);
    const auto received =
        emulator->Tbx50().StreamTraffic().ReceivedPerStream({0, kDelta110Slot, 3});
    const std::vector<uint32_t> sent =
        emulator->Tbx50().StreamTraffic().StreamIds({0, static_cast<int32_t>(kDelta110Slot), 2});
    ASSERT_EQ(sent.size(), 2U);
    ASSERT_EQ(received.size(), 1U);
    EXPECT_EQ(received.begin()->first, sent[0]);
    EXPECT_GT(received.begin()->second, 0U);
}

TEST_F(PortIgmpTest, ArpConfigurationIsSentOncePerChange) {
    struct Case {
        const char* name;
        uint32_t slot;
        std::vector<bool> calls;
        std::vector<uint8_t> modes; // modes sent
    };
    const Case cases[] = {
        {"on twice", kDelta110Slot, {true, true}, {1}},
        {"off always", kDelta110Slot, {false, false}, {0, 0}},
        {"on, off, on", kCard69Slot, {true, false, true}, {1, 0, 1}},
        {"card without it", kDelta350Slot, {true, false}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        IgmpTestPort& port = AddPort("P", c.slot);
        const size_t mark = Mark();
        for (const bool enable : c.calls) {
            port.ConfigureArp(enable);
        }
        Sync(port);
        std::vector<uint8_t> modes;
        for (const std::vector<uint8_t>& body : Sent(kArpConfig, mark)) {
            ASSERT_EQ(body.size(), 20U);
            EXPECT_EQ(body[2], 1); // the first reserved byte
            modes.push_back(body[0]);
        }
        EXPECT_EQ(modes, c.modes);
        PortSet::Instance().DeleteAll();
    }
}

TEST_F(PortIgmpTest, PendingArpsStopOnlyOnRequest) {
    IgmpTestPort& configured = AddPort("S", kCard69Slot, 0);
    configured.mArpConfigured = true;
    IgmpTestPort& other = AddPort("O", kCard69Slot, 1);
    PortSet::Instance().StopPendingArps();
    Sync(configured);
    EXPECT_EQ(emulator->Tbx50().Layer3Dut().Stops(Address(configured)), 0U);
    ArpStopFlag().store(1);
    PortSet::Instance().StopPendingArps();
    Sync(configured);
    EXPECT_EQ(emulator->Tbx50().Layer3Dut().Stops(Address(configured)), 1U);
    EXPECT_EQ(emulator->Tbx50().Layer3Dut().Stops(Address(other)), 0U);
    EXPECT_EQ(ArpStopFlag().load(), 0);
}

TEST_F(PortIgmpTest, SignatureDetectionGoesOnOnceAndOffAtTheEnd) {
    IgmpTestPort& port = AddPort("G", kCard69Slot);
    const size_t mark = Mark();
    port.EnableSignatureDetect();
    port.EnableSignatureDetect();
    PortSet::Instance().RestoreSignatureAndPadding();
    // The flag stays set: the port does not switch it on again.
    port.EnableSignatureDetect();
    Sync(port);
    std::vector<uint8_t> modes;
    for (const std::vector<uint8_t>& body : Sent(kSignatureDetect, mark)) {
        modes.push_back(body.at(3));
    }
    EXPECT_EQ(modes, (std::vector<uint8_t>{1, 0}));
}

// ----- the port set's join and leave phases -----

class IgmpPhaseTest : public PortIgmpTest {
protected:
    // Ports on card 40 with these membership counts, configured.
    std::vector<IgmpTestPort*> Ports(const std::vector<uint32_t>& counts) {
        std::vector<IgmpTestPort*> ports;
        uint32_t index = 0;
        for (const uint32_t count : counts) {
            IgmpTestPort& port = AddPort("M", kDelta110Slot, index++);
            for (uint32_t g = 0; g < count; ++g) {
                port.AddIgmpMembership(kGroup1 + g, 0);
            }
            port.ConfigureIgmp();
            ports.push_back(&port);
        }
        time.sleeps.clear();
        statuses.clear();
        return ports;
    }
    // The times (ms on the emulator's clock) of the port's join requests.
    std::vector<int64_t> JoinTimesMs(const RW_CPort& port) {
        Sync(port);
        std::vector<int64_t> times;
        for (const auto& r : emulator->Tbx50().Igmp().Requests(Address(port))) {
            if (r.join) {
                times.push_back(r.at_ns / 1000000);
            }
        }
        return times;
    }
};

TEST_F(IgmpPhaseTest, PacedJoinsTakeTheIthGroupOfEveryPortInRoundI) {
    const std::vector<IgmpTestPort*> ports = Ports({1, 5});
    PortSet::Instance().SetIgmpTiming(0, 500);
    const int64_t start = emulatorClock.NowNs() / 1000000;
    PortSet::Instance().SendIgmpJoins();
    EXPECT_EQ(StatusTexts().front(), "Sending IGMP join requests (approximately 2 seconds) ...");
    std::vector<int64_t> times = JoinTimesMs(*ports[1]);
    for (int64_t& t : times) {
        t -= start;
    }
    EXPECT_EQ(times, (std::vector<int64_t>{0, 500, 1000, 1500, 2000}));
    EXPECT_EQ(JoinTimesMs(*ports[0]), std::vector<int64_t>{start});
    EXPECT_EQ(Joined(*ports[1]).size(), 5U);
    // Four paced rounds and the wait after the joins.
    EXPECT_EQ(SleptMs(), 4 * 500U + 1000U);
}

TEST_F(IgmpPhaseTest, TheTextsAndWaitsOfTheJoinPhase) {
    struct Case {
        const char* name;
        std::vector<uint32_t> counts;
        uint32_t pacingMs;
        uint32_t delayMs;
        std::string text;
        uint32_t waitMs; // slept after the joins
    };
    const Case cases[] = {
        {"all at once", {2, 1}, 0, 0, "Sending IGMP join requests...", 1000},
        {"a short estimate", {2}, 1000, 1000, "Sending IGMP join requests ...", 1000},
        {"a long delay", {1}, 0, 2500, "Sending IGMP join requests...", 2500},
        {"no memberships", {0, 0}, 500, 0, "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<IgmpTestPort*> ports = Ports(c.counts);
        PortSet::Instance().SetIgmpTiming(c.delayMs, c.pacingMs);
        PortSet::Instance().SendIgmpJoins();
        const std::vector<std::string> texts = StatusTexts();
        EXPECT_EQ(texts.empty() ? "" : texts.front(), c.text);
        const uint32_t most = *std::ranges::max_element(c.counts);
        const uint32_t pacedMs = most == 0 ? 0 : (most - 1) * c.pacingMs;
        EXPECT_EQ(SleptMs(), pacedMs + c.waitMs);
        if (c.delayMs > 1000) {
            EXPECT_NE(std::ranges::find(texts, "Delay after IGMP join event: 0 sec"), texts.end());
        }
        PortSet::Instance().DeleteAll();
    }
}

TEST_F(IgmpPhaseTest, AStopEndsTheJoinsButNotTheLeaves) {
    const std::vector<IgmpTestPort*> ports = Ports({2, 2});
    PortSet::Instance().SetIgmpTiming(0, 100);
    RequestStop();
    EXPECT_THROW(PortSet::Instance().SendIgmpJoins(), CStopByUser);
    EXPECT_TRUE(Joined(*ports[0]).empty());
    PortSet::Instance().SendIgmpLeaves();
    EXPECT_EQ(StatusTexts().back(), "Sending IGMP leave requests ...");
    Sync(*ports[1]);
    EXPECT_EQ(emulator->Tbx50().Igmp().Requests(Address(*ports[1])).size(), 2U);
}

TEST_F(IgmpPhaseTest, LeavesAllAtOnceOrPaced) {
    const std::vector<IgmpTestPort*> ports = Ports({2, 1});
    for (IgmpTestPort* port : ports) {
        port->JoinIgmpGroups();
    }
    PortSet::Instance().SendIgmpLeaves();
    EXPECT_EQ(StatusTexts(), std::vector<std::string>{"Sending IGMP leave requests..."});
    EXPECT_EQ(time.sleeps, std::vector<uint32_t>{1000});
    EXPECT_TRUE(Joined(*ports[0]).empty());

    // Paced, a port whose configuration was never sent leaves the list at once.
    PortSet::Instance().DeleteAll();
    IgmpTestPort& unconfigured = AddPort("U", kDelta110Slot, 2);
    unconfigured.AddIgmpMembership(kGroup1, 0);
    unconfigured.AddIgmpMembership(kGroup2, 0);
    time.sleeps.clear();
    PortSet::Instance().SetIgmpTiming(0, 500);
    const size_t before = Mark();
    PortSet::Instance().SendIgmpLeaves();
    EXPECT_EQ(Mark(), before);
    EXPECT_TRUE(time.sleeps.empty());
}

} // namespace

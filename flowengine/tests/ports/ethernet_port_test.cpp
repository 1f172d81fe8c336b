// The Ethernet port class on the emulated flow-test chassis: FlowAddPort creates it for the
// Ethernet port type, its configuration from the record, the stream configuration object of
// stream-object cards, the padding switch and the description block; FlowClear drops the ports.
#include "port_emulator_fixture.h"

#include "core/api_flag.h"
#include "core/text_log.h"
#include "flowengine/flow_exports.h"
#include "ports/ethernet_port.h"
#include "ports/port_set.h"
#include "testcore/flow_registry.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using port_test::PortEmulatorTest;
using namespace RillwayApi;

// Ports added through the export go into the one PortSet of the process, so they would outlive a
// test. The fixture therefore clears the set both before and after each test.
class EthernetPortTest : public PortEmulatorTest {
protected:
    void SetUp() override {
        PortEmulatorTest::SetUp();
        ApiReadyFlag().store(kApiIdle);
        FlowClear();
        // Left busy for the body of the test, as direct calls on a port expect; AddPort switches
        // to idle just for the export.
        ApiReadyFlag().store(kApiBusy);
    }
    void TearDown() override {
        ApiReadyFlag().store(kApiIdle);
        // Ports are dropped before the base fixture is taken down, the reverse of the order in
        // SetUp.
        FlowClear();
        PortEmulatorTest::TearDown();
    }
    // The export takes the API-ready flag; the test's own calls run as inside a busy export.
    CEthernetPort* AddPort(FlowPortRecord& record) {
        ApiReadyFlag().store(kApiIdle);
        EXPECT_EQ(FlowAddPort(&record), 1) << record.portName;
        ApiReadyFlag().store(kApiBusy);
        // Null if the name is not found or the port is of another class. The expectation above
        // does not end the test, so callers check the pointer before they use it.
        return dynamic_cast<CEthernetPort*>(FindPortByName(record.portName));
    }
};

TEST_F(EthernetPortTest, FlowAddPortCreatesConfiguredEthernetPortsThatFlowClearDrops) {
    struct Case {
        const char* name;
        uint32_t slot;
        int32_t code;
        uint32_t maxTxStreams;
        bool streamObject;
    };
    // The cards with codes 47 and 69 are the stream-object cards, and they alone must have a
    // stream configuration object, seen as a handle other than 0.
    const Case cases[] = {
        {"D110", 0, 40, 999, false}, {"D350", 1, 32, 8000, false}, {"D400", 2, 47, 511, true},
        {"D230", 4, 69, 2047, true}, {"D120", 6, 40, 999, false},
    };
    int32_t id = 0;
    for (const Case& c : cases) {
        FlowPortRecord record = PortRecord(c.name, c.slot, 1);
        CEthernetPort* port = AddPort(record);
        ASSERT_NE(port, nullptr) << c.name;
        EXPECT_EQ(port->CardType(), c.code) << c.name;
        EXPECT_EQ(port->MaxTxStreams(), c.maxTxStreams) << c.name;
        EXPECT_EQ(port->StreamObject() != 0, c.streamObject) << c.name;
        // Ids count from 0 in the order of adding, so the five ports get 0 to 4. This needs a set
        // that was empty at the start.
        EXPECT_EQ(port->PortId(), id++);
    }
    EXPECT_EQ(PortSet::Instance().Count(), 5U);
    EXPECT_TRUE(errors.empty()) << errors[0].text;

    // FlowClear is an export too and needs the idle flag. Afterwards the port pointers obtained
    // above must not be used; the lookup by name below finds nothing.
    ApiReadyFlag().store(kApiIdle);
    EXPECT_EQ(FlowClear(), 1);
    EXPECT_EQ(PortSet::Instance().Count(), 0U);
    EXPECT_EQ(FindPortByName("D110"), nullptr);
}

TEST_F(EthernetPortTest, ThePortNumberOfATwoPortCardIsCheckedWhenTheExportAddsIt) {
    // Ports are numbered from 0, so a two-port card has 0 and 1, and 2 is the first number out of
    // range.
    FlowPortRecord record = PortRecord("P2", 6, 2);
    CEthernetPort* port = AddPort(record);
    ASSERT_NE(port, nullptr) << "an ignore keeps the port";
    ASSERT_FALSE(errors.empty());
    EXPECT_EQ(errors[0].code, -501);
    EXPECT_EQ(errors[0].text, "The port number of Port P2 is out-of-range");
    // The card was still recognised although the port number was refused.
    EXPECT_EQ(port->CardModelName(), "Delta-120A");
}

TEST_F(EthernetPortTest, PortTypesWithoutAClassCreateNothing) {
    for (const int32_t type : {0, 6}) {
        FlowPortRecord record = PortRecord("X", 0, 0);
        record.portType = type;
        ApiReadyFlag().store(kApiIdle);
        // Called directly rather than through AddPort, which expects the export to succeed with 1.
        EXPECT_EQ(FlowAddPort(&record), -1);
        ASSERT_FALSE(errors.empty());
        // The list is not cleared between the two passes, so the newest error is the one that
        // belongs to this type.
        EXPECT_EQ(errors.back().code, -508);
        EXPECT_EQ(errors.back().text,
                  "Port type: " + std::to_string(type) + " is not currently supported");
    }
    EXPECT_EQ(PortSet::Instance().Count(), 0U);
}

TEST_F(EthernetPortTest, GigabitOnlyAutoNegotiationIsRefusedOnlyOffGigabitAndOffFullDuplex) {
    struct Case {
        uint8_t negotiation;
        int32_t speed;
        int32_t duplex;
        bool refused;
    };
    // Refusal takes three things at once: negotiation mode 5 or 6, a speed other than 64 and
    // duplex 1. The second row differs from the first in the duplex alone and the last in the
    // negotiation alone, and both pass; the third passes with mode 5 because its speed is 64.
    const Case cases[] = {
        {6, 8, 1, true}, {6, 8, 0, false}, {5, 64, 1, false}, {5, 2, 1, true}, {4, 8, 1, false},
    };
    int n = 0;
    for (const Case& c : cases) {
        // The ports of earlier cases stay in the set until TearDown, so each case needs a name of
        // its own. The name is also part of the expected message.
        const std::string name = "N" + std::to_string(n++);
        FlowPortRecord record = PortRecord(name.c_str(), 0, 0);
        record.medium.ethernet.autoNegotiation = c.negotiation;
        record.speed = c.speed;
        record.duplex = c.duplex;
        errors.clear();
        CEthernetPort* port = AddPort(record);
        ASSERT_NE(port, nullptr);
        // A refused mode is reported but not replaced: the port keeps the value from the record in
        // either case.
        EXPECT_EQ(port->AutoNegotiation(), c.negotiation);
        if (c.refused) {
            ASSERT_EQ(errors.size(), 1U) << name;
            EXPECT_EQ(errors[0].code, -501);
            EXPECT_EQ(errors[0].text, "Auto-Neogtiation mode on port " + name +
                                          " is only available for 1000BASE Full Duplex.");
        } else {
            EXPECT_TRUE(errors.empty()) << name;
        }
    }
}

TEST_F(EthernetPortTest, PaddingIsSentOnlyWhenItsStateChanges) {
    FlowPortRecord record = PortRecord("P1", 4, 0);
    CEthernetPort* port = AddPort(record);
    ASSERT_NE(port, nullptr);
    // Returns how many requests a change sent, so a change the port recognises as no change gives
    // 0.
    const auto sent = [&](auto&& change) {
        const size_t before = RequestCount();
        change();
        return RequestCount() - before;
    };
    // A new port counts as having padding off, so switching it off sends nothing.
    EXPECT_EQ(sent([&] { port->DisablePadding(); }), 0U) << "never enabled";
    // The card takes the mode with its current settings: a switch is more than one request.
    EXPECT_GT(sent([&] { port->EnablePadding(); }), 0U);
    EXPECT_EQ(sent([&] { port->EnablePadding(); }), 0U) << "already on";
    EXPECT_GT(sent([&] { port->DisablePadding(); }), 0U);
    EXPECT_FALSE(port->PaddingOn());
    // Shows that switching off also updates the state the port remembers; otherwise this call
    // would be taken as a repetition and send nothing.
    EXPECT_GT(sent([&] { port->EnablePadding(); }), 0U) << "on again after off";
    EXPECT_TRUE(port->PaddingOn());
    EXPECT_TRUE(errors.empty()) << errors[0].text;
}

// Shows the base's length adjustment, which the transmit set-up reads.
class InspectedEthernetPort : public CEthernetPort {
public:
    uint32_t LengthAdjust() const { return mLengthAdjust; }
};

// Runs without the emulator, so everything checked here must come from the constructor and plain
// calls, with no card to ask.
TEST(EthernetPortUnitTest, DescriptionAndIterationTablesOfAnUnconfiguredPort) {
    InspectedEthernetPort port;
    EXPECT_EQ(port.LengthAdjust(), 4U) << "the frame check sequence";
    // Zero iterations still leave one entry of 0 instead of an empty table, so the first element
    // exists in any case.
    port.ResizeIterationTables(0);
    EXPECT_EQ(port.RateSumPerIteration(), std::vector<float>{0.0F});
    port.ResizeIterationTables(3);
    EXPECT_EQ(port.RateSumPerIteration().size(), 3U);
    // 0x8100 is the tag protocol identifier of IEEE 802.1Q, the default when nothing else was
    // configured.
    EXPECT_EQ(port.GetVlanTpid(), 0x8100);
    // With no test streams defined, the extra streams would start at stream 1, since streams are
    // numbered from 1.
    EXPECT_EQ(port.GetFirstExtraStream(), 1U);
    EXPECT_TRUE(port.IsEthernetPort());

    const auto path = std::filesystem::temp_directory_path() /
                      ("ethernet_describe_" + std::to_string(::getpid()) + ".txt");
    CTextLog log;
    ASSERT_TRUE(log.Open(path.string()));
    port.Describe(log);
    // The log is closed before the file is read, and the file is removed before the comparisons,
    // so a failure leaves nothing behind.
    log.Close();
    std::ifstream file(path, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(file)), {});
    std::filesystem::remove(path);
    const std::string tail = "MAC Address: 0:0:0:0:0:0\r\nSequence Mode: 0\r\nStart Stream: "
                             "0\r\nAutonegotiation type: 0\r\n\r\n";
    // Keeps the subtraction below from wrapping when the text is shorter than the expected end.
    ASSERT_GE(text.size(), tail.size());
    EXPECT_EQ(text.substr(text.size() - tail.size()), tail);
}

} // namespace

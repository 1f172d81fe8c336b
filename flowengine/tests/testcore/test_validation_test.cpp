// Every message of the test-wide validation and of the pre-run validation in one table: each case
// sets up the test (and, where the check needs them, ports, flows, groups and paths) and lists the
// messages raised, in order, with their codes and severities, every question answered with
// ignore. The pre-run cases run the whole pre-run validation, which validates the test in turn.
#include "core_test_support.h"
#include "port_test_support.h"

#include "core/flow_settings.h"
#include "exports/engine_session.h"
#include "exports/prerun_validation.h"
#include "flows/flow.h"
#include "kit/minimal_test.h"
#include "kit/recording_flow.h"
#include "model/mpls_objects.h"
#include "ports/multicast_groups.h"
#include "ports/port_set.h"
#include "testcore/flow_registry.h"
#include "testcore/pretest_protocols.h"
#include "testcore/test_core.h"

#include <cstring>
#include <deque>

#include <functional>
#include <tuple>

namespace {

using namespace RillwayApi;

// Sends Validate to the engine's own checks and opens the members that the cases set directly,
// without going through a set-up record.
class ValidatedTest : public flowkit::MinimalTest {
public:
    void Validate() override { CTestCore::Validate(); }
    using CTestCore::mAlternateKeyHashAnswer;
    using CTestCore::mAlternateKeyHashValid;
    using CTestCore::mAutomationValues;
    using CTestCore::mCustomFrameSizeTableInUse;
    using CTestCore::mCustomLoadTableInUse;
    using CTestCore::mFrameSizeTable;
    using CTestCore::mHasDelta160FamilyCards;
    using CTestCore::mLengthsExcludeCrc;
    using CTestCore::mLoadTable;
    using CTestCore::mOfferedLoad;
    using CTestCore::mRateLists;
    using CTestCore::mSampleIterationDuration;
    using CTestCore::mSampleIterationEnabled;
    using CTestCore::mSampleIterationPortLoad;
    using CTestCore::mSamplingInterval;
    using CTestCore::mSamplingMode;
    using CTestCore::mStepCount;
    using CTestCore::mTestType;
    using CTestCore::mTotalStreams;
    using CTestCore::mTransmitByFrameCount;
};

// A flow of the pre-run cases, bound by its names: its marks and kinds are the case's.
class NamedFlow : public flowkit::RecordingFlow {
public:
    bool GetDestinationIp(uint8_t* address) override {
        std::memcpy(address, kGroup, sizeof kGroup);
        return true;
    }
    static constexpr uint8_t kGroup[4] = {224, 1, 2, 3};
    using CFlow::mFlowType;
    using CFlow::mRandomLength;
    using CFlow::mRatePerFlow;
    using CFlow::mSecondVariableCount;
    using CFlow::mVariableCount;
};

// A label-switched path that starts at a port.
class PortPath : public CMplsLSP {
public:
    explicit PortPath(std::string port) : CMplsLSP(1, "L1", 0, {}), port_(std::move(port)) {}
    std::string TxPortName() const override { return port_; }
    // This and the other creation calls do nothing and return 0; what the case depends on is the
    // port name returned above.
    int32_t CreateServiceObject(uint32_t, uint32_t, uint32_t) override { return 0; }
    int32_t CreateAttributeObject(uint32_t, uint32_t, uint32_t) override { return 0; }
    uint32_t CreateExplicitRouteObject(uint32_t, uint32_t, uint32_t, uint32_t) override {
        return 0;
    }
    int32_t Create(uint32_t, uint32_t, uint32_t) override { return 0; }

private:
    std::string port_;
};

// A flow in a frame-size row, following the table.
class TableFlow : public flowkit::RecordingFlow {
public:
    TableFlow(const char* name, uint32_t row) {
        mName = name;
        // The row counts from 0, while the messages count from 1: row 0 is reported as "index 1".
        mRecordWord3 = row;
        mProtocolFeatures = kDefaultProtocolFeatures;
    }
    // The lengths handed to the flow's own check are all this table looks at.
    void ValidatePacketLength(uint32_t /*length*/) override {}
};

// Equality covers text, code and severity, so the same text raised with another code is a
// mismatch.
struct Message {
    std::string text;
    int32_t code;
    int32_t severity;
    bool operator==(const Message&) const = default;
};

// GoogleTest prints the messages with this operator when a comparison fails. It is found because
// it lives in the same namespace as Message.
std::ostream& operator<<(std::ostream& out, const Message& m) {
    return out << "{" << m.text << ", " << m.code << ", " << m.severity << "}";
}

// A port that answers the Ethernet query as the case sets it.
class CasePort : public port_test::TestPort {
public:
    // The three answers are independent and start as false, so a case turns on only the kind of
    // port it needs.
    bool IsEthernetPort() override { return ethernet; }
    bool IsWanPort() override { return wan; }
    bool IsAtmPort() override { return atm; }
    bool ethernet = false;
    bool wan = false;
    bool atm = false;
};

constexpr int32_t kPlainCard = 20;
constexpr int32_t kGigaloftLabelCard = 42;
constexpr int32_t kDelta110Card = 40;
constexpr int32_t kLayer3Dut = 3;

// What a case's arrange function works with: references to the test, port P1 and the storage for
// flow records. The storage belongs to the test fixture and therefore outlives this object.
struct Fixture {
    ValidatedTest& test;
    CasePort& port;
    // A deque keeps references to its elements valid while it grows at the end. A vector could
    // move the records and names that earlier flows were given pointers to.
    std::deque<FlowFlowRecord>& records;
    std::deque<std::array<char, kFlowPortNameSize>>& rxNames;
    // A named port on its own slot and on the network 10.0.0.0/8.
    CasePort& AddPort(const char* name, int32_t card = kPlainCard) {
        auto* added = new CasePort;
        added->mName = name;
        added->mCardType = card;
        // The count is taken before the port is added: with P1 in the set, the next port gets slot
        // 1 + 1 = 2.
        added->SetPlace(0, static_cast<uint32_t>(PortSet::Instance().Count()) + 1, 0);
        PortSet::Instance().Add(added);
        // Must follow the Add, because Register takes the port id from the size of the set. P2
        // gets id 2.
        Register(*added);
        return *added;
    }
    // A flow of the list from the Tx port to the Rx ports, bound by the validation.
    NamedFlow& AddNamedFlow(const char* name, const char* tx, std::vector<const char*> rx = {}) {
        FlowFlowRecord& record = records.emplace_back(flowkit::MakeFlowRecord(kFlowIp, name, tx));
        record.rxPortCount = static_cast<int32_t>(rx.size());
        // Stays null when there are no receiving ports, matching the count of 0 in the record.
        char(*first)[kFlowPortNameSize] = nullptr;
        for (const char* each : rx) {
            auto& slot = rxNames.emplace_back();
            std::snprintf(slot.data(), slot.size(), "%s", each);
            if (first == nullptr) {
                first = reinterpret_cast<char(*)[kFlowPortNameSize]>(slot.data());
            }
        }
        record.rxPortNames = first;
        auto flow = std::make_unique<NamedFlow>();
        flow->Configure(&record);
        // The reference and the registry's pointer are taken before the move, since the unique_ptr
        // is empty afterwards. The list owns the flow; the registry only finds it by name.
        NamedFlow& added = *flow;
        FlowRegistry::Instance().AddFlow(name, flow.get());
        FlowList::Instance().Add(std::move(flow));
        return added;
    }
    // Makes a port complete enough for the pre-run validation: network, address, stream limit, id
    // and an entry under its name. The port must already have its name and be in the port set.
    static void Register(port_test::TestPort& added) {
        // Static, because the port record stores a pointer to it. It is built once, and the ports
        // registered here share this network and the address 10.0.0.1.
        static const FlowIPv4NetworkEntry network = [] {
            FlowIPv4NetworkEntry entry{};
            const uint8_t address[4] = {10, 0, 0, 1}, mask[4] = {255, 0, 0, 0};
            const uint8_t gateway[4] = {10, 0, 0, 254}, base[4] = {10, 0, 0, 0};
            std::memcpy(entry.address, address, 4);
            std::memcpy(entry.mask, mask, 4);
            std::memcpy(entry.gateway, gateway, 4);
            std::memcpy(entry.network, base, 4);
            return entry;
        }();
        FlowPortRecord record{};
        record.ipv4Networks = &network;
        record.ipv4NetworkCount = 1;
        added.LoadNetworks(record);
        std::memcpy(added.mIpAddress.data(), network.address, 4);
        added.mMaxTxStreams = 512;
        added.SetPortId(static_cast<int32_t>(PortSet::Instance().Count()));
        FlowRegistry::Instance().AddPort(added.mName, &added);
    }
    // Adds a flow on the port (row: its frame-size index).
    CFlow& AddFlow(const char* name, uint32_t row) {
        auto flow = std::make_unique<TableFlow>(name, row);
        CFlow& added = *flow;
        // The raw pointer is handed out while the unique_ptr still holds the flow; the list takes
        // ownership afterwards.
        flow->SetTxPort(&port);
        port.AddTxFlow(flow.get());
        FlowList::Instance().Add(std::move(flow));
        return added;
    }
};

// A random cell carries a range, here 100 to 200; a cell with a plain length has none.
CustomFrameSizeCell Cell(uint32_t length) {
    CustomFrameSizeCell cell;
    cell.length = length;
    if (length == kRandomLengthCell) {
        cell.randomRange = std::make_shared<RandomLengthRange>(RandomLengthRange{100, 200});
    }
    return cell;
}

constexpr uint32_t kRandom = kRandomLengthCell;
// The same card type as kGigaloftLabelCard, named after what the random-size case needs from it.
constexpr int32_t kGigaloftCardForRandomSizes = 42;

// One row of the table. An empty message list means that the set-up must pass without any message.
struct ValidationCase {
    const char* name;
    // Runs when port P1 and a test with one step already exist, so it sets only what differs from
    // that.
    std::function<void(Fixture&)> arrange;
    std::vector<Message> messages;
    // Run the whole pre-run validation instead of the test's own checks.
    bool prerun = false;
};

// Ends in a space because kUpgrade may follow. These strings have to stand above kCases: objects
// at namespace scope are initialised from top to bottom, and the table copies their text.
const std::string kCyclicArp = "Port: P1 does not support cyclic ARP requests. ";
const std::string kCyclicArpP2 = "Port: P2 does not support cyclic ARP requests. ";
const std::string kUpgrade =
    "Please upgrade the card firmware (See Help/About for supported firmware versions.";

// Begins with a space, as it is appended to a text ending in the iteration number, such as "for
// iteration 2".
const std::string kRandomAfterNumbers =
    " has true random mode (R) while all previous iterations have non-random mode.  This is "
    "illegal.  All iterations must have either true random (R) setting or a number setting.";
const std::string kNumberAfterRandom =
    " has non-random mode while all previous iterations have true random mode (R).  This is "
    "illegal.  All iterations must have either true random (R) setting or a number setting.";

// Rows without a last value run only the test's own checks; those ending in true run the whole
// pre-run validation. The names must stay distinct even after their punctuation is replaced,
// because they become test names.
const ValidationCase kCases[] = {
    {"nothing to report", [](Fixture&) {}, {}},
    {"offered load with Delta-160 cards",
     [](Fixture& f) {
         // The message needs both settings. Severity 5 goes with a question to the user, and since
         // it is answered with ignore, the validation goes on.
         f.test.mOfferedLoad = 1;
         f.test.mHasDelta160FamilyCards = 1;
     },
     {{"160 card(s) are part of this test. They may not give correct latency values in Offered "
       "Load mode.\nDo you want to continue ? ",
       -504, 5}}},
    {"express mode",
     [](Fixture&) { FlowOptions().Express = true; },
     {{"Express mode is no longer supported", -504, 1}}},
    {"sampling interval 0",
     [](Fixture& f) {
         // The mode is what turns the interval check on: a new test also has interval 0, and the
         // case with nothing to report gets no message for it.
         f.test.mSamplingMode = 1;
         f.test.mSamplingInterval = 0;
     },
     {{"Please set the packet rate reporting time interval to be in between 1 and 4294967", -501,
       1}}},
    {"sampling interval above the largest",
     [](Fixture& f) {
         f.test.mSamplingMode = 1;
         // One above the largest accepted interval, 4294967.
         f.test.mSamplingInterval = 4294968;
     },
     {{"Please set the packet rate reporting time interval to be in between 1 and 4294967", -501,
       1}}},
    {"sample iteration without load and too short",
     [](Fixture& f) {
         f.test.mSampleIterationEnabled = 1;
         f.test.mSampleIterationPortLoad = 0.0;
         // 999 is one short of the full second of 1000. Both faults are reported, the load before
         // the duration.
         f.test.mSampleIterationDuration = 999;
     },
     {{"Port load in sample iteration is 0%", -504, 1},
      {"Duration of sample iteration is less than 1 second", -504, 1}}},
    {"automation value below the CRC",
     [](Fixture& f) {
         f.AddFlow("F1", 0);
         // 2 is less than the 4 bytes of the CRC and is reported; 128 passes, so the flow is named
         // once.
         f.test.mAutomationValues = {2, 128};
     },
     {{"Illegal frame length is found in Flow: F1\n", -501, 1}}},
    {"one load cell for two steps",
     [](Fixture& f) {
         f.AddFlow("F1", 0);
         f.test.mStepCount = 2;
         f.test.mCustomLoadTableInUse = 1;
         // One cell for two steps gives the "1 iteration" and "is 2" of the message.
         f.test.mLoadTable = {{CustomLoadCell{50.0, nullptr}}};
     },
     {{"Custom Load configuration table: the port P1 has 1 iteration  but required number of "
       "iteration is 2",
       -502, 1}}},
    {"frame-size row shorter than the steps",
     [](Fixture& f) {
         f.AddFlow("F1", 0);
         f.test.mStepCount = 3;
         f.test.mCustomFrameSizeTableInUse = 1;
         // The row has 2 cells while the test has 3 steps; both numbers appear in the message.
         f.test.mFrameSizeTable = {{Cell(128), Cell(256)}};
     },
     {{"Customize Frame Size Table: Number of iterations for flow F1 has 2 iterations while the "
       "minimum number of iterations per the test loads allowed for flow is 3",
       -502, 1}}},
    {"a table-sized flow on an ATM port",
     [](Fixture& f) {
         f.port.atm = true;
         // Row 1 is the second row, hence "index 2" in the message and a table with two rows.
         f.AddFlow("F1", 1);
         f.test.mCustomFrameSizeTableInUse = 1;
         f.test.mFrameSizeTable = {{Cell(128)}, {Cell(128)}};
     },
     {{"The frame size of flow F1 on ATM port P1 uses Seq index 2. and can not be random. Please "
       "check the Custom Frame Size Table.",
       -504, 1}}},
    {"a number after random cells",
     [](Fixture& f) {
         f.AddFlow("F1", 0);
         f.test.mStepCount = 3;
         f.test.mCustomFrameSizeTableInUse = 1;
         // Port P1 keeps its default card type, so the random cells of steps 1 and 2 each raise
         // the card message. In step 3 the number 128 follows random cells, which raises the mode
         // message.
         f.test.mFrameSizeTable = {{Cell(kRandom), Cell(kRandom), Cell(128)}};
     },
     {{"Frame Length Table: the flow F1 on port P1 uses index 1. Only Gigaloft based cards "
       "support random frame sizes.",
       -504, 1},
      {"Frame Length Table: the flow F1 on port P1 uses index 1. Only Gigaloft based cards "
       "support random frame sizes.",
       -504, 1},
      {"Customize Frame Size Table: the mode for flow F1 with index 1 for iteration 3" +
           kNumberAfterRandom,
       -504, 1}}},
    {"a random cell after numbers",
     [](Fixture& f) {
         f.AddFlow("F1", 1);
         f.test.mStepCount = 2;
         f.test.mCustomFrameSizeTableInUse = 1;
         // Row 0 belongs to no flow and may be empty. In row 1 the random cell comes second, so
         // only the change of mode in iteration 2 is reported, without the card message of the
         // case before.
         f.test.mFrameSizeTable = {{}, {Cell(128), Cell(kRandom)}};
     },
     {{"Customize Frame Size Table: the mode for flow F1 with index 2 for iteration 2" +
           kRandomAfterNumbers,
       -504, 1}}},
    {"cells past the last step are not checked",
     [](Fixture& f) {
         f.AddFlow("F1", 0);
         f.test.mStepCount = 1;
         f.test.mCustomFrameSizeTableInUse = 1;
         // With one step only the cell of 128 counts. The random cell and the length 2 would both
         // be reported if they were reached.
         f.test.mFrameSizeTable = {{Cell(128), Cell(kRandom), Cell(2)}};
     },
     {}},
    {"random flows of one port with different indexes",
     [](Fixture& f) {
         // A card that supports random sizes keeps the card message out, which leaves only the
         // conflict between the two flows.
         f.port.mCardType = kGigaloftCardForRandomSizes;
         f.AddFlow("F1", 0);
         f.AddFlow("F2", 2);
         f.test.mStepCount = 1;
         f.test.mCustomFrameSizeTableInUse = 1;
         // Rows 0 and 2 appear as indexes 1 and 3. Each flow is compared with the other, so the
         // conflict is reported twice, with the names swapped.
         f.test.mFrameSizeTable = {{Cell(kRandom)}, {}, {Cell(kRandom)}};
     },
     {{"Frame Length Table: Random flows that transmitted from the same port must  have the same "
       "index in the frame length table.\nOn port P1 flow F1 has index 1 while flow F2 on the "
       "same port has index 3",
       -504, 1},
      {"Frame Length Table: Random flows that transmitted from the same port must  have the same "
       "index in the frame length table.\nOn port P1 flow F2 has index 3 while flow F1 on the "
       "same port has index 1",
       -504, 1}}},
    {"frame-size cell below the CRC",
     [](Fixture& f) {
         f.AddFlow("F1", 0);
         f.test.mStepCount = 1;
         f.test.mCustomFrameSizeTableInUse = 1;
         // 3 is the largest length that is still below the 4 bytes of the CRC.
         f.test.mFrameSizeTable = {{Cell(3)}};
     },
     {{"Illegal frame length is found in Flow: F1\n", -501, 1}}},
    {"more streams than the alternate key hash tracks",
     [](Fixture& f) {
         f.test.mAlternateKeyHashValid = 1;
         f.test.mAlternateKeyHashAnswer = 1;
         // One more than the limit at load: 65536 + 1 = 65537. This relies on other tests putting
         // the limit back after lowering it.
         f.test.mTotalStreams = kTrackableStreamLimitAtLoad + 1;
     },
     {{"Number of configured streams is 65537, greater than supported 65536\n", -501, 1}}},
    {"stream count without the alternate key hash is not checked",
     [](Fixture& f) {
         f.test.mAlternateKeyHashValid = 1;
         // The stream count is the same as in the case before; the answer of 0 alone switches the
         // check off.
         f.test.mAlternateKeyHashAnswer = 0;
         f.test.mTotalStreams = kTrackableStreamLimitAtLoad + 1;
     },
     {}},
    {"frame count on a throughput test",
     [](Fixture& f) {
         f.test.mTestType = 13;
         // Transmitting by frame count is refused because of the test type, even though no port or
         // flow has been arranged.
         f.test.mTransmitByFrameCount = 1;
     },
     {{"Transmit by packet count mode is not supported for Throughput test", -501, 1}}},

    // --- the pre-run validation ---
    {"a clean configuration", [](Fixture& f) { f.AddNamedFlow("F1", "P1"); }, {}, true},
    {"a path from a port without label-switching",
     [](Fixture&) { CMplsLSPRegistry::Instance().Add(std::make_unique<PortPath>("P1")); },
     {{"Port: P1 does not support dynamic MPLS label", -504, 1},
      {"Non-Gigaloft-based cards do not support transmitting Dynamic MPLS Label.", -504, 1}},
     true},
    {"a multicast group nobody receives",
     [](Fixture& f) { f.AddNamedFlow("F1", "P1").SetCastType(kFlowCastMulticast); },
     {{"The multicast group (224.1.2.3) which is specified in Flow F1 is not defined.", -504, 1}},
     true},
    {"unknown Tx and Rx ports",
     [](Fixture& f) {
         // The transmitting port is reported first, then the receiving ports in their order. P1
         // exists and raises nothing, and an unknown port does not end the search.
         f.AddNamedFlow("F1", "T9", {"R8", "P1", "R9"});
     },
     {{"Port: T9 does not exist", -504, 1},
      {"Port: R8 does not exist", -504, 1},
      {"Port: R9 does not exist", -504, 1}},
     true},
    {"an MPLS flow from a card without it",
     [](Fixture& f) { f.AddNamedFlow("F1", "P1").mFlowType = kFlowMplsIp; },
     {{"Port: P1 does not support MPLS", -504, 1}},
     true},
    {"frame count on a WAN port",
     [](Fixture& f) {
         f.port.wan = true;
         // The port's frame count and the test's setting are on together, so the message about a
         // finite count without the test's setting stays away.
         f.port.mFrameCount = 100;
         f.test.mTransmitByFrameCount = 1;
         f.AddNamedFlow("F1", "P1");
     },
     {{"Port:P1 is a WAN port.It does not support Transmit by Frame Count mode.", -504, 1}},
     true},
    {"frame count with an IMIX flow",
     [](Fixture& f) {
         f.port.mFrameCount = 100;
         f.test.mTransmitByFrameCount = 1;
         // Raises two messages: random length clashes with the frame count, and the card does not
         // support it in the first place.
         f.AddNamedFlow("F1", "P1").mRandomLength = 1;
     },
     {{"Frame Count mode error. Frame count is enabled for the Port: P1.Atleast one of the flows "
       "orignating from this port have IMIX enabled.\nBoth IMIX and frame count can not run "
       "together.",
       -504, 1},
      {"Port: P1 does not support IMIX. Only Gigaloft-based cards support IMIX.", -504, 1}},
     true},
    {"frame count with a rate per flow",
     [](Fixture& f) {
         f.port.mFrameCount = 100;
         f.test.mTransmitByFrameCount = 1;
         // Again two messages, the clash with the frame count and the missing card feature. The
         // case after this one has no frame count and keeps only the second.
         f.AddNamedFlow("F1", "P1").mRatePerFlow = 1;
     },
     {{"Frame Count mode error. Frame count is enabled for the Port: P1.Atleast one of the flows "
       "orignating from this port have Flow Rate enabled.Both Flow Rate and Frame count can not "
       "run together.",
       -504, 1},
      {"Port: P1 does not support Rate Per flow feature.", -504, 1}},
     true},
    {"a rate per flow on a card without it",
     [](Fixture& f) { f.AddNamedFlow("F1", "P1").mRatePerFlow = 1; },
     {{"Port: P1 does not support Rate Per flow feature.", -504, 1}},
     true},
    {"firmware below the alternate key hash's",
     [](Fixture& f) {
         f.port.mCardType = kDelta110Card;
         f.port.mFwVersion.major = 2;
         // 2.70 is one minor version below the 2.71 that the message asks for.
         f.port.mFwVersion.minor = 70;
         f.test.mAlternateKeyHashValid = 1;
         f.test.mAlternateKeyHashAnswer = 1;
         f.AddNamedFlow("F1", "P1");
     },
     {{"Error: A P1 card lacks the minimum firmware required.\nFirmware 2.70 was "
       "detected.\nFirmware 2.71 or higher is required.",
       -504, 1}},
     true},
    {"cyclic address resolution on a card without it",
     [](Fixture& f) {
         f.port.ethernet = true;
         f.port.mDutType = kLayer3Dut;
         // A count above 1 makes the flow cyclic. This card type lacks the feature altogether, so
         // the message ends without the advice to upgrade the firmware.
         f.AddNamedFlow("F1", "P1").mVariableCount = 3;
     },
     {{kCyclicArp + "\n", -504, 1}},
     true},
    // The receiving port of a cyclic flow is checked too (it sends nothing, so it needs no
    // layer-2 set-up).
    {"cyclic address resolution below the label-switching firmware",
     [](Fixture& f) {
         f.port.ethernet = true;
         f.port.mCardType = kDelta110Card;
         f.port.mDutType = kLayer3Dut;
         f.port.mFwVersion.major = 2;
         // P1 passes with firmware 2.60, so the single message is about the receiver P2, whose
         // 3.59 is too low for its own card type.
         f.port.mFwVersion.minor = 60;
         CasePort& receiver = f.AddPort("P2", kGigaloftLabelCard);
         receiver.ethernet = true;
         receiver.mFwVersion.major = 3;
         receiver.mFwVersion.minor = 59;
         f.AddNamedFlow("F1", "P1", {"P2"}).mVariableCount = 3;
     },
     {{kCyclicArpP2 + kUpgrade + "\n", -504, 1}},
     true},
    {"cyclic address resolution below the firmware",
     [](Fixture& f) {
         f.port.ethernet = true;
         f.port.mCardType = kDelta110Card;
         f.port.mDutType = kLayer3Dut;
         f.port.mFwVersion.major = 2;
         f.port.mFwVersion.minor = 59;
         // The second count alone is enough to make a flow cyclic. Firmware 2.59 fails here where
         // 2.60 passed for the same card type in the case before.
         f.AddNamedFlow("F1", "P1").mSecondVariableCount = 2;
     },
     {{kCyclicArp + kUpgrade + "\n", -504, 1}},
     true},
    {"a group naming an unknown flow",
     [](Fixture&) {
         std::unique_ptr<CGroup> group = GroupList::Instance().Create(1);
         group->SetName("G1");
         // Only the name is stored, so the group can refer to a flow that was never added; the
         // validation is what looks it up.
         group->AddFlowName("F9");
         GroupList::Instance().Add(std::move(group));
     },
     {{"Flow: F9 does not exist", -505, 1}},
     true},
    {"a first automation value below the CRC",
     [](Fixture& f) {
         f.AddNamedFlow("F1", "P1");
         // The same text as in the test's own check, but with code -504 instead of -501, and
         // raised only once although the pre-run validation also validates the test.
         f.test.mAutomationValues = {3, 128};
     },
     {{"Illegal frame length is found in Flow: F1\n", -504, 1}},
     true},
    {"automation values beside the frame-size table",
     [](Fixture& f) {
         f.AddNamedFlow("F1", "P1");
         // 128 is a valid length in both places, so the only thing left to report is that both are
         // in use.
         f.test.mAutomationValues = {128};
         f.test.mCustomFrameSizeTableInUse = 1;
         f.test.mFrameSizeTable = {{Cell(128)}};
     },
     {{"Frame Length: Frame Length Automation and Custom Frame Length table are mutually "
       "exclusive",
       -504, 1}},
     true},
    {"a finite frame count without the test's",
     [](Fixture& f) {
         // The reverse of the WAN case: the port has a finite count while the test does not
         // transmit by frame count.
         f.port.mFrameCount = 100;
         f.AddNamedFlow("F1", "P1");
     },
     {{"Illegal parameters for the frame count feature.\nWhen Frame count is not used globally, "
       "port:P1 should not have finite frame count.",
       -504, 1}},
     true},
    {"ports whose stream ids share their upper word",
     [](Fixture& f) {
         f.port.SetPlace(2, 3, 0);
         port_test::TestPort& other = f.AddPort("P2");
         // Replaces the place that AddPort chose. The two ports differ in all three numbers and
         // still arrive at the same upper word, 43.
         other.SetPlace(0, 11, 1);
         f.AddNamedFlow("F1", "P1", {"P2"});
     },
     {{"Ports P1 and P2 give their streams the same stream id upper word 43, so their results "
       "cannot be told apart.\nDo you want to continue ? ",
       -504, 5}},
     true},
};

// Runs each row of the table as a test of its own and afterwards empties the engine's shared
// lists, so that no row sees ports, flows, groups or paths of another.
class TestValidationTest : public core_test::EngineCoreTest,
                           public ::testing::WithParamInterface<ValidationCase> {
protected:
    void TearDown() override {
        // Needed when the validation leaves with an exception: the test object is gone by then,
        // and the engine would still point to it.
        SetCurrentTest(nullptr);
        GroupList::Instance().Clear();
        MulticastGroupRegistry::Instance().Clear();
        CMplsLSPRegistry::Instance().Clear();
        // Flows are removed before the ports, as the two hold pointers to each other.
        FlowList::Instance().Clear();
        FlowRegistry::Instance().Clear();
        PortSet::Instance().DeleteAll();
        ForgetTrackingSystem();
        Session().nextGroupId = 0;
        FlowOptions() = FlowCoreOptions{};
        EngineCoreTest::TearDown();
    }
    // Members rather than locals of the test body, so the records are still there when TearDown
    // destroys the flows configured from them.
    std::deque<FlowFlowRecord> records;
    std::deque<std::array<char, kFlowPortNameSize>> rxNames;
};

TEST_P(TestValidationTest, RaisesItsMessagesInOrder) {
    FlowOptions() = FlowCoreOptions{};
    auto* port = new CasePort;
    // The messages in the table name this port, and AddNamedFlow refers to it by this name.
    port->mName = "P1";
    PortSet::Instance().Add(port);
    ValidatedTest test;
    // A new test has 0 steps; one step is the least that makes the checks of the tables look at a
    // cell.
    test.mStepCount = 1;
    Fixture fixture{test, *port, records, rxNames};
    if (GetParam().prerun) {
        // Has to come before the arrange function, so that P1 has its network, its id 1 and its
        // registry entry when flows and further ports are added.
        Fixture::Register(*port);
    }
    GetParam().arrange(fixture);
    if (GetParam().prerun) {
        // The pre-run validation finds the test through this setting, which is taken back right
        // after the call because the test is a local object.
        SetCurrentTest(&test);
        BuildTrackingSystem();
        SetCurrentTest(nullptr);
    } else {
        test.Validate();
    }
    std::vector<Message> raised;
    for (const auto& error : errors) {
        raised.push_back({error.text, error.code, error.severity});
    }
    // The complete lists are compared, so an additional, missing or reordered message fails the
    // case.
    EXPECT_EQ(raised, GetParam().messages);
}

// A flow that keeps the lengths it is asked to check.
class CheckedFlow : public flowkit::RecordingFlow {
public:
    // Sets the two properties that the next test varies, the protocol features and the exemption
    // from length checks.
    CheckedFlow(const char* name, uint16_t features, bool exempt) {
        mName = name;
        mProtocolFeatures = features;
        mLengthExempt = exempt ? 1 : 0;
    }
    void ValidatePacketLength(uint32_t length) override { checked.push_back(length); }
    std::vector<uint32_t> checked;
};

// Uses the parameterised fixture just for its clean-up. GetParam must not be called here, as a
// plain TEST_F has no parameter.
TEST_F(TestValidationTest, AutomationLengthsAreCheckedByEveryFlowButTheExemptOnes) {
    FlowOptions() = FlowCoreOptions{};
    auto* port = new port_test::TestPort;
    port->mName = "P1";
    PortSet::Instance().Add(port);
    ValidatedTest test;
    test.mStepCount = 1;
    test.mAutomationValues = {128, 256};
    std::vector<CheckedFlow*> flows;
    for (auto [name, features, exempt] :
         {std::tuple{"Plain", uint16_t{0}, false},
          std::tuple{"Modifiable", CFlow::kDefaultProtocolFeatures, false},
          std::tuple{"Exempt", CFlow::kDefaultProtocolFeatures, true}}) {
        auto flow = std::make_unique<CheckedFlow>(name, features, exempt);
        flow->SetTxPort(port);
        port->AddTxFlow(flow.get());
        // The plain pointers stay valid after the move, because the list keeps the flows until
        // TearDown.
        flows.push_back(flow.get());
        FlowList::Instance().Add(std::move(flow));
    }
    test.Validate();
    EXPECT_TRUE(errors.empty());
    // Flows are asked about the length without the 4 bytes of CRC: 128 - 4 = 124 and 256 - 4 =
    // 252. A flow without any protocol feature is asked as well.
    EXPECT_EQ(flows[0]->checked, (std::vector<uint32_t>{124, 252}));
    EXPECT_EQ(flows[1]->checked, (std::vector<uint32_t>{124, 252}));
    // The exempt flow has the same features as the second one, so the exemption alone keeps it
    // from being asked.
    EXPECT_TRUE(flows[2]->checked.empty());
}

INSTANTIATE_TEST_SUITE_P(Checks, TestValidationTest, ::testing::ValuesIn(kCases),
                         [](const auto& param) {
                             std::string name = param.param.name;
                             for (char& c : name) {
                                 // GoogleTest accepts only letters, digits and underscores, so
                                 // "sampling interval 0" becomes "sampling_interval_0". The cast
                                 // is there because isalnum is undefined for negative character
                                 // values.
                                 if (!std::isalnum(static_cast<unsigned char>(c))) {
                                     c = '_';
                                 }
                             }
                             return name;
                         });

} // namespace

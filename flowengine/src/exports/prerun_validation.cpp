#include "exports/prerun_validation.h"

#include "api/error_exports.h"
#include "api/structure_exports.h"
#include "catalogue/qvtbx_constants.h"
#include "catalogue/structs/typed_structures.h"
#include "core/flow_errors.h"
#include "core/flow_settings.h"
#include "core/flow_utils.h"
#include "core/text_log.h"
#include "exports/engine_session.h"
#include "flows/flow.h"
#include "ports/atm_port.h"
#include "ports/multicast_groups.h"
#include "ports/port_base.h"
#include "ports/port_set.h"
#include "ports/pos_wan.h"
#include "testcore/flow_registry.h"
#include "testcore/pretest_protocols.h"
#include "testcore/test_core.h"

#include <algorithm>
#include <iterator>
#include <map>
#include <string>
#include <vector>

namespace RillwayApi {

namespace {

constexpr uint16_t kCyclicArpMinimumMinor = 71;
constexpr float kFirstImixLoad = -10.0F;
// Cards outside the Gigaloft Ethernet and Delta-110 families that resolve cyclic addresses.
constexpr int32_t kCyclicArpCards[] = {32, 38, 9876};
constexpr int32_t kLayer3DutType = 3;

// What a validation leaves that the next one must undo.
struct TrackingState {
    bool bound = false;
    // The receiver table as the caller entered it; the multicast binding consumes the table.
    std::multimap<uint32_t, MulticastRxEntry> receivers;
    // The ":Tx", ":Rx" and "Totals" groups, last in the group list.
    size_t generatedGroups = 0;
};

TrackingState& Tracking() {
    static TrackingState state;
    return state;
}

void Raise(const std::string& text, int32_t code = kErrorConfiguration) {
    RaiseFlowError(text, kSeverityError, code, true);
}

void RaisePortMissing(const std::string& name) { Raise("Port: " + name + " does not exist"); }

std::string DottedAddress(uint32_t address) {
    return std::to_string(address >> 24) + "." + std::to_string((address >> 16) & 0xFF) + "." +
           std::to_string((address >> 8) & 0xFF) + "." + std::to_string(address & 0xFF);
}

// The group addresses a multicast flow covers: its destination, then as many further addresses
// as its count, each the previous plus the destination step.
std::vector<uint32_t> MulticastAddresses(CFlow& flow) {
    uint8_t bytes[4] = {};
    flow.GetDestinationIp(bytes);
    uint32_t address = (uint32_t{bytes[0]} << 24) | (uint32_t{bytes[1]} << 16) |
                       (uint32_t{bytes[2]} << 8) | bytes[3];
    const int32_t step = flow.Step(CFlow::kStepDestinationIp);
    uint32_t further = 0;
    if (step != 0) {
        RW_CPort* port = FindPortByName(flow.TxPortName());
        const bool firstCount = port == nullptr || port->IsGigaloftOrDelta110FamilyCard();
        further = firstCount ? flow.VariableCount() : flow.SecondVariableCount();
    }
    std::vector<uint32_t> addresses{address};
    for (uint32_t k = 0; k < further; ++k) {
        address += static_cast<uint32_t>(step);
        addresses.push_back(address);
    }
    return addresses;
}

// Undoes the bindings of an earlier validation, so that validating again after an addition
// binds every flow once and makes the engine's own groups once.
void UndoEarlierBindings() {
    TrackingState& state = Tracking();
    if (!state.bound) {
        return;
    }
    for (const auto& port : PortSet::Instance().Ports()) {
        port->ClearFlowBindings();
    }
    for (const auto& flow : FlowList::Instance()) {
        flow->ClearPortBindings();
    }
    GroupList& groups = GroupList::Instance();
    groups.RemoveLast(state.generatedGroups);
    for (const auto& group : groups) {
        group->Flows().clear();
    }
    state.generatedGroups = 0;
    MulticastGroupRegistry::Instance().Clear();
    // The receivers entered since the last validation follow the ones it consumed.
    FlowRegistry& registry = FlowRegistry::Instance();
    std::multimap<uint32_t, MulticastRxEntry> table = state.receivers;
    for (auto& entry : registry.TakeMulticastRxInfo()) {
        table.insert(std::move(entry));
    }
    registry.RestoreMulticastRxInfo(std::move(table));
    state.bound = false;
}

void BindLspsToPorts() {
    for (const auto& path : CMplsLSPRegistry::Instance()) {
        RW_CPort* port = FindPortByName(path->TxPortName());
        if (port == nullptr) {
            continue;
        }
        if (!port->IsLabelCapableCard()) {
            Raise("Port: " + port->Name() + " does not support dynamic MPLS label");
        }
        port->AddLsp(path.get());
    }
}

void AddReceivers(MulticastGroupEntry& entry, CFlow& flow, RW_CPort* txPort,
                  const std::vector<MulticastRxEntry>& receivers) {
    entry.AddFlow(&flow);
    if (txPort != nullptr) {
        entry.AddTxPort(txPort);
    }
    for (const MulticastRxEntry& receiver : receivers) {
        if (RW_CPort* port = FindPortByName(receiver.portName)) {
            entry.AddRxPort(port);
            port->AddIgmpMembership(entry.Group(), receiver.vlanId);
        }
    }
}

void BindMulticastFlows() {
    FlowRegistry& registry = FlowRegistry::Instance();
    std::multimap<uint32_t, MulticastRxEntry> table = registry.TakeMulticastRxInfo();
    MulticastGroupRegistry& groups = MulticastGroupRegistry::Instance();
    std::vector<CFlow*> multicastFlows;
    for (const auto& flowPointer : FlowList::Instance()) {
        CFlow& flow = *flowPointer;
        if (flow.CastType() != kFlowCastMulticast) {
            continue;
        }
        multicastFlows.push_back(&flow);
        RW_CPort* txPort = FindPortByName(flow.TxPortName());
        for (const uint32_t address : MulticastAddresses(flow)) {
            const auto [first, last] = table.equal_range(address);
            if (first == last) {
                if (MulticastGroupEntry* entry = groups.Find(address)) {
                    entry->AddFlow(&flow);
                    if (txPort != nullptr) {
                        entry->AddTxPort(txPort);
                    }
                } else {
                    Raise("The multicast group (" + DottedAddress(address) +
                          ") which is specified in Flow " + flow.Name() + " is not defined.");
                }
                continue;
            }
            std::vector<MulticastRxEntry> receivers;
            for (auto it = first; it != last; ++it) {
                receivers.push_back(it->second);
            }
            table.erase(first, last);
            if (MulticastGroupEntry* entry = groups.Create(address)) {
                AddReceivers(*entry, flow, txPort, receivers);
            }
        }
    }
    for (CFlow* flow : multicastFlows) {
        std::vector<std::string> names;
        for (const uint32_t address : MulticastAddresses(*flow)) {
            if (const MulticastGroupEntry* entry = groups.Find(address)) {
                for (const RW_CPort* port : entry->RxPorts()) {
                    names.push_back(port->Name());
                }
            }
        }
        flow->SetRxPortNames(std::move(names));
    }
}

void CheckFrameCountFlows(RW_CPort& port, CFlow& flow) {
    if (port.IsWanPort()) {
        Raise("Port:" + port.Name() +
              " is a WAN port.It does not support Transmit by Frame Count "
              "mode.");
    } else if (flow.IsImixFlow()) {
        Raise("Frame Count mode error. Frame count is enabled for the Port: " + port.Name() +
              ".Atleast one of the flows orignating from this port have IMIX enabled.\n"
              "Both IMIX and frame count can not run together.");
    } else if (flow.HasRatePerFlow()) {
        Raise("Frame Count mode error. Frame count is enabled for the Port: " + port.Name() +
              ".Atleast one of the flows orignating from this port have Flow Rate enabled."
              "Both Flow Rate and Frame count can not run together.");
    }
}

bool FirmwareBelow(const RW_CPort& port, uint16_t major, uint16_t minor) {
    const PortFirmwareVersion& version = port.FirmwareVersion();
    return version.major < major || (version.major == major && version.minor < minor);
}

// The cyclic address resolution a port must support for a flow with variable fields.
void CheckCyclicArpPort(RW_CPort& port) {
    if (!port.IsEthernetPort()) {
        return;
    }
    const std::string lead = "Port: " + port.Name() + " does not support cyclic ARP requests. ";
    const std::string upgrade = "Please upgrade the card firmware (See Help/About for supported "
                                "firmware versions.";
    const bool family = port.IsGigaloftEthernetOrDelta110Card();
    const int32_t code = port.CardType();
    const bool listed = std::find(std::begin(kCyclicArpCards), std::end(kCyclicArpCards), code) !=
                        std::end(kCyclicArpCards);
    if (!family && !listed) {
        Raise(lead + "\n");
    } else if (family && port.IsLabelCapableCard() && FirmwareBelow(port, 3, 60)) {
        Raise(lead + upgrade + "\n");
    } else if (family && !port.IsLabelCapableCard() && FirmwareBelow(port, 2, 60)) {
        Raise(lead + upgrade + "\n");
    }
}

void DumpWanDebug() {
    if (!FlowOptions().FlowWanDebug) {
        return;
    }
    for (const auto& port : PortSet::Instance().Ports()) {
        if (port->IsWanPort()) {
            port->Describe(DebugLog());
        }
    }
    for (const auto& flow : FlowList::Instance()) {
        if (flow->FlowType() == kFlowWanIp || flow->FlowType() == kFlowWanUdp) {
            flow->Describe(DebugLog());
        }
    }
}

void BindTxPort(CTestCore* test, CFlow& flow, RW_CPort& port) {
    if (flow.IsMplsFlow() && !port.IsGigaloftCard()) {
        Raise("Port: " + port.Name() + " does not support MPLS");
    }
    port.AddTxFlow(&flow);
    flow.SetTxPort(&port);
    if (test != nullptr && flow.IsMulticastFlow()) {
        test->RequestStreamEnable();
    }
    if (port.FrameCount() != 0) {
        CheckFrameCountFlows(port, flow);
    }
    if (flow.Padding() != 0 && !port.IsGigaloftEthernetCard()) {
        flow.ClearPadding();
    }
    if (test != nullptr && port.IsDelta160FamilyCard()) {
        test->MarkDelta160FamilyCards();
    }
}

void BindRxPorts(CTestCore* test, CFlow& flow) {
    for (const std::string& name : flow.RxPortNames()) {
        RW_CPort* port = FindPortByName(name);
        if (port == nullptr) {
            RaisePortMissing(name);
            continue;
        }
        port->AddRxFlow(&flow);
        port->AddRxProtocolCode(&flow);
        flow.AddRxPort(port);
        if (test != nullptr && port->IsDelta160FamilyCard()) {
            test->MarkDelta160FamilyCards();
        }
    }
}

void BindImix(CTestCore* test, CFlow& flow, RW_CPort& port) {
    if (flow.IsImixFlow()) {
        if (port.AddImixFlow(&flow) < 0) {
            Raise("Port: " + port.Name() +
                  " does not support IMIX. Only Gigaloft-based cards support IMIX.");
        }
        return;
    }
    const std::vector<float>& rates = flow.RateList();
    if (!rates.empty() && rates.front() <= kFirstImixLoad && test != nullptr) {
        const auto table = static_cast<uint32_t>(kFirstImixLoad - rates.front());
        flow.MarkRatesPerIteration();
        test->AssignImixSizes(&flow, table);
        port.SetRatesPerIteration(1);
    }
}

void BindFlowsToPorts() {
    CTestCore* test = CurrentTest();
    for (const auto& flowPointer : FlowList::Instance()) {
        CFlow& flow = *flowPointer;
        RW_CPort* port = FindPortByName(flow.TxPortName());
        if (port == nullptr) {
            RaisePortMissing(flow.TxPortName());
        } else {
            BindTxPort(test, flow, *port);
        }
        BindRxPorts(test, flow);
        if (port == nullptr) {
            continue;
        }
        flow.ValidateNetworks();
        DumpWanDebug();
        flow.ValidateStutter();
        if (flow.HasRatePerFlow() && !port->IsGigaloftCard()) {
            Raise("Port: " + port->Name() + " does not support Rate Per flow feature.");
        }
        BindImix(test, flow, *port);
        if (test != nullptr && test->UsesAlternateKeyHash() && port->IsDelta110FamilyCard() &&
            port->FirmwareVersion().minor < kCyclicArpMinimumMinor) {
            const PortFirmwareVersion& version = port->FirmwareVersion();
            Raise("Error: A " + port->Name() + " card lacks the minimum firmware required.\n" +
                  "Firmware " + std::to_string(version.major) + "." +
                  std::to_string(version.minor) + " was detected.\nFirmware " +
                  std::to_string(version.major) + "." + std::to_string(kCyclicArpMinimumMinor) +
                  " or higher is required.");
        }
        flow.SetLearningCount();
        if (port->DutType() == kLayer3DutType &&
            (flow.VariableCount() != 0 || flow.SecondVariableCount() != 0)) {
            CheckCyclicArpPort(*port);
            if (!flow.RxPorts().empty()) {
                CheckCyclicArpPort(*flow.RxPorts().back());
            }
        }
    }
}

// Appends an engine group holding the flows and answers it (null when none was made).
CGroup* AddGeneratedGroup(const std::string& name, const std::vector<CFlow*>& flows) {
    GroupList& groups = GroupList::Instance();
    std::unique_ptr<CGroup> group = groups.Create(1);
    if (!group) {
        return nullptr;
    }
    group->SetName(name);
    group->SetGroupId(Session().nextGroupId++);
    group->Flows() = flows;
    CGroup* added = group.get();
    groups.Add(std::move(group));
    ++Tracking().generatedGroups;
    return added;
}

void BuildPortGroups(bool transmit) {
    EngineSession& session = Session();
    int32_t& count = transmit ? session.txPortGroupCount : session.rxPortGroupCount;
    count = 0;
    for (const auto& port : PortSet::Instance().Ports()) {
        const std::vector<CFlow*>& flows = transmit ? port->TxFlows() : port->RxFlows();
        if (flows.empty()) {
            continue;
        }
        AddGeneratedGroup(port->Name() + (transmit ? ":Tx" : ":Rx"), flows);
        ++count;
    }
}

void BuildReportPortGroups() {
    const int32_t mask = Session().reportMask;
    if ((mask & kReportTxPorts) != 0) {
        BuildPortGroups(true);
    }
    if ((mask & kReportRxPorts) != 0) {
        BuildPortGroups(false);
    }
    if ((mask & kReportOverall) != 0) {
        std::vector<CFlow*> all;
        for (const auto& flow : FlowList::Instance()) {
            all.push_back(flow.get());
        }
        // Last in the list, yet the all-group that the tests judge first.
        GroupList::Instance().SetAllGroup(AddGeneratedGroup("Totals", all));
    }
}

// Resolves the flow names of the caller's groups (the engine's groups hold their flows).
void BindGroupFlows() {
    GroupList& groups = GroupList::Instance();
    const size_t callerGroups = groups.Count() - Tracking().generatedGroups;
    size_t index = 0;
    for (const auto& group : groups) {
        if (index++ == callerGroups) {
            break;
        }
        for (const std::string& name : group->FlowNames()) {
            if (CFlow* flow = FindFlowByName(name)) {
                group->Flows().push_back(flow);
            } else {
                Raise("Flow: " + name + " does not exist", kErrorLimit);
            }
        }
    }
}

void RaiseIllegalFrameLength(const CFlow& flow) {
    Raise("Illegal frame length is found in Flow: " + flow.Name() + "\n");
}

// The CRC bytes the test's frame lengths count for the flow.
uint32_t CrcLength(const CTestCore& test, CFlow& flow) {
    return test.LengthsExcludeCrc() ? 0 : flow.GetCrcSize();
}

// Every flow starts at the first automation value; false when the validation ends here.
bool TakeFirstAutomationValue(const CTestCore& test, uint32_t first) {
    for (const auto& flow : FlowList::Instance()) {
        if (flow->TxPort() == nullptr) {
            continue; // its unknown port was reported
        }
        const uint32_t crc = CrcLength(test, *flow);
        if (first < crc) {
            RaiseIllegalFrameLength(*flow);
            return false;
        }
        if (!flow->IsImixFlow()) {
            flow->SetFrameLength(first - crc, 0);
        }
    }
    return true;
}

// The middle of a random length range, rounded up (the lowest when both ends are equal).
uint32_t RangeMidpoint(const RandomLengthRange& range) {
    return range.minimum == range.maximum
               ? range.minimum
               : static_cast<uint32_t>((uint64_t{range.minimum} + range.maximum + 1) / 2);
}

// Every flow starts at the first entry of its row of the custom frame-size table; a random entry
// gives the flow's Tx port its range. False when the validation ends here.
bool TakeFrameSizeEntries(const CTestCore& test) {
    for (const auto& flow : FlowList::Instance()) {
        const CustomFrameSizeCell* entry = test.FirstFrameSizeCell(flow->FrameSizeIndex());
        if (entry == nullptr || flow->TxPort() == nullptr) {
            continue;
        }
        const uint32_t crc = CrcLength(test, *flow);
        if (flow->HasFixedSize()) {
            // Taken unchecked; an entry without a length of its own (a range) leaves the flow's.
            if (!flow->IsImixFlow() && entry->length >= crc) {
                flow->SetFrameLength(entry->length - crc, 0);
            }
            continue;
        }
        uint32_t length = entry->length;
        uint8_t fromRange = 0;
        if (length == kRandomLengthCell && entry->randomRange) {
            const RandomLengthRange& range = *entry->randomRange;
            flow->TxPort()->AddRandomLengthRange(
                {static_cast<int16_t>(range.minimum), static_cast<int16_t>(range.maximum)});
            length = RangeMidpoint(range);
            fromRange = 1;
        }
        if (length < crc) {
            RaiseIllegalFrameLength(*flow);
            return false;
        }
        if (!flow->IsImixFlow()) {
            flow->SetFrameLength(length - crc, fromRange);
        }
    }
    return true;
}

// The flows' first frame lengths: the first automation value, or the first entries of the custom
// frame-size table (the two exclude each other). False when the validation ends here.
bool SetStartingFrameLengths(CTestCore* test) {
    if (test == nullptr) {
        return true;
    }
    const std::vector<uint32_t>& values = test->AutomationValues();
    const bool table = test->CustomFrameSizeTableInUse();
    if (!values.empty() && table) {
        Raise("Frame Length: Frame Length Automation and Custom Frame Length table are mutually "
              "exclusive");
        return false;
    }
    if (!values.empty()) {
        return TakeFirstAutomationValue(*test, values.front());
    }
    return !table || TakeFrameSizeEntries(*test);
}

// Steps the ports check: the test's step count, the longest rate list for the throughput tests.
int32_t IterationStepCount(const CTestCore* test) {
    if (test == nullptr) {
        return 1;
    }
    const int32_t type = test->TestType();
    return type == kFlowTestThroughput || type == kFlowTestAsymmetricThroughput
               ? static_cast<int32_t>(test->LongestRateList())
               : static_cast<int32_t>(test->StepCount());
}

// The rates per flow of every step; the rest is shared out once all steps pass.
void CheckStepRates(RW_CPort& port, int32_t steps) {
    port.ResizeIterationTables(steps);
    bool passed = port.CheckRatesPerFlow(0);
    if (passed && port.HasRatesPerIteration()) {
        for (int32_t step = 1; step < steps && passed; ++step) {
            passed = port.CheckRatesPerFlow(static_cast<uint32_t>(step));
        }
    }
    if (passed) {
        port.ShareRestOfRate();
    }
}

// False when a port's finite frame count ends the validation.
bool ValidatePorts(CTestCore* test) {
    const bool dump = FlowOptions().DumpInput;
    const int32_t steps = IterationStepCount(test);
    for (const auto& port : PortSet::Instance().Ports()) {
        ThrowIfStopRequested();
        port->Validate();
        if (port->RandomRangeConflict()) {
            port->AskRandomRangeMerge();
        }
        CheckStepRates(*port, steps);
        if (dump) {
            port->Describe(TestLog());
        }
        // A port that starts label-switched paths learns its labels from the card's software.
        if (!port->Lsps().empty()) {
            port->CheckMplsSoftware();
        }
        if (test != nullptr && !test->TransmitsByFrameCount() && port->FrameCount() != 0) {
            Raise("Illegal parameters for the frame count feature.\nWhen Frame count is not used "
                  "globally, port:" +
                  port->Name() + " should not have finite frame count.");
            return false;
        }
    }
    return true;
}

void ValidateConfiguration() {
    CTestCore* test = CurrentTest();
    const bool dump = FlowOptions().DumpInput;
    if (test != nullptr) {
        test->CountAllStreams();
        test->Validate();
        if (dump) {
            test->Describe(TestLog());
        }
    }
    if (!ValidatePorts(test)) {
        return;
    }
    for (const auto& group : GroupList::Instance()) {
        ThrowIfStopRequested();
        group->Validate();
        if (dump) {
            group->Describe(TestLog());
        }
    }
    ClearWanSmallFrameMark();
    for (const auto& flow : FlowList::Instance()) {
        ThrowIfStopRequested();
        flow->Validate();
        if (dump) {
            flow->Describe(TestLog());
        }
    }
    CheckWanFrameSizes();
}

void ConfigureL2Ports() {
    const bool nonBlocking = !Session().nonBlockingSwitchPending.load();
    for (const auto& port : PortSet::Instance().Ports()) {
        ThrowIfStopRequested();
        port->CheckTxStreamCount();
        if (!port->HasTxFlows()) {
            continue;
        }
        const std::string text = "Configuring L2 parameters on port: " + port->Name() + "\n";
        MessageLog().WriteText(text);
        PostStatusMessage(kStatusText, text);
        if (!port->IsGigaloftCard() || port->IsAtmPort()) {
            continue;
        }
        BKPortTransmit payloadEnabler{};
        payloadEnabler.ucEnableExtendedPayload = port->HasLargeHeaderFlow() ? 1 : 0;
        const int32_t hub = static_cast<int32_t>(port->Hub());
        const int32_t slot = static_cast<int32_t>(port->Slot());
        const int32_t number = static_cast<int32_t>(port->Port());
        ChassisCall("HTSetStructure(BK_PORT_TRANSMIT, 0, 0, 0, &payloadEnabler, "
                    "sizeof(BKPortTransmit), hub, slot, port)",
                    [&] {
                        return HTSetStructure(BK_PORT_TRANSMIT, 0, 0, 0, &payloadEnabler,
                                              sizeof(BKPortTransmit), hub, slot, number);
                    });
        if (nonBlocking) {
            BKWaitForResponse();
        }
    }
}

// Ports whose stream ids share their upper word cannot be told apart by the ids their cards
// report (hub 2 slot 3 port 0 and hub 0 slot 11 port 1 both give 43); asks before the run
// unless the test gives its streams ids of its own.
void CheckStreamIdLayout() {
    CTestCore* test = CurrentTest();
    if (test != nullptr && test->UsesAlternateKeyHash()) {
        return;
    }
    std::map<uint32_t, RW_CPort*> owners;
    for (const auto& port : PortSet::Instance().Ports()) {
        if (!port->HasTxFlows() && port->RxFlows().empty()) {
            continue;
        }
        const uint32_t upper =
            MakeStreamId(port->Hub(), port->Slot(), port->Port(), 0, port->CardType()) >> 16;
        const auto [owner, added] = owners.emplace(upper, port.get());
        if (!added) {
            RaiseFlowError("Ports " + owner->second->Name() + " and " + port->Name() +
                               " give their streams the same stream id upper word " +
                               std::to_string(upper) +
                               ", so their results cannot be told apart.\nDo you want to "
                               "continue ? ",
                           kSeverityWarning, kErrorConfiguration, true);
        }
    }
}

} // namespace

void BuildTrackingSystem() {
    PostStatusText("Building tracking system...");
    UndoEarlierBindings();
    // The receiver table as the caller entered it, kept before anything consumes it.
    Tracking().receivers = FlowRegistry::Instance().MulticastRxInfoTable();
    Tracking().bound = true;
    BindLspsToPorts();
    BindMulticastFlows();
    BindFlowsToPorts();
    BuildReportPortGroups();
    BindGroupFlows();
    EngineSession& session = Session();
    session.validated = true;
    session.flowsDefined = false;
    for (const auto& port : PortSet::Instance().Ports()) {
        port->CheckTxStreamCount();
        if (port->IsAtmPort()) {
            static_cast<CAtmPort&>(*port).CheckFlowVcs();
        }
    }
    CheckStreamIdLayout();
    if (!SetStartingFrameLengths(CurrentTest())) {
        return;
    }
    ValidateConfiguration();
    ConfigureL2Ports();
}

void ForgetTrackingSystem() { Tracking() = TrackingState{}; }

} // namespace RillwayApi

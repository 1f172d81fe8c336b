// Before, during and after a run: PrepareForRun with the check of the whole set-up and the
// reservation of the slots the run uses, Run with the dispatch to the test's runner and the end
// status, Stop, and the release of the reserved slots.
#include "core/frame_length.h"
#include "core/group_data.h"
#include "core/message_box.h"
#include "core/multicast_group.h"
#include "core/sounds.h"
#include "flows/groups_page.h"
#include "groups/rate_rules.h"
#include "object/wickmere_in.h"
#include "runners/test_runners.h"

#include "api/structure_exports.h"
#include "flowengine/flow_exports.h"
#include "ui/core/prompt.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <set>
#include <string>

namespace wickmere {

using tbx::com::S_OK;

namespace {

constexpr int16_t kDhcpRequestAction = 9;
constexpr int16_t kDhcpReleaseAction = 10;
constexpr int16_t kThroughputTest = 5;
// The host's stop when a chassis link went down.
constexpr int16_t kStopForLostLink = 1;
constexpr int32_t kPlaceholderCardModel = -1;
constexpr int32_t kListeningPort = 2;
constexpr int32_t kSlotMine = 1;
constexpr int32_t kMaxSamplesPerStep = 32;
constexpr int32_t kMaxDetailSamplesPerStep = 9999999;
constexpr uint8_t kMinimumTtl = 2;
constexpr int32_t kDhcpUnresolved = 2;
constexpr float kSequenceMarker = -10.0f;
constexpr float kImixRestRate = -2.0f;
// Transmit streams a port's card takes.
constexpr int32_t kWideStreamLimit = 8191;
constexpr int32_t kMediumStreamLimit = 2047;
constexpr int32_t kStreamLimit = 999;
constexpr int32_t kWidePortClasses[] = {4, 6, 7, 9};
constexpr int32_t kMediumStreamCards[] = {34, 75, 76};

constexpr const char* kNoPorts = "Error: No ports available for test!";
constexpr const char* kNoConnections = "Error: No valid Tarnbox connections!";
constexpr const char* kNoFlows =
    "Error: No Flows have been defined!\nWould you like to run the Group Wizard to generate flows?";
constexpr const char* kFrameTableRows =
    "The number of non-empty rows in \"Custom\nFrame Size Table\" is less than step count:\nThe "
    "current step count is %d.\n\"Custom Frame Size Table\" has %d rows.\n\nContinue?";
constexpr const char* kEmptyGroup = "Error: Group %s does not have any flows!";
constexpr const char* kBadFrameSequence = "Flow \"%s\":\n\tInvalid frame size sequence. \n\nPlease "
                                          "run \"Rillways\" wizard to setup again.";
constexpr const char* kImixFrameTable = "Flow \"%s\":Custom frame size per flow is not supported "
                                        "with IMIX. \nPlease disable Custom frame size or disable "
                                        "IMIX flows.";
constexpr const char* kTtlWarning =
    "Warning: TTL value for flow %s = %u\nTTL values must be > 1\n\nContinue?";
constexpr const char* kNoSourcePort = "Error: Flow %s uses unavailable source port\n";
constexpr const char* kBadLoadSequence = "%s: Invalid \"Test Load\" sequence.\r\nPlease set it "
                                         "properly on \"Cards\" or \"Test Setup\" tab.";
constexpr const char* kImixPortLoads = "Flow \"%s\":\n\tCustom load per port is not supported "
                                       "with IMIX. \n\nPlease disable Custom load or disable IMIX "
                                       "flows.";
constexpr const char* kNoDestinationPort = "Error: Flow %s uses unavailable destination port\n";
constexpr const char* kIncompatiblePort =
    "Error: Flow %s uses incompatible source port %s!\nFlow Type: %s, Port Type: %s.";
constexpr const char* kVoicePort = "Error: Voice flow uses incompatible source port.\nVoice flows "
                                   "must originate from Kappa-430 ports. ";
constexpr const char* kTooManyStreams = "Error: Greater than %d transmit streams on port %s!";
constexpr const char* kUnresolvedDhcp = "Some flows have not resolved their DHCP requests";
constexpr const char* kNothingToSend =
    "No flows will be transmitted in the current configuration.\nPlease activate some flows or "
    "groups";
constexpr const char* kUnableToReserve = "Error: Unable to reserve Port %s";
constexpr const char* kLeasesExpire =
    "Some DHCP leases may expire before this test has completed.\nDo you wish to continue ?";
constexpr const char* kThroughputPercent =
    "Throughput test only supports percentages in the rate sequences in the Test Setup/Test "
    "Iterations/Custom Loads Per Flow table.";
constexpr const char* kTestNotKnown = "Test not known!";
constexpr const char* kTestAbort = "Test abort!";

template <class... Args> std::string Format(const char* format, Args... args) {
    const int n = std::snprintf(nullptr, 0, format, args...);
    std::string text(size_t(std::max(n, 0)), '\0');
    std::snprintf(text.data(), text.size() + 1, format, args...);
    return text;
}

bool IsIn(int32_t value, const auto& list) {
    return std::find(std::begin(list), std::end(list), value) != std::end(list);
}

// The transmit streams a flow adds to its source port.
int64_t StreamsOf(const FlowFlowRecord& record) {
    const bool stepped = std::any_of(std::begin(record.variableSteps),
                                     std::end(record.variableSteps), [](int32_t w) { return w; });
    return stepped && record.highDensity == 0 ? int64_t(record.variableCount) : 1;
}

} // namespace

int32_t CWickmereIn::Ask(const std::string& text, int32_t type) const {
    int32_t answer = kAnswerOk;
    if (m_pLoomhall != nullptr) {
        m_pLoomhall->ShowMessageBox(text.c_str(), &answer, type);
    }
    return answer;
}

void CWickmereIn::SetStatus(const char* text) const {
    if (m_pLoomhall != nullptr) {
        m_pLoomhall->SetStatusText(text);
    }
}

int32_t CWickmereIn::RunStepCount() const { return GetIterationCount(setup_); }

HRESULT CWickmereIn::PrepareForRun(int16_t test, int32_t* error) {
    *error = 0;
    setup_.FlowsChanged();
    if (setup_.CountActiveFlows() == 0 && test == kDhcpReleaseAction) {
        return S_OK;
    }
    if (ValidateSetup(error, test) == 0) {
        return S_OK;
    }
    if (test == kDhcpRequestAction || test == kDhcpReleaseAction) {
        return S_OK;
    }
    if (!PrepareAfterValidation(test)) {
        *error = 1;
        // What this validation reserved goes back: the run does not start.
        ReleaseReservedSlots();
    }
    return S_OK;
}

bool CWickmereIn::PrepareAfterValidation(int16_t test) {
    int32_t dhcpState = 0;
    GetDHCPFlowState(&dhcpState);
    if (dhcpState != 0 && setup_.Parameters().test.frameCountOrDuration == 0) {
        const std::time_t end =
            Clock().Now() + std::time_t(RunStepCount()) * setup_.Parameters().test.duration;
        if (m_dhcpLeaseExpiry < end && Ask(kLeasesExpire, kBoxYesNoWarning) == kAnswerNo) {
            return false;
        }
    }
    if (test == kThroughputTest && !ThroughputRatesArePercent()) {
        tbxui::prompts().messageBox(kThroughputPercent, {}, tbxui::MB_OK);
        return false;
    }
    setup_.BuildFrameSizeList();
    setup_.FlowsChanged();
    setup_.Flows().RebuildIndexMap();
    setup_.Flows().RebuildRecordMap();
    if (setup_.Parameters().test.frameSizeAutomation != 0 && !setup_.FrameSizeList().empty()) {
        setup_.Parameters().test.currentFrameSize = setup_.FrameSizeList().front();
    }
    TestRunner* runner = Runners().Find(test);
    if (runner == nullptr) {
        Ask(kNotImplemented, kBoxError);
        return false;
    }
    return runner->Prepare() != 0;
}

bool CWickmereIn::ThroughputRatesArePercent() const {
    for (const auto& flow : setup_.Flows().flows) {
        const float marker = flow->GetFlowRecord()->load;
        if (marker > kSequenceMarker) {
            continue;
        }
        const auto row = size_t(-(double(marker) + 10.0));
        const auto& sequences = setup_.Tables().rateRows.sequences;
        if (row < sequences.size() && sequences[row].size() >= 2 && sequences[row][0] != 0) {
            return false;
        }
    }
    return true;
}

int32_t CWickmereIn::CountFrameTableRows() const {
    int32_t rows = 0;
    for (int32_t r = 0; r < setup_.Tables().frameLengths.iterations; ++r) {
        const bool used =
            std::any_of(setup_.Tables().frameLengths.sequences.begin(),
                        setup_.Tables().frameLengths.sequences.end(), [r](const auto& s) {
                            return size_t(r) < s.size() &&
                                   s[size_t(r)].frameSize != tagFrameLenData::kEmptySize;
                        });
        rows += used ? 1 : 0;
    }
    return rows;
}

int32_t CWickmereIn::ValidateSetup(int32_t* error, int16_t test) {
    if (*error != 0) {
        return 0;
    }
    const auto fail = [&](const std::string& text, int32_t type) {
        if (!text.empty()) {
            Ask(text, type);
        }
        *error = 1;
        return 0;
    };
    if (setup_.Ports().records.empty()) {
        return fail(kNoPorts, kBoxExclamation);
    }
    if (setup_.Ports().records.front()->nCardModel == kPlaceholderCardModel) {
        return fail(kNoConnections, kBoxExclamation);
    }
    if (m_pSheet->SaveAllPages() == 0) {
        return fail({}, 0);
    }
    setup_.FlowsChanged();
    if (setup_.CountActiveFlows() == 0) {
        // The group wizard lives on the Groups page: that page comes forward for the question.
        m_pSheet->ShowPage(kGroupsPage);
        if (Ask(kNoFlows, kBoxYesNoQuestion) == kAnswerYes) {
            if (auto* groups = dynamic_cast<CGroup*>(m_pSheet->GetPage(kGroupsPage))) {
                groups->RunGroupWizard();
            }
        }
        setup_.FlowsChanged();
        if (setup_.CountActiveFlows() == 0) {
            return fail({}, 0);
        }
    }
    if (setup_.Parameters().test.frameLenTabeling != 0) {
        const int32_t steps = RunStepCount();
        const int32_t rows = CountFrameTableRows();
        if (rows < steps &&
            Ask(Format(kFrameTableRows, steps, rows), kBoxYesNoInformation) == kAnswerNo) {
            return fail({}, 0);
        }
    }
    for (const auto& group : setup_.Groups()) {
        if (group->active == 0) {
            continue;
        }
        const bool anyActive =
            std::any_of(group->flowIndexes.begin(), group->flowIndexes.end(), [this](uint32_t i) {
                return i < setup_.Flows().size() && setup_.Flows().at(i)->active != 0;
            });
        if (!anyActive) {
            return fail(Format(kEmptyGroup, group->name.c_str()), kBoxExclamation);
        }
    }
    RereadRunSwitches();
    GeneralSettings& general = m_settings.general;
    if (general.samplesPerStep < 0 || general.samplesPerStep > kMaxSamplesPerStep) {
        general.samplesPerStep = kMaxSamplesPerStep;
    }
    if (general.detailSamplesPerStep < 0 ||
        general.detailSamplesPerStep > kMaxDetailSamplesPerStep) {
        general.detailSamplesPerStep = kMaxDetailSamplesPerStep;
    }
    m_reservedSlots.clear();
    for (size_t i = 0; i < setup_.Tables().imix.size(); ++i) {
        setup_.Tables().imix[i]->number = int32_t(i);
    }
    std::set<size_t> used;
    if (!CheckFlows(test, used, fail)) {
        return 0;
    }
    CompleteUsedPorts(used);
    if (!ReserveSlots(used)) {
        *error = 1;
        return 0;
    }
    m_userStop = 0;
    m_runError = 0;
    m_runWarning = 0;
    m_keepReservations = 0;
    return 1;
}

template <class Fail>
bool CWickmereIn::CheckFlows(int16_t test, std::set<size_t>& used, const Fail& fail) {
    bool ttlAsked = false;
    int32_t counted = 0;
    std::map<std::string, int64_t> streams;
    for (size_t f = 0; f < setup_.Flows().size(); ++f) {
        CFlowData& flow = *setup_.Flows().at(f);
        if (flow.active == 0 || !setup_.IsFlowInActiveGroup(int32_t(f))) {
            continue;
        }
        FlowFlowRecord& record = *flow.GetFlowRecord();
        const char* name = flow.name.c_str();
        if (setup_.Parameters().test.frameLenTabeling != 0) {
            if (flow.frameTableRow == -1) {
                return fail(Format(kBadFrameSequence, name), kBoxExclamation) != 0;
            }
            if (flow.imixFlag != 0) {
                return fail(Format(kImixFrameTable, name), kBoxExclamation) != 0;
            }
        }
        if (const Ipv4View ip = flow.GetIPv4Header();
            !ttlAsked && ip && *ip.timeToLive < kMinimumTtl) {
            ttlAsked = true;
            if (Ask(Format(kTtlWarning, name, unsigned(*ip.timeToLive)), kBoxYesNoWarning) ==
                kAnswerNo) {
                return fail({}, 0) != 0;
            }
        }
        VANTAPORT* txVanta = nullptr;
        CPortData* tx = setup_.GetPort(flow.txPort, &txVanta);
        if (tx == nullptr || txVanta == nullptr) {
            return fail(Format(kNoSourcePort, name), kBoxExclamation) != 0;
        }
        if (setup_.Parameters().test.steppedLoading == 0) {
            if (tx->engine.loadMode == -1) {
                return fail(Format(kBadLoadSequence, tx->engine.portName), kBoxExclamation) != 0;
            }
            if (flow.imixFlag != 0) {
                return fail(Format(kImixPortLoads, name), kBoxExclamation) != 0;
            }
        }
        VANTAPORT* rxVanta = nullptr;
        CPortData* rx = setup_.GetPort(flow.rxPort, &rxVanta);
        if (!flow.IsMulticast() && (rx == nullptr || rxVanta == nullptr)) {
            return fail(Format(kNoDestinationPort, name), kBoxExclamation) != 0;
        }
        std::string portText;
        std::string flowText;
        if (!flow.IsCustomFrame() && !flow.CheckPortMedium(*tx, &portText, &flowText)) {
            return fail(Format(kIncompatiblePort, name, tx->engine.portName, flowText.c_str(),
                               portText.c_str()),
                        kBoxExclamation) != 0;
        }
        if (VoiceEdition() && flow.IsRtpFlow() && !flow.CheckVoicePort(*tx, nullptr)) {
            return fail(kVoicePort, kBoxExclamation) != 0;
        }
        int64_t& count = streams[tx->engine.portName];
        count += StreamsOf(record);
        const int32_t limit = IsIn(txVanta->nController, kWidePortClasses) ? kWideStreamLimit
                              : IsIn(tx->CardModel(), kMediumStreamCards)  ? kMediumStreamLimit
                                                                           : kStreamLimit;
        if (count > limit) {
            return fail(Format(kTooManyStreams, limit, tx->engine.portName), kBoxError) != 0;
        }
        used.insert(size_t(flow.txPort));
        if (flow.IsMulticast()) {
            MarkReceivers(flow, used);
        } else {
            used.insert(size_t(flow.rxPort));
        }
        if (flow.imixFlag != 0) {
            WriteImixFields(flow);
        } else {
            record.imixEnabled = 0;
        }
        if (test != kDhcpRequestAction && test != kDhcpReleaseAction &&
            flow.GetDhcpBindState() == kDhcpUnresolved) {
            return fail(kUnresolvedDhcp, kBoxError) != 0;
        }
        ++counted;
    }
    if (counted == 0) {
        return fail(kNothingToSend, kBoxError) != 0;
    }
    return true;
}

void CWickmereIn::MarkReceivers(const CFlowData& flow, std::set<size_t>& used) {
    CMulticastIPGroup& group = setup_.FindMulticastGroup(flow.GetMulticastGroupName());
    for (const int32_t port : group.GetPortList()) {
        if (port >= 0 && size_t(port) < setup_.Ports().records.size() &&
            size_t(port) < setup_.Ports().state.size() && setup_.Ports().state[size_t(port)] != 0) {
            used.insert(size_t(port));
        }
    }
}

void CWickmereIn::WriteImixFields(CFlowData& flow) {
    FlowFlowRecord& record = *flow.GetFlowRecord();
    record.imixEnabled = 1;
    record.imixRate = kImixRestRate;
    if (ImixStep* step = flow.imixStep; step != nullptr) {
        // The step's share among the flows of its port that use it; no flow counted takes 1.
        const auto it = step->useCounts.find(flow.txPort);
        const int32_t sharing = it != step->useCounts.end() && it->second > 0 ? it->second : 1;
        record.load = float(step->share / sharing);
        const bool random = step->frameSize == kRandomFrameSize;
        record.imixMinimumSize =
            int16_t(LengthWithoutCrc(random ? step->randomMin : step->frameSize));
        record.imixMaximumSize =
            int16_t(LengthWithoutCrc(random ? step->randomMax : step->frameSize));
        record.imixId = int16_t(step->owner != nullptr ? step->owner->number : 0);
    }
}

void CWickmereIn::CompleteUsedPorts(std::set<size_t>& used) {
    // While routes are advertised, removed or advertised at a fixed time, every port whose BGP
    // option is on takes part.
    const BgpSettings& bgp = m_settings.bgp;
    const bool bgpRoutes =
        bgp.advertiseXMin != 0 || bgp.advertiseRoutes != 0 || bgp.block.closeSessionAfterRun != 0;
    for (size_t i = 0; i < setup_.Ports().records.size() && i < setup_.Ports().entries.size();
         ++i) {
        const bool bgpPort = bgpRoutes && setup_.Ports().entries[i]->engine.recordFlag != 0;
        const bool listening =
            i < setup_.Ports().state.size() && setup_.Ports().state[i] == kListeningPort;
        if (bgpPort || m_settings.general.collectAllPorts == 1 || listening) {
            used.insert(i);
        }
    }
    WarnUsbBurst();
}

bool CWickmereIn::ReserveSlots(const std::set<size_t>& used) {
    // In port order; the ports of one slot share its reservation.
    std::set<std::pair<int32_t, int32_t>> mine;
    std::set<std::pair<int32_t, int32_t>> reserved;
    for (const size_t index : used) {
        VANTAPORT* port = setup_.Ports().records[index];
        const std::pair slot{port->nHub, port->nSlot};
        if (mine.contains(slot)) {
            continue;
        }
        if (reserved.contains(slot)) {
            m_reservedSlots[port] = 1;
            continue;
        }
        if (HTSlotOwnership(port->nHub, port->nSlot) == kSlotMine) {
            mine.insert(slot); // this user's already: neither reserved nor released here
            continue;
        }
        if (HTSlotReserve(port->nHub, port->nSlot) < 0) {
            Ask(Format(kUnableToReserve, setup_.Ports().entries[index]->engine.portName),
                kBoxExclamation);
            ReleaseReservedSlots();
            return false;
        }
        reserved.insert(slot);
        m_reservedSlots[port] = 1;
    }
    return true;
}

void CWickmereIn::ReleaseReservedSlots() {
    std::set<std::pair<int32_t, int32_t>> released;
    for (const auto& [port, mark] : m_reservedSlots) {
        if (released.insert({port->nHub, port->nSlot}).second) {
            HTSlotRelease(port->nHub, port->nSlot);
        }
    }
    m_reservedSlots.clear();
}

HRESULT CWickmereIn::Run(int16_t test) {
    m_currentTest = test;
    m_pSheet->EnableSetup(0);
    bool ran = false;
    try {
        if (TestRunner* runner = Runners().Find(test); runner != nullptr) {
            runner->Run();
            ran = true;
        } else {
            SetStatus(kTestNotKnown);
        }
    } catch (...) {
        SetStatus(kTestAbort);
    }
    FlowClearMpls();
    if (ran && m_pLoomhall != nullptr) {
        m_pLoomhall->EnableVariantControls(test);
    }
    CSounds().Play(CSounds::TestStopped);
    using ibenchkit::TestEndStatus;
    const TestEndStatus status = m_userStop != 0     ? TestEndStatus::StoppedByUser
                                 : m_runError != 0   ? TestEndStatus::AbortedOnError
                                 : m_runWarning != 0 ? TestEndStatus::CompletedWithWarnings
                                                     : TestEndStatus::Completed;
    if (m_keepReservations == 0) {
        ReleaseReservedSlots();
    } else {
        m_reservedSlots.clear(); // kept for the user: no later release gives them back
    }
    if (m_pLoomhall != nullptr) {
        m_pLoomhall->TestComplete(test, int32_t(status));
    }
    m_pSheet->EnableSetup(1);
    return S_OK;
}

// Mode 1 is the host's stop for a lost chassis link: the run ends on an error ("Test Aborted
// due to Error!"), not at the user's request, and keeps its reservations.
HRESULT CWickmereIn::Stop(int16_t how) {
    FlowStopTest();
    const bool lostLink = how == kStopForLostLink;
    m_keepReservations = lostLink ? 1 : 0;
    (lostLink ? m_runError : m_userStop) = 1;
    return S_OK;
}

} // namespace wickmere

#include "testcore/object_factories.h"

#include "core/flow_errors.h"
#include "flowengine/flow_records.h"
#include "flows/flow.h"
#include "model/not_built.h"
#include "testcore/flow_registry.h"
#include "testcore/test_core.h"

#include <map>
#include <string>

namespace RillwayApi {

namespace {

// One row of a factory table: the code, the class it selects and how to make it.
template <typename Creator> struct FactoryRow {
    int32_t code;
    std::string_view className;
    Creator create;
};

// The classes of each code. A null creator: the class is not part of the engine yet.
constexpr FactoryRow<TestCreator> kTestClasses[] = {
    {kFlowTestLatency, "CFlowLatencyTest", nullptr},
    {kFlowTestFrameLoss, "CFlowFrameLossTest", nullptr},
    {kFlowTestJitter, "CFlowJitterTest", nullptr},
    {kFlowTestJumbo, "CFlowJumboTest", nullptr},
    {kFlowTestLatencySnapshot, "CWickmereTest", nullptr},
    {kFlowTestRxRate, "CFlowRxRateTest", nullptr},
    {kFlowTestVoip, "CFlowVoIPTest", nullptr},
    {kFlowTestTrafficShaping, "CTrafficShapping", nullptr},
    {kFlowTestThroughput, "CFlowThroughputTest", nullptr},
    {kFlowTestLatencyOverTime, "CLatencyOverTimeTest", nullptr},
    {kFlowTestQosTracker, "CQoSTracker", nullptr},
    {kFlowTestAsymmetricThroughput, "CAsymThruputTest", nullptr},
};

constexpr FactoryRow<FlowCreator> kFlowClasses[] = {
    {kFlowIp, "CIPFlow", nullptr},
    {kFlowUdp, "CUDPFlow", nullptr},
    {kFlowTcp, "CTCPFlow", nullptr},
    {kFlowVlanIp, "CVLanIPFlow", nullptr},
    {kFlowVlanUdp, "CVLanUDPFlow", nullptr},
    {kFlowVlanTcp, "CVLanTCPFlow", nullptr},
    {kFlowRtp, "CRTPFlow", nullptr},
    {kFlowVlanRtp, "CVLanRTPFlow", nullptr},
    {kFlowIcmp, "CICMPFlow", nullptr},
    {kFlowMplsIp, "CMPLSIPFlow", nullptr},
    {kFlowMplsUdp, "CMPLSUDPFlow", nullptr},
    {kFlowIPv6, "CIPv6Flow", nullptr},
    {kFlowPosIp, "CPosIPFlow", nullptr},
    {kFlowPosUdp, "CPosUDPFlow", nullptr},
    {kFlowPosTcp, "CPosTCPFlow", nullptr},
    {kFlowPosMplsIp, "CPosMPLSIPFlow", nullptr},
    {kFlowPosIcmp, "CPosICMPFlow", nullptr},
    {kFlowPosMplsUdp, "CPosMPLSUDPFlow", nullptr},
    {kFlowPosIPv6, "CPosIPv6Flow", nullptr},
    {kFlowPosIPv6Second, "CPosIPv6Flow", nullptr},
    {kFlowPosIPv6Third, "CPosIPv6Flow", nullptr},
    {kFlowWanIp, "CWanIpFlow", nullptr},
    {kFlowWanUdp, "CWanUdpFlow", nullptr},
    {kFlowAtmIp, "CAtmIpFlow", nullptr},
    {kFlowAtmUdp, "CAtmUdpFlow", nullptr},
    {kFlowAtmTcp, "CAtmTcpFlow", nullptr},
    {kFlowAtmIcmp, "CAtmICMPFlow", nullptr},
    {kFlowCustomFrame, "CCustomFlow", nullptr},
};

constexpr FactoryRow<PortCreator> kPortClasses[] = {
    {kFlowPortEthernet, "CEthernetPort", nullptr},
    {kFlowPortPos, "CPosPort", nullptr},
    {kFlowPortWan, "CWanPort", nullptr},
    {kFlowPortAtm, "CAtmPort", nullptr},
    {kFlowPortEthernetWanPhy, "CEthernetWISPort", nullptr},
};

template <typename Creator, size_t N>
const FactoryRow<Creator>* FindRow(const FactoryRow<Creator> (&table)[N], int32_t code) {
    for (const auto& row : table) {
        if (row.code == code) {
            return &row;
        }
    }
    return nullptr;
}

// The creator of a code: an installed one first, else the table's.
template <typename Creator, size_t N>
Creator FindCreator(const FactoryRow<Creator> (&table)[N],
                    const std::map<int32_t, Creator>& installed, int32_t code) {
    if (const auto found = installed.find(code); found != installed.end()) {
        return found->second;
    }
    const FactoryRow<Creator>* row = FindRow(table, code);
    return row != nullptr ? row->create : nullptr;
}

void RaiseNotSupported(const char* what, int32_t code, int32_t errorCode) {
    RaiseFlowError(what + std::to_string(code) + " is not currently supported", kSeverityError,
                   errorCode, true);
}

struct FactoryState {
    std::map<int32_t, TestCreator> installedTests;
    std::map<int32_t, FlowCreator> installedFlows;
    std::map<int32_t, PortCreator> installedPorts;
    // One test object per test type, kept for the whole process.
    std::map<int32_t, std::unique_ptr<CTestCore>> tests;
};

FactoryState& State() {
    static FactoryState state;
    return state;
}

template <typename Creator>
void Install(std::map<int32_t, Creator>& installed, int32_t code, Creator create) {
    if (create != nullptr) {
        installed[code] = create;
    } else {
        installed.erase(code);
    }
}

} // namespace

namespace {
// The test classes announced by name, made on first use like the flow classes'.
std::map<std::string, TestCreator, std::less<>>& RegisteredTestClasses() {
    static std::map<std::string, TestCreator, std::less<>> classes;
    return classes;
}

// An installed creator, the table's, or the one announced under the code's class name.
TestCreator FindTestCreator(int32_t testType) {
    TestCreator create = FindCreator(kTestClasses, State().installedTests, testType);
    if (create == nullptr && !TestClassName(testType).empty()) {
        const auto& registered = RegisteredTestClasses();
        const auto found = registered.find(TestClassName(testType));
        create = found != registered.end() ? found->second : nullptr;
    }
    return create;
}
} // namespace

void RegisterTestClass(std::string_view className, TestCreator create) {
    RegisteredTestClasses()[std::string(className)] = create;
}

CTestCore* CreateTestByType(int32_t testType) {
    FactoryState& state = State();
    auto made = state.tests.find(testType);
    if (made == state.tests.end()) {
        const TestCreator create = FindTestCreator(testType);
        if (create == nullptr) {
            RaiseNotSupported("Test type: ", testType, kErrorUnknownType);
            return nullptr;
        }
        made = state.tests.emplace(testType, create()).first;
    }
    SetCurrentTest(made->second.get());
    return made->second.get();
}

namespace {
// The flow classes announced by name; made on first use, so that announcements made while the
// library loads find it.
std::map<std::string, FlowCreator, std::less<>>& RegisteredFlowClasses() {
    static std::map<std::string, FlowCreator, std::less<>> classes;
    return classes;
}
} // namespace

void RegisterFlowClass(std::string_view className, FlowCreator create) {
    RegisteredFlowClasses()[std::string(className)] = create;
}

std::unique_ptr<CFlow> CreateFlowByProtocol(int32_t flowTypeCode) {
    FlowCreator create = FindCreator(kFlowClasses, State().installedFlows, flowTypeCode);
    if (create == nullptr) {
        const auto& registered = RegisteredFlowClasses();
        const auto found = registered.find(FlowClassName(flowTypeCode));
        if (found != registered.end() && !FlowClassName(flowTypeCode).empty()) {
            create = found->second;
        }
    }
    if (create == nullptr) {
        RaiseNotSupported("Protocol: ", flowTypeCode, kErrorUnknownType);
        return nullptr;
    }
    return create();
}

RW_CPort* CreatePortByType(int32_t portType) {
    const PortCreator create = FindCreator(kPortClasses, State().installedPorts, portType);
    if (create == nullptr) {
        RaiseNotSupported("Port type: ", portType, kErrorUnknownType);
        return nullptr;
    }
    return create();
}

CDhcpStream* CreateDhcpStream() {
    RaiseOperationNotBuilt("CreateDhcpStream");
    return nullptr;
}

std::string_view TestClassName(int32_t testType) {
    const auto* row = FindRow(kTestClasses, testType);
    return row != nullptr ? row->className : std::string_view{};
}

std::string_view FlowClassName(int32_t flowTypeCode) {
    const auto* row = FindRow(kFlowClasses, flowTypeCode);
    return row != nullptr ? row->className : std::string_view{};
}

std::string_view PortClassName(int32_t portType) {
    const auto* row = FindRow(kPortClasses, portType);
    return row != nullptr ? row->className : std::string_view{};
}

void InstallTestClass(int32_t testType, TestCreator create) {
    FactoryState& state = State();
    Install(state.installedTests, testType, create);
    if (const auto made = state.tests.find(testType); made != state.tests.end()) {
        if (CurrentTest() == made->second.get()) {
            SetCurrentTest(nullptr);
        }
        state.tests.erase(made);
    }
}

void InstallFlowClass(int32_t flowTypeCode, FlowCreator create) {
    Install(State().installedFlows, flowTypeCode, create);
}

void InstallPortClass(int32_t portType, PortCreator create) {
    Install(State().installedPorts, portType, create);
}

} // namespace RillwayApi

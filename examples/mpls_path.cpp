// Starts the emulator with the flow-test chassis in this process, starts the label-switching
// daemon on the Delta-400A in slot 2 through the chassis library, creates the port's routing
// domain and one label-switched path "lsp1", waits until the daemon has signalled it with its
// peer and prints the path's label and status.
//   mpls-path FLOWTEST-CHASSIS
#include "chassis_emulator.h"

#include "api/port_exports.h"
#include "api/qvtbxw32.h"
#include "api/structure_exports.h"
#include "catalogue/qvtbx_constants.h"
#include "catalogue/structs/typed_structures.h"

#include <array>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

namespace {

constexpr int32_t kHub = 0, kSlot = 2, kPort = 0;
constexpr uint16_t kDaemonModule = 0xC200;
constexpr uint32_t kSignallingRate = 1000;
constexpr int kMaxPolls = 20000;
constexpr const char* kStatusTexts[] = {"UNKNOWN",   "NOT INITIALIZED", "INITIALIZED",
                                        "SIGNALING", "ESTABLISHED",     "TOREDOWN"};

bool Check(const char* what, int32_t result) {
    if (result < 0) {
        std::fprintf(stderr, "mpls-path: %s failed (result %d)\n", what, result);
        return false;
    }
    return true;
}

int32_t Set(int32_t iType, void* record, int32_t size, int32_t iType3 = 0) {
    return HTSetStructure(iType, 0, iType3, 0, record, size, kHub, kSlot, kPort);
}

int32_t Get(int32_t iType, void* record, int32_t size, int32_t iType3 = 0) {
    return HTGetStructure(iType, 0, iType3, 0, record, size, kHub, kSlot, kPort);
}

bool StartDaemon(uint32_t& handle) {
    BKCreateSubprocess create{};
    create.uiModuleID = kDaemonModule;
    std::strcpy(reinterpret_cast<char*>(create.ucCommand), "lspagent");
    if (!Check("start the daemon", Set(BK_CREATE_SUBPROCESS, &create, sizeof create))) {
        return false;
    }
    handle = create.ulSubprocessHandle;
    return true;
}

bool CreateDomainAndPath() {
    MPLSRoutingDomain domain{};
    const uint8_t local[4] = {10, 0, 0, 1}, peer[4] = {10, 0, 0, 254}, mask[4] = {255, 255, 255, 0};
    std::memcpy(domain.ucLocalIPAddress, local, 4);
    std::memcpy(domain.ucPeerIPAddress, peer, 4);
    std::memcpy(domain.ucLocalNetMask, mask, 4);
    domain.ulMaxLSPRequest = 1000;
    domain.ulMaxLSPDistribution = 100;
    domain.ulMeanRefreshInterval = 30000;
    if (!Check("create the routing domain",
               Set(MPLS_ROUTING_DOMAIN_CREATE, &domain, sizeof domain))) {
        return false;
    }
    MPLSServiceObject service{};
    service.uiObjectType = MPLS_RSVP_SERVICE_COS_OBJECT;
    service.uiMaxPacketSize = 255;
    if (!Check("create the service object",
               Set(MPLS_SERVICE_OBJECT_CREATE, &service, sizeof service))) {
        return false;
    }
    MPLSAttributeObject attributes{};
    attributes.ucSetupPriority = 7;
    attributes.ucHoldPriority = 7;
    attributes.ucNameLength = 4;
    std::memcpy(attributes.ucName, "lsp1", 4);
    if (!Check("create the attribute object",
               Set(MPLS_ATTRIBUTE_OBJECT_CREATE, &attributes, sizeof attributes))) {
        return false;
    }
    MPLSLSP path{};
    path.ulRoutingDomainIndex = domain.ulRoutingDomainIndex;
    path.uiIngressLSPOptions = MPLS_RSVP_RECORD_ROUTE;
    const uint8_t egress[4] = {10, 1, 0, 1};
    std::memcpy(path.ucEgressIP, egress, 4);
    path.uiTunnelID = 1;
    path.uiNumberOfObjects = 2;
    path.ObjectList[0] = {MPLS_SERVICE_OBJECT, static_cast<uint16_t>(service.ulServiceObjectID)};
    path.ObjectList[1] = {MPLS_ATTRIBUTE_OBJECT,
                          static_cast<uint16_t>(attributes.ulAttributeObjectID)};
    return Check("create the path", Set(MPLS_CREATE_SINGLE_LSP, &path, sizeof path));
}

bool WaitUntilSignalled() {
    MPLSStart start{};
    start.ulPacketRate = kSignallingRate;
    if (!Check("start signalling", Set(MPLS_START, &start, sizeof start))) {
        return false;
    }
    uint32_t pending = 1;
    for (int i = 0; i < kMaxPolls && pending != 0; ++i) {
        if (!Check("ask for incomplete paths", Get(MPLS_LSP_NOT_COMPLETE, &pending, 4))) {
            return false;
        }
    }
    if (pending != 0) {
        std::fprintf(stderr, "mpls-path: the path was not set up\n");
        return false;
    }
    return true;
}

bool PrintPath() {
    std::array<uint32_t, 2> label{};
    std::array<uint8_t, 12> status{};
    if (!Check("read the label", Get(MPLS_LABEL_DATA_INFO, label.data(), sizeof label)) ||
        !Check("read the status", Get(MPLS_LSP_INFO, status.data(), sizeof status, 0))) {
        return false;
    }
    const uint8_t code = status[4];
    std::printf("LSP lsp1: label %u, %s\n", label[1],
                code < std::size(kStatusTexts) ? kStatusTexts[code] : kStatusTexts[0]);
    return true;
}

std::string FileText(const char* path) {
    std::ifstream file(path);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: mpls-path FLOWTEST-CHASSIS\n");
        return 2;
    }
    std::string error;
    const auto config = chassis_sim::ParseChassisConfig(FileText(argv[1]), error);
    if (!config) {
        std::fprintf(stderr, "mpls-path: %s: %s\n", argv[1], error.c_str());
        return 1;
    }
    chassis_sim::ChassisEmulator emulator(*config);
    // The daemon is the program beside this one.
    emulator.Tbx50().CardProcesses().UseCardProgramsIn(
        std::filesystem::canonical("/proc/self/exe").parent_path());
    if (!emulator.Start(0, error)) {
        std::fprintf(stderr, "mpls-path: %s\n", error.c_str());
        return 1;
    }
    bool done = QVSocketLink("127.0.0.1", emulator.Port()) == 1 &&
                Check("port mapping", BKSetPortMappingMode(1));
    uint32_t handle = 0;
    done = done && StartDaemon(handle);
    done = done && CreateDomainAndPath() && WaitUntilSignalled() && PrintPath();
    if (handle != 0) {
        Set(BK_DESTROY_SUBPROCESS, &handle, sizeof handle);
    }
    QVUnLinkAll();
    emulator.Stop();
    return done ? 0 : 1;
}

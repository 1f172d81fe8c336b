// The ATM signalling set-up of a port: line parameters and line status, ILMI registration,
// SSCOP and UNI parameters, the SAAL link, the emulated LAN, classical IP and the incoming-SVC
// method. Each step polls the card on the test clock and leaves the run status of its failure.
#include "host/bench_hooks.h"
#include "port/bench_port.h"
#include "port/port_chassis_call.h"
#include "util/bench_state.h"

#include "api/port_exports.h"
#include "api/structure_exports.h"
#include "catalogue/qvtbx_constants.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <string_view>

namespace benchlib {
namespace {

// Run statuses of the failed steps.
constexpr int32_t kFailSonetDown = -110;
constexpr int32_t kFailSignalling = -112;
constexpr int32_t kFailElan = -113;
constexpr int32_t kFailSonetRead = -115;
constexpr int32_t kFailClassicalIp = -120;
constexpr int32_t kFailDs1E1 = -121;
constexpr int32_t kFailDs3E3 = -122;

constexpr std::string_view kDs1E1Models[] = {"Zeta-470", "Zeta-480"};
constexpr std::string_view kDs3E3Models[] = {"Zeta-500", "Zeta-500B", "Zeta-510", "Zeta-510B"};

// Record sizes of the status reads and of the line parameters sent.
constexpr int32_t kSonetInfoSize = 36, kDs1E1InfoSize = 68, kDs3E3InfoSize = 76;
constexpr int32_t kIlmiInfoSize = 30, kSaalInfoSize = 32, kElanInfoSize = 86;
constexpr int32_t kClassicalIpInfoSize = 12;
constexpr int32_t kSonetLineSize = 10, kDs3E3LineSize = 11;
// The line head (framing mode to loopback) and the DS3/E3 head (with the line build-out).
constexpr size_t kLineHead = 6, kDs3E3Head = 7;

// Polls: reads one second apart.
constexpr int32_t kPollMs = 1000;
constexpr int32_t kLineReads = 5;
constexpr int32_t kIlmiReads = 20;
constexpr int32_t kSaalRounds = 5, kSaalReads = 5;
constexpr int32_t kElanReads = 20;
constexpr int32_t kClassicalIpReads = 10;

// The states awaited.
constexpr uint8_t kIlmiUp = 3;
constexpr uint8_t kSaalUp0 = 10, kSaalUp1 = 4;
constexpr uint8_t kElanJoined = 7;
constexpr uint8_t kClassicalIpUp = 2;
// Where the ILMI status keeps the registered address.
constexpr size_t kIlmiAddressAt = 10;

// Connection type of switched connections; encapsulations with an incoming-SVC method.
constexpr uint8_t kSwitched = 1;
constexpr uint8_t kEncapsulationLlc = 0, kEncapsulationClassicalIp = 3;
constexpr uint8_t kMethodLlc = 1, kMethodClassicalIp = 2;

template <size_t N> bool IsOneOf(const std::string& model, const std::string_view (&models)[N]) {
    return std::find(std::begin(models), std::end(models), model) != std::end(models);
}

} // namespace

int32_t BenchPort::FailAtm(int32_t code, bool abort) {
    BenchRunStatus = code;
    if (abort) {
        bAborted = 1;
    }
    return 0;
}

bool BenchPort::ReadAtmStatus(int32_t iType, uint8_t* record, int32_t size) {
    return BENCH_PORT_CALL(HTGetStructure(iType, 0, 0, 0, record, size, iHub, iSlot, iPort)) >= 0;
}

bool BenchPort::SendAtm(int32_t iType, void* record, int32_t size, int32_t code) {
    const int32_t result =
        record == nullptr
            ? BENCH_PORT_CALL(HTSetCommand(iType, 0, 0, 0, nullptr, iHub, iSlot, iPort))
            : BENCH_PORT_CALL(HTSetStructure(iType, 0, 0, 0, record, size, iHub, iSlot, iPort));
    if (result < 0) {
        FailAtm(code, true);
        return false;
    }
    return true;
}

int32_t BenchPort::SetAtmLineParams() {
    if (bAborted != 0 || BenchStopRequested != 0) {
        return 0;
    }
    const std::string model = ReadCardModel();
    const ATMDS1E1LineParams& line = AS.ConfigureDUT.Line;
    const auto* bytes = reinterpret_cast<const uint8_t*>(&line);
    if (IsOneOf(model, kDs1E1Models)) {
        ATMDS1E1LineParams record = line;
        return SendAtm(ATM_DS1_E1_LINE_PARAM, &record, sizeof record, kFailSignalling) ? 1 : 0;
    }
    std::array<uint8_t, kDs3E3LineSize> record{};
    const bool ds3 = IsOneOf(model, kDs3E3Models);
    const size_t head = ds3 ? kDs3E3Head : kLineHead;
    std::copy_n(bytes, head, record.begin());
    std::copy_n(line.ucIdleCellHeader, sizeof line.ucIdleCellHeader, record.begin() + head);
    return SendAtm(ds3 ? ATM_DS3_E3_LINE_PARAM : ATM_LINE, record.data(),
                   ds3 ? kDs3E3LineSize : kSonetLineSize, kFailSignalling)
               ? 1
               : 0;
}

int32_t BenchPort::CheckAtmLine(int32_t iType, int32_t size, int32_t readFailed,
                                int32_t stayedDown) {
    if (bAborted != 0 || BenchStopRequested != 0) {
        return 0;
    }
    std::array<uint8_t, kDs3E3InfoSize> info{};
    for (int32_t read = 0; read < kLineReads; ++read) {
        if (!ReadAtmStatus(iType, info.data(), size)) {
            return FailAtm(readFailed, true);
        }
        if (info[0] == 0) {
            return 1;
        }
        PumpMessagesFor(kPollMs);
        if (BenchStopRequested != 0) {
            return 0;
        }
    }
    return FailAtm(stayedDown, false);
}

int32_t BenchPort::CheckSonetLine() {
    return CheckAtmLine(ATM_SONET_INFO, kSonetInfoSize, kFailSonetRead, kFailSonetDown);
}

int32_t BenchPort::CheckDs1E1Line() {
    return CheckAtmLine(ATM_DS1_E1_LINE_INFO, kDs1E1InfoSize, kFailDs1E1, kFailDs1E1);
}

int32_t BenchPort::CheckDs3E3Line() {
    return CheckAtmLine(ATM_DS3_E3_LINE_INFO, kDs3E3InfoSize, kFailDs3E3, kFailDs3E3);
}

int32_t BenchPort::SetIlmiParams() {
    if (AS.ConfigureDUT.ucConnectionType == 0) {
        return 1;
    }
    if (bAborted != 0 || BenchStopRequested != 0) {
        return 0;
    }
    if (AS.ConfigureDUT.iIlmiMethod != 0) {
        return SendAtm(ATM_ILMI_STATIC_REGISTER, &AS.ConfigureDUT.ILMIStatic,
                       sizeof AS.ConfigureDUT.ILMIStatic, kFailSignalling)
                   ? 1
                   : 0;
    }
    // Every port registers an end-system identifier of its own.
    uint8_t(&esi)[6] = AS.ConfigureDUT.ILMI.ucESI;
    esi[sizeof esi - 1] = static_cast<uint8_t>(uiPortIndex & 0xFF);
    return SendAtm(ATM_ILMI, &AS.ConfigureDUT.ILMI, sizeof AS.ConfigureDUT.ILMI, kFailSignalling)
               ? 1
               : 0;
}

int32_t BenchPort::RegisterIlmi() {
    if (AS.ConfigureDUT.ucConnectionType == 0 || AS.ConfigureDUT.iIlmiMethod != 0) {
        return 1;
    }
    if (bAborted != 0 || BenchStopRequested != 0) {
        return 0;
    }
    return SendAtm(ATM_ILMI_REGISTER, nullptr, 0, kFailSignalling) ? 1 : 0;
}

int32_t BenchPort::WaitIlmiUp() {
    if (AS.ConfigureDUT.ucConnectionType == 0) {
        return 1;
    }
    if (bAborted != 0 || BenchStopRequested != 0) {
        return 0;
    }
    std::array<uint8_t, kIlmiInfoSize> info{};
    for (int32_t read = 0; read < kIlmiReads; ++read) {
        if (!ReadAtmStatus(ATM_ILMI_INFO, info.data(), kIlmiInfoSize)) {
            return FailAtm(kFailSignalling, true);
        }
        if (info[0] == kIlmiUp) {
            std::copy_n(info.begin() + kIlmiAddressAt, ulIlmiLearned.size(), ulIlmiLearned.begin());
            return 1;
        }
        PumpMessagesFor(kPollMs);
        if (BenchStopRequested != 0) {
            return 0;
        }
    }
    return FailAtm(kFailSignalling, false);
}

int32_t BenchPort::SetSscopUniParams() {
    if (AS.ConfigureDUT.ucConnectionType == 0) {
        return 1;
    }
    if (bAborted != 0 || BenchStopRequested != 0) {
        return 0;
    }
    if (!SendAtm(ATM_SSCOP, &AS.ConfigureDUT.SSCOP, sizeof AS.ConfigureDUT.SSCOP,
                 kFailSignalling)) {
        return 0;
    }
    return SendAtm(ATM_UNI, &AS.ConfigureDUT.UNI, sizeof AS.ConfigureDUT.UNI, kFailSignalling) ? 1
                                                                                               : 0;
}

int32_t BenchPort::EstablishSaal() {
    if (AS.ConfigureDUT.ucConnectionType == 0) {
        return 1;
    }
    if (bAborted != 0 || BenchStopRequested != 0) {
        return 0;
    }
    return SendAtm(ATM_SAAL_ESTABLISH, nullptr, 0, kFailSignalling) ? 1 : 0;
}

int32_t BenchPort::WaitSaalUp() {
    if (AS.ConfigureDUT.ucConnectionType == 0) {
        return 1;
    }
    if (bAborted != 0) {
        return 0;
    }
    std::array<uint8_t, kSaalInfoSize> info{};
    for (int32_t round = 0; round < kSaalRounds; ++round) {
        for (int32_t read = 0; read < kSaalReads; ++read) {
            if (!ReadAtmStatus(ATM_SAAL_INFO, info.data(), kSaalInfoSize)) {
                return FailAtm(kFailSignalling, true);
            }
            if (info[0] == kSaalUp0 && info[1] == kSaalUp1) {
                return 1;
            }
            PumpMessagesFor(kPollMs);
        }
        if (!SendAtm(ATM_SAAL_ESTABLISH, nullptr, 0, kFailSignalling)) {
            return 0;
        }
    }
    return FailAtm(kFailSonetDown, true);
}

int32_t BenchPort::RegisterElan() {
    if (AS.ConfigureDUT.ucConnectionType == 0) {
        return 1;
    }
    if (bAborted != 0) {
        return 0;
    }
    std::array<uint8_t, kElanInfoSize> info{};
    if (!ReadAtmStatus(ATM_ELAN_INFO, info.data(), kElanInfoSize)) {
        return FailAtm(kFailElan, true);
    }
    if (BenchStopRequested != 0) {
        return 0;
    }
    ATMELANDeregister leave{};
    if (BENCH_PORT_CALL(HTSetCommand(ATM_ELAN_DEREGISTER, 0, 0, 0, &leave, iHub, iSlot, iPort)) <
            0 ||
        !ReadAtmStatus(ATM_ELAN_INFO, info.data(), kElanInfoSize)) {
        return FailAtm(kFailElan, true);
    }
    AS.ElanRegister.ucInstance = 0;
    if (!SendAtm(ATM_ELAN_REGISTER, &AS.ElanRegister, sizeof AS.ElanRegister, kFailElan)) {
        return 0;
    }
    for (int32_t read = 0; read < kElanReads; ++read) {
        if (!ReadAtmStatus(ATM_ELAN_INFO, info.data(), kElanInfoSize)) {
            return FailAtm(kFailElan, true);
        }
        if (info[1] == kElanJoined) {
            AS.ElanRegister.ucInstance = info[0];
            return 1;
        }
        PumpMessagesFor(kPollMs);
        if (BenchStopRequested != 0) {
            return 0;
        }
    }
    return FailAtm(kFailElan, false);
}

int32_t BenchPort::EstablishClassicalIp() {
    const SCConfigureDUT& dut = AS.ConfigureDUT;
    if (dut.ucConnectionType != kSwitched || dut.ucEncaptionType != kEncapsulationClassicalIp) {
        return 1;
    }
    if (bAborted != 0 || BenchStopRequested != 0) {
        return 0;
    }
    ATMClassicalIP record{};
    std::copy(std::begin(dut.ClassicalIP.ucArpServerAtmAddr),
              std::end(dut.ClassicalIP.ucArpServerAtmAddr), record.ucArpServerAtmAddr);
    std::copy(IPSourceBytes.begin(), IPSourceBytes.end(), record.ucArpClientIpAddr);
    record.ulInterArpGap = dut.ClassicalIP.ulInterArpGap;
    record.ulInterCallGap = dut.ClassicalIP.ulInterCallGap;
    record.uiArpRetries = dut.ClassicalIP.uiArpRetries;
    record.ucInvArpReplyOff = dut.ClassicalIP.ucInvArpReplyOff;
    if (!SendAtm(ATM_CLASSICAL_IP, &record, sizeof record, kFailClassicalIp)) {
        return 0;
    }
    return SendAtm(ATM_CLIP_ESTABLISH_CLIENT, nullptr, 0, kFailClassicalIp) ? 1 : 0;
}

int32_t BenchPort::WaitClassicalIpUp() {
    const SCConfigureDUT& dut = AS.ConfigureDUT;
    if (dut.ucConnectionType != kSwitched || dut.ucEncaptionType != kEncapsulationClassicalIp) {
        return 1;
    }
    if (bAborted != 0 || BenchStopRequested != 0) {
        return 0;
    }
    std::array<uint8_t, kClassicalIpInfoSize> info{};
    for (int32_t read = 0; read < kClassicalIpReads; ++read) {
        if (!ReadAtmStatus(ATM_CLASSICAL_IP_INFO, info.data(), kClassicalIpInfoSize)) {
            return FailAtm(kFailClassicalIp, true);
        }
        if (info[0] == kClassicalIpUp) {
            return 1;
        }
        PumpMessagesFor(kPollMs);
        if (BenchStopRequested != 0) {
            return 0;
        }
    }
    return FailAtm(kFailClassicalIp, true);
}

int32_t BenchPort::SetIncomingSvcMethod() {
    const SCConfigureDUT& dut = AS.ConfigureDUT;
    if (dut.ucConnectionType != kSwitched) {
        return 1;
    }
    uint8_t method = 0;
    if (dut.ucEncaptionType == kEncapsulationClassicalIp) {
        method = kMethodClassicalIp;
    } else if (dut.ucEncaptionType == kEncapsulationLlc) {
        method = kMethodLlc;
    } else {
        return 0;
    }
    if (bAborted != 0 || BenchStopRequested != 0) {
        return 0;
    }
    ucSvcMethodSet = 1;
    ATMIncomingSVCMethod record{};
    record.ucMethod = method;
    return SendAtm(ATM_INCOMING_SVC_METHOD, &record, sizeof record, kFailClassicalIp) ? 1 : 0;
}

} // namespace benchlib

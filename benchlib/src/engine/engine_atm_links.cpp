// The bring-up of the ATM signalling links of a trial, step by step over every ATM port (line,
// ILMI, SSCOP and SAAL, emulated LANs, classical IP and incoming SVCs, the stream connections),
// and their reset and tear-down after the trial.
#include "engine/bench_engine.h"

#include "engine/card_models.h"

#include "api/structure_exports.h"
#include "catalogue/qvtbx_constants.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string_view>

namespace benchlib {
namespace {

// Statuses of the bring-up.
constexpr int32_t kStatusLines = 14;
constexpr int32_t kStatusIlmi = 15;
constexpr int32_t kStatusSscop = 16;
constexpr int32_t kStatusSonet = 17;
constexpr int32_t kStatusEstablishSaal = 18;
constexpr int32_t kStatusCheckSaal = 19;
constexpr int32_t kStatusStream = 20;
constexpr int32_t kStatusRegisterIlmi = 22;
constexpr int32_t kStatusCheckIlmi = 23;
constexpr int32_t kStatusElan = 24;
constexpr int32_t kStatusSvc = 41;
constexpr int32_t kStatusDs1E1 = 42;
constexpr int32_t kStatusDs3E3 = 43;

constexpr char kIlmiFailed[] = "(%d, %d, %d): ILMI is not established!";
constexpr char kSaalFailed[] = "(%d, %d, %d): SAAL is not established!";
constexpr char kElanFailed[] = "(%d, %d, %d): ELAN is not established!";
constexpr char kArpFailed[] = "(%d, %d, %d): ARP is not established!";
constexpr char kSvcMethodFailed[] = "(%d, %d, %d): Incoming SVC method failed!";
constexpr char kVcdbEmpty[] = "(%d, %d, %d): Incoming SVC database is empty!";
constexpr char kDs1E1Down[] = "(%d, %d, %d): DS1/E1 Line state down!";
constexpr char kDs3E3Down[] = "(%d, %d, %d): DS3/E3 Line state down!";

constexpr std::string_view kDs1E1Models[] = {"Zeta-470", "Zeta-480"};
constexpr std::string_view kDs3E3Models[] = {"Zeta-500", "Zeta-500B", "Zeta-510", "Zeta-510B"};

constexpr uint32_t kArpWaitMs = 1000;
constexpr int32_t kFailReset = -114;
// The entry count of the VC database list read back.
constexpr size_t kVcdbCountAt = 8;

// A port in switched mode with classical IP or with LAN emulation.
constexpr uint8_t kSwitched = 1, kEncapLane = 1, kEncapClassicalIp = 3;

bool IsAtm(const BenchPort& port) { return port.uiPortType == CT_ATM_SIGNALING; }
bool InClassicalIpMode(const BenchPort& port) {
    return port.AS.ConfigureDUT.ucConnectionType == kSwitched &&
           port.AS.ConfigureDUT.ucEncaptionType == kEncapClassicalIp;
}
bool InElanMode(const BenchPort& port) {
    return port.AS.ConfigureDUT.ucConnectionType == kSwitched &&
           port.AS.ConfigureDUT.ucEncaptionType == kEncapLane;
}

uint32_t VcdbEntries(const BenchPort& port) {
    uint32_t count = 0;
    if (port.vcdbInfo.size() >= kVcdbCountAt + sizeof count) {
        std::memcpy(&count, port.vcdbInfo.data() + kVcdbCountAt, sizeof count);
    }
    return count;
}

template <size_t N> bool IsOneOf(const std::string& model, const std::string_view (&models)[N]) {
    return std::find(std::begin(models), std::end(models), model) != std::end(models);
}

} // namespace

bool BenchTestEngine::HasAtmPorts() const {
    return std::any_of(Pairs.begin(), Pairs.end(),
                       [](const auto& pair) { return IsAtm(pair->TxPort) || IsAtm(pair->RxPort); });
}

uint32_t BenchTestEngine::AtmStreamIndex(size_t pair, bool transmitting) const {
    const int32_t mode = transmitting ? bOneToMany : bManyToOne;
    return mode != 0 ? static_cast<uint32_t>(pair) : 0;
}

uint32_t BenchTestEngine::AtmStreamCount(bool transmitting) const {
    const int32_t mode = transmitting ? bOneToMany : bManyToOne;
    return mode != 0 ? static_cast<uint32_t>(Pairs.size()) : 1;
}

void BenchTestEngine::ShowPortFailure(const char* format, const BenchPort& port) {
    if (bUserStop != 0) {
        return;
    }
    BenchShowMessage(BenchFormat(format, port.iHub + 1, port.iSlot + 1, port.iPort + 1),
                     kMessageNotice);
}

template <typename Step>
int32_t BenchTestEngine::ForEachAtmPort(int32_t status, const char* failure, Step&& step) {
    if (status != 0) {
        BenchPostStatus(status);
    }
    for (const auto& pair : Pairs) {
        for (BenchPort* port : {&pair->TxPort, &pair->RxPort}) {
            if (Stopped()) {
                return 0;
            }
            if (!IsAtm(*port)) {
                continue;
            }
            if (step(*port) == 0) {
                if (failure != nullptr) {
                    ShowPortFailure(failure, *port);
                }
                return 0;
            }
        }
    }
    return 1;
}

int32_t BenchTestEngine::BenchSetupAtmLines() {
    return ForEachAtmPort(kStatusLines, nullptr,
                          [](BenchPort& port) { return port.SetAtmLineParams(); });
}

int32_t BenchTestEngine::BenchCheckAtmLines() {
    return ForEachAtmPort(0, nullptr, [this](BenchPort& port) {
        const std::string model = BenchCardModel(port);
        if (IsOneOf(model, kDs1E1Models)) {
            BenchPostStatus(kStatusDs1E1);
            if (port.CheckDs1E1Line() == 0) {
                ShowPortFailure(kDs1E1Down, port);
                return 0;
            }
            return 1;
        }
        if (IsOneOf(model, kDs3E3Models)) {
            BenchPostStatus(kStatusDs3E3);
            if (port.CheckDs3E3Line() == 0) {
                ShowPortFailure(kDs3E3Down, port);
                return 0;
            }
            return 1;
        }
        BenchPostStatus(kStatusSonet);
        return port.CheckSonetLine();
    });
}

int32_t BenchTestEngine::BenchSetupIlmi() {
    return ForEachAtmPort(kStatusIlmi, nullptr,
                          [](BenchPort& port) { return port.SetIlmiParams(); });
}

int32_t BenchTestEngine::BenchRegisterIlmi() {
    return ForEachAtmPort(kStatusRegisterIlmi, nullptr,
                          [](BenchPort& port) { return port.RegisterIlmi(); });
}

int32_t BenchTestEngine::BenchCheckIlmi() {
    return ForEachAtmPort(kStatusCheckIlmi, kIlmiFailed,
                          [](BenchPort& port) { return port.WaitIlmiUp(); });
}

int32_t BenchTestEngine::BenchSetupSscop() {
    return ForEachAtmPort(kStatusSscop, nullptr,
                          [](BenchPort& port) { return port.SetSscopUniParams(); });
}

int32_t BenchTestEngine::BenchEstablishSaal() {
    return ForEachAtmPort(kStatusEstablishSaal, nullptr,
                          [](BenchPort& port) { return port.EstablishSaal(); });
}

int32_t BenchTestEngine::BenchCheckSaal() {
    return ForEachAtmPort(kStatusCheckSaal, kSaalFailed,
                          [](BenchPort& port) { return port.WaitSaalUp(); });
}

int32_t BenchTestEngine::BenchRegisterElans() {
    return ForEachAtmPort(0, kElanFailed, [this](BenchPort& port) {
        BenchPostStatus(kStatusElan);
        return InElanMode(port) ? port.RegisterElan() : 1;
    });
}

int32_t BenchTestEngine::BenchCheckAtmArp() {
    BenchPostStatus(kStatusSvc);
    for (size_t i = 0; i < Pairs.size(); ++i) {
        if (Stopped()) {
            return 0;
        }
        BenchPort& tx = Pairs[i]->TxPort;
        BenchPort& rx = Pairs[i]->RxPort;
        const auto clip = [](const BenchPort& p) {
            return IsAtm(p) && InClassicalIpMode(p) && !InElanMode(p);
        };
        if (!clip(tx) || !clip(rx)) {
            continue;
        }
        for (BenchPort* port : {&tx, &rx}) {
            if (port->EstablishClassicalIp() == 0) {
                ShowPortFailure(kArpFailed, *port);
                return 0;
            }
        }
        BenchWait(kArpWaitMs);
        for (BenchPort* port : {&tx, &rx}) {
            if (port->WaitClassicalIpUp() == 0) {
                ShowPortFailure(kArpFailed, *port);
                return 0;
            }
        }
        if (rx.SetIncomingSvcMethod() == 0) {
            ShowPortFailure(kSvcMethodFailed, rx);
            return 0;
        }
        if (rx.GetVcdbEntry(AtmStreamIndex(i, false)) == 0 || VcdbEntries(rx) == 0) {
            ShowPortFailure(kVcdbEmpty, rx);
            return 0;
        }
    }
    return 1;
}

int32_t BenchTestEngine::BenchConnectAtmStreams() {
    for (size_t i = 0; i < Pairs.size(); ++i) {
        for (const bool transmitting : {true, false}) {
            if (Stopped()) {
                return 0;
            }
            BenchPort& port = transmitting ? Pairs[i]->TxPort : Pairs[i]->RxPort;
            const BenchPort& partner = transmitting ? Pairs[i]->RxPort : Pairs[i]->TxPort;
            if (!IsAtm(port)) {
                continue;
            }
            const uint32_t index = AtmStreamIndex(i, transmitting);
            const int32_t number = static_cast<int32_t>(index) + 1;
            BenchPostStatus(kStatusStream, nullptr, nullptr, number);
            // The frames go to the partner's own address, which its triggers recognise.
            std::array<int32_t, kSignatureLength> partnerMac{};
            partner.GetMACSource(partnerMac.data());
            uint8_t state = 0;
            if (port.DefineAtmStreams(index, AtmStreamCount(transmitting), partnerMac.data(), state,
                                      partner.GetIPSourceAddress(), partner, partnerMac.data(),
                                      port.GetIPSourceAddress()) == 0) {
                BenchPostStatus(kStatusStreamState, &port, nullptr, number, state);
                return 0;
            }
        }
    }
    return 1;
}

int32_t BenchTestEngine::BenchBringUpAtm() {
    if (!HasAtmPorts()) {
        return 1;
    }
    if (iRepetition < 1) {
        BenchBroadcastFromLanePeers();
        if (Stopped()) {
            return 0;
        }
        StopAndCleanUp();
        using Step = int32_t (BenchTestEngine::*)();
        constexpr Step kSteps[] = {
            &BenchTestEngine::BenchSetupAtmLines, &BenchTestEngine::BenchCheckAtmLines,
            &BenchTestEngine::BenchSetupIlmi,     &BenchTestEngine::BenchRegisterIlmi,
            &BenchTestEngine::BenchCheckIlmi,     &BenchTestEngine::BenchSetupSscop,
            &BenchTestEngine::BenchEstablishSaal, &BenchTestEngine::BenchCheckSaal,
            &BenchTestEngine::BenchRegisterElans, &BenchTestEngine::BenchCheckAtmArp,
        };
        for (const Step step : kSteps) {
            if (Stopped() || (this->*step)() == 0) {
                return 0;
            }
        }
    }
    if (BenchConnectAtmStreams() == 0) {
        return 0;
    }
    bAtmConnected = 1;
    return 1;
}

int32_t BenchTestEngine::BenchResetLinkStreams() {
    for (size_t i = 0; i < Pairs.size(); ++i) {
        for (const bool transmitting : {true, false}) {
            if (Stopped()) {
                return 0;
            }
            BenchPort& port = transmitting ? Pairs[i]->TxPort : Pairs[i]->RxPort;
            int32_t result = 0;
            if (IsAtm(port)) {
                ATMStreamControl control{};
                control.ucAction = 0;
                control.ulStreamIndex = AtmStreamIndex(i, transmitting);
                control.ulStreamCount = 1;
                result =
                    BENCH_ENGINE_CALL(HTSetStructure(ATM_STREAM_CONTROL, 0, 0, 0, &control,
                                                     sizeof control, port.iHub, port.iSlot, 0));
            } else if (port.uiPortType == CT_WAN_FRAME_RELAY) {
                // Each pair's port object keeps the PVC it was set up with in entry 0.
                FRPvcControl control{};
                control.uiDLCI =
                    port.FrPvcTableEntry.empty() ? uint16_t{0} : port.FrPvcTableEntry[0].uiDLCI;
                control.ucEnable = 0;
                result = BENCH_ENGINE_CALL(HTSetStructure(
                    FR_PVC_CTRL, 0, 0, 0, &control, sizeof control, port.iHub, port.iSlot, 0));
            }
            if (result < 0) {
                BenchRunStatus = kFailReset;
                bAbort = 1;
                return 0;
            }
        }
    }
    return 1;
}

int32_t BenchTestEngine::BenchTearDownAtm() {
    if (Stopped()) {
        return 0;
    }
    if (HasAtmPorts()) {
        BenchResetLinkStreams();
        StopAndCleanUp();
        bAtmConnected = 0;
    } else {
        StopAndCleanUp();
    }
    return Stopped() ? 0 : 1;
}

int32_t BenchTestEngine::BenchTearDownWan() {
    if (Stopped()) {
        return 0;
    }
    const bool wan = std::any_of(Pairs.begin(), Pairs.end(), [](const auto& pair) {
        return pair->TxPort.uiPortType == CT_WAN_FRAME_RELAY ||
               pair->RxPort.uiPortType == CT_WAN_FRAME_RELAY;
    });
    if (wan) {
        BenchResetLinkStreams();
        StopAndCleanUp();
    }
    return Stopped() ? 0 : 1;
}

} // namespace benchlib

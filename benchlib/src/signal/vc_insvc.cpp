// The incoming SVC test's signalling chain, its calls and their streams, frames and
// connections, and its share of the tear-down.
#include "signal/vc_insvc.h"

#include "signal/sig_values.h"

#include "api/qvtbxw32.h"
#include "api/structure_exports.h"
#include "catalogue/qvtbx_constants.h"

#include <algorithm>
#include <cstring>

namespace benchlib {

namespace {

constexpr uint32_t kFlagNoIlmi = 1u << 0;

// Result codes of the chain and the calls.
constexpr int32_t kNotEstablished = -110;
constexpr int32_t kIlmiFailed = -112;
constexpr int32_t kSaalFailed = -116;
constexpr int32_t kSscopRefused = -118;
constexpr int32_t kUniRefused = -119;
constexpr int32_t kArpFailed = -132;
constexpr int32_t kElanFailed = -133;

// Status codes of the chain and the calls.
constexpr int32_t kStatusSaalEstablish = 18;
constexpr int32_t kStatusElanRegister = 24;
constexpr int32_t kStatusElanCheck = 25;
constexpr int32_t kStatusArpAddress = 34;
constexpr int32_t kStatusClipEstablish = 35;
constexpr int32_t kStatusArpCheck = 36;
constexpr int32_t kStatusClipRelease = 37;

constexpr int32_t kIlmiReads = 20;
constexpr int32_t kSaalRounds = 5;
constexpr int32_t kSaalReadsPerRound = 10;
constexpr int32_t kClipReads = 10;
constexpr int32_t kElanReads = 10;
constexpr int32_t kConnectReads = 20;
constexpr int64_t kReadIntervalMs = 1000;

// The bound of a port's connections: per-connection triggers on an OC-3 or faster line take the
// full 2048, other cards 512.
constexpr uint16_t kFullBound = 2048;
constexpr uint16_t kPlainBound = 512;

// Encapsulations of the VC parameter record.
constexpr uint8_t kEncapLlcSnap = STR_ENCAP_TYPE_NULL;
constexpr uint8_t kEncapLane8023 = STR_ENCAP_TYPE_LANE_802_3;
constexpr uint8_t kEncapLane8025 = STR_ENCAP_TYPE_LANE_802_5;
constexpr uint8_t kEncapClassicalIp = STR_ENCAP_TYPE_RFC1577;

// Incoming-SVC methods.
constexpr uint8_t kMethodLane = 0;
constexpr uint8_t kMethodLlcSnap = 1;
constexpr uint8_t kMethodClassicalIp = 2;

// Stream and frame contents.
constexpr uint8_t kBearerClassX = 1;
constexpr int32_t kCdvt = 1;
constexpr uint16_t kFrameLength = 40;
constexpr uint8_t kTestNet[] = {192, 169, 100};
constexpr uint8_t kLlcSnapIp[] = {0xAA, 0xAA, 0x03, 0x00, 0x00, 0x00, 0x08, 0x00};
constexpr uint8_t kIpHeadHead[] = {0x45, 0x00, 0x00, 0x34, 0x00, 0x00,
                                   0x00, 0x00, 0x00, 0x04, 0x71, 0x71};
constexpr size_t kLaneSourceAt = 2, kLaneSourceLength = 6, kLaneDestAt = 13;

// Classical IP client and emulated-LAN registration.
constexpr uint8_t kArpServer[] = {0x39, 0x03, 0x48, 0x80, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
                                  0x00, 0x00, 0x00, 0x00, 0x20, 0x48, 0x1A, 0x3C, 0x22, 0x00};
constexpr uint32_t kArpGap = 5000, kCallGap = 5000;
constexpr uint16_t kArpRetries = 3;
constexpr char kElanName[] = "test00";
constexpr uint16_t kElanControlTimeout = 10;
constexpr uint16_t kElanArpRetries = 1;
constexpr uint16_t kElanArpResponseTime = 1;

constexpr const char* kIlmiDownFormat = "ILMI is not established on Port #%d";
constexpr const char* kArpDownFormat = "ARP Connection not established on Port #%d!";
constexpr const char* kElanDownFormat = "ELAN not registered on Port #%d!";

constexpr std::string_view kLlcSnapText = "RFC 1483 (LLC/SNAP)";
constexpr std::string_view kClassicalIpText = "RFC 1577 (CLIP over ATM)";
constexpr std::string_view kLaneText = "LAN Emulation";

bool IsLane(uint8_t encapsulation) {
    return encapsulation == kEncapLane8023 || encapsulation == kEncapLane8025;
}

} // namespace

BenchInSvcTest::BenchInSvcTest(const SigCallbacks& callbacks, SigTestConfig& config,
                               const VcTestParams& params)
    : BenchVcTest(callbacks, config, params) {
    const BenchVcOptions& vc = settings_->Vc;
    encapsulation_ = vc.Encapsulation;
    rateClass_ = vc.RateClass;
    totalPcr_ = vc.TotalPcr;
}

int32_t BenchInSvcTest::FailShowing(int32_t code, const std::string& message) {
    FailWith(code);
    if (!StopWasRequested()) {
        ShowMessage(message, kMessageNotice);
    }
    return 0;
}

int32_t BenchInSvcTest::PortCommand(size_t entry, int32_t iType, int32_t line,
                                    std::string_view text) {
    return Call(line, text, [&] {
        return HTSetCommand(iType, 0, 0, 0, nullptr, SigHub(entry), SigSlot(entry), 0);
    });
}

int32_t BenchInSvcTest::SetPortStructure(size_t entry, int32_t iType, void* data, size_t size,
                                         int32_t line, std::string_view text) {
    return Call(line, text, [&] {
        return HTSetStructure(iType, 0, 0, 0, data, static_cast<int32_t>(size), SigHub(entry),
                              SigSlot(entry), 0);
    });
}

int32_t BenchInSvcTest::GetPortStructure(size_t entry, int32_t iType, int32_t index, int32_t count,
                                         void* data, size_t size, int32_t line,
                                         std::string_view text) {
    return Call(line, text, [&] {
        return HTGetStructure(iType, index, count, 0, data, static_cast<int32_t>(size),
                              SigHub(entry), SigSlot(entry), 0);
    });
}

bool BenchInSvcTest::Refused(int32_t code, int32_t failure) {
    if (code < 0 || Aborted()) {
        FailWith(failure);
        return true;
    }
    return false;
}

int32_t BenchInSvcTest::BeforeLines() {
    for (size_t entry = 0; entry < kVcPorts; ++entry) {
        if (!InUse(entry)) {
            continue;
        }
        VcCardCapabilities capability{};
        ReadCapability(entry, capability);
        const bool full = capability.ulLineCellRate >= kVcOc3CellRate &&
                          capability.uiFeatures == kVcPerConnectionTriggers;
        const uint16_t bound = full ? kFullBound : kPlainBound;
        if (connectionCount_ == 0 || connectionCount_ > bound) {
            connectionCount_ = capability.uiMaxStreams;
        }
        // The stream and counter records hold 2048 connections whatever the card reports.
        connectionCount_ = std::min<uint16_t>(connectionCount_, kVcMostStreams);
    }
    return StopConditions() ? 0 : 1;
}

int32_t BenchInSvcTest::SetIlmiParams() {
    PostStatus(kSigIlmiStatus);
    for (size_t entry = 0; entry < kVcPorts; ++entry) {
        if (!InUse(entry) || config_[entry].ConfigureDUT.iIlmiMethod != 0) {
            continue;
        }
        ATMILMIParams ilmi = config_[entry].ConfigureDUT.ILMI;
        ilmi.ucESI[sizeof ilmi.ucESI - 1] = static_cast<uint8_t>(SigNumber(entry));
        const int32_t code =
            SetPortStructure(entry, ATM_ILMI, &ilmi, sizeof ilmi, __LINE__,
                             "HTSetStructure( ATM_ILMI, 0, 0, 0, (void*)&(pConfigDUT[i].ILMI), "
                             "sizeof(ATMILMIParams), i/MAX_SLOTS, i%MAX_SLOTS, 0 )");
        if (Refused(code, kIlmiFailed)) {
            return 0;
        }
    }
    return 1;
}

int32_t BenchInSvcTest::RegisterIlmi() {
    PostStatus(kSigIlmiRegisterStatus);
    for (size_t entry = 0; entry < kVcPorts; ++entry) {
        if (!InUse(entry) || config_[entry].ConfigureDUT.iIlmiMethod != 0) {
            continue;
        }
        const int32_t code = PortCommand(entry, ATM_ILMI_REGISTER, __LINE__,
                                         "HTSetCommand( ATM_ILMI_REGISTER, 0, 0, 0, (void*)NULL, "
                                         "i/MAX_SLOTS, i%MAX_SLOTS, 0 )");
        if (Refused(code, kIlmiFailed)) {
            return 0;
        }
    }
    return 1;
}

int32_t BenchInSvcTest::CheckIlmi() {
    PostStatus(kSigIlmiCheckStatus);
    for (size_t entry = 0; entry < kVcPorts; ++entry) {
        if (!InUse(entry)) {
            continue;
        }
        bool registered = false;
        for (int32_t read = 1; read <= kIlmiReads && !registered; ++read) {
            if (StopConditions()) {
                return 0;
            }
            SigIlmiInfo info{};
            const int32_t code =
                GetPortStructure(entry, ATM_ILMI_INFO, 0, 0, &info, sizeof info, __LINE__,
                                 "HTGetStructure( ATM_ILMI_INFO, 0, 0, 0, (void*)&ILMIInfo, "
                                 "sizeof(ILMIInfo), i/MAX_SLOTS, i%MAX_SLOTS, 0 )");
            if (Refused(code, kIlmiFailed)) {
                return 0;
            }
            registered = info.ucState == kIlmiUmeRunning;
            if (registered) {
                SigStoreRegisteredAddress(*pAtmAddrs, static_cast<uint32_t>(entry), info);
            } else if (read < kIlmiReads) {
                Wait(kReadIntervalMs);
            }
        }
        if (!registered) {
            return FailShowing(kNotEstablished, BenchFormat(kIlmiDownFormat, SigNumber(entry)));
        }
    }
    return 1;
}

int32_t BenchInSvcTest::SetSscopAndUni() {
    PostStatus(kSigSscopStatus);
    for (size_t entry = 0; entry < kVcPorts; ++entry) {
        if (!InUse(entry)) {
            continue;
        }
        ATMSSCOPParams sscop = config_[entry].ConfigureDUT.SSCOP;
        int32_t code =
            SetPortStructure(entry, ATM_SSCOP, &sscop, sizeof sscop, __LINE__,
                             "HTSetStructure( ATM_SSCOP, 0, 0, 0, (void*)&(pConfigDUT[i].SSCOP), "
                             "sizeof(ATMSSCOPParams), i/MAX_SLOTS, i%MAX_SLOTS, 0 )");
        if (Refused(code, kSscopRefused)) {
            return 0;
        }
        ATMUNIParams uni = config_[entry].ConfigureDUT.UNI;
        code = SetPortStructure(entry, ATM_UNI, &uni, sizeof uni, __LINE__,
                                "HTSetStructure( ATM_UNI, 0, 0, 0, (void*)&(pConfigDUT[i].UNI), "
                                "sizeof(ATMUNIParams), i/MAX_SLOTS, i%MAX_SLOTS, 0 )");
        if (Refused(code, kUniRefused)) {
            return 0;
        }
    }
    return 1;
}

int32_t BenchInSvcTest::EstablishSaal() {
    PostStatus(kStatusSaalEstablish);
    for (size_t entry = 0; entry < kVcPorts; ++entry) {
        if (!InUse(entry)) {
            continue;
        }
        const int32_t code = PortCommand(entry, ATM_SAAL_ESTABLISH, __LINE__,
                                         "HTSetCommand( ATM_SAAL_ESTABLISH, 0, 0, 0, (void*)NULL, "
                                         "i/MAX_SLOTS, i%MAX_SLOTS, 0 )");
        if (Refused(code, kSaalFailed)) {
            return 0;
        }
    }
    return 1;
}

int32_t BenchInSvcTest::CheckSaal(size_t entry) {
    PostStatus(kSigSaalCheckStatus);
    for (int32_t round = 1; round <= kSaalRounds; ++round) {
        for (int32_t read = 1; read <= kSaalReadsPerRound; ++read) {
            if (StopConditions()) {
                return 0;
            }
            SigSaalInfo info{};
            const int32_t code =
                GetPortStructure(entry, ATM_SAAL_INFO, 0, 0, &info, sizeof info, __LINE__,
                                 "HTGetStructure( ATM_SAAL_INFO, 0, 0, 0, (void*)&SAALInfo, "
                                 "sizeof(SAALInfo), i/MAX_SLOTS, i%MAX_SLOTS, 0 )");
            if (Refused(code, kSaalFailed)) {
                return 0;
            }
            if (info.ucSscopState == kSscopStateDataTransferReady &&
                info.ucSaalState == kSaalStateConnected) {
                return 1;
            }
            if (read < kSaalReadsPerRound) {
                Wait(kReadIntervalMs);
            }
        }
        SetResult(kNotEstablished);
        if (round == kSaalRounds) {
            break; // no round follows
        }
        const int32_t code = PortCommand(entry, ATM_SAAL_ESTABLISH, __LINE__,
                                         "HTSetCommand( ATM_SAAL_ESTABLISH, 0, 0, 0, (void*)NULL, "
                                         "i/MAX_SLOTS, i%MAX_SLOTS, 0 )");
        if (Refused(code, kSaalFailed)) {
            return 0;
        }
    }
    FailWith(kNotEstablished);
    return 0;
}

int32_t BenchInSvcTest::SetupClassicalIp(size_t entry) {
    PostStatus(kStatusArpAddress);
    pAtmCLIP = ATMClassicalIP{};
    std::copy(std::begin(kArpServer), std::end(kArpServer), pAtmCLIP.ucArpServerAtmAddr);
    std::copy(std::begin(kTestNet), std::end(kTestNet), pAtmCLIP.ucArpClientIpAddr);
    pAtmCLIP.ucArpClientIpAddr[3] = static_cast<uint8_t>(entry);
    pAtmCLIP.ulInterArpGap = kArpGap;
    pAtmCLIP.ulInterCallGap = kCallGap;
    pAtmCLIP.uiArpRetries = kArpRetries;
    pAtmCLIP.ucInvArpReplyOff = 0;
    SetPortStructure(
        entry, ATM_CLASSICAL_IP, &pAtmCLIP, sizeof pAtmCLIP, __LINE__,
        "HTSetStructure( ATM_CLASSICAL_IP, 0, 0, 0, (void*)pAtmCLIP, sizeof(ATMClassicalIP), "
        "i/MAX_SLOTS, i%MAX_SLOTS, 0 )");
    PostStatus(kStatusClipEstablish);
    PortCommand(entry, ATM_CLIP_ESTABLISH_CLIENT, __LINE__,
                "HTSetCommand( ATM_CLIP_ESTABLISH_CLIENT, 0, 0, 0, (void*)NULL, i/MAX_SLOTS, "
                "i%MAX_SLOTS, 0 )");
    PostStatus(kStatusArpCheck);
    for (int32_t read = 1; read <= kClipReads; ++read) {
        if (StopConditions()) {
            return 0;
        }
        pAtmCLIPInfo = VcClassicalIpInfo{};
        const int32_t code = GetPortStructure(
            entry, ATM_CLASSICAL_IP_INFO, 0, 0, &pAtmCLIPInfo, sizeof pAtmCLIPInfo, __LINE__,
            "HTGetStructure( ATM_CLASSICAL_IP_INFO, 0, 0, 0, "
            "(void*)pAtmCLIPInfo, sizeof(ATMClassicalIPInfo), i/MAX_SLOTS, "
            "i%MAX_SLOTS, 0 )");
        if (Refused(code, kArpFailed)) {
            return 0;
        }
        // Only an up client passes: an idle or failed one ends the wait at once.
        if (pAtmCLIPInfo.ucState == kVcClipUp) {
            return 1;
        }
        if (pAtmCLIPInfo.ucState != kVcClipRegistering) {
            break;
        }
        if (read < kClipReads) {
            Wait(kReadIntervalMs);
        }
    }
    return FailShowing(kArpFailed, BenchFormat(kArpDownFormat, SigNumber(entry)));
}

int32_t BenchInSvcTest::RegisterElan(size_t entry) {
    PostStatus(kStatusElanRegister);
    AtmELANReg = ATMELANRegister{};
    AtmELANReg.ucInstance = 0;
    AtmELANReg.ucInitMethod = ATM_ELAN_INIT_NORMAL;
    AtmELANReg.ucC2Type = ATM_ELAN_TYPE_802_3;
    AtmELANReg.ucC3Mtu = ATM_ELAN_MTU_1516;
    std::copy(std::begin(kElanName), std::end(kElanName) - 1, AtmELANReg.ucC5Name);
    AtmELANReg.ucC6MacAddr[sizeof AtmELANReg.ucC6MacAddr - 1] = static_cast<uint8_t>(entry);
    AtmELANReg.uiC7ControlTimeout = kElanControlTimeout;
    AtmELANReg.uiC13ArpRetryCount = kElanArpRetries;
    AtmELANReg.uiC20ArpResponseTime = kElanArpResponseTime;
    SetPortStructure(entry, ATM_ELAN_REGISTER, &AtmELANReg, sizeof AtmELANReg, __LINE__,
                     "HTSetStructure( ATM_ELAN_REGISTER, 0, 0, 0, (void*)&AtmELANReg, "
                     "sizeof(ATMELANRegister), i/MAX_SLOTS, i%MAX_SLOTS, 0 )");
    PostStatus(kStatusElanCheck);
    for (int32_t read = 1; read <= kElanReads; ++read) {
        if (StopConditions()) {
            return 0;
        }
        VcElanInfo info{};
        const int32_t code =
            GetPortStructure(entry, ATM_ELAN_INFO, 0, 0, &info, sizeof info, __LINE__,
                             "HTGetStructure( ATM_ELAN_INFO, 0, 0, 0, (void*)&ELANInfo, "
                             "sizeof(ELANInfo), i/MAX_SLOTS, i%MAX_SLOTS, 0 )");
        if (Refused(code, kElanFailed)) {
            return 0;
        }
        if (info.ucState == kVcElanJoined) {
            return 1;
        }
        if (read < kElanReads) {
            Wait(kReadIntervalMs);
        }
    }
    return FailShowing(kElanFailed, BenchFormat(kElanDownFormat, SigNumber(entry)));
}

int32_t BenchInSvcTest::SetupConnections() {
    const bool ilmi = (Record().SetupFlags & kFlagNoIlmi) == 0;
    if (ilmi && (SetIlmiParams() == 0 || StopConditions() || RegisterIlmi() == 0 ||
                 StopConditions() || CheckIlmi() == 0 || StopConditions())) {
        return 0;
    }
    if (SetSscopAndUni() == 0 || StopConditions() || EstablishSaal() == 0 || StopConditions()) {
        return 0;
    }
    for (size_t entry = 0; entry < kVcPorts; ++entry) {
        if (InUse(entry) && CheckSaal(entry) == 0) {
            return 0;
        }
    }
    for (size_t entry = 0; entry < kVcPorts; ++entry) {
        if (StopConditions()) {
            return 0;
        }
        if (!InUse(entry)) {
            continue;
        }
        if (encapsulation_ == kEncapClassicalIp && SetupClassicalIp(entry) == 0) {
            return 0;
        }
        if (IsLane(encapsulation_) && RegisterElan(entry) == 0) {
            return 0;
        }
    }
    return StopConditions() ? 0 : PlaceCalls();
}

int32_t BenchInSvcTest::PlaceCalls() {
    pAtmStream.assign(connectionCount_, ATMStream{});
    pAtmFrameDefinition.assign(connectionCount_, ATMFrameDefinition{});
    const size_t sources = ReportedSources();
    for (size_t source = 0; source < sources; ++source) {
        for (uint32_t c = 0; c < connectionCount_; ++c) {
            if (StopConditions() || PlaceCall(TxEntry(source), RxEntry(source), c) == 0) {
                return 0;
            }
        }
    }
    return 1;
}

int32_t BenchInSvcTest::PlaceCall(size_t tx, size_t rx, uint32_t connection) {
    pAtmStream[connection].ucConnType = STR_CONN_TYPE_SVC;
    pAtmInSVCMethod = ATMIncomingSVCMethod{};
    bool method = true;
    if (encapsulation_ == kEncapLlcSnap) {
        encapsulationText_ = kLlcSnapText;
        pAtmInSVCMethod.ucMethod = kMethodLlcSnap;
    } else if (encapsulation_ == kEncapClassicalIp) {
        encapsulationText_ = kClassicalIpText;
        pAtmInSVCMethod.ucMethod = kMethodClassicalIp;
    } else if (IsLane(encapsulation_)) {
        encapsulationText_ = kLaneText;
        pAtmInSVCMethod.ucMethod = kMethodLane;
    } else {
        method = false;
    }
    if (method) {
        SetPortStructure(
            rx, ATM_INCOMING_SVC_METHOD, &pAtmInSVCMethod, sizeof pAtmInSVCMethod, __LINE__,
            "HTSetStructure( ATM_INCOMING_SVC_METHOD, 0, 0, 0, (void*)pAtmInSVCMethod, "
            "sizeof(ATMIncomingSVCMethod), RxSlot/MAX_SLOTS, RxSlot%MAX_SLOTS, 0 )");
    }
    if (DefineStream(tx, rx, connection) == 0 || DefineFrame(tx, rx, connection) == 0 ||
        Connect(tx, connection) == 0) {
        return 0;
    }
    TakeIncomingCall(rx, connection);
    if (StopConditions()) {
        return 0;
    }
    pAtmStream[connection].ucConnType = STR_CONN_TYPE_INCOMING_SVC;
    return DefineStream(rx, tx, connection) != 0 && DefineFrame(rx, tx, connection) != 0 &&
                   Connect(rx, connection) != 0
               ? 1
               : 0;
}

void BenchInSvcTest::TakeIncomingCall(size_t rx, uint32_t connection) {
    *pAtmVCDBInfo = VcVcdbInfo{};
    pAtmVCDBInfo->ulStartEntry = connection;
    pAtmVCDBInfo->ucFlag = 1;
    pAtmVCDBInfo->ulCount = 1;
    GetPortStructure(rx, ATM_VCDB_LIST_INFO, static_cast<int32_t>(connection), 1,
                     pAtmVCDBInfo.get(), sizeof(VcVcdbInfo), __LINE__,
                     "HTGetStructure( ATM_VCDB_LIST_INFO, c, 1, 0, (void*)pAtmVCDBInfo, "
                     "sizeof(ATMVCDBInfo), RxSlot/MAX_SLOTS, RxSlot%MAX_SLOTS, 0 )");
    VcConnectionResult result = ResultEntry(connection);
    result.ucVpi = pAtmVCDBInfo->ucVpi;
    result.ucVci = static_cast<uint8_t>(pAtmVCDBInfo->uiVci & 0xFF);
    StoreResult(connection, result);
    pAtmStream[connection].ulCellHeader =
        ((static_cast<uint32_t>(pAtmVCDBInfo->ucVpi) << 16) + pAtmVCDBInfo->uiVci) << 4;
}

int32_t BenchInSvcTest::DefineStream(size_t slot, size_t dest, uint32_t connection) {
    ATMStream& stream = pAtmStream[connection];
    const uint8_t connType = stream.ucConnType;
    const uint32_t cellHeader = stream.ulCellHeader;
    stream = ATMStream{};
    stream.ucConnType = connType;
    stream.ulCellHeader = cellHeader;
    stream.uiIndex = static_cast<uint16_t>(connection);
    stream.ucEncapType = encapsulation_;
    stream.ucGenRateClass = rateClass_;
    stream.ulGenPCR = totalPcr_ / connectionCount_;
    stream.ctGenCDVT = kCdvt;
    stream.ulFwdPCR0 = stream.ulGenPCR;
    stream.ulFwdPCR01 = stream.ulGenPCR;
    stream.ulBwdPCR0 = stream.ulGenPCR;
    stream.ulBwdPCR01 = stream.ulGenPCR;
    stream.ucBcClass = kBearerClassX;
    if (encapsulation_ == kEncapLlcSnap) {
        const SigAddressSlot at = SigAddressSlotOf(static_cast<uint32_t>(dest));
        const auto& address = (*pAtmAddrs)[at.Block].Addresses[at.Position];
        std::copy(address.begin(), address.end(), stream.ucDestAtmAddr);
    } else if (encapsulation_ == kEncapClassicalIp) {
        std::copy(std::begin(kTestNet), std::end(kTestNet), stream.ucDestIpAddr);
        stream.ucDestIpAddr[3] = static_cast<uint8_t>(dest);
    } else if (IsLane(encapsulation_)) {
        stream.ucDestMacAddr[sizeof stream.ucDestMacAddr - 1] = static_cast<uint8_t>(dest);
    }
    PostStatus(kVcStatusStream, static_cast<int32_t>(connection));
    const int32_t code =
        SetPortStructure(slot, ATM_STREAM, &stream, sizeof stream, __LINE__,
                         "HTSetStructure( ATM_STREAM, 0, 0, 0, (void*)&pAtmStream[c], "
                         "sizeof(ATMStream), Slot/MAX_SLOTS, Slot%MAX_SLOTS, 0 )");
    if (Refused(code, kVcStreamRefused)) {
        return 0;
    }
    return 1;
}

int32_t BenchInSvcTest::DefineFrame(size_t slot, size_t dest, uint32_t connection) {
    ATMFrameDefinition& frame = pAtmFrameDefinition[connection];
    frame = ATMFrameDefinition{};
    frame.uiStreamIndex = static_cast<uint16_t>(connection);
    frame.uiFrameLength = kFrameLength;
    frame.uiDataLength = kFrameLength;
    frame.uiFrameFillPattern = 0;
    uint8_t* data = frame.ucFrameData;
    if (encapsulation_ == kEncapLlcSnap) {
        for (size_t k = 0; k < kFrameLength; ++k) {
            data[k] = static_cast<uint8_t>(connection + k);
        }
    } else if (encapsulation_ == kEncapClassicalIp) {
        uint8_t* out = std::copy(std::begin(kLlcSnapIp), std::end(kLlcSnapIp), data);
        out = std::copy(std::begin(kIpHeadHead), std::end(kIpHeadHead), out);
        out = std::copy(std::begin(kTestNet), std::end(kTestNet), out);
        *out++ = static_cast<uint8_t>(slot);
        out = std::copy(std::begin(kTestNet), std::end(kTestNet), out);
        *out = static_cast<uint8_t>(dest);
    } else if (IsLane(encapsulation_)) {
        std::fill_n(data + kLaneSourceAt, kLaneSourceLength, static_cast<uint8_t>(slot));
        data[kLaneDestAt] = static_cast<uint8_t>(dest);
    }
    frame.ulFrameFlags = FrameFlags(slot, connection);
    PostStatus(kVcStatusFrame, static_cast<int32_t>(connection));
    const int32_t code =
        SetPortStructure(slot, ATM_FRAME_DEF, &frame, sizeof frame, __LINE__,
                         "HTSetStructure( ATM_FRAME_DEF, 0, 0, 0, (void*)&pAtmFrameDefinition[c], "
                         "sizeof(ATMFrameDefinition), Slot/MAX_SLOTS, Slot%MAX_SLOTS, 0 )");
    if (Refused(code, kVcFrameRefused)) {
        return 0;
    }
    return 1;
}

int32_t BenchInSvcTest::Connect(size_t slot, uint32_t connection) {
    PostStatus(kVcStatusConnect, static_cast<int32_t>(connection));
    ATMStreamControl control{};
    control.ucAction = ATM_STR_ACTION_CONNECT;
    control.ulStreamIndex = connection;
    control.ulStreamCount = 1;
    int32_t code =
        SetPortStructure(slot, ATM_STREAM_CONTROL, &control, sizeof control, __LINE__,
                         "HTSetStructure( ATM_STREAM_CONTROL, 0, 0, 0, (void*)&AtmStreamControl, "
                         "sizeof(ATMStreamControl), Slot/MAX_SLOTS, Slot%MAX_SLOTS, 0 )");
    if (Refused(code, kVcStreamControlFailed)) {
        return 0;
    }
    for (int32_t read = 1; read <= kConnectReads; ++read) {
        if (StopConditions()) {
            return 0;
        }
        VcStreamDetails& details = *pAtmStreamDetailedInfo;
        details.uiStartIndex = static_cast<uint16_t>(connection);
        details.uiCount = 1;
        code = GetPortStructure(slot, ATM_STREAM_DETAIL_INFO, static_cast<int32_t>(connection), 1,
                                &details, sizeof details, __LINE__,
                                "HTGetStructure( ATM_STREAM_DETAIL_INFO, c, 1, 0, "
                                "(void*)pAtmStreamDetailedInfo, sizeof(ATMStreamDetailedInfo), "
                                "Slot/MAX_SLOTS, Slot%MAX_SLOTS, 0 )");
        if (Refused(code, kVcStreamControlFailed)) {
            return 0;
        }
        if (details.status[0].ucState == kVcStreamConnected) {
            pAtmStream[connection].ulCellHeader = details.status[0].ulCellHeader;
            return 1;
        }
        if (read < kConnectReads) {
            Wait(kReadIntervalMs);
        }
    }
    FailWith(kVcStreamControlFailed);
    return 0;
}

void BenchInSvcTest::TearDownPort(size_t entry, const VcCardCapabilities&, bool) {
    PostStatus(kSigIlmiDeregisterStatus);
    PortCommand(entry, ATM_ILMI_DEREGISTER, __LINE__,
                "HTSetCommand( ATM_ILMI_DEREGISTER, 0, 0, 0, (void*)NULL, i/MAX_SLOTS, "
                "i%MAX_SLOTS, 0 )");
    PostStatus(kSigSaalReleaseStatus);
    PortCommand(entry, ATM_SAAL_RELEASE, __LINE__,
                "HTSetCommand( ATM_SAAL_RELEASE, 0, 0, 0, (void*)NULL, i/MAX_SLOTS, "
                "i%MAX_SLOTS, 0 )");
    PostStatus(kStatusClipRelease);
    PortCommand(entry, ATM_CLIP_RELEASE_CLIENT, __LINE__,
                "HTSetCommand( ATM_CLIP_RELEASE_CLIENT, 0, 0, 0, (void*)NULL, i/MAX_SLOTS, "
                "i%MAX_SLOTS, 0 )");
}

void BenchInSvcTest::AfterTearDown() { *pAtmVCDBInfo = VcVcdbInfo{}; }

} // namespace benchlib

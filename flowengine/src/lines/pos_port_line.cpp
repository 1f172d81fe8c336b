// The POS port's line: speed, CRC and scrambling, encapsulation, framing and SONET payload sent
// to the card, the PPP set-up of a PPP line, and the port's counters.
#include "api/port_exports.h"
#include "api/structure_exports.h"
#include "catalogue/qvtbx_constants.h"
#include "catalogue/structs/typed_structures.h"
#include "core/api_flag.h"
#include "core/flow_errors.h"
#include "core/time_source.h"
#include "lines/pos_port.h"
#include "ports/ethernet_counters_report.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <ostream>
#include <string>

namespace RillwayApi {

namespace {

constexpr uint32_t kCrc32Bytes = 4;
// The PPP status poll: once a second for up to 20 seconds. The status record reads as all ones
// until the card fills it; its bytes 16 and 17 are both 0 while the session is open.
constexpr uint32_t kPppPollMs = 1000;
constexpr uint32_t kMsPerSecond = 1000;
constexpr uint32_t kPppOpenTimeoutMs = 20 * kMsPerSecond;
constexpr uint8_t kUnreadStatus = 0xFF;
constexpr size_t kPppOpenStateAt = 16;

// The card's speed code of each of the port's speed codes (OC-3c to OC-192c).
struct CardSpeed {
    int32_t code;
    uint16_t cardCode;
};
constexpr CardSpeed kCardSpeeds[] = {
    {1, POS_SPEED_OC3},
    {2, POS_SPEED_OC12},
    {3, POS_SPEED_OC48},
    {4, POS_SPEED_OC192},
};

template <typename Record>
void SendStructure(const char* callText, int32_t iType, Record& record, uint32_t hub, uint32_t slot,
                   uint32_t port) {
    ChassisCall(callText, [&] {
        return HTSetStructure(iType, 0, 0, 0, &record, sizeof record, static_cast<int32_t>(hub),
                              static_cast<int32_t>(slot), static_cast<int32_t>(port));
    });
}

} // namespace

void CPosPort::ConfigureHardware() {
    const auto* speed = std::ranges::find_if(
        kCardSpeeds, [this](const CardSpeed& row) { return row.code == mSpeed; });
    if (speed != std::end(kCardSpeeds)) {
        POSCardSetSpeed setSpeed{};
        setSpeed.uiSpeed = speed->cardCode;
        SendStructure("HTSetStructure(POS_SET_SPEED, 0, 0, 0, &setSpeed, sizeof(POSCardSetSpeed), "
                      "mHub, mSlot, mPort)",
                      POS_SET_SPEED, setSpeed, mHub, mSlot, mPort);
    }
    POSCardLineConfig lineConfig{};
    lineConfig.ucCRC32Enabled = mPosCrcSize == kCrc32Bytes ? 1 : 0;
    lineConfig.ucScramble = mScramble != 0 ? 1 : 0;
    SendStructure("HTSetStructure(POS_CARD_LINE_CONFIG, 0, 0, 0, &lineConfig, "
                  "sizeof(POSCardLineConfig), mHub, mSlot, mPort)",
                  POS_CARD_LINE_CONFIG, lineConfig, mHub, mSlot, mPort);
    POSCardPortEncapsulation encapsulation{};
    encapsulation.ucEncapStyle = static_cast<uint8_t>(mPosEncapsulation);
    SendStructure("HTSetStructure(POS_CARD_PORT_ENCAP, 0, 0, 0, &encapsulation, "
                  "sizeof(POSCardPortEncapsulation), mHub, mSlot, mPort)",
                  POS_CARD_PORT_ENCAP, encapsulation, mHub, mSlot, mPort);
    POSConfig posConfig{};
    posConfig.ucFramingMode = mFramingMode;
    SendStructure("HTSetStructure(POS_CONFIG, 0, 0, 0, &posConfig, sizeof(POSConfig), mHub, "
                  "mSlot, mPort)",
                  POS_CONFIG, posConfig, mHub, mSlot, mPort);
    POSSonetPayloadConfig payload{};
    payload.ucType = mPayloadType;
    SendStructure("HTSetStructure(POS_SONET_PAYLOAD_CONFIG, 0, 0, 0, &payload, "
                  "sizeof(POSSonetPayloadConfig), mHub, mSlot, mPort)",
                  POS_SONET_PAYLOAD_CONFIG, payload, mHub, mSlot, mPort);
}

void CPosPort::StartAutoNegotiation() {
    if (mPosEncapsulation != kPosEncapsulationPpp) {
        return;
    }
    PPPParamCfg pppConfig{};
    FillPppParams(&pppConfig, mPpp);
    SendStructure("HTSetStructure(PPP_SET_CONFIG, 0, 0, 0, &pppConfig, sizeof(PPPParamCfg), mHub, "
                  "mSlot, mPort)",
                  PPP_SET_CONFIG, pppConfig, mHub, mSlot, mPort);
    if (Ipv6Enabled()) {
        // A line that carries IPv6 negotiates its IPv6 interface as well.
        PPPIPv6ParamCfg pppIpv6Config{};
        FillPppIpv6Params(&pppIpv6Config, mPpp);
        SendStructure("HTSetStructure(PPP_IPV6_CONFIG, 0, 0, 0, &pppIpv6Config, "
                      "sizeof(PPPIPv6ParamCfg), mHub, mSlot, mPort)",
                      PPP_IPV6_CONFIG, pppIpv6Config, mHub, mSlot, mPort);
    }
    PPPControlCfg pppControl{};
    DefaultPppControl(&pppControl);
    SendStructure("HTSetStructure(PPP_SET_CTRL, 0, 0, 0, &pppControl, sizeof(PPPControlCfg), "
                  "mHub, mSlot, mPort)",
                  PPP_SET_CTRL, pppControl, mHub, mSlot, mPort);
}

void CPosPort::CheckAutoNegotiation() {
    if (mPosEncapsulation != kPosEncapsulationPpp) {
        return;
    }
    const uint32_t start = ClockMs();
    while (!PppOpen()) {
        if (ClockMs() - start >= kPppOpenTimeoutMs) {
            RaiseFlowError("PPP of POS port " + mName + " is not up after " +
                               std::to_string(kPppOpenTimeoutMs / kMsPerSecond) + " seconds.",
                           kSeverityWarning, kErrorConfiguration, true);
            return;
        }
        ThrowIfStopRequested();
        SleepMs(kPppPollMs);
    }
}

bool CPosPort::PppOpen() {
    PPPStatusInfo status;
    std::memset(&status, kUnreadStatus, sizeof status);
    status.ulpppStatus[0] = 1; // one session
    const int32_t result = ChassisCall(
        "HTGetStructure(PPP_STATUS_INFO, 0, 0, 0, &status, sizeof(PPPStatusInfo), "
        "mHub, mSlot, mPort)",
        [&] {
            return HTGetStructure(PPP_STATUS_INFO, 0, 0, 0, &status, sizeof status,
                                  static_cast<int32_t>(mHub), static_cast<int32_t>(mSlot),
                                  static_cast<int32_t>(mPort));
        });
    const auto* bytes = reinterpret_cast<const uint8_t*>(&status);
    return result >= 0 && bytes[kPppOpenStateAt] == 0 && bytes[kPppOpenStateAt + 1] == 0;
}

bool CPosPort::WriteCountersReport(std::array<uint8_t, 92>& record, int32_t iteration,
                                   std::ostream* report) {
    const ErrorCounterReads reads = ReadErrorCounters(mSpeed, mHub, mSlot, mPort);
    const HTCountStructure& cs = reads.basic;
    if (cs.CRC == 0 && cs.OverSize == 0 && cs.UnderSize == 0 && reads.ipChecksum == 0 &&
        reads.dataIntegrity == 0) {
        return false;
    }
    if (report != nullptr && report->good()) {
        if (report->tellp() == std::streampos(0)) {
            WriteCountersHeader(*report, EthernetCounterColumns(), EthernetCountersRuleLength());
        }
        bool lastCountsSignature = false;
        uint64_t signatureSum = 0;
        const uint64_t transmitted =
            SumTransmittedOfSenders(mRxFlows, lastCountsSignature, signatureSum);
        WriteCountersRow(*report, iteration, mHub, mSlot, mPort,
                         {std::to_string(transmitted), "N/A", std::to_string(cs.RcvPkt), "N/A",
                          std::to_string(cs.Collision), std::to_string(cs.CRC),
                          std::to_string(cs.OverSize), std::to_string(cs.UnderSize),
                          std::to_string(cs.Align), std::to_string(reads.ipChecksum),
                          std::to_string(reads.dataIntegrity)});
    }
    PortErrorCounts counts{};
    counts.iteration = iteration;
    counts.hub = static_cast<int16_t>(mHub);
    counts.slot = static_cast<int16_t>(mSlot);
    counts.port = static_cast<int16_t>(mPort);
    counts.crcErrors = cs.CRC;
    counts.undersize = cs.UnderSize;
    counts.oversize = cs.OverSize;
    counts.ipChecksumErrors = reads.ipChecksum;
    counts.dataIntegrityErrors = reads.dataIntegrity;
    StorePortErrorCounts(record, counts);
    return true;
}

} // namespace RillwayApi

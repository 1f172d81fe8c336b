#include "ports/ethernet_wis_port.h"

#include "api/structure_exports.h"
#include "catalogue/qvtbx_constants.h"
#include "catalogue/structs/typed_structures.h"
#include "core/flow_errors.h"
#include "core/text_log.h"
#include "linerates.h"
#include "ports/ethernet_counters_report.h"
#include "ports/ethernet_phy_mode.h"
#include "testcore/object_factories.h"

#include <iterator>
#include <ostream>
#include <string>

namespace RillwayApi {

namespace {

struct ErrorInjectionRow {
    uint32_t mode;
    const char* text;
};
constexpr ErrorInjectionRow kErrorInjectionTexts[] = {
    {0, "No Error Injection"}, {1, "Framing Errors"},  {2, "Section BIP Errors"},
    {4, "Line BIP Errors"},    {8, "Path BIP Errors"}, {16, "Line AIS Alarm"},
    {32, "Line RDI Alarm"},    {64, "Path AIS Alarm"}, {128, "Section LOS Alarm"},
};

// The path signal label the sublayer is configured with.
constexpr uint8_t kPathSignalLabel = 26;

// A 64-bit line status count of the card's record, high half first.
uint64_t LineCount(const U64& count) { return uint64_t{count.high} << 32 | count.low; }

} // namespace

const char* ErrorInjectionText(uint32_t mode) {
    for (const ErrorInjectionRow& row : kErrorInjectionTexts) {
        if (row.mode == mode) {
            return row.text;
        }
    }
    return "Wrong Error Injection Mode";
}

CTextLog& CEthernetWISPort::Describe(CTextLog& log) {
    CEthernetPort::Describe(log);
    log.WriteText("CRC Size: ").WriteUnsigned(mLengthAdjust).WriteChar('\n');
    log.WriteText("Scramble: ").WriteByte(mScramble).WriteChar('\n');
    log.WriteText("Framing Mode: ").WriteByte(mFramingMode).WriteChar('\n');
    return log.WriteText("Error Injection : ")
        .WriteText(ErrorInjectionText(mErrorInjection))
        .WriteChar('\n');
}

void CEthernetWISPort::TakeWanPhySettings(const FlowEthernetPortPart& settings) {
    mErrorInjection = static_cast<uint32_t>(settings.wanPhySetting);
    mFramingMode = settings.wanPhyMode;
    mScramble = settings.wanPhyScramble;
}

void CEthernetWISPort::ConfigureWanPhy() {
    BKWISConfig mBKWISConfig{};
    mBKWISConfig.ulErrorInjectionMode = mErrorInjection;
    mBKWISConfig.ucFramingMode = mFramingMode;
    mBKWISConfig.ucScramble = mScramble;
    mBKWISConfig.ucPathSignalLabel = kPathSignalLabel;
    ChassisCall("HTSetStructure(BK_WIS_CONFIG ,0, 0, 0, &mBKWISConfig, sizeof(BKWISConfig), "
                "mHub, mSlot, mPort)",
                [&] {
                    return HTSetStructure(BK_WIS_CONFIG, 0, 0, 0, &mBKWISConfig,
                                          sizeof(BKWISConfig), mHub, mSlot, mPort);
                });
}

void CEthernetWISPort::ResetWanLineStatus() {
    ChassisCall("HTSetCommand(BK_WIS_LINE_STATUS_RESET,0,0,0, NULL, mHub, mSlot, mPort)", [&] {
        return HTSetCommand(BK_WIS_LINE_STATUS_RESET, 0, 0, 0, nullptr, mHub, mSlot, mPort);
    });
}

void CEthernetWISPort::CheckPhyMode() { CheckPhyModeFor(kPhyModeWan); }

int32_t CEthernetWISPort::GapToFrameRate(int32_t length, int32_t gap) {
    if (!IsTenGigabitCard()) {
        RaiseFlowError("Internal Error: Illegal 10Gig operation", kSeverityError, kErrorInternal,
                       true);
    }
    return hw_XGbE_W_fps_ifg(length, gap, mLanPhyRateFlag != 0 ? 1 : 0);
}

int32_t CEthernetWISPort::FrameRateToGap(int32_t length, int32_t framesPerSecond) {
    return hw_XGbE_W_gap_fps(length, framesPerSecond, mLanPhyRateFlag != 0 ? 1 : 0);
}

bool CEthernetWISPort::WriteCountersReport(PortErrorRecord& record, int32_t iteration,
                                           std::ostream* report) {
    BKWISLineStatusInfo mLineInfo{};
    ChassisCall("HTGetStructure(BK_WIS_LINE_STATUS_INFO,0, 0, 0, &mLineInfo, "
                "sizeof(BKWISLineStatusInfo), mHub, mSlot, mPort)",
                [&] {
                    return HTGetStructure(BK_WIS_LINE_STATUS_INFO, 0, 0, 0, &mLineInfo,
                                          sizeof(BKWISLineStatusInfo), mHub, mSlot, mPort);
                });
    const uint64_t sectionBip = LineCount(mLineInfo.u64SectionBIPErrors);
    const uint64_t lineBip = LineCount(mLineInfo.u64LineBIPErrors);
    const uint64_t lineFebe = LineCount(mLineInfo.u64LineFEBE);
    const uint64_t pathBip = LineCount(mLineInfo.u64PathBIPErrors);
    const uint64_t pathFebe = LineCount(mLineInfo.u64PathFEBE);
    const ErrorCounterReads reads = ReadErrorCounters(mSpeed, mHub, mSlot, mPort);
    const HTCountStructure& cs = reads.basic;
    if (cs.Collision == 0 && sectionBip == 0 && lineBip == 0 && lineFebe == 0 && pathBip == 0 &&
        pathFebe == 0 && reads.ipChecksum == 0 && reads.dataIntegrity == 0) {
        return false;
    }
    if (report != nullptr && report->good()) {
        if (report->tellp() == std::streampos(0)) {
            WriteCountersHeader(*report, WanPhyCounterColumns(), WanPhyCountersRuleLength());
        }
        bool lastCountsSignature = false;
        uint64_t signatureSum = 0;
        const uint64_t transmitted =
            SumTransmittedOfSenders(mRxFlows, lastCountsSignature, signatureSum);
        WriteCountersRow(*report, iteration, mHub, mSlot, mPort,
                         {std::to_string(transmitted), "N/A", std::to_string(cs.RcvPkt), "N/A",
                          std::to_string(cs.Collision), std::to_string(sectionBip),
                          std::to_string(pathBip), std::to_string(lineBip),
                          std::to_string(lineFebe), std::to_string(pathFebe),
                          std::to_string(reads.ipChecksum), std::to_string(reads.dataIntegrity)});
    }
    PortErrorCounts counts{};
    counts.iteration = iteration;
    counts.hub = static_cast<int16_t>(mHub);
    counts.slot = static_cast<int16_t>(mSlot);
    counts.port = static_cast<int16_t>(mPort);
    counts.crcErrors = cs.CRC;
    counts.sectionBipErrors = static_cast<uint32_t>(sectionBip);
    counts.pathBipErrors = static_cast<uint32_t>(pathBip);
    counts.lineBipErrors = static_cast<uint32_t>(lineBip);
    counts.lineFebe = static_cast<uint32_t>(lineFebe);
    counts.pathFebe = static_cast<uint32_t>(pathFebe);
    counts.ipChecksumErrors = reads.ipChecksum;
    counts.dataIntegrityErrors = reads.dataIntegrity;
    StorePortErrorCounts(record, counts);
    return true;
}

namespace {

RW_CPort* CreateWisPort() { return new CEthernetWISPort; }

// The factory creates this class for the WAN-PHY port type.
const bool kWisPortInstalled = [] {
    InstallPortClass(kFlowPortEthernetWanPhy, CreateWisPort);
    return true;
}();

} // namespace

} // namespace RillwayApi

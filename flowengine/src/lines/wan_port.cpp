// The WAN port's configuration from the record, its line rates and channel CRC sizes, its
// streams and the transmitted counts of its channels.
#include "lines/wan_port.h"

#include "api/structure_exports.h"
#include "catalogue/qvtbx_constants.h"
#include "core/api_flag.h"
#include "core/flow_errors.h"
#include "core/flow_settings.h"
#include "core/text_log.h"
#include "core/time_source.h"
#include "lines/wan_flow.h"
#include "testcore/flow_registry.h"
#include "testcore/object_factories.h"
#include "testcore/test_core.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>
#include <limits>
#include <string>

namespace RillwayApi {

namespace {

constexpr uint32_t kWanMaxTxStreams = 8000; // WN_STREAM_CNT_MAX
constexpr long double kDs3LineRate = 44210000.0L;
constexpr long double kDs0Rate = 64000.0L;
constexpr uint32_t kDs3LineDs0s = 24;
constexpr uint32_t kOtherLineDs0s = 1;
constexpr uint32_t kBackgroundBytes = 64;
constexpr double kNoOfferedLoad = -1.0;
// The flag bytes around a frame on the line, and what a frame occupies beyond its length with
// the longest CRC.
constexpr uint32_t kFlagBytes = 2;
constexpr uint32_t kFrameLineOverhead = 4 + kFlagBytes;

// Load units of ConvertLoad.
enum LoadUnit : int32_t {
    kUnitPercent = 0,
    kUnitMbits = 1,
    kUnitKbits = 2,
    kUnitBits = 3,
    kUnitFramesPerSecond = 4,
};
// The record's line settings and what the card takes for them. The DS3 loopback of the record
// counts 1 remote, 2 local; the card 1 local, 2 remote. T1 framing ESF (3) and E1 CRC4 on (5) are
// the card's framing 1 (its E1 CRC4 switch), SF (4) and CRC4 off (6) its 0; AMI (0) is 0 on both
// line kinds and B8ZS (1) or HDB3 (2) is 1.
constexpr uint32_t kRecordClockLooped = 1;
constexpr uint8_t kDs3Loopbacks[] = {WN_LOOPBACK_DISABLED, WN_LOOPBACK_REMOTE_PHY,
                                     WN_LOOPBACK_LOCAL_PHY};
constexpr uint8_t kRecordFirstBuildOut = 2; // "0_TO_110"
constexpr uint8_t kRecordEncodingAmi = 0;
constexpr uint8_t kRecordFramingEsf = 3;
constexpr uint8_t kRecordFramingCrc4 = 5;
// The record's link management (0 disabled, 1 LMI, 2 Annex-A, 3 Annex-D) as the card counts it.
constexpr uint8_t kLinkManagements[] = {C_DISABLE, C_LMI_PARM, C_ANNEX_A_PARM, C_ANNEX_D_PARM};
constexpr uint32_t kMsPerSecond = 1000;
constexpr uint32_t kStatusPollMs = 1000;
constexpr int32_t kNegativeLoad = -1;
constexpr int32_t kUnknownUnit = -2;

// Copies `count` entries of a record list (none for a null list).
template <typename Entry> std::vector<Entry> CopyList(const void* list, uint32_t count) {
    std::vector<Entry> entries;
    if (list != nullptr && count != 0) {
        const auto* first = static_cast<const Entry*>(list);
        entries.assign(first, first + count);
    }
    return entries;
}

} // namespace

CWanPort::CWanPort() = default;
CWanPort::~CWanPort() = default;

void CWanPort::Configure(FlowPortRecord* record) {
    RW_CPort::Configure(record);
    mMaxTxStreams = kWanMaxTxStreams;
    const FlowWanPortPart& wan = record->medium.wan;
    mClearChannel = mCardType == kWanDs3LineCard && wan.lineModeFlag != 0;
    mDs3Settings = wan.keptValue;
    mLines = CopyList<WanLineRecord>(wan.lines, wan.lineCount);
    mChannels = CopyList<WanChannelRecord>(wan.channels, wan.channelCount);
    mPvcs = CopyList<WanPvcRecord>(wan.pvcs, wan.pvcCount);
    mPppChannels = CopyList<WanPppRecord>(wan.pppEntries, wan.pppCount);
    mHdlcChannels = CopyList<WanHdlcRecord>(wan.fifthList, wan.fifthCount);
    if (mBackgroundPattern.IsRandom()) {
        mBackgroundPattern.FillRandom(kBackgroundBytes);
    }
}

CTextLog& CWanPort::Describe(CTextLog& log) {
    RW_CPort::Describe(log);
    log.WriteText("Clear Channel: ").WriteUnsigned(mClearChannel ? 1 : 0).WriteChar('\n');
    log.WriteText("Line Count: ")
        .WriteUnsigned(static_cast<uint32_t>(mLines.size()))
        .WriteChar('\n');
    for (const WanLineRecord& line : mLines) {
        log.WriteText("Line ").WriteInt(line.lineIndex).WriteText(" DS0s: ");
        log.WriteUnsigned(UsedDs0s(line)).WriteChar('\n');
    }
    log.WriteText("Channel Count: ")
        .WriteUnsigned(static_cast<uint32_t>(mChannels.size()))
        .WriteChar('\n');
    for (const WanChannelRecord& channel : mChannels) {
        log.WriteText("Channel ").WriteInt(channel.lineIndex).WriteChar(':');
        log.WriteInt(channel.channelPosition).WriteText(" Data Link: ");
        log.WriteUnsigned(channel.dataLink).WriteText(" CRC: ");
        log.WriteInt(channel.crcSize).WriteChar('\n');
    }
    log.WriteText("PVC Count: ").WriteUnsigned(static_cast<uint32_t>(mPvcs.size())).WriteChar('\n');
    return log;
}

void CWanPort::Validate() {
    RW_CPort::Validate();
    for (CFlow* flow : mTxFlows) {
        const auto* wan = dynamic_cast<const CWanFlow*>(flow);
        if (wan != nullptr && FindChannel(wan->TxLine(), wan->TxChannel()) == nullptr) {
            RaiseFlowError("Flow: " + flow->Name() + " uses line " + std::to_string(wan->TxLine()) +
                               " channel " + std::to_string(wan->TxChannel()) +
                               ", which is not set up on WAN port " + mName + ".",
                           kSeverityError, kErrorConfiguration, true);
        }
    }
}

// ----- lines and channels -----

uint32_t CWanPort::LineDs0Count() const {
    return mCardType == kWanDs3LineCard ? kDs3LineDs0s : kOtherLineDs0s;
}

uint32_t CWanPort::FirstTimeSlot() const { return mCardType == kWanE1LineCard ? 1 : 0; }

uint32_t CWanPort::UsedDs0s(const WanLineRecord& line) const {
    return static_cast<uint32_t>(
        std::count_if(line.ds0Channels, line.ds0Channels + LineDs0Count(),
                      [](int16_t channel) { return channel != kWanFreeDs0; }));
}

long double CWanPort::GetLineRate(int32_t line) const {
    if (mClearChannel) {
        return kDs3LineRate;
    }
    const auto found = std::find_if(mLines.begin(), mLines.end(),
                                    [line](const auto& entry) { return entry.lineIndex == line; });
    return found != mLines.end() ? kDs0Rate * UsedDs0s(*found) : 0.0L;
}

double CWanPort::GetLineRate() {
    if (mClearChannel) {
        return static_cast<double>(kDs3LineRate);
    }
    long double sum = 0.0L;
    for (const WanLineRecord& line : mLines) {
        sum += GetLineRate(line.lineIndex);
    }
    return static_cast<double>(sum);
}

long double CWanPort::GetChannelRate(int32_t line, int32_t channel) const {
    if (mClearChannel) {
        return kDs3LineRate;
    }
    const uint32_t ds0s = LineDs0Count();
    long double rate = 0.0L;
    for (const WanLineRecord& entry : mLines) {
        if (entry.lineIndex == line) {
            rate += kDs0Rate * static_cast<long double>(std::count(
                                   entry.ds0Channels, entry.ds0Channels + ds0s, channel));
        }
    }
    return rate;
}

bool CWanPort::ChannelsShareCrcSize() const {
    return std::all_of(mChannels.begin(), mChannels.end(), [this](const auto& channel) {
        return channel.crcSize == mChannels.front().crcSize;
    });
}

const WanChannelRecord* CWanPort::FindChannel(int32_t line, int32_t channel) const {
    const auto found =
        std::find_if(mChannels.begin(), mChannels.end(), [&](const WanChannelRecord& entry) {
            return (mClearChannel || entry.lineIndex == line) && entry.channelPosition == channel;
        });
    return found != mChannels.end() ? &*found : nullptr;
}

uint32_t CWanPort::ChannelCrcSize(int32_t line, int32_t channel) const {
    const WanChannelRecord* found = FindChannel(line, channel);
    return found != nullptr ? static_cast<uint32_t>(std::max(found->crcSize, 0)) : 0;
}

// ----- streams -----

void CWanPort::DefineStreams() {
    uint32_t next = 1;
    for (CFlow* flow : mTxFlows) {
        flow->DefineStreams(next);
        next += flow->StreamCount();
    }
}

void CWanPort::ClearStreams() {
    PacedCall("HTSetStructure(WN_STREAM_DEL_ALL, 0, 0, 0, NULL, 0, mHub, mSlot, mPort)", [&] {
        return HTSetStructure(WN_STREAM_DEL_ALL, 0, 0, 0, nullptr, 0, static_cast<int32_t>(mHub),
                              static_cast<int32_t>(mSlot), static_cast<int32_t>(mPort));
    });
}

void CWanPort::RoundFlowFrameLengths() {
    for (CFlow* flow : mTxFlows) {
        flow->SetFrameLength(flow->FrameLength(), 0);
    }
}

void CWanPort::ConfigureHardware() {
    const auto hub = static_cast<int32_t>(mHub), slot = static_cast<int32_t>(mSlot),
               port = static_cast<int32_t>(mPort);
    // The fill of the frames' bytes that no header covers.
    PacedCall("HTSetStructure(WN_FILL_PATTERN, 0, 0, 0, (void*)mBackgroundPattern.Bytes(), "
              "mBackgroundPattern.Size(), mHub, mSlot, mPort)",
              [&] {
                  return HTSetStructure(
                      WN_FILL_PATTERN, 0, 0, 0, const_cast<uint8_t*>(mBackgroundPattern.Bytes()),
                      static_cast<int32_t>(mBackgroundPattern.Size()), hub, slot, port);
              });
    // A new configuration frees the time slots the card holds from an earlier one, so the same
    // channels can be set up again on the next run.
    PacedCall("HTSetCommand(WN_START_CFG, 0, 0, 0, NULL, mHub, mSlot, mPort)",
              [&] { return HTSetCommand(WN_START_CFG, 0, 0, 0, nullptr, hub, slot, port); });
    for (const WanChannelRecord& channel : mChannels) {
        WNChannelPhysCfg physical{};
        physical.ulLineNo = static_cast<uint32_t>(std::max<int16_t>(channel.lineIndex, 0));
        physical.ulChannelNo = static_cast<uint32_t>(channel.channelPosition);
        physical.ulCount = 1;
        if (mClearChannel) {
            // A clear channel is the whole DS3: it takes every time slot of the line.
            std::fill_n(physical.ucTimeSlots, kDs3LineDs0s, uint8_t{1});
        }
        for (const WanLineRecord& line : mLines) {
            if (mClearChannel || line.lineIndex != channel.lineIndex) {
                continue;
            }
            // The words past the line's DS0s are unused and may hold anything.
            for (size_t ds0 = 0; ds0 < LineDs0Count(); ++ds0) {
                physical.ucTimeSlots[ds0 + FirstTimeSlot()] =
                    line.ds0Channels[ds0] == channel.channelPosition ? 1 : 0;
            }
        }
        physical.ucCRCOff = channel.crcSize == 0 ? 1 : 0;
        physical.ucUseCRC32 = channel.crcSize == 4 ? 1 : 0;
        PacedCall("HTSetStructure(WN_CHANNEL_PHYS_CFG, 0, 0, 0, (void*)&physical, "
                  "sizeof(WNChannelPhysCfg), mHub, mSlot, mPort)",
                  [&] {
                      return HTSetStructure(WN_CHANNEL_PHYS_CFG, 0, 0, 0, &physical,
                                            sizeof physical, hub, slot, port);
                  });
    }
    ConfigurePvcs();
    PacedCall("HTSetCommand(WN_COMMIT_CFG, 0, 0, 0, NULL, mHub, mSlot, mPort)",
              [&] { return HTSetCommand(WN_COMMIT_CFG, 0, 0, 0, nullptr, hub, slot, port); });
}

void CWanPort::ConfigurePvcs() {
    const auto hub = static_cast<int32_t>(mHub), slot = static_cast<int32_t>(mSlot),
               port = static_cast<int32_t>(mPort);
    for (const WanPvcRecord& pvc : mPvcs) {
        WNPVCCfg config{};
        config.ulDLCI = static_cast<uint16_t>(pvc.dlci);
        config.ulDLCICount = 1;
        config.ulLineNo = static_cast<uint32_t>(std::max<int16_t>(pvc.lineIndex, 0));
        config.ulChannelNo = static_cast<uint32_t>(pvc.channelPosition);
        config.ucPVCEnable = 1;
        config.ucEncapType = WN_RFC1490_RTD_NLPID;
        std::memcpy(config.ucLocalIPAddr, pvc.address, sizeof pvc.address);
        std::memcpy(config.ucNetMask, pvc.netmask, sizeof pvc.netmask);
        PacedCall("HTSetStructure(WN_PVC_CFG, 0, 0, 0, (void*)&config, sizeof(WNPVCCfg), mHub, "
                  "mSlot, mPort)",
                  [&] {
                      return HTSetStructure(WN_PVC_CFG, 0, 0, 0, &config, sizeof config, hub, slot,
                                            port);
                  });
    }
}

void CWanPort::StartAutoNegotiation() {
    const auto hub = static_cast<int32_t>(mHub), slot = static_cast<int32_t>(mSlot),
               port = static_cast<int32_t>(mPort);
    const auto ds3 = static_cast<uint32_t>(mDs3Settings);
    WNDS3LineCfg line{};
    line.ulCount = 1;
    line.ucClocking =
        (ds3 & 0xFFu) == kRecordClockLooped ? WN_LOOP_TIMED_CLOCK : WN_CARD_CLK_INTERNAL;
    line.ucLoopbackEnable = kDs3Loopbacks[std::min<uint32_t>((ds3 >> 8) & 0xFFu, 2)];
    line.ucLineFraming = (ds3 >> 16) & 0xFFu ? WN_DS3_M13_LINE_FRAMING : WN_DS3_CBIT_LINE_FRAMING;
    line.ucLineBuildout = (ds3 >> 24) & 0xFFu ? WN_DS3_BUILDOUT_GT225 : WN_DS3_BUILDOUT_LT225;
    line.ucLineEncoding = WN_DS3_ENCODING_B3ZS;
    line.ucChannelized = mClearChannel ? WN_DS3_UNCHANNELIZED : WN_DS3_CHANNELIZED;
    line.ucActive = 1;
    if (mCardType == kWanDs3LineCard) {
        PacedCall("HTSetStructure(WN_DS3_LINE_CFG, 0, 0, 0, (void*)&line, sizeof(WNDS3LineCfg), "
                  "mHub, mSlot, mPort)",
                  [&] {
                      return HTSetStructure(WN_DS3_LINE_CFG, 0, 0, 0, &line, sizeof line, hub, slot,
                                            port);
                  });
    }
    if (mClearChannel) {
        return;
    }
    for (const WanLineRecord& entry : mLines) {
        ConfigureT1E1Line(entry);
    }
}

void CWanPort::CheckAutoNegotiation() {
    for (const WanChannelRecord& channel : mChannels) {
        if (channel.dataLink != kWanLinkFrameRelay) {
            continue;
        }
        WNLMICfg lmi{};
        lmi.ulLineNo = static_cast<uint32_t>(std::max<int16_t>(channel.lineIndex, 0));
        lmi.ulChannelNo = static_cast<uint32_t>(channel.channelPosition);
        lmi.ulCount = 1;
        lmi.ucLinkMgmt =
            kLinkManagements[std::min<size_t>(channel.lmi, std::size(kLinkManagements) - 1)];
        lmi.ucUNIMode = channel.direction != 0 ? UNI_DCE : UNI_DTE;
        lmi.ucNN1 = channel.nN1;
        lmi.ucNN3 = channel.nN3;
        lmi.ucNT1 = channel.nT1;
        lmi.ucNT2 = channel.nT2;
        PacedCall("HTSetStructure(WN_LMI_CFG, 0, 0, 0, (void*)&lmi, sizeof(WNLMICfg), mHub, mSlot, "
                  "mPort)",
                  [&] {
                      return HTSetStructure(WN_LMI_CFG, 0, 0, 0, &lmi, sizeof lmi,
                                            static_cast<int32_t>(mHub), static_cast<int32_t>(mSlot),
                                            static_cast<int32_t>(mPort));
                  });
    }
    ConfigurePppChannels();
}

void CWanPort::ConfigureT1E1Line(const WanLineRecord& entry) {
    WNT1E1LineCfg line{};
    line.ulLineNo = static_cast<uint32_t>(std::max<int16_t>(entry.lineIndex, 0));
    line.ulCount = 1;
    line.ucClocking =
        entry.clock == kRecordClockLooped ? WN_LOOP_TIMED_CLOCK : WN_CARD_CLK_INTERNAL;
    line.ucLoopbackEnable = entry.loopback; // 0 disabled, 1 local, 2 remote, as the card counts
    line.ucLineBuildout =
        entry.buildOut >= kRecordFirstBuildOut
            ? static_cast<uint8_t>(entry.buildOut - kRecordFirstBuildOut + WN_DS1_0_TO_110_BUILDOUT)
            : static_cast<uint8_t>(WN_DS1_0_TO_110_BUILDOUT);
    line.ucLineEncoding =
        entry.encoding == kRecordEncodingAmi ? WN_DS1_AMI_ENCODING : WN_DS1_B8ZS_ENCODING;
    line.ucLineFraming = entry.framing == kRecordFramingEsf || entry.framing == kRecordFramingCrc4
                             ? WN_DS1_ESF_LINE_FRAMING
                             : WN_DS1_D4_LINE_FRAMING;
    line.ucActive = 1;
    PacedCall("HTSetStructure(WN_T1E1_LINE_CFG, 0, 0, 0, (void*)&line, sizeof(WNT1E1LineCfg), "
              "mHub, mSlot, mPort)",
              [&] {
                  return HTSetStructure(WN_T1E1_LINE_CFG, 0, 0, 0, &line, sizeof line,
                                        static_cast<int32_t>(mHub), static_cast<int32_t>(mSlot),
                                        static_cast<int32_t>(mPort));
              });
}

void CWanPort::WaitForLink() {
    const FlowCoreOptions& options = FlowOptions();
    // A clear-channel port's one line is the DS3 itself; its channel and PVCs follow as on a
    // channelised port.
    if (mClearChannel) {
        WaitUntilUp("The DS3 line", options.StatusCheckTimeoutDs3, [this] { return Ds3LineUp(); });
    } else {
        for (const WanLineRecord& line : mLines) {
            WaitUntilUp("Line " + std::to_string(line.lineIndex), options.StatusCheckTimeoutE1T1,
                        [&] { return LineUp(line); });
        }
    }
    for (const WanChannelRecord& channel : mChannels) {
        WaitUntilUp("Channel " + std::to_string(channel.channelPosition) + " of line " +
                        std::to_string(channel.lineIndex),
                    options.StatusCheckTimeoutChannel, [&] { return ChannelUp(channel); });
    }
    for (const WanChannelRecord& channel : mChannels) {
        if (channel.dataLink == kWanLinkPpp) {
            WaitUntilUp("PPP of channel " + std::to_string(channel.channelPosition) + " of line " +
                            std::to_string(channel.lineIndex),
                        options.StatusCheckTimeoutChannel, [&] { return PppUp(channel); });
        }
    }
    if (mPvcs.empty()) {
        return;
    }
    const WanPvcRecord* inactive = nullptr;
    if (!WaitUntilUp(
            "", options.StatusCheckTimeoutPvc,
            [&] {
                inactive = FirstInactivePvc();
                return inactive == nullptr;
            },
            false)) {
        RaiseFlowError("PVC " + std::to_string(inactive->dlci) + " of WAN port " + mName +
                           " is not active after " + std::to_string(options.StatusCheckTimeoutPvc) +
                           " seconds.",
                       kSeverityWarning, kErrorConfiguration, true);
    }
}

const WanPvcRecord* CWanPort::FirstInactivePvc() {
    WanPvcStatus status{};
    status.kind = kWanPvcActiveStatus;
    const int32_t result = PacedCall(
        "HTGetStructure(WN_PVC_STATUS, 0, 0, 0, (void*)&status, sizeof(WNPVCStatus), mHub, "
        "mSlot, mPort)",
        [&] {
            return HTGetStructure(WN_PVC_STATUS, 0, 0, 0, &status, sizeof status,
                                  static_cast<int32_t>(mHub), static_cast<int32_t>(mSlot),
                                  static_cast<int32_t>(mPort));
        });
    for (const WanPvcRecord& pvc : mPvcs) {
        if (result < 0 || !status.IsActive(static_cast<uint16_t>(pvc.dlci))) {
            return &pvc;
        }
    }
    return nullptr;
}

bool CWanPort::WaitUntilUp(const std::string& what, int32_t timeoutSeconds,
                           const std::function<bool()>& isUp, bool report) {
    const uint32_t start = ClockMs();
    const auto timeoutMs = static_cast<uint32_t>(std::max(timeoutSeconds, 0)) * kMsPerSecond;
    for (;;) {
        ThrowIfStopRequested();
        if (isUp()) {
            return true;
        }
        if (ClockMs() - start >= timeoutMs) {
            break;
        }
        SleepMs(kStatusPollMs);
    }
    if (!report) {
        return false;
    }
    RaiseFlowError(what + " of WAN port " + mName + " is not up after " +
                       std::to_string(timeoutSeconds) + " seconds.",
                   kSeverityWarning, kErrorConfiguration, true);
    return false;
}

bool CWanPort::Ds3LineUp() {
    WanDs3LineStatus status{};
    status.port = mPort;
    const int32_t result = PacedCall(
        "HTGetStructure(WN_DS3_LINE_STATUS, 0, 0, 0, (void*)&status, sizeof(WNDS3LineStatus), "
        "mHub, mSlot, mPort)",
        [&] {
            return HTGetStructure(WN_DS3_LINE_STATUS, 0, 0, 0, &status, sizeof status,
                                  static_cast<int32_t>(mHub), static_cast<int32_t>(mSlot),
                                  static_cast<int32_t>(mPort));
        });
    return result >= 0 && status.lineState == kWanDs3LineUp;
}

bool CWanPort::LineUp(const WanLineRecord& line) {
    WanT1E1LineStatus status{};
    status.lineNumber = static_cast<uint32_t>(std::max<int16_t>(line.lineIndex, 0));
    status.count = 1;
    const int32_t result =
        PacedCall("HTGetStructure(WN_T1E1_LINE_STATUS, 0, 0, 0, (void*)&status, "
                  "sizeof(WNT1E1LineStatus), mHub, mSlot, mPort)",
                  [&] {
                      return HTGetStructure(WN_T1E1_LINE_STATUS, 0, 0, 0, &status, sizeof status,
                                            static_cast<int32_t>(mHub), static_cast<int32_t>(mSlot),
                                            static_cast<int32_t>(mPort));
                  });
    return result >= 0 && status.frameSync != 0 && status.alarms == 0;
}

bool CWanPort::ChannelUp(const WanChannelRecord& channel) {
    WanChannelStatus status{};
    status.lineNumber = static_cast<uint32_t>(std::max<int16_t>(channel.lineIndex, 0));
    status.channelNumber = static_cast<uint32_t>(channel.channelPosition);
    const int32_t result = PacedCall(
        "HTGetStructure(WN_CHANNEL_STATUS, 0, 0, 0, (void*)&status, sizeof(WNChannelStatus), "
        "mHub, mSlot, mPort)",
        [&] {
            return HTGetStructure(WN_CHANNEL_STATUS, 0, 0, 0, &status, sizeof status,
                                  static_cast<int32_t>(mHub), static_cast<int32_t>(mSlot),
                                  static_cast<int32_t>(mPort));
        });
    return result >= 0 && status.channelState == kWanChannelUp;
}

uint64_t CWanPort::IterationFrames(uint32_t channelStreams, double framesPerSecond) const {
    const CTestCore* test = CurrentTest();
    if (test == nullptr || (test->OfferedLoadFlag() != 0 && !FlowOptions().OLoadPacketBased)) {
        return 0;
    }
    double frames = 0.0;
    if (test->TransmitsByFrameCount()) {
        uint32_t portStreams = 0;
        for (const CFlow* flow : mTxFlows) {
            portStreams += flow->StreamCount();
        }
        frames = portStreams != 0 ? static_cast<double>(mFrameCount) * channelStreams / portStreams
                                  : 0.0;
    } else {
        frames = framesPerSecond * test->Duration() / kMsPerSecond;
    }
    // A channel with nothing to count sends continuously; one that sends at all, at least one
    // frame.
    return frames > 0.0 && framesPerSecond > 0.0 ? std::max<uint64_t>(std::llround(frames), 1) : 0;
}

void CWanPort::SetupTransmit(int32_t /*mode*/) {
    const auto hub = static_cast<int32_t>(mHub), slot = static_cast<int32_t>(mSlot),
               port = static_cast<int32_t>(mPort);
    const double load = std::max(mLoad, 0.0);
    for (const WanChannelRecord& channel : mChannels) {
        const std::vector<CWanFlow*> flows = ChannelFlows(channel);
        uint32_t streams = 0;
        for (const CWanFlow* flow : flows) {
            streams += flow->StreamCount();
        }
        if (streams == 0) {
            continue;
        }
        const double bitsPerStream =
            static_cast<double>(GetChannelRate(channel.lineIndex, channel.channelPosition)) * load /
            100.0 / streams;
        const uint32_t crc = static_cast<uint32_t>(std::max(channel.crcSize, 0));
        std::vector<uint32_t> rates;
        double framesPerSecond = 0.0;
        for (CWanFlow* flow : flows) {
            const double frameBits = (flow->FrameLength() + crc + kFlagBytes) * 8.0;
            rates.push_back(static_cast<uint32_t>(bitsPerStream / frameBits));
            framesPerSecond += static_cast<double>(rates.back()) * flow->StreamCount();
            // The flow's share of the channel's load, as its streams share the channel.
            flow->SetLoadShare(load * flow->StreamCount() / streams);
        }
        // The channel sends the iteration's frames as one burst and stops, as the other ports
        // send theirs; an offered-load run (which the group's fixed-time run ends) sends
        // continuously.
        const uint64_t frames = IterationFrames(streams, framesPerSecond);
        WNChannelTxCfg transmit{};
        transmit.ulLineNo = static_cast<uint32_t>(std::max<int16_t>(channel.lineIndex, 0));
        transmit.ulChannelNo = static_cast<uint32_t>(channel.channelPosition);
        transmit.ulCount = 1;
        transmit.ucTXMode = frames != 0 ? WN_TX_SINGLE_BURST : WN_TX_CONTINUOUS;
        transmit.ulBurstCount =
            static_cast<uint32_t>(std::min<uint64_t>(frames, std::numeric_limits<uint32_t>::max()));
        PacedCall("HTSetStructure(WN_CHANNEL_TX_CFG, 0, 0, 0, (void*)&transmit, "
                  "sizeof(WNChannelTxCfg), mHub, mSlot, mPort)",
                  [&] {
                      return HTSetStructure(WN_CHANNEL_TX_CFG, 0, 0, 0, &transmit, sizeof transmit,
                                            hub, slot, port);
                  });
        for (size_t i = 0; i < flows.size(); ++i) {
            flows[i]->ApplyChannelRate(rates[i]);
        }
    }
}

void CWanPort::ComputeOfferedLoads() {
    CTestCore* test = CurrentTest();
    const double rate = GetLineRate();
    if (test == nullptr || test->OfferedLoadFlag() == 0 || mTxStreamCount == 0) {
        return;
    }
    double durationMs = test->Duration();
    if (durationMs == 0) {
        durationMs = std::max(
            1.0, static_cast<double>(static_cast<uint64_t>(std::max(0.0, test->DurationValue()))));
    }
    const double seconds = durationMs * 0.001;
    double sum = 0.0;
    for (CFlow* flow : mTxFlows) {
        const double bits = static_cast<double>(flow->FrameLength() + kFrameLineOverhead) * 8.0 *
                            static_cast<double>(test->FlowTxCount(flow));
        flow->SetLoadShare(rate > 0.0 ? bits / (seconds * rate) * 100.0 : kNoOfferedLoad);
        sum += bits;
    }
    mOfferedLoad = rate > 0.0 ? sum / (seconds * rate) * 100.0 : kNoOfferedLoad;
}

bool CWanPort::WriteCountersReport(std::array<uint8_t, 92>& /*record*/, int32_t /*iteration*/,
                                   std::ostream* /*report*/) {
    // The line cards keep no error counters that the report lists.
    return false;
}

double CWanPort::ConvertLoad(double value, int32_t unit) {
    if (mTxStreamCount == 0) {
        return 0.0;
    }
    if (value < 0.0) {
        return kNegativeLoad;
    }
    const double rate = GetLineRate();
    switch (unit) {
    case kUnitPercent:
        return value;
    case kUnitMbits:
        return rate > 0.0 ? value * 1e6 / rate * 100.0 : 0.0;
    case kUnitKbits:
        return rate > 0.0 ? value * 1e3 / rate * 100.0 : 0.0;
    case kUnitBits:
        return rate > 0.0 ? value / rate * 100.0 : 0.0;
    case kUnitFramesPerSecond: {
        double bits = 0.0;
        for (CFlow* flow : mTxFlows) {
            bits += static_cast<double>(flow->FrameLength() + kFrameLineOverhead) * 8.0 *
                    flow->StreamCount();
        }
        const double meanBits = bits / mTxStreamCount;
        return rate > 0.0 ? value * meanBits / rate * 100.0 : 0.0;
    }
    default:
        return kUnknownUnit;
    }
}

bool CWanPort::IsLoadAbove100(double value, int32_t unit) {
    return !(ConvertLoad(value, unit) <= 100.0);
}

// ----- transmitted counts -----

std::vector<CWanFlow*> CWanPort::ChannelFlows(const WanChannelRecord& channel) const {
    std::vector<CWanFlow*> flows;
    for (CFlow* flow : mTxFlows) {
        auto* wan = dynamic_cast<CWanFlow*>(flow);
        if (wan != nullptr && (mClearChannel || wan->TxLine() == channel.lineIndex) &&
            wan->TxChannel() == channel.channelPosition) {
            flows.push_back(wan);
        }
    }
    return flows;
}

uint64_t CWanPort::ReadChannelTxFrames(const WanChannelRecord& channel) {
    WanChannelInfo info{};
    info.lineNumber = static_cast<uint32_t>(std::max<int16_t>(channel.lineIndex, 0));
    info.channelNumber = static_cast<uint32_t>(channel.channelPosition);
    info.count = 1;
    const int32_t result = PacedCall(
        "HTGetStructure(WN_CHANNEL_INFO, 0, 0, 0, (void*)&info, sizeof(WNChannelInfo), mHub, "
        "mSlot, mPort)",
        [&] {
            return HTGetStructure(WN_CHANNEL_INFO, 0, 0, 0, &info, sizeof info,
                                  static_cast<int32_t>(mHub), static_cast<int32_t>(mSlot),
                                  static_cast<int32_t>(mPort));
        });
    return result >= 0 ? info.txFrames : 0;
}

const std::map<uint32_t, uint64_t>& CWanPort::TransmitCounts() {
    mTransmitCounts.clear();
    if (mTxStreamCount == 0) {
        return mTransmitCounts;
    }
    for (const WanChannelRecord& channel : mChannels) {
        const std::vector<CWanFlow*> flows = ChannelFlows(channel);
        std::vector<uint32_t> ids;
        for (const CWanFlow* flow : flows) {
            ids.insert(ids.end(), flow->StreamIds().begin(), flow->StreamIds().end());
        }
        if (ids.empty()) {
            continue;
        }
        const uint64_t frames = ReadChannelTxFrames(channel);
        const uint64_t share = frames / ids.size();
        uint64_t rest = frames % ids.size();
        for (const uint32_t id : ids) {
            mTransmitCounts.emplace(id, share + (rest > 0 ? 1 : 0));
            rest -= rest > 0 ? 1 : 0;
        }
    }
    return mTransmitCounts;
}

void CWanPort::ReleaseTransmitCounts() { mTransmitCounts.clear(); }

namespace {

RW_CPort* CreateWanPort() { return new CWanPort; }

// The factory creates this class for the WAN port type.
const bool kWanPortInstalled = [] {
    InstallPortClass(kFlowPortWan, CreateWanPort);
    return true;
}();

} // namespace

} // namespace RillwayApi

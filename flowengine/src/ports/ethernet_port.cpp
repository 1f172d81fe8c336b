#include "ports/ethernet_port.h"

#include "api/port_exports.h"
#include "api/stream_config_exports.h"
#include "api/structure_exports.h"
#include "catalogue/qvtbx_constants.h"
#include "catalogue/structs/typed_structures.h"
#include "core/flow_errors.h"
#include "core/text_log.h"
#include "model/not_built.h"
#include "testcore/object_factories.h"

#include <algorithm>
#include <cstring>
#include <initializer_list>

namespace RillwayApi {

namespace {

struct CardRange {
    int32_t first;
    int32_t last;
};

constexpr CardRange kStreamObjectCards[] = {{41, 42}, {47, 50}, {56, 63}, {65, 67}, {69, 76}};
constexpr CardRange kDualMediaCards[] = {{69, 74}};
constexpr CardRange kTenGigabitCards[] = {{66, 67}, {75, 76}};
constexpr CardRange kLaterTenGigabitCards[] = {{75, 76}};

// The most transmit streams by card group; 511 for every other card.
struct StreamLimit {
    std::initializer_list<CardRange> cards;
    uint32_t maxStreams;
};
const StreamLimit kStreamLimits[] = {
    {{{23, 24}, {40, 40}, {68, 68}}, 999},
    {{{32, 32}, {38, 38}, {9876, 9876}}, 8000},
    {{{69, 76}}, 2047},
};
constexpr uint32_t kDefaultMaxTxStreams = 511;

constexpr int32_t kSpeed1000 = 64;
constexpr int32_t kDuplexFull = 0;
constexpr uint8_t kGigabitOnlyNegotiation[] = {5, 6};
constexpr double kUnsetReserved824 = -1.0;

// Bytes of the frame check sequence that every Ethernet frame carries.
constexpr uint32_t kFrameCheckSequenceBytes = 4;

constexpr uint8_t kPaddingOn = 1;
constexpr uint8_t kPaddingOff = 0;
constexpr uint32_t kPlaceholderFrameLength = 64;

template <typename Ranges> bool InRanges(const Ranges& ranges, int32_t code) {
    return std::any_of(std::begin(ranges), std::end(ranges),
                       [code](const CardRange& r) { return code >= r.first && code <= r.last; });
}

} // namespace

CEthernetPort::CEthernetPort() { mLengthAdjust = kFrameCheckSequenceBytes; }

CEthernetPort::~CEthernetPort() = default;

CTextLog& CEthernetPort::Describe(CTextLog& log) {
    RW_CPort::Describe(log);
    log.WriteText("MAC Address: ").WriteMac(mMac.data()).WriteChar('\n');
    log.WriteText("Sequence Mode: ").WriteUnsigned(mSequenceMode).WriteChar('\n');
    log.WriteText("Start Stream: ").WriteUnsigned(mStartStream).WriteChar('\n');
    log.WriteText("Autonegotiation type: ").WriteInt(mAutoNegotiation).WriteChar('\n');
    return log.WriteChar('\n');
}

void CEthernetPort::Configure(FlowPortRecord* record) {
    RW_CPort::Configure(record);
    mKeyedSet.clear();
    mMulticastTxStreams.clear();
    mMaxTxStreams = kDefaultMaxTxStreams;
    for (const StreamLimit& limit : kStreamLimits) {
        if (InRanges(limit.cards, mCardType)) {
            mMaxTxStreams = limit.maxStreams;
        }
    }
    const FlowEthernetPortPart& ethernet = record->medium.ethernet;
    std::memcpy(mMac.data(), ethernet.macAddress, mMac.size());
    mStartStream = ethernet.startStream;
    mSequenceMode = ethernet.sequenceMode;
    if (std::ranges::find(kGigabitOnlyNegotiation, ethernet.autoNegotiation) !=
            std::end(kGigabitOnlyNegotiation) &&
        mSpeed != kSpeed1000 && mDuplex != kDuplexFull) {
        RaiseFlowError("Auto-Neogtiation mode on port " + mName +
                           " is only available for 1000BASE Full Duplex.",
                       kSeverityError, kErrorOutOfRange, true);
    }
    mReserved824 = kUnsetReserved824;
    mAutoNegotiation = ethernet.autoNegotiation;
    mCodecType = ethernet.codecType;
    mCodecFramesPerPacket = ethernet.codecFrames;
    mVlanTpid = ethernet.vlanTpid;
    mConfigured = 1;
    mImixLoadSum = 0.0F;
    if (IsStreamObjectCard()) {
        CreateStreamObject();
    }
    TakeWanPhySettings(ethernet);
    mReserved780 = 0;
    mLanPhyRateFlag = ethernet.lanPhyRateFlag;
}

bool CEthernetPort::IsStreamObjectCard() const { return InRanges(kStreamObjectCards, mCardType); }
bool CEthernetPort::IsDualMediaCard() { return InRanges(kDualMediaCards, mCardType); }
bool CEthernetPort::IsTenGigabitCard() { return InRanges(kTenGigabitCards, mCardType); }
bool CEthernetPort::IsLaterTenGigabitCard() const {
    return InRanges(kLaterTenGigabitCards, mCardType);
}

void CEthernetPort::ResizeIterationTables(int32_t iterations) {
    const auto n = static_cast<size_t>(std::max(iterations, 1));
    mRateSumPerIteration.resize(n, 0.0F);
    mRatedFlowsPerIteration.resize(n, 0);
    mRestFlowsPerIteration.resize(n, 0);
}

// ----- transmit padding -----

void CEthernetPort::EnablePadding() {
    if (mPaddingRequest) {
        return;
    }
    mPaddingRequest = true;
    SendPaddingMode(kPaddingOn, false);
}

void CEthernetPort::DisablePadding() {
    if (!mPaddingRequest) {
        return;
    }
    mPaddingRequest = false;
    SendPaddingMode(kPaddingOff, true);
}

void CEthernetPort::SendPaddingMode(uint8_t mode, bool disabling) {
    static constexpr char kCallText[] =
        "HTSetStructure(BK_TRANSMIT_PADDING_MODE,0,0,0,&paddingStruct, "
        "sizeof(BKTransmitPaddingMode), mHub,mSlot,mPort)";
    BKTransmitPaddingMode paddingStruct{};
    paddingStruct.ucEnable = mode;
    const auto send = [&] {
        return HTSetStructure(BK_TRANSMIT_PADDING_MODE, 0, 0, 0, &paddingStruct,
                              sizeof(BKTransmitPaddingMode), mHub, mSlot, mPort);
    };
    if (!disabling) {
        ChassisCall(kCallText, send);
        return;
    }
    // Switching padding off runs also while a stop is pending and never throws.
    for (;;) {
        int32_t result = 0;
        for (int attempt = 1; attempt <= kChassisCallTries; ++attempt) {
            result = send();
            if (result >= 0) {
                return;
            }
            if (attempt < kChassisCallTries) {
                SleepMs(kChassisRetryDelayMs);
            }
        }
        if (RaiseFlowError(ChassisCallFailureText(kCallText, result), kSeverityError,
                           kErrorChassisCall, false) != kAnswerRetry) {
            return;
        }
    }
}

// ----- the stream configuration object -----

void CEthernetPort::CreateStreamObject() {
    const int32_t handle = BKCreateStreamConfigObject();
    mStreamObject = handle > 0 ? static_cast<uint32_t>(handle) : 0;
    CreatePlaceholderStream();
}

void CEthernetPort::CreatePlaceholderStream() {
    BKStreamRequest dummyStream{};
    dummyStream.ulHandle = mStreamObject;
    dummyStream.uiCount = 1;
    ChassisCall("BKCreateStream(&dummyStream)", [&] { return BKCreateStream(&dummyStream); });

    BKProtocolHeaderRequest pHeaderInfo{};
    pHeaderInfo.ulHandle = mStreamObject;
    pHeaderInfo.uiCount = 1;
    pHeaderInfo.uiHeaderKind = BK_HEADER_ETHERNET;
    BKEthernetHeader etherHeader{};
    ChassisCall(
        "BKCreateProtocolHeader(&pHeaderInfo, &etherHeader, sizeof(BKEthernetHeader))", [&] {
            return BKCreateProtocolHeader(&pHeaderInfo, &etherHeader, sizeof(BKEthernetHeader));
        });

    pHeaderInfo.uiHeaderKind = BK_HEADER_IPV4;
    BKIPv4Header ipv4Header{};
    ChassisCall("BKCreateProtocolHeader(&pHeaderInfo, &ipv4Header, sizeof(BKIPv4Header))", [&] {
        return BKCreateProtocolHeader(&pHeaderInfo, &ipv4Header, sizeof(BKIPv4Header));
    });

    BKTxConfigRequest txUpdateConfig{};
    txUpdateConfig.ulHandle = mStreamObject;
    txUpdateConfig.uiCount = 1;
    BKTxConfig txConfig{};
    txConfig.ulFrameLength = kPlaceholderFrameLength;
    ChassisCall("BKUpdateTxConfig(&txUpdateConfig, &txConfig, sizeof(BKTxConfig))",
                [&] { return BKUpdateTxConfig(&txUpdateConfig, &txConfig, sizeof(BKTxConfig)); });
}

// ----- operations whose bodies come with the Ethernet stream, transmit, link and counter parts
// of the engine -----

uint32_t CEthernetPort::GetFrameLengthMultiple() {
    RaiseOperationNotBuilt("CEthernetPort::GetFrameLengthMultiple");
    return 1;
}

namespace {

RW_CPort* CreateEthernetPort() { return new CEthernetPort; }

// The factory creates this class for the Ethernet port type.
const bool kEthernetPortInstalled = [] {
    InstallPortClass(kFlowPortEthernet, CreateEthernetPort);
    return true;
}();

} // namespace

} // namespace RillwayApi

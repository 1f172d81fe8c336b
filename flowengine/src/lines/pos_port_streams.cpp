// The POS port's streams and loads: each flow defines its streams (as stream objects committed
// at the end on the cards that build them), each stream is rated for the port's load on the line
// rate, and loads convert between the units and percent of the line.
#include "api/stream_config_exports.h"
#include "core/flow_errors.h"
#include "lines/pos_port.h"
#include "ports/pos_wan.h"
#include "testcore/flow_registry.h"
#include "testcore/test_core.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace RillwayApi {

namespace {

// The placeholder stream of a new stream configuration object.
constexpr uint32_t kPlaceholderFrameLength = 60;
// The flag byte that closes every frame on the line.
constexpr uint32_t kFlagBytes = 1;
constexpr double kBitsPerByte = 8.0;
constexpr double kPercent = 100.0;
constexpr double kMsPerSecond = 1000.0;

// The load units of ConvertLoad and the results that refuse a value.
enum LoadUnit : int32_t {
    kUnitPercent = 0,
    kUnitMbps = 1,
    kUnitKbps = 2,
    kUnitBps = 3,
    kUnitFramesPerSecond = 4,
};
constexpr double kLoadNegative = -1.0;
constexpr double kLoadUnknownUnit = -2.0;
constexpr double kNoOfferedLoad = -1.0;

} // namespace

// ----- stream definition -----

void CPosPort::DefineStreams() {
    uint32_t first = 1;
    for (CFlow* flow : mTxFlows) {
        if (IsGigaloftCard()) {
            flow->DefineStreamObjects(first);
        } else {
            flow->DefineStreams(first);
        }
        first += flow->StreamCount();
    }
    CommitStreams();
}

void CPosPort::CommitStreams() {
    if (!IsGigaloftCard()) {
        return;
    }
    BKStreamConfigCommit bkCommit{};
    bkCommit.ulHandle = mStreamObject;
    bkCommit.iHub = static_cast<int32_t>(mHub);
    bkCommit.iSlot = static_cast<int32_t>(mSlot);
    bkCommit.iPort = static_cast<int32_t>(mPort);
    ChassisCall("BKCommitStreamConfigObject(&bkCommit)",
                [&] { return BKCommitStreamConfigObject(&bkCommit); });
}

void CPosPort::CreatePlaceholderStream() {
    BKStreamRequest dummyStream{};
    dummyStream.ulHandle = mStreamObject;
    dummyStream.uiCount = 1;
    ChassisCall("BKCreateStream(&dummyStream)", [&] { return BKCreateStream(&dummyStream); });

    BKProtocolHeaderRequest pHeaderInfo{};
    pHeaderInfo.ulHandle = mStreamObject;
    pHeaderInfo.uiCount = 1;
    pHeaderInfo.uiHeaderKind = BK_HEADER_PPP;
    BKPPPHeader pppHeader{};
    ChassisCall("BKCreateProtocolHeader(&pHeaderInfo, &pppHeader, sizeof(BKPPPHeader))", [&] {
        return BKCreateProtocolHeader(&pHeaderInfo, &pppHeader, sizeof(BKPPPHeader));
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

// ----- rates of the streams -----

uint32_t CPosPort::LineOverhead() const { return mPosCrcSize + kFlagBytes; }

double CPosPort::StreamRoundBits() const {
    double bits = 0.0;
    for (CFlow* flow : mTxFlows) {
        bits += static_cast<double>(flow->FrameLength() + LineOverhead()) * kBitsPerByte *
                flow->StreamCount() * flow->RateWeight();
    }
    return bits;
}

double CPosPort::StreamFrameRate(CFlow* flow) {
    const double roundBits = StreamRoundBits();
    if (roundBits <= 0.0 || mLoad <= 0.0) {
        return 0.0;
    }
    return std::floor(flow->RateWeight() * mLoad / kPercent * GetLineRate() / roundBits);
}

void CPosPort::SetStreamRates() {
    if (mTxFlows.empty()) {
        return;
    }
    double lowest = std::numeric_limits<double>::max();
    for (CFlow* flow : mTxFlows) {
        lowest = std::min(lowest, StreamFrameRate(flow));
    }
    const double gapUnit = LowRateFactor(lowest);
    uint32_t streamIndex = 1;
    for (CFlow* flow : mTxFlows) {
        flow->ApplyLoad(StreamFrameRate(flow), streamIndex, mLoad, mBurstSize, gapUnit);
        streamIndex += flow->StreamCount();
    }
}

void CPosPort::SetupTransmit(int32_t /*mode*/) {
    if (mTxFlows.empty()) {
        return;
    }
    SetStreamRates();
    if (mFrameCount == 0) {
        return;
    }
    double portRate = 0.0;
    for (CFlow* flow : mTxFlows) {
        portRate += StreamFrameRate(flow) * flow->StreamCount();
    }
    if (portRate <= 0.0) {
        RaiseFlowError("Load is too low to generate 1 packet per flow on port " + mName,
                       kSeverityError, kErrorConfiguration, true);
        return;
    }
    uint32_t framesPerBurst = 0;
    const uint32_t bursts = SetupFrameCountBursts(mTxStreamCount, portRate, framesPerBurst);
    SetFlowsBurstValue(static_cast<double>(bursts) * framesPerBurst);
}

// ----- frame sizes and offered loads -----

void CPosPort::RoundFlowFrameLengths() {
    for (CFlow* flow : mTxFlows) {
        flow->SetWireSize(flow->FrameLength() + LineOverhead());
    }
}

void CPosPort::ComputeOfferedLoads() {
    CTestCore* test = CurrentTest();
    if (test == nullptr || test->OfferedLoadFlag() == 0) {
        return;
    }
    double durationMs = test->Duration();
    if (durationMs == 0) {
        durationMs =
            static_cast<double>(static_cast<uint64_t>(std::max(0.0, test->DurationValue())));
    }
    const double bitsPerSecond = std::max(durationMs, 1.0) / kMsPerSecond * GetLineRate();
    double sum = 0.0;
    for (CFlow* flow : mTxFlows) {
        const double bits = static_cast<double>(test->FlowTxCount(flow)) *
                            (flow->FrameLength() + LineOverhead()) * kBitsPerByte;
        flow->SetLoadShare(bitsPerSecond > 0.0 ? bits / bitsPerSecond * kPercent : kNoOfferedLoad);
        sum += bits;
    }
    mOfferedLoad = bitsPerSecond > 0.0 ? sum / bitsPerSecond * kPercent : kNoOfferedLoad;
}

double CPosPort::ConvertLoad(double value, int32_t unit) {
    if (value < 0.0) {
        return kLoadNegative;
    }
    const double lineRate = GetLineRate();
    switch (unit) {
    case kUnitPercent:
        return value;
    case kUnitMbps:
        return lineRate > 0.0 ? value * 1e6 / lineRate * kPercent : 0.0;
    case kUnitKbps:
        return lineRate > 0.0 ? value * 1e3 / lineRate * kPercent : 0.0;
    case kUnitBps:
        return lineRate > 0.0 ? value / lineRate * kPercent : 0.0;
    case kUnitFramesPerSecond: {
        // Frames a second of the port's streams, each stream as often as the others.
        double bits = 0.0;
        uint32_t streams = 0;
        for (CFlow* flow : mTxFlows) {
            bits += static_cast<double>(flow->FrameLength() + LineOverhead()) * kBitsPerByte *
                    flow->StreamCount();
            streams += flow->StreamCount();
        }
        return lineRate > 0.0 && streams != 0 ? value * bits / streams / lineRate * kPercent : 0.0;
    }
    default:
        return kLoadUnknownUnit;
    }
}

bool CPosPort::IsLoadAbove100(double value, int32_t unit) {
    return ConvertLoad(value, unit) > kPercent;
}

} // namespace RillwayApi

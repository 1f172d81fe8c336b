// The POS port's record, identity, description, checks and line rate.
#include "lines/pos_port.h"

#include "api/stream_config_exports.h"
#include "core/flow_errors.h"
#include "core/text_log.h"
#include "lines/pos_flow.h"
#include "testcore/object_factories.h"

#include <algorithm>
#include <iterator>
#include <string>

namespace RillwayApi {

namespace {

// The cards of the first POS family: typed streams, at most 511 of them.
constexpr int32_t kLegacyPosCards[] = {30, 35, 36};
// The POS cards that build IPv6 streams themselves.
constexpr int32_t kIpv6PosCards[] = {41, 48, 56, 57, 58, 65};
constexpr uint32_t kLegacyMaxTxStreams = 511;
constexpr uint32_t kMaxTxStreams = 8000;
// Headers longer than this need the card's extended payload.
constexpr uint32_t kLargeHeaderBytes = 64;

// The CRC sizes a POS line takes, in bytes.
constexpr uint32_t kCrc16Bytes = 2;
constexpr uint32_t kCrc32Bytes = 4;

// The port's speed codes and the SONET payload rate of each (OC-3c to OC-192c), in bit/s.
struct PosSpeed {
    int32_t code;
    double payloadRate;
};
constexpr PosSpeed kPosSpeeds[] = {
    {1, 149.76e6},
    {2, 599.04e6},
    {3, 2396.16e6},
    {4, 9584.64e6},
};

template <typename Codes> bool IsOneOf(const Codes& codes, int32_t code) {
    return std::ranges::find(codes, code) != std::end(codes);
}

void RaiseCheck(const std::string& text) {
    RaiseFlowError(text, kSeverityError, kErrorConfiguration, true);
}

RW_CPort* CreatePosPort() { return new CPosPort; }

// The factory creates this class for the POS port type.
const bool kPosPortInstalled = [] {
    InstallPortClass(kFlowPortPos, CreatePosPort);
    return true;
}();

} // namespace

CPosPort::CPosPort() = default;

CPosPort::~CPosPort() = default;

void CPosPort::Configure(FlowPortRecord* record) {
    RW_CPort::Configure(record);
    const FlowPosPortPart& pos = record->medium.pos;
    mLengthAdjust = pos.crcSize;
    mScramble = pos.scramble;
    mFramingMode = pos.framingMode;
    mPayloadType = pos.payloadType;
    mPosMode = pos.posMode;
    mPpp = mPosEncapsulation == kPosEncapsulationPpp ? pos.ppp : FlowPppSettings{};
    mMaxTxStreams = IsLegacyPosCard() ? kLegacyMaxTxStreams : kMaxTxStreams;
    if (IsGigaloftCard() && mStreamObject == 0) {
        const int32_t handle = BKCreateStreamConfigObject();
        mStreamObject = handle > 0 ? static_cast<uint32_t>(handle) : 0;
        CreatePlaceholderStream();
    }
}

CTextLog& CPosPort::Describe(CTextLog& log) {
    RW_CPort::Describe(log);
    log.WriteText("CRC Size: ").WriteUnsigned(mPosCrcSize).WriteChar('\n');
    log.WriteText("Encapsulation: ").WriteUnsigned(mPosEncapsulation).WriteChar('\n');
    log.WriteText("Scramble: ").WriteUnsigned(mScramble).WriteChar('\n');
    log.WriteText("Framing Mode: ").WriteUnsigned(mFramingMode).WriteChar('\n');
    log.WriteText("Payload Type: ").WriteUnsigned(mPayloadType).WriteChar('\n');
    return log.WriteChar('\n');
}

void CPosPort::Validate() {
    RW_CPort::Validate();
    if (mPosCrcSize != kCrc16Bytes && mPosCrcSize != kCrc32Bytes) {
        RaiseCheck("Port " + mName + " has a CRC size of " + std::to_string(mPosCrcSize) +
                   " bytes; a POS port uses 2 or 4.");
    }
    if (mPosEncapsulation != kPosEncapsulationPpp && mPosEncapsulation != kPosEncapsulationHdlc) {
        RaiseCheck("Port " + mName + " has the encapsulation style " +
                   std::to_string(mPosEncapsulation) + "; a POS port uses 33 (PPP) or 37 (HDLC).");
    }
    if (GetLineRate() == 0.0) {
        RaiseCheck("This speed is not supported");
    }
}

double CPosPort::GetLineRate() {
    const auto* speed = std::ranges::find_if(
        kPosSpeeds, [this](const PosSpeed& row) { return row.code == mSpeed; });
    return speed != std::end(kPosSpeeds) ? speed->payloadRate : 0.0;
}

bool CPosPort::IsLegacyPosCard() { return IsOneOf(kLegacyPosCards, mCardType); }

bool CPosPort::SupportsIpv6() { return IsOneOf(kIpv6PosCards, mCardType); }

bool CPosPort::HasLargeHeaderFlow() {
    if (!IsGigaloftCard()) {
        return false;
    }
    return std::ranges::any_of(mTxFlows, [](CFlow* flow) {
        const auto* pos = dynamic_cast<const CPosFlow*>(flow);
        return pos != nullptr && pos->HeaderBytes() > kLargeHeaderBytes;
    });
}

} // namespace RillwayApi

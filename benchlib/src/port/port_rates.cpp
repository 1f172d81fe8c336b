// The rate state of a benchmark port: line speed, frame size, offered load, frame rate,
// inter-frame gap and the bounds of the rate search, and the burst count of a trial.
#include "port/bench_port.h"
#include "port/port_chassis_call.h"
#include "port/port_test_values.h"

#include "util/bench_error.h"
#include "util/bench_state.h"
#include "util/bench_utilities.h"

#include "api/structure_exports.h"
#include "catalogue/qvtbx_constants.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace benchlib {
namespace {

constexpr uint32_t kDefaultLineSpeed = 10000000;
constexpr uint32_t kDefaultFrameRate = 14881;
constexpr int32_t kDefaultGapBits = 96;
constexpr double kFullLoad = 100.0;

constexpr uint32_t kFastEthernet = 100000000;

constexpr int32_t kGapLimit = 1600000000;
constexpr int32_t kGapMax = kGapLimit - 1;
constexpr int32_t kFrGapMax = 1016;
constexpr int32_t kBitsPerByte = 8;
constexpr int32_t kFastEthernetGapStep = 4;

// ATM: cells carry 48 bytes of the frame and its 8-byte AAL5 trailer.
constexpr uint32_t kCellPayload = 48, kAal5Trailer = 8;
constexpr int32_t kAtmCapabilitySize = 28;
constexpr uint32_t kCellRate25M = 59259, kCellRateOc3 = 353207;

constexpr uint32_t kBurstLimit = 16777216;
// The code of the burst-limit message: the reporter shows it whatever StopOnError says, asking
// as it does for every error of a running test.
constexpr int32_t kBurstLimitCode = 20;

uint32_t AtLoad(uint32_t rate, double load) {
    return std::max<uint32_t>(1, static_cast<uint32_t>(rate * load * 0.01));
}

} // namespace

int32_t GigabitGapGranularity(std::string_view model) {
    const auto has = [model](std::string_view part) {
        return model.find(part) != std::string_view::npos;
    };
    if (has("170") || has("180")) {
        return 8;
    }
    if (has("210") || has("220")) {
        return 16;
    }
    return 32;
}

void BenchPort::ResetRates() {
    ulRateBound = {0, 0, 0, kDefaultFrameRate};
    ulTrialResult.fill(0);
    ulLineSpeed = kDefaultLineSpeed;
    ulBurstCount = kDefaultFrameRate;
    ulFrameSize = TestFrameSize();
    dLoad = kFullLoad;
    ulMaxFrameRate = kDefaultFrameRate;
    ulGapBits = kDefaultGapBits;
    ulGapLow = ulGapHigh = ulGapLimit = 0;
}

void BenchPort::SetLineSpeed(uint32_t bps) {
    if (uiPortType != CT_WAN_FRAME_RELAY) {
        ulLineSpeed = bps;
        return;
    }
    ulLineSpeed = ReadCardModel() == "Lambda-580" ? NearestWanLineSpeed(bps) : bps;
}

int32_t BenchPort::GetMinGapBits() const {
    switch (ulLineSpeed) {
    case kTokenRing4M:
        return 8;
    case kTokenRing16M:
        return 40;
    case kGigabit:
        return 96;
    default:
        return IsFrameRelay() ? 8 : 96;
    }
}

int32_t BenchPort::GetPreambleBits() const {
    if (ulLineSpeed == kTokenRing4M || ulLineSpeed == kTokenRing16M) {
        return 8;
    }
    return IsFrameRelay() ? 0 : 64;
}

int32_t BenchPort::GetFramingBits() const {
    if (ulLineSpeed == kTokenRing4M || ulLineSpeed == kTokenRing16M) {
        return 72;
    }
    return IsFrameRelay() ? 16 : 32;
}

uint32_t BenchPort::SetFrameSize(uint32_t size) {
    ulFrameSize = size;
    if (IsAtmSignaling()) {
        const uint32_t cells = (size + kAal5Trailer + kCellPayload - 1) / kCellPayload;
        std::array<uint8_t, kAtmCapabilitySize> capability{};
        BENCH_PORT_CALL(HTGetStructure(ATM_CARD_CAPABILITY, 0, 0, 0, capability.data(),
                                       kAtmCapabilitySize, iHub, iSlot, iPort));
        uint32_t cellRate = 0;
        std::memcpy(&cellRate, capability.data(), sizeof(cellRate));
        if (cellRate == kCellRate25M) {
            ulLineSpeed = 25000000;
        } else if (cellRate == kCellRateOc3) {
            ulLineSpeed = 155000000;
        }
        ulMaxFrameRate = cellRate / cells;
        ulRateBound[3] = AtLoad(ulMaxFrameRate, dLoad);
        ulRateBound[0] = 0;
        ulRateBound[1] = 1 + static_cast<uint32_t>(ulMaxFrameRate * TestMaxRate() * 0.01);
        ulRateBound[2] = ulRateBound[3];
        return ulMaxFrameRate;
    }
    if (IsFrameRelay()) {
        const int32_t gapControl = FR->Line.ucGapCtl;
        const int32_t gap = gapControl != 0 ? kBitsPerByte * gapControl : kBitsPerByte;
        ulMaxFrameRate = BenchFrameRate(static_cast<int32_t>(size), gap, ulLineSpeed);
        ulRateBound[3] = AtLoad(ulMaxFrameRate, dLoad);
        ulRateBound[0] = 0;
        ulRateBound[1] = ulMaxFrameRate + 1;
        ulRateBound[2] = ulRateBound[3];
        ulGapBits = std::min(std::max(kBitsPerByte * gapControl, GetMinGapBits()), kFrGapMax);
        ulGapLow = ulGapHigh = ulGapLimit = ulGapBits;
        return ulMaxFrameRate;
    }

    const auto frameSize = static_cast<int32_t>(size);
    ulMaxFrameRate = BenchFrameRate(frameSize, GetMinGapBits(), ulLineSpeed);
    const uint32_t target = AtLoad(ulMaxFrameRate, dLoad);
    ulGapBits = static_cast<int32_t>(
        std::min(BenchGapBits(target, frameSize, ulLineSpeed), static_cast<uint32_t>(kGapMax)));
    const uint32_t rate = BenchFrameRate(frameSize, ulGapBits, ulLineSpeed);
    ulRateBound = {0, rate + 1, rate, rate};
    ulGapBits = std::max(ulGapBits, GetMinGapBits());

    if (ulLineSpeed == kGigabit) {
        const int32_t step = GigabitGapGranularity(ReadCardModel());
        ulGapBits = static_cast<int32_t>(std::lround(static_cast<double>(ulGapBits) / step)) * step;
        ApplyGapRate(size);
    } else if (ulLineSpeed == kFastEthernet) {
        ulGapBits -= ulGapBits % kFastEthernetGapStep;
        ApplyGapRate(size);
    }

    ulGapLimit = kGapLimit;
    ulGapHigh = std::min(ulGapBits, kGapMax);
    ulGapLow = ulGapHigh - 1;
    return ulRateBound[2];
}

void BenchPort::ApplyGapRate(uint32_t size) {
    const uint32_t rate = std::min(
        BenchFrameRate(static_cast<int32_t>(size), ulGapBits, ulLineSpeed), ulMaxFrameRate);
    ulRateBound = {0, rate + 1, rate, rate};
}

int32_t BenchPort::SetBurstCount(uint32_t count) {
    const std::string model = ReadCardModel();
    if ((model == "Kappa-430" || model == "Kappa-420A") && count > kBurstLimit) {
        char text[256];
        std::snprintf(text, sizeof(text),
                      "Port(%d,%d,%d): The number of frames scheduled is more than the maximum "
                      "of 16,777,216 supported by the card.\nPlease reduce the duration of the "
                      "test to 112 seconds or less, or increase the frame size.",
                      iHub + 1, iSlot + 1, iPort + 1);
        BenchReportError(__LINE__, kPortUnit, kBurstLimitCode, text, kMessageQuestion);
        BenchRunStatus = kAnswerAborted;
        return 0;
    }
    if (count == 0) {
        return 0;
    }
    ulBurstCount = count;
    if (IsFrameRelay()) {
        FR->Card.ulBurstCnt = count;
    }
    return 1;
}

} // namespace benchlib

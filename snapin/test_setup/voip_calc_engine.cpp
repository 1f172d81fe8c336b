#include "test_setup/voip_calc_engine.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace wickmere {

namespace {

struct Codec {
    double packetsPerSecond;
    int32_t lineBitsPerInterval; // at 10 Mbit/s
    int32_t voiceFrameBits;      // the whole Ethernet frame, without preamble and gap
    int32_t capVoiceOnly;        // the 10 Mbit/s port's limits
    int32_t capWithData;
};
constexpr std::array<Codec, 3> kCodecs = {{
    {50.0, 200000, 1744, 103, 77},
    {100.0 / 3.0, 300000, 624, 255, 206},
    {50.0, 200000, 624, 246, 137},
}};

constexpr int32_t kVlanTagBits = 32;
constexpr int32_t kPreambleAndGapBits = 160; // 8 bytes of preamble, 12 of minimum gap
constexpr int32_t kPreambleBits = 64;
constexpr int32_t kTwoPreamblesBits = 128;
constexpr int64_t kTenMegabit = 10000000;
constexpr int64_t kHundredMegabit = 100000000;
constexpr int32_t kHundredMegabitFactor = 10;
constexpr double kPercent = 0.01;
constexpr int32_t kMinDataFrame = 64;
constexpr int32_t kMaxDataFrame = 1500;

// The 100 Mbit/s port's limit by the number of data flows.
constexpr int32_t kCapNoData = 512;
constexpr int32_t kCapFewData = 490;
constexpr int32_t kFewDataFlows = 66;
constexpr int32_t kManyDataFlows = 767;
constexpr int32_t kMaxDataFlows = 1023;
constexpr int32_t kManyDataBudget = 1536;
constexpr int32_t kManyDataShare = 3;

int32_t truncated(double v) {
    if (!std::isfinite(v)) {
        return 0;
    }
    constexpr double kLow = std::numeric_limits<int32_t>::min();
    constexpr double kHigh = std::numeric_limits<int32_t>::max();
    return int32_t(std::clamp(std::trunc(v), kLow, kHigh));
}

} // namespace

const std::array<VoipErrorText, kVoipErrorCount> kVoipErrorTexts = {{
    {"No Error"},
    {"The current configuration exceeds the available bandwidth specified by the %load.\n"
     "Increase the start load(%)."},
    {"The current configuration exceeds the available bandwidth specified by the %load.\n"
     "Increase the start load(%) or reduce the size of the data frame."},
    {"The current configuration reduces the frame gap to a value less than the minimum gap.\n"
     "Reduce the number of voice flows or reduce the size of the data frame."},
    {"The current configuration creates data frames that are below the minimum frame size. \n"
     "Reduce the number of voice flows"},
    {"The current configuration exceeds the maximum number of flows allowable.\n"
     "Reduce the number of voice flows or data flows."},
    {"The current configuration exceeds the maximum number of voice flows allowable.\n"
     "Reduce the number of Voice flows."},
    {"The current configuration exceeds the maximum size of the data frame.\n"
     "Reduce the size of the data frame."},
    {"The current configuration exceeds the maximum number of data flows allowable.\n"
     "Reduce the number of data flows."},
    {"The current configuration must have at least 1 voice stream present."},
    {"The current configuration will not transmit data frames.\n"
     "Reduce the data frame size or increase the load(%)."},
}};

const char* VoipErrorMessage(int32_t code) {
    if (code < 0 || size_t(code) >= kVoipErrorTexts.size()) {
        return "";
    }
    return kVoipErrorTexts[size_t(code)].text;
}

void VoipCalcEngine::Calculate(VoipCalcRecord& record, int32_t& error) {
    rec_ = &record;
    error_ = &error;
    error = kVoipNoError;
    if (record.voiceFlows <= 0) {
        error = kVoipNoVoiceFlow;
        return;
    }
    Limits();
    if (!PortLimits()) {
        return;
    }
    FinalRates();
}

void VoipCalcEngine::Limits() {
    const VoipCalcRecord& r = *rec_;
    loadFraction_ = r.load * kPercent;
    const Codec& codec = kCodecs[r.codec == 1 || r.codec == 2 ? size_t(r.codec) : 0];
    packetsPerSecond_ = codec.packetsPerSecond;
    lineBitsPerInterval_ = codec.lineBitsPerInterval;
    voiceFrameBits_ = codec.voiceFrameBits;
    dataFrameBits_ = r.dataFrameLength * 8;
    if (r.vlanTag != 0) {
        voiceFrameBits_ += kVlanTagBits;
        dataFrameBits_ += kVlanTagBits;
    }
    lineRate_ = kTenMegabit;
    if (r.portSpeed == 1) {
        lineRate_ = kHundredMegabit;
        lineBitsPerInterval_ *= kHundredMegabitFactor;
    }
    // Without any load there is no gap to compute: no flow fits.
    if (loadFraction_ <= 0) {
        gap_ = 0;
        maxVoiceFlows_ = 0;
        return;
    }
    gap_ = truncated((dataFrameBits_ + kPreambleAndGapBits) / loadFraction_ - kPreambleBits -
                     dataFrameBits_);
    const double divisor = r.dataFlows == 0 ? double(voiceFrameBits_) + kPreambleAndGapBits
                                            : double(voiceFrameBits_) + 2.0 * gap_ +
                                                  kTwoPreamblesBits + dataFrameBits_;
    maxVoiceFlows_ = divisor > 0 ? truncated(lineBitsPerInterval_ * loadFraction_ / divisor) : 0;
}

bool VoipCalcEngine::PortLimits() {
    const int32_t data = rec_->dataFlows;
    int32_t cap = 0;
    if (rec_->portSpeed != 1) {
        const Codec& codec =
            kCodecs[rec_->codec == 1 || rec_->codec == 2 ? size_t(rec_->codec) : 0];
        cap = data == 0 ? codec.capVoiceOnly : codec.capWithData;
    } else if (data < 0 || data > kMaxDataFlows) {
        *error_ = kVoipTooManyDataFlows;
        return false;
    } else if (data == 0) {
        cap = kCapNoData;
    } else if (data <= kFewDataFlows) {
        cap = kCapFewData;
    } else if (data <= kManyDataFlows) {
        cap = (kManyDataBudget - data) / kManyDataShare;
    } else {
        cap = kMaxDataFlows - data;
    }
    maxVoiceFlows_ = std::min(maxVoiceFlows_, cap);
    return true;
}

void VoipCalcEngine::FinalRates() {
    VoipCalcRecord& r = *rec_;
    r.dataFrameLengthOut = r.dataFrameLength;
    r.dataFlowsOut = r.dataFlows;
    const double available = double(lineRate_) * loadFraction_;
    if (r.dataFlows == 0) {
        VoiceOnlyRates(available);
    } else {
        MixedRates(available);
    }
    r.maxVoiceFlows = maxVoiceFlows_;
    if (maxVoiceFlows_ < r.voiceFlows) {
        *error_ = kVoipTooManyVoiceFlows;
    }
}

void VoipCalcEngine::VoiceOnlyRates(double available) {
    VoipCalcRecord& r = *rec_;
    const double bits = double(r.voiceFlows) * voiceFrameBits_ * packetsPerSecond_;
    if (bits > available) {
        *error_ = kVoipOverBandwidth;
    }
    r.bitRate = truncated(bits);
    r.frameRate = truncated(r.voiceFlows * packetsPerSecond_);
    r.gap = 0;
}

void VoipCalcEngine::MixedRates(double available) {
    VoipCalcRecord& r = *rec_;
    if (r.dataFrameLength > kMaxDataFrame) {
        *error_ = kVoipDataFrameTooLarge;
    } else if (r.dataFrameLength < kMinDataFrame) {
        *error_ = kVoipDataFrameTooSmall;
    }
    // Data frames that fit between two voice frames of one flow.
    const int64_t interval = lineBitsPerInterval_ / r.voiceFlows;
    const int64_t spare = interval - gap_ - voiceFrameBits_ - kPreambleBits;
    const int64_t perDataFrame = int64_t(dataFrameBits_) + gap_ + kPreambleBits;
    const int64_t lastFrame = int64_t(dataFrameBits_) + kPreambleAndGapBits;
    int64_t fit = 0;
    if (perDataFrame > 0 && lastFrame > 0) {
        fit = spare / perDataFrame;
        fit += (interval - perDataFrame * fit - gap_ - voiceFrameBits_ - kPreambleBits) / lastFrame;
    }
    if (fit < 1) {
        *error_ = kVoipNoDataFrameFits;
    }
    const double bits =
        double(r.voiceFlows) * (double(fit) * dataFrameBits_ + voiceFrameBits_) * packetsPerSecond_;
    if (bits > available) {
        *error_ = kVoipOverBandwidthWithData;
    }
    r.bitRate = truncated(bits);
    r.frameRate = truncated(double(fit + 1) * r.voiceFlows * packetsPerSecond_);
    r.gap = gap_;
}

} // namespace wickmere

// The voice flow calculator's arithmetic: how many voice-over-IP flows a 10 or 100 Mbit/s
// Ethernet port carries at a load, alone or between data frames, and the bit and frame rates of
// the mix. It reads and writes nothing but the record it is given.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace wickmere {

struct VoipCalcRecord {
    int32_t vlanTag = 0;   // 1: every frame carries a 4-byte VLAN tag
    int32_t portSpeed = 0; // 0: 10 Mbit/s, 1: 100 Mbit/s
    int32_t codec = 0;     // 0: G.711, 1: G.723, 2: G.729
    int32_t voiceFlows = 0;
    int32_t dataFlows = 0; // 0: voice only
    int32_t dataFrameLength = 0;
    int32_t load = 0; // percent of the line rate
    int32_t dataFrameLengthOut = 0;
    int32_t dataFlowsOut = 0;
    int32_t maxVoiceFlows = 0;
    int32_t gap = 0; // bit times after each data frame
    int32_t bitRate = 0;
    int32_t frameRate = 0;
};
static_assert(sizeof(VoipCalcRecord) == 52);
static_assert(offsetof(VoipCalcRecord, load) == 24);
static_assert(offsetof(VoipCalcRecord, frameRate) == 48);

enum VoipCalcError : int32_t {
    kVoipNoError = 0,
    kVoipOverBandwidth = 1,
    kVoipOverBandwidthWithData = 2,
    kVoipGapTooSmall = 3,
    kVoipDataFrameTooSmall = 4,
    kVoipTooManyFlows = 5,
    kVoipTooManyVoiceFlows = 6,
    kVoipDataFrameTooLarge = 7,
    kVoipTooManyDataFlows = 8,
    kVoipNoVoiceFlow = 9,
    kVoipNoDataFrameFits = 10,
};

// The messages, one fixed text record per error code.
struct VoipErrorText {
    char text[200];
};
static_assert(sizeof(VoipErrorText) == 200);
inline constexpr size_t kVoipErrorCount = 11;
extern const std::array<VoipErrorText, kVoipErrorCount> kVoipErrorTexts;
const char* VoipErrorMessage(int32_t code);

class VoipCalcEngine {
public:
    void Calculate(VoipCalcRecord& record, int32_t& error);

private:
    void Limits();
    bool PortLimits();
    void FinalRates();
    void VoiceOnlyRates(double available);
    void MixedRates(double available);

    VoipCalcRecord* rec_ = nullptr;
    int32_t* error_ = nullptr;
    double packetsPerSecond_ = 0;
    int32_t lineBitsPerInterval_ = 0;
    int32_t voiceFrameBits_ = 0;
    int32_t dataFrameBits_ = 0;
    int64_t lineRate_ = 0;
    double loadFraction_ = 0;
    int32_t maxVoiceFlows_ = 0;
    int32_t gap_ = 0;
};

} // namespace wickmere

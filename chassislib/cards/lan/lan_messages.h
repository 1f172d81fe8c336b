// The controller messages of the 10/100 LAN cards: their codes and the host forms of their
// bodies. A host form holds the fields of a body in wire order, each in host byte order; the
// LAN codec turns it into the big-endian body and back (lan_codec.cpp).
#pragma once

#include <cstddef>
#include <cstdint>

namespace qvtbx::lan {

enum MessageCode : uint16_t {
    kClearCounters = 0x0210,
    kCaptureSetup = 0x0240,
    kTransmitConfig = 0x0250,
    kPortConfig = 0x0251,
    kProtocolConfig = 0x0255,
    kTriggerConfig = 0x0260,
    kVfd1Config = 0x0261,
    kVfd2Config = 0x0262,
    kVfd3Config = 0x0263,
    kAlternateTx = 0x0264,
    kFillPattern = 0x0280,
    kAlternateData = 0x0281,
    kVfd3Data = 0x0290,
    kVlanTags = 0x0291,
    kWriteMii = 0x02A1,
    kCounters = 0x0610,
    kRates = 0x0611,
    kExtendedCounters = 0x0613,
    kCountersB = 0x0614,
    kRatesB = 0x0615,
    kPhyStatus = 0x0620,
    kEnhancedStatus = 0x0622,
    kCaptureCount = 0x0642,
    kCaptureIndex = 0x0643,
    kCaptureFrame = 0x0644,
    kTransmitConfigInfo = 0x0650,
    kPortConfigInfo = 0x0651,
    kProtocolConfigInfo = 0x0655,
    kVfd1ConfigInfo = 0x0661,
    kVfd2ConfigInfo = 0x0662,
    kVfd3ConfigInfo = 0x0663,
    kFillPatternInfo = 0x0680,
    kVfd3DataInfo = 0x0690,
    kReadMii = 0x06A1,
    kFindMii = 0x06A2,
    kClearStreams = 0x0724,
    kHistogramMode = 0x0783,
    kStop = 0x0810,
    kRun = 0x0811,
    kStep = 0x0812,
    kCaptureStart = 0x0813,
    kCaptureStop = 0x0814,
    kHistogramReset = 0x101F,
    kCaptureIndexB = 0x1054,
    kCountersLong = 0x9000,
    kRatesLong = 0x9001,
};

inline constexpr int32_t kMaxCaptureFrames = 96;
inline constexpr int32_t kMaxVlanTags = 1023;
inline constexpr int32_t kCaptureFrameBytes = 2048;
inline constexpr int32_t kVfd3BufferBytes = 2044;

#pragma pack(push, 1)

// 0x0250 and its read-back 0x0650.
struct TransmitConfig {
    uint16_t dataLength;
    uint8_t mode;
    uint8_t randomBackground;
    uint32_t frameGapTicks;
    uint32_t burstGapTicks;
    uint32_t burstCount;
    uint32_t multiBurstCount;
    uint8_t gapNotPositive;
    uint8_t crcErrors;
    uint8_t symbolErrors;
    uint8_t dribble;
    uint8_t alignErrors;
    uint8_t randomLength;
    uint8_t negativeGap;
    uint8_t ipChecksum;
    uint8_t vlanEnable;
    uint8_t ipChecksumError;
    uint8_t jumboFrames;
    uint8_t arpOptimization;
    uint8_t extendedPppoe;
    uint8_t reserved[3];
};
static_assert(sizeof(TransmitConfig) == 36);
static_assert(offsetof(TransmitConfig, gapNotPositive) == 20 &&
              offsetof(TransmitConfig, negativeGap) == 26 &&
              offsetof(TransmitConfig, extendedPppoe) == 32);

// 0x0251 and its read-back 0x0651.
struct PortConfig {
    uint8_t speedDuplex;
    uint8_t preambleBytes;
    uint8_t crc16;
    uint8_t flowControlPause;
    uint8_t zero4;
    uint8_t one5;
    uint16_t zero6;
    uint8_t backoffAggressiveness;
    uint8_t collisions;
    uint16_t collisionCount;
    uint8_t one12;
    uint8_t antiPartitioning;
    uint8_t rsmiiSelect;
    uint8_t mdioAccessSelect;
    uint32_t reserved;
};
static_assert(sizeof(PortConfig) == 20);
static_assert(offsetof(PortConfig, backoffAggressiveness) == 8 &&
              offsetof(PortConfig, collisionCount) == 10 &&
              offsetof(PortConfig, rsmiiSelect) == 14);

// 0x0260: both triggers and their combination.
struct TriggerConfig {
    uint8_t pattern1[6];
    uint16_t offset1;
    uint8_t range1;
    uint8_t zero;
    uint8_t pattern2[6];
    uint16_t offset2;
    uint8_t range2;
    uint8_t combination;
};
static_assert(sizeof(TriggerConfig) == 20);
static_assert(offsetof(TriggerConfig, pattern2) == 10 &&
              offsetof(TriggerConfig, combination) == 19);

// 0x0261 and 0x0262 (read back as 0x0661 and 0x0662).
struct VfdConfig {
    uint8_t pattern[6];
    uint16_t offset;
    uint32_t cycleCount;
    uint32_t blockCount;
    uint8_t range;
    uint8_t enable;
    uint8_t kind;
    uint8_t zero;
};
static_assert(sizeof(VfdConfig) == 20);
static_assert(offsetof(VfdConfig, range) == 16);

// 0x0263 (read back as 0x0663).
struct Vfd3Config {
    uint16_t offset;
    uint16_t range;
    uint16_t patternCount;
    uint8_t enable;
    uint8_t zero;
};
static_assert(sizeof(Vfd3Config) == 8);

// 0x0264.
struct AlternateConfig {
    uint32_t alternateCount;
    uint16_t dataLength;
    uint8_t zero6;
    uint8_t crcErrors;
    uint8_t symbolErrors;
    uint8_t dribble;
    uint8_t zero10;
    uint8_t anyError;
    uint8_t enabled;
    uint8_t zero13[3];
};
static_assert(sizeof(AlternateConfig) == 16);

// 0x0255 (read back as 0x0655).
struct ProtocolConfig {
    uint8_t addresses[32]; // destination and source MAC, destination and source IP, net mask,
                           // response mask, default gateway
    uint32_t protocolResponse;
    uint32_t protocolGenerate;
    uint32_t arpPeriod;
    uint32_t pingPeriod;
};
static_assert(sizeof(ProtocolConfig) == 48);

// 0x0240.
struct CaptureSetup {
    uint16_t words[4];
};
static_assert(sizeof(CaptureSetup) == 8);

// 0x02A1 and the request of 0x06A1; the reply of 0x06A1 and 0x06A2 fills the first three.
struct MiiAccess {
    uint16_t address;
    uint16_t reg;
    uint16_t value;
    uint16_t zero;
};
static_assert(sizeof(MiiAccess) == 8);

// 0x0643 (and 0x1054) request.
struct CaptureIndexRequest {
    uint32_t firstFrame;
    uint32_t frameCount;
};
static_assert(sizeof(CaptureIndexRequest) == 8);

// One frame of the capture index reply.
struct CaptureIndexEntry {
    uint32_t word0;
    uint32_t word1;
    uint32_t status;
    uint32_t time;
};
static_assert(sizeof(CaptureIndexEntry) == 16);

// 0x0644 reply: the frame's word, then its bytes.
struct CaptureFrame {
    uint32_t word;
    uint8_t bytes[kCaptureFrameBytes];
};
static_assert(sizeof(CaptureFrame) == 2052);

// 0x0291: the VLAN tag list.
struct VlanTagList {
    uint16_t count;
    uint16_t tags[kMaxVlanTags];
};
static_assert(sizeof(VlanTagList) == 2048);

#pragma pack(pop)

// Counter reply 0x0610 (short format): nine 64-bit counters as high and low words, then two
// latency words.
enum CounterWord : int32_t {
    kTxFramesLow = 1,
    kRxFramesLow = 3,
    kRxBytesLow = 5,
    kUndersizeLow = 7,
    kOversizeLow = 9,
    kAlignLow = 11,
    kCrcLow = 13,
    kTriggerLow = 15,
    kCollisionLow = 17,
    kLatencyFirst = 18,
    kLatencySecond = 19,
};
// Rate reply 0x0611: nine rates in the counters' order.
enum RateWord : int32_t {
    kTxRate,
    kRxRate,
    kRxByteRate,
    kUndersizeRate,
    kOversizeRate,
    kAlignRate,
    kCrcRate,
    kTriggerRate,
    kCollisionRate,
};
inline constexpr int32_t kCounterWords = 20;
inline constexpr int32_t kLongCounterWords = 38;
inline constexpr int32_t kRateWords = 9;
inline constexpr int32_t kLongRateWords = 12;
inline constexpr int32_t kExtendedWords = 14;

} // namespace qvtbx::lan

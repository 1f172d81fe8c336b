// The process-wide tuning values of the section "[Flow Core]" of the configuration file
// "rillwy.ini", read at every set-up, and the opening of the engine's logs at set-up.
#pragma once

#include <cstdint>
#include <istream>
#include <string>
#include <string_view>

namespace RillwayApi {

inline constexpr char kConfigFileName[] = "rillwy.ini";
inline constexpr char kFlowCoreSection[] = "[Flow Core]";
inline constexpr char kMessageLogName[] = "MsgLog.txt";
inline constexpr char kWanDebugLogName[] = "WanDebug.txt";

struct FlowCoreOptions {
    bool Express = false;
    bool DumpInput = false;
    bool DumpHistogram = false;
    bool OneAS = true;
    bool UseRouteFile = false;
    bool HideBgpProxy = true;
    uint16_t ICMP_ID = 0xAAAA;
    bool CyclicSupportAll = true;
    bool ArpDstIp = true;
    int32_t ArpExtraWaitTime = 0;
    uint32_t CyclicArpingWaitTime = 0;
    uint32_t ClassicGigCardArpWaitTime = 500;
    int32_t QvSetTimeout = 15000;
    bool SupportClockFreq40MHz = false;
    uint32_t MinFramesizeClassicPOS = 0;
    int32_t DelayForLoadSetupTm = 3000;
    bool DIErrorEnabled = false;
    uint32_t SleepTime = 100;
    uint32_t PreLearningPhaseDelay = 0;
    uint32_t L2TrainingTxDurationElongation = 2000;
    uint32_t ExternalTimeReferenceDelay = 0xFFFFFFFFu; // -1: no GPS delay is sent
    bool OverwriteChassisSyncMode = false;
    bool txprompt = false;
    float Delta110FwVerSupportIgmpMultiVlan = 2.0F;
    uint32_t ToolvaneVerSupportDelta110IgmpMultiVlan = 0x31E0000;
    uint32_t LibCmdMinTimeInterval = 200;
    uint32_t LibCmdExtraDelayDuration = 1000;
    int32_t LibCmdExtraDelayInsertFreq = 100;
    int32_t StatusCheckTimeoutDs3 = 20;
    int32_t StatusCheckTimeoutE1T1 = 30;
    int32_t StatusCheckTimeoutChannel = 20;
    int32_t StatusCheckTimeoutPvc = 10;
    bool DlciGlobalNumberingConvention = true;
    bool FlowWanDebug = false;
    uint32_t NeighborDiscoveryWaitTime = 3000;
    bool ProbeDuringNeighborDiscovery = true;
    int32_t NumBitsForIPv6Prefix = 128;
    bool AlternateKeyHash = true;
    bool TurnOffToolvaneCM = false;
    uint32_t StrayStreamsPerPort = 50;
    bool TenGigDeficitIdleCount = true; // key "10GigDeficitIdleCount"
    bool OneTenCustomStreamId = true;   // key "110CustomStreamId"
    bool OLoadPacketBased = false;
    uint32_t StartOfTxSamplingDelay = 600;
    bool WriteBackMulticastGroupOrientedResults = false;
    bool VerifyTxStart = true;
    bool NoAtmArpReply = false;

    // The name and password the PPP records carry until the port's own settings replace them
    // (key "DefaultPppCredential", at most 31 characters). Never logged or shown.
    std::string DefaultPppCredential = "PLOVER";

    // Not settable by a key.
    std::string historyFileName = "histlog.csv";
    // Turned on by the test set-up (bit 4 of the record's override mask): 10-gigabit ports then
    // take TenGigDeficitIdleCount.
    uint8_t useFlowCoreDeficitIdleCount = 0;

    // Resets every field to its default, then applies the "[Flow Core]" section of the file.
    void Load(const std::string& path);
};

// The settings object, created with its defaults on first use.
FlowCoreOptions& FlowOptions();

// Reads lines until one equals the header; a line longer than 99 characters is read in pieces of
// 99. False at the end.
bool ReadSectionHeader(std::istream& stream, std::string_view header);
// True when the line starts with the key.
bool KeyMatches(std::string_view line, std::string_view key);

// Called when the loaded settings ask for blocking mode (TurnOffToolvaneCM): the engine switches
// the chassis library back to blocking mode and makes the non-blocking switch pending again.
using BlockingModeHook = void (*)();
void SetBlockingModeHook(BlockingModeHook hook);

} // namespace RillwayApi

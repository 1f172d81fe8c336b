// The test parameters of the set-up, kept as sections and keys of the open profile's settings
// file: written before every store of the set-up archive and read before every load, in one
// list of keys for both directions.
#include "core/message_box.h"
#include "core/parameter_io.h"
#include "core/snapin_settings.h"
#include "core/test_list.h"
#include "object/wickmere_in.h"
#include "test_setup/individual_tests_page.h"
#include "test_setup/learning_page.h"
#include "test_setup/options_general_page.h"
#include "test_setup/sample_iteration_page.h"
#include "test_setup/test_iterations_page.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <strings.h>
#include <type_traits>

namespace wickmere {

namespace {

// Archive versions from which keys changed their form or came to exist.
constexpr int32_t kIntLoadsBefore = 101000;
constexpr int32_t kEvenBucketsFrom = 110015;
constexpr int32_t kTextDurationsFrom = 110019;
constexpr int32_t kSteppedLoadingForcedBefore = 140001;
constexpr int32_t kIgmpKeysFrom = 200011;
constexpr int32_t kPacketRateKeysFrom = 200013;
constexpr int32_t kFastModeFrom = 200020;

constexpr uint32_t kMinCustomFrame = 38;
constexpr uint32_t kMaxCustomFrame = 65536;
constexpr int32_t kBucketDigits = 8;
constexpr int32_t kIntervalDigits = 3;
constexpr const char* kIntervalDefault = "1.000";
constexpr const char* kCommentBreak = "\r\n";
constexpr const char* kStoredCommentBreak = "^^";
constexpr int32_t kUnchanged = -1;
// The iteration keys with the place of their test's iteration numbers (tests 2, 3, 6, 7).
constexpr std::pair<const char*, size_t> kIterationKeys[] = {{"LatDistributionIter", 0},
                                                             {"MaxLatOverTimeIter", 2},
                                                             {"MaxLatSnapshotIter", 1},
                                                             {"MaxLatTrackerIter", 3}};
constexpr const char* kAbstractKeys[] = {"Username",   "Phonenumber",     "Email",    "Company",
                                         "DateOfTest", "DeviceUnderTest", "Comments", "Department"};
struct ChartKey {
    const char* key;
    TestIndex test;
};
constexpr ChartKey kChartKeys[] = {
    {"ChartStyle_Throughput", TestIndex::Throughput},
    {"ChartStyle_Jumbo", TestIndex::Jumbo},
    {"ChartStyle_Frameloss", TestIndex::FrameLoss},
    {"ChartStyle_Latency", TestIndex::Latency},
    {"ChartStyle_Jitter", TestIndex::Jitter},
    {"ChartStyle_LOT", TestIndex::LatencyOverTime},
    {"ChartStyle_Snapshot", TestIndex::LatencySnapshot},
    {"ChartStyle_Tracker", TestIndex::Tracking},
};

std::string ReplaceAll(std::string text, const std::string& from, const std::string& to) {
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at)) {
        text.replace(at, from.size(), to);
        at += to.size();
    }
    return text;
}

// A flag stored as 1 when it is 1, else 0.
int32_t OneOrZero(int32_t value) { return value == 1 ? 1 : 0; }

std::string JoinSizes(const std::vector<uint32_t>& sizes) {
    std::string text;
    for (uint32_t size : sizes) {
        text += (text.empty() ? "" : ",") + std::to_string(size);
    }
    return text;
}

std::vector<uint32_t> SplitSizes(const std::string& text) {
    std::vector<uint32_t> sizes;
    size_t at = 0;
    while (at <= text.size()) {
        const size_t comma = std::min(text.find(',', at), text.size());
        const std::string part = text.substr(at, comma - at);
        if (!part.empty()) {
            const long long value = std::strtoll(part.c_str(), nullptr, 10);
            if (value >= kMinCustomFrame && value <= kMaxCustomFrame) {
                sizes.push_back(uint32_t(value));
            }
        }
        at = comma + 1;
    }
    return sizes;
}

constexpr int64_t kMaxInt32 = std::numeric_limits<int32_t>::max();
constexpr int64_t kMsPerSecond = 1000;
constexpr const char* kCorrectedValues =
    "These test parameters of the profile were outside their ranges and were set to their "
    "defaults or limits: ";

// Holds values read from the profile to the ranges their pages allow: a value below its range
// takes its default, one above it the range's maximum. The keys it changed are noted for the
// user.
class RangeKeeper {
public:
    template <class T>
    void Whole(const char* key, T& member, int64_t min, int64_t max, std::type_identity_t<T> dflt) {
        const int64_t value = StoredValue(member);
        if (value < min) {
            member = dflt;
        } else if (value > max) {
            member = T(max);
        } else {
            return;
        }
        Note(key);
    }
    void Real(const char* key, double& member, double min, double max, double dflt) {
        if (std::isnan(member) || member < min) {
            member = dflt;
        } else if (member > max) {
            member = max;
        } else {
            return;
        }
        Note(key);
    }
    const std::string& Corrected() const { return corrected_; }

private:
    // The value as the profile holds it: an unsigned 32-bit member is stored as an int, so a
    // negative number typed into the file reads back as its wrapped form.
    template <class T> static int64_t StoredValue(T member) {
        if constexpr (std::is_same_v<T, uint32_t>) {
            return int64_t(int32_t(member));
        } else {
            return int64_t(member);
        }
    }
    void Note(const char* key) {
        corrected_ += (corrected_.empty() ? "" : ", ") + std::string(key);
    }
    std::string corrected_;
};

} // namespace

void CWickmereIn::KeepLoadedParametersInRange() {
    using Iterations = CTestSetupGeneral;
    using Learning = CTestSetupLearning;
    RangeKeeper keep;
    TestParameters& p = setup_.Parameters().test;
    const TestParameters newParams;
    keep.Whole("Duration", p.duration, 1, Iterations::kMaxTime, newParams.duration);
    keep.Whole("Burst", p.burst, 1, Iterations::kMaxBurst, newParams.burst);
    // The total frame count, burst size times burst count, is held in 64 bits to its range.
    const int64_t maxBursts =
        std::min<int64_t>(Iterations::kMaxSpin, int64_t(Iterations::kMaxFrames) / p.burst);
    keep.Whole("BurstCount", p.burstCount, 1, maxBursts,
               std::min<uint32_t>(newParams.burstCount, uint32_t(maxBursts)));
    keep.Real("StartLoad", p.startLoad, Iterations::kMinLoad, Iterations::kMaxLoad,
              newParams.startLoad);
    keep.Real("StepLoad", p.stepLoad, 0, Iterations::kMaxLoad, newParams.stepLoad);
    if (p.steppedLoading == 1) { // per-port loads take their count from their table
        const int32_t maxLoads =
            Iterations::SteppedCount(p.startLoad, p.stepLoad, Iterations::kMaxLoad);
        keep.Whole("NumLoads", p.numberOfLoads, 1, maxLoads,
                   std::min(newParams.numberOfLoads, maxLoads));
    }
    keep.Whole("StartFrameSize", p.frameSizeStart, Iterations::kMinFrameSize,
               Iterations::kMaxFrameSize, newParams.frameSizeStart);
    keep.Whole("StepFrameSize", p.frameSizeStep, 0, Iterations::kMaxFrameSize,
               newParams.frameSizeStep);
    keep.Whole("StopFrameSize", p.frameSizeEnd, Iterations::kMinFrameSize,
               Iterations::kMaxFrameSize, newParams.frameSizeEnd);

    LearningSettings& l = setup_.Parameters().learning;
    const LearningSettings newLearning;
    keep.Whole("LearnCount", l.count, 1, Learning::kMaxCount, newLearning.count);
    keep.Whole("LearnFrameSize", l.frameSize, Learning::kMinFrameSize, Learning::kMaxFrameSize,
               newLearning.frameSize);
    keep.Whole("ARPDelay", l.arpDelay, 0, Learning::kMaxDelay, newLearning.arpDelay);
    keep.Whole("CyclicARPDelay", l.cyclicArpDelay, 0, Learning::kMaxDelay,
               newLearning.cyclicArpDelay);
    keep.Whole("PreLearningDelay", l.preLearningDelay, 0, Learning::kMaxWait,
               newLearning.preLearningDelay);

    GlobalOptions& o = setup_.Parameters().options;
    const GlobalOptions newOptions;
    keep.Whole("Tx to counter read delay (mS)", o.txToCounterDelayMs, 0, kMaxInt32,
               newOptions.txToCounterDelayMs);
    keep.Whole("Delay Before Transmit(mS)", o.delayBeforeTransmitMs, 0, kMaxInt32,
               newOptions.delayBeforeTransmitMs);
    keep.Whole("MPLS LSP setup timer(mS)", o.mplsSetupTimerMs, kMsPerSecond, kMaxInt32,
               newOptions.mplsSetupTimerMs);

    SampleIteration& s = setup_.Parameters().sampleIteration;
    const SampleIteration newSample;
    keep.Whole("SampleIterDuration", s.duration, 1, CTestSetupSampleIteration::kMaxDuration,
               newSample.duration);
    keep.Real("SampleIterPortLoad", s.load, CTestSetupSampleIteration::kMinLoad,
              CTestSetupSampleIteration::kMaxLoad, newSample.load);
    keep.Whole("PacketrateSamplingInterval", s.packetRateInterval, COptions::kMinSamplingInterval,
               kMaxInt32, newSample.packetRateInterval);

    const PerTestSettings newPerTest;
    keep.Real("Interval", setup_.Parameters().perTest.latencyOverTimeInterval,
              CTestSetupIndividualTests::kMinInterval, double(Iterations::kMaxTime),
              newPerTest.latencyOverTimeInterval);
    keep.Whole("Count", setup_.Parameters().perTest.snapCount, 1,
               CTestSetupIndividualTests::kMaxCapture, newPerTest.snapCount);
    keep.Real("Start", setup_.Parameters().perTest.snapStart, 0,
              CTestSetupIndividualTests::kMaxCaptureStart, newPerTest.snapStart);

    if (keep.Corrected().empty() || m_pLoomhall == nullptr) {
        return;
    }
    const std::string text = kCorrectedValues + keep.Corrected() + ".";
    int32_t answer = 0;
    m_pLoomhall->ShowMessageBox(text.c_str(), &answer, kBoxExclamation);
}

void CWickmereIn::ExchangeLoads(ParameterIo& io) {
    TestParameters& p = setup_.Parameters().test;
    int32_t burstCount = int32_t(p.burstCount);
    io.IntOr("BurstCount", burstCount, io.Reading() ? kUnchanged : burstCount);
    if (burstCount != kUnchanged || !io.Reading()) {
        p.burstCount = uint32_t(burstCount);
    }
    int32_t countOrDuration = p.frameCountOrDuration;
    io.IntOr("FrameCountOrDuration", countOrDuration, io.Reading() ? kUnchanged : countOrDuration);
    if (countOrDuration != kUnchanged || !io.Reading()) {
        p.frameCountOrDuration = countOrDuration;
    }
    const bool intDurations = io.Reading() && io.Version() < kTextDurationsFrom;
    if (intDurations) {
        io.Int("Duration", p.duration);
        io.Int("Burst", p.burst);
    } else {
        io.Decimal("Duration", p.duration);
        io.Decimal("Burst", p.burst);
    }
    io.Int("SteppedLoading", p.steppedLoading);
    if (io.Reading() && io.Version() < kSteppedLoadingForcedBefore) {
        p.steppedLoading = 1;
    }
    if (io.Reading() && io.Version() < kIntLoadsBefore) {
        int32_t start = int32_t(p.startLoad);
        int32_t step = int32_t(p.stepLoad);
        io.Int("StartLoad", start);
        io.Int("StepLoad", step);
        p.startLoad = start;
        p.stepLoad = step;
    } else {
        io.Real5("StartLoad", p.startLoad);
        io.Real5("StepLoad", p.stepLoad);
    }
    io.Int("NumLoads", p.numberOfLoads);

    io.Int("FrameSizeAutomation", p.frameSizeAutomation);
    io.Int("SteppedFrameSizes", p.steppedFrameSizes);
    io.Int("StartFrameSize", p.frameSizeStart);
    io.Int("StepFrameSize", p.frameSizeStep);
    io.Int("StopFrameSize", p.frameSizeEnd);
    for (const auto& [key, place] : kIterationKeys) {
        IterationMark& mark = setup_.Parameters().iterationMarks[place];
        io.IntOr(key, mark.maximum, 1);
        mark.current = mark.maximum;
    }
    io.Int("TypeOfLatencyResults", p.latencyResultType);
    io.IntOr("TypeOfLatencyInSummaryResults", p.latencySummaryType, p.latencyResultType);
    io.IntOr("TypeOfLatencyInLOTSummaryResults", setup_.Parameters().lotSummaryType,
             p.latencyResultType);
    std::string sizes = JoinSizes(p.frameSizeArray);
    io.Text("FrameSizeArray", sizes, sizes);
    if (io.Reading()) {
        p.frameSizeArray = SplitSizes(sizes);
        setup_.BuildFrameSizeList();
        p.currentFrameSize = p.frameSizeArray.empty() ? 0 : p.frameSizeArray.front();
    }
}

void CWickmereIn::ExchangeLearning(ParameterIo& io) {
    LearningSettings& l = setup_.Parameters().learning;
    io.Int("LearnMode", l.mode);
    io.Int("LearnCount", l.count);
    io.Decimal("LearnDelta", l.delta);
    io.Int("LearnUseCustomized", l.useCustomized);
    if (io.Reading()) {
        l.useCustomized = l.useCustomized != 0 ? 1 : 0;
    }
    io.Int("LearnFrameLength", l.frameLength);
    io.Int("LearnFrameSizeState", l.frameSizeState);
    io.Int("LearnFrameSize", l.frameSize);
    io.Int("LearnARPState", l.arpState);
    io.Int("UseUniqueMACAddrInARP", l.uniqueMacInArp);
    io.Int("ARPFrequency", l.arpFrequency);
    int32_t cyclic = io.Reading() ? l.cyclicArp : OneOrZero(l.cyclicArp);
    io.Int("CyclicARP", cyclic);
    l.cyclicArp = io.Reading() ? cyclic : l.cyclicArp;
    int32_t alternate = io.Reading() ? setup_.Parameters().options.alternateKey
                                     : OneOrZero(setup_.Parameters().options.alternateKey);
    io.Int("AlternateKey", alternate);
    setup_.Parameters().options.alternateKey =
        io.Reading() ? alternate : setup_.Parameters().options.alternateKey;
    io.Int("ARPDelay", l.arpDelay);
    io.Int("CyclicARPDelay", l.cyclicArpDelay);
    io.Int("PreLearningDelay", l.preLearningDelay);
    io.Int("FastARP", l.fastArp);
}

void CWickmereIn::ExchangePerTest(ParameterIo& io) {
    io.Section("JITTER");
    const bool oddNames = io.Reading() && io.Version() < kEvenBucketsFrom;
    for (size_t i = 0; i < setup_.Tables().latencyBuckets.size(); ++i) {
        const std::string key = "Bucket_" + std::to_string(oddNames ? 2 * i + 1 : i);
        io.General(key.c_str(), setup_.Tables().latencyBuckets[i], kBucketDigits);
    }
    io.Section("LATENCY_OVER_TIME");
    io.General("Interval", setup_.Parameters().perTest.latencyOverTimeInterval, kIntervalDigits,
               kIntervalDefault);

    io.Section("SNAP");
    if (io.Reading() && io.Version() < kTextDurationsFrom) {
        int32_t start = int32_t(setup_.Parameters().perTest.snapStart);
        io.Int("Start", start);
        setup_.Parameters().perTest.snapStart = start;
        io.Int("Count", setup_.Parameters().perTest.snapCount);
    } else {
        int64_t start = int64_t(setup_.Parameters().perTest.snapStart);
        io.Decimal("Start", start);
        setup_.Parameters().perTest.snapStart = double(start);
        io.Decimal("Count", setup_.Parameters().perTest.snapCount);
    }

    io.Section("THROUGHPUT");
    ThroughputSettings& t = setup_.Parameters().perTest.throughput;
    io.Decimal("TestType", t.testType);
    io.Decimal("AsymMethod1", t.search[0].asymMethod);
    io.Decimal("AsymMethod2", t.search[1].asymMethod);
    io.Decimal("Units", t.units);
    io.String("UpstreamGroupName", t.upstreamGroup);
    io.String("DownstreamGroupName", t.downstreamGroup);
    io.Real5("BackGround", t.background);
    struct RateKey {
        const char* key;
        double ThroughputSettings::Search::*member;
    };
    static constexpr RateKey kRates[] = {
        {"StartRate", &ThroughputSettings::Search::startRate},
        {"MinRate", &ThroughputSettings::Search::minRate},
        {"MaxRate", &ThroughputSettings::Search::maxRate},
        {"StepRate", &ThroughputSettings::Search::stepRate},
        {"Resolution", &ThroughputSettings::Search::resolution},
        {"AcceptableLoss", &ThroughputSettings::Search::acceptableLoss},
    };
    for (const RateKey& rate : kRates) {
        io.Real5(rate.key, t.search[0].*rate.member);
        io.Real5((std::string(rate.key) + "2").c_str(), t.search[1].*rate.member);
    }
    io.Real5("BackoffScale", t.search[0].backoffScale);
    io.Real5("BackoffScale2", t.search[1].backoffScale);
    io.Decimal("ExceedsLimitsFlag", t.exceedsLimits);
    io.Decimal("FrameLossFlag", setup_.Parameters().frameLossFilter.enabled);
    io.Decimal("SearchMode", t.searchMode);
}

void CWickmereIn::ExchangeOptions(ParameterIo& io) {
    io.Section("COMMON");
    GlobalOptions& o = setup_.Parameters().options;
    GeneralSettings& g = m_settings.general;
    io.Int("StopOnError", o.stopOnError);
    io.Int("CollectAllPorts", g.collectAllPorts);
    io.Int("Log", g.log);
    io.Int("Report", g.report);
    io.Int("ChartSampling", g.chartSampling);
    io.Int("DetailSampling", g.detailSampling);
    io.Int("SamplesPerStep", g.samplesPerStep);
    io.Int("DetailSamplesPerStep", g.detailSamplesPerStep);
    io.Int("SkipPort", o.skipPort);
    io.Int("SkipLearn", o.skipLearn);
    io.Int("SkipSetup", o.skipSetup);
    io.Int("Tx to counter read delay (mS)", o.txToCounterDelayMs);
    io.Int("Delay Before Transmit(mS)", o.delayBeforeTransmitMs);
    std::string seed = std::to_string(o.randomSeed);
    io.Text("Random Seed", seed, "0");
    o.randomSeed = int32_t(std::strtol(seed.c_str(), nullptr, 10));
    io.Int("MPLS LSP setup timer(mS)", o.mplsSetupTimerMs);
    int32_t retry = io.Reading() ? o.mplsRetry : (o.mplsRetry != 0 ? 1 : 0);
    io.Int("MPLS LSP allow retry", retry);
    o.mplsRetry = io.Reading() ? retry : o.mplsRetry;
    io.Int("AllowJumboFrame", setup_.Parameters().test.allowJumboFrame);
    io.Int("EnableDIError", o.dataIntegrity);
    io.Int("StaggerStart(mS)", o.staggerStartMs);

    io.Section("BGP");
    BgpSettings& b = m_settings.bgp;
    io.Int("AdvertiseXMin", b.advertiseXMin);
    io.Int("AdvertiseRoutes", b.advertiseRoutes);
    io.Int("ASId", b.block.ASId);
    io.Int("RouterTcpPort", b.block.RouterTcpPort);
    io.Int("HoldTime", b.block.HoldTime);
    io.Int("RemoveRoutes", b.block.closeSessionAfterRun);
    io.Dotted("RouterIPAddress", b.block.routerAddress, "000.000.000.000");
    io.Int("AdditionalRoutes", b.block.AdditionalRoutes);
    io.Dotted("BaseNetAddress", b.block.baseNetwork, "010.000.000.000");
    std::string mask = prefixToMaskText(b.block.prefixLength);
    io.Text("BaseSubnetMask", mask, "255.255.255.000");
    b.block.prefixLength = uint8_t(maskPrefixLength(mask));
    io.Int("RouteFlappingEnabled", b.routeFlappingEnabled);
    io.Int("RouteFlapDelay", b.routeFlapDelay);
    io.Int("RouteUnFlapDelay", b.routeUnFlapDelay);
    io.Int("RouteFlapCount", b.routeFlapCount);
    io.Int("AdditionalRouteFlappingEnabled", b.additionalRouteFlappingEnabled);
    io.Int("AdditionalRouteFlapDelay", b.additionalRouteFlapDelay);
    io.Int("AdditionalRouteUnFlapDelay", b.additionalRouteUnFlapDelay);
    io.Int("AdditionalRouteFlapCount", b.additionalRouteFlapCount);

    io.Section("ABSTRACT");
    for (size_t i = 0; i < kUserInfoCount; ++i) {
        std::string& field = m_settings.userInfo[i];
        if (i != kComments) {
            io.String(kAbstractKeys[i], field);
            continue;
        }
        std::string stored = ReplaceAll(field, kCommentBreak, kStoredCommentBreak);
        io.String(kAbstractKeys[i], stored);
        field = ReplaceAll(stored, kStoredCommentBreak, kCommentBreak);
    }
}

void CWickmereIn::WritePortAliases(ParameterIo& io) {
    io.Section(kPortAliasSection);
    const size_t count = std::min(setup_.Ports().records.size(), setup_.Ports().entries.size());
    std::vector<std::string> displays;
    for (size_t i = 0; i < count; ++i) {
        displays.push_back(setup_.GetPortDisplayName(i));
    }
    for (size_t i = 0; i < count; ++i) {
        std::string alias = setup_.Ports().entries[i]->engine.portName;
        if (strcasecmp(displays[i].c_str(), alias.c_str()) != 0) {
            io.String(displays[i].c_str(), alias);
        }
        ClearLegacyPortAlias(i, displays);
    }
}

void CWickmereIn::ClearLegacyPortAlias(size_t index, const std::vector<std::string>& displays) {
    // The alias now lives under the display name: an emptied former key reads as no alias, so
    // a name the user gave back to the port does not come again from it. A former name that
    // is another port's display name is that port's key and stays.
    const std::string legacy = setup_.LegacyPortName(index);
    if (legacy.empty() || std::ranges::find(displays, legacy) != displays.end()) {
        return;
    }
    std::string stored;
    m_pLoomhall->GetSetupString(kPortAliasSection, legacy.c_str(), "", &stored);
    if (!stored.empty()) {
        m_pLoomhall->WriteSetupString(kPortAliasSection, legacy.c_str(), "");
    }
}

void CWickmereIn::ExchangeRunOptions(ParameterIo& io) {
    io.Section("COMMON");
    io.Int("RunSampleIteration", setup_.Parameters().sampleIteration.enabled);
    io.Int("ConfirmPacketReceiptInSampleIter", setup_.Parameters().sampleIteration.confirmReceipt);
    io.Int("SampleIterDuration", setup_.Parameters().sampleIteration.duration);
    io.Int("SampleBetweenIterations", setup_.Parameters().sampleIteration.betweenIterations);
    io.Real5("SampleIterPortLoad", setup_.Parameters().sampleIteration.load);
    const bool writing = !io.Reading();
    if (writing || io.Version() >= kIgmpKeysFrom) {
        io.Int("DoNotSendLastIgmpLeaveRequest",
               setup_.Parameters().sampleIteration.noLastIgmpLeave);
        io.Int("DelayAfterIgmpJoin", setup_.Parameters().sampleIteration.delayAfterIgmpJoin);
        io.Int("DelayBetweenIgmpEvents",
               setup_.Parameters().sampleIteration.delayBetweenIgmpEvents);
    }
    if (writing || io.Version() >= kPacketRateKeysFrom) {
        io.Int("PacketrateSamplingInterval",
               setup_.Parameters().sampleIteration.packetRateInterval);
        io.Int("PacketrateEnabled", setup_.Parameters().sampleIteration.packetRateEnabled);
    }
    if (writing || io.Version() >= kFastModeFrom) {
        io.Int("FastMode", setup_.Parameters().fastMode);
    }
    io.Section("DHCP");
    io.Int("Timeout", setup_.Parameters().dhcpTimeout);
    io.Int("Retries", setup_.Parameters().dhcpRetries);
    io.Int("RequestRate", setup_.Parameters().dhcpRequestRate);
    io.Section("COMMON");
    io.Int("AdvancedScheduler", m_settings.advancedScheduler);
    for (const ChartKey& chart : kChartKeys) {
        io.Int(chart.key, setup_.Parameters().chartStyle[size_t(chart.test)]);
    }
}

void CWickmereIn::ExchangeTestParameters(ParameterIo& io) {
    io.Section("COMMON");
    ExchangeLoads(io);
    ExchangeLearning(io);
    ExchangePerTest(io);
    ExchangeOptions(io);
    io.Section("COMMON");
    io.Int("DisplayStrayFrames", setup_.Parameters().options.displayStrayFrames);
    io.Int("OfferedLoadFlag", setup_.Parameters().test.offeredLoadFlag);
    io.Int("ContinuousFlag", setup_.Parameters().test.continuous);
    int32_t table = io.Reading() ? setup_.Parameters().test.frameLenTabeling
                                 : OneOrZero(setup_.Parameters().test.frameLenTabeling);
    io.Int("FrameLenTabeling", table);
    setup_.Parameters().test.frameLenTabeling =
        io.Reading() ? OneOrZero(table) : setup_.Parameters().test.frameLenTabeling;
    if (!io.Reading()) {
        WritePortAliases(io);
    }
    ExchangeRunOptions(io);
    if (io.Reading()) {
        io.Section("COMMON");
        io.IntOr("RespondToARPs", setup_.Parameters().options.respondToArp, 1);
    }
}

void CWickmereIn::SaveTestParameters(int32_t* error) {
    *error = 0;
    m_pSheet->SaveAllPages();
    if (m_pLoomhall == nullptr) {
        return;
    }
    ParameterIo io(*m_pLoomhall, false, 0);
    ExchangeTestParameters(io);
}

void CWickmereIn::LoadTestParameters() {
    if (m_pLoomhall == nullptr) {
        return;
    }
    int32_t same = 0;
    m_pLoomhall->CompareSetupPath(&same);
    if (same != 0) {
        return;
    }
    ParameterIo io(*m_pLoomhall, true, std::atoi(setup_.Parameters().setupVersion.c_str()));
    ExchangeTestParameters(io);
    KeepLoadedParametersInRange();
}

} // namespace wickmere

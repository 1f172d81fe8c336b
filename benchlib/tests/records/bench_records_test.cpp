// The caller's parameter record as the benchmark program fills it, field by field at its byte
// offsets, and the settings record the library makes of it.
#include "bench_test_support.h"
#include "records/bench_settings.h"
#include "records/pair_results.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <functional>
#include <string>

namespace {

using benchlib::BenchSettings;

// The parameter bytes as the program writes them.
class ParamBytes {
public:
    template <typename T> ParamBytes& Put(size_t offset, T value) {
        std::memcpy(bytes_.data() + offset, &value, sizeof value);
        return *this;
    }
    ParamBytes& PutText(size_t offset, const std::string& text) {
        std::memcpy(bytes_.data() + offset, text.c_str(), text.size() + 1);
        return *this;
    }
    TestParamStruct Record() const {
        TestParamStruct record;
        std::memcpy(&record, bytes_.data(), sizeof record);
        return record;
    }

private:
    std::array<uint8_t, sizeof(TestParamStruct)> bytes_{};
};

struct FieldCase {
    const char* name;
    std::function<void(ParamBytes&)> write;
    std::function<void(const BenchSettings&)> check;
};

// Each case writes one field at its offset into otherwise plausible parameters.
const FieldCase kFieldCases[] = {
    {"LinkNumber 0 becomes 1", [](ParamBytes& p) { p.Put<uint16_t>(0, 0); },
     [](const BenchSettings& s) { EXPECT_EQ(s.LinkNumber, 1); }},
    {"LinkNumber 3 stays", [](ParamBytes& p) { p.Put<uint16_t>(0, 3); },
     [](const BenchSettings& s) { EXPECT_EQ(s.LinkNumber, 3); }},
    {"LearningMode 7 becomes 2", [](ParamBytes& p) { p.Put<int16_t>(4, 7); },
     [](const BenchSettings& s) { EXPECT_EQ(s.LearningMode, 2); }},
    {"LearningMode -1 stays", [](ParamBytes& p) { p.Put<int16_t>(4, -1); },
     [](const BenchSettings& s) { EXPECT_EQ(s.LearningMode, -1); }},
    {"FirstStep", [](ParamBytes& p) { p.Put<uint8_t>(6, 1); },
     [](const BenchSettings& s) { EXPECT_EQ(s.FirstStep, 1); }},
    {"TrialLength -5 becomes 10", [](ParamBytes& p) { p.Put<int16_t>(12, -5); },
     [](const BenchSettings& s) { EXPECT_EQ(s.TrialLength, 10); }},
    {"TrialLength 0 becomes 10", [](ParamBytes& p) { p.Put<int16_t>(12, 0); },
     [](const BenchSettings& s) { EXPECT_EQ(s.TrialLength, 10); }},
    {"NumberofTrials 0 becomes 1", [](ParamBytes& p) { p.Put<int16_t>(14, 0); },
     [](const BenchSettings& s) { EXPECT_EQ(s.NumberofTrials, 1); }},
    {"SpareCount -2 becomes 10", [](ParamBytes& p) { p.Put<int16_t>(16, -2); },
     [](const BenchSettings& s) { EXPECT_EQ(s.SpareCount, 10); }},
    {"LearningRetries 0 becomes 3", [](ParamBytes& p) { p.Put<int16_t>(18, 0); },
     [](const BenchSettings& s) { EXPECT_EQ(s.LearningRetries, 3); }},
    {"StopOnError", [](ParamBytes& p) { p.Put<uint32_t>(20, 1); },
     [](const BenchSettings& s) { EXPECT_EQ(s.StopOnError, 1u); }},
    {"FrameSize 30 becomes 40", [](ParamBytes& p) { p.Put<int16_t>(24, 30); },
     [](const BenchSettings& s) { EXPECT_EQ(s.FrameSize, 40); }},
    {"FrameSize 20000 becomes 16384", [](ParamBytes& p) { p.Put<int16_t>(24, 20000); },
     [](const BenchSettings& s) { EXPECT_EQ(s.FrameSize, 16384); }},
    {"FrameSize 16384 stays", [](ParamBytes& p) { p.Put<int16_t>(24, 16384); },
     [](const BenchSettings& s) { EXPECT_EQ(s.FrameSize, 16384); }},
    {"FrPvcSetup", [](ParamBytes& p) { p.Put<uint8_t>(26, 1); },
     [](const BenchSettings& s) { EXPECT_EQ(s.FrPvcSetup, 1); }},
    {"DelayAfterTransmit 0 becomes 2", [](ParamBytes& p) { p.Put<uint8_t>(27, 0); },
     [](const BenchSettings& s) { EXPECT_EQ(s.DelayAfterTransmit, 2); }},
    {"StepPercent 0 becomes 1.0", [](ParamBytes& p) { p.Put<double>(28, 0.0); },
     [](const BenchSettings& s) { EXPECT_EQ(s.StepPercent, 1.0); }},
    {"Tolerance -1 becomes 0", [](ParamBytes& p) { p.Put<double>(36, -1.0); },
     [](const BenchSettings& s) { EXPECT_EQ(s.Tolerance, 0.0); }},
    {"MinRate 0 becomes 0.01", [](ParamBytes& p) { p.Put<double>(44, 0.0); },
     [](const BenchSettings& s) { EXPECT_EQ(s.MinRate, 0.01); }},
    {"MaxRate 150 becomes 100", [](ParamBytes& p) { p.Put<double>(52, 150.0); },
     [](const BenchSettings& s) { EXPECT_EQ(s.MaxRate, 100.0); }},
    {"TestRate -3 becomes 0.01", [](ParamBytes& p) { p.Put<double>(60, -3.0); },
     [](const BenchSettings& s) { EXPECT_EQ(s.TestRate, 0.01); }},
    {"BackOff kept as two halves", [](ParamBytes& p) { p.Put<double>(68, 2.5); },
     [](const BenchSettings& s) {
         double back_off = 0;
         std::memcpy(&back_off, s.BackOff.data(), sizeof back_off);
         EXPECT_EQ(back_off, 2.5);
     }},
    {"StatusInterval", [](ParamBytes& p) { p.Put<uint32_t>(76, 5); },
     [](const BenchSettings& s) { EXPECT_EQ(s.StatusInterval, 5u); }},
    {"Bidirection", [](ParamBytes& p) { p.Put<uint32_t>(84, 1); },
     [](const BenchSettings& s) { EXPECT_EQ(s.Bidirection, 1u); }},
    {"AutoDetectDLCI", [](ParamBytes& p) { p.Put<uint8_t>(96, 1); },
     [](const BenchSettings& s) { EXPECT_EQ(s.AutoDetectDLCI, 1); }},
    {"OfferedLoad", [](ParamBytes& p) { p.Put<uint32_t>(100, 1); },
     [](const BenchSettings& s) { EXPECT_EQ(s.OfferedLoad, 1u); }},
    {"LogFileName", [](ParamBytes& p) { p.PutText(117, "run.log"); },
     [](const BenchSettings& s) { EXPECT_EQ(s.LogPath, "run.log"); }},
    {"ReportFileName is the library's report file name",
     [](ParamBytes& p) { p.PutText(377, "results/tp"); },
     [](const BenchSettings& s) {
         EXPECT_EQ(s.ReportPath, "results/tp");
         EXPECT_EQ(benchlib::BenchReportFileName(), "results/tp");
     }},
    {"VendorName", [](ParamBytes& p) { p.PutText(1164, "Vendor"); },
     [](const BenchSettings& s) { EXPECT_EQ(s.VendorName, "Vendor"); }},
    {"TestConfiguration", [](ParamBytes& p) { p.PutText(1404, "Config"); },
     [](const BenchSettings& s) { EXPECT_EQ(s.TestConfiguration, "Config"); }},
    {"BidirThroughput", [](ParamBytes& p) { p.Put<uint32_t>(1504, 1); },
     [](const BenchSettings& s) { EXPECT_EQ(s.BidirThroughput, 1u); }},
    {"TrafficDescriptor words",
     [](ParamBytes& p) { p.Put<uint32_t>(1508 + 4, 6).Put<uint32_t>(1508 + 64, 0x0201); },
     [](const BenchSettings& s) {
         EXPECT_EQ(s.TrafficDescriptor[1], 6u);
         EXPECT_EQ(s.TrafficDescriptor[16], 0x0201u);
     }},
    {"TestComment cut to 239 characters",
     [](ParamBytes& p) { p.PutText(2096, std::string(250, 'c')); },
     [](const BenchSettings& s) { EXPECT_EQ(s.TestComment, std::string(239, 'c')); }},
    {"MeasurantMode", [](ParamBytes& p) { p.Put<uint8_t>(2347, 1); },
     [](const BenchSettings& s) { EXPECT_EQ(s.MeasurantMode, 1); }},
    {"AcceptableLossRate", [](ParamBytes& p) { p.Put<double>(2348, 0.5); },
     [](const BenchSettings& s) { EXPECT_EQ(s.AcceptableLossRate, 0.5); }},
};

class BenchRecordsTest : public bench_test::LibraryTest {};

TEST_F(BenchRecordsTest, FieldsAtTheirOffsetsGiveCorrectedSettings) {
    for (const FieldCase& c : kFieldCases) {
        SCOPED_TRACE(c.name);
        ParamBytes bytes;
        bytes.Put<int16_t>(12, 30).Put<int16_t>(14, 2).Put<int16_t>(24, 64);
        bytes.Put<double>(52, 100.0).Put<double>(60, 50.0);
        c.write(bytes);
        const auto settings = benchlib::BuildBenchSettings(bytes.Record());
        c.check(*settings);
    }
}

TEST_F(BenchRecordsTest, TrialDurationSetterTakesOneToAThousandSeconds) {
    BenchSettings settings;
    settings.SetTrialDuration(1000);
    EXPECT_EQ(settings.TrialLength, 1000);
    EXPECT_EQ(settings.TrialSeconds, 1000);
    for (const int32_t ignored : {0, 1001, -4}) {
        settings.SetTrialDuration(ignored);
        EXPECT_EQ(settings.TrialSeconds, 1000) << ignored;
    }
}

TEST_F(BenchRecordsTest, BuildingATestClearsOnlyTheResultWordsOfEveryPair) {
    std::array<PortPairStruct, 2> pairs;
    std::memset(pairs.data(), 0xAB, sizeof pairs);
    benchlib::BenchClearPairResults(pairs.data(), 2);
    const auto* bytes = reinterpret_cast<const uint8_t*>(pairs.data());
    for (size_t i = 0; i < sizeof pairs; ++i) {
        const size_t in_port = i % sizeof(PortStructure);
        const bool result = in_port >= 428 && in_port < 440;
        EXPECT_EQ(bytes[i], result ? 0 : 0xAB) << "byte " << i;
        if (::testing::Test::HasFailure()) {
            break;
        }
    }
}

} // namespace

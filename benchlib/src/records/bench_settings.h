// The settings record of a test object: the library's corrected copy of the caller's test
// parameters, with the resolved report paths and the HTML report names.
#pragma once

#include "benchkit.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>

namespace benchlib {

// The longest path the library uses, and the longest test comment.
inline constexpr size_t kPathMax = 259;
inline constexpr size_t kCommentMax = 239;
// The per-trial stores and pair tables hold this many entries.
inline constexpr int32_t kMaxTrials = 60;
inline constexpr int32_t kMaxPairs = 320;

// The options of the ATM signalling tests, kept from their parameter record.
struct BenchSignalOptions {
    uint32_t ResetRepetitions = 0;
    double RateStep = 0;
    double Resolution = 0;
    double MinRate = 0;
    double MaxRate = 0;
    double StartRate = 0;
    double Factor = 0;
    uint32_t SearchMode = 0;
    uint32_t CallProfile = 0;
    uint32_t RateDivision = 0;
    int32_t RestartWaitSeconds = 0;
    uint32_t IlmiRegisterWaitMs = 0;
};

// The options of the ATM virtual-connection tests, kept from their parameter record.
struct BenchVcOptions {
    uint32_t ResetRepetitions = 0;
    uint16_t ConnectionsPerPort = 0;
    int16_t ErrorConnection = 0;
    uint32_t ErrorType = 0;
    uint8_t Encapsulation = 0;
    uint8_t RateClass = 0;
    uint32_t TotalPcr = 0;
};

struct BenchSettings {
    int32_t Reserved = 0;
    uint16_t LinkNumber = 0;
    int16_t LearningMode = 0;
    uint32_t DisableQVDisplay = 0;
    int16_t TrialLength = 0;
    int32_t TrialSeconds = 0; // set by the ATM variants and the trial-duration setter
    int16_t NumberofTrials = 0;
    int16_t SpareCount = 0;
    int16_t LearningRetries = 0;
    uint32_t StopOnError = 0;
    uint32_t OfferedLoad = 0;
    uint32_t EnableHTMLOutput = 0;
    uint32_t NewHTMLReport = 0;
    int16_t AtmWord = 0;
    int16_t FrameSize = 0;
    double StepPercent = 0;
    std::array<uint8_t, 8> AtmSignalSpare{};
    double Tolerance = 0;
    double MinRate = 0;
    double MaxRate = 0;
    double TestRate = 0;
    std::array<uint32_t, 6> WorkingWords{};
    std::array<uint32_t, 2> BackOff{}; // the caller's double, as two halves
    uint32_t StatusInterval = 0;
    uint32_t RouterTest = 0;
    uint32_t NextHopTest = 0;
    std::string LogPath;
    std::string ReportPath;
    std::string HTMLDirectory;
    std::string HTMLIndexFile;
    std::string TestComment;
    std::string HTMLFileName;
    std::string HTMLIndexPath;
    std::string HTMLReportPath;
    std::string SparePath;
    uint32_t Bidirection = 0;
    uint32_t Teardown = 0;
    uint8_t AutoDetectDLCI = 0;
    uint8_t ReservedOption1 = 0;
    uint8_t ReservedOption2 = 0;
    std::string ReservedText;
    uint32_t ReservedWord = 0;
    std::string VendorName;
    std::string ProductName;
    std::string SoftwareVersion;
    std::string TestConfiguration;
    uint8_t FirstStep = 0;
    uint32_t BidirThroughput = 0;
    uint8_t FrPvcSetup = 0;
    std::array<uint32_t, 17> TrafficDescriptor{};
    uint8_t DelayAfterTransmit = 0;
    uint8_t MeasurantMode = 0;
    double AcceptableLossRate = 0;
    BenchSignalOptions Signal; // the ATM signalling variant only
    BenchVcOptions Vc;         // the ATM virtual-connection variant only

    // Stores a trial duration of 1 to 1000 seconds into TrialLength and TrialSeconds; other
    // values are ignored.
    void SetTrialDuration(int32_t seconds);
};

// Builds the settings from the caller's parameters: corrects the scalars, resolves the report
// paths (the report path also becomes the library's report file name) and updates the HTML
// report index.
std::unique_ptr<BenchSettings> BuildBenchSettings(const TestParamStruct& params);

// Runs while a settings record is built: with HTML output on, checks HTMLDirectory (a directory
// not there yet is made, one that cannot be entered is dropped, one not ending in "/" or "\"
// gets "/"), creates the index page when it is empty and, with NewHTMLReport 1, names a new HTML
// report and adds its row. Fills HTMLIndexPath, HTMLFileName and HTMLReportPath; without a
// usable directory it fills none of them, and no page is written.
void BenchUpdateHtmlIndex(BenchSettings& settings);

// The settings of the running test (the engine sets it while it holds them); null outside a
// test.
extern BenchSettings* BenchCurrentSettings;

// The text of a fixed field: up to its terminator, at most `max` characters.
std::string BenchFieldText(const char* field, size_t size, size_t max);

} // namespace benchlib

// The benchmark program's working state, in the parts the windows edit: the test set-up (the test
// parameters handed to the benchmark library, the per-test rate settings, the custom frame-size
// tables), the ports (one record per chassis port, the block of port pairs a test runs on), the
// connection, the run state and the current configuration file. One object lives as long as the
// program; every value starts zero, empty or null.
#pragma once

#include "benchkit.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace benchgui {

class PairListsFace;

// The program's version 3.0.23: major x 1000 + minor x 10 + revision.
inline constexpr int32_t kVersionMajor = 3;
inline constexpr int32_t kVersionMinor = 0;
inline constexpr int32_t kVersionRevision = 23;
inline constexpr int32_t kProgramVersion =
    kVersionMajor * 1000 + kVersionMinor * 10 + kVersionRevision;

inline constexpr char kAppTitle[] = "Benchwise";
inline constexpr char kUntitled[] = "Untitled";
inline constexpr int32_t kMaxPorts = 768;
inline constexpr int32_t kCustomRows = 25;
inline constexpr int32_t kTestTypes = 4;

// Boolean of the forms run time.
inline constexpr int16_t kTrue = -1;
inline constexpr int16_t kFalse = 0;

// Message-box types and answers the program uses.
inline constexpr uint32_t kMbOk = 0;
inline constexpr uint32_t kMbYesNoCancel = 3;
inline constexpr uint32_t kMbCritical = 16;
inline constexpr uint32_t kMbQuestion = 32;
inline constexpr uint32_t kMbInformation = 64;
inline constexpr int32_t kAnswerCancel = 2;
inline constexpr int32_t kAnswerYes = 6;
inline constexpr int32_t kAnswerNo = 7;

// Test types, also the index of the per-test settings and the custom tables.
enum TestTypeCode : int32_t { kThroughput = 1, kLatency = 2, kFrameLoss = 3, kBack2Back = 4 };

// One row of a custom frame-size table.
struct CustomSizeEntry {
    int16_t FrameSize = 64;
    double InitRate = 100.0;
    double MinRate = 1.0;
    double MaxRate = 100.0;
    double StepRate = 10.0;
    double Tolerance = 1.0;
    double AcceptableLossRate = 0.0;
};
using CustomSizeTable = std::array<CustomSizeEntry, kCustomRows>;

// A block of port pairs, zero-filled, with exactly `count` records.
class PairBlock {
public:
    explicit PairBlock(int32_t count) : pairs_(size_t(count)) {}
    PortPairStruct* data() { return pairs_.data(); }
    int32_t size() const { return int32_t(pairs_.size()); }
    PortPairStruct& at(int32_t i) { return pairs_.at(size_t(i)); }

private:
    std::vector<PortPairStruct> pairs_;
};

// Shows a message box (text, type) and answers the button pressed.
using MessageBoxFn = std::function<int32_t(std::string_view text, uint32_t type)>;

// The test set-up: the test parameters handed to the library, the frame-size range, the per-test
// rate settings and custom frame-size tables, the automatic runs and the report names, as the
// set-up, sizes and HTML windows edit them and a test run reads them.
struct TestSetup {
    TestParamStruct TestParams{};
    int16_t StepPacketSize = 0;
    int32_t MinPacketSize = 0;
    int16_t MaxPacketSize = 0;
    int32_t TestType = 0;
    std::array<CustomSizeTable, kTestTypes + 1> CustomSizes{}; // index 1 to 4
    int16_t AutoThroughput = 0;
    int16_t AutoLatency = 0;
    int16_t AutoPacketLoss = 0;
    int16_t AutoBack2Back = 0;
    int16_t CreateTabularReport = 0;
    std::string ReportFilenameThroughput;
    std::string ReportFilenameLatency;
    std::string ReportFilenamePacketLoss;
    std::string ReportFilenameBack2Back;
    int16_t UseCustomSizes = 0;
    int16_t CustomLossDefined = kFalse;
    int16_t CustomNumberSizes = 0;
    std::array<int16_t, kTestTypes + 1> TestDuration{};
    std::array<int16_t, kTestTypes + 1> TestNoOfTrials{};
    std::array<double, kTestTypes + 1> TestInitialRate{};
    std::array<double, kTestTypes + 1> TestStepPercent{};
    std::array<double, kTestTypes + 1> TestMinRate{};
    std::array<double, kTestTypes + 1> TestMaxRate{};
    double TestTolerance = 0;
    double TestBackOff = 0;
    double TestAcceptableLoss = 0;
    std::string VendorName;
    std::string ProductName;
    std::string HTMLOutputPath;
    std::string HTMLIndexFile;
    std::string TestComment;
    uint8_t VPIVCIHexFormat = 0;
    uint8_t KeepFRPVCActive = 0;
    // Where the reports lie: a relative report file name and a relative HTML folder are taken
    // in this folder (the program's own, or its data folder when the user cannot write there;
    // set at start-up), never in whatever folder the program was started from. Empty: the
    // names go to the library as they stand.
    std::string FilesFolder;

    CustomSizeTable& customTable(int32_t testType) { return CustomSizes.at(size_t(testType)); }
    const CustomSizeTable& customTable(int32_t testType) const {
        return CustomSizes.at(size_t(testType));
    }
};

// The ports: one record per chassis port, the block of port pairs a test runs on and how the
// pairs are laid out, as the main window's port panel and pair lists edit them; and the port a
// port dialog edits, with the working copies of its records and whether the dialog was accepted.
struct PortSetup {
    std::vector<PortStructure> PortTable = std::vector<PortStructure>(kMaxPorts);
    int32_t PairCount = 0;
    std::unique_ptr<PairBlock> Pairs; // PairBlock of the configuration model
    // The main window's pair lists, which the pair sections are written from and read into.
    PairListsFace* PairLists = nullptr;
    int16_t Topology = kFalse;
    int16_t ManyToOne = kFalse;
    int16_t ShowAttributes = 0;
    int16_t DirectionIndex = 0;
    int32_t Source12M = 0;
    int16_t CurrentPortIndex = 0;
    int16_t DialogAccepted = kFalse;
    SCTokenRing WorkTokenRing{};
    std::array<uint8_t, sizeof(SCAtm) - offsetof(SCAtm, ConfigureDUT)> WorkAtmConfig{};
    ATMELANRegister WorkElanRegister{};
    SCFrameRelay WorkFrameRelay{};
    std::array<uint32_t, 20> WorkNetsIPs{};
    int16_t EchoRequest = 0;

    // Row n - 1 of PortTable for the port index n; nullptr outside 1 to 768.
    PortStructure* portRow(int32_t portIndex);
    const PortStructure* portRow(int32_t portIndex) const;
};

// The connection to the chassis: the links the connect dialog lists and the reservation.
struct Connection {
    int16_t LinkConnectionType = 0;
    int16_t LinkCount = 0;
    std::array<int16_t, 8> LinkComPorts{};
    std::array<int32_t, 8> LinkTcpPorts{};
    std::array<std::string, 8> LinkHostnames;
    std::array<int16_t, 8> LinkHostEnabled{};
    int16_t Connected = kFalse;
    int32_t ReservationOption = 0;
    int32_t ReservationTimeout = 0;
    int32_t ReservationTicks = 0; // seconds: 32 bits hold any time-out
    int16_t ReservationExpired = kFalse;
};

// The run state: whether a test or a run of all tests is going on, the stop request, and where
// the results window stands (its sheets' last rows, unsaved results, a results file shown).
struct RunState {
    int16_t LogSheetIndex = 0;
    int16_t StopRequested = kFalse;
    int16_t AutoRunActive = kFalse;
    int16_t TestRunning = kFalse;
    int16_t ViewResultsOnly = kFalse; // the results window shows a results file only
    int16_t ResultsUnsaved = kFalse;
    int16_t BidirectionalRun = kFalse;
    int16_t MergeReports = kFalse;
    int32_t LogRowCount = 0; // the progress log's last row written
    int16_t RunAllActive = kFalse;
    int16_t ReportRowCount = 0; // the report sheet's last row written
};

// The configuration file: its path and version, and whether the set-up differs from it.
struct ConfigFile {
    std::string SigFilePath;
    int32_t SigFileVersion = 0;
    int16_t ConfigModified = kFalse;
    int16_t LoadingNewConfig = kFalse;
    int16_t PairLocationMismatch = 0;
};

// Where the core's messages go (the main window installs the prompt service).
struct MessagePrompt {
    MessageBoxFn messageBox = [](std::string_view, uint32_t) { return int32_t{1}; };
    int32_t message(std::string_view text, uint32_t type = kMbOk) const {
        return messageBox(text, type);
    }
};

// The program's working state, one object as long as the program: the parts each window edits.
// A window or function takes the part(s) it works on; the whole goes only where nearly every
// part is read or written: the configuration file, the start-up settings, the main window that
// hands the parts out, and the test run with its results window.
struct ModuleData : TestSetup, PortSetup, Connection, RunState, ConfigFile, MessagePrompt {
    TestSetup& setup() { return *this; }
    PortSetup& ports() { return *this; }
    RunState& run() { return *this; }
    ConfigFile& config() { return *this; }
    Connection& connection() { return *this; }
    const MessagePrompt& prompt() const { return *this; }
};

// Copies pair record `index` (0-based) of the pair block into `record`, or `record` into it.
// Nothing is copied outside 0 <= index < PairCount or without a block; the answer says whether
// the copy took place.
bool GetPortPair(const PortSetup& ports, int32_t index, PortPairStruct& record);
bool PutPortPair(PortSetup& ports, int32_t index, const PortPairStruct& record);

} // namespace benchgui

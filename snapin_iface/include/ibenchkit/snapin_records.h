// Records that cross between the host program and a test snap-in: the binding record the host
// hands to IVantaSnapIn::Initialize, the host's chassis port records, the chart and test
// variable descriptions, and the result blocks the snap-in queues to the host.
//
// Host and snap-in live in one process and share one C++ run time, so text fields are
// std::string and arrays std::vector: what one side allocates the other may free.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "tbx/com/window_ref.h"

namespace ibenchkit {

using tbx::com::WindowRef;

class ILoomhall;

// The host's serialisation archive over the session's set-up file; the host defines it with
// its document, and the snap-in stores or loads its set-up through it.
class CArchive;
// A window message offered to the snap-in before the host translates it.
struct WindowMessage;

// An icon or bitmap handed from the snap-in to the host; the user-interface layer maps it to
// its own image object. None means no image.
enum class ImageRef : std::uintptr_t { None = 0 };

// Test numbers of IVantaSnapIn and ILoomhall. PrepareForRun and DHCPAction also take the DHCP
// request and release actions; DHCPAction alone takes the status display switch.
enum class TestIndex : int16_t {
    FrameLoss = 0,
    Latency = 1,
    Jitter = 2,
    LatencySnapshot = 3,
    Jumbo = 4,
    Throughput = 5,
    LatencyOverTime = 6,
    Tracking = 7,
    VoiceQuality = 8,
    DhcpRequest = 9,
    DhcpRelease = 10,
    DhcpStatusDisplay = 11,
};

// How a run ended, as ILoomhall::TestComplete receives it.
enum class TestEndStatus : int32_t {
    Completed = 0,
    StoppedByUser = 2,
    AbortedOnError = 3,
    CompletedWithWarnings = 4,
};

// Firmware version of a card as the chassis library reports it.
struct CardFirmwareVersion {
    int32_t nPreRelease = 0; // non-zero: a beta version
    int32_t nMajor = 0;
    int32_t nMinor = 0;
    int32_t nBuild = 0;
    int32_t nExtra = 0; // filled by the chassis library, read by nobody
};
static_assert(sizeof(CardFirmwareVersion) == 20);

// One card port found by the host's card scan. The snap-in reads these records through the
// port list of SNAPINPROPERTY, so order and widths are fixed.
struct VANTAPORT {
    int32_t nHub = 0; // numbering goes on across links
    int32_t nSlot = 0;
    int32_t nPort = 0;
    char szLinkName[16] = {}; // display name of the connection, zero-terminated
    int32_t nLinkIndex = 0;
    int32_t nController = 0; // controller model code of the link
    int32_t nPortIndex = 0;  // position in the scan, from 0
    int32_t nPortType = 0;
    int32_t nCardModel = 0;    // card model code (a CM_* value or a substitute of the scan)
    char szModelName[80] = {}; // card model text, zero-terminated
    int32_t ulProperty = 0;    // property bits, or the failed query's negative result
    CardFirmwareVersion CurFirmware;
    CardFirmwareVersion ReqFirmware;
    int32_t bReservedByMe = 0;

    // The port's default display name, from the controller model, card model text, hub, slot,
    // port and scan position; every port grid shows ports under it.
    std::string FormatName() const;
};
static_assert(sizeof(VANTAPORT) == 176);
static_assert(offsetof(VANTAPORT, szLinkName) == 12 && offsetof(VANTAPORT, nLinkIndex) == 28 &&
              offsetof(VANTAPORT, nCardModel) == 44 && offsetof(VANTAPORT, szModelName) == 48 &&
              offsetof(VANTAPORT, ulProperty) == 128 && offsetof(VANTAPORT, CurFirmware) == 132 &&
              offsetof(VANTAPORT, ReqFirmware) == 152 && offsetof(VANTAPORT, bReservedByMe) == 172);

inline std::string VANTAPORT::FormatName() const {
    // Controllers that number their slots across hubs of 20, of 32 in slot pairs A/B, or of 32.
    constexpr int32_t kHubsPerGroup = 4;
    constexpr int32_t kSlotsPerHub = 20;
    constexpr int32_t kWideSlotsPerHub = 32;
    const int32_t hub = nHub % kHubsPerGroup;
    const std::string model(szModelName, strnlen(szModelName, sizeof szModelName));
    switch (nController) {
    case 1:
    case 3:
    case 5:
        return model + " " + std::to_string(hub * kSlotsPerHub + nSlot + 1);
    case 4:
    case 7:
        return model + " " + std::to_string(hub * kWideSlotsPerHub + nSlot / 2 + 1) +
               (nSlot % 2 == 0 ? "A" : "B") + std::to_string(nPort + 1);
    case 6:
    case 9:
        return model + " " + std::to_string(hub * kWideSlotsPerHub + nSlot + 1) + "-" +
               std::to_string(nPort + 1);
    default:
        return "Port " + std::to_string(nPortIndex + 1);
    }
}

// The host's port list, in scan order; the host owns the records.
using VantaPortArray = std::vector<VANTAPORT*>;

// The binding record of IVantaSnapIn::Initialize. The host fills the first three fields and
// owns the record; the snap-in fills the rest.
struct SNAPINPROPERTY {
    ILoomhall* pLoomhall = nullptr; // the snap-in keeps it and adds a reference
    WindowRef hMainWnd = WindowRef::None;
    VantaPortArray* pPorts = nullptr;
    std::string firmwareCodeA;  // minimum controller firmware of the TBX-10/40 family
    std::string firmwareCodeB;  // the same for the TBX-20/50 family
    std::string oldestVersion;  // oldest profile version the snap-in converts
    std::string profileVersion; // version the snap-in writes and the newest it accepts
    std::string snapInVersion;  // shown by the About dialog
    std::string engineVersion;  // flow engine interface version; the host clears it
    int32_t optionA = 0;        // not interpreted by the host
    int32_t optionB = 0;        // not interpreted by the host, which zeroes it first
    std::string productName;    // the snap-in's signature, stored in every profile
    std::string editionName;
    int32_t editionFlag = 0; // zeroed by the host, not interpreted
    int16_t testCount = 0;
    std::vector<std::string> testNames; // display order
    std::vector<ImageRef> testIcons;
    std::vector<ImageRef> testBitmaps;
    std::vector<uint32_t> TestTypeList;   // TestIndex of each display index
    std::vector<uint32_t> secondTypeList; // test types asked for by the results views
    // One list per display index of further test types cleared and refreshed with that
    // test; the block is the snap-in's.
    std::vector<uint32_t>* RelatedTests = nullptr;
};

// One chart description of a test.
struct SNAPINCHARTINFO {
    std::string Title; // caption of the series axis
    std::string XAxisLabel;
    std::string YAxisLabel;
    std::string YMinimum; // decimal text
    std::string YMaximum; // decimal text
    int32_t ChartStyle = 0;
    int32_t XAxisKind = 0; // 0 load, 2 iteration or frame size
    int32_t GraphKind = 0;
    int32_t StyleA = 0;
    int32_t StyleB = 0;
    // User name, telephone, e-mail, department, company, date of test, device under test,
    // comments.
    std::array<std::string, 8> UserInfo;
    int32_t ChartSampling = 0;
    std::array<std::string, 8> BucketLabels; // the eight latency buckets
    int32_t RateUnit = 0;
    int32_t AsymmetricTest = 0; // non-zero: the asymmetric throughput method
};
using SnapInChartInfoArray = std::vector<SNAPINCHARTINFO>;

// One variable a test's results are indexed by.
struct SNAPINVARIANTINFO {
    int32_t Kind = 0; // 1 frame size, 2 iteration
    std::string Name;
    std::string First;
    std::string Last;
    std::string Step;
    std::string Current;
    std::vector<std::string> Values; // every value, in order
    std::string DisplayFormat;       // turns a value into a caption ("Iter# %s")
};
using SnapInVariantInfoArray = std::vector<SNAPINVARIANTINFO>;

// What the rows of a result block are.
enum class ResultKind : int32_t {
    Results = 1,
    StrayFrames = 2,
    PortErrors = 3,
    PacketRate = 4,
    TrackerPorts = 5,
};

// A block of result rows of one test and one kind. The snap-in allocates the block and its
// rows and hands both over with ILoomhall::QueueResults; the row type follows from test and
// kind, so the block never frees its rows: the host frees each row through the record set
// that commits it, then deletes the block.
class CResultsData {
public:
    CResultsData(int32_t testIndex, ResultKind resultKind)
        : test(testIndex), kind(static_cast<int32_t>(resultKind)) {}
    virtual ~CResultsData() = default;
    CResultsData(const CResultsData&) = delete;
    CResultsData& operator=(const CResultsData&) = delete;

    std::vector<void*> rows; // a null entry is an empty slot
    int32_t test;            // TestIndex
    int32_t kind;            // ResultKind
};

} // namespace ibenchkit

// Texts of the ATM signalling tests.
#include "signal/sig_texts.h"

#include <cstdio>
#include <cstring>
#include <string_view>

namespace benchlib {

namespace {

struct StatusRow {
    int32_t Code;
    const char* Text;
};

constexpr int32_t kSuspendedStatus = 11;

constexpr StatusRow kStatusTexts[] = {
    {4, "Ready"},
    {5, "Performing test setup..."},
    {6, "Test is running..."},
    {7, "Receiving test results..."},
    {8, "Retrieving test results..."},
    {9, "Resetting test..."},
    {10, "Aborting test..."},
    {kSuspendedStatus, "Ready"},
    {12, "Resetting test..."},
    {13, "Test has completed"},
    {14, "Setup line parameters..."},
    {15, "Setup ILMI parameters..."},
    {16, "Setup SSCOP parameters..."},
    {17, "Port %d: Checking SONET status..."},
    {18, "Establishing SAAL..."},
    {19, "Port %d: Checking SAAL status..."},
    {20, "Setup Stream# %d..."},
    {21, "Setup Frame# %d..."},
    {22, "Port %d: Register ILMI..."},
    {23, "Checking ILMI status..."},
    {24, "Registering ELAN information..."},
    {25, "Checking ELAN status..."},
    {26, "Conn Stream# %d..."},
    {27, "Deregistering ELAN..."},
    {28, "Port %d: Deregistering ILMI..."},
    {29, "Port %d: Releasing SAAL..."},
    {32, "Broadcasting frames..."},
    {33, "Port %d: Setup call address list..."},
    {34, "Setup ARP Address..."},
    {35, "Establishing CLIP..."},
    {36, "Checking ARP Connection..."},
    {37, "Releasing CLIP..."},
    {38, "Port %d: Checking DS1/E1 Line status..."},
    {39, "Port %d: Checking DS3/E3 Line status..."},
};

struct CodeRow {
    uint32_t Code;
    const char* Text;
};

// Searched in this order (51 before 37 and 93 after 78 as the signalling versions list them).
constexpr CodeRow kCauseTexts[] = {
    {1, "Unassigned Number"},
    {2, "No Rt to Transit Net"},
    {3, "No Rt to Dest"},
    {10, "VPIVCI Unavail"},
    {16, "Normal Call Clear"},
    {17, "User Busy"},
    {18, "No User Responding"},
    {21, "Call Rejected"},
    {22, "Number Changed"},
    {23, "CLIR"},
    {27, "Dest Out Of Order"},
    {28, "Inv Number Format"},
    {30, "Rsp to Status Enq"},
    {31, "Normal Unspec"},
    {35, "VPCI VCI Unavail"},
    {51, "Ucr Unavail (3.0)"},
    {37, "Ucr Unavail"},
    {36, "VPCI VCI Assign Fail"},
    {41, "Temp Failure"},
    {43, "Access Info Disc"},
    {45, "No Appr. VPCI VCI"},
    {47, "Resource Unavailable"},
    {49, "QOS Unavailable"},
    {57, "BC Not Authorized"},
    {58, "BC Not Available"},
    {63, "Option Unavailable"},
    {65, "BC Not Implemented"},
    {73, "TD Unsupported"},
    {78, "AAL Not Supported"},
    {93, "AAL Not Supported (3.0)"},
    {81, "Inv Call Ref"},
    {82, "Chan Does Not Exist"},
    {88, "Incomp Dest"},
    {89, "Inv EP Ref"},
    {91, "Inv Transit Net"},
    {92, "Too Many Pending To Add Party"},
    {96, "Req IE Missing"},
    {97, "Msg Inv Or Not Available"},
    {99, "IE Inv Or Not Available"},
    {100, "IE Content Error"},
    {101, "Msg Incomp Call State"},
    {102, "Timer Recovery"},
    {104, "Incorrect Msg Length"},
    {111, "Protocol Error"},
};
static_assert(std::size(kCauseTexts) == kSigUnknownCauseRow);

constexpr const char* kLocationTexts[] = {
    "User",          "Private Local",  "Public Local",      "Local Transit Net",
    "Public Remote", "Private Remote", "International Net", "Net Beyond",
};
static_assert(std::size(kLocationTexts) == kSigUnknownLocationRow);

constexpr const char* kUnknownError = "Unknown error";

std::string FormatNumber(const char* format, int32_t number) {
    char text[128];
    std::snprintf(text, sizeof text, format, number);
    return text;
}

} // namespace

std::optional<std::string> SigStatusText(int32_t code, int32_t number, bool runFailed) {
    if (code == kSuspendedStatus && runFailed) {
        return "Suspended";
    }
    for (const StatusRow& row : kStatusTexts) {
        if (row.Code == code) {
            return std::string_view(row.Text).find("%d") == std::string_view::npos
                       ? std::string(row.Text)
                       : FormatNumber(row.Text, number);
        }
    }
    return std::nullopt;
}

int32_t BenchSigFormatCause(int32_t number, uint32_t cause, SigTextField& text) {
    int32_t row = 0;
    for (; row < kSigUnknownCauseRow; ++row) {
        if (kCauseTexts[row].Code == cause) {
            break;
        }
    }
    const char* causeText = row < kSigUnknownCauseRow ? kCauseTexts[row].Text : kUnknownError;
    std::snprintf(text.data(), text.size(), "Port %d: %s", number, causeText);
    return row;
}

int32_t BenchSigLocationText(uint32_t location, SigTextField& text) {
    const bool known = location < kSigUnknownLocationRow;
    const char* locationText = known ? kLocationTexts[location] : kUnknownError;
    std::snprintf(text.data(), text.size(), "%s", locationText);
    return known ? static_cast<int32_t>(location) : kSigUnknownLocationRow;
}

int32_t BenchSigFormatCause(int32_t number, uint32_t cause, char (&text)[40]) {
    SigTextField field{};
    const int32_t row = BenchSigFormatCause(number, cause, field);
    std::memcpy(text, field.data(), field.size());
    return row;
}

int32_t BenchSigLocationText(uint32_t location, char (&text)[40]) {
    SigTextField field{};
    const int32_t row = BenchSigLocationText(location, field);
    std::memcpy(text, field.data(), field.size());
    return row;
}

const char* SigTopologyText(int16_t topology) {
    switch (topology) {
    case 0:
        return "Port Pairs";
    case 1:
        return "1 to Many";
    case 3:
        return "N to N";
    default:
        return "Patternless";
    }
}

const char* SigDirectionText(int16_t direction) {
    switch (direction) {
    case 1:
        return "Forward";
    case 2:
        return "Backward";
    case 3:
        return "Bi-Directional";
    default:
        return "Directionless";
    }
}

} // namespace benchlib

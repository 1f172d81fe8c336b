// The snap-in's settings in the host program's settings file: result sampling and logging
// switches, the MAC address rule, the BGP route emulation defaults, the user information and
// the advanced scheduler switch. Read when the object is made; part written back at its end.
#pragma once

#include "flowengine/flow_records.h"

#include <array>
#include <cstdint>
#include <string>

namespace wickmere {

// Sampling and logging switches (section GENERAL); never written back.
struct GeneralSettings {
    int32_t chartSampling = 0;
    int32_t detailSampling = 1;
    int32_t samplesPerStep = 32;
    int32_t detailSamplesPerStep = 9999999;
    int32_t collectAllPorts = 0;
    int32_t log = 0;
    int32_t report = 0;
    int32_t forceOverwriteMac = 1; // ForceOverwriteMACBytes4and5
};

// BGP settings beside the block the flow engine receives.
struct BgpSettings {
    BgpSetupRecord block{};
    int32_t advertiseRoutes = 0;
    int32_t advertiseXMin = 0;
    int32_t routeFlappingEnabled = 0;
    int32_t routeFlapCount = 1;
    int32_t routeFlapDelay = 30;
    int32_t routeUnFlapDelay = 30;
    int32_t additionalRouteFlappingEnabled = 0;
    int32_t additionalRouteFlapCount = 1;
    int32_t additionalRouteFlapDelay = 30;
    int32_t additionalRouteUnFlapDelay = 30;
};

// The user information of reports, in this order.
enum UserInfoField : size_t {
    kUserName,
    kTelephone,
    kEmail,
    kCompany,
    kDateOfTest,
    kDeviceUnderTest,
    kComments,
    kDepartment,
    kUserInfoCount
};
using UserInfo = std::array<std::string, kUserInfoCount>;

struct SnapInSettings {
    GeneralSettings general;
    BgpSettings bgp;
    UserInfo userInfo;
    int32_t advancedScheduler = 0;
};

// Reads every key; a missing ForceOverwriteMACBytes4and5 is written as "1" at once. BGP values
// outside the BGP page's ranges take their defaults.
SnapInSettings readSnapInSettings(const std::string& file);
// The switches that every run reads again.
void rereadRunSwitches(const std::string& file, GeneralSettings& general);
// Writes back the BGP keys, the user information but the date of test and the comments, and
// the advanced scheduler switch.
void writeSnapInSettings(const std::string& file, const SnapInSettings& settings);

// Dotted text to four bytes: up to four parts split at ".", each converted as by atoi.
std::array<uint8_t, 4> dottedToBytes(const std::string& text);
// The number of leading one bits of the mask the dotted text gives.
int32_t maskPrefixLength(const std::string& text);
// The dotted mask of a prefix length, "255.255.240.0".
std::string prefixToMaskText(int32_t prefix);

} // namespace wickmere

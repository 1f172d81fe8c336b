#include "core/snapin_settings.h"

#include "tbx/settings/profile.h"

#include <algorithm>
#include <bit>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace wickmere {

namespace profile = tbx::settings::profile;

namespace {

constexpr const char* kGeneral = "GENERAL";
constexpr const char* kBgp = "BGP";
constexpr const char* kAbstract = "ABSTRACT";
constexpr const char* kCommon = "COMMON";
constexpr const char* kForceMac = "ForceOverwriteMACBytes4and5";
constexpr int32_t kMissing = -1;

constexpr size_t kAddressTextBuffer = 20; // 19 characters
constexpr size_t kTextBuffer = 256;
constexpr size_t kCommentsBuffer = 4096;
constexpr size_t kDepartmentBuffer = 201; // as the User Info page saves it

// The BGP page's ranges: hold time 0 or 3 to 65535, AS number 1 to 65535.
constexpr int32_t kDefaultHoldTime = 180;
constexpr int32_t kMinHoldTime = 3;
constexpr int32_t kDefaultAsId = 100;
constexpr int32_t kMaxWord = 65535;
constexpr int32_t kDefaultRouterPort = 179;

struct TextKey {
    UserInfoField field;
    const char* key;
    size_t buffer;
    bool writtenBack;
};
constexpr TextKey kUserInfoKeys[] = {
    {kUserName, "Username", kTextBuffer, true},
    {kTelephone, "Phonenumber", kTextBuffer, true},
    {kEmail, "Email", kTextBuffer, true},
    {kCompany, "Company", kTextBuffer, true},
    {kDateOfTest, "DateOfTest", kTextBuffer, false},
    {kDeviceUnderTest, "DeviceUnderTest", kTextBuffer, true},
    {kComments, "Comments", kCommentsBuffer, false},
    {kDepartment, "Department", kDepartmentBuffer, true},
};

// The integer keys of section BGP outside the engine block, with their defaults.
struct IntKey {
    const char* key;
    int32_t BgpSettings::*member;
    int32_t dflt;
};
constexpr IntKey kBgpIntKeys[] = {
    {"AdvertiseXMin", &BgpSettings::advertiseXMin, 0},
    {"AdvertiseRoutes", &BgpSettings::advertiseRoutes, 0},
    {"RouteFlappingEnabled", &BgpSettings::routeFlappingEnabled, 0},
    {"RouteFlapDelay", &BgpSettings::routeFlapDelay, 30},
    {"RouteUnFlapDelay", &BgpSettings::routeUnFlapDelay, 30},
    {"RouteFlapCount", &BgpSettings::routeFlapCount, 1},
    {"AdditionalRouteFlappingEnabled", &BgpSettings::additionalRouteFlappingEnabled, 0},
    {"AdditionalRouteFlapDelay", &BgpSettings::additionalRouteFlapDelay, 30},
    {"AdditionalRouteUnFlapDelay", &BgpSettings::additionalRouteUnFlapDelay, 30},
    {"AdditionalRouteFlapCount", &BgpSettings::additionalRouteFlapCount, 1},
};

int32_t inRangeOr(int32_t value, bool valid, int32_t dflt) { return valid ? value : dflt; }

std::string dottedText(const uint8_t (&bytes)[4]) {
    char text[kAddressTextBuffer];
    std::snprintf(text, sizeof text, "%03d.%03d.%03d.%03d", bytes[0], bytes[1], bytes[2], bytes[3]);
    return text;
}

void readAddress(const std::string& file, const char* key, const char* dflt, uint8_t (&out)[4]) {
    const auto bytes = dottedToBytes(profile::getString(file, kBgp, key, dflt, kAddressTextBuffer));
    std::memcpy(out, bytes.data(), bytes.size());
}

void readBgp(const std::string& file, BgpSettings& bgp) {
    for (const IntKey& k : kBgpIntKeys) {
        bgp.*k.member = profile::getInt(file, kBgp, k.key, k.dflt);
    }
    BgpSetupRecord& b = bgp.block;
    b = BgpSetupRecord{};
    b.enabled = bgp.advertiseRoutes;
    const int32_t asId = profile::getInt(file, kBgp, "ASId", kDefaultAsId);
    b.ASId = uint16_t(inRangeOr(asId, asId >= 1 && asId <= kMaxWord, kDefaultAsId));
    const int32_t port = profile::getInt(file, kBgp, "RouterTcpPort", kDefaultRouterPort);
    b.RouterTcpPort = uint16_t(inRangeOr(port, port >= 1 && port <= kMaxWord, kDefaultRouterPort));
    const int32_t hold = profile::getInt(file, kBgp, "HoldTime", kDefaultHoldTime);
    b.HoldTime = uint16_t(
        inRangeOr(hold, hold == 0 || (hold >= kMinHoldTime && hold <= kMaxWord), kDefaultHoldTime));
    b.closeSessionAfterRun = profile::getInt(file, kBgp, "RemoveRoutes", 0);
    readAddress(file, "RouterIPAddress", "000.000.000.000", b.routerAddress);
    b.AdditionalRoutes = profile::getInt(file, kBgp, "AdditionalRoutes", 0);
    readAddress(file, "BaseNetAddress", "010.000.000.000", b.baseNetwork);
    b.prefixLength = uint8_t(maskPrefixLength(
        profile::getString(file, kBgp, "BaseSubnetMask", "255.255.255.000", kAddressTextBuffer)));
}

} // namespace

std::array<uint8_t, 4> dottedToBytes(const std::string& text) {
    std::array<uint8_t, 4> bytes{};
    size_t start = 0;
    for (uint8_t& b : bytes) {
        if (start > text.size()) {
            break;
        }
        b = uint8_t(std::atoi(text.c_str() + start));
        const size_t dot = text.find('.', start);
        start = dot == std::string::npos ? text.size() + 1 : dot + 1;
    }
    return bytes;
}

int32_t maskPrefixLength(const std::string& text) {
    uint32_t value = 0;
    for (const uint8_t b : dottedToBytes(text)) {
        value = (value << 8) + b;
    }
    return std::countl_one(value);
}

std::string prefixToMaskText(int32_t prefix) {
    constexpr int32_t kBits = 32;
    const uint32_t mask = prefix <= 0 ? 0 : ~uint32_t(0) << (kBits - std::min(prefix, kBits));
    char text[kAddressTextBuffer];
    std::snprintf(text, sizeof text, "%u.%u.%u.%u", mask >> 24, (mask >> 16) & 0xFF,
                  (mask >> 8) & 0xFF, mask & 0xFF);
    return text;
}

void rereadRunSwitches(const std::string& file, GeneralSettings& g) {
    g.collectAllPorts = profile::getInt(file, kGeneral, "CollectAllPorts", 0);
    g.log = profile::getInt(file, kGeneral, "Log", 0);
    g.report = profile::getInt(file, kGeneral, "Report", 0);
}

SnapInSettings readSnapInSettings(const std::string& file) {
    SnapInSettings s;
    GeneralSettings& g = s.general;
    g.chartSampling = profile::getInt(file, kGeneral, "ChartSampling", 0);
    g.detailSampling = profile::getInt(file, kGeneral, "DetailSampling", 1);
    g.samplesPerStep = profile::getInt(file, kGeneral, "SamplesPerStep", 32);
    g.detailSamplesPerStep = profile::getInt(file, kGeneral, "DetailSamplesPerStep", 9999999);
    rereadRunSwitches(file, g);
    g.forceOverwriteMac = profile::getInt(file, kGeneral, kForceMac, kMissing);
    if (g.forceOverwriteMac == kMissing) {
        g.forceOverwriteMac = 1;
        profile::writeString(file, kGeneral, kForceMac, "1");
    }
    readBgp(file, s.bgp);
    for (const TextKey& k : kUserInfoKeys) {
        s.userInfo[k.field] = profile::getString(file, kAbstract, k.key, "", k.buffer);
    }
    s.advancedScheduler = profile::getInt(file, kCommon, "AdvancedScheduler", 0);
    return s;
}

void writeSnapInSettings(const std::string& file, const SnapInSettings& s) {
    const BgpSettings& bgp = s.bgp;
    const BgpSetupRecord& b = bgp.block;
    for (const IntKey& k : kBgpIntKeys) {
        profile::writeInt(file, kBgp, k.key, bgp.*k.member);
    }
    profile::writeInt(file, kBgp, "ASId", b.ASId);
    profile::writeInt(file, kBgp, "RouterTcpPort", b.RouterTcpPort);
    profile::writeInt(file, kBgp, "HoldTime", b.HoldTime);
    profile::writeInt(file, kBgp, "RemoveRoutes", b.closeSessionAfterRun);
    profile::writeString(file, kBgp, "RouterIPAddress", dottedText(b.routerAddress));
    profile::writeInt(file, kBgp, "AdditionalRoutes", b.AdditionalRoutes);
    profile::writeString(file, kBgp, "BaseNetAddress", dottedText(b.baseNetwork));
    profile::writeString(file, kBgp, "BaseSubnetMask", prefixToMaskText(b.prefixLength));
    for (const TextKey& k : kUserInfoKeys) {
        if (k.writtenBack) {
            profile::writeString(file, kAbstract, k.key, s.userInfo[k.field]);
        }
    }
    profile::writeInt(file, kCommon, "AdvancedScheduler", s.advancedScheduler);
}

} // namespace wickmere

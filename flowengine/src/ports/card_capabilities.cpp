// Card capability groups and limits: which card model codes form each named group, and the
// largest burst sizes, burst counts, capture records and IGMP groups per card.
#include "core/flow_errors.h"
#include "core/flow_settings.h"
#include "ports/port_base.h"

#include <algorithm>
#include <initializer_list>
#include <sstream>

namespace RillwayApi {

namespace {

// A set of card model codes written as inclusive ranges.
struct CodeRange {
    int32_t first;
    int32_t last;
};
using CodeSet = std::initializer_list<CodeRange>;

constexpr bool InSet(int32_t code, CodeSet set) {
    return std::any_of(set.begin(), set.end(),
                       [code](const CodeRange& r) { return code >= r.first && code <= r.last; });
}

constexpr CodeSet kGigaloft = {{41, 42}, {47, 50}, {56, 63}, {65, 67}, {69, 76}};
constexpr CodeSet kGigaloftAtm = {{59, 62}};
constexpr CodeSet kGigaloftEthernet = {{42, 42}, {47, 47}, {49, 50}, {63, 63}, {66, 67}, {69, 76}};
constexpr CodeSet kLabelCapable = {{41, 42}, {47, 47}, {56, 56}, {58, 58}, {60, 60},
                                   {62, 63}, {67, 67}, {70, 70}, {72, 74}, {76, 76}};
constexpr CodeSet kGigaloftEthernetOrDelta110 = {{40, 40}, {42, 42}, {47, 47},
                                                 {49, 50}, {63, 63}, {66, 76}};
constexpr CodeSet kDelta110 = {{40, 40}, {68, 68}};
constexpr CodeSet kDelta110Family = {{40, 40}, {68, 68}, {120, 120}, {130, 130}};
constexpr CodeSet kDelta160Family = {{32, 32}, {38, 38}, {9876, 9876}};
constexpr CodeSet kDelta170Family = {{42, 42}, {47, 47}, {49, 50}, {63, 63}};
constexpr CodeSet kTenGigabitGigaloft = {{56, 56}, {65, 67}, {75, 76}};
constexpr CodeSet kDhcp = {{40, 40}, {66, 76}, {120, 120}, {130, 130}};
constexpr CodeSet kShortStreamId = {{23, 24}, {34, 34}, {43, 44}};
constexpr CodeSet kKappa430OrDelta110 = {{23, 23}, {40, 40}, {68, 68}};
constexpr CodeSet kRateReading = {{23, 24}, {30, 30}, {32, 32}, {34, 36}, {38, 38},
                                  {40, 42}, {47, 50}, {56, 63}, {65, 76}, {9876, 9876}};
constexpr CodeSet kClock40MHz = {{56, 56}, {65, 67}, {69, 72}, {74, 76}};

// One row of a per-card limit: the codes and their value.
struct LimitRow {
    CodeSet codes;
    uint32_t value;
};

constexpr uint32_t k31Bits = 2147483647U;
constexpr uint32_t k28Bits = 268435455U;
constexpr uint32_t k24Bits = 16777215U;
constexpr uint32_t k32Bits = 4294967295U;

constexpr CodeSet kLimitGroupA = {{23, 24}, {40, 40}, {68, 68}};
constexpr CodeSet kLimitGroupB = {{30, 30}, {32, 32}, {35, 36}, {38, 38}, {9876, 9876}};

const LimitRow kBurstSizeLimits[] = {
    {kLimitGroupA, k31Bits},
    {kLimitGroupB, k28Bits},
    {{{34, 34}, {41, 44}, {47, 50}, {56, 63}, {65, 67}, {69, 76}}, k32Bits},
};
const LimitRow kBurstCountLimits[] = {
    {kLimitGroupA, k31Bits},
    {kLimitGroupB, k24Bits},
    {{{41, 42}, {47, 50}, {56, 63}, {65, 67}, {69, 76}}, k32Bits},
};
const LimitRow kCaptureLimits[] = {
    {kLimitGroupA, kLargestCaptureRecords},
    {kLimitGroupB, 8192},
    {{{34, 34}, {43, 44}}, 8000},
    {{{41, 42}, {47, 50}, {57, 58}, {63, 63}, {69, 74}}, 104448},
    {{{56, 56}, {65, 67}, {75, 76}}, 65536},
    {{{59, 62}}, 98304},
};
const LimitRow kIgmpLimits[] = {
    {{{23, 24},
      {32, 32},
      {38, 38},
      {40, 40},
      {42, 42},
      {47, 47},
      {49, 50},
      {63, 63},
      {66, 68},
      {75, 76},
      {9876, 9876}},
     1002},
    {{{69, 74}}, 2047},
};

// The limit of a code; false when no row holds the code.
template <size_t N> bool FindLimit(const LimitRow (&rows)[N], int32_t code, uint32_t& limit) {
    for (const LimitRow& row : rows) {
        if (InSet(code, row.codes)) {
            limit = row.value;
            return true;
        }
    }
    return false;
}

constexpr uint16_t kAverageLatencyFirmware = 2;
constexpr uint16_t kPosAverageLatencyFirmware = 3;
constexpr double kTicksPerMicrosecond = 10.0;
constexpr double kTicksPerMicrosecond40MHz = 40.0;

} // namespace

bool RW_CPort::IsGigaloftCard() const { return InSet(mCardType, kGigaloft); }
bool RW_CPort::IsGigaloftNonAtmCard() const {
    return IsGigaloftCard() && !InSet(mCardType, kGigaloftAtm);
}
bool RW_CPort::IsGigaloftEthernetCard() const { return InSet(mCardType, kGigaloftEthernet); }
bool RW_CPort::IsGigaloftEthernetOrPosPort() {
    return IsGigaloftEthernetCard() || (IsPosPort() && IsGigaloftCard());
}
bool RW_CPort::IsLabelCapableCard() const { return InSet(mCardType, kLabelCapable); }
bool RW_CPort::IsGigaloftEthernetOrDelta110Card() const {
    return InSet(mCardType, kGigaloftEthernetOrDelta110);
}
bool RW_CPort::IsGigaloftOrDelta110Card() const {
    return IsGigaloftCard() || InSet(mCardType, kDelta110);
}
bool RW_CPort::IsGigaloftOrDelta110FamilyCard() const {
    return IsGigaloftCard() || IsDelta110FamilyCard();
}
bool RW_CPort::IsDelta110FamilyCard() const { return InSet(mCardType, kDelta110Family); }
bool RW_CPort::IsDelta110Card() const { return InSet(mCardType, kDelta110); }
bool RW_CPort::IsDelta160FamilyCard() const { return InSet(mCardType, kDelta160Family); }
bool RW_CPort::IsDelta170FamilyCard() const { return InSet(mCardType, kDelta170Family); }
bool RW_CPort::IsTenGigabitGigaloftCard() const { return InSet(mCardType, kTenGigabitGigaloft); }
bool RW_CPort::SupportsDhcp() const { return InSet(mCardType, kDhcp); }
bool RW_CPort::UsesShortStreamIdLayout() const { return InSet(mCardType, kShortStreamId); }
bool RW_CPort::IsKappa430OrDelta110Card() const { return InSet(mCardType, kKappa430OrDelta110); }
bool RW_CPort::SupportsRateReading() const { return InSet(mCardType, kRateReading); }
bool RW_CPort::UsesClock40MHz() const {
    return FlowOptions().SupportClockFreq40MHz && InSet(mCardType, kClock40MHz);
}
bool RW_CPort::SupportsIgmp() const { return MaxIgmpGroups() != 0; }

bool RW_CPort::LacksAverageLatency() {
    if (!IsGigaloftCard()) {
        return false;
    }
    const uint16_t needed = IsPosPort() ? kPosAverageLatencyFirmware : kAverageLatencyFirmware;
    return mLatencyOption == 0 || mFwVersion.major < needed;
}

uint32_t RW_CPort::MaxCaptureRecords() const {
    uint32_t limit = 0;
    FindLimit(kCaptureLimits, mCardType, limit);
    return limit;
}

uint32_t RW_CPort::MaxIgmpGroups() const {
    uint32_t limit = 0;
    FindLimit(kIgmpLimits, mCardType, limit);
    return limit;
}

void RW_CPort::CheckBurstSize(double frames) {
    uint32_t limit = 0;
    if (!FindLimit(kBurstSizeLimits, mCardType, limit) || frames <= limit) {
        return;
    }
    std::ostringstream text;
    text << "Number of packets (" << frames
         << ") in each burst is greater than the maximum limit of Port " << mName << " (" << limit
         << ")\nPlease reduce number of packets per burst";
    RaiseFlowError(text.str(), kSeverityError, kErrorConfiguration, true);
}

void RW_CPort::CheckBurstCount(double bursts) {
    uint32_t limit = 0;
    if (!FindLimit(kBurstCountLimits, mCardType, limit) || bursts <= limit) {
        return;
    }
    std::ostringstream text;
    text << "Number of bursts (" << bursts << ") is greater than the maximum limit of Port "
         << mName << " (" << limit << ")\nPlease reduce the duration of each iteration";
    RaiseFlowError(text.str(), kSeverityError, kErrorConfiguration, true);
}

double RW_CPort::TicksToMicroseconds(uint64_t ticks) const {
    return static_cast<double>(ticks) /
           (UsesClock40MHz() ? kTicksPerMicrosecond40MHz : kTicksPerMicrosecond);
}

} // namespace RillwayApi

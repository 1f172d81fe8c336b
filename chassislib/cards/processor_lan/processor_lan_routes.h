// Who handles an iType or an HT command on a processor LAN card: the gigabit transmit engine,
// the on-card processor, this family's own direct messages, or nobody. The family's tables are
// kept as sorted value ranges; the card classes add or remove entries on top of them.
#pragma once

#include <cstdint>
#include <span>

namespace qvtbx {

enum class ITypeRoute : int32_t {
    RouteNone = 0,
    RouteGigabit = 2,
    RouteProcessor = 3,
    RouteDirectChecked = 4,
    RouteDirect = 5,
    RouteEmbedded = 7,
};

enum class HTCommandRoute : int32_t {
    HTRouteNone = 0,
    HTRouteGigabit = 2,
    HTRouteProcessor = 3,
    HTRouteTransmitRecord = 4,
    HTRouteReset = 5,
};

// An inclusive range of iType values.
struct ITypeRange {
    int32_t first;
    int32_t last;
};

bool InRanges(std::span<const ITypeRange> ranges, int32_t value);
bool IsOneOf(std::span<const int32_t> values, int32_t value);

// The family's own routes: the iType alone decides, the other iType parameters are ignored.
ITypeRoute BaseITypeRoute(int32_t iType);
HTCommandRoute BaseHTCommandRoute(int32_t code);

// The six differentiated-services iTypes.
bool IsDiffServIType(int32_t iType);

} // namespace qvtbx

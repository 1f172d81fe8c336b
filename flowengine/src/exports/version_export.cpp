#include "flowengine/flow_version.h"

#include <cstring>

namespace {
constexpr char kProduct[] = "Varnholt Davodedizovize Rillway API";
constexpr char kVersion[] = "5.60.5.01";
static_assert(sizeof(kProduct) == kRillwayApiProductSize);
static_assert(sizeof(kVersion) == kRillwayApiVersionSize);
} // namespace

extern "C" int GetRillwayApiVersion(char* product, char* version) {
    std::memcpy(product, kProduct, sizeof(kProduct));
    std::memcpy(version, kVersion, sizeof(kVersion));
    return 0;
}

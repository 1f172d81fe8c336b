#include "benchkit_version.h"

#include <cstring>

namespace {
constexpr char kDescription[] = "Tarnbox Benchkit API";
constexpr char kVersion[] = "3.00-23";
} // namespace

extern "C" int RE1242GetAPIVersion(char* description, char* version) {
    std::memcpy(description, kDescription, sizeof(kDescription));
    std::memcpy(version, kVersion, sizeof(kVersion));
    return 0;
}

#include "host/base/version_texts.h"

#include <cstdio>

namespace host {

namespace {

constexpr int32_t kMajorDivisor = 100000;
constexpr int32_t kMinorDivisor = 1000;
constexpr int64_t kThousand = 1000;
constexpr int64_t kHundred = 100;
// The last figure of every profile version text.
constexpr int32_t kProfileVersionRevision = 1;

// The number after a code's first character: its leading decimal digits, 0 when none.
int64_t codeNumber(std::string_view code) {
    int64_t n = 0;
    constexpr int64_t kLimit = int64_t{1} << 40; // far beyond any firmware number
    for (size_t i = 1; i < code.size() && code[i] >= '0' && code[i] <= '9' && n < kLimit; ++i) {
        n = n * 10 + (code[i] - '0');
    }
    return n;
}

} // namespace

std::string FormatProfileVersion(int32_t version) {
    char text[64];
    std::snprintf(text, sizeof text, "%d.%02d.%03d.%2d", version / kMajorDivisor,
                  (version % kMajorDivisor) / kMinorDivisor, version % kMinorDivisor,
                  kProfileVersionRevision);
    return text;
}

std::string FormatFirmwareVersion(std::string_view code) {
    if (code.empty()) {
        return {};
    }
    const int64_t n = codeNumber(code);
    char text[64];
    std::snprintf(
        text, sizeof text, "%lld.%02lld.%03lld", static_cast<long long>((n % kThousand) / kHundred),
        static_cast<long long>((n % kThousand) % kHundred), static_cast<long long>(n / kThousand));
    return text;
}

int64_t FirmwareCodeKey(std::string_view code) {
    const int64_t n = codeNumber(code);
    return n / kThousand + (n % kThousand) * kThousand;
}

} // namespace host

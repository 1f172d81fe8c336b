#include "setup_archive/setup_versions.h"

#include <cstdlib>

namespace wickmere::setup_versions {

int32_t GateNumber(const std::string& text) {
    constexpr int64_t kHundreds = 100;
    constexpr int64_t kTens = 10;
    int64_t number = std::atol(text.c_str());
    if (number > kHundredsRewriteAbove) {
        number = number % kHundreds + number / kHundreds * kTens;
    }
    return number > INT32_MAX ? INT32_MAX : int32_t(number);
}

} // namespace wickmere::setup_versions

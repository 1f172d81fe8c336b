#include "ports/atm_grid_text.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <strings.h>

namespace wickmere::atmgrid {

namespace {

constexpr uint64_t kPastRange = kMaxBurstCount + 1;

struct EncapsulationName {
    uint8_t value;
    const char* text;
};
constexpr EncapsulationName kEncapsulations[] = {
    {kEncapsulationVcRouted, "VC Muxed Routed IP"},
    {kEncapsulationVcBridged, "VC Muxed Bridged IP"},
    {kEncapsulationLlcRouted, "LLC Routed IP"},
    {kEncapsulationLlcBridged, "LLC Bridged IP"},
};

} // namespace

uint64_t Number(const std::string& text) {
    uint64_t value = 0;
    for (char ch : text) {
        if (ch < '0' || ch > '9') {
            break;
        }
        value = value * 10 + uint64_t(ch - '0');
        if (value > kPastRange) {
            return kPastRange;
        }
    }
    return value;
}

const char* PtiText(uint8_t pti) { return pti == kPtiCongested ? "Congested" : "Not Congested"; }

uint8_t PtiFromText(const std::string& text) {
    return text == "Congested" ? kPtiCongested : uint8_t{0};
}

const char* EncapsulationText(uint8_t encapsulation) {
    for (const EncapsulationName& e : kEncapsulations) {
        if (e.value == encapsulation) {
            return e.text;
        }
    }
    return kEncapsulations[0].text;
}

uint8_t EncapsulationFromText(const std::string& text) {
    for (const EncapsulationName& e : kEncapsulations) {
        if (strcasecmp(e.text, text.c_str()) == 0) {
            return e.value;
        }
    }
    return kEncapsulationVcRouted;
}

std::string Format(const char* format, ...) {
    va_list args;
    va_start(args, format);
    va_list again;
    va_copy(again, args);
    const int n = std::vsnprintf(nullptr, 0, format, args);
    va_end(args);
    std::string text(size_t(std::max(n, 0)) + 1, '\0');
    std::vsnprintf(text.data(), text.size(), format, again);
    va_end(again);
    text.resize(size_t(std::max(n, 0)));
    return text;
}

uint8_t RateClassFromText(const std::string& text) { return text == "CBR" ? kRateCbr : kRateUbr; }

} // namespace wickmere::atmgrid

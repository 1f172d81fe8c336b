#include "core/parameter_io.h"

#include <charconv>
#include <cstdio>
#include <cstdlib>

namespace wickmere {

namespace {

constexpr int32_t kExponentDigits = 3;
constexpr size_t kNumberBuffer = 64;
constexpr int32_t kReal5Decimals = 5;

} // namespace

std::string GeneralText(double value, int32_t digits) {
    std::array<char, kNumberBuffer> buffer{};
    const auto done = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                    std::chars_format::general, digits);
    std::string text(buffer.data(), done.ptr);
    const size_t e = text.find('e');
    if (e == std::string::npos) {
        if (text.find('.') == std::string::npos) {
            text += '.';
        }
        return text;
    }
    // to_chars writes at least two exponent digits with a sign.
    const std::string mantissa = text.substr(0, e);
    const char sign = text[e + 1];
    std::string exponent = text.substr(e + 2);
    while (exponent.size() < size_t(kExponentDigits)) {
        exponent.insert(exponent.begin(), '0');
    }
    return mantissa + 'e' + sign + exponent;
}

std::string FixedText(double value, int32_t decimals) {
    std::array<char, kNumberBuffer> buffer{};
    const auto done = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                    std::chars_format::fixed, decimals);
    return std::string(buffer.data(), done.ptr);
}

void ParameterIo::Int32(const char* key, int32_t& value, int32_t dflt) {
    if (reading_) {
        int32_t read = dflt;
        host_.GetSetupInt(section_, key, dflt, &read);
        value = read;
    } else {
        host_.WriteSetupInt(section_, key, value);
    }
}

void ParameterIo::Text(const char* key, std::string& value, const std::string& dflt) {
    if (reading_) {
        std::string read;
        host_.GetSetupString(section_, key, dflt.c_str(), &read);
        value = read;
    } else {
        host_.WriteSetupString(section_, key, value.c_str());
    }
}

void ParameterIo::Real5(const char* key, double& member) {
    std::string text = FixedText(member, kReal5Decimals);
    Text(key, text, text);
    member = std::strtod(text.c_str(), nullptr);
}

void ParameterIo::Real5(const char* key, float& member) {
    std::string text = FixedText(double(member), kReal5Decimals);
    Text(key, text, text);
    member = float(std::atof(text.c_str()));
}

void ParameterIo::General(const char* key, double& member, int32_t digits, const char* dflt) {
    std::string text = GeneralText(member, digits);
    Text(key, text, dflt != nullptr ? std::string(dflt) : text);
    member = std::strtod(text.c_str(), nullptr);
}

void ParameterIo::Dotted(const char* key, uint8_t (&bytes)[4], const char* dflt) {
    char buffer[kNumberBuffer];
    std::snprintf(buffer, sizeof buffer, "%03d.%03d.%03d.%03d", bytes[0], bytes[1], bytes[2],
                  bytes[3]);
    std::string text = buffer;
    Text(key, text, dflt);
    if (reading_) {
        size_t at = 0;
        for (size_t k = 0; k < 4; ++k) {
            bytes[k] = 0;
        }
        for (size_t k = 0; k < 4 && at <= text.size(); ++k) {
            const size_t dot = text.find('.', at);
            bytes[k] = uint8_t(std::atoi(text.substr(at, dot - at).c_str()));
            if (dot == std::string::npos) {
                break;
            }
            at = dot + 1;
        }
    }
}

} // namespace wickmere

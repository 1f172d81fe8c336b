// One pass over the test parameters kept in the open profile's settings file: the same list of
// keys stores or loads them through the host, each key in its own text form.
#pragma once

#include "ibenchkit/vanta_snapin.h"

#include <array>
#include <cstdint>
#include <string>

namespace wickmere {

// A double in general form with at most `digits` significant digits: fixed while the digits
// allow it, else a signed three-digit exponent; trailing zeros dropped, a whole number keeps
// its point ("1."). In the C locale.
std::string GeneralText(double value, int32_t digits);
// A double with `decimals` decimals, the point always present.
std::string FixedText(double value, int32_t decimals);

class ParameterIo {
public:
    ParameterIo(ibenchkit::ILoomhall& host, bool reading, int32_t version)
        : host_(host), reading_(reading), version_(version) {}

    bool Reading() const { return reading_; }
    int32_t Version() const { return version_; }
    void Section(const char* name) { section_ = name; }

    // int through Get/WriteSetupInt; a missing key keeps the member.
    template <class T> void Int(const char* key, T& member) {
        int32_t value = int32_t(member);
        Int32(key, value, value);
        member = T(value);
    }
    // The same with a literal default for reading.
    template <class T> void IntOr(const char* key, T& member, int32_t dflt) {
        int32_t value = int32_t(member);
        Int32(key, value, dflt);
        member = T(value);
    }
    // An integer as decimal text.
    template <class T> void Decimal(const char* key, T& member) {
        std::string text = std::to_string(member);
        Text(key, text, text);
        member = T(std::strtoll(text.c_str(), nullptr, 10));
    }
    void Real5(const char* key, double& member);
    void Real5(const char* key, float& member);
    // General form of `digits` digits; read with `dflt` when given, else the current value.
    void General(const char* key, double& member, int32_t digits, const char* dflt = nullptr);
    void Dotted(const char* key, uint8_t (&bytes)[4], const char* dflt);
    void String(const char* key, std::string& member) { Text(key, member, std::string()); }
    // The raw text with its reading default.
    void Text(const char* key, std::string& value, const std::string& dflt);
    void Int32(const char* key, int32_t& value, int32_t dflt);

private:
    ibenchkit::ILoomhall& host_;
    bool reading_;
    int32_t version_;
    const char* section_ = "COMMON";
};

} // namespace wickmere

/*
 * Converts dialog text into field values and back for the WAN forms. The number functions share
 * one template that turns a conversion error into an empty optional, which the Store functions use
 * to leave a field as it was. Dotted addresses go through the same byte conversion, part by part.
 * No state is kept between calls.
 */
#include "benchgui/wanatmsetup/wan_fields.h"

#include "benchgui/core/conversion_helpers.h"
#include "benchgui/core/elan_sections.h"

#include "tbx/ck/conversions.h"
#include "tbx/ck/error.h"

#include <algorithm>
#include <cstring>

namespace benchgui {

namespace {

constexpr size_t kPartDigits = 3;
constexpr int32_t kDots = 3;
constexpr double kLargestByte = 255;
constexpr size_t kTextField = 32;

// T receives the bits of the signed result: "-1" through cInt becomes 65535 in a uint16_t, while
// "40000" lies outside the signed range and gives nothing.
template <class T, class Convert> std::optional<T> converted(std::string_view text, Convert cv) {
    try {
        return static_cast<T>(cv(tbx::ck::val(text)));
    } catch (const tbx::ck::Error&) {
        return std::nullopt;
    }
}

} // namespace

std::string NumberText(int64_t value) { return std::to_string(value); }

std::optional<uint8_t> TextToByte(std::string_view text) {
    return converted<uint8_t>(text, tbx::ck::cByte);
}

std::optional<uint16_t> TextTo16(std::string_view text) {
    return converted<uint16_t>(text, tbx::ck::cInt);
}

std::optional<uint32_t> TextTo32(std::string_view text) {
    return converted<uint32_t>(text, tbx::ck::cLng);
}

void StoreByte(std::string_view text, uint8_t& field) { field = TextToByte(text).value_or(field); }
void Store16(std::string_view text, uint16_t& field) { field = TextTo16(text).value_or(field); }
void Store32(std::string_view text, uint32_t& field) { field = TextTo32(text).value_or(field); }

void DisplayIPAddress(tbxui::ControlSet& controls, tbxui::ControlId box,
                      std::span<const uint8_t, 4> address) {
    controls.setText(box, IPAddressText(address));
}

// The dots are checked before the first byte is written, so a refused text leaves the address
// whole. The last part takes the rest of the text: "1.2.3.4.5" has "4.5" as its fourth part.
bool ParseDottedAddress(std::string_view text, std::span<uint8_t, 4> address) {
    std::string_view parts[kDots + 1];
    size_t at = 0;
    for (int32_t d = 0; d < kDots; ++d) {
        const size_t dot = text.find('.', at);
        if (dot == std::string_view::npos || dot == at) {
            return false;
        }
        parts[d] = text.substr(at, dot - at);
        at = dot + 1;
    }
    parts[kDots] = text.substr(at);
    for (size_t i = 0; i < address.size(); ++i) {
        std::string_view part = parts[i];
        if (part.size() > kPartDigits) {
            part = part.substr(part.size() - kPartDigits);
        }
        const double v = tbx::ck::val(part);
        // "300" is replaced by "255" beforehand, because the byte conversion would refuse it and
        // the old byte would stay.
        address[i] = TextToByte(v > kLargestByte ? "255" : part).value_or(address[i]);
    }
    return true;
}

std::string MacText(std::span<const uint8_t, 6> mac) {
    std::string out;
    for (const uint8_t b : mac) {
        out += ByteToHex2(b);
    }
    return out;
}

void StoreMacText(std::string_view text, std::span<uint8_t, 6> mac) { ReadHexBytes(text, mac); }

std::string DisplayByteText(std::span<const uint8_t, 32> field) { return FixedBytesToText(field); }

void StoreByteText(std::string_view text, std::span<uint8_t, 32> field) {
    // Without the clearing, "abc" stored over "abcdef" would still end in "def".
    std::fill(field.begin(), field.end(), uint8_t{0});
    std::memcpy(field.data(), text.data(), std::min(text.size(), kTextField));
}

} // namespace benchgui

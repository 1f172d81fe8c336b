/*
 * Adapts the settings profile to the window settings interface, whose reads answer nothing for a
 * missing entry. Numbers and texts are read from the profile with a default, so a missing entry
 * has to be told apart by a second read with another default. Binary values and all writes pass
 * straight through, with the profile's own result.
 */
#include "ui/profile/profile_window_settings.h"

#include <limits>

namespace tbxui {

std::optional<int32_t> ProfileWindowSettings::getInt(std::string_view section,
                                                     std::string_view entry) const {
    // The profile answers a default for a missing value: two different defaults tell
    // a stored value from a missing one.
    constexpr int32_t kLow = std::numeric_limits<int32_t>::min();
    constexpr int32_t kHigh = std::numeric_limits<int32_t>::max();
    const int32_t low = profile_.getInt(section, entry, kLow);
    if (low != kLow) {
        // The usual case takes one read: anything but the default must have been stored, the
        // highest number included.
        return low;
    }
    // A missing entry answers kLow and then kHigh, so the result is nothing. A stored kLow answers
    // kLow both times and is returned as a value.
    return profile_.getInt(section, entry, kHigh) == kLow ? std::optional<int32_t>(kLow)
                                                          : std::nullopt;
}

bool ProfileWindowSettings::writeInt(std::string_view section, std::string_view entry,
                                     int32_t value) {
    return profile_.writeInt(section, entry, value);
}

std::optional<std::string> ProfileWindowSettings::getText(std::string_view section,
                                                          std::string_view entry) const {
    // As for numbers: a value equal to both defaults was stored.
    std::string first = profile_.getString(section, entry, "\x01");
    // An empty text differs from the marker and so counts as a stored value.
    if (first != "\x01") {
        return first;
    }
    // The second read matters only when the first gave "\x01": a missing entry now answers "\x02",
    // a stored "\x01" answers itself again.
    return profile_.getString(section, entry, "\x02") == "\x01" ? std::optional<std::string>(first)
                                                                : std::nullopt;
}

bool ProfileWindowSettings::writeText(std::string_view section, std::string_view entry,
                                      std::string_view value) {
    return profile_.writeString(section, entry, value);
}

std::optional<std::vector<uint8_t>> ProfileWindowSettings::getBinary(std::string_view section,
                                                                     std::string_view entry) const {
    return profile_.getBinary(section, entry);
}

bool ProfileWindowSettings::writeBinary(std::string_view section, std::string_view entry,
                                        const std::vector<uint8_t>& value) {
    return profile_.writeBinary(section, entry, value);
}

} // namespace tbxui

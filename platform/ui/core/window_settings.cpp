/*
 * Implements a settings store in memory and the saving and restoring of a window's position
 * through the settings interface. The store has a map for each value type, keyed by section and
 * entry, so one name can hold an integer, a text and a blob side by side. Reading a name never
 * written gives nullopt, which is how restorePosition tells a missing coordinate from a stored 0.
 */
#include "ui/core/window_settings.h"

namespace tbxui {

std::optional<int32_t> MemoryWindowSettings::getInt(std::string_view section,
                                                    std::string_view entry) const {
    // The views are copied because the key owns its strings; find, unlike operator[], adds no
    // entry for an absent name.
    auto it = ints_.find({std::string(section), std::string(entry)});
    return it == ints_.end() ? std::nullopt : std::optional<int32_t>(it->second);
}

bool MemoryWindowSettings::writeInt(std::string_view section, std::string_view entry,
                                    int32_t value) {
    ints_[{std::string(section), std::string(entry)}] = value;
    return true;
}

std::optional<std::string> MemoryWindowSettings::getText(std::string_view section,
                                                         std::string_view entry) const {
    auto it = texts_.find({std::string(section), std::string(entry)});
    return it == texts_.end() ? std::nullopt : std::optional(it->second);
}

bool MemoryWindowSettings::writeText(std::string_view section, std::string_view entry,
                                     std::string_view value) {
    texts_[{std::string(section), std::string(entry)}] = value;
    return true;
}

std::optional<std::vector<uint8_t>> MemoryWindowSettings::getBinary(std::string_view section,
                                                                    std::string_view entry) const {
    auto it = blobs_.find({std::string(section), std::string(entry)});
    return it == blobs_.end() ? std::nullopt : std::optional(it->second);
}

bool MemoryWindowSettings::writeBinary(std::string_view section, std::string_view entry,
                                       const std::vector<uint8_t>& value) {
    blobs_[{std::string(section), std::string(entry)}] = value;
    return true;
}

std::optional<WindowPos> restorePosition(const IWindowSettings& settings,
                                         std::string_view section) {
    auto x = settings.getInt(section, "PosX");
    auto y = settings.getInt(section, "PosY");
    // One coordinate alone is no place, so a half-stored pair counts as none.
    if (!x || !y) {
        return std::nullopt;
    }
    return WindowPos{*x, *y};
}

bool savePosition(IWindowSettings& settings, std::string_view section, WindowPos pos,
                  bool minimised) {
    if (minimised) {
        return false;
    }
    // Both writes run before their results are joined, so a failed PosX does not keep PosY from
    // being tried.
    const bool x = settings.writeInt(section, "PosX", pos.x);
    const bool y = settings.writeInt(section, "PosY", pos.y);
    return x && y;
}

} // namespace tbxui

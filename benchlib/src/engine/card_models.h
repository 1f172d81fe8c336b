// Card model texts the engine decides by.
#pragma once

#include <algorithm>
#include <string_view>

namespace benchlib {

// Gigabit models that run at 10, 100 and 1000 Mbit/s.
inline constexpr std::string_view kTriSpeedModels[] = {"Delta-230A", "Delta-240A", "Delta-250A",
                                                       "Delta-260A", "Delta-270A"};
// Parts of a model text that mark a tri-speed gigabit port too.
inline constexpr std::string_view kTriSpeedParts[] = {"170", "180", "200"};

// True for a tri-speed gigabit port's model: one of the tri-speed models, or a model text that
// contains one of the parts.
inline bool BenchIsTriSpeedModel(std::string_view model) {
    return std::find(std::begin(kTriSpeedModels), std::end(kTriSpeedModels), model) !=
               std::end(kTriSpeedModels) ||
           std::any_of(std::begin(kTriSpeedParts), std::end(kTriSpeedParts),
                       [&](std::string_view part) { return model.find(part) != model.npos; });
}

} // namespace benchlib

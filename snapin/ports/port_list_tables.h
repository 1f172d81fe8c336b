// The card models the snap-in's port list takes, with the two firmware numbers the host's port
// record receives for each, and the line modes each model's ports run at.
#pragma once

#include "flowengine/flow_records.h"

#include <array>
#include <cstdint>
#include <optional>

namespace wickmere::cards {

// The required firmware of a card model: A.B.
struct RequiredFirmware {
    int32_t model;
    int32_t major;
    int32_t minor;
};

inline constexpr std::array<RequiredFirmware, 37> kPortListModels = {{
    {24, 2, 20},   {23, 2, 50}, {440, 2, 40}, {34, 1, 20},  {60, 6, 0},   {62, 6, 0},  {30, 2, 3},
    {36, 2, 3},    {35, 2, 3},  {48, 6, 0},   {41, 6, 0},   {57, 6, 0},   {58, 6, 0},  {65, 6, 0},
    {56, 6, 0},    {40, 2, 70}, {68, 2, 80},  {120, 2, 80}, {130, 2, 80}, {32, 2, 20}, {38, 2, 30},
    {9876, 2, 30}, {49, 5, 0},  {42, 5, 0},   {63, 5, 0},   {50, 5, 0},   {47, 5, 0},  {66, 6, 0},
    {67, 6, 0},    {73, 6, 0},  {69, 6, 0},   {70, 6, 0},   {71, 6, 0},   {72, 6, 0},  {74, 6, 0},
    {75, 6, 0},    {76, 6, 0},
}};

constexpr std::optional<RequiredFirmware> PortListModel(int32_t model) {
    for (const RequiredFirmware& row : kPortListModels) {
        if (row.model == model) {
            return row;
        }
    }
    return std::nullopt;
}

// Sets the port's line mode (speed) and second mode (duplex) to what its card model runs.
void NormaliseLineModes(int32_t model, FlowPortRecord& record);

} // namespace wickmere::cards

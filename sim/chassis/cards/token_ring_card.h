// The emulated Token Ring card: it answers the version query of its port with its three
// version words. Its ring speed command is an ordinary port setting.
#pragma once

#include "chassis_config.h"

#include <optional>
#include <string>
#include <vector>

namespace chassis_sim {

// Identification word of the Token Ring card in the discovery replies.
inline constexpr char kTokenRingCardId[] = "Phi790";
// The version words the emulated card reports.
inline constexpr uint32_t kTokenRingVersionWords[3] = {0x0302, 0x0001, 0x19990601};

// The answer to "VER hub slot port" for a Token Ring card; none for other commands and cards.
std::optional<std::string> AnswerTokenRingCommand(const ChassisConfig& config,
                                                  const std::vector<std::string>& words);

} // namespace chassis_sim

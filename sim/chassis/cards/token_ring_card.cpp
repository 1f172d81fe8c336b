#include "cards/token_ring_card.h"

#include <cstdio>

namespace chassis_sim {

std::optional<std::string> AnswerTokenRingCommand(const ChassisConfig& config,
                                                  const std::vector<std::string>& words) {
    if (words.size() != 4 || words[0] != "VER") {
        return std::nullopt;
    }
    unsigned hub = 0, slot = 0, port = 0;
    if (std::sscanf(words[1].c_str(), "%x", &hub) != 1 ||
        std::sscanf(words[2].c_str(), "%x", &slot) != 1 ||
        std::sscanf(words[3].c_str(), "%x", &port) != 1) {
        return std::nullopt;
    }
    const CardConfig* card = config.FindCard(static_cast<int32_t>(hub), static_cast<int32_t>(slot));
    if (card == nullptr || card->hardware_id != kTokenRingCardId) {
        return std::nullopt;
    }
    const CardVersionsConfig versions = config.FindCardVersions(card->hub, card->slot);
    if (versions.read_fails) {
        return std::string("\r\n>>"); // no version line: the read fails
    }
    uint32_t version[3];
    for (size_t i = 0; i < 3; ++i) {
        version[i] = i < versions.words.size() ? static_cast<uint16_t>(versions.words[i])
                                               : kTokenRingVersionWords[i];
    }
    char reply[96];
    std::snprintf(reply, sizeof reply, "VER %X %X %X %x %x %x\r\n>>", hub, slot, port, version[0],
                  version[1], version[2]);
    return std::string(reply);
}

} // namespace chassis_sim

// The software installed on the emulated processor cards, as the card lists it to the
// installed-software request (message 0x0821): a zero-terminated text of package names. Every
// card carries the base system and the label-switching package until a test gives it another
// list.
#pragma once

#include "chassis_config.h"

#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace chassis_sim {

inline constexpr char kDefaultInstalledSoftware[] =
    "tarnbox-base-3.51.1-1 lspagent-mpls-3.51.1-1 card-utils-1.2-4";

class CardSoftwareSim {
public:
    using Bytes = std::vector<uint8_t>;

    // The list of the card in the slot (an empty text: nothing installed).
    void SetInstalled(int32_t hub, int32_t slot, std::string list);
    // The reply to the installed-software request, or none for another code.
    std::optional<Bytes> Answer(const PortAddress& port, uint16_t code) const;

private:
    mutable std::mutex mutex_;
    std::map<std::pair<int32_t, int32_t>, std::string> lists_;
};

} // namespace chassis_sim

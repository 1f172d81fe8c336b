#include "card_software.h"

namespace chassis_sim {

namespace {
constexpr uint16_t kInstalledSoftwareInfo = 0x0821;
} // namespace

void CardSoftwareSim::SetInstalled(int32_t hub, int32_t slot, std::string list) {
    std::lock_guard lock(mutex_);
    lists_[{hub, slot}] = std::move(list);
}

std::optional<CardSoftwareSim::Bytes> CardSoftwareSim::Answer(const PortAddress& port,
                                                              uint16_t code) const {
    if (code != kInstalledSoftwareInfo) {
        return std::nullopt;
    }
    std::lock_guard lock(mutex_);
    const auto found = lists_.find({port.hub, port.slot});
    const std::string& list = found != lists_.end() ? found->second : kDefaultInstalledSoftware;
    Bytes reply(list.begin(), list.end());
    reply.push_back(0);
    return reply;
}

} // namespace chassis_sim

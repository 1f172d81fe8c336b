#include "chassis_state.h"

namespace chassis_sim {

int32_t ChassisState::Owner(int32_t hub, int32_t slot) const {
    std::lock_guard lock(mutex_);
    const auto found = owners_.find({hub, slot});
    return found != owners_.end() ? found->second : kNobody;
}

bool ChassisState::Reserve(int32_t hub, int32_t slot, int32_t user) {
    std::lock_guard lock(mutex_);
    int32_t& owner = owners_[{hub, slot}];
    if (owner != kNobody && owner != user) {
        return false;
    }
    owner = user;
    return true;
}

bool ChassisState::Release(int32_t hub, int32_t slot, int32_t user) {
    std::lock_guard lock(mutex_);
    const auto found = owners_.find({hub, slot});
    if (found == owners_.end() || found->second != user) {
        return false;
    }
    owners_.erase(found);
    return true;
}

void ChassisState::ReleaseAll(int32_t user) {
    std::lock_guard lock(mutex_);
    std::erase_if(owners_, [user](const auto& owner) { return owner.second == user; });
}

void ChassisState::Store(int32_t hub, int32_t slot, int32_t port, int32_t code,
                         std::vector<uint8_t> bytes) {
    std::lock_guard lock(mutex_);
    structures_[{hub, slot, port, code}] = std::move(bytes);
}

std::optional<std::vector<uint8_t>> ChassisState::Load(int32_t hub, int32_t slot, int32_t port,
                                                       int32_t code) const {
    std::lock_guard lock(mutex_);
    const auto found = structures_.find({hub, slot, port, code});
    if (found == structures_.end()) {
        return std::nullopt;
    }
    return found->second;
}

void ChassisState::SetLed(int32_t hub, int32_t slot, int32_t port, char colour) {
    std::lock_guard lock(mutex_);
    leds_[{hub, slot, port}] = colour;
}

char ChassisState::Led(int32_t hub, int32_t slot, int32_t port) const {
    std::lock_guard lock(mutex_);
    const auto found = leds_.find({hub, slot, port});
    return found != leds_.end() ? found->second : 'C';
}

void ChassisState::SetReceivePort(std::optional<PortKey> port) {
    std::lock_guard lock(mutex_);
    receive_port_ = port;
}

std::optional<ChassisState::PortKey> ChassisState::ReceivePort() const {
    std::lock_guard lock(mutex_);
    return receive_port_;
}

void ChassisState::SetComingUpUntil(int32_t hub, int32_t slot, int64_t ready_ns) {
    std::lock_guard lock(mutex_);
    coming_up_[{hub, slot}] = ready_ns;
}

uint32_t ChassisState::SlotStatus(int32_t hub, int32_t slot, uint32_t configured,
                                  int64_t now_ns) const {
    constexpr uint32_t kSlotReady = 0x2000;
    std::lock_guard lock(mutex_);
    const auto found = coming_up_.find({hub, slot});
    return found != coming_up_.end() && now_ns < found->second ? configured & ~kSlotReady
                                                               : configured;
}

} // namespace chassis_sim

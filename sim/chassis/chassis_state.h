// What one emulated chassis remembers across its connections: who has reserved each slot, and
// the typed structures each port was sent, by structure code. Every connection is one user.
#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <tuple>
#include <vector>

namespace chassis_sim {

class ChassisState {
public:
    static constexpr int32_t kNobody = 0;

    // The user holding the slot, or kNobody.
    int32_t Owner(int32_t hub, int32_t slot) const;
    // True when the slot is now the user's (it was free or already theirs).
    bool Reserve(int32_t hub, int32_t slot, int32_t user);
    // True when the user held the slot and it is now free.
    bool Release(int32_t hub, int32_t slot, int32_t user);
    // Frees every slot the user holds (the user's connection has ended).
    void ReleaseAll(int32_t user);

    void Store(int32_t hub, int32_t slot, int32_t port, int32_t code, std::vector<uint8_t> bytes);
    std::optional<std::vector<uint8_t>> Load(int32_t hub, int32_t slot, int32_t port,
                                             int32_t code) const;

    // Front-panel LED colour of a port as "hled" last set it: 'C' (off, also never set), 'R',
    // 'G' or 'B'.
    void SetLed(int32_t hub, int32_t slot, int32_t port, char colour);
    char Led(int32_t hub, int32_t slot, int32_t port) const;
    // The port whose received traffic the hub passes on ("RXMUX", "hrcv"); none after "OFF".
    using PortKey = std::tuple<int32_t, int32_t, int32_t>;
    void SetReceivePort(std::optional<PortKey> port);
    std::optional<PortKey> ReceivePort() const;
    // A slot whose ports are still coming up: its status word lacks the ready bit until the
    // chassis clock reaches the time given (nanoseconds of the traffic clock).
    void SetComingUpUntil(int32_t hub, int32_t slot, int64_t ready_ns);
    // The slot's status word at the time now: the configured word, without the ready bit while
    // the slot is coming up.
    uint32_t SlotStatus(int32_t hub, int32_t slot, uint32_t configured, int64_t now_ns) const;

private:
    mutable std::mutex mutex_;
    std::map<PortKey, char> leds_;
    std::optional<PortKey> receive_port_;
    std::map<std::pair<int32_t, int32_t>, int64_t> coming_up_;
    std::map<std::pair<int32_t, int32_t>, int32_t> owners_;
    std::map<std::tuple<int32_t, int32_t, int32_t, int32_t>, std::vector<uint8_t>> structures_;
};

} // namespace chassis_sim

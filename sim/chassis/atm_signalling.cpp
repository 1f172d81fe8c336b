#include "atm_signalling.h"

#include "cards/big_endian.h"
#include "structure_records.h"
#include "traffic.h"

#include <cstdio>
#include <cstring>
#include <type_traits>
#include <vector>

namespace chassis_sim {
namespace {

using Bytes = std::vector<uint8_t>;

constexpr int64_t kNsPerMs = 1000000;
constexpr int64_t kNever = -1;

// Wire codes of the transfers handled here.
enum SignallingCode : int32_t {
    kUniParams = 0x1A,
    kUniRestart = 0xB0,
    kUniRestartAck = 0xB1,
};

// Kept in the chassis state beside the card's structures.
constexpr int32_t kSignallingKey = 0x7B000000;

// UNI parameters: T316 in 10-ms units, and the card's value when none was set.
constexpr size_t kUniT316At = 36;
constexpr uint32_t kDefaultT316 = 12000;
constexpr int64_t kMsPerTimerUnit = 10;

struct SignallingState {
    AtmRestartAnswer restart_answer = AtmRestartAnswer::kAcknowledge;
    int64_t restart_at = kNever;
    uint32_t restart_t316 = kDefaultT316;
};
static_assert(std::is_trivially_copyable_v<SignallingState>);

struct Card {
    ChassisState& state;
    int32_t hub;
    int32_t slot;
    int32_t port;
    int64_t now;

    SignallingState Load() const {
        SignallingState kept;
        const std::optional<Bytes> bytes = state.Load(hub, slot, 0, kSignallingKey);
        if (bytes && bytes->size() == sizeof kept) {
            std::memcpy(&kept, bytes->data(), sizeof kept);
        }
        return kept;
    }
    void Save(const SignallingState& kept) const {
        Bytes bytes(sizeof kept);
        std::memcpy(bytes.data(), &kept, sizeof kept);
        state.Store(hub, slot, 0, kSignallingKey, bytes);
    }
    uint32_t T316() const {
        const std::optional<Bytes> uni = state.Load(hub, slot, port, kUniParams);
        return uni && uni->size() >= kUniT316At + 4 ? GetBE32(*uni, kUniT316At) : kDefaultT316;
    }
};

bool IsAtm(const ChassisConfig& config, int32_t hub, int32_t slot) {
    const CardConfig* card = config.FindCard(hub, slot);
    return card != nullptr && card->port_letter == 'S';
}

uint8_t RestartState(const Card& card) {
    const SignallingState kept = card.Load();
    if (kept.restart_at == kNever) {
        return kAtmRestartPending;
    }
    switch (kept.restart_answer) {
    case AtmRestartAnswer::kAcknowledge:
        return kAtmRestartSuccess;
    case AtmRestartAnswer::kRefuse: {
        const int64_t giveUpAt =
            kept.restart_at + 2 * int64_t{kept.restart_t316} * kMsPerTimerUnit * kNsPerMs;
        return card.now >= giveUpAt ? kAtmRestartFail : kAtmRestartPending;
    }
    case AtmRestartAnswer::kSilent:
        break;
    }
    return kAtmRestartPending;
}

void NoteRestart(const Card& card) {
    SignallingState kept = card.Load();
    kept.restart_at = card.now;
    kept.restart_t316 = card.T316();
    card.Save(kept);
}

std::string UploadReply(const Card& card, int32_t code, const Bytes& bytes) {
    char head[32];
    std::snprintf(head, sizeof head, "EUL %02x %02x %02x ", static_cast<unsigned>(card.hub),
                  static_cast<unsigned>(card.slot), static_cast<unsigned>(card.port));
    return head + FormatStructureRecord(code, bytes) + "\r\n\r\n>>";
}

} // namespace

void SetAtmSwitchRestart(ChassisState& state, int32_t hub, int32_t slot, AtmRestartAnswer answer) {
    const Card card{state, hub, slot, 0, 0};
    SignallingState kept = card.Load();
    kept.restart_answer = answer;
    card.Save(kept);
}

std::optional<std::string> AnswerAtmSignallingTransfer(const ChassisConfig& config,
                                                       ChassisState& state, TrafficSim* traffic,
                                                       const AtmTransfer& transfer) {
    const bool command = transfer.code == kUniRestart && !transfer.upload;
    const bool info = transfer.code == kUniRestartAck && transfer.upload;
    if (!command && !info) {
        return std::nullopt;
    }
    for (const int32_t slot : transfer.slots) {
        if (!IsAtm(config, transfer.hub, slot)) {
            return std::nullopt;
        }
    }
    const int64_t now = traffic != nullptr ? traffic->Clock().NowNs() : 0;
    if (command) {
        for (const int32_t slot : transfer.slots) {
            NoteRestart(Card{state, transfer.hub, slot, transfer.port, now});
        }
        return std::string("\r\n>>");
    }
    const Card card{state, transfer.hub, transfer.slots.front(), transfer.port, now};
    return UploadReply(card, transfer.code, Bytes{RestartState(card)});
}

} // namespace chassis_sim

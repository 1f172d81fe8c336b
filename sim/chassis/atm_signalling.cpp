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
    kSigEmulatorReset = 0x60,
    kSigEmulatorInfo = 0x61,
    kUniRestart = 0xB0,
    kUniRestartAck = 0xB1,
};

// Kept in the chassis state beside the card's structures (the card keeps its connections
// under 0x10000 plus their index).
constexpr int32_t kSignallingKey = 0x7B000000;
constexpr int32_t kCardConnectionKeys = 0x10000;
constexpr uint32_t kMostConnections = 0x10000;

// UNI parameters: T316 in 10-ms units, and the card's value when none was set.
constexpr size_t kUniT316At = 36;
constexpr uint32_t kDefaultT316 = 12000;
constexpr int64_t kMsPerTimerUnit = 10;

// Signalling emulator information: two counters of the card's own, then the busy count.
constexpr size_t kEmulatorInfoLength = 12;
constexpr size_t kEmulatorBusyAt = 8;
constexpr uint32_t kEmulatorCounterBase = 9200;

struct SignallingState {
    AtmRestartAnswer restart_answer = AtmRestartAnswer::kAcknowledge;
    int64_t restart_at = kNever;
    uint32_t restart_t316 = kDefaultT316;
    int64_t reset_at = kNever;
    uint32_t reset_calls = 0; // calls the reset has to clear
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
    // Connections the card holds: each is a call the signalling emulator has to clear.
    uint32_t Calls() const {
        uint32_t calls = 0;
        for (uint32_t index = 0; index < kMostConnections; ++index) {
            if (state.Load(hub, slot, port, kCardConnectionKeys + static_cast<int32_t>(index))) {
                ++calls;
            }
        }
        return calls;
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

Bytes EmulatorInfo(const Card& card) {
    const SignallingState kept = card.Load();
    uint32_t busy = 0;
    if (kept.reset_at != kNever) {
        const int64_t cleared = (card.now - kept.reset_at) / (kAtmCallClearMs * kNsPerMs);
        busy = cleared >= kept.reset_calls ? 0 : kept.reset_calls - static_cast<uint32_t>(cleared);
    }
    Bytes info(kEmulatorInfoLength, 0);
    PutBE32(info, 0, kEmulatorCounterBase);
    PutBE32(info, 4, kEmulatorCounterBase + 1);
    PutBE32(info, kEmulatorBusyAt, busy);
    return info;
}

void NoteCommand(const Card& card, int32_t code) {
    SignallingState kept = card.Load();
    if (code == kUniRestart) {
        kept.restart_at = card.now;
        kept.restart_t316 = card.T316();
    } else {
        kept.reset_at = card.now;
        kept.reset_calls = card.Calls();
    }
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
    const bool command = transfer.code == kUniRestart || transfer.code == kSigEmulatorReset;
    const bool info = transfer.code == kUniRestartAck || transfer.code == kSigEmulatorInfo;
    if (!(command && !transfer.upload) && !(info && transfer.upload)) {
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
            NoteCommand(Card{state, transfer.hub, slot, transfer.port, now}, transfer.code);
        }
        return std::string("\r\n>>");
    }
    const Card card{state, transfer.hub, transfer.slots.front(), transfer.port, now};
    if (transfer.code == kUniRestartAck) {
        return UploadReply(card, transfer.code, Bytes{RestartState(card)});
    }
    return UploadReply(card, transfer.code, EmulatorInfo(card));
}

} // namespace chassis_sim

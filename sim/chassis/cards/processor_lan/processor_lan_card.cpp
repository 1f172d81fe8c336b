/*
 * Answers the messages of a processor LAN card out of state kept per port. Answer takes the mutex
 * and tries the PHY registers first, then the module messages, the half-duplex statistics and the
 * kept settings, and last the generated patterns, so an earlier stage hides a later one for the
 * same code. Writes land in maps keyed by hub, slot and port, and the matching reads draw on them.
 * The private helpers that touch this state rely on the lock Answer already holds, while the
 * public accessors here take it themselves.
 */
#include "cards/processor_lan/processor_lan_card.h"

#include "cards/big_endian.h"

#include <algorithm>
#include <utility>

namespace chassis_sim {
namespace {

using Bytes = ProcessorLanCardSim::Bytes;

constexpr uint16_t kCardIds[] = {0x200B, 0x200F, 0x2011, 0x2012, 0x2016, 0x2017, 0x2018, 0x2021,
                                 0x2022, 0x2023, 0x2026, 0x2027, 0x2028, 0x2029, 0x202A, 0x202B};

enum : uint16_t {
    kWriteMii = 0x02A1,
    kReadMii = 0x06A1,
    kFindMii = 0x06A2,
    kPhyStatus = 0x0620,
    kStatistics = 0x0609,
    kOamCounters = 0x0616,
    kOamRates = 0x0617,
    kCapture = 0x105B,
    kAlarmStatus = 0x1204,
    kProfile = 0x1205,
    kPrbsStatus = 0x1212,
    kReadMedia = 0x0654,
};

constexpr uint16_t kPhyDefault = 0x1140;
constexpr uint16_t kPhyAddress = 1;
// The 1000BASE-T control register resets to advertising 1000 Mb/s full and half duplex.
constexpr uint16_t kGigabitControlRegister = 9, kGigabitControlReset = 0x0300;

// The PHY status word's speed and duplex bits, as the PHY's control register sets them.
constexpr uint16_t kControlAutoNegotiate = 0x1000, kControl100Mb = 0x2000,
                   kControlFullDuplex = 0x100;
constexpr uint32_t kStatus100Mb = 0x40, kStatusFullDuplex = 0x100;

// Settings the card keeps, and the code that reads them back with the reply's least length.
struct KeptRow {
    // `set` is also the key the body is stored under. A `read` of 0 means no message reads the
    // setting back, and its body is then seen only through Received. `length` is a minimum:
    // shorter bodies are padded with zeros and longer ones go back whole.
    uint16_t set;
    uint16_t read;
    size_t length;
};
constexpr KeptRow kKeptRows[] = {
    {0x0100, 0, 0},        // auto-negotiation in MAC form
    {0x0270, 0, 0},        // fibre auto-negotiation
    {0x0254, 0x0654, 64},  // media and XENPAK PHY settings
    {0x0294, 0, 0},        // OAM configuration
    {0x0295, 0, 0},        // OAM pattern
    {0x0717, 0, 0},        // IGMP join, VLAN form included
    {0x0718, 0, 0},        // IGMP leave, VLAN form included
    {0x1082, 0x1083, 912}, // differentiated-services settings
    {0x1061, 0x1060, 4},   // stream schedule: count word and entries
    {0x1071, 0x1070, 60},  // port transmit record
    {0x1200, 0x1201, 524}, // XENPAK NVR
    {0x1202, 0x1203, 64},  // XENPAK alarm settings
    {0x1210, 0x1211, 32},  // XAUI PRBS test
};

// The statistics selectors of the half-duplex counts and rates.
constexpr uint32_t kHalfDuplexCounts = 1, kHalfDuplexRates = 2;
// Every statistics reply begins with a word the reader skips.
constexpr size_t kStatisticsLeadBytes = 4;

// Words of each other statistics selector's reply (after its leading word).
struct StatisticsRow {
    uint32_t selector;
    size_t words;
};
// Selectors 1 and 2 are absent because HalfDuplex answers them before this table is searched.
constexpr StatisticsRow kStatisticsRows[] = {{0x0610, 20}, {0x0611, 9}, {0x0613, 24}};

// A reply of `words` counts: word i holds base + i.
Bytes Counts(uint32_t base, size_t words, size_t skip = 0) {
    // `skip` leaves that many zero bytes in front. Counts(0x061000, 20, 4) gives 84 bytes, with
    // 0x061000 at offset 4 and 0x061013 at offset 80.
    Bytes out(skip + 4 * words, 0);
    for (size_t i = 0; i < words; ++i) {
        PutBE32(out, skip + 4 * i, base + static_cast<uint32_t>(i));
    }
    return out;
}

// Bytes that count up from `first`.
Bytes Pattern(size_t length, uint32_t first) {
    Bytes out(length);
    for (size_t i = 0; i < length; ++i) {
        // The cast keeps the low eight bits, so the pattern wraps from 255 to 0.
        out[i] = static_cast<uint8_t>(first + i);
    }
    return out;
}

} // namespace

// A slot without a TBX-50 card gives false, so callers may pass any slot.
bool IsProcessorLanCard(const ChassisConfig& config, int32_t slot) {
    const Tbx50CardConfig* card = config.FindTbx50Card(slot);
    return card != nullptr &&
           std::find(std::begin(kCardIds), std::end(kCardIds), card->card_id) != std::end(kCardIds);
}

// Sets `error` only for an MII write that is too short and never sets it back to false, so the
// caller must pass it in as false. An empty reply acknowledges a message, while no value means the
// code is not one of this family's.
std::optional<Bytes> ProcessorLanCardSim::Answer(const PortAddress& port, uint16_t code,
                                                 const Bytes& body, bool& error) {
    std::lock_guard lock(mutex_);
    if (code == kWriteMii) {
        if (body.size() < 6) {
            error = true;
            return Bytes{};
        }
        // The first word holds the PHY address in its upper half and the register in its lower
        // half, and the whole word is part of the key. Register 0 of PHY 1 is stored under
        // 0x00010000, the key PhyStatus looks up.
        registers_[{port.hub, port.slot, port.port, GetBE32(body, 0)}] =
            static_cast<uint16_t>(GetBE16(body, 4));
        return Bytes{};
    }
    if (code == kReadMii) {
        return ReadPhy(port, body);
    }
    if (code == kPhyStatus) {
        return PhyStatus(port);
    }
    if (std::optional<Bytes> module = AnswerModule(port, code, body)) {
        return module;
    }
    if (code == kStatistics) {
        // This has to come before Generated, which would answer selectors 1 and 2 with an empty
        // body.
        if (std::optional<Bytes> half = HalfDuplex(port, GetBE32(body, 0))) {
            return half;
        }
    }
    for (const KeptRow& row : kKeptRows) {
        if (code == row.set) {
            kept_[KeyOf(port, code)] = body;
            return Bytes{};
        }
        if (row.read != 0 && code == row.read) {
            // The lookup uses the code that set the value, not the one just received. A read of
            // 0x1060 finds the body of 0x1061, or returns four zero bytes when none has come.
            const auto found = kept_.find(KeyOf(port, row.set));
            Bytes reply = found != kept_.end() ? found->second : Bytes{};
            reply.resize(std::max(reply.size(), row.length), 0);
            return code == kReadMedia ? ReadMedia(port, std::move(reply)) : reply;
        }
    }
    return Generated(code, body);
}

std::optional<Bytes> ProcessorLanCardSim::Generated(uint16_t code, const Bytes& body) const {
    switch (code) {
    case kFindMii: {
        Bytes out(6, 0);
        PutBE16(out, 0, kPhyAddress);
        PutBE16(out, 4, kPhyDefault);
        return out;
    }
    case kStatistics: {
        const uint32_t selector = GetBE32(body, 0);
        for (const StatisticsRow& row : kStatisticsRows) {
            if (row.selector == selector) {
                return Counts(selector << 8, row.words, kStatisticsLeadBytes);
            }
        }
        // An unknown selector still gets an empty reply rather than no value, because the message
        // code itself is known.
        return Bytes{};
    }
    case kOamCounters:
        return Counts(100, 14);
    case kOamRates:
        return Counts(200, 7);
    case kCapture: // frame, offset and length asked for: that many bytes of the frame
        // The length is capped at 4096 bytes, and the pattern starts at the frame number so that
        // frames can be told apart: frame 3 with length 4 gives the bytes 3, 4, 5, 6.
        return Pattern(std::min<uint32_t>(GetBE32(body, 8), 4096), GetBE32(body, 0));
    case kAlarmStatus:
        return Counts(0x00010002, 2);
    case kProfile:
        return Pattern(89, 1);
    case kPrbsStatus:
        return Pattern(32, 0x40);
    default:
        return std::nullopt;
    }
}

void ProcessorLanCardSim::SetHalfDuplexStatistics(const PortAddress& port,
                                                  const HalfDuplexStatistics& statistics) {
    std::lock_guard lock(mutex_);
    half_duplex_[{port.hub, port.slot, port.port}] = statistics;
}

// Reads half_duplex_ without locking, so the caller must hold the mutex. The reply is 68 bytes:
// the lead word and sixteen counts, word i at offset 4 + 4 * i, which puts the collisions at
// offset 16.
std::optional<Bytes> ProcessorLanCardSim::HalfDuplex(const PortAddress& port,
                                                     uint32_t selector) const {
    if (selector != kHalfDuplexCounts && selector != kHalfDuplexRates) {
        return std::nullopt;
    }
    const auto found = half_duplex_.find({port.hub, port.slot, port.port});
    const HalfDuplexStatistics statistics =
        found != half_duplex_.end() ? found->second : HalfDuplexStatistics{};
    const auto& words = selector == kHalfDuplexCounts ? statistics.counts : statistics.rates;
    Bytes out(kStatisticsLeadBytes + 4 * words.size(), 0);
    for (size_t i = 0; i < words.size(); ++i) {
        PutBE32(out, kStatisticsLeadBytes + 4 * i, words[i]);
    }
    return out;
}

uint16_t ProcessorLanCardSim::ResetValue(uint16_t reg) {
    return reg == kGigabitControlRegister ? kGigabitControlReset : kPhyDefault;
}

// Echoes the address word in bytes 0 to 3 and puts the value in bytes 4 and 5. A value decided by
// the link partner wins over a written one, and a written one over the reset value.
Bytes ProcessorLanCardSim::ReadPhy(const PortAddress& port, const Bytes& body) const {
    Bytes out(6, 0);
    const uint32_t address_register = GetBE32(body, 0);
    const auto found = registers_.find({port.hub, port.slot, port.port, address_register});
    PutBE32(out, 0, address_register);
    PutBE16(out, 4,
            NegotiatedRegister(port, address_register)
                .value_or(found != registers_.end()
                              ? found->second
                              : ResetValue(static_cast<uint16_t>(address_register & 0xFFFF))));
    return out;
}

// Not const, because LinkBit counts this read. Auto-negotiation reports 100 Mb/s and full duplex
// whatever the other control bits say. The default control value 0x1140 therefore gives 0x340 with
// the link up, and a written 0x0100 gives 0x300.
Bytes ProcessorLanCardSim::PhyStatus(const PortAddress& port) {
    const auto found =
        registers_.find({port.hub, port.slot, port.port, uint32_t{kPhyAddress} << 16});
    const uint16_t control = found != registers_.end() ? found->second : kPhyDefault;
    const bool autoneg = (control & kControlAutoNegotiate) != 0;
    Bytes out(4, 0);
    PutBE32(out, 0,
            (autoneg || (control & kControl100Mb) != 0 ? kStatus100Mb : 0) |
                (autoneg || (control & kControlFullDuplex) != 0 ? kStatusFullDuplex : 0) |
                LinkBit(port));
    return out;
}

// Gives the stored or reset value and leaves out the link partner's negotiation, so it can differ
// from what an MII read of the same register returns. It locks the mutex itself and must not be
// called from code that holds it.
uint16_t ProcessorLanCardSim::PhyRegister(const PortAddress& port, uint16_t address,
                                          uint16_t reg) const {
    std::lock_guard lock(mutex_);
    const auto found =
        registers_.find({port.hub, port.slot, port.port, uint32_t{address} << 16 | reg});
    return found != registers_.end() ? found->second : ResetValue(reg);
}

// Takes the code that set the value and returns the body as it came, without the padding a read
// reply gets.
Bytes ProcessorLanCardSim::Received(const PortAddress& port, uint16_t code) const {
    std::lock_guard lock(mutex_);
    const auto found = kept_.find(KeyOf(port, code));
    return found != kept_.end() ? found->second : Bytes{};
}

} // namespace chassis_sim

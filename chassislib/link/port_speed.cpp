// Speed and duplex of 10/100 and gigabit Ethernet ports through their PHY's MII registers:
// configuring them from an ETHLink record, checking that the link came up as configured (or
// reporting what it runs at), and waiting for a port to become ready.
#include "link/port_speed.h"

#include "base/result_codes.h"
#include "cards/gigabit/gigabit_card_driver.h"
#include "catalogue/qvtbx_constants.h"
#include "catalogue/structs/eth_structs.h"
#include "link/link_port.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace qvtbx {
namespace {

constexpr int32_t kPhyConfigInfo = 39457;
constexpr int32_t kPhyConfigSize = 64;
constexpr uint32_t kMii100Bits = 0x13;       // card type 3: MII port
constexpr uint32_t kGigMiiBit = 0x20000;     // card type 8: MII port with ...
constexpr uint32_t kGigMiiAnyOf = 0x40010;   // ... one of these
constexpr uint32_t kGigMiiPhyAnyOf = 0x03;   // ... and one of these
constexpr uint32_t kFibreBit = 0x40000;      // card type 8: fibre port
constexpr uint32_t kPhyConfigBits = 0x40020; // ports whose PHY set-up is read first
constexpr uint32_t kEnhancedLinkUp = 0x0200;
constexpr uint32_t kEnhancedReady = 0x2000;
constexpr int32_t kReadyTries = 6, kReadyWaitMs = 500, kLinkWaitMs = 1000;

constexpr int16_t kSpeed10 = 2, kSpeed100 = 8, kSpeed1000 = 64;
constexpr uint16_t kAbilityMask = 0x05E0;    // register 4: the four abilities and pause
constexpr uint16_t kGigAbilityMask = 0x0300; // register 9

struct ErrorText {
    int32_t code;
    const char* text;
};
constexpr ErrorText kErrorTexts[] = {
    {AN_LINK_NOT_NEGOTIATED, "Link not negotiated"},
    {AN_NO_EXTENDED_CAPABILITY, "MII extended capability not supported"},
    {AN_LINK_PARTNER_INCAPABLE, "Link partner incapable of autonegotiation"},
    {AN_INVALID_MII_ADDRESS, "Invalid MII address"},
    {AN_SETTINGS_NOT_VERIFIED, "Negotiated settings do not match intended"},
};

// The advertised ability bit of a speed and duplex: register 4, or register 9 for 1000 Mb/s.
struct Ability {
    int16_t speed;
    int16_t duplex;
    uint16_t bit;
};
constexpr Ability kAbilities[] = {
    {kSpeed100, 0, 0x0100}, {kSpeed100, 1, 0x0080},  {kSpeed10, 0, 0x0040},
    {kSpeed10, 1, 0x0020},  {kSpeed1000, 0, 0x0200}, {kSpeed1000, 1, 0x0100},
};

uint16_t AbilityBit(int16_t speed, int16_t duplex) {
    for (const Ability& ability : kAbilities) {
        if (ability.speed == speed && ability.duplex == duplex) {
            return ability.bit;
        }
    }
    return 0;
}

enum class PortKind { Mii100, MiiGigabit, Fibre };
enum class Decision { Retry, Ignore, Fail };

// What the record's retry decision says after a failed check: decision 3 asks the link's error
// callback with the code and its text and takes its answer (no callback: 0, which fails).
Decision Decide(LinkPort& link, const ETHLink& record, int32_t code) {
    int32_t decision = record.iRetryDecision;
    if (decision == 3) {
        decision = link.ReportToCallback(3, code);
    }
    return decision == 1 ? Decision::Retry : decision == 2 ? Decision::Ignore : Decision::Fail;
}

// The MII registers of one port: through the link's text commands on a 10/100 card, through
// the card's own operations on a gigabit card.
class MiiPort {
public:
    MiiPort(LinkPort& link, PortKind kind, int32_t hub, int32_t slot, int32_t port)
        : link_(link), hub_(hub), slot_(slot), port_(port) {
        if (kind != PortKind::Mii100) {
            gigabit_ = dynamic_cast<GigabitCardDriver*>(link.Cards().FindCard(hub, slot));
        }
    }
    bool Gigabit() const { return gigabit_ != nullptr; }
    LinkPort& Link() const { return link_; }
    int32_t Find(uint16_t* control) {
        return gigabit_ != nullptr ? gigabit_->FindMiiAddress(&address_, control, port_)
                                   : link_.FindMIIAddress(&address_, control, hub_, slot_, port_);
    }
    int32_t Read(int32_t reg, uint16_t* value) {
        return gigabit_ != nullptr ? gigabit_->ReadMii(address_, reg, value, port_)
                                   : link_.ReadMII(address_, reg, value, hub_, slot_, port_);
    }
    int32_t Write(int32_t reg, uint16_t value) {
        return gigabit_ != nullptr ? gigabit_->WriteMii(address_, reg, value, port_)
                                   : link_.WriteMII(address_, reg, value, hub_, slot_, port_);
    }

private:
    LinkPort& link_;
    GigabitCardDriver* gigabit_ = nullptr;
    int32_t hub_, slot_, port_;
    int32_t address_ = 0;
};

// Checks the record (unless skipped) and classifies the port: 0 with its kind, -5 or -13.
int32_t CheckETHLink(LinkPort& link, const ETHLink* record, bool skip_checks, PortKind& kind,
                     uint32_t& property, int32_t hub, int32_t slot, int32_t port) {
    if (!skip_checks) {
        if (record == nullptr ||
            (record->iSpeed != kSpeed10 && record->iSpeed != kSpeed100 &&
             record->iSpeed != kSpeed1000) ||
            (record->iDuplex != 0 && record->iDuplex != 1) ||
            (record->iFlowControl != 0 && record->iFlowControl != 1) || record->iMode < 0 ||
            record->iMode > 2) {
            return rc::kBadArgument;
        }
    }
    const int32_t type = link.PortProperty(&property, hub, slot, port);
    if (type == CT_FASTX && (property & kMii100Bits) == kMii100Bits) {
        kind = PortKind::Mii100;
        return 0;
    }
    if (type == CT_GIGABIT && (property & kGigMiiBit) != 0 && (property & kGigMiiAnyOf) != 0 &&
        (property & kGigMiiPhyAnyOf) != 0) {
        kind = PortKind::MiiGigabit;
        return 0;
    }
    if (type == CT_GIGABIT && (property & kFibreBit) != 0) {
        kind = PortKind::Fibre;
        return 0;
    }
    return type < 0 ? type : rc::kNotSupported;
}

// Reads a capability register and applies the missing-capability rule: 1 when the set-up stops
// there with success, 0 to go on, or the code. A retry reads the register once more; a second
// miss gives the code.
int32_t CheckCapability(MiiPort& mii, const ETHLink& record, int32_t reg, uint16_t bit,
                        int32_t code) {
    for (int32_t attempt = 0; attempt < 2; ++attempt) {
        uint16_t value = 0;
        const int32_t read = mii.Read(reg, &value);
        if (read < 0) {
            return read;
        }
        if ((value & bit) != 0) {
            return 0;
        }
        if ((record.iMode == AN_DISABLE_AUTONEGOTIATION && record.iFlowControl == 0) ||
            record.iMode == AN_REGISTERS_UNTOUCHED) {
            return 1;
        }
        if (attempt == 1) {
            break;
        }
        const Decision decision = Decide(mii.Link(), record, code);
        if (decision != Decision::Retry) {
            return decision == Decision::Ignore ? 0 : code;
        }
    }
    return code;
}

int32_t ConfigureMii(MiiPort& mii, const ETHLink& record, PortKind kind) {
    uint16_t control = 0;
    int32_t result = mii.Find(&control);
    if (result < 0) {
        return result;
    }
    result = CheckCapability(mii, record, 1, MII_STATUS_EXT_CAP, AN_NO_EXTENDED_CAPABILITY);
    if (result != 0) {
        return result > 0 ? 0 : result;
    }
    if (kind == PortKind::Mii100) {
        result = CheckCapability(mii, record, 6, 0x0001, AN_LINK_PARTNER_INCAPABLE);
        if (result != 0) {
            return result > 0 ? 0 : result;
        }
    }
    uint16_t advertised = 0, gigabit = 0;
    if ((result = mii.Read(4, &advertised)) < 0) {
        return result;
    }
    if (mii.Gigabit() && (result = mii.Read(9, &gigabit)) < 0) {
        return result;
    }
    advertised &= static_cast<uint16_t>(~kAbilityMask);
    gigabit &= static_cast<uint16_t>(~kGigAbilityMask);
    if (record.iFlowControl == 1) {
        advertised |= MII_AN_FLOW_CONTROL;
    }
    const uint16_t bit = AbilityBit(record.iSpeed, record.iDuplex);
    (record.iSpeed == kSpeed1000 ? gigabit : advertised) |= bit;
    if ((result = mii.Write(4, advertised)) < 0) {
        return result;
    }
    if (mii.Gigabit() && (result = mii.Write(9, gigabit)) < 0) {
        return result;
    }
    if ((result = mii.Read(0, &control)) < 0) {
        return result;
    }
    if (record.iMode == AN_FORCE_AUTONEGOTIATION) {
        control = MII_CTRL_AUTONEGOTIATE | MII_CTRL_RESTARTAUTONEGOTIATE;
    } else {
        control &= 0xEDFF;
    }
    control &= static_cast<uint16_t>(~(MII_CTRL_SPEED_LSB | MII_CTRL_SPEED_MSB));
    if (record.iSpeed == kSpeed100) {
        control |= MII_CTRL_SPEED_LSB;
    } else if (record.iSpeed == kSpeed1000) {
        control |= MII_CTRL_SPEED_MSB;
    }
    control = record.iDuplex == 0 ? (control | MII_CTRL_DUPLEXMODE)
                                  : (control & static_cast<uint16_t>(~MII_CTRL_DUPLEXMODE));
    control &= 0xB3FF; // loopback, power-down and isolate off
    return mii.Write(0, control);
}

// Compares what both ends offer with the record (negotiated mode); in report mode the record
// takes the best common ability first. 0 or -1104.
int32_t CompareAbilities(MiiPort& mii, ETHLink& record, bool report) {
    uint16_t advertised = 0, partner = 0;
    int32_t result = mii.Read(4, &advertised);
    if (result >= 0) {
        result = mii.Read(5, &partner);
    }
    if (result < 0) {
        return result;
    }
    uint32_t common = advertised & partner;
    if (common != 0 && record.iMode == AN_REGISTERS_UNTOUCHED && !report) {
        return 0;
    }
    const auto take_best = [&record](uint32_t bits, bool gigabit) {
        for (const Ability& ability : kAbilities) {
            if ((ability.speed == kSpeed1000) == gigabit && (bits & ability.bit) != 0) {
                record.iSpeed = ability.speed;
                record.iDuplex = ability.duplex;
                return;
            }
        }
    };
    if (report) {
        take_best(common, false);
    }
    uint32_t gigabit_common = 0;
    if (mii.Gigabit()) {
        uint16_t control = 0, status = 0;
        if ((result = mii.Read(9, &control)) < 0 || (result = mii.Read(10, &status)) < 0) {
            return result;
        }
        // The partner's 1000BASE-T abilities sit two bits above the advertised ones.
        gigabit_common = control & (static_cast<uint32_t>(status) >> 2) & kGigAbilityMask;
        if (report) {
            take_best(gigabit_common, true);
        }
    }
    const uint16_t bit = AbilityBit(record.iSpeed, record.iDuplex);
    const bool gigabit_speed = record.iSpeed == kSpeed1000;
    common = (gigabit_speed ? 0 : common & bit) + (gigabit_speed ? gigabit_common & bit : 0);
    return common != 0 ? 0 : AN_SETTINGS_NOT_VERIFIED;
}

enum class LinkState { Undetermined, Negotiated, Forced };

// The forced settings that differ from the record's.
struct Mismatch {
    bool speed = false;
    bool duplex = false;
};

// Finds the MII address and reads what the port runs at: negotiated, or forced to the speed and
// duplex of its control register (written into the record in report mode). Marks each forced
// setting that differs from the record's.
int32_t ReadLinkState(MiiPort& mii, ETHLink& record, bool report, LinkState& state,
                      Mismatch& mismatch) {
    uint16_t control = 0, expansion = 0;
    int32_t result = mii.Find(&control);
    if (result >= 0) {
        result = mii.Read(6, &expansion);
    }
    if (result < 0) {
        return result;
    }
    mismatch = {};
    if (record.iMode != AN_REGISTERS_UNTOUCHED && !report) {
        state = LinkState::Undetermined;
        return 0;
    }
    if ((control & MII_CTRL_AUTONEGOTIATE) != 0 && (expansion & 0x0001) != 0) {
        state = LinkState::Negotiated;
        return 0;
    }
    state = LinkState::Forced;
    const int16_t duplex = (control & MII_CTRL_DUPLEXMODE) == 0 ? 1 : 0;
    const int16_t speed = (control & MII_CTRL_SPEED_MSB) != 0   ? kSpeed1000
                          : (control & MII_CTRL_SPEED_LSB) != 0 ? kSpeed100
                                                                : kSpeed10;
    if (report) {
        record.iSpeed = speed;
        record.iDuplex = duplex;
    } else {
        mismatch.speed = speed != record.iSpeed;
        mismatch.duplex = duplex != record.iDuplex;
    }
    return 0;
}

int32_t ValidateMii(LinkPort& link, MiiPort& mii, ETHLink& record, bool report) {
    LinkState state = LinkState::Undetermined;
    Mismatch mismatch;
    int32_t result = ReadLinkState(mii, record, report, state, mismatch);
    if (result < 0) {
        return result;
    }
    // Each forced setting that differs from the record is a decision of its own.
    for (bool Mismatch::*setting : {&Mismatch::speed, &Mismatch::duplex}) {
        for (int32_t attempt = 0; mismatch.*setting; ++attempt) {
            if (attempt == 1) {
                return AN_SETTINGS_NOT_VERIFIED; // a retried check that fails again
            }
            const Decision decision = Decide(link, record, AN_SETTINGS_NOT_VERIFIED);
            if (decision == Decision::Fail) {
                return AN_SETTINGS_NOT_VERIFIED;
            }
            if (decision == Decision::Ignore) {
                break;
            }
            if ((result = ReadLinkState(mii, record, report, state, mismatch)) < 0) {
                return result;
            }
        }
    }
    const bool forced = state == LinkState::Forced || record.iMode == AN_DISABLE_AUTONEGOTIATION;
    bool compare_retried = false;
    for (int32_t round = 0; round < 2; ++round) {
        for (int32_t wait = 0; wait < record.iTimeout; ++wait) {
            uint16_t status = 0;
            if ((result = mii.Read(1, &status)) < 0 || (result = mii.Read(1, &status)) < 0) {
                return result;
            }
            const bool up = (status & MII_STATUS_LINK) != 0 &&
                            (status & MII_STATUS_REMOTE_FAULT) == 0 &&
                            (forced || (status & MII_STATUS_AN_COMPLETE) != 0);
            if (!up && forced) {
                break;
            }
            if (up) {
                if (record.iMode != AN_FORCE_AUTONEGOTIATION && state != LinkState::Negotiated) {
                    return 0;
                }
                const int32_t compared = CompareAbilities(mii, record, report);
                if (compared >= 0) {
                    return 0;
                }
                const Decision decision = Decide(link, record, compared);
                if (decision == Decision::Fail ||
                    (decision == Decision::Retry && compare_retried)) {
                    return compared;
                }
                compare_retried = compare_retried || decision == Decision::Retry;
            }
            link.IdleWait(kLinkWaitMs);
        }
        if (round == 1 || Decide(link, record, AN_LINK_NOT_NEGOTIATED) != Decision::Retry) {
            break;
        }
    }
    return AN_LINK_NOT_NEGOTIATED;
}

int32_t ValidateFibre(LinkPort& link, ETHLink& record, bool report, int32_t hub, int32_t slot,
                      int32_t port) {
    if (report) {
        record.iSpeed = kSpeed1000;
        record.iDuplex = 0;
    }
    for (int32_t round = 0; round < 2; ++round) {
        for (int32_t wait = 0; wait < record.iTimeout; ++wait) {
            uint32_t word = 0;
            if (link.GetEnhancedStatus(&word, hub, slot, port) >= 0 &&
                (word & kEnhancedLinkUp) != 0) {
                return 0;
            }
            link.IdleWait(kLinkWaitMs);
        }
        const Decision decision = Decide(link, record, AN_LINK_NOT_NEGOTIATED);
        if (decision == Decision::Ignore) {
            return 0;
        }
        if (decision == Decision::Fail || round == 1) {
            break;
        }
    }
    return AN_LINK_NOT_NEGOTIATED;
}

} // namespace

void GetMIIErrorText(int32_t code, char* text, int32_t size) {
    if (text == nullptr || size <= 0) {
        return;
    }
    const char* found = "";
    for (const ErrorText& entry : kErrorTexts) {
        if (entry.code == code) {
            found = entry.text;
        }
    }
    const size_t length = std::min(std::strlen(found), static_cast<size_t>(size - 1));
    std::memcpy(text, found, length);
    text[length] = '\0';
}

int32_t LinkPort::ConfigurePortSpeed(void* record, int32_t hub, int32_t slot, int32_t port) {
    const auto* link = static_cast<const ETHLink*>(record);
    PortKind kind = PortKind::Mii100;
    uint32_t property = 0;
    const int32_t checked = CheckETHLink(*this, link, false, kind, property, hub, slot, port);
    if (checked < 0) {
        return checked;
    }
    if (link->iMode == AN_REGISTERS_UNTOUCHED) {
        return 0;
    }
    if ((property & kPhyConfigBits) != 0) {
        std::array<uint8_t, kPhyConfigSize> phy{};
        const int32_t read =
            GetStructure(kPhyConfigInfo, 0, 0, 0, phy.data(), kPhyConfigSize, hub, slot, port);
        if (read < 0) {
            return read;
        }
    }
    MiiPort mii(*this, kind, hub, slot, port);
    return ConfigureMii(mii, *link, kind);
}

int32_t LinkPort::ValidatePortSpeedConfig(void* record, int32_t report, int32_t hub, int32_t slot,
                                          int32_t port) {
    auto* link = static_cast<ETHLink*>(record);
    PortKind kind = PortKind::Mii100;
    uint32_t property = 0;
    const int32_t checked = CheckETHLink(*this, link, report != 0, kind, property, hub, slot, port);
    if (checked < 0) {
        return checked;
    }
    if (link == nullptr) {
        return rc::kBadArgument;
    }
    if (kind == PortKind::Fibre) {
        return ValidateFibre(*this, *link, report != 0, hub, slot, port);
    }
    MiiPort mii(*this, kind, hub, slot, port);
    return ValidateMii(*this, mii, *link, report != 0);
}

int32_t LinkPort::GetPortSpeedConfig(int32_t* speed, int32_t* duplex, int32_t hub, int32_t slot,
                                     int32_t port) {
    ETHLink record{};
    record.iSpeed = -1;
    record.iDuplex = -1;
    record.iTimeout = 5;
    const int32_t result = ValidatePortSpeedConfig(&record, 1, hub, slot, port);
    if (speed != nullptr) {
        *speed = record.iSpeed;
    }
    if (duplex != nullptr) {
        *duplex = record.iDuplex;
    }
    return result;
}

int32_t LinkPort::WaitForPortReady(int32_t hub, int32_t slot, int32_t port) {
    uint32_t word = 0;
    for (int32_t wait = 0;; ++wait) {
        const int32_t read = GetEnhancedStatus(&word, hub, slot, port);
        if (read < 0) {
            return read;
        }
        if ((word & kEnhancedReady) != 0) {
            return 0;
        }
        if (wait == kReadyTries) {
            return rc::kNoData;
        }
        IdleWait(kReadyWaitMs);
    }
}

} // namespace qvtbx

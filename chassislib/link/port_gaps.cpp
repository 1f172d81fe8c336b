// Gaps of one port on the text link. The controller takes every gap in nanoseconds; the link
// converts the caller's value (in bit times, or in a scale unit) by the card type of the port:
// its bit time, the card's gap increment and allowable range, rounded as each card type needs.
#include "base/result_codes.h"
#include "catalogue/qvtbx_constants.h"
#include "link/link_port.h"

#include <cinttypes>
#include <cstdint>

namespace qvtbx {
namespace {

constexpr int64_t kMaxGapNs = 1600000000;
constexpr int32_t kNothingToSend = 1;
constexpr int32_t kScaleFactors[] = {0, 1, 1000, 1000000}; // units 1 ns, 2 us, 3 ms
constexpr int32_t kScaleLimits[] = {0, kMaxGapNs, 1600000, 1600};

// A gap in a scale unit (1 ns, 2 us, 3 ms) within its limits; at least lowest.
bool ScaledGapInRange(int32_t gap, int32_t unit, int32_t lowest) {
    return gap >= lowest && gap <= kMaxGapNs && unit >= 1 && unit <= 3 &&
           (gap <= 0 || ((unit != 1 || gap >= 40) && gap <= kScaleLimits[unit]));
}

int64_t RoundDown(int64_t value, int64_t step) { return step > 0 ? value - value % step : value; }

} // namespace

int32_t LinkPort::ConvertGap(int64_t value, bool bit_times, bool burst_gap, int32_t hub,
                             int32_t slot, int32_t port, uint32_t* converted) {
    const int32_t type = PortCardType(hub, slot, port);
    CardDriver* card = card_table_.FindCard(hub, slot);
    const auto allowable = [&](int64_t g) -> int32_t {
        const int32_t low = card != nullptr ? card->GetMinAllowableGap(port) : rc::kBadArgument;
        const int32_t high = card != nullptr ? card->GetMaxAllowableGap(port) : rc::kBadArgument;
        if (low < 0 || high < 0) {
            return low < 0 ? low : high;
        }
        return static_cast<uint64_t>(g) >= static_cast<uint32_t>(low) &&
                       static_cast<uint64_t>(g) <= static_cast<uint32_t>(high)
                   ? 0
                   : rc::kBadArgument;
    };
    int64_t g = value;
    int32_t check = 0;
    switch (type) {
    case CT_ACTIVE:
        g = bit_times ? value * 100 : RoundDown(value, 100);
        check = burst_gap ? allowable(g) : (g >= 1000 && g <= kMaxGapNs ? 0 : rc::kBadArgument);
        break;
    case CT_FASTX: {
        // Every gap of a fast Ethernet port but the plain one in bit times first reads the
        // port's MII address, which the card then keeps.
        if (!bit_times || burst_gap) {
            int32_t address = 0;
            uint16_t control = 0;
            const int32_t found = FindMIIAddress(&address, &control, hub, slot, port);
            if (found < 0) {
                return found;
            }
        }
        if (card == nullptr) {
            return rc::kNoSuchPort;
        }
        if (card->GetStatus() != 0) {
            return rc::kCardUnusable;
        }
        int64_t bit_time = card->GetPortSpeed(port) == 8 ? 10 : 100;
        if (!burst_gap && card->GetModelCode() == CM_Kappa_420A) {
            bit_time = 100;
        }
        const int32_t increment = card->GetMinGapIncrement(port);
        if (increment < 0) {
            return increment;
        }
        g = RoundDown(bit_times ? value * bit_time : value, increment);
        check = !bit_times && !burst_gap ? allowable(g) : 0;
        break;
    }
    case CT_TOKENRING: {
        uint32_t status = 0;
        GetEnhancedStatus(&status, hub, slot, port);
        const bool slow =
            card != nullptr && card->GetPortSpeed(port) == 1 && (status & 0x8000) == 0;
        g = bit_times ? (slow ? value * 250 : value * 125 / 2) : value;
        g = RoundDown(g, slow ? 250 : 62);
        check = allowable(g);
        break;
    }
    case CT_VG:
        g = RoundDown(bit_times ? value * 10 : value, 33);
        check = g >= 33 && g <= kMaxGapNs ? 0 : rc::kBadArgument;
        break;
    default:
        if (burst_gap) {
            return value >= 1 && value <= kMaxGapNs ? rc::kNotSupported : rc::kBadArgument;
        }
        return kNothingToSend;
    }
    if (check < 0) {
        return check;
    }
    *converted = static_cast<uint32_t>(g);
    return 0;
}

int32_t LinkPort::Gap(int32_t gap, int32_t hub, int32_t slot, int32_t port) {
    if (gap < -255 || (gap > 0 && gap < 10) || gap > kMaxGapNs) {
        return rc::kBadArgument;
    }
    return SendGap(gap, 0, hub, slot, port);
}

int32_t LinkPort::GapAndScale(int32_t gap, int32_t unit, int32_t hub, int32_t slot, int32_t port) {
    if (!ScaledGapInRange(gap, unit, -255)) {
        return rc::kBadArgument;
    }
    return SendGap(gap, unit, hub, slot, port);
}

int32_t LinkPort::SendGap(int32_t gap, int32_t unit, int32_t hub, int32_t slot, int32_t port) {
    const int32_t checked = CheckPortCommand(hub, slot, port);
    if (checked < 0) {
        return checked;
    }
    const std::string address = PortAddressText(hub, slot, port);
    if (gap <= 0) {
        int32_t result = SendCommand(CheckedClass(), "RGAP %s Y", address.c_str());
        if (result >= 0 && gap < 0) {
            result = SendCommand(CheckedClass(), "GLI %s %" PRIX32, address.c_str(),
                                 static_cast<uint32_t>(-gap));
        }
        return result < 0 ? result : 0;
    }
    uint32_t ns = 0;
    const int64_t value = unit == 0 ? gap : int64_t{gap} * kScaleFactors[unit];
    const int32_t converted = ConvertGap(value, unit == 0, false, hub, slot, port, &ns);
    if (converted != 0) {
        return converted == kNothingToSend ? 0 : converted;
    }
    int32_t result = SendCommand(CheckedClass(), "RGAP %s N", address.c_str());
    if (result >= 0) {
        result = SendCommand(CheckedClass(), "GAP %s %" PRIX32 " 1", address.c_str(), ns);
    }
    return result < 0 ? result : 0;
}

int32_t LinkPort::GapScaleAndMode(int32_t gap, int32_t unit, int32_t mode, int32_t hub,
                                  int32_t slot, int32_t port) {
    if (mode == 0) {
        return GapAndScale(gap, unit, hub, slot, port);
    }
    if (gap < 0 || gap > kMaxGapNs || unit < 1 || unit > 3) {
        return rc::kBadArgument;
    }
    const int32_t checked = CheckPortCommand(hub, slot, port);
    if (checked < 0) {
        return checked;
    }
    const int32_t result = SendCommand(CheckedClass(), "GAP %s %" PRIX32 " %d %d",
                                       PortAddressText(hub, slot, port).c_str(),
                                       static_cast<uint32_t>(gap), unit, mode);
    return result < 0 ? result : 0;
}

int32_t LinkPort::BurstGap(int32_t gap, int32_t hub, int32_t slot, int32_t port) {
    return SendBurstGap(gap, 0, hub, slot, port);
}

int32_t LinkPort::BurstGapAndScale(int32_t gap, int32_t unit, int32_t hub, int32_t slot,
                                   int32_t port) {
    if (!ScaledGapInRange(gap, unit, 0)) {
        return rc::kBadArgument;
    }
    return SendBurstGap(gap, unit, hub, slot, port);
}

int32_t LinkPort::SendBurstGap(int32_t gap, int32_t unit, int32_t hub, int32_t slot, int32_t port) {
    const int32_t checked = CheckPortCommand(hub, slot, port);
    if (checked < 0) {
        return checked;
    }
    uint32_t ns = 0;
    const int64_t value = unit == 0 ? gap : int64_t{gap} * kScaleFactors[unit];
    const int32_t converted = ConvertGap(value, unit == 0, true, hub, slot, port, &ns);
    if (converted < 0) {
        return converted;
    }
    const int32_t result = SendCommand(CheckedClass(), "IBG %s %" PRIX32 " %d",
                                       PortAddressText(hub, slot, port).c_str(), ns, 1);
    return result < 0 ? result : 0;
}

} // namespace qvtbx

#include "cards/token_ring/token_ring_card_driver.h"

#include "base/result_codes.h"
#include "link/link_port.h"

#include <cinttypes>
#include <cstdio>
#include <cstring>

namespace qvtbx {
namespace {

// Bits of the port status word.
constexpr uint32_t kStatus16Mb = 0x8000;

struct RingLimit {
    int32_t at4;  // speed class 1 (4 Mbit/s)
    int32_t at16; // any other speed class (16 Mbit/s)
};

// Rows in slot order: minimum and maximum acceptable and allowable lengths, the four gap limits
// and the gap increment. The 16 Mbit/s gap maximum is 16777215 ring bit times of 62.5 ns, cut.
constexpr RingLimit kLimits[] = {
    {1, 1},       {4600, 18002},
    {1, 1},       {4600, 18002},
    {2000, 2500}, {1600000000, 1048575937},
    {0, 0},       {1600000000, 1048575937},
    {250, 63},
};
enum LimitRow : int32_t {
    kMinAcceptableLength,
    kMaxAcceptableLength,
    kMinAllowableLength,
    kMaxAllowableLength,
    kMinAcceptableGap,
    kMaxAcceptableGap,
    kMinAllowableGap,
    kMaxAllowableGap,
    kMinGapIncrement,
};

int32_t ClassOfCheckMode(const LinkPort& link) {
    return link.GetCommandCheckMode() != 0 ? kClassChecked : kClassUnchecked;
}

} // namespace

TokenRingCardDriver::TokenRingCardDriver(int32_t hub, int32_t slot, LinkPort* link,
                                         int32_t model_code)
    : CardDriver(hub, slot, link, model_code) {
    SetFixedPortCount(1);
    ReadVersionReply();
    if (!ports_.empty()) {
        // The status word stays 0 until the enhanced status is read: 4 Mbit/s, no flags.
        const uint32_t status = ports_.front().port_status;
        PortState& port = ports_.front();
        port.speed = (status & kStatus16Mb) != 0 ? kSpeed16Mhz : kSpeed4Mhz;
        port.token_ring_flags = static_cast<int16_t>((status >> 8) & 0xFFFFu);
        port.token_ring_status = static_cast<int16_t>(status & 0xFFu);
    }
}

int32_t TokenRingCardDriver::ReadVersionReply() {
    const int32_t sent = GetLink()->SendCommand(kClassChecked, "Ver %X %X 0", GetHub(), GetSlot());
    uint32_t hub = 0, slot = 0, port = 0;
    const int32_t fields =
        sent < 0 ? 0
                 : std::sscanf(GetLink()->ReplyText(), "%*s %x %x %x %x %x %x", &hub, &slot, &port,
                               &version_words_[0], &version_words_[1], &version_words_[2]);
    // The first word is skipped by the format and not counted: six fields make seven.
    if (fields < 6) {
        SetStatus(rc::kCardUnusable);
        return sent < 0 ? sent : rc::kCardUnusable;
    }
    return 0;
}

int32_t TokenRingCardDriver::GetVersionWords(uint32_t* record) const {
    if (GetStatus() != 0) {
        return rc::kCardUnusable;
    }
    if (record == nullptr) {
        return rc::kBadArgument;
    }
    std::memcpy(record, version_words_.data(), sizeof version_words_);
    return 3;
}

int32_t TokenRingCardDriver::GetHWVersion(uint8_t* record) {
    if (record == nullptr) {
        return rc::kBadArgument;
    }
    LinkPort& link = *GetLink();
    const int32_t sent =
        link.SendCommand(ClassOfCheckMode(link), "VER %s",
                         LinkPort::FormatHubSlotPort(GetHub(), GetSlot(), 0).c_str());
    if (sent < 0) {
        return sent;
    }
    uint32_t hub = 0, slot = 0, port = 0;
    uint32_t words[3] = {};
    const char* reply = std::strstr(link.ReplyText(), "VER ");
    if (reply == nullptr ||
        std::sscanf(reply, "VER %X %X %X %x %x %x", &hub, &slot, &port, &words[0], &words[1],
                    &words[2]) != 6 ||
        hub != static_cast<uint32_t>(GetHub()) || slot != static_cast<uint32_t>(GetSlot()) ||
        port != 0) {
        return rc::kBadReply;
    }
    std::memcpy(record, words, sizeof words);
    return 3;
}

int32_t TokenRingCardDriver::SetSpeed(int32_t port, int32_t speed) {
    if (speed != kSpeed4Mhz && speed != kSpeed16Mhz) {
        return rc::kBadArgument;
    }
    LinkPort& link = *GetLink();
    const int32_t ring_mbits = speed == kSpeed4Mhz ? 4 : 16;
    const int32_t sent = link.SendCommand(
        ClassOfCheckMode(link), "TRC %s %x",
        LinkPort::FormatHubSlotPort(GetHub(), GetSlot(), port).c_str(), ring_mbits);
    if (sent < 0) {
        return sent;
    }
    return SetPortSpeed(port, static_cast<int16_t>(speed));
}

// The card takes no typed structures.
int32_t TokenRingCardDriver::SetStructure(int32_t, int32_t, int32_t, int32_t, void*, int32_t,
                                          int32_t) {
    return rc::kNotSupported;
}
int32_t TokenRingCardDriver::GetStructure(int32_t, int32_t, int32_t, int32_t, void*, int32_t,
                                          int32_t) {
    return rc::kNotSupported;
}
int32_t TokenRingCardDriver::SetCommand(int32_t, int32_t, int32_t, int32_t, void*, int32_t) {
    return rc::kNotSupported;
}
int32_t TokenRingCardDriver::GetStructureSize(int32_t, int32_t, int32_t, int32_t) {
    return rc::kNotSupported;
}
int32_t TokenRingCardDriver::DecodeStructure(int32_t, void*, const uint8_t*, int32_t, int32_t,
                                             int32_t, int32_t, int32_t) {
    return rc::kNotSupported;
}

int32_t TokenRingCardDriver::Limit(int32_t row, int32_t port) const {
    // Callers pass the port of a card that exists; an unknown port reads as 4 Mbit/s.
    const RingLimit& limit = kLimits[row];
    return GetPortSpeed(port) == kSpeed4Mhz || !IsPort(port) ? limit.at4 : limit.at16;
}

int32_t TokenRingCardDriver::GetMinAcceptableLength(int32_t port) {
    return Limit(kMinAcceptableLength, port);
}
int32_t TokenRingCardDriver::GetMaxAcceptableLength(int32_t port) {
    return Limit(kMaxAcceptableLength, port);
}
int32_t TokenRingCardDriver::GetMinAllowableLength(int32_t port) {
    return Limit(kMinAllowableLength, port);
}
int32_t TokenRingCardDriver::GetMaxAllowableLength(int32_t port) {
    return Limit(kMaxAllowableLength, port);
}
int32_t TokenRingCardDriver::GetMinAcceptableGap(int32_t port) {
    return Limit(kMinAcceptableGap, port);
}
int32_t TokenRingCardDriver::GetMaxAcceptableGap(int32_t port) {
    return Limit(kMaxAcceptableGap, port);
}
int32_t TokenRingCardDriver::GetMinAllowableGap(int32_t port) {
    return Limit(kMinAllowableGap, port);
}
int32_t TokenRingCardDriver::GetMaxAllowableGap(int32_t port) {
    return Limit(kMaxAllowableGap, port);
}
int32_t TokenRingCardDriver::GetMinGapIncrement(int32_t port) {
    return Limit(kMinGapIncrement, port);
}

} // namespace qvtbx

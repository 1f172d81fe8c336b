// The all-cards grid's pop-up commands: address stepping down the selected rows, and the bulk
// changes of media, speed, duplex, auto-negotiation, flow control and protocol.
#include "benchgui/core/card_types.h"
#include "benchgui/core/module_helpers.h"
#include "benchgui/lansetup/card_rules.h"
#include "benchgui/lansetup/frm_all_cd.h"

#include <algorithm>
#include <limits>

namespace benchgui {

namespace {

constexpr int32_t kByteMax = 255;
constexpr std::array<std::string_view, 4> kAutoText = {"None", "Disable", "Enable", "Force"};
constexpr std::array<std::string_view, 2> kFlowText = {"Disable", "Enable"};

uint8_t stepped(uint8_t start, int32_t offset) {
    return uint8_t(std::clamp(int32_t(start) + offset, 0, kByteMax));
}

bool isIPCode(int16_t code) { return code == kProtocolIp || code == kProtocolUdp; }

} // namespace

void FrmAllCd::step(int16_t index, int32_t direction) {
    const tbxui::WbRange range = addressRange();
    if (PopupColumn == ColMacDestination || PopupColumn == ColMacSource) {
        stepMac(range, index, direction);
    } else if (PopupColumn == ColSourceAddress || PopupColumn == ColDestinationAddress) {
        stepIP(range, index, direction);
    }
    GridChanged = kTrue;
}

void FrmAllCd::stepMac(const tbxui::WbRange& range, int16_t index, int32_t direction) {
    if (index < 0 || index >= kFillItems) {
        return;
    }
    const size_t b = size_t(kFillItems - 1 - index); // item 0 steps the last byte
    const int32_t right = std::min<int32_t>(range.col2, ColMacSource);
    for (int32_t c = range.col1; c <= right; ++c) {
        const MacBytes start = ParseMacCellText(book_.textAt(range.row1, c));
        for (int32_t r = range.row1; r <= range.row2; ++r) {
            MacBytes bytes = ParseMacCellText(book_.textAt(r, c));
            bytes[b] = stepped(start[b], direction * (r - range.row1));
            ShowMacCell(r, c, bytes);
        }
    }
}

void FrmAllCd::stepIP(const tbxui::WbRange& range, int16_t index, int32_t direction) {
    if (index < 0 || index >= kIPFillItems) {
        return; // the MAC bytes 1 and 2 have no octet
    }
    const size_t o = size_t(kIPFillItems - 1 - index); // item 0 steps the last octet
    const int32_t left = std::max<int32_t>(range.col1, ColSourceAddress);
    for (int32_t c = left; c <= range.col2; ++c) {
        NetBytes start{};
        ParseIPCellText(book_.textAt(range.row1, c), start);
        for (int32_t r = range.row1; r <= range.row2; ++r) {
            const int32_t k = rowPort(r) - 1;
            if (!validSlot(k) || !isIPCode(copies_->Protocol[size_t(k)])) {
                continue;
            }
            NetBytes bytes{};
            ParseIPCellText(book_.textAt(r, c), bytes);
            bytes[o] = stepped(start[o], direction * (r - range.row1));
            book_.setActiveCell(r, c);
            if (isLocked(r, c)) {
                continue;
            }
            const uint32_t value = ShowAddressCell(r, c, copies_->Protocol[size_t(k)], bytes);
            (c == ColSourceAddress ? copies_->IPSource : copies_->IPRouter)[size_t(k)] = value;
        }
    }
}

void FrmAllCd::IncrementIPX(int16_t) {
    stepIPX(1);
    GridChanged = kTrue;
}

void FrmAllCd::DecrementIPX(int16_t) {
    stepIPX(-1);
    GridChanged = kTrue;
}

void FrmAllCd::stepIPX(int32_t direction) {
    if (PopupColumn != ColSourceAddress && PopupColumn != ColDestinationAddress) {
        return;
    }
    const tbxui::WbRange range = addressRange();
    const int32_t left = std::max<int32_t>(range.col1, ColSourceAddress);
    for (int32_t c = left; c <= range.col2; ++c) {
        uint32_t number = LeadingHex(book_.textAt(range.row1, c));
        for (int32_t r = range.row1 + 1; r <= range.row2; ++r) {
            const int32_t k = rowPort(r) - 1;
            if (!validSlot(k) || copies_->Protocol[size_t(k)] != kProtocolIpx) {
                continue;
            }
            // Both ends hold: FFFFFFFF stays, and so does 0.
            if (direction > 0 && number < std::numeric_limits<uint32_t>::max()) {
                ++number;
            } else if (direction < 0 && number > 0) {
                --number;
            }
            ShowAddressValue(r, c, kProtocolIpx, number);
        }
    }
}

// The rows a bulk change walks: the whole column, or the selected rows within the grid; rows
// whose port has no settings in the copies are passed by.
std::vector<int32_t> FrmAllCd::changeRows() const {
    const tbxui::WbRange s = book_.selection();
    const int32_t first = WholeColumn != kFalse ? 1 : std::max(s.row1, 1);
    const int32_t last = WholeColumn != kFalse ? dataRows() : std::min(s.row2, dataRows());
    std::vector<int32_t> rows;
    for (int32_t r = first; r <= last; ++r) {
        const int32_t n = rowPort(r);
        if (validSlot(n - 1) && portAt(ports_, n) != nullptr &&
            copies_->Protocol[size_t(n - 1)] != kNoRow) {
            rows.push_back(r);
        }
    }
    return rows;
}

void FrmAllCd::ChangeFlowControl(int16_t index) {
    for (const int32_t r : changeRows()) {
        const int32_t n = rowPort(r);
        const PortInfo& port = *portAt(ports_, n);
        if (TakesFlowControl(port.cardType, port.cardModel)) {
            setCell(r, ColFlowControl, kFlowText[index == 0 ? 0 : 1]);
            copies_->FlowControl[size_t(n - 1)] = uint8_t(index);
        }
    }
    GridChanged = kTrue;
}

void FrmAllCd::ChangeAutoNegotiation(int16_t index) {
    for (const int32_t r : changeRows()) {
        const int32_t n = rowPort(r);
        const PortInfo& port = *portAt(ports_, n);
        if (!TakesAutoNegotiation(port.cardType, port.cardModel)) {
            continue;
        }
        if (index >= 0 && size_t(index) < kAutoText.size()) {
            setCell(r, ColAutoNegotiation, kAutoText[size_t(index)]);
        }
        copies_->AutoNegotiation[size_t(n - 1)] = uint8_t(index);
    }
    GridChanged = kTrue;
}

void FrmAllCd::ChangeDuplex(int16_t index) {
    AllCdCopies& cp = *copies_;
    for (const int32_t r : changeRows()) {
        const int32_t n = rowPort(r);
        const size_t k = size_t(n - 1);
        const PortInfo& port = *portAt(ports_, n);
        book_.setActiveCell(r, ColDuplex);
        if (isLocked(r, ColDuplex) ||
            (cp.Media[k] == kMediaCopper && cp.Speed[k] == kSpeedGigabit)) {
            continue;
        }
        int16_t duplex = index;
        if (IsDualMediaCard(port.cardModel) == kFalse &&
            IsDuplexCapable(port.cardType, port.cardModel) && IsFixed100Model(port.cardModel)) {
            duplex = 1;
        }
        setCell(r, ColDuplex, duplex == 0 ? "Half" : "Full");
        cp.Duplex[k] = duplex;
    }
    GridChanged = kTrue;
}

namespace {

// The speed a card takes for a menu item, as its code; none: the row stays.
std::optional<int16_t> speedFor(const PortInfo& port, int16_t index) {
    const std::string& m = port.cardModel;
    const int32_t t = port.cardType;
    if (t == kCtFastX) {
        return int16_t(IsFixed100Model(m) || index != 0 ? 1 : 0);
    }
    if (t == kCtTokenRing) {
        return int16_t(index == 0 ? 0 : 1);
    }
    if (t == kCtGigabit && IsOmega460B(m)) {
        return int16_t(index == 0 ? 1 : kSpeedGigabit);
    }
    if (t == kCtGigabit && HasOpenGigabitSpeed(m)) {
        return index;
    }
    return std::nullopt;
}

} // namespace

void FrmAllCd::ChangeSpeed(int16_t index) {
    if (index < 0 || index > kSpeedGigabit) {
        GridChanged = kTrue;
        return;
    }
    AllCdCopies& cp = *copies_;
    for (const int32_t r : changeRows()) {
        const int32_t n = rowPort(r);
        const size_t k = size_t(n - 1);
        const PortInfo& port = *portAt(ports_, n);
        book_.setActiveCell(r, ColSpeed);
        if (isLocked(r, ColSpeed)) {
            continue;
        }
        if (IsDualMediaCard(port.cardModel) != kFalse && cp.Media[k] == kMediaCopper) {
            cp.Speed[k] = index;
            setCell(r, ColSpeed, kSpeedText[size_t(index)]);
            if (index == kSpeedGigabit) {
                cp.Duplex[k] = 1;
                setCell(r, ColDuplex, "Full");
                book_.setActiveCell(r, ColSpeed);
            }
            continue;
        }
        const std::optional<int16_t> speed = speedFor(port, index);
        if (!speed) {
            continue;
        }
        cp.Speed[k] = *speed;
        if (port.cardType == kCtTokenRing) {
            setCell(r, ColSpeed, *speed == 0 ? "4M" : "16M");
        } else {
            setCell(r, ColSpeed, kSpeedText[size_t(*speed)]);
        }
    }
    GridChanged = kTrue;
}

void FrmAllCd::ChangeProtocol(int16_t index) {
    constexpr int16_t kAtmIpxCode = 4; // ATM cards send "All Cs" for IPX
    if (index < 0 || index > kProtocolIpx) {
        GridChanged = kTrue;
        return;
    }
    AllCdCopies& cp = *copies_;
    for (const int32_t r : changeRows()) {
        const int32_t n = rowPort(r);
        const size_t k = size_t(n - 1);
        const PortInfo& port = *portAt(ports_, n);
        if (port.cardType == kCtAtmSignaling) {
            cp.Protocol[k] = index == kProtocolIpx ? kAtmIpxCode : index;
            setCell(r, ColProtocol, kProtocolText[size_t(cp.Protocol[k])]);
            continue;
        }
        cp.Protocol[k] = index;
        const bool ipx = index > kProtocolUdp;
        ShowAddressValue(r, ColSourceAddress, index, ipx ? cp.IPXSource[k] : cp.IPSource[k]);
        ShowAddressValue(r, ColDestinationAddress, index,
                         ipx ? cp.IPXDestination[k] : cp.IPRouter[k]);
        setCell(r, ColProtocol, kProtocolText[size_t(index)]);
    }
    GridChanged = kTrue;
}

void FrmAllCd::ChangeMedia(int16_t index) {
    if (index < 0 || size_t(index) >= kMediaText.size() - 1) {
        GridChanged = kTrue;
        return;
    }
    AllCdCopies& cp = *copies_;
    for (const int32_t r : changeRows()) {
        const size_t k = size_t(rowPort(r) - 1);
        book_.setActiveCell(r, ColMedia);
        if (isLocked(r, ColMedia)) {
            continue;
        }
        cp.Media[k] = index;
        setCell(r, ColMedia, kMediaText[size_t(index)]);
        if (index == kMediaFiber) {
            cp.Speed[k] = kSpeedGigabit;
            setCell(r, ColSpeed, kSpeedText[kSpeedGigabit]);
            cp.Duplex[k] = 1;
            setCell(r, ColDuplex, "Full");
            lock(r, ColSpeed);
            lock(r, ColDuplex);
        } else {
            open(r, ColSpeed);
            open(r, ColDuplex);
        }
    }
    GridChanged = kTrue;
}

} // namespace benchgui

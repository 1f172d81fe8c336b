// The ATM VC grid's cell rules: the typing checks, the checks on leaving a cell and the
// bridged header button.
#include "core/atm_port.h"
#include "core/setup.h"
#include "networks/lsp_grid.h"
#include "ports/atm_grid.h"
#include "ports/atm_grid_text.h"
#include "sheet/page_host.h"

#include <strings.h>

namespace wickmere {

namespace {

using namespace atmgrid;

bool IsNumberColumn(int32_t c) {
    switch (c) {
    case ATMGrid::kColVpi:
    case ATMGrid::kColVci:
    case ATMGrid::kColGfc:
    case ATMGrid::kColSpeed:
    case ATMGrid::kColCdvt:
    case ATMGrid::kColNetmask:
    case ATMGrid::kColArpInterval:
    case ATMGrid::kColBurstCount:
        return true;
    default:
        return false;
    }
}

// The message a typed value over its column's limit shows, or an empty text.
std::string TypingLimitMessage(int32_t c, uint64_t v) {
    switch (c) {
    case ATMGrid::kColGfc:
        return v > kMaxGfc ? Format("\"GFC\" cannot be greater than %d for ATM UNI.", int(kMaxGfc))
                           : std::string();
    case ATMGrid::kColCdvt:
        return v > kMaxCdvt
                   ? Format("\"CDVT\" cannot be greater than %d for ATM UNI.", int(kMaxCdvt))
                   : std::string();
    case ATMGrid::kColArpInterval:
        return v > kMaxArpInterval ? Format("\"ARP Time Interval\" cannot be greater than %d for "
                                            "ATM UNI.",
                                            int(kMaxArpInterval))
                                   : std::string();
    case ATMGrid::kColNetmask:
        return v > kMaxPrefix ? Format("\"IPv4 Prefix\" cannot be greater than %d for ATM UNI.",
                                       int(kMaxPrefix))
                              : std::string();
    case ATMGrid::kColBurstCount:
        return v == 0 || v > kMaxBurstCount
                   ? Format("\"Burst Count\" value should be between 1 and %lu.",
                            static_cast<unsigned long>(kMaxBurstCount))
                   : std::string();
    default:
        return {};
    }
}

} // namespace

void ATMGrid::onModifyCell(int32_t /*r*/, int32_t c, std::string& text) {
    if (!IsNumberColumn(c)) {
        Modified();
        return;
    }
    const size_t bad = text.find_first_not_of("0123456789");
    if (bad != std::string::npos) {
        text.resize(bad);
        return;
    }
    if (!text.empty()) {
        const std::string message = TypingLimitMessage(c, Number(text));
        if (!message.empty()) {
            Message(message);
            text.pop_back();
            if (c == kColBurstCount && text.empty()) {
                text.assign(1, '1');
            }
            return;
        }
    }
    if (c == kColSpeed && text.size() > kMaxSpeedDigits) {
        text.resize(kMaxSpeedDigits);
        return;
    }
    Modified();
}

bool ATMGrid::validateCell(int32_t r, int32_t c) {
    if (!editorActive()) {
        return true;
    }
    const std::string text = editorText();
    if (text.empty()) {
        return false;
    }
    CATMPort* port = GetRowPort(r);
    if (port == nullptr) {
        Message("Empty cell.");
        return false;
    }
    if (GetCellText(r, kColVpi).empty() || GetCellText(r, kColVci).empty()) {
        return false;
    }
    bool accepted = false;
    if (c == kColVpi || c == kColVci) {
        accepted = ValidateKeyCell(r, c, *port);
    } else if (AtmVcRecord* vc = GetRowVc(r)) {
        accepted = StoreParameter(r, c, *port, *vc, text);
    }
    if (accepted) {
        Modified();
    }
    return accepted;
}

bool ATMGrid::ValidateKeyCell(int32_t r, int32_t c, CATMPort& port) {
    const uint64_t newVpi = Number(GetCellText(r, kColVpi));
    const uint64_t newVci = Number(GetCellText(r, kColVci));
    if (c == kColVpi && newVpi > kMaxVpi) {
        Message(Format("VPI cannot be greater than %d for ATM UNI.", int(kMaxVpi)));
        return false;
    }
    if (c == kColVci && newVci > kMaxVci) {
        Message(Format("VCI cannot be greater than %d.", int(kMaxVci)));
        return false;
    }
    const std::string oldVpi = value(r, kColVpi);
    const std::string oldVci = value(r, kColVci);
    const int32_t vcId = int32_t(Number(value(r, kColVcId)));
    const AtmVcRecord* other = port.FindVc(int32_t(newVpi), int32_t(newVci));
    if (other == nullptr) {
        if (!port.ChangeVcKey(int32_t(Number(oldVpi)), int32_t(Number(oldVci)), int32_t(newVpi),
                              int32_t(newVci), vcId)) {
            Message(Format("%s:\nFailed to update VPI/VCI (%s/%s).", port.displayName.c_str(),
                           oldVpi.c_str(), oldVci.c_str()));
            return false;
        }
        return true;
    }
    if (other->vcId != vcId) {
        Message(Format("%s:\nVPI/VCI pair (%d/%d) already exists.", port.displayName.c_str(),
                       int(newVpi), int(newVci)));
        return false;
    }
    return true;
}

bool ATMGrid::StoreParameter(int32_t r, int32_t c, CATMPort& port, AtmVcRecord& vc,
                             const std::string& text) {
    AtmVcEntry& e = vc.entry;
    const uint64_t v = Number(text);
    switch (c) {
    case kColVcType:
        e.connectionType = strcasecmp(text.c_str(), "PVC") == 0 ? 0 : 1;
        return true;
    case kColGfc:
        if (v > kMaxGfc) {
            return false;
        }
        e.gfc = uint8_t(v);
        return true;
    case kColPti:
        e.pti = PtiFromText(text);
        return true;
    case kColAalType:
        e.aalType = text == "AAL 0" ? 0 : 5;
        return true;
    case kColEncapsulation:
        e.encapsulation = EncapsulationFromText(text);
        SetBridgedButton(r, e.encapsulation == kEncapsulationLlcBridged);
        return true;
    case kColRateClass:
        e.rateClass = RateClassFromText(text);
        return true;
    case kColSpeed:
        if (!port.CheckBandwidth(&vc, uint32_t(v))) {
            Message(Format("%s:\nTotal speed of all VCs exceeds wire rate.\n\nMaximum OC3 speed is "
                           "%ld Kbps.\nMaximum OC12 speed is %ld Kbps.",
                           port.displayName.c_str(), kMaxOc3Kbps, kMaxOc12Kbps));
            return false;
        }
        e.speed = uint32_t(v);
        return true;
    case kColCdvt:
        if (v > kMaxCdvt) {
            return false;
        }
        e.cdvt = uint32_t(v);
        return true;
    case kColAddress: {
        std::array<uint8_t, 4> address{};
        if (!ParseEgressIp(text, address, false)) {
            return false;
        }
        port.SetVcAddress(vc, address.data());
        port.RepointFlows(e.vpi, e.vci, e.vpi, e.vci);
        return true;
    }
    case kColNetmask:
        if (v > kMaxPrefix) {
            return false;
        }
        e.prefixLength = uint16_t(v);
        port.RepointFlows(e.vpi, e.vci, e.vpi, e.vci);
        return true;
    case kColClipInvArp:
        e.clipInArpEnable = text == "1" ? 1 : 0;
        return true;
    case kColInvArpReply:
        e.inverseArpReply = text == "1" ? 1 : 0;
        return true;
    case kColArpInterval:
        if (v > kMaxArpInterval) {
            return false;
        }
        e.arpInterval = uint16_t(v);
        return true;
    case kColBurstCount:
        if (v == 0 || v > kMaxBurstCount) {
            return false;
        }
        e.burstCount = uint32_t(v);
        return true;
    default:
        return true;
    }
}

void ATMGrid::onButtonClicked(int32_t r, int32_t c) {
    if (c != kColLlcBridged || !style(r, c).enabled.value_or(true) || !bridgedDialog_) {
        return;
    }
    CATMPort* port = GetRowPort(r);
    AtmVcRecord* vc = GetRowVc(r);
    if (port != nullptr && vc != nullptr) {
        bridgedDialog_(*port, *vc);
    }
}

void ATMGrid::onExpandButton(int32_t r, int32_t c) {
    toggleRowsBelow(r, c);
    StripeRows(r + 1);
}

} // namespace wickmere

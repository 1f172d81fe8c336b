#include "benchgui/mainwin/port_address_fields.h"

#include "benchgui/core/card_types.h"
#include "benchgui/core/conversion_helpers.h"
#include "benchgui/core/elan_sections.h"
#include "benchgui/mainwin/input_filters.h"

#include <cmath>
#include <cstring>

namespace benchgui {

using tbxui::ControlEvent;
using tbxui::Notify;

namespace {

constexpr PortPanelControl kBoxes[] = {
    kPanelMacDst,      kPanelMacSrc,   kPanelIPSrc, kPanelIPRouter,   kPanelLLC1,
    kPanelLLC2,        kPanelLLC3,     kPanelDlci,  kPanelAtmDestMac, kPanelAtmSrcMac,
    kPanelAtmTesselIP, kPanelAtmDutIP, kPanelVpi,   kPanelVci,
};

constexpr size_t kMacDigits = 12;
constexpr size_t kVciHexDigits = 4;
constexpr int64_t kLargestDlci = 1022;
constexpr int64_t kLargestByte = 0xFF;
constexpr int64_t kLargestVci = 0xFFFF;
constexpr char kLargestHexByte[] = "FF";
constexpr char kLargestHexVci[] = "FFFF";

bool isMacBox(PortPanelControl b) {
    return b == kPanelMacDst || b == kPanelMacSrc || b == kPanelAtmDestMac || b == kPanelAtmSrcMac;
}
bool isIpBox(PortPanelControl b) {
    return b == kPanelIPSrc || b == kPanelIPRouter || b == kPanelAtmTesselIP || b == kPanelAtmDutIP;
}

int hexDigit(char ch) {
    if (ch >= '0' && ch <= '9') {
        return ch - '0';
    }
    if (ch >= 'a' && ch <= 'f') {
        return ch - 'a' + 10;
    }
    if (ch >= 'A' && ch <= 'F') {
        return ch - 'A' + 10;
    }
    return -1;
}

// The hexadecimal number the text begins with (blanks skipped); 0 without digits. Kept wide,
// so that a long text is seen as too large instead of wrapping.
int64_t hexValue(std::string_view text) {
    constexpr int64_t kBeyond = int64_t{1} << 40;
    size_t i = text.find_first_not_of(' ');
    int64_t v = 0;
    for (; i < text.size() && hexDigit(text[i]) >= 0 && v < kBeyond; ++i) {
        v = v * 16 + hexDigit(text[i]);
    }
    return v;
}

// The decimal number the text begins with (blanks skipped, a sign, a fraction); 0 without one.
double decimalValue(std::string_view text) {
    size_t i = text.find_first_not_of(' ');
    if (i == std::string_view::npos) {
        return 0;
    }
    double sign = 1;
    if (text[i] == '-' || text[i] == '+') {
        sign = text[i] == '-' ? -1 : 1;
        ++i;
    }
    constexpr double kBeyond = 1e15;
    double v = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9' && v < kBeyond; ++i) {
        v = v * 10 + (text[i] - '0');
    }
    if (i < text.size() && text[i] == '.') {
        double scale = 0.1;
        for (++i; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i, scale /= 10) {
            v += (text[i] - '0') * scale;
        }
    }
    return sign * v;
}

// A whole number the way the forms run time rounds it (halves to even).
int64_t rounded(double v) { return int64_t(std::nearbyint(v)); }

} // namespace

PortAddressFields::PortAddressFields(PortSetup& portSetup, TestSetup& setup, ConfigFile& config,
                                     const MessagePrompt& prompt, tbxui::ControlSet& controls,
                                     PortPanel& panel, PortSettings& settings,
                                     std::function<PortInfoList()> ports)
    : portSetup_(portSetup), setup_(setup), config_(config), prompt_(prompt), c_(controls),
      panel_(panel), settings_(settings), ports_(std::move(ports)) {}

void PortAddressFields::install() {
    for (int32_t t = 0; t < 2; ++t) {
        for (const PortPanelControl box : kBoxes) {
            const tbxui::ControlId id = at(t, box);
            c_.on(id, Notify::SetFocus, [this, id](const ControlEvent&) { SelectAllText(c_, id); });
            c_.on(id, Notify::KillFocus,
                  [this, t, box](const ControlEvent&) { LostFocus(t, box); });
            // The filter locks the box for a refused key (and beeps), so the key itself is
            // always handed on.
            c_.setKeyFilter(id, [this, t, box](tbxui::ControlId, const tbxui::KeyPress& key) {
                KeyDown(t, box, key.vk, key.shift ? 1 : 0);
                return true;
            });
        }
    }
}

int32_t PortAddressFields::tabPort(int32_t tab) const { return TabPortIndex(panel_.caption(tab)); }

bool PortAddressFields::KeyDown(int32_t tab, PortPanelControl box, int32_t keyCode, int32_t shift) {
    const tbxui::ControlId id = at(tab, box);
    bool accepted = false;
    if (box == kPanelIPSrc || box == kPanelIPRouter) {
        const PortStructure* row = portSetup_.portRow(tabPort(tab));
        if (row == nullptr) {
            return false;
        }
        const bool ip = row->iProtocol == kContentIp || row->iProtocol == kContentUdp;
        accepted = ip ? FilterIPKey(keyCode, shift, c_, id) : FilterHexKey(keyCode, shift, c_, id);
    } else if (box == kPanelAtmTesselIP || box == kPanelAtmDutIP) {
        accepted = FilterIPKey(keyCode, shift, c_, id);
    } else if (box == kPanelDlci) {
        accepted = FilterDigitKey(keyCode, shift, c_, id);
    } else if ((box == kPanelVpi || box == kPanelVci) && setup_.VPIVCIHexFormat == 0) {
        accepted = FilterDigitKey(keyCode, shift, c_, id);
    } else {
        accepted = FilterHexKey(keyCode, shift, c_, id);
    }
    if (accepted) {
        config_.ConfigModified = kTrue;
    }
    return accepted;
}

void PortAddressFields::LostFocus(int32_t tab, PortPanelControl box) {
    if (isMacBox(box)) {
        storeMac(tab, box);
    } else if (isIpBox(box)) {
        storeIp(tab, box);
    } else if (box == kPanelLLC1 || box == kPanelLLC2 || box == kPanelLLC3) {
        storeLlc(tab, box);
    } else if (box == kPanelDlci) {
        storeDlci(tab);
    } else if (box == kPanelVpi) {
        storeVpi(tab);
    } else if (box == kPanelVci) {
        storeVci(tab);
    }
}

void PortAddressFields::storeMac(int32_t tab, PortPanelControl box) {
    const tbxui::ControlId id = at(tab, box);
    std::string text = c_.text(id);
    if (text.size() < kMacDigits) {
        text.insert(0, kMacDigits - text.size(), '0');
        c_.setText(id, text);
    }
    const int32_t n = tabPort(tab);
    PortStructure* row = portSetup_.portRow(n);
    if (row == nullptr) {
        return;
    }
    const bool source = box == kPanelMacSrc || box == kPanelAtmSrcMac;
    uint8_t* target = source ? row->MACSourceAddr : row->MACDestinationAddr;
    ReadHexBytes(std::string_view(text).substr(0, kMacDigits), {target, sizeof row->MACSourceAddr});
    const PortInfoList ports = ports_ ? ports_() : PortInfoList{};
    const bool frameRelay =
        n <= int32_t(ports.size()) && ports[size_t(n - 1)].cardType == kCtWanFrameRelay;
    if (box == kPanelMacSrc && frameRelay) {
        std::memcpy(row->FR.Card.ucMACAddress, row->MACSourceAddr, sizeof row->MACSourceAddr);
    }
    if (box == kPanelAtmSrcMac) {
        std::memcpy(row->AS.ElanRegister.ucC6MacAddr, row->MACSourceAddr,
                    sizeof row->MACSourceAddr);
    }
    settings_.DisplayMacAddress(tab, n);
}

void PortAddressFields::storeLlc(int32_t tab, PortPanelControl box) {
    PortStructure* row = portSetup_.portRow(tabPort(tab));
    if (row == nullptr) {
        return;
    }
    const tbxui::ControlId id = at(tab, box);
    const size_t k = box == kPanelLLC1 ? 0 : box == kPanelLLC2 ? 1 : 2;
    const int64_t v = hexValue(c_.text(id));
    if (v <= kLargestByte) {
        row->ucLLCHeader[k] = uint8_t(v);
    }
    c_.setText(id, ByteToHex2(row->ucLLCHeader[k]));
}

void PortAddressFields::storeIp(int32_t tab, PortPanelControl box) {
    const int32_t n = tabPort(tab);
    const PortStructure* row = portSetup_.portRow(n);
    if (row == nullptr) {
        return;
    }
    const tbxui::ControlId id = at(tab, box);
    const bool source = box == kPanelIPSrc || box == kPanelAtmTesselIP;
    const bool generic = box == kPanelIPSrc || box == kPanelIPRouter;
    if (generic && row->iProtocol != kContentIp && row->iProtocol != kContentUdp) {
        StoreIPXNetworkBox(portSetup_, c_, id, n, source);
        return;
    }
    const PortInfoList ports = ports_ ? ports_() : PortInfoList{};
    const auto shown = StoreIPAddressText(portSetup_, ports, c_.text(id), n, source);
    if (!shown) {
        prompt_.message(kWrongIpFormat, kMbCritical);
        c_.setFocus(id);
        return;
    }
    c_.setText(id, *shown);
}

void PortAddressFields::storeDlci(int32_t tab) {
    PortStructure* row = portSetup_.portRow(tabPort(tab));
    if (row == nullptr) {
        return;
    }
    const int64_t v = rounded(decimalValue(c_.text(at(tab, kPanelDlci))));
    if (v > kLargestDlci) {
        row->FR.Pvc.uiDLCI = uint16_t(kLargestDlci);
    } else if (v >= 0) {
        row->FR.Pvc.uiDLCI = uint16_t(v);
    }
}

void PortAddressFields::storeVpi(int32_t tab) {
    PortStructure* row = portSetup_.portRow(tabPort(tab));
    if (row == nullptr) {
        return;
    }
    const tbxui::ControlId id = at(tab, kPanelVpi);
    const bool hex = setup_.VPIVCIHexFormat != 0;
    const auto value = [&] {
        return hex ? hexValue(c_.text(id)) : rounded(decimalValue(c_.text(id)));
    };
    if (value() > kLargestByte) {
        c_.setText(id, hex ? kLargestHexByte : std::to_string(kLargestByte));
    }
    if (const int64_t v = value(); v >= 0 && v <= kLargestByte) {
        row->AS.ConfigureDUT.ucVPI = uint8_t(v);
    }
}

void PortAddressFields::storeVci(int32_t tab) {
    const tbxui::ControlId id = at(tab, kPanelVci);
    std::string hexText;
    if (setup_.VPIVCIHexFormat != 0) {
        std::string text = c_.text(id);
        if (text.size() < kVciHexDigits) {
            text.insert(0, kVciHexDigits - text.size(), '0');
            c_.setText(id, text);
        }
        if (hexValue(text) > kLargestVci) {
            c_.setText(id, kLargestHexVci);
        }
        hexText = c_.text(id);
    } else {
        const int64_t v = rounded(decimalValue(c_.text(id)));
        hexText = LongToHex4(int32_t(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)));
        if (v > kLargestVci) {
            c_.setText(id, std::to_string(kLargestVci));
            hexText = kLargestHexVci;
        }
    }
    PortStructure* row = portSetup_.portRow(tabPort(tab));
    if (row == nullptr) {
        return;
    }
    const std::string_view h = hexText;
    row->AS.ConfigureDUT.ucVCI[0] = uint8_t(hexValue(h.substr(0, 2)));
    row->AS.ConfigureDUT.ucVCI[1] = uint8_t(hexValue(h.substr(2, 2)));
}

} // namespace benchgui

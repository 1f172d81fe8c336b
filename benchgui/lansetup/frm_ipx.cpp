#include "benchgui/lansetup/frm_ipx.h"

#include "benchgui/core/module_helpers.h"
#include "benchgui/lansetup/address_cells.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace benchgui {

namespace {

constexpr int32_t kByteMax = 255;
constexpr double kWordMax = 65535;
constexpr uint32_t kSocketMax = 0xFFFF;
constexpr int32_t kYes = 6;
constexpr int32_t kNo = 7;
constexpr int32_t kGridWidth = 10 * 256;

std::string hexWord(uint16_t v) {
    char out[8];
    std::snprintf(out, sizeof out, "%X", unsigned(v));
    return out;
}

// The leading hexadecimal digits of a whole text, as far as they go.
uint64_t leadingHexWide(std::string_view text) {
    uint64_t v = 0;
    for (const char c : text) {
        const bool digit = c >= '0' && c <= '9';
        const bool upper = c >= 'A' && c <= 'F';
        const bool lower = c >= 'a' && c <= 'f';
        if (!digit && !upper && !lower) {
            break;
        }
        v = std::min<uint64_t>((v << 4) |
                                   uint64_t(digit ? c - '0' : (upper ? c - 'A' : c - 'a') + 10),
                               uint64_t(UINT32_MAX) + 1);
    }
    return v;
}

void design(tbxui::Workbook& book, const char* heading, std::initializer_list<const char*> rows) {
    book.setLastCol(1);
    book.setLastRow(int32_t(rows.size()));
    book.setColHeading(1, heading);
    book.setColWidth(1, kGridWidth);
    int32_t r = 1;
    for (const char* row : rows) {
        book.setRowHeading(r++, row);
    }
}

} // namespace

uint16_t WordFromLong(double value) {
    return value >= 0 && value <= kWordMax ? uint16_t(value) : 0;
}

FrmIPX::FrmIPX(PortSetup& portSetup, ConfigFile& config, const MessagePrompt& prompt)
    : portSetup_(portSetup), config_(config), prompt_(prompt) {
    setCaption("IPX Header");
    setBorder(tbxui::FormBorder::ToolWindow);
    controls().setLayout({tbxui::column({tbxui::slot(IDC_IPX_GRID).stretched(1)}), std::nullopt});
    design(ipx_, "IPX", {"Hop", "Type", "Dst Socket", "Src Socket"});
    design(udp_, "UDP", {"SrcPort", "DstPort"});
    ipx_.onEndEdit = [this](std::string& text, bool&) { endIpxEdit(text); };
    udp_.onEndEdit = [this](std::string& text, bool&) { endUdpEdit(text); };
}

void FrmIPX::onLoad() {
    centreOnScreen();
    HeaderEdited = false;
    const PortStructure* rec = portSetup_.portRow(portSetup_.CurrentPortIndex);
    if (rec == nullptr) {
        return;
    }
    ipx_.setTextAt(kIpxHop, 1, std::to_string(rec->ucIPXTransportCtl));
    ipx_.setTextAt(kIpxType, 1, std::to_string(rec->ucIPXPacketType));
    ipx_.setTextAt(kIpxDstSocket, 1, hexWord(rec->uiIPXDestSocket));
    ipx_.setTextAt(kIpxSrcSocket, 1, hexWord(rec->uiIPXSourceSocket));
    udp_.setTextAt(kUdpSrcPort, 1, UnsignedToText(int16_t(rec->uiUDPSourcePort)));
    udp_.setTextAt(kUdpDstPort, 1, UnsignedToText(int16_t(rec->uiUDPDestPort)));
    showsIpx_ = rec->iProtocol == kProtocolIpx;
    setCaption(showsIpx_ ? "IPX Header" : "UDP Header");
}

void FrmIPX::endIpxEdit(std::string& text) {
    const int32_t r = ipx_.editRow();
    if (r == kIpxHop || r == kIpxType) {
        const double v = LeadingNumber(text);
        if (v <= 0) {
            text = "0";
        } else if (v > kByteMax) {
            text = "255";
        }
    } else if (r == kIpxDstSocket || r == kIpxSrcSocket) {
        const uint64_t v = leadingHexWide(text);
        if (v == 0) {
            text = "0";
        } else if (v > kSocketMax) {
            text = "ffff";
        }
    }
    HeaderEdited = true;
}

void FrmIPX::endUdpEdit(std::string& text) {
    const double v = LeadingNumber(text);
    if (v <= 0) {
        text = "0";
    } else if (v > kWordMax) {
        text = "65535";
    }
    HeaderEdited = true;
}

void FrmIPX::queryUnload(bool& cancel, tbxui::UnloadMode) {
    if (!HeaderEdited) {
        return;
    }
    const int32_t answer =
        prompt_.message(showsIpx_ ? kUpdateIpxHeader : kUpdateUdpHeader, kMbYesNoCancel);
    if (answer == kYes) {
        if (PortStructure* rec = portSetup_.portRow(portSetup_.CurrentPortIndex)) {
            store(*rec);
        }
    } else if (answer != kNo) {
        cancel = true;
    }
}

void FrmIPX::store(PortStructure& rec) {
    const auto before = RecordBytes(rec);
    if (showsIpx_) {
        for (const auto& [row, field] : {std::pair{kIpxHop, &rec.ucIPXTransportCtl},
                                         std::pair{kIpxType, &rec.ucIPXPacketType}}) {
            const double v = LeadingNumber(ipx_.textAt(row, 1));
            if (v >= 0 && v <= kByteMax) {
                *field = uint8_t(v);
            }
        }
        rec.uiIPXDestSocket = uint16_t(leadingHexWide(ipx_.textAt(kIpxDstSocket, 1)));
        rec.uiIPXSourceSocket = uint16_t(leadingHexWide(ipx_.textAt(kIpxSrcSocket, 1)));
    } else {
        rec.uiUDPSourcePort = WordFromLong(LeadingNumber(udp_.textAt(kUdpSrcPort, 1)));
        rec.uiUDPDestPort = WordFromLong(LeadingNumber(udp_.textAt(kUdpDstPort, 1)));
    }
    if (RecordBytes(rec) != before) {
        config_.ConfigModified = kTrue;
    }
}

} // namespace benchgui

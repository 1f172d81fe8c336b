#include "benchgui/lansetup/net_ip_frm.h"

#include "benchgui/lansetup/address_cells.h"

#include <cmath>
#include <cstdio>

namespace benchgui {

namespace {

using tbxui::ControlEvent;
using tbxui::ControlKind;
using tbxui::Notify;

constexpr int32_t kOctetMax = 255;
constexpr int32_t kZeroOctetColumn = 4;
constexpr char kOctetFormat[] = "000";
constexpr int32_t kColumnWidth = 5 * 256;
// The window in twips: the four columns side by side, about eight rows high.
constexpr int32_t kNetIPWidth = 4800;
constexpr int32_t kNetIPHeight = 4800;

} // namespace

NetIPFrm::NetIPFrm(PortSetup& portSetup, std::function<PortInfoList()> ports)
    : portSetup_(portSetup), ports_(std::move(ports)) {
    setCaption(kNetIPCaption);
    setBorder(tbxui::FormBorder::Fixed);
    setSize(kNetIPWidth, kNetIPHeight);
    tbxui::ControlSet& c = controls();
    c.add(IDC_NETIP_COMMAND4, ControlKind::Button, "OK");
    c.add(IDC_NETIP_COMMAND5, ControlKind::Button, "Cancel");
    c.setDefaultButton(IDC_NETIP_COMMAND4);
    c.setCancelButton(IDC_NETIP_COMMAND5);
    using namespace tbxui;
    c.setLayout({column({slot(IDC_NETIP_F1BOOK1).stretched(1),
                         buttonRow({IDC_NETIP_COMMAND4, IDC_NETIP_COMMAND5})}),
                 std::nullopt});
    c.on(IDC_NETIP_COMMAND4, Notify::Click, [this](const ControlEvent&) { Command4(); });
    c.on(IDC_NETIP_COMMAND5, Notify::Click, [this](const ControlEvent&) { Command5(); });
    book_.onDoubleClick = [this](int32_t, int32_t) {
        book_.takeFocus();
        book_.startEdit();
    };
    book_.onEndEdit = [this](std::string& text, bool&) { endEdit(text); };
}

void NetIPFrm::onLoad() {
    centreOnScreen();
    portSetup_.DialogAccepted = kFalse;
    const PortInfoList ports = ports_ ? ports_() : PortInfoList{};
    const int32_t n = portSetup_.CurrentPortIndex;
    if (n >= 1 && n <= int32_t(ports.size())) {
        const PortInfo& port = ports[size_t(n - 1)];
        setCaption(std::string(kNetIPCaption) + "  -  " + GetPortLabel(port) + "  ( " +
                   port.cardModel + " )");
    }
    book_.setLastRow(kNetIPRows);
    book_.setLastCol(kNetIPColumns);
    book_.clearRange(1, 1, kNetIPRows, kNetIPColumns, 1);
    book_.setCornerText("Net IP");
    for (int32_t col = 1; col <= kNetIPColumns; ++col) {
        book_.setColHeading(col, col == kZeroOctetColumn ? "000" : "XXX");
        book_.setColWidth(col, kColumnWidth);
    }
    for (int32_t r = 1; r <= kNetIPRows; ++r) {
        const uint32_t entry = portSetup_.WorkNetsIPs[size_t(r - 1)];
        for (int32_t col = 1; col <= kNetIPColumns; ++col) {
            book_.setActiveCell(r, col);
            book_.setNumberFormat(kOctetFormat);
            if (entry != 0) {
                book_.setNumberAt(r, col, AddressBytes(entry)[size_t(col - 1)]);
            }
        }
    }
    book_.setActiveCell(1, 1);
    book_.refresh();
}

void NetIPFrm::endEdit(std::string& text) {
    double v = LeadingNumber(text);
    if (v < 0 || book_.editCol() == kZeroOctetColumn) {
        v = 0;
    } else if (v > kOctetMax) {
        v = kOctetMax;
    }
    char out[16];
    std::snprintf(out, sizeof out, "%d", int32_t(v));
    text = out;
}

void NetIPFrm::Command4() {
    for (int32_t r = 1; r <= kNetIPRows; ++r) {
        NetBytes octets{};
        for (int32_t col = 1; col <= kNetIPColumns; ++col) {
            const double v = book_.numberAt(r, col);
            octets[size_t(col - 1)] = uint8_t(std::clamp<double>(std::nearbyint(v), 0, kOctetMax));
        }
        portSetup_.WorkNetsIPs[size_t(r - 1)] = AddressNumber(octets);
    }
    portSetup_.DialogAccepted = kTrue;
    unload(tbxui::UnloadMode::Code);
}

void NetIPFrm::Command5() { unload(tbxui::UnloadMode::Code); }

} // namespace benchgui

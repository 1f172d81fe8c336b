// The all-cards grid's cell editing: the double click, the end-of-edit forms of the address
// cells, the clipboard commands, and the right click that opens the pop-up menus.
#include "benchgui/core/card_types.h"
#include "benchgui/lansetup/frm_all_cd.h"

#include <algorithm>

namespace benchgui {

namespace {

bool isMacColumn(int32_t c) { return c == ColMacDestination || c == ColMacSource; }
bool isNetColumn(int32_t c) { return c == ColSourceAddress || c == ColDestinationAddress; }

constexpr int16_t kEditCut = 0;
constexpr int16_t kEditCopy = 1;
constexpr int16_t kEditPaste = 2;
constexpr int16_t kEditCopyRight = 4;
constexpr int16_t kEditCopyDown = 5;

// The rows and columns a tab-separated text covers.
tbxui::WbRange pastedExtent(int32_t row, int32_t col, std::string_view tsv) {
    int32_t rows = 0;
    int32_t cols = 0;
    size_t start = 0;
    while (start < tsv.size()) {
        size_t end = tsv.find('\n', start);
        if (end == std::string_view::npos) {
            end = tsv.size();
        }
        const std::string_view line = tsv.substr(start, end - start);
        cols = std::max(cols, int32_t(std::ranges::count(line, '\t')) + 1);
        ++rows;
        start = end + 1;
    }
    return {row, col, row + std::max(rows, 1) - 1, col + std::max(cols, 1) - 1};
}

} // namespace

void FrmAllCd::DoubleClick(int32_t, int32_t) {
    book_.takeFocus();
    book_.startEdit();
}

void FrmAllCd::EndEdit(std::string& text, bool& cancel) {
    const int32_t r = book_.editRow() > 0 ? book_.editRow() : book_.row();
    const int32_t c = book_.editRow() > 0 ? book_.editCol() : book_.col();
    if (isMacColumn(c)) {
        text = ShowMacCell(r, c, NormaliseMacEntry(text));
    } else if (isNetColumn(c)) {
        const int32_t n = rowPort(r);
        const int16_t code = validSlot(n - 1) ? copies_->Protocol[size_t(n - 1)] : kNoRow;
        const bool accepted =
            code == kProtocolIpx ? checkIPX(r, c, n, text, false) : checkIP(r, c, n, text, false);
        if (!accepted) {
            cancel = true;
            return;
        }
    } else {
        GridChanged = kTrue;
        return;
    }
    setCell(r, c, text);
    GridChanged = kTrue;
}

bool FrmAllCd::checkIP(int32_t row, int32_t col, int32_t port, std::string& text, bool quiet) {
    const std::optional<NetBytes> octets = NormaliseIPEntry(text);
    if (!octets) {
        if (!quiet) {
            prompt_.message(kWrongIPAddressFormat, kMbOk | kMbCritical);
        }
        return false;
    }
    text = IPCellText(*octets);
    const int32_t k = port - 1;
    const int16_t code = validSlot(k) ? copies_->Protocol[size_t(k)] : kProtocolIp;
    const uint32_t value = ShowAddressCell(row, col, code, *octets);
    if (validSlot(k)) {
        (col == ColSourceAddress ? copies_->IPSource : copies_->IPRouter)[size_t(k)] = value;
    }
    return true;
}

bool FrmAllCd::checkIPX(int32_t row, int32_t col, int32_t port, std::string& text, bool quiet) {
    std::string digits;
    NetBytes bytes{};
    if (!NormaliseIPXEntry(text, digits, bytes)) {
        text = digits;
        if (!quiet) {
            prompt_.message(kIPXAddressMessage, kMbOk);
            return false;
        }
        NormaliseIPXEntry(digits, digits, bytes); // a pasted text keeps its digits
    }
    const uint32_t value = ShowAddressCell(row, col, kProtocolIpx, bytes);
    const int32_t k = port - 1;
    if (validSlot(k)) {
        (col == ColSourceAddress ? copies_->IPXSource : copies_->IPXDestination)[size_t(k)] = value;
    }
    text = digits;
    return true;
}

// A pasted or filled address cell reads as a typed one would; a text that is no IP address
// stays as it came, without a message.
void FrmAllCd::normaliseCell(int32_t row, int32_t col) {
    std::string text = book_.textAt(row, col);
    if (isMacColumn(col)) {
        ShowMacCell(row, col, NormaliseMacEntry(text));
        return;
    }
    const int32_t n = rowPort(row);
    const int16_t code = validSlot(n - 1) ? copies_->Protocol[size_t(n - 1)] : kNoRow;
    const bool accepted =
        code == kProtocolIpx ? checkIPX(row, col, n, text, true) : checkIP(row, col, n, text, true);
    if (accepted) {
        setCell(row, col, text);
    }
}

void FrmAllCd::normaliseRange(const tbxui::WbRange& range) {
    const int32_t top = std::max(range.row1, 1);
    const int32_t bottom = std::min(range.row2, dataRows());
    const int32_t left = std::max<int32_t>(range.col1, ColMacDestination);
    const int32_t right = std::min<int32_t>(range.col2, ColDestinationAddress);
    for (int32_t r = top; r <= bottom; ++r) {
        if (rowPort(r) < 1) {
            continue;
        }
        for (int32_t c = left; c <= right; ++c) {
            normaliseCell(r, c);
        }
    }
}

tbxui::WbRange FrmAllCd::addressRange() const {
    tbxui::WbRange s = book_.selection();
    s.col1 = std::max<int32_t>(s.col1, ColMacDestination);
    s.row2 = std::min(s.row2, dataRows());
    s.col2 = std::min<int32_t>(s.col2, ColDestinationAddress);
    return s;
}

void FrmAllCd::EditCopyPaste(int16_t index) {
    const tbxui::WbRange s = addressRange();
    book_.setSelection(s.row1, s.col1, s.row2, s.col2);
    tbxui::WbRange touched = s;
    switch (index) {
    case kEditCut:
        if (host_.clipboard != nullptr) {
            host_.clipboard->setText(book_.copySelection());
        }
        for (int32_t r = s.row1; r <= s.row2; ++r) {
            for (int32_t c = s.col1; c <= s.col2; ++c) {
                book_.setTextAt(r, c, "");
            }
        }
        break;
    case kEditCopy:
        if (host_.clipboard != nullptr) {
            host_.clipboard->setText(book_.copySelection());
        }
        break;
    case kEditPaste:
        if (host_.clipboard != nullptr && host_.clipboard->hasText()) {
            const std::string tsv = host_.clipboard->text();
            book_.paste(tsv);
            touched = pastedExtent(s.row1, s.col1, tsv);
        }
        break;
    case kEditCopyRight:
        book_.copyRight();
        break;
    case kEditCopyDown:
        book_.copyDown();
        break;
    default:
        break;
    }
    if (index == kEditCut || index == kEditPaste || index == kEditCopyRight ||
        index == kEditCopyDown) {
        normaliseRange(touched);
        book_.setSelection(s.row1, s.col1, s.row2, s.col2);
    }
    GridChanged = kTrue;
}

void FrmAllCd::RightClick(int32_t row, int32_t col) {
    if (row < 1) {
        WholeColumn = kTrue;
        if (col > ColDestinationAddress) {
            return;
        }
    } else {
        WholeColumn = kFalse;
        book_.setActiveCell(row, col);
        if (isLocked(row, col)) {
            return;
        }
    }
    tbxui::FormMenuBar& menus = menu_.menus();
    int32_t position = -1;
    switch (col) {
    case ColMedia:
        position = kMenuMedia;
        break;
    case ColSpeed:
        position = kMenuSpeed;
        break;
    case ColDuplex:
        position = kMenuDuplex;
        break;
    case ColAutoNegotiation:
        position = kMenuAuto;
        break;
    case ColFlowControl:
        position = kMenuFlow;
        break;
    case ColProtocol:
        position = kMenuProtocol;
        if (row >= 1) {
            const PortInfo* port = portAt(ports_, rowPort(row));
            menus.setEnabledAt(kMenuProtocol, kProtocolIpxItem,
                               port != nullptr && port->cardType != kCtAtmSignaling);
        }
        break;
    case ColMacDestination:
    case ColMacSource:
        position = kMenuEdit;
        menu_.showMacFills();
        break;
    case ColSourceAddress:
    case ColDestinationAddress:
        position = kMenuEdit;
        menu_.showIPFills();
        break;
    case ColDialogs:
        position = kMenuDialog;
        menus.setEnabledAt(kMenuDialog, kRingPropertiesItem, book_.textAt(row, col).size() >= 2);
        break;
    default:
        break;
    }
    PopupColumn = int16_t(col); // in place before the chosen item's method runs
    if (position >= 0 && host_.popups != nullptr) {
        menus.popupAt(position, *host_.popups);
    }
}

} // namespace benchgui

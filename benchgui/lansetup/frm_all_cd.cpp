#include "benchgui/lansetup/frm_all_cd.h"

#include "benchgui/core/card_types.h"
#include "benchgui/core/model_match.h"
#include "benchgui/core/module_helpers.h"
#include "benchgui/lansetup/card_rules.h"

#include <cstdio>
#include <cstring>
#include <string_view>

namespace benchgui {

namespace {

constexpr std::array<std::string_view, 12> kHeadings = {"Card Model",
                                                        "Active\r\nMedia",
                                                        "Speed",
                                                        "Duplex",
                                                        "Auto\r\nNegotiate",
                                                        "Flow\r\nControl",
                                                        "Protocol",
                                                        "Destination\r\nMAC",
                                                        "Tessel's\r\nMAC",
                                                        "Tessel's\r\nIP/IPX",
                                                        "Router's\r\nIP/IPX",
                                                        "*: Net IPs\r\n+: Ring"};
// Column widths in 1/256 of a character.
constexpr std::array<int32_t, 12> kWidths = {12 * 256, 9 * 256,  6 * 256,  6 * 256,
                                             12 * 256, 9 * 256,  8 * 256,  18 * 256,
                                             18 * 256, 16 * 256, 16 * 256, 12 * 256};
constexpr char kCorner[] = "Index - (Hub,Slot,Port)";

constexpr int32_t kYes = 6;
constexpr int32_t kNo = 7;

constexpr uint8_t kAutoForce = 3;
constexpr uint8_t kAutoDisable = 1;
constexpr uint8_t kAfnOn = 1;
constexpr uint16_t kAfnLinkAuto = 0x1A0;
constexpr uint16_t kAfnLinkFixed = 0x20;

} // namespace

const std::array<std::string_view, 9> kProtocolText = {
    "All 0s", "All 1s", "All 5s", "All As", "All Cs", "IP", "UDP", "IPX", ""};
const std::array<std::string_view, 3> kMediaText = {"Fiber", "Copper", ""};
const std::array<std::string_view, 4> kSpeedText = {"10 M", "100M", "1 GB", ""};

std::string FormatPortNumber(int32_t n) {
    char out[16];
    std::snprintf(out, sizeof out, "%03d", n);
    return out;
}

FrmAllCd::FrmAllCd(PortSetup& portSetup, const Connection& connection, ConfigFile& config,
                   const MessagePrompt& prompt, AllCdHost host)
    : portSetup_(portSetup), connection_(connection), config_(config), prompt_(prompt),
      host_(std::move(host)), menu_(*this), copies_(std::make_unique<AllCdCopies>()) {
    setCaption(kAllCdCaption);
    setBorder(tbxui::FormBorder::Sizable);
    setSize(kAllCdWidth, kAllCdHeight);
    controls().setLayout(
        {tbxui::column({tbxui::slot(IDC_ALLCD_F1BOOK1).stretched(1)}), std::nullopt});
    book_.onDoubleClick = [this](int32_t r, int32_t c) { DoubleClick(r, c); };
    book_.onEndEdit = [this](std::string& text, bool& cancel) { EndEdit(text, cancel); };
    book_.onRightClick = [this](int32_t r, int32_t c) { RightClick(r, c); };
}

void FrmAllCd::designGrid() {
    for (int32_t r = 1; r <= book_.lastRow(); ++r) {
        book_.setRowHeading(r, ""); // a row without a port carries no number
    }
    book_.setLastCol(kAllCdColumns);
    book_.setLastRow(1);
    book_.clearRange(1, 1, tbxui::kWorkbookMaxRow, kAllCdColumns, 1);
    book_.setCornerText(kCorner);
    for (int32_t c = 1; c <= kAllCdColumns; ++c) {
        book_.setColHeading(c, std::string(kHeadings[size_t(c - 1)]));
        book_.setColWidth(c, kWidths[size_t(c - 1)]);
    }
    book_.setSelection(1, ColCardModel, 1, ColCardModel);
    book_.setFill(kAllCdLockedFill);
    book_.setSelection(1, ColMedia, 1, ColMedia);
    book_.setFill(kAllCdOpenFill);
}

bool FrmAllCd::isLocked(int32_t row, int32_t col) const {
    return book_.fillAt(row, col).pattern == LockedPattern;
}

void FrmAllCd::shade(int32_t row, int32_t col, const tbxui::CellFill& fill) {
    const tbxui::WbRange keep = book_.selection();
    book_.setSelection(row, col, row, col);
    book_.setFill(fill);
    book_.setSelection(keep.row1, keep.col1, keep.row2, keep.col2);
}

void FrmAllCd::lock(int32_t row, int32_t col) { shade(row, col, lockedFill_); }
void FrmAllCd::open(int32_t row, int32_t col) { shade(row, col, openFill_); }

void FrmAllCd::setCell(int32_t row, int32_t col, std::string_view text) {
    book_.setActiveCell(row, col);
    book_.setTextAt(row, col, text);
}

int32_t FrmAllCd::rowPort(int32_t row) const { return TabPortIndex(book_.rowHeading(row)); }

const PortInfo* FrmAllCd::portAt(const PortInfoList& ports, int32_t n) const {
    return n >= 1 && n <= int32_t(ports.size()) ? &ports[size_t(n - 1)] : nullptr;
}

std::string FrmAllCd::ShowMacCell(int32_t row, int32_t col, std::span<const uint8_t, 6> bytes) {
    std::string text = MacCellText(bytes);
    setCell(row, col, text);
    return text;
}

uint32_t FrmAllCd::ShowAddressCell(int32_t row, int32_t col, int16_t protocol,
                                   std::span<const uint8_t, 4> bytes) {
    const uint32_t value = AddressNumber(bytes);
    setCell(row, col, AddressCellText(protocol, value));
    return value;
}

void FrmAllCd::ShowAddressValue(int32_t row, int32_t col, int16_t protocol, uint32_t value) {
    setCell(row, col, AddressCellText(protocol, value));
}

void FrmAllCd::onLoad() {
    setMousePointer(kPointerHourglass);
    centreOnScreen();
    ports_ = host_.ports ? host_.ports() : PortInfoList{};
    *copies_ = AllCdCopies{};
    designGrid();
    int32_t reserved = 0;
    if (connection_.Connected != kFalse) {
        for (const PortInfo& p : ports_) {
            reserved += IsUsablePort(p) ? 1 : 0;
        }
    }
    if (reserved > 0) {
        book_.setLastRow(reserved);
        lockedFill_ = book_.fillAt(1, ColCardModel);
        openFill_ = book_.fillAt(1, ColMedia);
        LockedPattern = int16_t(lockedFill_.pattern);
        BuildRows();
        menu_.load();
    }
    book_.setSelection(1, 1, 1, 1);
    book_.setActiveCell(1, 1);
    book_.refresh();
    setMousePointer(kPointerDefault);
    GridChanged = kFalse;
    WholeColumn = kFalse;
    PopupColumn = 0;
}

// One row's cells from the card rules; false when a stored code has no text.
bool FrmAllCd::BuildRow(int32_t r, const PortInfo& port, PortStructure& rec, int32_t k) {
    const std::string& m = port.cardModel;
    const int32_t t = port.cardType;
    const bool dual = IsDualMediaCard(m) != kFalse;
    AllCdCopies& cp = *copies_;
    setCell(r, ColCardModel, m);
    lock(r, ColCardModel);

    if (dual) {
        if (rec.ucMediaType >= kMediaText.size()) {
            rec.ucMediaType = 0; // no text for the code: the cell stays empty
        } else {
            setCell(r, ColMedia, kMediaText[rec.ucMediaType]);
        }
        cp.Media[size_t(k)] = rec.ucMediaType;
        open(r, ColMedia);
    } else {
        rec.ucMediaType = IsFiberModel(m) ? kMediaFiber : kMediaCopper;
        setCell(r, ColMedia, kMediaText[rec.ucMediaType]);
        lock(r, ColMedia);
    }

    if (IsFixed100Model(m)) {
        rec.iSpeedLevel = 1;
        rec.iDuplexLevel = 1;
    }
    if (!BuildSpeed(r, port, rec)) {
        return false;
    }
    BuildDuplex(r, port, rec);

    if (TakesAutoNegotiation(t, m)) {
        setCell(r, ColAutoNegotiation, rec.cUseAutoNegotiation >= kAutoForce ? "Force" : "Disable");
    } else {
        lock(r, ColAutoNegotiation);
    }
    if (TakesFlowControl(t, m)) {
        setCell(r, ColFlowControl, rec.cObeyPauseControl != 0 ? "Enable" : "Disable");
    } else {
        lock(r, ColFlowControl);
    }

    if (rec.iProtocol < 0 || size_t(rec.iProtocol) >= kProtocolText.size()) {
        return false;
    }
    cp.Speed[size_t(k)] = rec.iSpeedLevel;
    cp.Duplex[size_t(k)] = rec.iDuplexLevel;
    cp.AutoNegotiation[size_t(k)] = rec.cUseAutoNegotiation;
    cp.FlowControl[size_t(k)] = rec.cObeyPauseControl;
    cp.Protocol[size_t(k)] = rec.iProtocol;
    setCell(r, ColProtocol, kProtocolText[size_t(rec.iProtocol)]);

    ShowMacCell(r, ColMacDestination, rec.MACDestinationAddr);
    ShowMacCell(r, ColMacSource, rec.MACSourceAddr);

    cp.IPSource[size_t(k)] = AddressNumber(rec.IPSourceAddr);
    cp.IPRouter[size_t(k)] = AddressNumber(rec.IPRouterAddr);
    cp.IPXSource[size_t(k)] = AddressNumber(rec.IPXNetworkSource);
    cp.IPXDestination[size_t(k)] = AddressNumber(rec.IPXNetworkDestination);
    const bool ipx = rec.iProtocol > kProtocolUdp;
    ShowAddressCell(r, ColSourceAddress, rec.iProtocol,
                    ipx ? rec.IPXNetworkSource : rec.IPSourceAddr);
    ShowAddressCell(r, ColDestinationAddress, rec.iProtocol,
                    ipx ? rec.IPXNetworkDestination : rec.IPRouterAddr);

    if (t == kCtAtmSignaling) {
        lock(r, ColDialogs);
    } else {
        setCell(r, ColDialogs, t == kCtTokenRing ? "* / +" : "*");
    }
    return true;
}

bool FrmAllCd::BuildSpeed(int32_t r, const PortInfo& port, PortStructure& rec) {
    const std::string& m = port.cardModel;
    const int32_t t = port.cardType;
    const bool dual = IsDualMediaCard(m) != kFalse;
    const auto fromList = [&](int32_t s) {
        if (s < 0 || size_t(s) >= kSpeedText.size()) {
            return false;
        }
        setCell(r, ColSpeed, kSpeedText[size_t(s)]);
        return true;
    };
    if (t == kCtFastX) {
        setCell(r, ColSpeed, rec.iSpeedLevel != 0 ? "100M" : "10 M");
    } else if (t == kCtTokenRing) {
        setCell(r, ColSpeed, rec.iSpeedLevel != 0 ? "16M" : "4M");
    } else if (t == kCtWanFrameRelay) {
        lock(r, ColSpeed);
    } else if (t == kCtGigabit && rec.ucMediaType == kMediaFiber) {
        rec.iSpeedLevel = kSpeedGigabit;
        setCell(r, ColSpeed, kSpeedText[kSpeedGigabit]);
        lock(r, ColSpeed);
    } else if (t == kCtGigabit && IsOmega460B(m)) {
        if (rec.iSpeedLevel == 0) {
            rec.iSpeedLevel = 1;
        }
        return fromList(rec.iSpeedLevel);
    } else if (t == kCtGigabit && (ModelHasNumber(m, "190") || HasOpenGigabitSpeed(m) || dual)) {
        return fromList(rec.iSpeedLevel);
    } else if (t == kCtGigabit) {
        setCell(r, ColSpeed, kSpeedText[kSpeedGigabit]);
        lock(r, ColSpeed);
    } else if (t == kCtAtmSignaling) {
        setCell(r, ColSpeed, AtmLineRateText(m));
        lock(r, ColSpeed);
    } else {
        setCell(r, ColSpeed, kSpeedText[0]);
        lock(r, ColSpeed);
    }
    return true;
}

void FrmAllCd::BuildDuplex(int32_t r, const PortInfo& port, PortStructure& rec) {
    const std::string& m = port.cardModel;
    const int32_t t = port.cardType;
    const char* byD = rec.iDuplexLevel != 0 ? "Full" : "Half";
    if (HasOpenDuplexFamily(t, m)) {
        setCell(r, ColDuplex, byD);
    } else if (t == kCtWanFrameRelay) {
        lock(r, ColDuplex);
    } else if (HasWideDuplexRule(t, m)) {
        const bool dual = IsDualMediaCard(m) != kFalse;
        if (HasOwnGigabitDuplex(m)) {
            setCell(r, ColDuplex, byD);
        } else if (dual && rec.ucMediaType == kMediaCopper) {
            setCell(r, ColDuplex, byD);
            open(r, ColDuplex);
        } else {
            if (dual) {
                rec.iDuplexLevel = 1;
            }
            setCell(r, ColDuplex, "Full");
            lock(r, ColDuplex);
        }
    } else {
        setCell(r, ColDuplex, "Half");
        lock(r, ColDuplex);
    }
}

// A row that cannot be shown: every setting cell empty and locked, no copies in use.
void FrmAllCd::DeadRow(int32_t r, const PortInfo& port, int32_t k) {
    setCell(r, ColCardModel, port.cardModel);
    for (int32_t c = ColCardModel; c <= kAllCdColumns; ++c) {
        if (c != ColCardModel) {
            setCell(r, c, "");
        }
        lock(r, c);
    }
    if (validSlot(k)) {
        copies_->Protocol[size_t(k)] = kNoRow;
    }
}

void FrmAllCd::BuildRows() {
    const int32_t count = int32_t(ports_.size());
    int32_t r = 0;
    for (int32_t p = 1; p <= count; ++p) {
        const PortInfo& port = ports_[size_t(p - 1)];
        if (IsSkippedModel(port.cardModel)) {
            continue;
        }
        // The port discovery numbers the ports by their place in the list.
        const int32_t k = p - 1;
        PortStructure* rec = portSetup_.portRow(p);
        if (validSlot(k) && rec != nullptr) {
            copies_->TokenRing[size_t(k)] = rec->TR;
            std::memcpy(copies_->NetsIPs[size_t(k)].data(), rec->NetsIPs, sizeof rec->NetsIPs);
            copies_->Protocol[size_t(k)] = kNoRow;
        }
        if (connection_.Connected == kFalse || !IsUsablePort(port)) {
            continue;
        }
        ++r;
        book_.setLastRow(std::max(r, book_.lastRow()));
        book_.setRowHeading(r, FormatPortNumber(p) + " - " + GetPortLabel(port));
        if (!validSlot(k) || rec == nullptr || !BuildRow(r, port, *rec, k)) {
            DeadRow(r, port, k);
        }
    }
    book_.setLastRow(std::max(r, 1));
}

void FrmAllCd::queryUnload(bool& cancel, tbxui::UnloadMode) {
    if (GridChanged == kFalse) {
        return;
    }
    const int32_t answer = prompt_.message(kAllCdUpdateQuestion, kMbYesNoCancel | kMbQuestion);
    if (answer == kYes) {
        WriteBack();
    } else if (answer != kNo) {
        cancel = true;
    }
}

void FrmAllCd::onUnload() {
    if (menu_.loaded()) {
        menu_.unload(tbxui::UnloadMode::Code);
    }
}

void FrmAllCd::WriteBack() {
    for (int32_t r = 1; r <= book_.lastRow(); ++r) {
        const int32_t n = rowPort(r);
        if (n < 1) {
            return; // an empty row ends the rows
        }
        PortStructure* rec = portSetup_.portRow(n);
        const PortInfo* port = portAt(ports_, n);
        if (rec == nullptr || port == nullptr || !validSlot(n - 1) ||
            copies_->Protocol[size_t(n - 1)] == kNoRow) {
            continue; // a row that shows no settings has nothing to write
        }
        const auto before = RecordBytes(*rec);
        writeRow(r, *port, *rec, size_t(n - 1));
        if (RecordBytes(*rec) != before) {
            config_.ConfigModified = kTrue;
        }
    }
}

void FrmAllCd::writeRow(int32_t r, const PortInfo& port, PortStructure& rec, size_t k) {
    const AllCdCopies& cp = *copies_;
    rec.cUseAutoNegotiation = cp.AutoNegotiation[k];
    if (port.cardType == kCtGigabit) {
        const bool autoOn = rec.cUseAutoNegotiation > kAutoDisable;
        rec.AFN.ucMode = autoOn ? kAfnOn : 0;
        rec.AFN.uiLinkConfiguration = autoOn ? kAfnLinkAuto : kAfnLinkFixed;
        rec.AFN.ucRestart = autoOn ? kAfnOn : 0;
        rec.AFN.ucEnableCCode = 0;
    }
    rec.cObeyPauseControl = cp.FlowControl[k];
    rec.iDuplexLevel = cp.Duplex[k];
    rec.iProtocol = cp.Protocol[k];
    rec.iSpeedLevel = cp.Speed[k];
    rec.TR = cp.TokenRing[k];
    std::memcpy(rec.NetsIPs, cp.NetsIPs[k].data(), sizeof rec.NetsIPs);
    const MacBytes dst = ParseMacCellText(book_.textAt(r, ColMacDestination));
    const MacBytes src = ParseMacCellText(book_.textAt(r, ColMacSource));
    std::memcpy(rec.MACDestinationAddr, dst.data(), dst.size());
    std::memcpy(rec.MACSourceAddr, src.data(), src.size());
    if (rec.iProtocol == kProtocolIpx) {
        const NetBytes s = ParseIPXCellText(book_.textAt(r, ColSourceAddress));
        const NetBytes d = ParseIPXCellText(book_.textAt(r, ColDestinationAddress));
        std::memcpy(rec.IPXNetworkSource, s.data(), s.size());
        std::memcpy(rec.IPXNetworkDestination, d.data(), d.size());
    } else {
        NetBytes s;
        NetBytes d;
        std::memcpy(s.data(), rec.IPSourceAddr, s.size());
        std::memcpy(d.data(), rec.IPRouterAddr, d.size());
        ParseIPCellText(book_.textAt(r, ColSourceAddress), s);
        ParseIPCellText(book_.textAt(r, ColDestinationAddress), d);
        std::memcpy(rec.IPSourceAddr, s.data(), s.size());
        std::memcpy(rec.IPRouterAddr, d.data(), d.size());
    }
    if (IsDualMediaCard(port.cardModel) != kFalse) {
        rec.ucMediaType = uint8_t(cp.Media[k]);
    }
}

void FrmAllCd::LoadDialog(int16_t index) {
    if (index != 0 && index != 1) {
        return;
    }
    const int32_t n = rowPort(book_.row());
    portSetup_.CurrentPortIndex = int16_t(n);
    const int32_t k = n - 1;
    if (!validSlot(k)) {
        return;
    }
    const PortDialog kind = index == 0 ? PortDialog::NetIPs : PortDialog::TokenRing;
    std::unique_ptr<tbxui::Form> dialog = host_.makeDialog ? host_.makeDialog(kind) : nullptr;
    if (dialog == nullptr || !host_.showModal) {
        return;
    }
    AllCdCopies& cp = *copies_;
    if (index == 0) {
        std::memcpy(portSetup_.WorkNetsIPs.data(), cp.NetsIPs[size_t(k)].data(),
                    sizeof portSetup_.WorkNetsIPs);
    } else {
        portSetup_.WorkTokenRing = cp.TokenRing[size_t(k)];
    }
    portSetup_.DialogAccepted = kFalse; // only the dialog's own OK sets it
    host_.showModal(*dialog);
    if (portSetup_.DialogAccepted == kFalse) {
        return;
    }
    if (index == 0) {
        std::memcpy(cp.NetsIPs[size_t(k)].data(), portSetup_.WorkNetsIPs.data(),
                    sizeof portSetup_.WorkNetsIPs);
    } else {
        cp.TokenRing[size_t(k)] = portSetup_.WorkTokenRing;
    }
    GridChanged = kTrue;
}

} // namespace benchgui

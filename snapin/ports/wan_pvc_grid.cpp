#include "ports/wan_pvc_grid.h"

#include "core/setup.h"
#include "core/wan_port.h"
#include "ports/atm_grid_text.h"
#include "sheet/page_host.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace wickmere {

namespace {

using atmgrid::Format;
using tbxui::CellStyle;

constexpr tbxui::Rgb kGrey{192, 192, 192};
constexpr size_t kCredentialLength = 31;
constexpr uint64_t kMaxMagicNumber = 4294967295u;
struct Column {
    int32_t column;
    const char* header;
    int32_t width;
};
constexpr Column kFrColumns[] = {
    {0, "Name", 60},
    {CWANChildGrid::kColDlci, "DLCI", 30},
    {CWANChildGrid::kColFrAddress, "IP Address", 100},
    {CWANChildGrid::kColFrNetmask, "Netmask", 100},
};
constexpr Column kPppColumns[] = {
    {0, "Name", 60},
    {CWANChildGrid::kColMagic, "Magic", 72},
    {CWANChildGrid::kColChap, "CHAP", 50},
    {CWANChildGrid::kColLocalIp, "Local IP", 100},
    {CWANChildGrid::kColAuthIn, "Auth.In", 80},
    {CWANChildGrid::kColUserIn, "Usr.In", 60},
    {CWANChildGrid::kColPasswordIn, "Pwd.In", 60},
    {CWANChildGrid::kColPeerIp, "Peer IP", 100},
    {CWANChildGrid::kColAuthOut, "Auth.Out", 80},
    {CWANChildGrid::kColUserOut, "Usr.Out", 60},
    {CWANChildGrid::kColPasswordOut, "Pwd.Out", 60},
    {CWANChildGrid::kColSetup, "Setup", 60},
};

const char* AuthText(uint16_t code) {
    return code == CWANChildGrid::kAuthChap  ? "CHAP"
           : code == CWANChildGrid::kAuthPap ? "PAP"
                                             : "None";
}

uint16_t AuthCode(const std::string& text) {
    return text == "PAP"    ? CWANChildGrid::kAuthPap
           : text == "CHAP" ? CWANChildGrid::kAuthChap
                            : uint16_t{0};
}

template <size_t N> std::string FieldText(const char (&field)[N]) {
    return std::string(field, strnlen(field, N));
}

template <size_t N> void StoreText(char (&field)[N], const std::string& text) {
    std::memset(field, 0, N);
    std::memcpy(field, text.data(), std::min(text.size(), std::min(N - 1, kCredentialLength)));
}

void SetHeaders(tbxui::GridModel& grid, const Column* columns, size_t count) {
    grid.setColCount(int32_t(count) - 1);
    for (size_t k = 0; k < count; ++k) {
        grid.setValue(0, columns[k].column, columns[k].header);
        grid.setColWidth(columns[k].column, columns[k].width);
    }
    CellStyle heading;
    heading.control = tbxui::kCellStatic;
    heading.readOnly = true;
    grid.setRowStyle(0, heading);
}

} // namespace

CWANChildGrid::CWANChildGrid(PageContext context, CWANPort* port, CChannel* channel)
    : context_(context), port_(port), channel_(channel) {}

std::string CWANChildGrid::AddressText(const std::array<uint8_t, 4>& a) {
    return Format("%03d.%03d.%03d.%03d", a[0], a[1], a[2], a[3]);
}

std::array<uint8_t, 4> CWANChildGrid::AddressBytes(const std::string& text) {
    std::array<uint8_t, 4> bytes{};
    size_t from = 0;
    for (uint8_t& b : bytes) {
        if (from >= text.size()) {
            break;
        }
        b = uint8_t(std::min(std::atoi(text.c_str() + from), 255));
        const size_t dot = text.find('.', from);
        from = dot == std::string::npos ? text.size() : dot + 1;
    }
    return bytes;
}

std::string CWANChildGrid::NormalizeAddress(const std::string& text) {
    std::string plain;
    std::copy_if(text.begin(), text.end(), std::back_inserter(plain),
                 [](char ch) { return ch != ' '; });
    return AddressText(AddressBytes(plain));
}

void CWANChildGrid::onInitialUpdate() {
    if (channel_ == nullptr) {
        layout_ = kPpp;
        SetHeaders(*this, kPppColumns, std::size(kPppColumns));
        setRowCount(1);
        return;
    }
    if (channel_->dataLink == kDataLinkFrameRelay) {
        FillFrameRelayRows();
    } else if (channel_->dataLink == kDataLinkPpp) {
        FillPppRow();
    } else {
        FillHdlcRow();
    }
}

void CWANChildGrid::FillFrameRelayRows() {
    layout_ = kFrameRelay;
    SetHeaders(*this, kFrColumns, std::size(kFrColumns));
    CellStyle numeric;
    numeric.control = tbxui::kCellNumeric;
    setColStyle(kColDlci, numeric);
    CellStyle ip;
    ip.control = tbxui::kCellIpv4;
    setColStyle(kColFrAddress, ip);
    setColStyle(kColFrNetmask, ip);
    setNumericIntegerOnly(true);
    setRowCount(int32_t(channel_->pvcs.size()));
    for (size_t k = 0; k < channel_->pvcs.size(); ++k) {
        const CFRDefn& pvc = *channel_->pvcs[k];
        const int32_t r = int32_t(k) + 1;
        setValue(r, 0, pvc.name);
        setValue(r, kColDlci, std::to_string(pvc.dlci));
        setValue(r, kColFrAddress, AddressText(pvc.address));
        setValue(r, kColFrNetmask, AddressText(pvc.netmask));
    }
}

std::string CWANChildGrid::MagicText() const {
    const PppParameterBlock& b = channel_->ppp.block;
    if (b.magicEnabled == 0) {
        return "Disabled";
    }
    return b.magicNumber == 0 ? "Random" : std::to_string(uint32_t(b.magicNumber));
}

void CWANChildGrid::FillPppRow() {
    layout_ = kPpp;
    SetHeaders(*this, kPppColumns, std::size(kPppColumns));
    CellStyle list;
    list.control = tbxui::kCellDropList;
    list.choices = "MS\nMD5\n";
    setColStyle(kColChap, list);
    list.choices = "None\nPAP\nCHAP\n";
    setColStyle(kColAuthIn, list);
    setColStyle(kColAuthOut, list);
    CellStyle ip;
    ip.control = tbxui::kCellIpv4;
    setColStyle(kColLocalIp, ip);
    setColStyle(kColPeerIp, ip);
    CellStyle password;
    password.control = tbxui::kCellPassword;
    setColStyle(kColPasswordIn, password);
    setColStyle(kColPasswordOut, password);
    setRowCount(1);
    CellStyle button; // on the row once it is there
    button.control = tbxui::kCellPushButton;
    button.label = "Setup...";
    setCellStyle(1, kColSetup, button);
    const PppParameterBlock& b = channel_->ppp.block;
    setValue(1, 0, channel_->ppp.name);
    setValue(1, kColMagic, MagicText());
    setValue(1, kColChap, b.chapAlgorithm == kChapMs ? "MS" : "MD5");
    setValue(
        1, kColLocalIp,
        AddressText({b.localAddress[0], b.localAddress[1], b.localAddress[2], b.localAddress[3]}));
    setValue(1, kColAuthIn, AuthText(b.authIn));
    setValue(1, kColUserIn, FieldText(b.userIn));
    setValue(1, kColPasswordIn, FieldText(b.passwordIn));
    setValue(1, kColPeerIp,
             AddressText({b.peerAddress[0], b.peerAddress[1], b.peerAddress[2], b.peerAddress[3]}));
    setValue(1, kColAuthOut, AuthText(b.authOut));
    setValue(1, kColUserOut, FieldText(b.userOut));
    setValue(1, kColPasswordOut, FieldText(b.passwordOut));
    EnableAuthCells();
}

void CWANChildGrid::FillHdlcRow() {
    layout_ = kHdlc;
    setColCount(1);
    setValue(0, 0, "Name");
    setColWidth(1, 80);
    setRowCount(1);
    setValue(1, 0, "CISCO HDLC");
    setValue(1, 1, "No Parameter");
    CellStyle fixed;
    fixed.readOnly = true;
    setCellStyle(1, 1, fixed);
}

bool CWANChildGrid::AuthCellEnabled(int32_t c) const {
    if (layout_ != kPpp || channel_ == nullptr) {
        return true;
    }
    const PppParameterBlock& b = channel_->ppp.block;
    switch (c) {
    case kColChap:
        return b.authIn == kAuthChap || b.authOut == kAuthChap;
    case kColUserIn:
    case kColPasswordIn:
        return b.authIn != 0;
    case kColUserOut:
    case kColPasswordOut:
        return b.authOut != 0;
    default:
        return true;
    }
}

void CWANChildGrid::EnableAuthCells() {
    for (int32_t c : {kColChap, kColUserIn, kColPasswordIn, kColUserOut, kColPasswordOut}) {
        CellStyle s;
        s.enabled = AuthCellEnabled(c);
        s.readOnly = !*s.enabled;
        setCellStyle(1, c, s);
    }
}

void CWANChildGrid::composeStyle(int32_t r, int32_t c, CellStyle& s) const {
    if (r == 1 && layout_ == kPpp && !AuthCellEnabled(c)) {
        s.enabled = false;
        s.readOnly = true;
        s.interior = kGrey;
    }
}

void CWANChildGrid::Message(const std::string& text, uint32_t type) const {
    context_.host.Ask(text, int32_t(type));
}

void CWANChildGrid::Modified() const {
    if (auto* host = context_.host.Loomhall()) {
        host->SetDocumentModified(1);
    }
}

void CWANChildGrid::onModifyCell(int32_t /*r*/, int32_t c, std::string& text) {
    if (layout_ != kPpp || c != kColMagic) {
        return;
    }
    const size_t start = text.find_first_not_of(' ');
    if (start == std::string::npos) {
        return;
    }
    const std::string trimmed = text.substr(start);
    uint64_t value = atmgrid::Number(trimmed);
    if (value > kMaxMagicNumber) {
        Message(Format(kMaxMagic, unsigned(kMaxMagicNumber)), tbxui::MB_ICONINFORMATION);
        value = kMaxMagicNumber;
    }
    if (value != 0) {
        text = std::to_string(value);
    } else {
        const char first = trimmed[0];
        text =
            (first >= '0' && first <= '9') || first == 'r' || first == 'R' ? "Random" : "Disabled";
    }
}

bool CWANChildGrid::validateCell(int32_t r, int32_t c) {
    if (!editorActive() || channel_ == nullptr) {
        return true;
    }
    std::string text = editorText();
    if (text.empty()) {
        return false;
    }
    const bool accepted = layout_ == kFrameRelay ? ValidateFrameRelay(r, c, text)
                          : layout_ == kPpp      ? ValidatePpp(c, text)
                                                 : true;
    if (!accepted) {
        return false;
    }
    if (text != editorText()) {
        editorTyped(text);
    }
    Modified();
    return true;
}

bool CWANChildGrid::ValidateFrameRelay(int32_t r, int32_t c, std::string& text) {
    if (r < 1 || size_t(r) > channel_->pvcs.size()) {
        return false;
    }
    CFRDefn& pvc = *channel_->pvcs[size_t(r - 1)];
    if (c == kColDlci) {
        const int32_t dlci = std::clamp(
            int32_t(std::min<uint64_t>(atmgrid::Number(text), kMaxDlci + 1)), kMinDlci, kMaxDlci);
        text = std::to_string(dlci);
        for (int32_t other = 1; other <= rowCount(); ++other) {
            if (other != r && value(other, kColDlci) == text) {
                Message(Format(kDuplicateDlci, dlci), tbxui::MB_OK);
                return false;
            }
        }
        pvc.SetDlci(dlci, true);
        setValue(r, 0, pvc.name);
        if (port_ != nullptr) {
            port_->ResetDlciList();
        }
        return true;
    }
    text = NormalizeAddress(text);
    (c == kColFrAddress ? pvc.address : pvc.netmask) = AddressBytes(text);
    return true;
}

bool CWANChildGrid::ValidatePpp(int32_t c, std::string& text) {
    PppParameterBlock& b = channel_->ppp.block;
    switch (c) {
    case kColMagic:
        if (text == "Disabled") {
            b.magicEnabled = 0;
            b.magicNumber = 0;
        } else if (text == "Random") {
            b.magicEnabled = 1;
            b.magicNumber = 0;
        } else if (text.find_first_not_of("-0123456789") == std::string::npos) {
            const long long v = std::atoll(text.c_str());
            b.magicEnabled = v < 0 ? 0 : 1;
            b.magicNumber = v <= 0 ? 0 : int32_t(uint32_t(std::min<long long>(v, kMaxMagicNumber)));
        }
        text = MagicText();
        return true;
    case kColChap:
        b.chapAlgorithm = text == "MS" ? kChapMs : kChapMd5;
        return true;
    case kColAuthIn:
    case kColAuthOut:
        (c == kColAuthIn ? b.authIn : b.authOut) = AuthCode(text);
        EnableAuthCells();
        return true;
    case kColUserIn:
    case kColPasswordIn:
    case kColUserOut:
    case kColPasswordOut:
        text.resize(std::min(text.size(), kCredentialLength));
        break;
    default:
        break;
    }
    switch (c) {
    case kColUserIn:
        StoreText(b.userIn, text);
        return true;
    case kColPasswordIn:
        StoreText(b.passwordIn, text);
        return true;
    case kColUserOut:
        StoreText(b.userOut, text);
        return true;
    case kColPasswordOut:
        StoreText(b.passwordOut, text);
        return true;
    case kColLocalIp:
    case kColPeerIp: {
        text = NormalizeAddress(text);
        const auto bytes = AddressBytes(text);
        std::copy(bytes.begin(), bytes.end(), c == kColLocalIp ? b.localAddress : b.peerAddress);
        return true;
    }
    default:
        return true;
    }
}

void CWANChildGrid::onButtonClicked(int32_t r, int32_t c) {
    if (layout_ == kPpp && r == 1 && c == kColSetup && channel_ != nullptr && pppSetup_ &&
        pppSetup_(*channel_)) {
        FillPppRow();
    }
}

} // namespace wickmere

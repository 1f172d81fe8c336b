#include "benchgui/lansetup/frm_prop.h"

#include "benchgui/lansetup/address_cells.h"
#include "benchgui/mainwin/input_filters.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>

namespace benchgui {

namespace {

using tbxui::ControlEvent;
using tbxui::ControlId;
using tbxui::ControlKind;
using tbxui::Notify;

constexpr size_t kSraBytes = 32;
constexpr int32_t kMinLength = 2;
constexpr int32_t kMaxLength = 30;
constexpr uint8_t kLengthBits = 0x1F;
constexpr uint8_t kKeptControlBits = 0xE0;
constexpr uint8_t kBroadcastBit = 0x80;
constexpr uint8_t kAllRoutesBit = 0x40;
constexpr uint8_t kReturnBit = 0x80;
constexpr uint8_t kLargestBits = 0x70;
constexpr int32_t kLargestShift = 4;
constexpr int16_t kFirstSnapProtocol = 5;
constexpr int32_t kTrueFlag = -1;
constexpr size_t kMaxTokens = 32;

constexpr const char* kLargestFrames[] = {"516",  "1500",  "2052",  "4472",
                                          "8144", "11407", "17800", "Broadcast"};

// Every control that source routing enables or disables.
constexpr ControlId kSourceRouting[] = {IDC_PROP_LABELSRA,
                                        IDC_PROP_TEXTSRA,
                                        IDC_PROP_LABELSRALEN,
                                        IDC_PROP_TEXTSRALEN,
                                        IDC_PROP_SPINBUTTONSRA,
                                        IDC_PROP_LABELLARGEST,
                                        IDC_PROP_COMBOLARGEST,
                                        IDC_PROP_OPTIONBROADCAST,
                                        IDC_PROP_OPTIONNONBROADCAST,
                                        IDC_PROP_LABELSYSTEMOFFSET,
                                        IDC_PROP_TEXTSYSTEMOFFSET,
                                        IDC_PROP_LABELBYTE,
                                        IDC_PROP_OPTIONALLROUTESRETURN,
                                        IDC_PROP_OPTIONSINGLEPATHRETURN,
                                        IDC_PROP_OPTIONOUTGOINGSRA,
                                        IDC_PROP_OPTIONRETURNSRA};
constexpr ControlId kSystemOffset[] = {IDC_PROP_LABELSYSTEMOFFSET, IDC_PROP_TEXTSYSTEMOFFSET,
                                       IDC_PROP_LABELBYTE};

uint8_t hexPair(std::string_view text, size_t at) {
    return at < text.size() ? uint8_t(LeadingHex(text.substr(at, 2))) : 0;
}

std::string hexByte(uint8_t b) {
    char out[3];
    std::snprintf(out, sizeof out, "%02X", b);
    return out;
}

} // namespace

FrmProp::FrmProp(PortSetup& portSetup, ConfigFile& config, const MessagePrompt& prompt,
                 std::function<PortInfoList()> ports)
    : portSetup_(portSetup), config_(config), prompt_(prompt), ports_(std::move(ports)) {
    setCaption(kPropCaption);
    setBorder(tbxui::FormBorder::Fixed);
    tbxui::ControlSet& c = controls();
    const auto add = [&c](ControlId id, ControlKind kind, const char* text, const char* tip) {
        c.add(id, kind, text);
        if (tip != nullptr) {
            c.setToolTip(id, tip);
        }
    };
    add(IDC_PROP_CHECKSENDMONITORPOLLS, ControlKind::Check, "Send Monitor Polls",
        "Enable/disable send monitor polls");
    add(IDC_PROP_CHECKEARLYTOKENRELEASE, ControlKind::Check, "Allow Early Token Release",
        "Enable/disable early token release");
    add(IDC_PROP_CHECKUSESRA, ControlKind::Check, "Use SRA", "Enable/disable source routing");
    add(IDC_PROP_OPTIONPORT, ControlKind::Radio, "Port", "Set MAU device as a port");
    add(IDC_PROP_OPTIONSTATION, ControlKind::Radio, "Station", "Set MAU device as a station");
    add(IDC_PROP_OPTIONLLC, ControlKind::Radio, "LLC test frames", "Use LLC test frames");
    add(IDC_PROP_OPTIONSNAP, ControlKind::Radio, "SNAP frames", "Use SNAP frames");
    add(IDC_PROP_LABELSRA, ControlKind::Static, "Designators:", nullptr);
    add(IDC_PROP_TEXTSRA, ControlKind::Edit, "", "Source routing field content");
    add(IDC_PROP_LABELSRALEN, ControlKind::Static, "SRA field length:", nullptr);
    add(IDC_PROP_TEXTSRALEN, ControlKind::Edit, "", "Length of the SRA content");
    c.setMaxLength(IDC_PROP_TEXTSRALEN, 2);
    add(IDC_PROP_SPINBUTTONSRA, ControlKind::SpinButton, "", nullptr);
    add(IDC_PROP_LABELLARGEST, ControlKind::Static, "Largest frame allowed:", nullptr);
    add(IDC_PROP_COMBOLARGEST, ControlKind::ComboList, "", nullptr);
    for (const char* entry : kLargestFrames) {
        c.addItem(IDC_PROP_COMBOLARGEST, entry);
    }
    add(IDC_PROP_OPTIONBROADCAST, ControlKind::Radio, "Broadcast", nullptr);
    add(IDC_PROP_OPTIONNONBROADCAST, ControlKind::Radio, "Non-Broadcast", nullptr);
    add(IDC_PROP_LABELSYSTEMOFFSET, ControlKind::Static, "System Offset:", nullptr);
    add(IDC_PROP_TEXTSYSTEMOFFSET, ControlKind::Edit, "0", nullptr);
    add(IDC_PROP_LABELBYTE, ControlKind::Static, "byte", nullptr);
    for (const ControlId id : kSystemOffset) {
        c.setEnabled(id, false);
    }
    add(IDC_PROP_OPTIONALLROUTESRETURN, ControlKind::Radio, "All routes return", nullptr);
    add(IDC_PROP_OPTIONSINGLEPATHRETURN, ControlKind::Radio, "Single path return", nullptr);
    add(IDC_PROP_OPTIONOUTGOINGSRA, ControlKind::Radio, "Outgoing SRA", nullptr);
    add(IDC_PROP_OPTIONRETURNSRA, ControlKind::Radio, "Return SRA", nullptr);
    add(IDC_PROP_COMMANDOK, ControlKind::Button, "OK", nullptr);
    add(IDC_PROP_COMMANDCANCEL, ControlKind::Button, "Cancel", nullptr);
    c.addRadioGroup({IDC_PROP_OPTIONPORT, IDC_PROP_OPTIONSTATION});
    c.addRadioGroup({IDC_PROP_OPTIONLLC, IDC_PROP_OPTIONSNAP});
    c.addRadioGroup({IDC_PROP_OPTIONBROADCAST, IDC_PROP_OPTIONNONBROADCAST});
    c.addRadioGroup({IDC_PROP_OPTIONALLROUTESRETURN, IDC_PROP_OPTIONSINGLEPATHRETURN});
    c.addRadioGroup({IDC_PROP_OPTIONOUTGOINGSRA, IDC_PROP_OPTIONRETURNSRA});
    c.setDefaultButton(IDC_PROP_COMMANDOK);
    c.setCancelButton(IDC_PROP_COMMANDCANCEL);

    using namespace tbxui;
    const auto pair = [](const char* title, ControlId a, ControlId b) {
        return group(title, column({control(a), control(b)}));
    };
    c.setLayout(
        {column(
             {group("Token Ring Properties",
                    column({control(IDC_PROP_CHECKSENDMONITORPOLLS),
                            control(IDC_PROP_CHECKEARLYTOKENRELEASE), control(IDC_PROP_CHECKUSESRA),
                            row({pair("MAU Device", IDC_PROP_OPTIONPORT, IDC_PROP_OPTIONSTATION),
                                 pair("Frame Type", IDC_PROP_OPTIONLLC, IDC_PROP_OPTIONSNAP)})})),
              group("Source Route Addressing",
                    column({grid({fieldOfStatic(IDC_PROP_LABELSRA, IDC_PROP_TEXTSRA),
                                  fieldOfStatic(IDC_PROP_LABELSRALEN, IDC_PROP_TEXTSRALEN,
                                                IDC_PROP_SPINBUTTONSRA),
                                  fieldOfStatic(IDC_PROP_LABELLARGEST, IDC_PROP_COMBOLARGEST)}),
                            group("Address Control",
                                  column({row({control(IDC_PROP_OPTIONBROADCAST),
                                               control(IDC_PROP_OPTIONNONBROADCAST)}),
                                          row({control(IDC_PROP_LABELSYSTEMOFFSET),
                                               control(IDC_PROP_TEXTSYSTEMOFFSET),
                                               control(IDC_PROP_LABELBYTE)})})),
                            row({pair("Return Path", IDC_PROP_OPTIONALLROUTESRETURN,
                                      IDC_PROP_OPTIONSINGLEPATHRETURN),
                                 pair("Direction", IDC_PROP_OPTIONOUTGOINGSRA,
                                      IDC_PROP_OPTIONRETURNSRA)})})),
              buttonRow({IDC_PROP_COMMANDOK, IDC_PROP_COMMANDCANCEL})}),
         std::nullopt});

    const auto onClick = [&c](ControlId id, std::function<void()> act) {
        c.on(id, Notify::Click, [act = std::move(act)](const ControlEvent&) { act(); });
    };
    for (const ControlId id : {IDC_PROP_OPTIONBROADCAST, IDC_PROP_OPTIONNONBROADCAST}) {
        onClick(id, [this] {
            const bool on = controls().check(IDC_PROP_OPTIONBROADCAST) != 0;
            setBits(0, kBroadcastBit, on ? kBroadcastBit : 0);
            for (const ControlId offset : kSystemOffset) {
                controls().setEnabled(offset, on);
            }
        });
    }
    for (const ControlId id : {IDC_PROP_OPTIONALLROUTESRETURN, IDC_PROP_OPTIONSINGLEPATHRETURN}) {
        onClick(id, [this] {
            setBits(0, kAllRoutesBit,
                    controls().check(IDC_PROP_OPTIONALLROUTESRETURN) != 0 ? kAllRoutesBit : 0);
        });
    }
    for (const ControlId id : {IDC_PROP_OPTIONOUTGOINGSRA, IDC_PROP_OPTIONRETURNSRA}) {
        onClick(id, [this] {
            setBits(1, kReturnBit,
                    controls().check(IDC_PROP_OPTIONRETURNSRA) != 0 ? kReturnBit : 0);
        });
    }
    onClick(IDC_PROP_COMBOLARGEST, [this] {
        const int32_t at = controls().selection(IDC_PROP_COMBOLARGEST);
        if (at >= 0) {
            setBits(1, kLargestBits, uint8_t(at << kLargestShift));
        }
    });
    onClick(IDC_PROP_CHECKUSESRA,
            [this] { EnableSourceRouting(controls().check(IDC_PROP_CHECKUSESRA) != 0); });
    onClick(IDC_PROP_COMMANDOK, [this] { CommandOK(); });
    onClick(IDC_PROP_COMMANDCANCEL, [this] { CommandCancel(); });
    c.on(IDC_PROP_TEXTSRA, Notify::KillFocus, [this](const ControlEvent&) { SRALostFocus(); });
    c.on(IDC_PROP_TEXTSRALEN, Notify::Change,
         [this](const ControlEvent&) { LengthChanged(false); });
    c.on(IDC_PROP_TEXTSRALEN, Notify::KillFocus,
         [this](const ControlEvent&) { LengthChanged(true); });
    c.on(IDC_PROP_SPINBUTTONSRA, Notify::SpinUp, [this](const ControlEvent&) { Spin(2); });
    c.on(IDC_PROP_SPINBUTTONSRA, Notify::SpinDown, [this](const ControlEvent&) { Spin(-2); });
    const struct {
        ControlId id;
        bool (*filter)(int32_t, int32_t, tbxui::ControlSet&, ControlId);
    } filtered[] = {{IDC_PROP_TEXTSRA, FilterHexKey},
                    {IDC_PROP_TEXTSRALEN, FilterDigitKey},
                    {IDC_PROP_TEXTSYSTEMOFFSET, FilterDigitKey}};
    for (const auto& f : filtered) {
        c.setKeyFilter(f.id, [&c, filter = f.filter](ControlId box, const tbxui::KeyPress& key) {
            filter(key.vk, key.shift ? 1 : 0, c, box); // a refused key locks the box and beeps
            return true;
        });
    }
    for (const ControlId id : {IDC_PROP_TEXTSRA, IDC_PROP_TEXTSRALEN}) {
        c.on(id, Notify::SetFocus, [&c, id](const ControlEvent&) { SelectAllText(c, id); });
    }
}

void FrmProp::ShowSRAText(int32_t n) {
    if (n < kMinLength) {
        return;
    }
    std::string text;
    for (int32_t i = 0; i < n && size_t(i) < kSraBytes; ++i) {
        text += (i == 0 ? "" : " ") + hexByte(sra()[i]);
    }
    controls().setText(IDC_PROP_TEXTSRA, text);
}

void FrmProp::ReadSRAText(int32_t n) {
    if (n < kMinLength) {
        return;
    }
    const std::string text = controls().text(IDC_PROP_TEXTSRA);
    uint8_t* b = sra();
    b[0] = hexPair(text, 0);
    size_t at = 2;
    for (int32_t i = 1; i < n && size_t(i) < kSraBytes; ++i) {
        while (at < text.size() && text[at] == ' ') {
            ++at;
        }
        b[i] = hexPair(text, at);
        at += 2;
    }
    b[0] &= uint8_t(~1u);
    std::fill(b + std::min<size_t>(size_t(n), kSraBytes), b + kSraBytes, uint8_t(0));
}

bool FrmProp::ShowRoutingControl() {
    const int32_t length = sra()[0] & kLengthBits;
    if (length == 0 || length % 2 != 0) {
        prompt_.message(length == 0 ? kSraTooShort : kSraOdd, kMbOk | kMbCritical);
        return false;
    }
    tbxui::ControlSet& c = controls();
    c.setText(IDC_PROP_TEXTSRALEN, std::to_string(length));
    c.setCheck((sra()[0] & kBroadcastBit) != 0 ? IDC_PROP_OPTIONBROADCAST
                                               : IDC_PROP_OPTIONNONBROADCAST,
               1);
    c.setCheck((sra()[0] & kAllRoutesBit) != 0 ? IDC_PROP_OPTIONALLROUTESRETURN
                                               : IDC_PROP_OPTIONSINGLEPATHRETURN,
               1);
    return true;
}

void FrmProp::ShowLargestFrameAndDirection() {
    tbxui::ControlSet& c = controls();
    c.setSelection(IDC_PROP_COMBOLARGEST, (sra()[1] & kLargestBits) >> kLargestShift);
    c.setCheck((sra()[1] & kReturnBit) != 0 ? IDC_PROP_OPTIONRETURNSRA : IDC_PROP_OPTIONOUTGOINGSRA,
               1);
}

void FrmProp::EnableSourceRouting(bool on) {
    for (const ControlId id : kSourceRouting) {
        controls().setEnabled(id, on);
    }
}

void FrmProp::setBits(size_t byte, uint8_t mask, uint8_t bits) {
    const int32_t n = evenLength();
    ReadSRAText(n);
    sra()[byte] = uint8_t((sra()[byte] & ~mask) | (bits & mask));
    ShowSRAText(n);
}

void FrmProp::SRALostFocus() {
    tbxui::ControlSet& c = controls();
    std::string text = c.text(IDC_PROP_TEXTSRA);
    text.erase(0, std::min(text.find_first_not_of(' '), text.size()));
    if (text.empty()) {
        ShowSRAText(evenLength() != 0 ? evenLength() : kMinLength);
        return;
    }
    std::vector<std::string> tokens;
    size_t at = 0;
    while (at < text.size() && tokens.size() < kMaxTokens) {
        if (text[at] == ' ') {
            ++at;
            continue;
        }
        const size_t end = std::min(text.find(' ', at), text.size());
        for (size_t p = at; p < end && tokens.size() < kMaxTokens; p += 2) {
            std::string pair = text.substr(p, std::min<size_t>(2, end - p));
            tokens.push_back(pair.size() == 1 ? "0" + pair : pair);
        }
        at = end;
    }
    std::string shown;
    for (const std::string& t : tokens) {
        shown += t + " ";
    }
    c.setText(IDC_PROP_TEXTSRA, shown);
    ReadSRAText(int32_t(tokens.size()));
    if (ShowRoutingControl()) {
        ShowLargestFrameAndDirection();
    }
}

void FrmProp::LengthChanged(bool leaving) {
    if (inLengthRule_) {
        return;
    }
    inLengthRule_ = true;
    const double typed = LeadingNumber(controls().text(IDC_PROP_TEXTSRALEN));
    constexpr int32_t kLengthMask = 0xFE; // bit 0 and the bits above bit 7 cleared
    int32_t v = typed > 0 && typed < INT32_MAX ? int32_t(typed) & kLengthMask : 0;
    v = std::min(v, kMaxLength);
    if (leaving) {
        v = std::max(v, kMinLength);
    }
    controls().setText(IDC_PROP_TEXTSRALEN, std::to_string(v));
    ReadSRAText(v);
    sra()[0] = uint8_t((sra()[0] & kKeptControlBits) | v);
    ShowSRAText(v);
    inLengthRule_ = false;
}

void FrmProp::Spin(int32_t step) {
    const int32_t now = int32_t(LeadingNumber(controls().text(IDC_PROP_TEXTSRALEN)));
    const int32_t v = std::clamp(now + step, kMinLength, kMaxLength);
    sra()[0] = uint8_t((sra()[0] & kKeptControlBits) | (v & kEvenLengthBits));
    ShowSRAText(v);
    controls().setText(IDC_PROP_TEXTSRALEN, std::to_string(v));
}

void FrmProp::onLoad() {
    centreOnScreen();
    portSetup_.DialogAccepted = kFalse;
    const PortInfoList ports = ports_ ? ports_() : PortInfoList{};
    const int32_t n = portSetup_.CurrentPortIndex;
    if (n >= 1 && n <= int32_t(ports.size())) {
        const PortInfo& port = ports[size_t(n - 1)];
        setCaption(std::string(kPropCaption) + "  -  " + GetPortLabel(port) + "  ( " +
                   port.cardModel + " )");
    }
    const PortStructure* rec = portSetup_.portRow(n);
    const SCTokenRing& tr = portSetup_.WorkTokenRing;
    tbxui::ControlSet& c = controls();
    c.setCheck(IDC_PROP_CHECKSENDMONITORPOLLS, tr.bSendMonitorPolls != 0 ? 1 : 0);
    if (rec != nullptr && rec->iSpeedLevel != 0) {
        c.setCheck(IDC_PROP_CHECKEARLYTOKENRELEASE, tr.iTR_EarlyTokenRelease == 1 ? 1 : 0);
    } else {
        c.setCheck(IDC_PROP_CHECKEARLYTOKENRELEASE, 0);
        c.setEnabled(IDC_PROP_CHECKEARLYTOKENRELEASE, false);
    }
    if (rec != nullptr && rec->iProtocol < kFirstSnapProtocol) {
        c.setEnabled(IDC_PROP_OPTIONLLC, true);
    } else {
        c.setCheck(IDC_PROP_OPTIONLLC, 0);
        c.setEnabled(IDC_PROP_OPTIONLLC, false);
        c.setCheck(IDC_PROP_OPTIONSNAP, 1);
    }
    c.setCheck(IDC_PROP_CHECKUSESRA, tr.bUseSRA != 0 ? 1 : 0);
    EnableSourceRouting(tr.bUseSRA != 0);
    c.setCheck(tr.bTR_MSAU_Port != 0 ? IDC_PROP_OPTIONPORT : IDC_PROP_OPTIONSTATION, 1);
    c.setCheck(tr.bUseSNAPFrames != 0 ? IDC_PROP_OPTIONSNAP : IDC_PROP_OPTIONLLC, 1);
    c.setText(IDC_PROP_TEXTSYSTEMOFFSET,
              std::to_string(rec != nullptr ? rec->iTRSourceRouteOffset : 0));
    ShowSRAText(evenLength());
    ShowRoutingControl();
    ShowLargestFrameAndDirection();
}

void FrmProp::CommandOK() {
    const tbxui::ControlSet& c = controls();
    SCTokenRing& tr = portSetup_.WorkTokenRing;
    const auto flag = [&c](ControlId id) { return c.check(id) != 0 ? kTrueFlag : 0; };
    tr.bSendMonitorPolls = flag(IDC_PROP_CHECKSENDMONITORPOLLS);
    tr.iTR_EarlyTokenRelease = int16_t(c.check(IDC_PROP_CHECKEARLYTOKENRELEASE) != 0 ? 1 : 0);
    tr.bUseSRA = flag(IDC_PROP_CHECKUSESRA);
    tr.bTR_MSAU_Port = flag(IDC_PROP_OPTIONPORT);
    tr.bUseSNAPFrames = flag(IDC_PROP_OPTIONSNAP);
    ReadSRAText(evenLength());
    // The system offset goes straight into the port's record; a value past 16 bits is left out.
    const double offset = LeadingNumber(c.text(IDC_PROP_TEXTSYSTEMOFFSET));
    PortStructure* rec = portSetup_.portRow(portSetup_.CurrentPortIndex);
    if (rec != nullptr && offset >= INT16_MIN && offset <= INT16_MAX) {
        rec->iTRSourceRouteOffset = int16_t(offset);
    }
    portSetup_.DialogAccepted = kTrue;
    config_.ConfigModified = kTrue;
    unload(tbxui::UnloadMode::Code);
}

} // namespace benchgui

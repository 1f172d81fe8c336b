// The Cards grid: its columns, the load of every row from the port records, the row set-up by
// card family and the cell sets a row keeps consistent, and the store back into the records.
#include "cards/port_grid.h"

#include "core/address_text.h"
#include "core/wickmere_in.h"
#include "core/atm_port.h"
#include "core/port_data.h"
#include "core/wan_port.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <strings.h>

namespace wickmere {

namespace {

constexpr int32_t kReadInactive = 0;
constexpr int32_t kReadActive = 1;
constexpr int32_t kReadListening = 2;
constexpr int32_t kDutResolution = 3;
constexpr int32_t kDutNoResolution = 2;
constexpr int32_t kCrc16 = 2;
constexpr int32_t kCrc32 = 4;
constexpr uint32_t kEncapPpp = 33;
constexpr uint32_t kEncapHdlc = 37;
constexpr int32_t kLabelPpp = 22;
constexpr int32_t kLabelHdlc = 207;
constexpr int32_t kLabelAtm = 1;
constexpr int32_t kAsIdBits = 0xFFFF;

struct SpeedValue {
    std::string_view text;
    int32_t mode;
};
constexpr std::array<SpeedValue, 11> kSpeedValues = {{{"100M", 8},
                                                      {"10M", 2},
                                                      {"USB", 2},
                                                      {"1000M", 64},
                                                      {"OC3c/STM-1", 1},
                                                      {"OC12c/STM-4", 2},
                                                      {"OC48c/STM-16", 3},
                                                      {"DS3", 33130},
                                                      {"OC192c/STM-64", 4},
                                                      {"OC3c", 0},
                                                      {"OC12c", 1}}};
constexpr SpeedValue kTenGigSpeed{"10000M", 256};

struct FixedSpeed {
    std::array<int32_t, 4> models;
    std::string_view value;
    std::string_view choices; // empty: unchanged
};
constexpr std::array<FixedSpeed, 10> kFixedSpeeds = {{
    {{30}, "OC12c/STM-4", "OC3c/STM-1\nOC12c/STM-4\n"},
    {{32, 38, 9876}, "1000M", "10M\n100M\n"},
    {{34}, "DS3", "DS3\n"},
    {{35}, "OC3c/STM-1", "OC3c/STM-1\nOC12c/STM-4\n"},
    {{41, 48}, "OC48c/STM-16", "OC48c/STM16"},
    {{47, 50}, "1000M", "1000M\n"},
    {{56, 65}, "OC192c/STM-64", "OC192c"},
    {{60}, "OC3c", "OC3c"},
    {{66, 67, 75, 76}, "10000M", "10000M\n"},
    {{130}, "100M", "100M\n"},
}};

bool Same(std::string_view a, std::string_view b) {
    return a.size() == b.size() && strncasecmp(a.data(), b.data(), a.size()) == 0;
}

bool Contains(const std::array<int32_t, 4>& models, int32_t model) {
    return model != 0 && std::ranges::find(models, model) != models.end();
}

int32_t ReadInt(const std::string& text) { return int32_t(std::strtol(text.c_str(), nullptr, 10)); }

std::string Number(int64_t v) { return std::to_string(v); }

} // namespace

const cards::CardModelRow* cards::FindCardModelByCode(int32_t code) {
    const auto it = std::ranges::find(kCardModelMenuTable, code, &CardModelRow::code);
    return it != kCardModelMenuTable.end() ? &*it : nullptr;
}
const cards::CardModelRow* cards::FindCardModelByText(std::string_view text) {
    const auto it = std::ranges::find(kCardModelMenuTable, text, &CardModelRow::text);
    return it != kCardModelMenuTable.end() ? &*it : nullptr;
}
const cards::CardModelRow* cards::FindCardModelByCommand(int32_t command) {
    const auto it = std::ranges::find(kCardModelMenuTable, command, &CardModelRow::command);
    return it != kCardModelMenuTable.end() ? &*it : nullptr;
}
int32_t cards::IgmpVersionFromText(std::string_view text) {
    if (Same(text, kIgmpVersionNames[2])) {
        return 2;
    }
    return Same(text, kIgmpVersionNames[1]) ? 1 : 0;
}
int32_t cards::CodecFromText(std::string_view text) {
    const auto it = std::ranges::find(kCodecTexts, text);
    return it != kCodecTexts.end() ? int32_t(it - kCodecTexts.begin()) + 1 : 0;
}

CPortGrid::CPortGrid(CWickmereIn& object, CardPageFlags& flags) : object_(object), flags_(flags) {
    AddSlotStrings();
}

int32_t CPortGrid::PortCount() const { return int32_t(object_.m_portEntries.size()); }

CPortData* CPortGrid::Port(int32_t index) const {
    return index >= 0 && index < PortCount() ? object_.m_portEntries[size_t(index)].get() : nullptr;
}

tbxui::Rgb CPortGrid::PortRowColour(bool enabled, int32_t row) {
    if (!enabled) {
        return cards::kButtonFace;
    }
    return row % 2 == 0 ? cards::kShadeColour : cards::kWhite;
}

void CPortGrid::SetCell(int32_t r, int32_t c, std::string_view text) { setValue(r, c, text); }

void CPortGrid::Enable(int32_t r, int32_t c, bool enabled, bool writable) {
    tbxui::CellStyle s;
    s.enabled = enabled;
    s.readOnly = !writable;
    s.interior = PortRowColour(enabled, r);
    setCellStyle(r, c, s);
}

void CPortGrid::Choices(int32_t r, int32_t c, std::string_view choices) {
    tbxui::CellStyle s;
    s.choices = std::string(choices);
    setCellStyle(r, c, s);
}

std::string CPortGrid::GetCellText(int32_t r, int32_t c) const {
    if (editorActive() && currentRow() == r && currentCol() == c) {
        return editorText();
    }
    return value(r, c);
}

bool CPortGrid::IsCellEnabled(int32_t r, int32_t c) const {
    return style(r, c).enabled.value_or(true);
}

void CPortGrid::Message(const std::string& text, int32_t type, int32_t* answer) {
    int32_t result = 0;
    if (auto* host = object_.Loomhall()) {
        host->ShowMessageBox(text.c_str(), &result, type);
    }
    if (answer != nullptr) {
        *answer = result;
    }
}

void CPortGrid::Modified() {
    if (auto* host = object_.Loomhall()) {
        host->SetDocumentModified(1);
    }
}

// ---------------------------------------------------------------------------------------------
// Loading

void CPortGrid::OnGridInitialUpdate() {
    window_ = true;
    setNumericIntegerOnly(true);
    tbxui::CellStyle header;
    header.align = tbxui::Align::Center;
    setRowStyle(0, header);
    LoadPortInfo();
}

void CPortGrid::StylePortRows(int32_t ports) {
    for (int32_t r = kRowStart; r <= ports; ++r) {
        auto kind = [&](int32_t c, int32_t control, std::string_view choices = {},
                        std::string_view label = {}, bool centred = false) {
            tbxui::CellStyle s;
            s.control = control;
            if (!choices.empty()) {
                s.choices = std::string(choices);
            }
            if (!label.empty()) {
                s.label = std::string(label);
            }
            if (centred) {
                s.align = tbxui::Align::Center;
            }
            setCellStyle(r, c, s);
        };
        using namespace tbxui;
        std::string models;
        for (const auto& row : cards::kCardModelMenuTable) {
            models += std::string(row.text) + "\n";
        }
        std::string igmp;
        for (auto name : cards::kIgmpVersionNames) {
            igmp += std::string(name) + "\n";
        }
        kind(cards::kColPort, kCellEdit);
        kind(cards::kColModel, kCellDropList, models);
        kind(cards::kColTestLoad, kCellDropList, "Step\nCustom\n");
        kind(cards::kColInterface, kCellDropList, "Copper\nFiber");
        kind(cards::kColReadState, kCellDropList, "Active\nInactive\nListening\n");
        kind(cards::kColSpeed, kCellDropList, "1000M\n100M\n10M\n");
        kind(cards::kColDuplex, kCellDropList, "Full\nHalf\n");
        kind(cards::kColAutoNegotiation, kCellDropList,
             "Force Symmetric\nForce Link Partner\nEnable\nDisable");
        kind(cards::kColAddrResolution, kCellCheckBox, {}, "Enabled", true);
        kind(cards::kColMultiuser, kCellCheckBox, {}, "Reserve");
        kind(cards::kColDic, kCellCheckBox, {}, {}, true);
        kind(cards::kColIpv6, kCellCheckBox, {}, "Enabled", true);
        kind(cards::kColMulticast, kCellDropList, igmp);
        kind(cards::kColMac, kCellMacMask);
        tbxui::CellStyle mask;
        mask.mask = std::string(kMacCellMask);
        mask.maskPrompt = ' ';
        mask.toolTip = "Press Insert to toggle Insert Mode";
        setCellStyle(r, cards::kColMac, mask);
        kind(cards::kColBackground, kCellComboBox, cards::kBackgroundChoices);
        kind(cards::kColFlowControl, kCellCheckBox, {}, "Enabled", true);
        kind(cards::kColRxVlan, kCellEdit);
        SetCell(r, cards::kColRxVlan, "N/A");
        kind(cards::kColCodec, kCellDropList, "G.711 A-Law\nG.711 u-Law\nG.723.1\nG.729\n");
        kind(cards::kColPosCrc, kCellDropList, "16 Bits\n32 Bits");
        kind(cards::kColPosEncapsulation, kCellDropList, "Standard PPP\nCisco HDLC");
        kind(cards::kColPosPpp, kCellPushButton, {}, "Setup...");
        kind(cards::kColScramble, kCellCheckBox, {}, "Scramble", true);
        kind(cards::kColPathSignal, kCellEdit);
        kind(cards::kColFraming, kCellDropList, "SONET\nSDH");
        kind(cards::kColClock, kCellDropList, "Internal Clock\nLoop Timed");
        kind(cards::kColBgp, kCellCheckBox, {}, "Enabled", true);
        kind(cards::kColAsId, kCellNumeric);
        const bool offline = !object_.m_ports.empty() && object_.m_ports[0] != nullptr &&
                             object_.m_ports[0]->nCardModel == -1;
        Enable(r, cards::kColModel, offline, offline);
    }
    SetupAtmColumns(ports);
}

void CPortGrid::LoadPortInfo() {
    if (!window_) {
        return;
    }
    tbxui::GridUpdateLock lock(*this);
    auto* host = object_.Loomhall();
    if (host != nullptr) {
        host->ShowProgress("Load port information...");
    }
    const int32_t ports = PortCount();
    loadedPorts_ = ports;
    setRowCount(0);
    setRowCount(ports);
    setColCount(cards::kLastColumn);
    multicastLoaded_ = true;
    object_.ClearIdList();
    object_.m_changes.portsChanged = 1;
    object_.m_changes.flowsPortRefresh = 1;
    if (rowCount() < cards::kMinimumRows) {
        setRowCount(cards::kMinimumRows);
    }
    // Rows a load with fewer ports left disabled take part again.
    for (int32_t r = kRowStart; r <= rowCount(); ++r) {
        tbxui::CellStyle rowStyle;
        rowStyle.enabled = r <= ports;
        rowStyle.readOnly = r > ports;
        rowStyle.interior = cards::kWhite;
        setRowStyle(r, rowStyle);
    }
    for (int32_t c = 0; c <= cards::kLastColumn; ++c) {
        if (c != cards::kColCodec || object_.VoiceEdition()) {
            SetCell(0, c, cards::kColumnHeaders[size_t(c)]);
        }
    }
    setColHidden(cards::kColCodec, !object_.VoiceEdition());
    if (ports > 0) {
        StylePortRows(ports);
    }
    for (int32_t i = 0; i < ports; ++i) {
        LoadRow(i);
    }
    if (host != nullptr) {
        host->HideProgress();
    }
    int32_t first = std::max(2, ports - ports % 2);
    for (int32_t r = first; r <= rowCount(); r += 2) {
        tbxui::CellStyle shade;
        shade.interior = cards::kShadeColour;
        setRowStyle(r, shade);
    }
    fitColWidths({0, 0, std::min(rowCount(), cards::kMinimumRows), cards::kLastColumn});
}

void CPortGrid::LoadMultiuserCell(int32_t port) {
    const VANTAPORT* vanta = object_.m_ports[size_t(port)];
    const int32_t r = port + 1;
    const int32_t owner = slots_ != nullptr ? slots_->Ownership(vanta->nHub, vanta->nSlot) : -1;
    switch (owner) {
    case 1:
        SetMultiuser(r, "Reserve", "1", true);
        break;
    case 0:
        SetMultiuser(r, "In Use", "0", false);
        break;
    case 2:
        SetMultiuser(r, "Reserve", "0", true);
        break;
    default:
        SetMultiuser(r, "Offline", "1", false);
        break;
    }
}

void CPortGrid::SetMultiuser(int32_t r, std::string_view label, std::string_view value,
                             bool enabled) {
    tbxui::CellStyle s;
    s.label = std::string(label);
    setCellStyle(r, cards::kColMultiuser, s);
    SetCell(r, cards::kColMultiuser, value);
    Enable(r, cards::kColMultiuser, enabled, enabled);
}

void CPortGrid::LoadRow(int32_t i) {
    CPortData& data = *Port(i);
    const VANTAPORT* vanta =
        size_t(i) < object_.m_ports.size() ? object_.m_ports[size_t(i)] : nullptr;
    const int32_t r = i + 1;
    std::string name = vanta != nullptr ? vanta->FormatName() : std::string();
    object_.ApplyPortAlias(name);
    SetCell(r, cards::kColPort, name);
    if (vanta != nullptr) {
        LoadMultiuserCell(i);
    }
    if (vanta == nullptr || vanta->nCardModel == -1) {
        if (const auto* row = cards::FindCardModelByCode(data.CardModel())) {
            SetCell(r, cards::kColModel, row->text);
        }
    } else {
        SetCell(r, cards::kColModel, vanta->szModelName);
    }
    SetCell(r, cards::kColFlowControl, Number(data.engine.flowControl));
    std::string background;
    if (data.engine.randomBackground != 0) {
        background = "Random";
    } else {
        const std::string_view pattern = data.BackgroundPattern();
        const auto it =
            std::ranges::find(cards::kBackgroundNames, pattern, &cards::BackgroundName::pattern);
        if (it != cards::kBackgroundNames.end()) {
            background = it->name;
        }
    }
    SetCell(r, cards::kColBackground, background);
    SetupPortRow(i, false);
    ApplyLineCells(i);
}

// ---------------------------------------------------------------------------------------------
// Row set-up

int32_t CPortGrid::GetInterfaceRule(int32_t model, int16_t& interface) {
    if (cards::In(cards::kCopperModels, model)) {
        interface = 1;
        return 1;
    }
    if (cards::In(cards::kFiberModels, model)) {
        interface = 0;
        return 1;
    }
    if (cards::In(cards::kSelectableInterfaceModels, model)) {
        if (interface != 0 && interface != 1) {
            interface = 1;
        }
        return 0;
    }
    return 1;
}

void CPortGrid::SetupPortRow(int32_t p, bool fromCommand) {
    CPortData* port = Port(p);
    if (port == nullptr) {
        return;
    }
    CPortData& data = *port;
    FlowPortRecord& e = data.engine;
    const int32_t r = p + 1;
    const int32_t model = data.CardModel();
    const int32_t cls = data.GetPortClass();
    std::string crc = "32 Bits", duplex = "Full", encapsulation = "Standard PPP";
    std::string framing = "SONET", clock = "Internal Clock", pathSignal = "0x16 PPP";
    std::string speed = "OC12c/STM-4", readState = "Active";
    int32_t scrambling = 1, resolution = 1;
    std::string mac = MakeMacText(p);

    Enable(r, cards::kColMac, cls == kFlowPortEthernet);
    Enable(r, cards::kColAddrResolution, cls == kFlowPortEthernet);
    Enable(r, cards::kColRxVlan, cls == kFlowPortEthernet && cards::IsExtFeatureCardType(model));
    SetCell(r, cards::kColDic, "0");
    if (data.Is10GigCard()) {
        SetCell(r, cards::kColDic, e.medium.ethernet.lanPhyRateFlag != 0 ? "1" : "0");
    }
    Enable(r, cards::kColDic, data.Is10GigCard());
    if (model == cards::kUsbCardModel) {
        Enable(r, cards::kColAutoNegotiation, false);
    } else {
        std::string text = "Disable";
        if (cls == kFlowPortEthernet) {
            const uint8_t a = e.medium.ethernet.autoNegotiation;
            if (data.UsesGigabitAutoNegotiation()) {
                text = a == 0   ? "Registers Untouched"
                       : a == 3 ? "Force Symmetric"
                       : a == 5 ? "Force Link Partner"
                                : "Disable";
            } else {
                text = a == 0 ? "Registers Untouched" : (a == 2 || a == 3) ? "Enable" : "Disable";
            }
        }
        SetCell(r, cards::kColAutoNegotiation, text);
    }
    const bool fiber = e.recordWord == 0;
    const bool fixedSpeed = cards::In(cards::kFixedSpeedModels, model) ||
                            (cards::In(cards::kSelectableInterfaceModels, model) && fiber);
    speed = SetupSpeedCell(fixedSpeed, p, model, speed);
    const bool duplexFree = cls == kFlowPortEthernet &&
                            !cards::In(cards::kFullDuplexOnlyModels, model) &&
                            !Same(speed, "1000M");
    if (!duplexFree) {
        SetCell(r, cards::kColDuplex, "Full");
    }
    Enable(r, cards::kColDuplex, duplexFree);
    Enable(r, cards::kColFlowControl, cls == kFlowPortEthernet);
    const bool line = cls == kFlowPortPos || cls == kFlowPortAtm;
    Enable(r, cards::kColFraming, line);
    Enable(r, cards::kColClock, line);
    for (int32_t c : {cards::kColPathSignal, cards::kColPosCrc, cards::kColPosEncapsulation,
                      cards::kColScramble, cards::kColPosPpp}) {
        Enable(r, c, cls == kFlowPortPos);
    }
    if (!fromCommand) {
        SetupTestLoadCell(p);
    }
    const bool ipv6 = cards::IsIPv6TxCardType(model);
    if (!ipv6) {
        e.ipv6Enable = 0;
    }
    SetCell(r, cards::kColIpv6, e.ipv6Enable == 1 ? "1" : "0");
    Enable(r, cards::kColIpv6, ipv6);
    if (data.Is10GigCard()) {
        Choices(r, cards::kColInterface, "LAN\nWAN");
        const bool firmware = data.TenGigFirmwareFlag() != 0;
        const bool wan = firmware && e.medium.ethernet.wanPhyInterface != 0;
        SetCell(r, cards::kColInterface, wan ? "WAN" : "LAN");
        Enable(r, cards::kColInterface, firmware);
        if (wan) {
            Enable(r, cards::kColFraming, true);
            Enable(r, cards::kColScramble, true);
            framing = e.medium.ethernet.wanPhyMode == 1 ? "SDH" : "SONET";
            scrambling = e.medium.ethernet.wanPhyScramble;
        }
    } else {
        Choices(r, cards::kColInterface, "Copper\nFiber");
        int16_t interface = e.recordWord;
        const int32_t fixed = GetInterfaceRule(model, interface);
        SetCell(r, cards::kColInterface, interface == 1 ? "Copper" : "Fiber");
        Enable(r, cards::kColInterface, fixed == 0);
    }
    const bool igmp = CWickmereIn::IsListedCardType(model);
    if (fromCommand) {
        SetCell(r, cards::kColMulticast, igmp ? "IGMP2" : "None");
        Enable(r, cards::kColMulticast, igmp, igmp);
        return;
    }
    if (cls == kFlowPortWan) {
        SetCell(r, cards::kColAutoNegotiation, "Disable");
    } else if (cls == kFlowPortPos) {
        SetupPosLoad(p, data, speed, framing, clock, crc, encapsulation, pathSignal, scrambling);
        duplex = "Full";
        resolution = 0;
        SetCell(r, cards::kColAutoNegotiation, "Disable");
    } else if (cls == kFlowPortAtm) {
        duplex = "Full";
        resolution = 0;
        SetCell(r, cards::kColAutoNegotiation, "Disable");
    } else {
        SetupEthernetLoad(p, data, speed, duplex, resolution);
        mac = object_.FormatPortMac(data, p, false);
        char tpid[16];
        std::snprintf(tpid, sizeof tpid, "0x%04x", unsigned(e.medium.ethernet.vlanTpid));
        SetCell(r, cards::kColRxVlan, tpid);
        if (data.IsWanPhy()) {
            framing = e.medium.ethernet.wanPhyMode == 1 ? "SDH" : "SONET";
            scrambling = e.medium.ethernet.wanPhyScramble;
            Enable(r, cards::kColFraming, true);
            Enable(r, cards::kColScramble, true);
        }
    }
    SetCell(r, cards::kColBgp, e.recordFlag != 0 ? "1" : "0");
    const bool rsvp = cards::IsMplsCapableCardType(model) && e.rsvpTeEnable == 1;
    Enable(r, cards::kColBgp, !rsvp, !rsvp);
    SetCell(r, cards::kColAsId, Number(uint16_t(e.recordWord2)));
    Enable(r, cards::kColAsId, true);
    SetCell(r, cards::kColSpeed, speed);
    SetCell(r, cards::kColDuplex, duplex);
    SetCell(r, cards::kColAddrResolution, resolution != 0 ? "1" : "0");
    SetCell(r, cards::kColMac, mac);
    const int32_t state =
        size_t(p) < object_.m_portState.size() ? object_.m_portState[size_t(p)] : kReadActive;
    readState = state == kReadActive      ? "Active"
                : state == kReadListening ? "Listening"
                                          : "Inactive";
    SetCell(r, cards::kColReadState, readState);
    SetCell(r, cards::kColFraming, framing);
    SetCell(r, cards::kColClock, clock);
    SetCell(r, cards::kColPathSignal, pathSignal);
    SetCell(r, cards::kColPosCrc, crc);
    SetCell(r, cards::kColPosEncapsulation, encapsulation);
    if (cards::In(cards::kPosNoCrcChoiceModels, model)) {
        Enable(r, cards::kColPosCrc, false);
    }
    SetCell(r, cards::kColScramble, Number(scrambling));
    const int32_t version = igmp && e.igmpVersion <= 2 ? e.igmpVersion : 0;
    if (version != 0 && state != kReadInactive) {
        object_.InsertId(p);
    }
    SetCell(r, cards::kColMulticast, cards::kIgmpVersionNames[size_t(version)]);
    Enable(r, cards::kColMulticast, igmp, igmp);
    ApplyAutoNegotiationCell(p);
}

void CPortGrid::SetupPosLoad(int32_t p, CPortData& data, std::string& speed, std::string& framing,
                             std::string& clock, std::string& crc, std::string& encapsulation,
                             std::string& pathSignal, int32_t& scrambling) {
    auto& pos = data.engine.medium.pos;
    const int32_t r = p + 1;
    if (pos.framingMode == 1) {
        framing = "SDH";
    }
    if (pos.posMode == 1) {
        clock = "Loop Timed";
    }
    if (pos.crcSize == uint32_t(kCrc16)) {
        crc = "16 Bits";
    }
    if (pos.encapsulation == kEncapPpp) {
        encapsulation = "Standard PPP";
        if (pos.payloadType == kLabelHdlc) {
            pos.payloadType = kLabelPpp;
        }
    } else if (pos.encapsulation == kEncapHdlc) {
        encapsulation = "Cisco HDLC";
        if (pos.payloadType == kLabelPpp) {
            pos.payloadType = kLabelHdlc;
        }
    }
    scrambling = int32_t(pos.scramble);
    switch (pos.payloadType) {
    case kLabelPpp:
        pathSignal = "0x16 PPP";
        break;
    case kLabelHdlc:
        pathSignal = "0xCF HDLC";
        break;
    case kLabelAtm:
        pathSignal = "0x01 ATM";
        break;
    default: {
        char text[24];
        std::snprintf(text, sizeof text, "0x%X Custom", unsigned(pos.payloadType));
        pathSignal = text;
    }
    }
    Choices(r, cards::kColSpeed, "OC3c/STM-1\nOC12c/STM-4\n");
    speed = value(r, cards::kColSpeed);
}

void CPortGrid::SetupEthernetLoad(int32_t p, CPortData& data, std::string& speed,
                                  std::string& duplex, int32_t& resolution) {
    const FlowPortRecord& e = data.engine;
    const int32_t r = p + 1;
    const int32_t model = data.CardModel();
    static constexpr std::array<int32_t, 12> kKeepChoices = {24, 32, 38, 42, 47, 49,
                                                             69, 70, 71, 72, 74, 9876};
    static constexpr std::array<int32_t, 3> kGigabitCopper = {32, 38, 9876};
    if (!cards::In(kKeepChoices, model) || cards::In(kGigabitCopper, model)) {
        Choices(r, cards::kColSpeed, "10M\n100M\n");
    }
    if (data.Is10GigCard()) {
        Choices(r, cards::kColSpeed, "10000M\n");
        duplex = "Full";
    }
    if (!cards::In(kGigabitCopper, model) && !data.Is10GigCard()) {
        if (model == cards::kUsbCardModel) {
            if (e.speed == 2) {
                speed = e.usbMode == 1 ? "USB" : "10M";
            }
        } else if (e.speed == 8) {
            speed = "100M";
        } else if (e.speed == 2) {
            speed = "10M";
        }
        duplex = e.duplex == 1 ? "Half" : "Full";
    }
    resolution = e.dutType == kDutNoResolution ? 0 : 1;
    const int32_t codec = e.medium.ethernet.codecType;
    SetCell(r, cards::kColCodec,
            cards::kCodecTexts[size_t(codec >= 1 && codec <= 4 ? codec - 1 : 0)]);
}

void CPortGrid::ResetPosRow(int32_t p) {
    CPortData* port = Port(p);
    if (port == nullptr || port->GetPortClass() != kFlowPortPos) {
        return;
    }
    auto& pos = port->engine.medium.pos;
    const int32_t r = p + 1;
    const std::string framing = pos.framingMode == 1 ? "SDH" : "SONET";
    const std::string clock = pos.posMode == 1 ? "Loop Timed" : "Internal Clock";
    const std::string crc = pos.crcSize == uint32_t(kCrc16) ? "16 Bits" : "32 Bits";
    const std::string encapsulation =
        pos.encapsulation == kEncapHdlc ? "Cisco HDLC" : "Standard PPP";
    pos.scramble = uint32_t(ReadInt(value(r, cards::kColScramble)));
    const int32_t model = port->CardModel();
    std::string speed = "OC12c/STM-4";
    std::string choices = "OC3c/STM-1\nOC12c/STM-4\n";
    if (model == 41 || model == 48) {
        speed = "OC48c/STM-16";
        choices = "OC3c/STM-1\nOC12c/STM-4\nOC48c/STM-16\n";
    } else if (cards::In(cards::kPosNoCrcChoiceModels, model)) {
        speed = "OC192c/STM-64";
        choices = "OC192c/STM-64";
    }
    Choices(r, cards::kColSpeed, choices);
    CWickmereIn::InitPppParameters(pos.ppp);
    SetCell(r, cards::kColSpeed, speed);
    SetCell(r, cards::kColDuplex, "Full");
    SetCell(r, cards::kColReadState, "Active");
    SetCell(r, cards::kColFraming, framing);
    SetCell(r, cards::kColClock, clock);
    SetCell(r, cards::kColPathSignal, "0x16 PPP");
    SetCell(r, cards::kColPosCrc, crc);
    Enable(r, cards::kColPosCrc, !cards::In(cards::kPosNoCrcChoiceModels, model));
    SetCell(r, cards::kColPosEncapsulation, encapsulation);
    SetCell(r, cards::kColScramble, Number(pos.scramble));
}

// ---------------------------------------------------------------------------------------------
// Cell sets

std::string CPortGrid::SetupSpeedCell(bool fixed, int32_t p, int32_t model, std::string text) {
    const int32_t r = p + 1;
    CPortData* port = Port(p);
    if (fixed) {
        if (cards::In(cards::kSelectableInterfaceModels, model)) {
            if (port != nullptr && port->engine.recordWord == 0) {
                text = "1000M";
            }
        } else {
            for (const auto& f : kFixedSpeeds) {
                if (Contains(f.models, model)) {
                    text = f.value;
                    Choices(r, cards::kColSpeed, f.choices);
                }
            }
            if (cards::Is10GigCardType(model)) {
                Enable(r, cards::kColAutoNegotiation, false);
            }
        }
    } else {
        text = value(r, cards::kColSpeed);
        const int32_t mode = port != nullptr ? port->engine.speed : 0;
        auto keep = [&](std::string_view a, std::string_view b, std::string_view otherwise) {
            if (text != a && text != b) {
                text = otherwise;
            }
        };
        static constexpr std::array<int32_t, 6> kFast = {23, 40, 63, 68, 73, 120};
        static constexpr std::array<int32_t, 10> kGigabit = {32, 38, 42, 49, 69,
                                                             70, 71, 72, 74, 9876};
        static constexpr std::array<int32_t, 3> kSonet = {36, 57, 58};
        if (cards::In(kFast, model)) {
            Choices(r, cards::kColSpeed, "10M\n100M\n");
            keep("10M", "100M", "100M");
        } else if (model == cards::kUsbCardModel) {
            Choices(r, cards::kColSpeed, "10M\nUSB\n");
            keep("10M", "USB", "10M");
        } else if (cards::In(kGigabit, model)) {
            Choices(r, cards::kColSpeed, "10M\n100M\n1000M\n");
            text = mode == 2 ? "10M" : mode == 8 ? "100M" : "1000M";
        } else if (cards::In(kSonet, model)) {
            Choices(r, cards::kColSpeed, "OC3c/STM-1\nOC12c/STM-4\n");
            keep("OC3c/STM-1", "OC12c/STM-4", mode == 1 ? "OC3c/STM-1" : "OC12c/STM-4");
        } else if (model == 62) {
            Choices(r, cards::kColSpeed, "OC3c\nOC12c");
            keep("OC3c", "OC12c", mode == 0 ? "OC3c" : "OC12c");
        }
    }
    SetCell(r, cards::kColSpeed, text);
    Enable(r, cards::kColSpeed, !fixed);
    return text;
}

void CPortGrid::SetupTestLoadCell(int32_t p) {
    CPortData* port = Port(p);
    if (port == nullptr) {
        return;
    }
    const int32_t r = p + 1;
    if (object_.m_params.steppedLoading == 1) {
        Choices(r, cards::kColTestLoad, "Step");
        SetCell(r, cards::kColTestLoad, "Step");
        Enable(r, cards::kColTestLoad, false);
        port->engine.loadMode = -1;
        return;
    }
    const auto& loads = object_.m_customLoads;
    std::vector<std::string> offered;
    for (int32_t s = 0; s < loads.SequenceCount(); ++s) {
        if (loads.sequences[size_t(s)].empty()) {
            continue;
        }
        const bool random =
            size_t(s) < loads.randomSequence.size() && loads.randomSequence[size_t(s)] != 0;
        if (random && !cards::SupportsRandomLoadSequence(port->CardModel())) {
            continue;
        }
        offered.push_back("Seq " + std::to_string(s + 1));
    }
    Enable(r, cards::kColTestLoad, true);
    if (offered.empty()) {
        Choices(r, cards::kColTestLoad, "N/A");
        SetCell(r, cards::kColTestLoad, "N/A");
        port->engine.loadMode = -1;
        return;
    }
    std::string list;
    for (const auto& text : offered) {
        list += (list.empty() ? "" : "\n") + text;
    }
    Choices(r, cards::kColTestLoad, list);
    // Whole entries: "Seq 1" is not offered by a list that holds only "Seq 10".
    const std::string own = "Seq " + std::to_string(port->engine.loadMode + 1);
    if (std::ranges::find(offered, own) != offered.end()) {
        SetCell(r, cards::kColTestLoad, own);
    } else {
        SetCell(r, cards::kColTestLoad, offered.front());
        port->engine.loadMode = ReadInt(offered.front().substr(4)) - 1;
    }
}

void CPortGrid::SetupAtmColumns(int32_t rows) {
    std::string injections;
    for (auto text : cards::kErrorInjectionTexts) {
        injections += std::string(text) + "\n";
    }
    struct AtmColumn {
        int32_t column;
        int32_t control;
        std::string_view choices;
        std::string_view label;
        std::string_view value;
    };
    const std::array<AtmColumn, 8> columns = {{
        {cards::kColAtmCellScramble, tbxui::kCellDropList, "Off\nPayload", {}, "Payload"},
        {cards::kColAtmHecCoset, tbxui::kCellCheckBox, {}, "Enabled", "0"},
        {cards::kColAtmIdleCell, tbxui::kCellPushButton, {}, "Setup...", {}},
        {cards::kColAtmHecError, tbxui::kCellDropList, "Pass\nDiscard\nCorrect", {}, "Correct"},
        {cards::kColAtmErrorCount, tbxui::kCellDropList, "Individual\nBlock", {}, "Individual"},
        {cards::kColAtmVcInterleave, tbxui::kCellEdit, {}, {}, "1"},
        {cards::kColAtmErrorInjection, tbxui::kCellDropList, injections, {}, "No Error"},
        {cards::kColAtmPathSignal, tbxui::kCellDropList, "ATM\nPPP\nHDLC", {}, "ATM"},
    }};
    for (int32_t r = kRowStart; r <= rows; ++r) {
        for (const auto& col : columns) {
            tbxui::CellStyle s;
            s.control = col.control;
            if (!col.choices.empty()) {
                s.choices = std::string(col.choices);
            }
            if (!col.label.empty()) {
                s.label = std::string(col.label);
            }
            setCellStyle(r, col.column, s);
            SetCell(r, col.column, col.value);
        }
    }
}

void CPortGrid::ApplyLineCells(int32_t p) {
    CPortData* port = Port(p);
    if (port == nullptr) {
        return;
    }
    const int32_t r = p + 1;
    const int32_t cls = port->GetPortClass();
    std::string framing = "SONET", clock = "Internal Clock", scramble = "Payload", coset = "0";
    std::string hecError = "Correct", errorCount = "Individual", interleave = "0";
    std::string injection = "No Error", pathSignal = "ATM";
    if (cls == kFlowPortAtm) {
        if (const CATMPort* atm = FindAtmPort(*port)) {
            framing = atm->framingMode == 1 ? "SDH" : framing;
            clock = atm->clockSource == 1 ? "Loop Timed" : clock;
            scramble = atm->cellScrambling == 1   ? "Header"
                       : atm->cellScrambling == 2 ? "Payload"
                       : atm->cellScrambling == 3 ? "Both"
                                                  : "Off";
            pathSignal = atm->pathSignalLabel == 0x16   ? "PPP"
                         : atm->pathSignalLabel == 0xCF ? "HDLC"
                                                        : "ATM";
            coset = atm->hecCoset != 0 ? "1" : "0";
            hecError = atm->hecErrorMode == 0   ? "Pass"
                       : atm->hecErrorMode == 1 ? "Discard"
                                                : "Correct";
            errorCount = atm->errorCountMode == 1 ? "Block" : errorCount;
            if (atm->vcInterleave != 0) {
                interleave = Number(atm->vcInterleave);
            }
            for (size_t k = 1; k < cards::kErrorInjectionTexts.size(); ++k) {
                if (atm->errorInjection == 1u << (k - 1)) {
                    injection = cards::kErrorInjectionTexts[k];
                }
            }
        }
    } else if (cls == kFlowPortPos) {
        framing = port->engine.medium.pos.framingMode == 1 ? "SDH" : framing;
        clock = port->engine.medium.pos.posMode == 1 ? "Loop Timed" : clock;
    } else if (port->IsWanPhy()) {
        framing = port->engine.medium.ethernet.wanPhyMode == 1 ? "SDH" : framing;
    }
    const bool atm = cls == kFlowPortAtm;
    const bool lineOn = atm || cls == kFlowPortPos || port->IsWanPhy();
    SetCell(r, cards::kColFraming, framing);
    Enable(r, cards::kColFraming, lineOn);
    SetCell(r, cards::kColClock, clock);
    Enable(r, cards::kColClock, atm || cls == kFlowPortPos);
    const std::array<std::pair<int32_t, std::string*>, 7> cells = {{
        {cards::kColAtmCellScramble, &scramble},
        {cards::kColAtmHecCoset, &coset},
        {cards::kColAtmIdleCell, nullptr},
        {cards::kColAtmHecError, &hecError},
        {cards::kColAtmErrorCount, &errorCount},
        {cards::kColAtmVcInterleave, &interleave},
        {cards::kColAtmErrorInjection, &injection},
    }};
    for (const auto& [column, text] : cells) {
        if (text != nullptr) {
            SetCell(r, column, *text);
        }
        Enable(r, column, atm);
    }
    SetCell(r, cards::kColAtmPathSignal, pathSignal);
    tbxui::CellStyle s;
    s.enabled = false;
    s.interior = PortRowColour(atm, r);
    setCellStyle(r, cards::kColAtmPathSignal, s);
}

void CPortGrid::StoreAtmCells(int32_t p) {
    CPortData* port = Port(p);
    CATMPort* atm = port != nullptr ? FindAtmPort(*port) : nullptr;
    if (atm == nullptr) {
        return;
    }
    const int32_t r = p + 1;
    atm->framingMode = GetCellText(r, cards::kColFraming) == "SDH" ? 1 : 0;
    atm->clockSource = GetCellText(r, cards::kColClock) == "Loop Timed" ? 1 : 0;
    const std::string scramble = GetCellText(r, cards::kColAtmCellScramble);
    atm->cellScrambling = scramble == "Header"    ? 1
                          : scramble == "Payload" ? 2
                          : scramble == "Both"    ? 3
                                                  : 0;
    atm->hecCoset = ReadInt(GetCellText(r, cards::kColAtmHecCoset)) != 0 ? 1 : 0;
    const std::string hec = GetCellText(r, cards::kColAtmHecError);
    atm->hecErrorMode = hec == "Pass" ? 0 : hec == "Discard" ? 1 : 2;
    atm->errorCountMode = GetCellText(r, cards::kColAtmErrorCount) == "Block" ? 1 : 0;
    atm->vcInterleave = uint32_t(ReadInt(GetCellText(r, cards::kColAtmVcInterleave)));
    const std::string injection = GetCellText(r, cards::kColAtmErrorInjection);
    const auto it = std::ranges::find(cards::kErrorInjectionTexts, injection);
    if (it != cards::kErrorInjectionTexts.end()) {
        const auto k = size_t(it - cards::kErrorInjectionTexts.begin());
        atm->errorInjection = k == 0 ? 0 : 1u << (k - 1);
    }
}

void CPortGrid::ApplyAutoNegotiationCell(int32_t p) {
    CPortData* port = Port(p);
    if (port == nullptr) {
        return;
    }
    const int32_t r = p + 1;
    std::string text = value(r, cards::kColAutoNegotiation);
    std::string_view list;
    if (port->UsesGigabitAutoNegotiation()) {
        if (value(r, cards::kColInterface) != "Copper") {
            if (text == "Enable") {
                text = "Force Symmetric";
            }
            list = "Force Symmetric\nForce Link Partner\nDisable";
        } else {
            if (text == "Enable" || text == "Disable") {
                text = "Force Symmetric";
            }
            list = "Force Symmetric\nForce Link Partner";
        }
    } else {
        if (text == "Force Symmetric" || text == "Force Link Partner") {
            text = "Enable";
        }
        list = "Enable\nDisable";
    }
    tbxui::CellStyle s;
    s.control = tbxui::kCellDropList;
    s.choices = std::string(list);
    setCellStyle(r, cards::kColAutoNegotiation, s);
    SetCell(r, cards::kColAutoNegotiation, text);
    // The USB card's and the 10-gigabit cards' cells stay as the row set-up left them: disabled.
    Enable(r, cards::kColAutoNegotiation,
           port->GetPortClass() == kFlowPortEthernet && port->CardModel() != cards::kUsbCardModel &&
               !port->Is10GigCard());
}

void CPortGrid::StoreSpeed(int32_t p) {
    CPortData* port = Port(p);
    if (port == nullptr) {
        return;
    }
    const std::string text = GetCellText(p + 1, cards::kColSpeed);
    if (text == kTenGigSpeed.text) {
        port->engine.speed = kTenGigSpeed.mode;
        return;
    }
    const auto it = std::ranges::find(kSpeedValues, text, &SpeedValue::text);
    if (it == kSpeedValues.end()) {
        return;
    }
    port->engine.speed = it->mode;
    if (text == "USB") {
        port->engine.usbMode = 1;
    }
}

void CPortGrid::StoreDuplex(int32_t p) {
    CPortData* port = Port(p);
    if (port == nullptr) {
        return;
    }
    const bool free = port->GetPortClass() != kFlowPortPos &&
                      !cards::In(cards::kDuplexStoreFullModels, port->CardModel());
    port->engine.duplex = free && GetCellText(p + 1, cards::kColDuplex) == "Half" ? 1 : 0;
}

void CPortGrid::StoreAutoNegotiation(int32_t p) {
    CPortData* port = Port(p);
    if (port == nullptr) {
        return;
    }
    const std::string text = GetCellText(p + 1, cards::kColAutoNegotiation);
    uint8_t v = 0;
    if (text == "Disable") {
        v = 1;
    } else if (text == "Enable" || text == "Force Symmetric") {
        v = 3;
    } else if (text == "Force Link Partner") {
        v = 5;
    }
    port->engine.medium.ethernet.autoNegotiation = v;
}

void CPortGrid::RefreshBgpColumn() {
    for (int32_t p = 0; p < PortCount(); ++p) {
        const CPortData& port = *Port(p);
        const bool rsvp =
            cards::IsMplsCapableCardType(port.CardModel()) && port.engine.rsvpTeEnable == 1;
        Enable(p + 1, cards::kColBgp, !rsvp, !rsvp);
    }
    redraw();
}

void CPortGrid::UpdateWanPortList(int32_t p, bool add) {
    CPortData* port = Port(p);
    if (port == nullptr) {
        return;
    }
    const VANTAPORT* vanta = object_.m_ports[size_t(p)];
    auto& list = object_.m_wanPorts;
    if (add) {
        list.push_back(std::make_unique<CWANPort>(vanta->FormatName(), vanta->nHub, vanta->nSlot,
                                                  vanta->nPort, port->CardModel()));
    } else {
        const auto it = std::ranges::find_if(list, [&](const auto& w) {
            return w->hub == vanta->nHub && w->slot == vanta->nSlot && w->port == vanta->nPort;
        });
        if (it != list.end()) {
            list.erase(it);
        }
    }
    object_.m_changes.wanReload = 1;
}

void CPortGrid::UpdateAtmPortList(int32_t p, bool add) {
    CPortData* port = Port(p);
    if (port == nullptr) {
        return;
    }
    const VANTAPORT* vanta = object_.m_ports[size_t(p)];
    auto& list = object_.m_atmPorts;
    if (add) {
        list.push_back(std::make_unique<CATMPort>(vanta->FormatName(), vanta->nHub, vanta->nSlot,
                                                  vanta->nPort, port->CardModel()));
    } else {
        const auto it = std::ranges::find_if(list, [&](const auto& a) {
            return a->hub == vanta->nHub && a->slot == vanta->nSlot && a->port == vanta->nPort;
        });
        if (it != list.end()) {
            list.erase(it);
        }
    }
    flags_.atmPortsChanged = 1;
}

// ---------------------------------------------------------------------------------------------
// Storing

bool CPortGrid::IsDuplicatePortName(std::string_view name, int32_t row) const {
    for (int32_t r = kRowStart; r <= rowCount(); ++r) {
        if (r != row && Same(GetCellText(r, cards::kColPort), name)) {
            return true;
        }
    }
    return false;
}

int32_t CPortGrid::ParsePathSignal(std::string_view text) {
    std::string rest(text);
    if (rest.find("0x") != std::string::npos) {
        rest = rest.size() > 2 ? rest.substr(2) : std::string();
    }
    unsigned v = 0;
    return std::sscanf(rest.c_str(), "%X", &v) == 1 ? int32_t(v) : kLabelHdlc;
}

void CPortGrid::StoreBackground(int32_t p, CPortData& data) {
    const std::string text = GetCellText(p + 1, cards::kColBackground);
    data.engine.randomBackground = 0;
    data.SetBackgroundPattern("");
    if (text == "Random") {
        data.SetBackgroundPattern("0000");
        data.engine.randomBackground = 1;
        return;
    }
    // The first pattern of a name is the one stored: "All Ones" goes in as "FFFF".
    const auto it = std::ranges::find(cards::kBackgroundNames, text, &cards::BackgroundName::name);
    if (it != cards::kBackgroundNames.end()) {
        data.SetBackgroundPattern(std::string(it->pattern).c_str());
    }
}

void CPortGrid::StorePosRow(int32_t p, CPortData& data) {
    auto& pos = data.engine.medium.pos;
    const int32_t r = p + 1;
    // Both ways: a port set back to SONET is stored as SONET.
    pos.framingMode = GetCellText(r, cards::kColFraming) == "SDH" ? 1 : 0;
    pos.posMode = GetCellText(r, cards::kColClock) == "Loop Timed" ? 1 : 0;
    pos.crcSize = GetCellText(r, cards::kColPosCrc) == "16 Bits" ? kCrc16 : kCrc32;
    pos.encapsulation =
        GetCellText(r, cards::kColPosEncapsulation) == "Standard PPP" ? kEncapPpp : kEncapHdlc;
    pos.scramble = uint32_t(ReadInt(GetCellText(r, cards::kColScramble)));
    const std::string label = GetCellText(r, cards::kColPathSignal);
    pos.payloadType = uint8_t(label == "0x01 ATM"    ? kLabelAtm
                              : label == "0x16 PPP"  ? kLabelPpp
                              : label == "0xCF HDLC" ? kLabelHdlc
                                                     : ParsePathSignal(label));
    StoreDuplex(p);
}

void CPortGrid::StoreEthernetRow(int32_t p, CPortData& data) {
    FlowPortRecord& e = data.engine;
    const int32_t r = p + 1;
    StoreDuplex(p);
    e.dutType =
        ReadInt(GetCellText(r, cards::kColAddrResolution)) != 0 ? kDutResolution : kDutNoResolution;
    StoreAutoNegotiation(p);
    if (const int32_t codec = cards::CodecFromText(GetCellText(r, cards::kColCodec)); codec != 0) {
        e.medium.ethernet.codecType = uint8_t(codec);
    }
    const MacBytes mac = macFromText(GetCellText(r, cards::kColMac));
    std::copy(mac.begin(), mac.end(), e.medium.ethernet.macAddress);
    std::string tpid = GetCellText(r, cards::kColRxVlan);
    e.medium.ethernet.vlanTpid = uint16_t(std::strtoul(tpid.c_str(), nullptr, 16));
    if (data.Is10GigCard()) {
        if (Same(GetCellText(r, cards::kColInterface), "WAN")) {
            e.medium.ethernet.wanPhyInterface = 1;
            e.medium.ethernet.wanPhyScramble =
                uint8_t(ReadInt(GetCellText(r, cards::kColScramble)));
            e.medium.ethernet.wanPhyMode = GetCellText(r, cards::kColFraming) == "SDH" ? 1 : 0;
        } else {
            e.medium.ethernet.wanPhyInterface = 0;
        }
    }
}

void CPortGrid::StoreRow(int32_t p, CPortData& data) {
    FlowPortRecord& e = data.engine;
    const int32_t r = p + 1;
    if (object_.m_params.steppedLoading == 1) {
        e.loadMode = -1;
    } else {
        int32_t n = 0;
        e.loadMode = std::sscanf(GetCellText(r, cards::kColTestLoad).c_str(), "Seq %d", &n) == 1
                         ? n - 1
                         : -1;
    }
    e.flowControl = uint8_t(ReadInt(GetCellText(r, cards::kColFlowControl)));
    e.usbMode = 0;
    e.recordFlag = ReadInt(GetCellText(r, cards::kColBgp));
    e.recordWord2 = int16_t(ReadInt(GetCellText(r, cards::kColAsId)) & kAsIdBits);
    if (data.Is10GigCard()) {
        e.medium.ethernet.lanPhyRateFlag = ReadInt(GetCellText(r, cards::kColDic)) != 0 ? 1 : 0;
    }
    StoreSpeed(p);
    StoreBackground(p, data);
    switch (data.GetPortClass()) {
    case kFlowPortAtm:
        StoreAtmCells(p);
        break;
    case kFlowPortPos:
        StorePosRow(p, data);
        break;
    case kFlowPortEthernet:
        StoreEthernetRow(p, data);
        break;
    default:
        break;
    }
    const std::string state = GetCellText(r, cards::kColReadState);
    const int32_t read = state == "Inactive"    ? kReadInactive
                         : state == "Listening" ? kReadListening
                                                : kReadActive;
    if (object_.m_portState.size() <= size_t(p)) {
        object_.m_portState.resize(size_t(p) + 1, kReadActive);
    }
    object_.m_portState[size_t(p)] = read;
    if (multicastLoaded_ && read != kReadInactive &&
        CWickmereIn::IsListedCardType(data.CardModel())) {
        const int32_t version = cards::IgmpVersionFromText(GetCellText(r, cards::kColMulticast));
        object_.SetIgmpVersion(p, uint8_t(version));
        if (version != 0) {
            object_.InsertId(p);
        }
    }
    e.ipv6Enable = uint8_t(ReadInt(GetCellText(r, cards::kColIpv6)));
    e.recordWord = GetCellText(r, cards::kColInterface) == "Copper" ? 1 : 0;
}

bool CPortGrid::SavePortInfo() {
    if (!window_) {
        return true; // nothing shown, nothing to store
    }
    if (loadedPorts_ != PortCount()) {
        // The rows are those of an earlier port list: they store nothing, the grid shows the
        // ports it has now.
        LoadPortInfo();
        return true;
    }
    if (editorActive()) {
        transferEditorText();
    }
    if (multicastLoaded_) {
        object_.ClearIdList();
    }
    // The rows are stored up to one whose name is empty or repeated; the refusal says why.
    for (int32_t p = 0; p < PortCount(); ++p) {
        const std::string name = GetCellText(p + 1, cards::kColPort);
        if (name.empty()) {
            Message(kEmptyPortName);
            return false;
        }
        if (IsDuplicatePortName(name, p + 1)) {
            Message(kDuplicatePortName + name);
            return false;
        }
        StoreRow(p, *Port(p));
    }
    return true;
}

int32_t CPortGrid::GetCrcSize(int32_t p) const {
    const CPortData* port = Port(p);
    if (port == nullptr) {
        return kCrc32;
    }
    if (!window_) {
        return int32_t(port->engine.medium.pos.crcSize);
    }
    return GetCellText(p + 1, cards::kColPosCrc) == "16 Bits" ? kCrc16 : kCrc32;
}

int32_t CPortGrid::GetCodec(int32_t p) const {
    const CPortData* port = Port(p);
    if (port == nullptr) {
        return 0;
    }
    if (!window_) {
        return port->engine.medium.ethernet.codecType;
    }
    const int32_t codec = cards::CodecFromText(GetCellText(p + 1, cards::kColCodec));
    return codec != 0 ? codec : 1;
}

void CPortGrid::RefreshTestLoadCells() {
    {
        tbxui::GridUpdateLock lock(*this);
        for (int32_t p = 0; p < PortCount(); ++p) {
            if (Same(value(p + 1, cards::kColTestLoad), "Step") &&
                object_.m_params.steppedLoading == 1) {
                break;
            }
            SetupTestLoadCell(p);
        }
    }
    redraw();
}

void CPortGrid::StoreMacCells() {
    if (editorActive()) {
        transferEditorText();
    }
    for (int32_t p = 0; p < PortCount(); ++p) {
        CPortData& port = *Port(p);
        if (port.GetPortClass() == kFlowPortEthernet) {
            const MacBytes mac = macFromText(value(p + 1, cards::kColMac));
            std::copy(mac.begin(), mac.end(), port.engine.medium.ethernet.macAddress);
        }
    }
    flags_.macChanged = 1;
}

void CPortGrid::ShowColumnFamilies(bool ethernet, bool atm, bool pos, bool bgp) {
    struct Family {
        bool shown;
        std::vector<int32_t> columns;
    };
    const std::array<Family, 5> families = {{
        {true, {0, 1, 2, 3, 4, 5, 6, 7, 9, 10, 14}},
        {ethernet, {8, 11, 12, 13, 15, 16}},
        {pos, {11, 18, 19, 20, 21, 22, 23, 24}},
        {atm, {21, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32}},
        {bgp, {33, 34}},
    }};
    std::array<bool, cards::kLastColumn + 1> marked{};
    for (const auto& family : families) {
        for (int32_t c : family.columns) {
            marked[size_t(c)] = marked[size_t(c)] || family.shown;
        }
    }
    int32_t last = 0;
    for (int32_t c = 0; c <= cards::kLastColumn; ++c) {
        setColHidden(c, !marked[size_t(c)]);
        if (marked[size_t(c)]) {
            last = c;
        }
    }
    fitColWidths({0, last, std::min(rowCount(), cards::kMinimumRows), last}, false);
    widenLastColumn();
    redraw();
}

} // namespace wickmere

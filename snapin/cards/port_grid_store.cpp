// The Cards grid's store back into the port records: each row by card family with its name,
// background and line cells, the CRC size and codec a row gives, and the MAC address cells.
#include "cards/port_grid.h"

#include "cards/port_grid_values.h"
#include "core/address_text.h"
#include "core/atm_port.h"
#include "core/port_data.h"
#include "core/setup.h"
#include "core/wan_port.h"
#include "sheet/page_host.h"

#include <algorithm>
#include <cstdio>

namespace wickmere {

using namespace cards;

namespace {

constexpr int32_t kAsIdBits = 0xFFFF;

} // namespace

// ---------------------------------------------------------------------------------------------
// Storing

bool CPortGrid::IsDuplicatePortName(std::string_view name, int32_t row) const {
    for (int32_t r = kRowStart; r <= rowCount(); ++r) {
        if (r != row && SameText(GetCellText(r, cards::kColPort), name)) {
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
    pos.scramble = uint32_t(CellInteger(GetCellText(r, cards::kColScramble)));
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
    e.dutType = CellInteger(GetCellText(r, cards::kColAddrResolution)) != 0 ? kDutResolution
                                                                            : kDutNoResolution;
    StoreAutoNegotiation(p);
    if (const int32_t codec = cards::CodecFromText(GetCellText(r, cards::kColCodec)); codec != 0) {
        e.medium.ethernet.codecType = uint8_t(codec);
    }
    const MacBytes mac = macFromText(GetCellText(r, cards::kColMac));
    std::copy(mac.begin(), mac.end(), e.medium.ethernet.macAddress);
    std::string tpid = GetCellText(r, cards::kColRxVlan);
    e.medium.ethernet.vlanTpid = uint16_t(std::strtoul(tpid.c_str(), nullptr, 16));
    if (data.Is10GigCard()) {
        if (SameText(GetCellText(r, cards::kColInterface), "WAN")) {
            e.medium.ethernet.wanPhyInterface = 1;
            e.medium.ethernet.wanPhyScramble =
                uint8_t(CellInteger(GetCellText(r, cards::kColScramble)));
            e.medium.ethernet.wanPhyMode = GetCellText(r, cards::kColFraming) == "SDH" ? 1 : 0;
        } else {
            e.medium.ethernet.wanPhyInterface = 0;
        }
    }
}

void CPortGrid::StoreRow(int32_t p, CPortData& data) {
    FlowPortRecord& e = data.engine;
    const int32_t r = p + 1;
    if (setup_.Parameters().test.steppedLoading == 1) {
        e.loadMode = -1;
    } else {
        int32_t n = 0;
        e.loadMode = std::sscanf(GetCellText(r, cards::kColTestLoad).c_str(), "Seq %d", &n) == 1
                         ? n - 1
                         : -1;
    }
    e.flowControl = uint8_t(CellInteger(GetCellText(r, cards::kColFlowControl)));
    e.usbMode = 0;
    e.recordFlag = CellInteger(GetCellText(r, cards::kColBgp));
    e.recordWord2 = int16_t(CellInteger(GetCellText(r, cards::kColAsId)) & kAsIdBits);
    if (data.Is10GigCard()) {
        e.medium.ethernet.lanPhyRateFlag = CellInteger(GetCellText(r, cards::kColDic)) != 0 ? 1 : 0;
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
    if (setup_.Ports().state.size() <= size_t(p)) {
        setup_.Ports().state.resize(size_t(p) + 1, kReadActive);
    }
    setup_.Ports().state[size_t(p)] = read;
    if (multicastLoaded_ && read != kReadInactive && Setup::IsListedCardType(data.CardModel())) {
        const int32_t version = cards::IgmpVersionFromText(GetCellText(r, cards::kColMulticast));
        setup_.SetIgmpVersion(p, uint8_t(version));
        if (version != 0) {
            setup_.InsertId(p);
        }
    }
    e.ipv6Enable = uint8_t(CellInteger(GetCellText(r, cards::kColIpv6)));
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
        setup_.ClearIdList();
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
            if (SameText(value(p + 1, cards::kColTestLoad), "Step") &&
                setup_.Parameters().test.steppedLoading == 1) {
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

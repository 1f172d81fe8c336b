// The Cards grid's rules for single cells: what a change while editing does, which finished
// values it refuses, the paste check of MAC addresses, the cell buttons, and the fills of the
// MAC Address, POS-PPP and AS ID columns.
#include "cards/port_grid.h"

#include "core/address_text.h"
#include "core/atm_port.h"
#include "core/port_data.h"
#include "core/rand15.h"
#include "core/setup.h"
#include "sheet/page_host.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstring>

namespace wickmere {

using namespace cards;

namespace {

constexpr int32_t kMacBytes = 6;
constexpr int32_t kPairCommands = 5;
constexpr int32_t kAllBytesCommand = 11;
constexpr int32_t kRandomAllBytes = 6;
constexpr int32_t kRandomDraws = 100;
constexpr uint64_t kGroupBit = uint64_t{1} << 40;
constexpr int32_t kMaxAsId = 65535;
constexpr uint32_t kMaxTpid = 65535;
constexpr int32_t kMinInterleave = 1;
constexpr int32_t kMaxInterleave = 8191;
constexpr size_t kPortNameLimit = 79;

bool IsHex(char ch) { return std::isxdigit(static_cast<unsigned char>(ch)) != 0; }

std::string MacText(const MacBytes& mac) {
    char text[16];
    std::snprintf(text, sizeof text, "%02X%02X%02X%02X%02X%02X", mac[0], mac[1], mac[2], mac[3],
                  mac[4], mac[5]);
    return text;
}

std::string Trim(const std::string& text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

} // namespace

bool IsTwelveHexDigits(int32_t column, std::string_view text) {
    if (column != kColMac) {
        return true;
    }
    return text.size() == 12 && std::ranges::all_of(text, IsHex);
}

bool CPortGrid::storeValue(int32_t r, int32_t c, std::string& text, int32_t type) {
    return type != tbxui::kStoreTyped || r == 0 || IsTwelveHexDigits(c, text);
}

void CPortGrid::onModifyCell(int32_t r, int32_t c, std::string& text) {
    if (r == 0 || r > PortCount()) {
        return;
    }
    CPortData& port = *Port(r - 1);
    bool modified = true;
    switch (c) {
    case kColModel:
        if (const CardModelRow* row = FindCardModelByText(text);
            row != nullptr && row->code != port.CardModel()) {
            ChangeModel(r, row->code);
            context_.changes.groupsReload = 1;
        }
        if (hooks_.trafficChanged) {
            hooks_.trafficChanged();
        }
        context_.changes.wanReload = 1;
        break;
    case kColTestLoad:
        if (int32_t n = 0; std::sscanf(text.c_str(), "Seq %d", &n) == 1) {
            port.engine.loadMode = n - 1;
        } else {
            Message(std::string("Invalid load for port: ") + port.engine.portName +
                    "\r\nPlease edit \"Custom Loads Table\" properly.");
        }
        break;
    case kColInterface:
        ModifyInterface(r, text);
        break;
    case kColReadState:
        ModifyReadState(r, text);
        return;
    case kColSpeed:
        if (text == "1000M") {
            SetCell(r, kColDuplex, "Full");
        }
        Enable(r, kColDuplex, text != "1000M");
        context_.changes.groupsReload = 1;
        SetCell(r, kColSpeed, text);
        StoreSpeedRow(r);
        break;
    case kColIpv6:
        if (text != value(r, c) && std::atoi(text.c_str()) == 0 &&
            setup_.IsTxPortOfIpv6Flow(r - 1)) {
            Message("To disable IPv6 support on a port, you must delete all IPv6 flows on the "
                    "port.");
            text = value(r, c);
        }
        break;
    case kColMulticast:
        if (text != value(r, c)) {
            if (IsMulticastReceiver(r - 1) && text == "None") {
                Message("This port is used in a defined IP Multicast Group, so has to support "
                        "IGMP.");
                text = value(r, c);
            } else {
                context_.changes.igmpPortListRebuilt = 1;
            }
        }
        break;
    case kColRxVlan: {
        if (text.empty()) {
            break;
        }
        std::string clean = text.substr(std::min(text.find_first_not_of(" \t"), text.size()));
        std::string kept;
        for (size_t k = 0; k < clean.size(); ++k) {
            if (IsHex(clean[k]) || (k == 1 && (clean[k] == 'x' || clean[k] == 'X'))) {
                kept += clean[k];
            }
        }
        if (kept != text) {
            text = kept;
        }
        break;
    }
    case kColCodec:
        if (const int32_t codec = CodecFromText(text);
            codec != 0 && port.GetPortClass() == kFlowPortEthernet) {
            port.engine.medium.ethernet.codecType = uint8_t(codec);
        }
        break;
    case kColPosEncapsulation:
        SyncPathSignalToEncapsulation(r, text == "Standard PPP");
        break;
    case kColPathSignal:
        if (text == "Custom") {
            const auto digits = hooks_.customPathSignal ? hooks_.customPathSignal() : std::nullopt;
            text = digits ? "0x" + *digits + " Custom" : "0xCF HDLC";
        }
        break;
    case kColAtmVcInterleave: {
        const auto bad = std::ranges::find_if(text, [](char ch) { return !std::isdigit(ch); });
        if (bad != text.end()) {
            text = std::string(text.begin(), bad);
            modified = false;
        }
        break;
    }
    case kColBgp:
        flags_.bgpChanged = 1;
        break;
    default:
        break;
    }
    if (modified) {
        Modified();
    }
}

void CPortGrid::ModifyInterface(int32_t r, const std::string& text) {
    CPortData& port = *Port(r - 1);
    const int32_t model = port.CardModel();
    if (In(kSelectableInterfaceModels, model)) {
        const bool copper = text == "Copper";
        if (!copper) {
            SetCell(r, kColSpeed, "1000M");
            SetCell(r, kColDuplex, "Full");
        }
        SetCell(r, kColInterface, text);
        Enable(r, kColSpeed, copper);
        Enable(r, kColDuplex, copper && value(r, kColSpeed) != "1000M");
        StoreSpeedRow(r);
    } else if (port.Is10GigCard()) {
        const bool wan = text == "WAN";
        SetCell(r, kColScramble, "1");
        Enable(r, kColScramble, wan);
        Enable(r, kColFraming, wan);
    }
}

void CPortGrid::ModifyReadState(int32_t r, const std::string& text) {
    auto& states = setup_.Ports().state;
    if (states.size() <= size_t(r - 1)) {
        states.resize(size_t(r), 1);
    }
    int32_t& state = states[size_t(r - 1)];
    if (text == "Inactive" || text == "Listening") {
        state = text == "Inactive" ? 0 : 2;
        if (IsPortUsedByFlow(r - 1)) {
            Message("This port is used in a defined flow so the port must be set to active");
            state = 1;
            SetCell(r, kColReadState, "Active");
            if (editorActive() && currentRow() == r && currentCol() == kColReadState) {
                refreshEditor();
            }
            redraw();
            return;
        }
    } else if (text == "Active") {
        state = 1;
    }
    if (hooks_.trafficChanged) {
        hooks_.trafficChanged();
    }
    if (text != value(r, kColReadState)) {
        if (value(r, kColMulticast) != "None") {
            context_.changes.igmpPortListRebuilt = 1;
        }
        context_.changes.flowsPortRefresh = 1;
        context_.changes.wanReload = 1;
    }
    Modified();
}

bool CPortGrid::ValidatePort(int32_t r, std::string& text) {
    const std::string name = Trim(text);
    if (name.empty()) {
        Message(kEmptyPortName);
        return false;
    }
    if (IsDuplicatePortName(name, r)) {
        Message(kDuplicatePortName + name);
        return false;
    }
    CPortData& port = *Port(r - 1);
    const size_t n = std::min(name.size(), kPortNameLimit);
    std::memcpy(port.engine.portName, name.data(), n);
    port.engine.portName[n] = '\0';
    fitColWidths({0, kColPort, rowCount(), kColPort});
    if (size_t(r - 1) < setup_.Ports().records.size()) {
        setup_.Ports().aliases[setup_.Ports().records[size_t(r - 1)]->FormatName()] = name;
    }
    text = name;
    flags_.portNameChanged = 1;
    redraw();
    return true;
}

bool CPortGrid::ValidateMac(int32_t r, std::string& text) {
    // The editor shows six groups of two places between dashes; a group left blank reads 0.
    std::string groups;
    for (size_t k = 0; k < text.size(); k += 3) {
        std::string group = text.substr(k, 2);
        if (group == "  ") {
            group[0] = '0';
        }
        groups += group + (k + 3 < text.size() ? "-" : "");
    }
    std::erase(groups, ' ');
    std::array<unsigned, kMacBytes> bytes{};
    std::sscanf(groups.c_str(), "%X-%X-%X-%X-%X-%X", &bytes[0], &bytes[1], &bytes[2], &bytes[3],
                &bytes[4], &bytes[5]);
    MacBytes mac{};
    for (size_t k = 0; k < mac.size(); ++k) {
        mac[k] = uint8_t(std::min(bytes[k], 255u));
    }
    char shown[24];
    std::snprintf(shown, sizeof shown, "%02X-%02X-%02X-%02X-%02X-%02X", mac[0], mac[1], mac[2],
                  mac[3], mac[4], mac[5]);
    text = shown;
    std::copy(mac.begin(), mac.end(), Port(r - 1)->engine.medium.ethernet.macAddress);
    flags_.macChanged = 1;
    return true;
}

bool CPortGrid::ValidateRxVlan(std::string& text) {
    if (text.empty()) {
        text = "0";
        return true;
    }
    const auto x = text.find('x');
    if (text.size() > (x != std::string::npos ? 6u : 4u)) {
        Message("\"Rx VLAN E-Type\" value can only be 2 bytes long in HEX.");
        return false;
    }
    const std::string digits = x != std::string::npos ? text.substr(x + 1) : text;
    if (std::strtoul(digits.c_str(), nullptr, 16) > kMaxTpid) {
        Message("\"Rx VLAN E-Type\" value cannot be greater than " + std::to_string(kMaxTpid) +
                ".");
        return false;
    }
    return true;
}

bool CPortGrid::validateCell(int32_t r, int32_t c) {
    if (r == 0 || r > PortCount()) {
        return true;
    }
    Modified();
    if (!editorActive()) {
        return true;
    }
    std::string text = editorText();
    const auto keep = [&](bool ok) {
        if (ok && text != editorText()) {
            editorTyped(text);
        }
        return ok;
    };
    switch (c) {
    case kColPort:
        return keep(ValidatePort(r, text));
    case kColReadState:
        flags_.readStateChanged = 1;
        return true;
    case kColIpv6:
        if (std::atoi(text.c_str()) != (Port(r - 1)->engine.ipv6Enable != 0 ? 1 : 0)) {
            flags_.ipv6Changed = 1;
        }
        return true;
    case kColMac:
        return keep(ValidateMac(r, text));
    case kColBackground:
        if (text == "Random" &&
            (Port(r - 1)->CardModel() == 60 || Port(r - 1)->CardModel() == 62)) {
            Message("ATM ports do not support \"Random\" Background.");
            editorTyped(value(r, c));
            return false;
        }
        return true;
    case kColRxVlan:
        return keep(ValidateRxVlan(text));
    case kColAtmVcInterleave: {
        const int32_t v = std::atoi(text.c_str());
        if (v < kMinInterleave || v > kMaxInterleave) {
            Message("\"VC Interleave\" value is invalid.\nEnter a number from " +
                    std::to_string(kMinInterleave) + " to " + std::to_string(kMaxInterleave) + ".");
            return false;
        }
        return true;
    }
    case kColAsId: {
        const int32_t v = std::clamp(std::atoi(text.c_str()), 1, kMaxAsId);
        text = std::to_string(v);
        Port(r - 1)->engine.recordWord2 = int16_t(v);
        return keep(true);
    }
    default:
        return true;
    }
}

void CPortGrid::onButtonClicked(int32_t r, int32_t c) {
    if (r == 0 || r > PortCount()) {
        return;
    }
    switch (c) {
    case kColAddrResolution:
    case kColFlowControl:
    case kColPosEncapsulation:
    case kColScramble:
    case kColBgp:
        Modified();
        break;
    case kColMultiuser:
        OnMultiuserClicked(r);
        break;
    case kColIpv6:
        // A check box is finished with its click: the cell checks of a typed value apply here.
        if (value(r, c) == "0" && setup_.IsTxPortOfIpv6Flow(r - 1)) {
            Message("To disable IPv6 support on a port, you must delete all IPv6 flows on the "
                    "port.");
            SetCell(r, c, "1");
        } else if (std::atoi(value(r, c).c_str()) !=
                   (Port(r - 1)->engine.ipv6Enable != 0 ? 1 : 0)) {
            flags_.ipv6Changed = 1;
        }
        Modified();
        break;
    case kColPosPpp:
        if (value(r, kColPosEncapsulation) == "Standard PPP" && hooks_.pppSetup &&
            hooks_.pppSetup(r - 1)) {
            Modified();
        }
        break;
    case kColAtmIdleCell:
        if (hooks_.idleCell && hooks_.idleCell(r - 1)) {
            Modified();
        }
        break;
    default:
        break;
    }
}

// ---------------------------------------------------------------------------------------------
// Fills

void CPortGrid::OnMacCopyDown() {
    Modified();
    const Ranges ranges = CommandRanges(kColMac);
    if (!ranges.empty()) {
        const std::string source = value(std::max(ranges[0].top, kRowStart), ranges[0].left);
        Visit(ranges, true, [&](int32_t r, int32_t c) { SetCell(r, c, source); });
    }
    StoreMacCells();
}

void CPortGrid::OnMacFill(int32_t field, int32_t step) {
    Modified();
    const int32_t column = LeftmostSelectedColumn();
    const Ranges ranges = CommandRanges(column >= 0 ? column : kColMac);
    if (!ranges.empty()) {
        beginTransaction("Fill");
        MacBytes running = macFromText(value(std::max(ranges[0].top, kRowStart), ranges[0].left));
        bool first = true;
        const auto add = [&](uint8_t& b) { b = uint8_t(b + step); };
        Visit(ranges, false, [&](int32_t r, int32_t c) {
            if (first) {
                first = false;
                return;
            }
            if (!IsCellEnabled(r, c)) {
                return;
            }
            MacBytes cell = macFromText(value(r, c));
            if (field < kMacBytes) {
                const size_t k = size_t(kMacBytes - 1 - field);
                add(running[k]);
                cell[k] = running[k];
            } else if (field < kMacBytes + kPairCommands) {
                const size_t k = size_t(kMacBytes - 1 - (field - kMacBytes));
                const bool carry = step > 0 ? running[k] == 255 : running[k] == 0;
                if (carry) {
                    add(running[k - 1]);
                }
                cell[k - 1] = running[k - 1];
                add(running[k]);
                cell[k] = running[k];
            } else if (field == kAllBytesCommand) {
                std::ranges::for_each(running, add);
                cell = running;
            }
            SetCell(r, c, MacText(cell));
        });
        commitTransaction();
        redraw();
    }
    StoreMacCells();
}

void CPortGrid::OnMacFillRandom(int32_t field) {
    Modified();
    const int32_t column = LeftmostSelectedColumn();
    const Ranges ranges = CommandRanges(column >= 0 ? column : kColMac);
    const uint32_t seed =
        seed_ ? seed_()
              : uint32_t(std::chrono::system_clock::to_time_t(std::chrono::system_clock::now()));
    wickmere::srand(seed);
    beginTransaction("Fill");
    Visit(ranges, true, [&](int32_t r, int32_t c) {
        MacBytes cell = macFromText(GetCellText(r, c));
        uint64_t v = 0;
        for (int32_t draw = 0; draw < kRandomDraws; ++draw) {
            if (field == kRandomAllBytes) {
                const uint64_t r1 = uint32_t(wickmere::rand());
                const uint64_t r2 = uint32_t(wickmere::rand());
                const uint64_t r3 = uint32_t(wickmere::rand());
                v = ((r1 * 65536 + r2) * 65536 + r3);
            } else {
                v = uint64_t(uint32_t(wickmere::rand()) & 0xFF) << (8 * field);
            }
            if ((v & kGroupBit) == 0) {
                break;
            }
        }
        if (field == kRandomAllBytes) {
            char text[16];
            std::snprintf(text, sizeof text, "%012llX",
                          static_cast<unsigned long long>(v & 0xFFFFFFFFFFFFull));
            SetCell(r, c, text);
            return;
        }
        const size_t k = size_t(kMacBytes - 1 - field);
        cell[k] = uint8_t(v >> (8 * field));
        SetCell(r, c, MacText(cell));
    });
    commitTransaction();
    redraw();
    StoreMacCells();
}

void CPortGrid::OnSetupCopyDown() {
    Modified();
    const int32_t column = LeftmostSelectedColumn();
    const Ranges ranges = CommandRanges(column >= 0 ? column : kColPosPpp);
    if (ranges.empty()) {
        return;
    }
    const int32_t source = std::max(ranges[0].top, kRowStart);
    const FlowPppSettings& from = Port(source - 1)->engine.medium.pos.ppp;
    Visit(ranges, false, [&](int32_t r, int32_t) {
        CPortData& port = *Port(r - 1);
        if (r != source && port.GetPortClass() == kFlowPortPos) {
            FlowPppSettings& to = port.engine.medium.pos.ppp;
            const uint8_t negotiate = to.negotiateIpAddress;
            const auto own = std::to_array(to.ownIpAddress);
            std::memcpy(&to, &from, offsetof(FlowPppSettings, reserved3));
            to.negotiateIpAddress = negotiate;
            std::copy(own.begin(), own.end(), to.ownIpAddress);
            std::copy(std::begin(from.peerIpAddress), std::end(from.peerIpAddress),
                      to.peerIpAddress);
            to.restartTimer = from.restartTimer;
            to.retryCount = from.retryCount;
        }
    });
}

void CPortGrid::OnAsId(int32_t command) {
    Modified();
    if (currentRow() <= 0) {
        return;
    }
    const int32_t step = command == kCmdAsIdIncrement ? 1 : command == kCmdAsIdDecrement ? -1 : 0;
    const Ranges ranges = CommandRanges(currentCol());
    for (const auto& range : ranges) {
        const int32_t top = std::max(range.top, kRowStart);
        const std::string first = GetCellText(top, range.left);
        if (range.left == kColAsId) {
            int32_t v = std::atoi(first.c_str());
            for (int32_t r = top; r <= range.bottom; ++r) {
                SetCell(r, kColAsId, std::to_string(v));
                v += step;
                if (v < 1) {
                    v = kMaxAsId;
                } else if (v > kMaxAsId) {
                    v = 1;
                }
            }
        } else if (step == 0 && range.left >= kColAtmCellScramble &&
                   range.left <= kColAtmPathSignal) {
            const CATMPort* source = nullptr;
            for (int32_t r = top; r <= range.bottom; ++r) {
                if (!IsCellEnabled(r, range.left)) {
                    continue;
                }
                if (range.left != kColAtmIdleCell) {
                    SetCell(r, range.left, first);
                    continue;
                }
                CPortData& port = *Port(r - 1);
                CATMPort* atm = port.GetPortClass() == kFlowPortAtm ? FindAtmPort(port) : nullptr;
                if (atm == nullptr) {
                    continue;
                }
                if (source == nullptr) {
                    source = atm;
                    continue;
                }
                atm->idleGfc = source->idleGfc;
                atm->idleVpi = source->idleVpi;
                atm->idleVci = source->idleVci;
                atm->idlePti = source->idlePti;
                atm->idleClp = source->idleClp;
                atm->idlePayload = source->idlePayload;
            }
        }
    }
}

} // namespace wickmere

// Per-port line settings on the text link: duplex, speed, the MII registers of the port's PHY,
// collision injection, the transmit selection, the built-in address, and the port reset that
// brings every setting of a port back to its defaults.
#include "base/ht_command_args.h"
#include "base/result_codes.h"
#include "catalogue/qvtbx_constants.h"
#include "catalogue/structs/fst_structs.h"
#include "link/link_port.h"
#include "link/reply_reader.h"

#include <array>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <string>

namespace qvtbx {
namespace {

constexpr int32_t kMiiAddresses = 32;
constexpr uint16_t kMiiFullDuplex = 0x0100;
constexpr uint16_t kMiiAutoNegotiation = 0x1000;
constexpr int32_t kNoMiiState = -1;
constexpr int32_t kBadMiiAddress = -20;

int32_t Done(int32_t result) { return result < 0 ? result : 0; }

bool IsMiiCardType(int32_t type) { return type == CT_FASTX || type == CT_GIGABIT; }

// Reads " word %x %x ..." from a reply, the word in any case, into every place of values;
// false when the word or a number is missing.
bool ScanEchoReply(ReplyReader& reader, std::string_view word, std::span<uint32_t* const> values) {
    reader.SkipSpace();
    return reader.ScanLiteral(word, true) && reader.ScanHexFields(values);
}

// How a port of each card model is brought back to its defaults.
enum class ResetFamily { kNone, kEthernet10, kFastEthernet, kStream, kTokenRing, kVg, kAtm };

struct ResetDefaults {
    ResetFamily family;
    int32_t data_length;
};

constexpr ResetDefaults ResetOf(int32_t model) {
    switch (model) {
    case 1:
    case 2:
    case 3:
    case 4:
    case 10:
    case 21:
        return {ResetFamily::kEthernet10, 60};
    case 5:
    case 6:
        return {ResetFamily::kFastEthernet, 60};
    case 7:
    case 22:
    case 23:
    case 24:
        return {ResetFamily::kStream, 60};
    case 8:
        return {ResetFamily::kTokenRing, 54};
    case 9:
        return {ResetFamily::kVg, 60};
    case 11:
    case 12:
    case 16:
    case 17:
    case 18:
    case 19:
    case 20:
    case 33:
    case 39:
    case 46:
        return {ResetFamily::kAtm, 53};
    default:
        return {ResetFamily::kNone, 60};
    }
}

// Models that also get their layer-3 address cleared ("MDL ... 2 0").
constexpr bool HasLayer3Address(int32_t model) {
    return model == 10 || model == 21 || model == 23 || model == 24;
}

} // namespace

// --- Duplex and speed ---------------------------------------------------------------------

int32_t LinkPort::DuplexMode(int32_t mode, int32_t hub, int32_t slot, int32_t port) {
    if (mode != 0 && mode != 1) {
        return rc::kBadArgument;
    }
    const int32_t checked = CheckPortCommand(hub, slot, port);
    if (checked < 0) {
        return checked;
    }
    const std::string address = PortAddressText(hub, slot, port);
    int32_t result =
        SendCommand(CheckedClass(), "DPM %s %c", address.c_str(), mode == 0 ? 'F' : 'H');
    if (result >= 0) {
        result = SendCommand(CheckedClass(), "LNM %s %c", address.c_str(), mode == 0 ? 'N' : 'Y');
    }
    if (result < 0 || slot == -1) {
        return result;
    }
    const int32_t card_type = card_table_.GetCardType(hub, slot);
    if (card_type == CT_FASTX) {
        CardDriver* card = nullptr;
        const int32_t usable = UsableCard(hub, slot, &card);
        if (usable < 0) {
            return usable;
        }
        int32_t mii = 0;
        uint16_t control = 0;
        if (card->GetMiiAddress(port, &mii) < 0 || card->GetMiiControl(port, &control) < 0) {
            return kNoMiiState;
        }
        if (mii < kMiiAddresses) {
            control = mode == 0 ? static_cast<uint16_t>(control | kMiiFullDuplex)
                                : static_cast<uint16_t>(control & ~kMiiFullDuplex);
            card->SetMiiControl(port, control);
            control = static_cast<uint16_t>(control & ~kMiiAutoNegotiation);
            card->SetMiiControl(port, control);
            result = WriteMII(mii, 0, control, hub, slot, port);
            if (result < 0) {
                return result;
            }
            if (mode == 1) {
                result = SendCommand(CheckedClass(), "LNM %s %c",
                                     PortAddressText(hub, slot, port).c_str(), 'Y');
            }
        }
    } else if (card_type == CT_TOKENRING) {
        const int16_t flags = card_table_.GetTokenRingFlags(hub, slot, port);
        result = SendCommand(CheckedClass(), "TRC %s %X %c %c", address.c_str(),
                             card_table_.GetPortSpeed(hub, slot, port) == kSpeed4Mhz ? 4u : 16u,
                             flags >= 0 && (flags & 0x20) != 0 ? 'Y' : 'N', mode == 1 ? 'H' : 'F');
    }
    card_table_.SetPortHalfDuplex(hub, slot, port, static_cast<int16_t>(mode));
    return result;
}

int32_t LinkPort::SetSpeed(int32_t speed, int32_t hub, int32_t slot, int32_t port) {
    const int32_t checked = CheckPortCommand(hub, slot, port);
    if (checked < 0) {
        return checked;
    }
    CardDriver* card = nullptr;
    const int32_t usable = UsableCard(hub, slot, &card);
    return usable < 0 ? usable : card->SetSpeed(port, speed);
}

// --- MII registers ------------------------------------------------------------------------

int32_t LinkPort::FindMIIAddress(int32_t* address, uint16_t* control, int32_t hub, int32_t slot,
                                 int32_t port) {
    if (address == nullptr || control == nullptr) {
        return rc::kBadArgument;
    }
    const int32_t card_type = card_table_.GetCardType(hub, slot);
    if (!IsMiiCardType(card_type)) {
        return card_type == CT_NOT_PRESENT ? rc::kNoSuchPort : rc::kNotSupported;
    }
    const int32_t remote = CheckRemote();
    if (remote < 0) {
        return remote;
    }
    const int32_t result =
        SendCommand(kClassChecked, "MIF %s", FormatHubSlotPort(hub, slot, port).c_str());
    if (result < 0) {
        return result;
    }
    uint32_t echo[3] = {}, found = 0, error = 0, word = 0;
    uint32_t* const fields[] = {&echo[0], &echo[1], &echo[2], &found, &error, &word};
    ReplyReader reader(reply_);
    if (!ScanEchoReply(reader, "mif", fields) || echo[0] != static_cast<uint32_t>(hub) ||
        echo[1] != static_cast<uint32_t>(slot) || echo[2] != static_cast<uint32_t>(port)) {
        return rc::kBadReply;
    }
    if (found > 512 || error != 0) {
        return kBadMiiAddress;
    }
    CardDriver* card = nullptr;
    const int32_t usable = UsableCard(hub, slot, &card);
    if (usable < 0) {
        return usable;
    }
    card->SetMiiAddress(port, static_cast<int32_t>(found & 0xFFFF));
    card->SetMiiControl(port, static_cast<uint16_t>(word));
    *address = static_cast<int32_t>(found);
    *control = static_cast<uint16_t>(word);
    return 0;
}

int32_t LinkPort::WriteMII(int32_t address, int32_t reg, int32_t value, int32_t hub, int32_t slot,
                           int32_t port) {
    if (discovery_state_ != kDiscoveryDone) {
        return rc::kNotDiscovered;
    }
    const int32_t card_type = card_table_.GetCardType(hub, slot);
    if (!IsMiiCardType(card_type)) {
        return card_type == CT_NOT_PRESENT ? rc::kNoSuchPort : rc::kNotSupported;
    }
    const int32_t remote = CheckRemote();
    if (remote < 0) {
        return remote;
    }
    CardDriver* card = nullptr;
    const int32_t usable = UsableCard(hub, slot, &card);
    if (usable < 0) {
        return usable;
    }
    int32_t kept = 0;
    const bool control_register = card->GetMiiAddress(port, &kept) >= 0 &&
                                  static_cast<uint16_t>(kept) == static_cast<uint16_t>(address) &&
                                  reg == 0;
    const std::string text = FormatHubSlotPort(hub, slot, port);
    const uint32_t word = static_cast<uint32_t>(value) & 0xFFFF;
    int32_t result = 0;
    if (control_register) {
        const bool full = (word & kMiiFullDuplex) != 0;
        result = SendCommand(CheckedClass(), "DPM %s %c", text.c_str(), full ? 'F' : 'H');
        if (result >= 0) {
            result = SendCommand(CheckedClass(), "LNM %s %c", text.c_str(), full ? 'N' : 'Y');
        }
    }
    if (result >= 0) {
        result =
            SendCommand(CheckedClass(), "MIW %s %" PRIX32 " %" PRIX32 " %" PRIX32, text.c_str(),
                        static_cast<uint32_t>(address), static_cast<uint32_t>(reg), word);
    }
    if (result < 0) {
        return result;
    }
    if (control_register) {
        card->SetMiiAddress(port, address & 0xFFFF);
        card->SetMiiControl(port, static_cast<uint16_t>(word));
    }
    return 0;
}

int32_t LinkPort::ReadMII(int32_t address, int32_t reg, uint16_t* value, int32_t hub, int32_t slot,
                          int32_t port) {
    if (value == nullptr) {
        return rc::kBadArgument;
    }
    if (discovery_state_ != kDiscoveryDone) {
        return rc::kNotDiscovered;
    }
    const int32_t card_type = card_table_.GetCardType(hub, slot);
    if (!IsMiiCardType(card_type)) {
        return card_type == CT_NOT_PRESENT ? rc::kNoSuchPort : rc::kNotSupported;
    }
    const int32_t remote = CheckRemote();
    if (remote < 0) {
        return remote;
    }
    const int32_t result = SendCommand(kClassChecked, "MIR %s %" PRIX32 " %" PRIX32,
                                       FormatHubSlotPort(hub, slot, port).c_str(),
                                       static_cast<uint32_t>(address), static_cast<uint32_t>(reg));
    if (result < 0) {
        return result;
    }
    uint32_t echo[5] = {}, word = 0;
    uint32_t* const fields[] = {&echo[0], &echo[1], &echo[2], &echo[3], &echo[4], &word};
    ReplyReader reader(reply_);
    if (!ScanEchoReply(reader, "mir", fields) || echo[0] != static_cast<uint32_t>(hub) ||
        echo[1] != static_cast<uint32_t>(slot) || echo[2] != static_cast<uint32_t>(port) ||
        echo[3] != static_cast<uint32_t>(address) || echo[4] != static_cast<uint32_t>(reg)) {
        return rc::kBadReply;
    }
    CardDriver* card = nullptr;
    const int32_t usable = UsableCard(hub, slot, &card);
    if (usable < 0) {
        return usable;
    }
    int32_t kept = 0;
    if (card->GetMiiAddress(port, &kept) < 0) {
        return kNoMiiState;
    }
    if (kept == address && reg == 0) {
        card->SetMiiControl(port, static_cast<uint16_t>(word));
    }
    *value = static_cast<uint16_t>(word);
    return 0;
}

// --- Collisions ---------------------------------------------------------------------------

int32_t LinkPort::Collision(const uint32_t* record, int32_t hub, int32_t slot, int32_t port) {
    if (record == nullptr) {
        return rc::kBadArgument;
    }
    if (discovery_state_ != kDiscoveryDone) {
        return rc::kNotDiscovered;
    }
    if (slot != -1 && (card_table_.GetPortProperty(hub, slot, port) & 0x1000) == 0) {
        return rc::kNotSupported;
    }
    const int32_t remote = CheckRemote();
    if (remote < 0) {
        return remote;
    }
    const uint32_t count = record[2], mode = record[3];
    if (mode > 1) {
        return rc::kBadArgument;
    }
    const std::string address = PortAddressText(hub, slot, port);
    if (mode == 0) {
        return Done(SendCommand(CheckedClass(), "COL %s D", address.c_str()));
    }
    int32_t result = SendCommand(CheckedClass(), "COL %s E", address.c_str());
    if (result >= 0) {
        result = SendCommand(CheckedClass(), "CLD %s %" PRIX32, address.c_str(), count);
    }
    return Done(result);
}

// --- Transmit selection and built-in address -----------------------------------------------

int32_t LinkPort::SelectTransmit(int32_t mode, int32_t hub, int32_t slot, int32_t port) {
    const int32_t remote = CheckRemote();
    if (remote < 0) {
        return remote;
    }
    if (mode < 0 || mode > 2 || hub < 0 || hub >= GetNumHubs() || slot < 0 ||
        slot >= GetNumSlots(hub) || port < 0 || port >= GetNumPorts(hub, slot)) {
        return rc::kBadArgument;
    }
    static constexpr const char* kTxMux[] = {"A", "E", "C"};
    const std::string address = FormatHubSlotPort(hub, slot, port);
    int32_t result = 0;
    switch (PortType(hub, slot, port)) {
    case CT_NOT_PRESENT:
        return rc::kNoSuchPort;
    case CT_ACTIVE:
        result = SendCommand(kClassChecked, "TXMUX %s %s", address.c_str(), kTxMux[mode]);
        break;
    case CT_PASSIVE:
        result = mode == 0   ? SendLine("hdis %s", address.c_str())
                 : mode == 1 ? SendLine("henb %s t", address.c_str())
                             : SendLine("henb %s c", address.c_str());
        break;
    default:
        return rc::kNotSupported;
    }
    return Done(result);
}

int32_t LinkPort::SelectTransmitPort(int32_t number, int32_t mode) {
    if (number < 1 || number > 2048) {
        return rc::kBadArgument;
    }
    const int32_t index = number - 1;
    return SelectTransmit(mode, index / 40, (index / 2) % 20, index % 2);
}

int32_t LinkPort::GetBuiltInAddress(int32_t* record, int32_t hub, int32_t slot, int32_t port) {
    if (record == nullptr) {
        return rc::kBadArgument;
    }
    const int32_t result =
        SendCommand(kClassChecked, "MAG %s D", FormatHubSlotPort(hub, slot, port).c_str());
    if (result < 0) {
        return result;
    }
    // " mag %x %x %x", then the six address bytes as "%02x" each.
    constexpr int32_t kByteDigits = 2;
    uint32_t echo[3] = {};
    uint32_t bytes[6] = {};
    uint32_t* const address[] = {&echo[0], &echo[1], &echo[2]};
    uint32_t* const byte_fields[] = {&bytes[0], &bytes[1], &bytes[2],
                                     &bytes[3], &bytes[4], &bytes[5]};
    ReplyReader reader(reply_);
    if (!ScanEchoReply(reader, "mag", address) || !reader.ScanHexFields(byte_fields, kByteDigits)) {
        return 0;
    }
    if (echo[0] != static_cast<uint32_t>(hub) || echo[1] != static_cast<uint32_t>(slot) ||
        echo[2] != static_cast<uint32_t>(port)) {
        return rc::kBadReply;
    }
    const bool reversed = PortCardType(hub, slot, port) == CT_TOKENRING;
    for (int32_t i = 0; i < 6; ++i) {
        record[i] = static_cast<int32_t>(bytes[reversed ? 5 - i : i]);
    }
    return 1;
}

int32_t LinkPort::GetCardModels(int32_t* models) {
    if (models == nullptr) {
        return rc::kBadArgument;
    }
    for (int32_t hub = 0; hub < 4; ++hub) {
        for (int32_t slot = 0; slot < 20; ++slot) {
            models[hub * 20 + slot] = GetCardModel(nullptr, hub, slot, 0);
        }
    }
    return 0;
}

// --- Port reset ---------------------------------------------------------------------------

int32_t LinkPort::PortEntry(int32_t code, void* first, int32_t hub, int32_t slot, int32_t port,
                            int32_t (LinkPort::*text)(int32_t, int32_t, int32_t, int32_t),
                            int32_t value) {
    const int32_t path = UsesStructurePath(hub, slot, port);
    if (path < 0) {
        return path;
    }
    return path > 0 ? DispatchToCard(hub, slot, port, code, first, nullptr, nullptr)
                    : (this->*text)(value, hub, slot, port);
}

int32_t LinkPort::ResetMiiControl(int32_t kind, uint16_t full_word, int32_t hub, int32_t slot,
                                  int32_t port) {
    CardDriver* card = nullptr;
    const int32_t usable = UsableCard(hub, slot, &card);
    if (usable < 0) {
        return usable;
    }
    int32_t mii = 0;
    uint16_t kept = 0;
    if (card->GetMiiAddress(port, &mii) < 0 || card->GetMiiControl(port, &kept) < 0) {
        return kNoMiiState;
    }
    if (mii < kMiiAddresses &&
        WriteMII(mii, 0, kind == 1 ? full_word : kept, hub, slot, port) < 0) {
        return kNoMiiState;
    }
    int32_t off[4] = {0, hub, slot, port};
    PortEntry(kHtSymbol, off, hub, slot, port, &LinkPort::Symbol, 0);
    return Gap(96, hub, slot, port);
}

int32_t LinkPort::ResetStreamCard(int32_t kind, int32_t model, int32_t hub, int32_t slot,
                                  int32_t port) {
    CardDriver* card = nullptr;
    const int32_t usable = UsableCard(hub, slot, &card);
    if (usable < 0) {
        return usable;
    }
    FSTAlternateTx alternate{};
    alternate.uiDataLength = 60;
    SetStructure(FST_ALTERNATE_TX, 0, 0, 0, &alternate, sizeof alternate, hub, slot, port);
    uint8_t control[2] = {0, 64};
    SetStructure(FST_CONTROL_AUX, 0, 0, 0, control, sizeof control, hub, slot, port);
    uint8_t zeros[8] = {};
    if (model == CM_Kappa_430 || model == CM_Kappa_420A) {
        SetStructure(L3_DEFINE_IP_STREAM, 0, 0, 0, nullptr, 0, hub, slot, port);
        SetCommand(L3_CAPTURE_OFF_TYPE, 0, 0, 0, nullptr, hub, slot, port);
    } else {
        SetStructure(FST_CAPTURE_PARAMS, 0, 0, 0, zeros, sizeof zeros, hub, slot, port);
    }
    SetStructure(FST_VLAN, 0, 0, 0, zeros, sizeof zeros, hub, slot, port);
    return ResetMiiControl(kind, model == CM_Kappa_420A ? 0x0100 : 0x2100, hub, slot, port);
}

int32_t LinkPort::ResetTokenRing(int32_t kind, int32_t hub, int32_t slot, int32_t port) {
    if (kind == 1) {
        const int32_t property[4] = {1, 0, 1, 1};
        SetTokenRingProperty(property, hub, slot, port);
        const int32_t advanced[8] = {0, 1, 2, 0, 0, 0, 0, 0};
        SetTokenRingAdvancedControl(advanced, hub, slot, port);
        int32_t llc[4] = {1, 0, 0, 0};
        TokenRingEntry(kHtSetTokenRingLlc, llc, hub, slot, port);
        int32_t mac[16] = {1, 1};
        mac[14] = 1;
        mac[15] = 64;
        TokenRingEntry(kHtSetTokenRingMac, mac, hub, slot, port);
        int32_t errors[5] = {0, 0, hub, slot, port};
        TokenRingEntry(kHtSetTokenRingErrors, errors, hub, slot, port);
        int32_t route[33] = {};
        TokenRingEntry(kHtSetTokenRingSrcRouteAddr, route, hub, slot, port);
    }
    return Gap(40, hub, slot, port);
}

int32_t LinkPort::TokenRingEntry(int32_t code, int32_t* record, int32_t hub, int32_t slot,
                                 int32_t port) {
    const int32_t path = UsesStructurePath(hub, slot, port);
    if (path < 0) {
        return path;
    }
    if (path > 0) {
        return DispatchToCard(hub, slot, port, code, record, nullptr, nullptr);
    }
    switch (code) {
    case kHtSetTokenRingLlc:
        return SetTokenRingLLC(record, hub, slot, port);
    case kHtSetTokenRingMac:
        return SetTokenRingMAC(record, hub, slot, port);
    case kHtSetTokenRingErrors:
        return SetTokenRingErrors(record[0], record[1], hub, slot, port);
    default:
        return SetTokenRingSrcRouteAddr(0, record + 1, hub, slot, port);
    }
}

int32_t LinkPort::ResetReceivePort(int32_t hub, int32_t slot, int32_t port) {
    if (receive_port_ != std::array<int32_t, 3>{hub, slot, port}) {
        return 0;
    }
    switch (PortType(hub, slot, port)) {
    case CT_NOT_PRESENT:
        return rc::kNoSuchPort;
    case CT_ACTIVE:
        return Done(
            SendCommand(kClassChecked, "RXMUX %s OFF", FormatHubSlotPort(hub, slot, port).c_str()));
    case CT_PASSIVE:
        // A passive port is a hub port, which has no receive switch of its own to turn off.
        return 0;
    default:
        return rc::kNotSupported;
    }
}

int32_t LinkPort::ResetPort(int32_t kind, int32_t hub, int32_t slot, int32_t port) {
    if (kind != 1 && kind != 2) {
        return rc::kBadArgument;
    }
    const int32_t checked = CheckPortCommand(hub, slot, port);
    if (checked < 0) {
        return checked;
    }
    Run(0, hub, slot, port);
    const int32_t model = card_table_.GetCardModel(hub, slot);
    int32_t layer3 = 0;
    if (HasLayer3Address(model)) {
        layer3 =
            SendCommand(kClassChecked, "MDL %s 2 0", FormatHubSlotPort(hub, slot, port).c_str());
        uint8_t address[44] = {};
        Layer3SetAddress(address, hub, slot, port);
    }
    if (model == 0 || model == -1) {
        return rc::kNoSuchPort;
    }
    const ResetDefaults defaults = ResetOf(model);
    int32_t result = 0;
    switch (defaults.family) {
    case ResetFamily::kNone:
        return rc::kNotSupported;
    case ResetFamily::kEthernet10: {
        DuplexMode(1, hub, slot, port);
        Gap(96, hub, slot, port);
        SelectTransmit(0, hub, slot, port);
        result = ResetReceivePort(hub, slot, port);
        break;
    }
    case ResetFamily::kFastEthernet:
        result = ResetMiiControl(kind, 0x2100, hub, slot, port);
        break;
    case ResetFamily::kStream:
        result = ResetStreamCard(kind, model, hub, slot, port);
        break;
    case ResetFamily::kTokenRing:
        result = ResetTokenRing(kind, hub, slot, port);
        break;
    case ResetFamily::kVg: {
        DuplexMode(1, hub, slot, port);
        const int32_t vg[3] = {0, 0, 0};
        SetVGProperty(vg, hub, slot, port);
        result = GapAndScale(3, 2, hub, slot, port);
        break;
    }
    case ResetFamily::kAtm:
        result = Gap(100, hub, slot, port);
        break;
    }
    if (result < 0) {
        return result;
    }
    ResetTransmitDefaults(defaults.data_length, hub, slot, port);
    return HasLayer3Address(model) ? layer3 : 0;
}

void LinkPort::ResetTransmitDefaults(int32_t data_length, int32_t hub, int32_t slot, int32_t port) {
    static int32_t zero_bytes[32] = {};
    Latency(0, nullptr, hub, slot, port);
    TransmitMode(0, hub, slot, port);
    DataLength(data_length, hub, slot, port);
    FillPattern(1, zero_bytes, hub, slot, port);
    BurstCount(100, hub, slot, port);
    BurstGapAndScale(1, 3, hub, slot, port);
    MultiBurstCount(100, hub, slot, port);
    Align(0, hub, slot, port);
    Dribble(0, hub, slot, port);
    CRC(0, hub, slot, port);
    ClearPort(hub, slot, port);
    ::HTVfdArgs vfd{};
    vfd.data = zero_bytes;
    for (int32_t number = 1; number <= 3; ++number) {
        VFD(number, &vfd, hub, slot, port);
    }
    const int32_t trigger[8] = {};
    Trigger(1, 0, trigger, hub, slot, port);
    Trigger(2, 0, trigger, hub, slot, port);
    const uint32_t collision[4] = {};
    Collision(collision, hub, slot, port);
    CollisionBackoffAggr(0, hub, slot, port);
}

// --- Layer-3 address ----------------------------------------------------------------------

int32_t LinkPort::Layer3SetAddress(uint8_t* record, int32_t hub, int32_t slot, int32_t port) {
    const int32_t remote = CheckRemote();
    if (remote < 0) {
        return remote;
    }
    if (record == nullptr) {
        return rc::kBadArgument;
    }
    constexpr size_t kControl = 22; // the address bytes; iControl and four words follow at 24
    int32_t words[5] = {};
    std::memcpy(words, record + kControl + 2, sizeof words);
    if (words[4] != 0) {
        words[0] |= 1;
        std::memcpy(record + kControl + 2, &words[0], sizeof words[0]);
    }
    std::string text;
    char part[16];
    for (size_t i = 0; i < kControl; ++i) {
        std::snprintf(part, sizeof part, "%02X", record[i]);
        text += part;
        if (i == 1 || i == 5 || i == 9 || i == 13 || i == 17) {
            text += ' ';
        }
    }
    for (int32_t i = 0; i < 4; ++i) {
        std::snprintf(part, sizeof part, " %" PRIX32, static_cast<uint32_t>(words[i]));
        text += part;
    }
    return Done(SendCommand(kClassChecked, "MDL %s 0 0 2 %s",
                            FormatHubSlotPort(hub, slot, port).c_str(), text.c_str()));
}

int32_t LinkPort::Layer3GetAddress(uint8_t* record, int32_t hub, int32_t slot, int32_t port) {
    constexpr int32_t kAddressInfo = 0x1700, kAddressSize = 44;
    const int32_t remote = CheckRemote();
    if (remote < 0) {
        return remote;
    }
    if (record == nullptr) {
        return rc::kBadArgument;
    }
    CardDriver* card = nullptr;
    const int32_t usable = UsableCard(hub, slot, &card);
    if (usable < 0) {
        return usable;
    }
    return GetStructure(kAddressInfo, 0, 0, 0, record, kAddressSize, hub, slot, port);
}

} // namespace qvtbx

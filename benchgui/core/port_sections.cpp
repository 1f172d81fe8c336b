#include "benchgui/core/port_sections.h"

#include "benchgui/core/module_helpers.h"

#include "benchgui/core/card_types.h"
#include "tbx/ck/conversions.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>
#include <type_traits>

namespace benchgui {

namespace {

constexpr int16_t kProtocolIp = 5;
constexpr int32_t kSlotsPerHub = 20;
constexpr int32_t kSlotsPerChassis = 80;
constexpr int32_t kHubsPerChassis = 4;
constexpr size_t kMacDigits = 12;
constexpr size_t kGenericLength = 98;
constexpr size_t kShortGenericLength = 73;
constexpr uint16_t kLinkFullDuplexPause = 0x01A0;
constexpr uint16_t kLinkFullDuplex = 0x0020;
constexpr uint8_t kAutoNegotiationOn = 1;
constexpr uint8_t kTimeToLive = 64;
constexpr char kSraDefault[] = "c2f0";

constexpr char kGenericFullDuplex[] =
    "00000000000000000000000000000000000000000000000000000000011010000000000000040004000000000000AA"
    "AA03";
constexpr char kGenericHalfDuplex[] =
    "00000000000000000000000000000000000000000000000000000000010010000000000000040004000000000000AA"
    "AA03";
static_assert(sizeof kGenericFullDuplex - 1 == kGenericLength);
static_assert(sizeof kGenericHalfDuplex - 1 == kGenericLength);

// The fields of "Generic" in their positions (1-based first position, digits).
enum class Slot : uint8_t { Digit, Hex, Decimal, DecimalReadHex };
struct GenericField {
    size_t first;
    size_t digits;
    Slot slot;
    size_t offset; // within PortStructure
    size_t bytes;  // 1, 2 or the length of a byte array (two digits a byte)
    bool array;
};

#define FIELD_AT(member) offsetof(PortStructure, member), sizeof(PortStructure::member)
constexpr GenericField kGeneric[] = {
    {1, 1, Slot::Digit, FIELD_AT(iProtocol), false},
    {2, 12, Slot::Hex, FIELD_AT(MACSourceAddr), true},
    {14, 12, Slot::Hex, FIELD_AT(MACDestinationAddr), true},
    {26, 8, Slot::Hex, FIELD_AT(IPSourceAddr), true},
    {34, 8, Slot::Hex, FIELD_AT(IPRouterAddr), true},
    {42, 8, Slot::Hex, FIELD_AT(IPXNetworkSource), true},
    {50, 8, Slot::Hex, FIELD_AT(IPXNetworkDestination), true},
    {58, 1, Slot::Digit, FIELD_AT(iSpeedLevel), false},
    {59, 1, Slot::Digit, FIELD_AT(iDuplexLevel), false},
    {60, 1, Slot::Digit, FIELD_AT(cObeyPauseControl), false},
    {61, 1, Slot::Digit, FIELD_AT(cUseAutoNegotiation), false},
    {62, 2, Slot::Hex, FIELD_AT(ucIPXTransportCtl), false},
    {64, 2, Slot::Hex, FIELD_AT(ucIPXPacketType), false},
    {66, 4, Slot::Hex, FIELD_AT(uiIPXDestSocket), false},
    {70, 4, Slot::Hex, FIELD_AT(uiIPXSourceSocket), false},
    {74, 4, Slot::Hex, FIELD_AT(uiUDPSourcePort), false},
    {78, 4, Slot::Hex, FIELD_AT(uiUDPDestPort), false},
    {82, 3, Slot::Decimal, FIELD_AT(iHub), false},
    {85, 3, Slot::Decimal, FIELD_AT(iSlot), false},
    {88, 3, Slot::Decimal, FIELD_AT(iPort), false},
    {91, 2, Slot::DecimalReadHex, FIELD_AT(c8023Format), false},
    {93, 6, Slot::Hex, FIELD_AT(ucLLCHeader), true},
};
#undef FIELD_AT

// The fields fill the value's positions one after another, without gaps.
constexpr bool tilesGeneric() {
    size_t next = 1;
    for (const GenericField& f : kGeneric) {
        if (f.first != next) {
            return false;
        }
        next += f.digits;
    }
    return next == kGenericLength + 1;
}
static_assert(tilesGeneric());

uint8_t* at(PortStructure& row, size_t offset) { return reinterpret_cast<uint8_t*>(&row) + offset; }
const uint8_t* at(const PortStructure& row, size_t offset) {
    return reinterpret_cast<const uint8_t*>(&row) + offset;
}

int64_t loadScalar(const PortStructure& row, const GenericField& f) {
    if (f.bytes == 1) {
        return *at(row, f.offset);
    }
    int16_t v = 0;
    std::memcpy(&v, at(row, f.offset), sizeof v);
    return f.slot == Slot::Hex ? int64_t(uint16_t(v)) : int64_t(v);
}

void storeScalar(PortStructure& row, const GenericField& f, int64_t v) {
    if (f.bytes == 1) {
        *at(row, f.offset) = uint8_t(v);
        return;
    }
    const auto w = int16_t(uint16_t(v));
    std::memcpy(at(row, f.offset), &w, sizeof w);
}

constexpr char kHexDigits[] = "0123456789ABCDEF";

// Upper-case hexadecimal digits of the value, at least `width` of them (zeros in front).
std::string upperHex(uint64_t value, size_t width) {
    char text[16];
    size_t at = sizeof text;
    do {
        text[--at] = kHexDigits[value & 0xF];
        value >>= 4;
    } while (value != 0 && at > 0);
    std::string out(width > sizeof text - at ? width - (sizeof text - at) : 0, '0');
    out.append(text + at, sizeof text - at);
    return out;
}

std::string hexByte(uint8_t b) { return {kHexDigits[b >> 4], kHexDigits[b & 0xF]}; }

// The widest value of a field of `digits` decimal places (the table's are at most three).
constexpr int64_t kWidest[] = {0, 9, 99, 999};
constexpr bool fitsWidest() {
    for (const GenericField& f : kGeneric) {
        const bool decimal = f.slot == Slot::Decimal || f.slot == Slot::DecimalReadHex;
        if (decimal && f.digits >= std::size(kWidest)) {
            return false;
        }
    }
    return true;
}
static_assert(fitsWidest());

// Writes `v` (0 or more, below 10 to the `digits`) into the `digits` places at `out` in decimal,
// or its low `digits` hexadecimal digits, zeros in front.
void putDecimal(char* out, size_t digits, uint64_t v) {
    for (size_t i = digits; i > 0; --i, v /= 10) {
        out[i - 1] = char('0' + v % 10);
    }
}

void putHex(char* out, size_t digits, uint64_t v) {
    for (size_t i = digits; i > 0; --i, v >>= 4) {
        out[i - 1] = kHexDigits[v & 0xF];
    }
}

// The value's fields into the 98 places at `text`, which they fill.
void putGenericText(const PortStructure& row, char* text) {
    for (const GenericField& f : kGeneric) {
        char* const out = text + f.first - 1;
        switch (f.slot) {
        case Slot::Digit:
            *out = char('0' + std::clamp<int64_t>(loadScalar(row, f), 0, 9));
            break;
        case Slot::Decimal:
        case Slot::DecimalReadHex:
            // A value wider than its place would shift every field after it.
            putDecimal(out, f.digits,
                       uint64_t(std::clamp<int64_t>(loadScalar(row, f), 0, kWidest[f.digits])));
            break;
        case Slot::Hex:
            if (f.array) {
                const uint8_t* const bytes = at(row, f.offset);
                for (size_t b = 0; b < f.bytes; ++b) {
                    out[2 * b] = kHexDigits[bytes[b] >> 4];
                    out[2 * b + 1] = kHexDigits[bytes[b] & 0xF];
                }
            } else {
                putHex(out, f.digits, uint64_t(loadScalar(row, f)));
            }
            break;
        }
    }
}

// The number parse of "&H" and a group of hexadecimal digits.
int64_t hexGroup(std::string_view group) {
    return int64_t(tbx::ck::valWithHex("&H" + std::string(group)));
}

std::string_view part(std::string_view text, size_t first, size_t digits) {
    return first - 1 < text.size() ? text.substr(first - 1, digits) : std::string_view();
}

bool allZeroDigits(std::string_view digits) {
    return std::all_of(digits.begin(), digits.end(), [](char c) { return c == '0'; });
}

void setMac(uint8_t (&mac)[6], std::string_view hex12) {
    for (size_t b = 0; b < sizeof mac; ++b) {
        mac[b] = uint8_t(hexGroup(hex12.substr(b * 2, 2)));
    }
}

// Reads the fields that lie within the first `length` positions of the table.
void readGenericFields(std::string_view text, PortStructure& row, size_t length) {
    for (const GenericField& f : kGeneric) {
        if (f.first + f.digits - 1 > length) {
            continue;
        }
        const std::string_view digits = part(text, f.first, f.digits);
        switch (f.slot) {
        case Slot::Digit:
            storeScalar(row, f, int64_t(tbx::ck::val(digits.substr(0, 1))));
            break;
        case Slot::DecimalReadHex:
            storeScalar(row, f, hexGroup(digits));
            break;
        case Slot::Decimal:
            break; // the reader takes hub, slot and port from the port itself
        case Slot::Hex:
            if (f.array) {
                for (size_t b = 0; b < f.bytes; ++b) {
                    *at(row, f.offset + b) = uint8_t(hexGroup(part(digits, b * 2 + 1, 2)));
                }
            } else {
                storeScalar(row, f, hexGroup(digits));
            }
            break;
        }
    }
}

// The unsigned value of the leading hexadecimal digits; nothing beyond 32 bits.
std::optional<uint32_t> unsignedHex(std::string_view text) {
    uint64_t v = 0;
    for (const char c : text) {
        const int d = (c >= '0' && c <= '9')   ? c - '0'
                      : (c >= 'A' && c <= 'F') ? c - 'A' + 10
                      : (c >= 'a' && c <= 'f') ? c - 'a' + 10
                                               : -1;
        if (d < 0) {
            break;
        }
        v = v * 16 + uint64_t(d);
        if (v > UINT32_MAX) {
            return std::nullopt;
        }
    }
    return uint32_t(v);
}

void readNetsIPs(SigReader& r, PortStructure& row) {
    std::fill(std::begin(row.NetsIPs), std::end(row.NetsIPs), 0u);
    const std::string text = r.rawText("NetsIPs", "");
    size_t from = 0;
    for (uint32_t& address : row.NetsIPs) {
        const size_t comma = text.find(',', from);
        if (comma == std::string::npos) {
            break;
        }
        std::string_view entry = std::string_view(text).substr(from, comma - from);
        entry.remove_prefix(std::min(entry.size(), entry.find_first_not_of(" \t")));
        const std::optional<uint32_t> v = unsignedHex(entry);
        if (!v) {
            r.fault("NetsIPs");
        }
        address = v.value_or(0);
        from = comma + 1;
    }
}

void writeNetsIPs(SigKeyLines& w, const PortStructure& row) {
    // Each network in at most eight hexadecimal digits, and a comma.
    constexpr size_t kNetworks = std::extent_v<decltype(PortStructure::NetsIPs)>;
    constexpr size_t kDigits = 2 * sizeof(uint32_t);
    std::array<char, kNetworks*(kDigits + 1)> text;
    size_t used = 0;
    for (const uint32_t net : row.NetsIPs) {
        if (net != 0) {
            size_t digits = 1;
            while (digits < kDigits && (net >> (4 * digits)) != 0) {
                ++digits;
            }
            putHex(text.data() + used, digits, net);
            used += digits;
            text[used++] = ',';
        }
    }
    w.text("NetsIPs", std::string_view(text.data(), used));
}

// The Token Ring flags read as the forms' Boolean: -1 for any non-zero value.
void readTrueFlag(SigReader& r, std::string_view key, int32_t& field) {
    field = r.readInt(key, 0) != 0 ? -1 : 0;
}

void readTokenRing(SigReader& r, PortStructure& row, bool withSourceRouteOffset) {
    r.integer("EarlyTokenRelease", 0, row.TR.iTR_EarlyTokenRelease);
    readTrueFlag(r, "SendMonitorPolls", row.TR.bSendMonitorPolls);
    readTrueFlag(r, "MSAUPort", row.TR.bTR_MSAU_Port);
    readTrueFlag(r, "UseSNAPFrames", row.TR.bUseSNAPFrames);
    readTrueFlag(r, "UseSRA", row.TR.bUseSRA);
    const std::string sra =
        r.rawText("SRA", std::string(kSraDefault) + std::string(sizeof row.TR.cSRA * 2 - 4, '0'));
    for (size_t b = 0; b < sizeof row.TR.cSRA; ++b) {
        row.TR.cSRA[b] = uint8_t(hexGroup(part(sra, b * 2 + 1, 2)));
    }
    if (withSourceRouteOffset) {
        r.integer("SystemOffsetTRSourceRoute", 0, row.iTRSourceRouteOffset);
    }
}

void writeTokenRing(SigKeyLines& w, const PortStructure& row) {
    w.number("EarlyTokenRelease", row.TR.iTR_EarlyTokenRelease);
    w.number("SendMonitorPolls", row.TR.bSendMonitorPolls);
    w.number("MSAUPort", row.TR.bTR_MSAU_Port);
    w.number("UseSNAPFrames", row.TR.bUseSNAPFrames);
    w.number("UseSRA", row.TR.bUseSRA);
    std::string sra;
    for (const uint8_t b : row.TR.cSRA) {
        sra += hexByte(b);
    }
    w.text("SRA", sra);
    w.number("SystemOffsetTRSourceRoute", row.iTRSourceRouteOffset);
}

// The IP keys and their fields; "TimeToLive" alone has a default other than 0.
struct IpKey {
    const char* key;
    uint8_t PortStructure::*field;
    int32_t dflt;
};
const IpKey kIpKeys[] = {
    {"TimeToLive", &PortStructure::ucTimeToLive, kTimeToLive},
    {"Precedence", &PortStructure::ucPrecedence, 0},
    {"Delay", &PortStructure::ucDelay, 0},
    {"Throughput", &PortStructure::ucThroughput, 0},
    {"Reliability", &PortStructure::ucReliability, 0},
};

// The keys every layout carries after its port values: "NetsIPs" and, by card type, the ATM,
// ELAN and WAN keys.
void readCommonKeys(SigContext& context, SigReader& r, PortStructure& row, const PortInfo& port) {
    readNetsIPs(r, row);
    if (port.cardType == kCtAtmSignaling) {
        ReadSigSection(SigSection::ElanPortKeys, context);
        ReadSigSection(SigSection::AtmPortKeys, context);
    } else if (port.cardType == kCtWanFrameRelay) {
        ReadSigSection(SigSection::WanPortKeys, context);
    }
}

// The section's keys are gathered and replace those it held in one edit; the ATM, ELAN and WAN
// writers write theirs one by one behind the port's own, and the keys after them follow so.
bool writePortSection(SigContext& context) {
    const int32_t n = context.portIndex;
    SigKeyLines keys(context.doc, GetPortSectionName(context.ports, n), context.keyLines);
    PortStructure* row = context.data.portRow(n);
    if (row == nullptr) {
        return keys.replace(); // beyond the port table: the section keeps no keys
    }
    const PortInfo& port = context.ports[size_t(n - 1)];
    std::array<char, kGenericLength> generic;
    putGenericText(*row, generic.data());
    keys.text("Generic", std::string_view(generic.data(), generic.size()));
    if (port.cardType == kCtGigabit) {
        DeriveFiberNegotiation(*row);
    }
    if (port.cardType == kCtTokenRing) {
        writeTokenRing(keys, *row);
    }
    writeNetsIPs(keys, *row);
    const bool atm = port.cardType == kCtAtmSignaling;
    const bool wan = port.cardType == kCtWanFrameRelay;
    if (atm || wan) {
        if (!keys.replace()) {
            return false;
        }
        if (atm && (!WriteSigSection(SigSection::ElanPortKeys, context) ||
                    !WriteSigSection(SigSection::AtmPortKeys, context))) {
            return false;
        }
        if (wan && !WriteSigSection(SigSection::WanPortKeys, context)) {
            return false;
        }
    }
    if (IsDualMediaCard(port.cardModel) != 0) {
        keys.text("MediaType", std::to_string(row->ucMediaType));
    }
    if (row->iProtocol == kProtocolIp) {
        for (const IpKey& k : kIpKeys) {
            keys.text(k.key, std::to_string((*row).*k.field));
        }
    }
    return atm || wan ? keys.write() : keys.replace();
}

void readOnePort(SigContext& context, int32_t n) {
    PortStructure& row = *context.data.portRow(n);
    const PortInfo& port = context.ports[size_t(n - 1)];
    row.iHub = port.hub;
    row.iSlot = port.slot;
    row.iPort = port.port;
    SigReader r(context.doc, GetPortSectionName(context.ports, n), context.faults);
    const std::string generic = r.rawText("Generic", DefaultGenericText(port.cardModel));
    ReadGenericText(generic, row);
    if (allZeroDigits(part(generic, 2, kMacDigits))) {
        const uint8_t own[6] = {
            0, 0, 0, uint8_t(port.hub + 1), uint8_t(port.slot + 1), uint8_t(port.port + 1)};
        std::memcpy(row.MACSourceAddr, own, sizeof own);
    }
    if (allZeroDigits(part(generic, 14, kMacDigits))) {
        setMac(row.MACDestinationAddr, LongToHexPadded(uint32_t(n), int32_t(kMacDigits)));
    }
    if (port.cardType == kCtGigabit) {
        DeriveFiberNegotiation(row);
    }
    if (port.cardType == kCtTokenRing) {
        readTokenRing(r, row, true);
    }
    context.portIndex = n;
    readCommonKeys(context, r, row, port);
    if (IsDualMediaCard(port.cardModel) != 0) {
        r.integer("MediaType", 0, row.ucMediaType);
    }
    if (row.iProtocol == kProtocolIp) {
        for (const IpKey& k : kIpKeys) {
            r.integer(k.key, k.dflt, row.*k.field);
        }
    }
}

void readPortSections(SigContext& context) {
    const int32_t last = std::min<int32_t>(int32_t(context.ports.size()), kMaxPorts);
    for (int32_t n = 1; n <= last; ++n) {
        if (IsUsablePort(context.ports[size_t(n - 1)])) {
            readOnePort(context, n);
        }
    }
    context.portIndex = 0;
}

// Sections "Port n" of files before version 2107: one key per setting.
void readOldestSection(SigReader& r, PortStructure& row, const PortInfo& port, int32_t n) {
    r.integer("Protocol", 0, row.iProtocol);
    struct Hex {
        const char* key;
        uint8_t* bytes;
        size_t count;
        std::string dflt;
    };
    const Hex hexKeys[] = {
        {"MACSource", row.MACSourceAddr, 6, LongToHexPadded(uint32_t(n), int32_t(kMacDigits))},
        {"MACDestination", row.MACDestinationAddr, 6,
         LongToHexPadded(uint32_t(n + 1), int32_t(kMacDigits))},
        {"IPSource", row.IPSourceAddr, 4, "00000000"},
        {"IPRouter", row.IPRouterAddr, 4, "00000000"},
        {"IPXSource", row.IPXNetworkSource, 4, "00000000"},
        {"IPXDestination", row.IPXNetworkDestination, 4, "00000000"},
    };
    for (const Hex& h : hexKeys) {
        const std::string text = r.rawText(h.key, h.dflt);
        for (size_t b = 0; b < h.count; ++b) {
            h.bytes[b] = uint8_t(hexGroup(part(text, b * 2 + 1, 2)));
        }
    }
    const bool fast = port.cardType == kCtTokenRing || port.cardType == kCtFastX;
    r.integer("Speed", fast ? 1 : 0, row.iSpeedLevel);
    r.integer("Duplex", 0, row.iDuplexLevel);
    r.integer("ObeyPauseFlowControl", 0, row.cObeyPauseControl);
    r.integer("AutoNegotiation", 0, row.cUseAutoNegotiation);
    if (row.cUseAutoNegotiation == 0) {
        row.cUseAutoNegotiation = kAutoNegotiationOn;
    }
}

// Sections "P n" of versions 2107 to 2240: the first 73 positions of "Generic".
void readShortGeneric(SigReader& r, PortStructure& row, int32_t n) {
    const std::string generic = r.rawText("Generic", std::string(kShortGenericLength, '0'));
    readGenericFields(generic, row, kShortGenericLength);
    const std::string own = LongToHexPadded(uint32_t(n), int32_t(kMacDigits));
    if (allZeroDigits(part(generic, 2, kMacDigits))) {
        setMac(row.MACSourceAddr, own);
    }
    if (allZeroDigits(part(generic, 14, kMacDigits))) {
        setMac(row.MACDestinationAddr, own);
    }
    if (row.cUseAutoNegotiation == 0) {
        row.cUseAutoNegotiation = kAutoNegotiationOn;
    }
}

// Each legacy section is read by its own layout, with the card type of the port it describes.
void readLegacyPortSections(SigContext& context) {
    int32_t chassis = 0;
    for (const PortInfo& p : context.ports) {
        chassis = std::max(chassis, p.hub / kHubsPerChassis + 1);
    }
    const int32_t version = context.data.SigFileVersion;
    for (int32_t n = 1; n <= chassis * kSlotsPerChassis; ++n) {
        const int16_t k = FindPortOfSlotNumber(context.ports, n);
        PortStructure* row = context.data.portRow(k);
        if (row == nullptr) {
            continue;
        }
        const PortInfo& port = context.ports[size_t(k - 1)];
        const bool oldest = version < kFirstGenericVersion;
        SigReader r(context.doc, (oldest ? "Port " : "P ") + std::to_string(n), context.faults);
        if (oldest) {
            readOldestSection(r, *row, port, n);
        } else if (version <= kLastShortGenericVersion) {
            readShortGeneric(r, *row, n);
        }
        if (port.cardType == kCtTokenRing) {
            readTokenRing(r, *row, false);
        }
        if (port.cardType == kCtGigabit) {
            DeriveFiberNegotiation(*row);
        }
        context.portIndex = k;
        readCommonKeys(context, r, *row, port);
    }
    context.portIndex = 0;
}

} // namespace

std::string LongToHexPadded(uint32_t value, int32_t width) {
    return upperHex(value, size_t(std::max(width, 1)));
}

int16_t FindPortOfSlotNumber(const PortInfoList& ports, int32_t n) {
    const int32_t hub = (n - 1) / kSlotsPerHub;
    const int32_t slot = (n - 1) % kSlotsPerHub;
    const int32_t last = std::min<int32_t>(int32_t(ports.size()), INT16_MAX);
    for (int32_t i = 1; i <= last; ++i) {
        const PortInfo& p = ports[size_t(i - 1)];
        if (p.hub == hub && p.slot == slot) {
            return int16_t(i);
        }
    }
    return 0;
}

std::string GenericText(const PortStructure& row) {
    std::string text(kGenericLength, '0');
    putGenericText(row, text.data());
    return text;
}

void ReadGenericText(std::string_view text, PortStructure& row) {
    readGenericFields(text, row, kGenericLength);
}

std::string_view DefaultGenericText(std::string_view cardModel) {
    const bool full = cardModel.find("180") != std::string_view::npos ||
                      cardModel.find("170") != std::string_view::npos;
    return full ? kGenericFullDuplex : kGenericHalfDuplex;
}

void DeriveFiberNegotiation(PortStructure& row) {
    const uint8_t on = row.cUseAutoNegotiation > kAutoNegotiationOn ? 1 : 0;
    row.AFN.ucMode = on;
    row.AFN.ucRestart = on;
    row.AFN.ucEnableCCode = 0;
    row.AFN.uiLinkConfiguration =
        row.cObeyPauseControl == 1 ? kLinkFullDuplexPause : kLinkFullDuplex;
}

void InstallPortSections() {
    SetSigSectionHandler(SigSection::PortSections, {readPortSections, writePortSection});
    SetSigSectionHandler(SigSection::LegacyPortSections, {readLegacyPortSections, nullptr});
}

} // namespace benchgui

#include "benchgui/core/elan_sections.h"

#include "benchgui/core/conversion_helpers.h"
#include "benchgui/core/sig_file.h"
#include "benchgui/core/sig_keys.h"
#include "benchgui/core/sig_sections.h"

#include <cstring>
#include <limits>

namespace benchgui {

namespace {

using Document = tbx::settings::profile::Document;

constexpr char kSetupSection[] = "Setup";
constexpr char kElanNamesKey[] = "ElanNames";
constexpr char kElanNameKey[] = "ElanName";
constexpr char kMacSourceKey[] = "MACSource";
constexpr char kAtmAddressKey[] = "ElanATMAddress";
constexpr int32_t kC3MtuDefault = 1;
constexpr int32_t kC7TimeoutDefault = 10;
constexpr int32_t kC13RetriesDefault = 1;
constexpr int32_t kC20ResponseDefault = 1;
constexpr int64_t kLargest16 = std::numeric_limits<int16_t>::max();

std::span<uint8_t> atmAddressBytes(ATMAddress& a) {
    return {reinterpret_cast<uint8_t*>(&a), sizeof a};
}
std::span<const uint8_t> atmAddressBytes(const ATMAddress& a) {
    return {reinterpret_cast<const uint8_t*>(&a), sizeof a};
}
static_assert(sizeof(ATMAddress) * 2 == kAtmAddressDigits);
static_assert(offsetof(ATMELANRegister, ManualAtmAddr) == 2);
static_assert(offsetof(ATMELANRegister, ucC5Name) == 24);
static_assert(offsetof(ATMELANRegister, ucC6MacAddr) == 56);

std::string hexText(std::span<const uint8_t> bytes) {
    std::string out;
    for (const uint8_t b : bytes) {
        out += ByteToHex2(b);
    }
    return out;
}

int hexDigit(char ch) {
    if (ch >= '0' && ch <= '9') {
        return ch - '0';
    }
    if (ch >= 'a' && ch <= 'f') {
        return ch - 'a' + 10;
    }
    if (ch >= 'A' && ch <= 'F') {
        return ch - 'A' + 10;
    }
    return -1;
}

// The number keys of a registration, in the order they are written and read.
struct NumberKey {
    const char* key;
    int32_t dflt;
    uint8_t ATMELANRegister::*byte;
    uint16_t ATMELANRegister::*word;
};
constexpr NumberKey kNumberKeys[] = {
    {"C2Type", 0, &ATMELANRegister::ucC2Type, nullptr},
    {"C3Mtu", kC3MtuDefault, &ATMELANRegister::ucC3Mtu, nullptr},
    {"C7ControlTimeout", kC7TimeoutDefault, nullptr, &ATMELANRegister::uiC7ControlTimeout},
    {"C13ArpRetryCount", kC13RetriesDefault, nullptr, &ATMELANRegister::uiC13ArpRetryCount},
    {"C20ArpResponseTime", kC20ResponseDefault, nullptr, &ATMELANRegister::uiC20ArpResponseTime},
    {"InitMethod", 0, &ATMELANRegister::ucInitMethod, nullptr},
};

// A value that does not fit its field leaves the field as it was.
void readNumber(const SigReader& r, const NumberKey& k, ATMELANRegister& record) {
    const int64_t v = r.readInt(k.key, k.dflt);
    if (k.byte != nullptr) {
        if (v >= 0 && v <= std::numeric_limits<uint8_t>::max()) {
            record.*k.byte = uint8_t(v);
        }
        return;
    }
    if (v >= std::numeric_limits<int16_t>::min() && v <= kLargest16) {
        record.*k.word = uint16_t(int16_t(v));
    }
}

void readElanPortKeys(SigContext& context) {
    PortStructure* row = context.data.portRow(context.portIndex);
    if (row == nullptr) {
        return;
    }
    ReadElanSettings(context.doc, row->AS.ElanRegister,
                     GetPortSectionName(context.ports, context.portIndex), *row, true);
}

bool writeElanPortKeys(SigContext& context) {
    const PortStructure* row = context.data.portRow(context.portIndex);
    return row == nullptr ||
           WritePortElanKeys(context.doc, row->AS.ElanRegister,
                             GetPortSectionName(context.ports, context.portIndex));
}

} // namespace

void ReadHexBytes(std::string_view text, std::span<uint8_t> bytes) {
    for (size_t k = 0; k < bytes.size(); ++k) {
        const std::string_view pair = 2 * k < text.size() ? text.substr(2 * k, 2) : "";
        int value = 0;
        for (const char ch : pair) {
            const int d = hexDigit(ch);
            if (d < 0) {
                break;
            }
            value = value * 16 + d;
        }
        bytes[k] = uint8_t(value);
    }
}

namespace {

std::vector<std::string> splitNames(const std::string& list) {
    std::vector<std::string> names;
    size_t start = 0;
    for (size_t comma = list.find(','); comma != std::string::npos; comma = list.find(',', start)) {
        names.push_back(list.substr(start, comma - start));
        start = comma + 1;
    }
    return names;
}

} // namespace

std::vector<std::string> ReadElanNames(const Document& doc) {
    return splitNames(doc.getString(kSetupSection, kElanNamesKey, "", kProfileTextBuffer));
}

std::vector<std::string> ReadAllElanNames(const Document& doc) {
    return splitNames(
        doc.getString(kSetupSection, kElanNamesKey, "", std::numeric_limits<size_t>::max()));
}

bool WriteElanNames(Document& doc, const std::vector<std::string>& names) {
    std::string list;
    for (const std::string& entry : names) {
        list += entry + ",";
    }
    return doc.writeString(kSetupSection, kElanNamesKey, list);
}

bool WriteElanSettings(Document& doc, const ATMELANRegister& record, std::string_view name,
                       bool addToList) {
    bool ok = true;
    if (addToList) {
        std::vector<std::string> names = ReadAllElanNames(doc);
        names.emplace_back(name);
        ok = WriteElanNames(doc, names);
    }
    SigWriter w(doc, std::string(name));
    for (const NumberKey& k : kNumberKeys) {
        w.number(k.key, k.byte != nullptr ? double(record.*k.byte) : double(record.*k.word));
    }
    w.text(kElanNameKey, name);
    w.text(kAtmAddressKey, hexText(atmAddressBytes(record.ManualAtmAddr)));
    return ok && w.ok();
}

void ReadElanSettings(const Document& doc, ATMELANRegister& record, std::string_view portSection,
                      const PortStructure& row, bool lookUp) {
    std::vector<LoadFault> unused;
    const SigReader port(doc, std::string(portSection), unused);
    const std::string section =
        lookUp ? port.rawText(kElanNameKey, "") : FixedBytesToText(record.ucC5Name);
    const SigReader elan(doc, section, unused);
    for (const NumberKey& k : kNumberKeys) {
        readNumber(elan, k, record);
    }
    TextToFixedBytes(record.ucC5Name, elan.rawText(kElanNameKey, ""));
    const std::string mac = port.rawText(kMacSourceKey, "");
    if (!mac.empty()) {
        ReadHexBytes(mac, record.ucC6MacAddr);
    } else {
        std::memcpy(record.ucC6MacAddr, row.MACSourceAddr, sizeof record.ucC6MacAddr);
    }
    ReadHexBytes(elan.rawText(kAtmAddressKey, std::string(kAtmAddressDigits, '0')),
                 atmAddressBytes(record.ManualAtmAddr));
}

bool WritePortElanKeys(Document& doc, const ATMELANRegister& record, std::string_view portSection) {
    SigWriter w(doc, std::string(portSection));
    w.text(kElanNameKey, FixedBytesToText(record.ucC5Name));
    w.text(kMacSourceKey, hexText(record.ucC6MacAddr));
    return w.ok();
}

std::vector<std::string> ConfigElanNames(const ConfigFile& data) {
    const Document doc(tbx::settings::profile::resolve(data.SigFilePath).string(),
                       kMaxSigFileBytes);
    return ReadElanNames(doc);
}

void ReadPortElan(const ConfigFile& config, const PortSetup& portSetup, const PortInfoList& ports,
                  ATMELANRegister& record, int32_t portIndex) {
    if (portIndex < 1 || portIndex > int32_t(ports.size())) {
        return;
    }
    const Document doc(tbx::settings::profile::resolve(config.SigFilePath).string(),
                       kMaxSigFileBytes);
    ReadElanSettings(doc, record, GetPortSectionName(ports, portIndex),
                     portSetup.PortTable[size_t(portIndex - 1)], false);
}

void InstallElanSections() {
    SetSigSectionHandler(SigSection::ElanPortKeys, {readElanPortKeys, writeElanPortKeys});
}

} // namespace benchgui

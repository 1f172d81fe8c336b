#include "flow_editor/header_templates.h"

#include <cctype>
#include <cstdlib>

namespace wickmere::flow_editor {

namespace {

constexpr size_t kMacBytes = 6;
constexpr size_t kPppProtocolDigits = 4;
constexpr size_t kPppPrefixDigits = 4;

// The text read as a hexadecimal number; 0 when it can't be read.
unsigned long HexValue(const std::string& text) {
    return std::strtoul(TruncateAtNonHex(text).c_str(), nullptr, 16);
}

void BigEndian16(uint8_t* at, unsigned long value) {
    at[0] = uint8_t(value >> 8);
    at[1] = uint8_t(value);
}

} // namespace

std::string TruncateAtNonHex(const std::string& text) {
    size_t n = 0;
    while (n < text.size() && std::isxdigit(static_cast<unsigned char>(text[n])) != 0) {
        ++n;
    }
    return text.substr(0, n);
}

std::string FilterMacText(const std::string& text) {
    std::string out = text;
    for (char& c : out) {
        if (c != '-' && (c < '0' || c > 'F')) {
            c = '0';
        }
    }
    return out;
}

void ParseMacText(const std::string& text, uint8_t* bytes) {
    for (size_t i = 0; i < kMacBytes; ++i) {
        const std::string pair = 2 * i < text.size() ? text.substr(2 * i, 2) : std::string();
        bytes[i] = uint8_t(HexValue(pair));
    }
}

bool EthernetTemplate::BuildHeader(uint8_t* block, size_t size) const {
    if (block == nullptr || size < kEthernetHeaderBytes) {
        return false;
    }
    ParseMacText(destination, block);
    ParseMacText(source, block + kMacBytes);
    BigEndian16(block + 2 * kMacBytes, HexValue(type) & 0xFFFF);
    return true;
}

bool LlcSnapTemplate::BuildHeader(uint8_t* block, size_t size) const {
    if (block == nullptr || size < kLlcSnapHeaderBytes) {
        return false;
    }
    ParseMacText(destination, block);
    ParseMacText(source, block + kMacBytes);
    BigEndian16(block + 12, length & 0xFFFF);
    block[14] = uint8_t(HexValue(dsap));
    block[15] = uint8_t(HexValue(ssap));
    block[16] = uint8_t(HexValue(control));
    const unsigned long ouiValue = HexValue(oui);
    block[17] = uint8_t(ouiValue >> 16);
    block[18] = uint8_t(ouiValue >> 8);
    block[19] = uint8_t(ouiValue);
    BigEndian16(block + 20, HexValue(pid) & 0xFFFF);
    return true;
}

void PppTemplate::SetProtocol(const std::string& text) {
    protocol = TruncateAtNonHex(text).substr(0, kPppProtocolDigits);
    std::string padded = protocol;
    if (padded.size() < kPppProtocolDigits) {
        padded.insert(0, kPppProtocolDigits - padded.size(), '0');
    }
    standard = standard.substr(0, kPppPrefixDigits) + padded;
}

bool PppTemplate::BuildHeader(uint8_t* block, size_t size) const {
    if (block == nullptr || size < kPppBlockBytes) {
        return false;
    }
    const std::string line = choice == 0 ? standard : std::string(kCiscoHdlc);
    for (size_t i = 0; 2 * i < line.size() && i < size; ++i) {
        block[i] = uint8_t(HexValue(line.substr(2 * i, 2)));
    }
    return true;
}

} // namespace wickmere::flow_editor

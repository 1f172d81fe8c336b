// The layer-2 headers a new custom frame may start with: Ethernet II, IEEE 802.3 length with LLC
// and SNAP, and PPP or Cisco HDLC. Each template keeps its fields as the texts its dialog shows
// and writes its bytes at the start of a frame's block.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace wickmere::flow_editor {

inline constexpr size_t kEthernetHeaderBytes = 14;
inline constexpr size_t kLlcSnapHeaderBytes = 22;
inline constexpr size_t kPppBlockBytes = 8; // the least block the PPP template writes into

// The text cut at its first character that is not a hexadecimal digit.
std::string TruncateAtNonHex(const std::string& text);
// A MAC text with every character that is neither '-' nor in '0' to 'F' replaced by '0'.
std::string FilterMacText(const std::string& text);
// Six bytes from the character pairs of a 12-digit text; a missing pair gives 0.
void ParseMacText(const std::string& text, uint8_t* bytes);

struct EthernetTemplate {
    std::string source = "000000000001";
    std::string destination = "FFFFFFFFFFFF";
    std::string type = "0800";
    // False, and nothing written, for a missing or too small block.
    bool BuildHeader(uint8_t* block, size_t size) const;
};

struct LlcSnapTemplate {
    std::string source = "000000000001";
    std::string destination = "FFFFFFFFFFFF";
    uint32_t length = 64;
    std::string dsap = "AA";
    std::string ssap = "AA";
    std::string control = "03";
    std::string oui = "0";
    std::string pid = "0800";
    bool BuildHeader(uint8_t* block, size_t size) const;
};

struct PppTemplate {
    static constexpr const char* kStandard = "FF030021";
    static constexpr const char* kCiscoHdlc = "0F000800";
    int32_t choice = 0; // 0 standard PPP, 1 Cisco HDLC
    std::string standard = kStandard;
    std::string protocol = "0021";
    // The protocol as typed: the standard line becomes its address and control followed by the
    // protocol padded to four digits.
    void SetProtocol(const std::string& text);
    bool BuildHeader(uint8_t* block, size_t size) const;
};

} // namespace wickmere::flow_editor

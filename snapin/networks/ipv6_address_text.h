// IPv6 address texts as the network pages show and take them: eight 16-bit words written in
// one of four display formats and read back, typed texts checked and rewritten in the chosen
// format, wizard addresses derived from interface addresses, and the next subnet of a prefix.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace wickmere {

enum class IPv6DisplayFormat : int32_t { FullHex = 0, NoLeadingZero = 1, Compact = 2, Mixed = 3 };

using IPv6Words = std::array<uint16_t, 8>;

// Bytes pairwise, most significant first, into count / 2 words.
void IPv6BytesToWords(uint16_t* words, const uint8_t* bytes, size_t count);
// The eight words as 16 bytes, most significant byte first.
void IPv6WordsToBytes(uint8_t* bytes, const IPv6Words& words);

std::string FormatIPv6Address(IPv6DisplayFormat format, const IPv6Words& words);
// Reads a text written in the format; the words start cleared. Any text gives some words: the
// callers pass checked texts or texts the pages wrote themselves.
IPv6Words ParseIPv6AddressByMode(const std::string& text, IPv6DisplayFormat format);

// The shape check of a typed text; with showMessages the first fault goes to the host's
// message box (exclamation, OK).
bool ValidateIPv6Text(const std::string& text, bool showMessages);
// Rewrites a valid text in the format and answers true; an invalid text stays as it was.
// Without showMessages nothing is shown and the shape check is left to the parser.
bool NormalizeIPv6Text(std::string& text, IPv6DisplayFormat format, bool showMessages);
// The wizard text takes the first prefixLength bits of the interface address; nothing changes
// when either text is empty or prefixLength is 0.
void DeriveWizardAddressText(const std::string& interfaceText, std::string& wizardText,
                             uint32_t prefixLength, IPv6DisplayFormat format);
// Steps the 16 address bytes to the next subnet of the prefix length (128 at most).
void NextIPv6Subnet(uint8_t* address, uint32_t prefixLength);

} // namespace wickmere

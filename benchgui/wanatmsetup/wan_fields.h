// The conversions of the WAN dialogs between their boxes and the fields of the working copy:
// numbers shown in decimal (16-bit and 32-bit fields signed), a box's leading number rounded
// half to even into a field that keeps its value when the number does not fit, dotted IP
// addresses and MAC addresses, and the 32-byte name and password fields.
#pragma once

#include "ui/core/control_set.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace benchgui {

std::string NumberText(int64_t value);
// The box's leading number rounded to the field's width; nothing when it does not fit.
std::optional<uint8_t> TextToByte(std::string_view text);
std::optional<uint16_t> TextTo16(std::string_view text); // signed range, stored as its bits
std::optional<uint32_t> TextTo32(std::string_view text); // signed range, stored as its bits
void StoreByte(std::string_view text, uint8_t& field);
void Store16(std::string_view text, uint16_t& field);
void Store32(std::string_view text, uint32_t& field);

// "192.168.001.010": three digits a byte, joined by ".".
void DisplayIPAddress(tbxui::ControlSet& controls, tbxui::ControlId box,
                      std::span<const uint8_t, 4> address);
// The dotted text into the four bytes: nothing stored (false) when it has fewer than three dots
// or an empty part before one of them. A part is cut to its last three characters, above 255 it
// counts as 255, and a part that cannot become a byte leaves its byte.
bool ParseDottedAddress(std::string_view text, std::span<uint8_t, 4> address);

// Twelve upper-case hexadecimal digits, and back: byte i from characters 2i and 2i+1.
std::string MacText(std::span<const uint8_t, 6> mac);
void StoreMacText(std::string_view text, std::span<uint8_t, 6> mac);

// The characters of a 32-byte field up to its first zero byte; and a text into it, every byte
// cleared first, at most 32 characters, a character beyond one byte leaving its byte 0.
std::string DisplayByteText(std::span<const uint8_t, 32> field);
void StoreByteText(std::string_view text, std::span<uint8_t, 32> field);

} // namespace benchgui

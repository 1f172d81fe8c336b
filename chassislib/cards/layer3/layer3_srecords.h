// The record lines of the layer-3 record transfer: a header record ("S0") that names the
// record type and the card positions, data records ("S3") of at most 32 bytes with their byte
// offset, and an end record ("S7"), all as hexadecimal text with a ones'-complement checksum.
// Building the lines of a download and taking the lines of an upload apart.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace qvtbx {

inline constexpr int32_t kSRecordDataBytes = 32;
inline constexpr char kSRecordEnd[] = "S70500000000FA\r\n";

using HubSlotMask = std::array<uint8_t, 10>;

// Bit i lives in byte i / 8 under 0x80 >> (i % 8); bits outside the mask are ignored.
void SetMaskBit(uint8_t* mask, int32_t bit, bool set);
// The mask with the bit 79 - 20 × hub - slot of one card set.
HubSlotMask MaskOfCard(int32_t hub, int32_t slot);

std::string BuildHeaderRecord(uint16_t model_word, uint8_t record_type, const HubSlotMask& mask);
// One data record of 0 to 32 bytes at the byte offset.
std::string BuildDataRecord(uint32_t offset, const uint8_t* data, int32_t count);

// Where the bytes of an upload go: the data buffer, its size, and the number of bytes received
// (one past the highest offset written).
struct UploadSink {
    uint8_t* buffer = nullptr;
    int32_t capacity = 0;
    int32_t received = 0;
};

// Takes one "S3" line: base is the absolute offset of the caller's first byte (records of a
// card that writes absolute offsets) and length the caller's length. Writes the bytes, then
// checks the checksum; false for a line that is short, not hexadecimal, reaches beyond the
// buffer, lacks a byte, or has a wrong checksum.
bool AcceptDataRecordLine(const char* line, uint32_t base, uint32_t length, UploadSink& sink);

// The header reply of an upload probe ("SRU hh ss pp" and an "S0" line with the card's base
// offset and the bytes available): the number of fields read (9 when complete).
int32_t ParseUploadProbe(const char* text, uint32_t* base, uint32_t* available);

} // namespace qvtbx

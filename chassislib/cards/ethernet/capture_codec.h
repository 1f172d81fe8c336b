// The capture replies of the 10/100 stream cards and the capture status bits of their entries.
#pragma once

#include <cstdint>

namespace qvtbx {

// The library's capture status bits of a card's capture status byte.
uint32_t MapFastCaptureStatus(uint8_t status);

// Decodes a capture upload of the iType: `body` bytes of reply (the upload states
// `stated_length`) into the caller's record of `capacity` bytes, with time stamps scaled by
// `timestamp_scale`. Entries answer 12 bytes for each entry filled, frame data of FST_ records
// 2052, everything else 0. Never reads beyond the body nor writes beyond the capacity.
int32_t DecodeCaptureReply(int32_t iType, const uint8_t* reply, int32_t body, int32_t stated_length,
                           uint8_t* out, int32_t capacity, int32_t timestamp_scale);

} // namespace qvtbx

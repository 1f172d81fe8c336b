// Exported functions of the frame builder. A frame is described by a FrameSpec, changed field by
// field and loaded into a port by HTFrame. Every refusal is -5.
#pragma once

#include <cstddef>
#include <cstdint>

extern "C" {

// The caller's description of a frame.
struct FrameSpec {
    int32_t iEncapsulation; // ENCAP_ constant
    int32_t iFrameLength;   // bytes
    int32_t iProtocol;      // FRAME_PROTOCOL_ constant
    int32_t iPattern;       // payload pattern 0 to 14 (PAT_ constants)
};
static_assert(sizeof(FrameSpec) == 16);
static_assert(offsetof(FrameSpec, iProtocol) == 8);

int32_t BKCreateFrame(FrameSpec frame_def);
int32_t BKSetPayload(int32_t frame, int32_t count, const uint8_t* bytes);
int32_t HTFrame(int32_t frame, int32_t hub, int32_t slot, int32_t port, int32_t stream_index);
int32_t BKDeleteFrame(int32_t frame);
int32_t BKCreateFrameAndPayload(FrameSpec frame_def, int32_t count, const uint8_t* bytes);
int32_t BKModifyFrame(int32_t frame, int32_t field_code, const uint8_t* bytes, int32_t count);

} // extern "C"

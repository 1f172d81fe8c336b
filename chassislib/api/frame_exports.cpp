#include "api/frame_exports.h"

#include "api/frame_builder.h"

using qvtbx::FrameTable;

extern "C" {

int32_t BKCreateFrame(FrameSpec spec) { return FrameTable::Process().CreateFrame(spec); }

int32_t BKSetPayload(int32_t frame, int32_t count, const uint8_t* bytes) {
    return FrameTable::Process().SetPayload(frame, count, bytes);
}

int32_t BKDeleteFrame(int32_t frame) { return FrameTable::Process().DeleteFrame(frame); }

int32_t BKCreateFrameAndPayload(FrameSpec spec, int32_t count, const uint8_t* bytes) {
    const int32_t frame = BKCreateFrame(spec);
    return frame < 0 ? frame : BKSetPayload(frame, count, bytes);
}

int32_t BKModifyFrame(int32_t frame, int32_t field_code, const uint8_t* bytes, int32_t count) {
    return FrameTable::Process().ModifyFrame(frame, field_code, bytes, count);
}

} // extern "C"

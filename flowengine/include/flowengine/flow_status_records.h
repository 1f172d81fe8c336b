// The two records through which the flow engine talks to its caller while it works, and the
// callbacks that receive them. Shared with the snap-in: fields in the order the caller expects;
// the caller context is a native pointer-sized value, so the fields after it sit later than on
// a 32-bit build (see the offset table beside each record).
#pragma once

#include <cstddef>
#include <cstdint>

extern "C" {

inline constexpr int kFlowStatusTextSize = 500;
inline constexpr int kFlowErrorTextSize = 2048;

// Progress texts and result blocks for the status callback.
//
// field           offset here   offset on a 32-bit build
// code                  0           0
// number1..number4   4..16       4..16
// text                 20          20
// callerContext       520         520
// number5             528         524
// number6             532         528
// number7             536         532
// reserved            540         536 (124 bytes; record 660 bytes there, 664 here)
struct FlowStatusRecord {
    int32_t code;
    int32_t number1;
    int32_t number2;
    int32_t number3;
    int32_t number4;
    char text[kFlowStatusTextSize];
    uintptr_t callerContext;
    int32_t number5;
    int32_t number6;
    int32_t number7;
    uint8_t reserved[124];
};
static_assert(sizeof(FlowStatusRecord) == 664);
static_assert(offsetof(FlowStatusRecord, number4) == 16);
static_assert(offsetof(FlowStatusRecord, text) == 20);
static_assert(offsetof(FlowStatusRecord, callerContext) == 520);
static_assert(offsetof(FlowStatusRecord, number5) == 528);
static_assert(offsetof(FlowStatusRecord, number7) == 536);
static_assert(offsetof(FlowStatusRecord, reserved) == 540);

// A numbered error for the error callback.
//
// field           offset here   offset on a 32-bit build
// code                  0           0
// severity              4           4
// text                  8           8
// callerContext      2056        2056 (record 2060 bytes there, 2064 here)
struct FlowErrorRecord {
    int32_t code;
    int32_t severity;
    char text[kFlowErrorTextSize];
    uintptr_t callerContext;
};
static_assert(sizeof(FlowErrorRecord) == 2064);
static_assert(offsetof(FlowErrorRecord, severity) == 4);
static_assert(offsetof(FlowErrorRecord, text) == 8);
static_assert(offsetof(FlowErrorRecord, callerContext) == 2056);

// Receives the status record and the attachment of the posting code; zero or less asks the
// running call to stop.
typedef int32_t (*FlowStatusCallback)(FlowStatusRecord* record, void* attachment);
// Receives the error record; answers -2 abort, -1 retry, 1 ignore (for questions: 1 yes, -2 no).
typedef int32_t (*FlowErrorCallback)(FlowErrorRecord* record);

} // extern "C"

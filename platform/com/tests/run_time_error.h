// The run-time error number an action raises, for tests.
#pragma once

#include <cstdint>

#include "tbx/ck/error.h"

// Runs `fn` and answers the number of the run-time error it raised, 0 when it raised none.
template <class Fn> int32_t errorOf(Fn fn) {
    try {
        fn();
    } catch (const tbx::ck::Error& e) {
        return e.code();
    }
    return 0;
}

// The one form in which a port operation calls the chassis: a port whose abort flag is set skips
// the call; a negative result goes to the error reporter as a question, whose Retry repeats the
// call and whose Abort marks the port aborted and ends the test.
#pragma once

#include "port/bench_port.h"
#include "util/bench_error.h"
#include "util/bench_state.h"

#include <cstdint>
#include <string_view>
#include <utility>

namespace benchlib {

// The source unit named in the reports of the port operations.
inline constexpr char kPortUnit[] = "gport";

// The result of `call` (0 when skipped), after the reporter's answers to its failures; the
// reports name `unit`.
template <typename Call>
int32_t GuardedPortCallIn(BenchPort& port, std::string_view unit, int32_t line,
                          std::string_view text, Call&& call) {
    if (port.bAborted != 0) {
        return 0;
    }
    for (;;) {
        const int32_t result = call();
        if (result >= 0) {
            return result;
        }
        const int32_t answer = BenchReportError(line, unit, result, text, kMessageQuestion);
        if (answer == kAnswerRetry) {
            continue;
        }
        if (answer == kAnswerAbort || answer == kAnswerAborted) {
            port.bAborted = 1;
            BenchRunStatus = kAnswerAborted;
        }
        return result;
    }
}

template <typename Call>
int32_t GuardedPortCall(BenchPort& port, int32_t line, std::string_view text, Call&& call) {
    return GuardedPortCallIn(port, kPortUnit, line, text, std::forward<Call>(call));
}

// Calls `expression` (a chassis call on this port) in the guarded form; the reports name this
// line and the call's text as written here.
#define BENCH_PORT_CALL(expression)                                                                \
    ::benchlib::GuardedPortCall(*this, __LINE__, #expression, [&] { return (expression); })

} // namespace benchlib

// The library state that the entry points share (process-wide, one test at a time): the test
// state, the stop flag, the current test type, the report file name and the callbacks of the
// running test.
#pragma once

#include "benchkit.h"

#include <cstdint>
#include <string>

namespace benchlib {

// The test state: 0 at the start of a test, the pair count after the checks, -100 on abort,
// other negative codes on failures. A negative state ends every step of a running test.
extern int32_t BenchRunStatus;
// Set by a stop request or an Abort answer; every step of a running test ends early while set.
extern int32_t BenchStopRequested;
// The type given to the last entry point that takes one (stored before its range is checked).
extern int32_t BenchCurrentTestType;

// The report file name (at most 259 characters), kept between calls.
inline constexpr size_t kBenchPathMax = 259;
std::string& BenchReportFileName();

// Callbacks of the test being run; null when the caller gave none.
extern ProgressCallback BenchProgressCallback;
extern MessageCallback BenchMessageCallback;

} // namespace benchlib

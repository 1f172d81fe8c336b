#include "util/bench_state.h"

namespace benchlib {

int32_t BenchRunStatus = 0;
int32_t BenchStopRequested = 0;
int32_t BenchCurrentTestType = 0;
ProgressCallback BenchProgressCallback = nullptr;
MessageCallback BenchMessageCallback = nullptr;

std::string& BenchReportFileName() {
    static std::string name;
    return name;
}

} // namespace benchlib

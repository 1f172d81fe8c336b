#include "benchgui/results/bench_calls.h"

namespace benchgui {

namespace {

template <typename Fn>
void bindEntry(Fn& into, const std::function<void*(const char*)>& symbol, const char* name) {
    into = reinterpret_cast<Fn>(symbol(name));
}

} // namespace

BenchCalls BindBenchCalls(const std::function<void*(const char*)>& symbol) {
    BenchCalls calls;
    bindEntry(calls.runStep, symbol, "DE1242RaduRezur");
    bindEntry(calls.stop, symbol, "RE1242TestStop");
    bindEntry(calls.reportFilename, symbol, "RE1242GetReportFilename");
    bindEntry(calls.frameSizeLimits, symbol, "RE1242GetFrameSizeLimitsOfGivenCardModel");
    return calls;
}

} // namespace benchgui

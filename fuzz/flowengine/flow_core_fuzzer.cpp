// The flow engine's reader of the "[Flow Core]" section of "rillwy.ini" over arbitrary bytes:
// every option ends within its range whatever the lines hold, however long they are, and a
// second load of the same file gives the same options.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "core/flow_settings.h"
#include "fuzz_support.h"

namespace {

using RillwayApi::FlowCoreOptions;

constexpr std::size_t kMaxCredential = 31;
constexpr int32_t kLongestTimeout = 2147483647;

bool SameOptions(const FlowCoreOptions& a, const FlowCoreOptions& b) {
    return a.SleepTime == b.SleepTime && a.QvSetTimeout == b.QvSetTimeout &&
           a.ICMP_ID == b.ICMP_ID && a.ExternalTimeReferenceDelay == b.ExternalTimeReferenceDelay &&
           a.DefaultPppCredential == b.DefaultPppCredential && a.Express == b.Express &&
           a.NumBitsForIPv6Prefix == b.NumBitsForIPv6Prefix &&
           std::memcmp(&a.Delta110FwVerSupportIgmpMultiVlan, &b.Delta110FwVerSupportIgmpMultiVlan,
                       sizeof a.Delta110FwVerSupportIgmpMultiVlan) == 0;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    static fuzz::InputFile file;
    file.Write(data, size);

    FlowCoreOptions options;
    options.Load(file.Path());
    fuzz::Check(options.QvSetTimeout > 0 && options.QvSetTimeout <= kLongestTimeout,
                "the command time-out stays positive");
    fuzz::Check(options.DefaultPppCredential.size() <= kMaxCredential,
                "the PPP credential fits its record field");
    fuzz::Check(options.historyFileName == "histlog.csv", "no key sets the history file");

    FlowCoreOptions again;
    again.Load(file.Path());
    fuzz::Check(SameOptions(options, again), "a file loads the same twice");
    return 0;
}

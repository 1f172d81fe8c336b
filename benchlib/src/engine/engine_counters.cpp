// The counters of one port after a trial: a gigabit port's straight from the basic read, other
// ports' from the eleven standard counters of an enhanced read and the collisions of a basic one.
#include "engine/bench_engine.h"

#include "api/info_exports.h"
#include "api/port_exports.h"
#include "catalogue/qvtbx_constants.h"

namespace benchlib {
namespace {

constexpr char kCountersUnit[] = "crengin2";

#define BENCH_COUNTERS_CALL(expression)                                                            \
    GuardedCall(__LINE__, kCountersUnit, #expression,                                              \
                [&] { return static_cast<int32_t>(expression); })

// A count the card cannot make.
constexpr uint32_t kNotCounted = 0xFFFFFFFF;

// The fields filled from the enhanced read: the data word each comes from, and whether a count
// the card cannot make reads 0.
struct EnhancedSource {
    uint32_t HTCountStructure::*field;
    uint32_t word;
    bool uncountedIsZero;
};
constexpr EnhancedSource kEnhancedSources[] = {
    {&HTCountStructure::RcvPkt, ITBX_STD_RXFRAMES, false},
    {&HTCountStructure::XmtPkt, ITBX_STD_TXFRAMES, false},
    {&HTCountStructure::RcvTrig, ITBX_STD_RXTRIGGER, false},
    {&HTCountStructure::RcvByte, ITBX_STD_RXBYTES, false},
    {&HTCountStructure::CRC, ITBX_STD_ERR_CRC, true},
    {&HTCountStructure::Align, ITBX_STD_ERR_ALIGN, true},
    {&HTCountStructure::OverSize, ITBX_STD_ERR_OVERSIZE, true},
    {&HTCountStructure::UnderSize, ITBX_STD_ERR_UNDERSIZE, true},
};

uint32_t Counted(uint32_t value) { return value == kNotCounted ? 0 : value; }

} // namespace

void BenchTestEngine::BenchReadCounters(HTCountStructure& counters, int32_t hub, int32_t slot,
                                        int32_t port) {
    if (HTPortType(hub, slot, port) == CT_GIGABIT) {
        BENCH_COUNTERS_CALL(HTGetCounters(&counters, hub, slot, port));
        return;
    }
    HTEnhancedCountStructure enhanced{};
    enhanced.kind = 0;
    enhanced.mask1 = TBX_STD_MASK;
    enhanced.mask2 = 0;
    BENCH_COUNTERS_CALL(HTGetEnhancedCounters(&enhanced, hub, slot, port));
    HTCountStructure basic{};
    BENCH_COUNTERS_CALL(HTGetCounters(&basic, hub, slot, port));
    for (const EnhancedSource& source : kEnhancedSources) {
        const uint32_t value = enhanced.values[source.word];
        counters.*source.field = source.uncountedIsZero ? Counted(value) : value;
    }
    counters.Collision = Counted(basic.Collision);
}

} // namespace benchlib

// The Token Ring checks after a trial and before the streams are set: a ring with problems is
// described to the user, who may have it checked again, and the wait for a ring to come up.
#include "engine/bench_engine.h"

#include "api/port_exports.h"
#include "catalogue/qvtbx_constants.h"

#include <array>

namespace benchlib {
namespace {

constexpr char kRingUnit[] = "crengin2";

#define BENCH_RING_CALL(expression)                                                                \
    GuardedCall(__LINE__, kRingUnit, #expression, [&] { return static_cast<int32_t>(expression); })

constexpr uint32_t kRecheckWaitMs = 5000;
constexpr int32_t kRingUpPasses = 26;
constexpr int32_t kRingUpPolls = 5;
constexpr uint32_t kRingUpPollMs = 500;
constexpr int32_t kStatusWaitingForRing = 10;

// A ring counter, a line that shows it when it is above 0.
struct CounterLine {
    uint32_t word; // data word of the enhanced counter request
    const char* format;
};
// Counters that mark a problem, after the beaconing and alive lines.
constexpr std::array<CounterLine, 5> kProblemLines{{
    {ITBX_STD_ERR_CRC, "\tFCS Errors = %lu\n"},
    {ITR_RXABORTFRAMES, "\tAbort Frames = %lu\n"},
    {ITR_LINEERRORS, "\tLine Errors = %lu\n"},
    {ITR_BURSTERRORS, "\tBurst Errors = %lu\n"},
    {ITR_PURGEEVENTS, "\tPurge Events = %lu\n"},
}};
constexpr CounterLine kCongestionLine{ITR_MAC_RXCONGESTED, "\tMAC Congestion Events = %lu\n"};
// The lines that describe a ring with a problem.
constexpr std::array<CounterLine, 13> kDetailLines{{
    {ITR_RXMAC, "\tMAC Frames = %lu\n"},
    {ITR_BADTOKEN, "\tBad Tokens = %lu\n"},
    {ITR_BEACONEVENTS, "\tBeacon Events = %lu\n"},
    {ITR_CLAIMEVENTS, "\tClaim Events = %lu\n"},
    {ITR_INSERTIONS, "\tDetected Ring Insertions = %lu\n"},
    {ITR_MAC_LINEERRORS, "\tMAC Line Errors = %lu\n"},
    {ITR_MAC_INTERNALERRORS, "\tMAC Internal Errors = %lu\n"},
    {ITR_MAC_ACERRORS, "\tMAC AC Errors = %lu\n"},
    {ITR_MAC_ABORTTX, "\tMAC Abort-TX Errors = %lu\n"},
    {ITR_MAC_LOSTFRAME, "\tMAC Lost Frames = %lu\n"},
    {ITR_MAC_FRAMECOPIED, "\tMAC Frames Copied = %lu\n"},
    {ITR_MAC_FREQUENCYERROR, "\tMAC Frequency Errors = %lu\n"},
    {ITR_MAC_TOKENERROR, "\tMAC Token Errors = %lu\n"},
}};

// Appends the line when its counter is above 0; true when it did.
bool AppendCount(std::string& text, const HTEnhancedCountStructure& counts,
                 const CounterLine& line) {
    const uint32_t value = counts.values[line.word];
    if (value == 0) {
        return false;
    }
    text += BenchFormat(line.format, static_cast<unsigned long>(value));
    return true;
}

} // namespace

void BenchTestEngine::BenchCheckRing(const BenchPort& p) {
    for (;;) {
        if (bAbort != 0) {
            return;
        }
        uint32_t status = 0;
        BENCH_RING_CALL(HTGetEnhancedStatus(&status, p.iHub, p.iSlot, p.iPort));
        HTEnhancedCountStructure counts{};
        counts.kind = 0;
        counts.mask1 = TBX_STD_ERR_CRC;
        counts.mask2 = TR_MASK;
        BENCH_RING_CALL(HTGetEnhancedCounters(&counts, p.iHub, p.iSlot, p.iPort));
        if (counts.portType != CT_TOKENRING) {
            BenchShowMessage("PortType does not agree with internal configuration.\n\r",
                             kMessageNotice);
            return;
        }
        std::string text = BenchFormat("Detected Ring problems at HubSlotPort = %d, %d, %d.\n",
                                       p.iHub + 1, p.iSlot + 1, p.iPort + 1);
        bool problem = false;
        if ((status & TR_STATUS_BEACONING) != 0) {
            text += "\tRing is currently Beaconing!\n";
            problem = true;
        }
        if ((status & TR_STATUS_RING_ALIVE) == 0) {
            text += "\tRing is NOT Alive\n";
            problem = true;
        }
        for (const CounterLine& line : kProblemLines) {
            problem = AppendCount(text, counts, line) || problem;
        }
        problem = AppendCount(text, counts, kCongestionLine) || problem;
        if (!problem) {
            return;
        }
        for (const CounterLine& line : kDetailLines) {
            AppendCount(text, counts, line);
        }
        if (counts.values[ITR_TOKEN_RT] == 0) {
            text += "\tToken Rotation time is zero\n";
        }
        text += BenchFormat("%s results may be inavalid.\nDo you want to recheck this port's "
                            "status?",
                            TestName().c_str());
        if (BenchShowMessage(text, kMessageYesNo) != kAnswerYes) {
            return;
        }
        BenchWait(kRecheckWaitMs);
    }
}

int32_t BenchTestEngine::BenchWaitRingAlive(const BenchPort& p) {
    uint32_t status = 0;
    const auto alive = [&] { return (status & TR_STATUS_RING_ALIVE) != 0; };
    bool up = false;
    for (int32_t pass = 0; pass < kRingUpPasses && !up; ++pass) {
        BenchPostStatus(kStatusWaitingForRing, &p);
        if (Stopped()) {
            return 0;
        }
        BENCH_RING_CALL(HTGetEnhancedStatus(&status, p.iHub, p.iSlot, p.iPort));
        if (Stopped()) {
            return 0;
        }
        up = alive();
        for (int32_t poll = 0; poll < kRingUpPolls && !up; ++poll) {
            BENCH_RING_CALL(HTGetEnhancedStatus(&status, p.iHub, p.iSlot, p.iPort));
            if (Stopped()) {
                return 0;
            }
            BenchWait(kRingUpPollMs);
            up = alive();
        }
    }
    BENCH_RING_CALL(HTGetEnhancedStatus(&status, p.iHub, p.iSlot, p.iPort));
    if (Stopped()) {
        return 0;
    }
    return alive() ? 1 : 0;
}

} // namespace benchlib

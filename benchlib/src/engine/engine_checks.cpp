// The warnings that make a trial's results doubtful: a short transmission, more frames received
// than sent, too many collisions and frame errors on the receiving port.
#include "engine/bench_engine.h"

#include "api/port_exports.h"
#include "catalogue/qvtbx_constants.h"

namespace benchlib {
namespace {

// A count the card cannot make.
constexpr uint32_t kNotCounted = 0xFFFFFFFF;

constexpr char kShortTransmit[] =
    "Frame transmission did not complete.\n%s results may be invalid.\n\nAttempted to send %lu "
    "frames; only sent %lu\nfrom:\tHub: %d, Slot: %d, Port: %d\tSent: %lu\n\nCheck connections to "
    "and from Tarnbox.\n";
constexpr char kExcessReceive[] =
    "Received more frames than were sent.\n%s results may be invalid.\n\nfrom:\tHub: %d, Slot: %d, "
    "Port: %d\tSent: %lu\nto:\tHub: %d, Slot: %d, Port: %d\tRecv: %lu\n\nCheck connections to and "
    "from Tarnbox.\n";
constexpr char kCollisions[] =
    "Detected more collisions than allowed (possible back pressure).\n%s results are most likely "
    "invalid.\n\nfrom:\tHub: %d, Slot: %d, Port: %d\tAllowed: %u collisions.\nto:\tHub: %d, Slot: "
    "%d, Port: %d\tDetected: %lu collisions.\n\nCheck connections to and from Tarnbox.\n";

// The frame-error warnings in the order they are looked for; the first that applies is shown.
struct ErrorWarning {
    uint32_t HTCountStructure::*count;
    const char* format;
};
constexpr ErrorWarning kErrorWarnings[] = {
    {&HTCountStructure::CRC,
     "CRC errors.\n%s results may be invalid.\n\nfrom:\tHub: %d, Slot: %d, Port: %d\nto:\tHub: %d, "
     "Slot: %d, Port: %d\tCRC: %lu\n\nCheck connections to and from Tarnbox.\n"},
    {&HTCountStructure::Align,
     "Align errors.\n%s results may be invalid.\n\nfrom:\tHub: %d, Slot: %d, Port: %d\nto:\tHub: "
     "%d, Slot: %d, Port: %d\tAlign: %lu\n\nCheck connections to and from Tarnbox.\n"},
    {&HTCountStructure::OverSize,
     "Oversize errors.\n%s results may be invalid.\n\nfrom:\tHub: %d, Slot: %d, Port: "
     "%d\nto:\tHub: "
     "%d, Slot: %d, Port: %d\tOversize: %lu\n\nCheck connections to and from Tarnbox.\n"},
    {&HTCountStructure::UnderSize,
     "Undersize errors.\n%s results may be invalid.\n\nfrom:\tHub: %d, Slot: %d, Port: "
     "%d\nto:\tHub: "
     "%d, Slot: %d, Port: %d\tUndersize: %lu\n\nCheck connections to and from Tarnbox.\n"},
};

} // namespace

void BenchTestEngine::BenchWarnShortTransmit(const BenchPort& tx, const BenchPort& /*rxPort*/,
                                             uint32_t sent, uint32_t /*received*/,
                                             uint32_t scheduled) {
    if (scheduled <= sent) {
        return;
    }
    BenchShowMessage(BenchFormat(kShortTransmit, TestName().c_str(),
                                 static_cast<unsigned long>(scheduled),
                                 static_cast<unsigned long>(sent), tx.iHub + 1, tx.iSlot + 1,
                                 tx.iPort + 1, static_cast<unsigned long>(sent)),
                     kMessageNotice);
}

void BenchTestEngine::BenchWarnExcessReceive(const BenchPort& tx, const BenchPort& rx,
                                             const uint32_t& sent, const uint32_t& received) {
    if (received <= sent || bManyToOne != 0) {
        return;
    }
    BenchShowMessage(BenchFormat(kExcessReceive, TestName().c_str(), tx.iHub + 1, tx.iSlot + 1,
                                 tx.iPort + 1, static_cast<unsigned long>(sent), rx.iHub + 1,
                                 rx.iSlot + 1, rx.iPort + 1, static_cast<unsigned long>(received)),
                     kMessageNotice);
}

void BenchTestEngine::BenchWarnCollisions(const BenchPort& tx, const BenchPort& rx,
                                          uint32_t allowed, uint32_t detected) {
    BenchShowMessage(BenchFormat(kCollisions, TestName().c_str(), tx.iHub + 1, tx.iSlot + 1,
                                 tx.iPort + 1, allowed, rx.iHub + 1, rx.iSlot + 1, rx.iPort + 1,
                                 static_cast<unsigned long>(detected)),
                     kMessageNotice);
}

int32_t BenchTestEngine::BenchCheckErrorCounters(const BenchPort& from, const BenchPort& to,
                                                 const HTCountStructure& fromCounters,
                                                 const HTCountStructure& toCounters) {
    if (fromCounters.XmtPkt != toCounters.RcvTrig) {
        return 1;
    }
    const bool halfDuplexBothWays =
        from.iDuplexLevel == 0 && to.iDuplexLevel == 0 && Settings->Bidirection != 0;
    for (const ErrorWarning& warning : kErrorWarnings) {
        const uint32_t count = toCounters.*warning.count;
        if (count == 0 || count == kNotCounted ||
            (warning.count == &HTCountStructure::UnderSize && halfDuplexBothWays)) {
            continue;
        }
        BenchShowMessage(BenchFormat(warning.format, TestName().c_str(), from.iHub + 1,
                                     from.iSlot + 1, from.iPort + 1, to.iHub + 1, to.iSlot + 1,
                                     to.iPort + 1, static_cast<unsigned long>(count)),
                         kMessageNotice);
        return 0;
    }
    return 1;
}

} // namespace benchlib

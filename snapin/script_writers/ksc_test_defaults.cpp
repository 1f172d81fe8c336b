// The "testdefaults" section: fifty key slots, aligned together.
#include "object/wickmere_in.h"
#include "script_export/ksc_export.h"

#include <cmath>
#include <cstdlib>

namespace wickmere::ksc {

namespace {

// Must stay above the highest slot number handed to `put`, now 49, because `put` uses that number
// as an index without checking it.
constexpr int kDefaultSlots = 50;
constexpr int kMsPerSecond = 1000;
constexpr int kL2AdjustmentDivisor = 8;
constexpr const char* kUnitGap = "    ";
constexpr const char* kSocketLinkPort = "16385";
constexpr const char* kUniqueArpComment = "# Do not use for online testing";
// Host test index of each export slot.
constexpr int kTestIndexOfSlot[] = {5, 4, 0, 3, 1, 2, 6, 0};
constexpr const char* kRateUnits[] = {"percentage", "Mbps", "kbps", "bps", "fps"};
constexpr const char* kAsymUnits[] = {"percentage", "mbps", "kbps", "bps", "fps"};

const char* YesNo(bool on) { return on ? "yes" : "no"; }

std::string Search(const ThroughputSettings::Search& s) {
    return CKSCExport::FormatReal(s.startRate) + ":" + CKSCExport::FormatReal(s.minRate) + ":" +
           CKSCExport::FormatReal(s.maxRate) + ":" + CKSCExport::FormatReal(s.resolution);
}

// A mode outside 1 to 3 gives an empty value; the row is still written, with its key and nothing
// behind it.
std::string SearchModeFlags(int mode) {
    switch (mode) {
    case 1:
        return "0:0:1";
    case 2:
        return "0:1:0";
    case 3:
        return "0:1:1";
    default:
        return "";
    }
}

// A value outside the table gives the empty text or the first word, as `empty` chooses: a group
// rate unit of 9 reads "percentage", an asymmetric unit of 9 reads as nothing.
template <std::size_t N> std::string Word(const char* const (&words)[N], int value, bool empty) {
    if (value >= 0 && static_cast<std::size_t>(value) < N)
        return words[value];
    return empty ? "" : words[0];
}

} // namespace

// The slot counts from 0 and must lie between 0 and 7, since the table is read without a check.
// Slots 2 and 7 both lead to index 0.
int TestSlotToTestIndex(int slot) { return kTestIndexOfSlot[slot]; }

// Counts the loads from `start` upward that do not pass `max`. From 10 to 100 by 10, k is 10 and
// the 9 steps cover 90, the whole span, so the answer is 10. From 10 to 100 by 20, k is 5.5 and
// rounds to 6, but 5 steps would cover 100, more than 90, so the answer is 5.
int CKSCExport::ThroughputStepCount(double start, double max, double step) {
    long long n = 1;
    // A step of 0 would divide by zero; n stays 1, nothing is covered and the answer is 1.
    if (step != 0) {
        const double k = (max - start) / step + 1;
        // The cast drops the fraction, so half a unit is added first, away from zero, to round to
        // the nearest count.
        n = static_cast<long long>(k > 0 ? k + 0.5 : k - 0.5);
    }
    // The tiny addend lifts a difference that floating-point error left just below a whole number,
    // which the cast would otherwise cut down by one.
    const auto span = static_cast<long long>(max - start + static_cast<double>(1e-8f));
    const auto covered = static_cast<long long>(static_cast<double>(n - 1) * step);
    return static_cast<int>(std::llabs(covered) <= std::llabs(span) ? n : n - 1);
}

// Only the first filled export slot counts. Its test index names the host's key, so slot 0 asks
// for "Test_5" under "GENERAL"; a stored 160 gives 20. Without a filled slot or a host callback
// the answer is 0.
int CKSCExport::GetL2Adjustment() const {
    for (std::size_t slot = 0; slot < setup_->Parameters().exportTests.size(); ++slot) {
        if (setup_->Parameters().exportTests[slot].empty())
            continue;
        int32_t value = 0;
        if (auto* host = host_->Loomhall(); host != nullptr) {
            const std::string key =
                "Test_" + std::to_string(TestSlotToTestIndex(static_cast<int>(slot)));
            host->GetSetupInt("GENERAL", key.c_str(), 0, &value);
        }
        return value / kL2AdjustmentDivisor;
    }
    return 0;
}

bool CKSCExport::WriteTestDefaults() {
    // Refused before anything is written. The rows further down use `host_` with no check of their
    // own.
    if (host_ == nullptr || FlowCount() < 0)
        return false;
    const Setup& s = *setup_;
    const bool normal = !rsvpMode;
    // Rows marked `extended` appear in normal mode, and in RSVP mode only together with multicast
    // flows.
    const bool extended = normal || multicastFlows;
    const auto& t = s.Parameters().perTest.throughput;
    // At most one of these two holds. When throughput is not among the chosen tests both are
    // false, and slots 23 to 29 and 36 to 49 stay unfilled.
    const bool standard = ThroughputChosen() && t.testType == 0;
    const bool asymmetric = ThroughputChosen() && t.testType != 0;

    // Gathered over the active ports: the highest IGMP version, and flow control that holds only
    // if every active Ethernet port has it on. The starting `true` cannot reach the file by
    // itself, since slot 13 also asks for an Ethernet port.
    bool ethernet = false;
    bool allFlowControl = true;
    int igmp = 0;
    for (int p = 0; p < PortCount(); ++p) {
        if (!PortActive(p))
            continue;
        const CPortData& port = *s.Ports().entries[static_cast<std::size_t>(p)];
        igmp = std::max<int>(igmp, port.engine.igmpVersion);
        if (port.GetPortClass() == kFlowPortEthernet) {
            ethernet = true;
            allFlowControl = allFlowControl && port.engine.flowControl != 0;
        }
    }

    RowList slots(kDefaultSlots);
    // The slot number, not the order of the calls, fixes where a row stands. The value is worked
    // out by the caller even when `when` is false, so its expression must be valid for rows that
    // are left out too.
    const auto put = [&slots](int slot, bool when, const std::string& key, const std::string& value,
                              const char* comment = nullptr) {
        if (!when)
            return;
        std::string row = " `" + key + "` " + value;
        if (comment != nullptr)
            row += std::string("`") + comment;
        slots[static_cast<std::size_t>(slot)] = row + "\n";
    };
    const auto& o = s.Parameters().options;
    const auto& l = s.Parameters().learning;
    put(0, true, "learningrate", FormatInt(l.delta));
    put(1, extended, "CyclicFlowArps", YesNo(l.cyclicArp != 0));
    put(2, true, "cyclicflows", YesNo(cyclicFlows));
    put(3, extended, "cyclicflowsskipaddr", YesNo(cyclicFlows && cyclicSkipAddr));
    put(4, normal, "showloading", "yes");
    put(5, true, "offeredload", YesNo(s.Parameters().test.offeredLoadFlag != 0));
    put(6, true, "testinteractive", YesNo(o.stopOnError != 0));
    put(7, true, "sizewcrc", "yes");
    // Kept in milliseconds, written in whole seconds with the rest dropped: 2500 gives 2.
    put(8, true, "readbackdelay", FormatInt(o.txToCounterDelayMs / kMsPerSecond));
    put(9, true, "socketlinkport", kSocketLinkPort);
    put(10, true, "learningcount", FormatInt(l.count));
    put(11, normal, "statusmessagefilter", "normal");
    put(12, normal, "flowmode", "compact");
    put(13, ethernet, "flowcontrol", YesNo(allFlowControl));
    put(14, o.stopOnError == 0, "erroraction", "IGNORE");
    put(15, rsvpMode && multicastFlows, "igmpversion", FormatInt(igmp));
    put(16, extended, "RatePerFlowUnit",
        Word(kRateUnits, s.Parameters().groupRateUnit, false) + kUnitGap);
    put(17, rsvpMode, "mplstimeout", FormatInt(o.mplsSetupTimerMs / kMsPerSecond));
    // Only units 1 and 2 have a speed name of their own; the others, percentage and fps included,
    // fall back to "bps".
    const char* speedUnit = s.Parameters().groupRateUnit == 1
                                ? "Mbps"
                                : (s.Parameters().groupRateUnit == 2 ? "kbps" : "bps");
    put(18, normal, "ResultDataSpeedUnit", std::string(speedUnit) + kUnitGap);
    put(19, normal, "ResultL2Adjustment", FormatInt(GetL2Adjustment()) + kUnitGap);
    // These two waits go the other way, from seconds to milliseconds: 3 is written as 3000.
    put(20, extended, "cyclicarpingwaittime", FormatUnsigned(l.cyclicArpDelay * kMsPerSecond));
    put(21, extended, "arpextrawaittime", FormatUnsigned(l.arpDelay * kMsPerSecond));
    put(22, normal, "EnableTimestamp", "no");

    // The first search serves the standard rows and the upstream ones; the second is used only for
    // the downstream rows.
    const auto& up = t.search[0];
    const auto& down = t.search[1];
    put(23, standard, "thruputSMMR", Search(up));
    put(24, standard, "definethruput", FormatReal(up.acceptableLoss));
    put(25, standard, "thruputRSB", SearchModeFlags(t.searchMode));
    put(26, standard && t.searchMode != 2, "thruputscale", FormatReal(up.backoffScale));
    // Mode 2 leaves out the scale and mode 1 leaves out the step load and step count; other modes
    // write them all. The asymmetric rows follow the same rule through `scaled` and `stepped`.
    put(27, standard && t.searchMode != 1, "thruputstepload", FormatReal(up.stepRate));
    put(28, standard && t.searchMode != 1, "thruputstepcount",
        FormatUnsigned(
            static_cast<uint32_t>(ThroughputStepCount(up.startRate, up.maxRate, up.stepRate))));
    put(29, standard, "thruputcontbeyondminmax", YesNo(t.exceedsLimits == 1));

    put(30, extended, "EnableDhcp", YesNo(dhcpFlowCount != 0));
    put(31, extended, "NumOfDhcpTrials", FormatInt(s.Parameters().dhcpRetries));
    put(32, extended, "DhcpRate", FormatInt(s.Parameters().dhcpRequestRate));
    put(33, extended, "DhcpResponseWaitTime", FormatInt(s.Parameters().dhcpTimeout));
    put(34, normal, "reducedburstscheduler", YesNo(host_->Settings().advancedScheduler == 1));
    put(35, normal, "enableuniquearprequest", YesNo(l.uniqueMacInArp == 1), kUniqueArpComment);

    const bool stepped = t.searchMode != 1;
    const bool scaled = t.searchMode != 2;
    // Indexed by the test type. The empty first word only holds the place of type 0, for which
    // these rows are not written; a type above 2 gives an empty value.
    const char* const schedules[] = {"", "concurrent", "sequential"};
    put(36, asymmetric, "asymthruputRSB", SearchModeFlags(t.searchMode));
    put(37, asymmetric, "asymmeasurementunit", Word(kAsymUnits, t.units, true));
    put(38, asymmetric, "asymbackgroundtrafficload", FormatReal(t.background));
    put(39, asymmetric, "asymloadchangeschedule", Word(schedules, t.testType, true));
    put(40, asymmetric, "asymthruputupstreamSMMR", Search(up));
    put(41, asymmetric, "asymthruputdownstreamSMMR", Search(down));
    put(42, asymmetric && stepped, "asymthruputupstreamstepload", FormatReal(up.stepRate));
    put(43, asymmetric && stepped, "asymthruputdownstreamstepload", FormatReal(down.stepRate));
    put(44, asymmetric, "asymdefineupstreamthruput", FormatReal(up.acceptableLoss));
    put(45, asymmetric, "asymdefinedownstreamthruput", FormatReal(down.acceptableLoss));
    put(46, asymmetric && scaled, "asymthruputupstreamscale", FormatReal(up.backoffScale));
    put(47, asymmetric && scaled, "asymthruputdownstreamscale", FormatReal(down.backoffScale));
    // Going beyond the limits needs both the common setting and the direction's own nonzero
    // `asymMethod`.
    put(48, asymmetric, "asymthruputupstreamcontbeyondminmax",
        YesNo(t.exceedsLimits == 1 && up.asymMethod != 0));
    put(49, asymmetric, "asymthruputdownstreamcontbeyondminmax",
        YesNo(t.exceedsLimits == 1 && down.asymMethod != 0));

    WriteTestDefaultsBanner();
    KscColumnAligner aligner;
    // The aligner gets the whole list at once, so the rows are collected first and written only
    // after it has run.
    aligner.Align(slots, kKscDelimiter);
    for (const auto& row : slots)
        m_sink.Write(row);
    return true;
}

} // namespace wickmere::ksc

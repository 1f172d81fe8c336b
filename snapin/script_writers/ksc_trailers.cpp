// The lines after the slots of a "flowtest" block: the sample iteration, the IGMP timing, the
// packet-rate sampling, the frame-loss result filter and the tracking option with its filter.
#include "object/wickmere_in.h"
#include "script_export/ksc_export.h"

#include <algorithm>
#include <cctype>

namespace wickmere::ksc {

namespace {

constexpr int kMsPerSecond = 1000;
constexpr const char* kLossFilterTests[] = {"THRUPUT", "FRAME_LOSS", "JUMBO"};
// Ends in "in " because WritePacketRate appends the test's name and " test.".
constexpr const char* kPacketRateWarning =
    "Warning. Packet Rate cannot be exported with multicast flows.This feature will be ignored "
    "in ";

// Tracking options and traffic-filter kinds as the tracking page numbers them.
enum TrackingChoice : int32_t {
    kTrackCustom = 0,
    kTrackQosIpv4 = 1,
    kTrackTag = 2,
    kTrackQosIpv4Vlan = 3,
    kTrackQosIpv6 = 4,
    kTrackQosIpv6Vlan = 5,
};
constexpr int32_t kVlanTagKind = 1;
constexpr int kBitsPerByte = 8;
constexpr std::uint32_t kMaskWord = 0xFFFF;
constexpr const char* kTagFilterHead = "TrafficFilter Custom Include";
constexpr const char* kVlanFilter = " ByteOffset=2 ByteSize=6 Value=0x028100000100 Mask=11111111 "
                                    "11111111 00000000 00000000 00000001 00000000";
constexpr const char* kMplsFilter = " ByteOffset=12 ByteSize=6 Value=0x884700000100 Mask=11111111 "
                                    "11111111 00000000 00000000 11111111 11111111";
// The line feed and the three blanks at the end put the filter that WriteTrackingFilters appends
// on an indented line of its own. The same goes for the MPLS field.
constexpr const char* kVlanField = " ByteOffset=9 StartBit=0 EndBit=2\n   ";
constexpr const char* kMplsField = " ByteOffset=19 StartBit=0 EndBit=2\n   ";

// Gives a finished line with its indent and line feed, so calls can simply be joined into one
// write.
std::string Key(const std::string& keyword, const std::string& value) {
    return "   " + keyword + " " + value + "\n";
}

const char* YesNo(bool on) { return on ? "YES" : "NO"; }

std::string Lower(std::string text) {
    // The character is taken as unsigned because `std::tolower` is undefined for negative values
    // other than EOF.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// The field's name as a results column: outer blanks dropped, inner spaces as "_".
std::string ColumnName(const std::string& name) {
    const auto first = name.find_first_not_of(" \t");
    // A name of blanks only has no column name; without this return, `substr` would be called with
    // `npos` and throw.
    if (first == std::string::npos)
        return "";
    std::string text = name.substr(first, name.find_last_not_of(" \t") - first + 1);
    // Only spaces are replaced, so " Flow Id " becomes "Flow_Id" while a tab inside the name
    // stays.
    std::replace(text.begin(), text.end(), ' ', '_');
    return text;
}

// The filter line of the standard kinds (3, 4, 5, and every other value as IPv4).
std::string StandardFilter(int32_t kind) {
    switch (kind) {
    case kTrackQosIpv4Vlan:
        return "TrafficFilter IPv4_VLAN\n";
    case kTrackQosIpv6:
        return "TrafficFilter IPv6\n";
    case kTrackQosIpv6Vlan:
        return "TrafficFilter IPv6_VLAN\n";
    default:
        return "TrafficFilter IPv4\n";
    }
}

// The kind decides how much of `filter` is used: kind 0 spells out all its fields, kind 2 takes
// one of the fixed filters by `vlanTag`, and the other kinds ignore both and give a standard line.
// The offset is kept in bits and written in bytes, so 112 gives 14; the value is stored without
// its "0x".
std::string CustomFilter(const CTrafficFilter& filter, int32_t kind, bool vlanTag) {
    if (kind == kTrackCustom)
        return std::string("TrafficFilter Custom") +
               (filter.include != 0 ? " Include" : " Exclude") +
               " ByteOffset=" + CKSCExport::FormatInt(filter.offset / kBitsPerByte) +
               " ByteSize=" + CKSCExport::FormatInt(filter.size) + " Value=0x" + filter.value +
               " Mask=" + filter.mask + "\n";
    if (kind == kTrackTag)
        return std::string(kTagFilterHead) + (vlanTag ? kVlanFilter : kMplsFilter) + "\n";
    return StandardFilter(kind);
}

} // namespace

void CKSCExport::WriteSampleIteration() {
    const SampleIteration& s = setup_->Parameters().sampleIteration;
    // When the iteration is off, none of its keys are written, not even "runSampleIteration NO".
    if (s.enabled == 0)
        return;
    m_sink.Write(Key("runSampleIteration", "YES") +
                 Key("confirmPacketReceipt", YesNo(s.confirmReceipt != 0)) +
                 Key("sampleIterationPortLoad", FormatReal(s.load)) +
                 Key("sampleIterationDuration", FormatUnsigned(s.duration)) +
                 Key("learningframesbetweeniterations", YesNo(s.betweenIterations != 0)));
}

void CKSCExport::WriteIgmpSettings() {
    const SampleIteration& s = setup_->Parameters().sampleIteration;
    // The first delay is turned from milliseconds into whole seconds, so 1500 gives 1, while the
    // second goes out as stored. The leave flag is kept negated: 0 writes "YES".
    m_sink.Write(Key("delayAfterIgmpJoins", FormatInt(s.delayAfterIgmpJoin / kMsPerSecond)) +
                 Key("delayBetweenIgmpJoinsOrLeaves", FormatInt(s.delayBetweenIgmpEvents)) +
                 Key("sendLastIgmpLeaveRequest", YesNo(s.noLastIgmpLeave == 0)));
}

void CKSCExport::WritePacketRate(int slot) {
    const SampleIteration& s = setup_->Parameters().sampleIteration;
    if (s.packetRateEnabled == 0)
        return;
    // The slot counts from 1 here, unlike in TestSlotToTestIndex: slot 1 reads the first export
    // test, and 0 must not be passed.
    const std::string& type = setup_->Parameters().exportTests[static_cast<std::size_t>(slot) - 1];
    // With multicast flows the user gets a warning and the block gets no packet-rate keys. It is
    // shown only if sampling is switched on, because that was tested first.
    if (multicastFlows) {
        Show(kPacketRateWarning + type + " test.", kWarningBox);
        return;
    }
    // The file name comes from the test type in lower case: "FRAME_LOSS" gives
    // "frame_loss_PacketRate.csv".
    m_sink.Write(Key("packetratereportmode", "1:1") +
                 Key("packetratesamplinginterval",
                     FormatUnsigned(static_cast<std::uint32_t>(s.packetRateInterval))) +
                 Key("packetratefilename", Lower(type) + "_PacketRate.csv"));
}

// The line has no line feed of its own: the next block opens with one.
void CKSCExport::WriteFrameLossFilter(int slot) {
    const std::string& type = setup_->Parameters().exportTests[static_cast<std::size_t>(slot) - 1];
    // The type must match one of the listed words exactly; an empty slot or another test gets no
    // line.
    if (std::none_of(std::begin(kLossFilterTests), std::end(kLossFilterTests),
                     [&type](const char* word) { return type == word; }))
        return;
    const FrameLossFilter& f = setup_->Parameters().frameLossFilter;
    m_sink.Write("   FrameLossFilter   " +
                 (f.byPercent != 0 ? FormatReal(f.percent) : FormatInt(f.frames)));
}

// Collects the option and its filter in one text and writes it once. A custom option gets a filter
// line only if the filter is switched on; the other options carry theirs in every case.
void CKSCExport::WriteTrackingFilters() {
    const TrackerFields& fields = setup_->Parameters().trackerFields;
    const bool vlanTag = fields.tagKind == kVlanTagKind;
    std::string text = "   ";
    switch (fields.index) {
    case kTrackCustom: {
        const CTracker& tracker = setup_->Parameters().tracker;
        // Only the low 16 bits of the mask take part. A range that starts at bit 4 and counts 8
        // bits gives EndBit 4 + 8 - 1 = 11; a mask without a set bit gives EndBit 0.
        const BitRangeResult bits = BitRange(
            static_cast<std::uint16_t>(static_cast<std::uint32_t>(tracker.mask) & kMaskWord));
        text += "TrackingOption Custom ResultColumnName=" + ColumnName(tracker.name) +
                " ByteOffset=" + FormatInt(tracker.offset) + " StartBit=" + FormatInt(bits.first) +
                " EndBit=" + FormatInt(bits.any ? bits.first + bits.count - 1 : 0) + "\n";
        if (fields.filterOn != 0)
            text += "   " +
                    CustomFilter(setup_->Parameters().trafficFilter, fields.filterIndex, vlanTag);
        break;
    }
    case kTrackTag:
        // The same flag picks the field and the filter, so the two stay a matching pair. The
        // column name is taken as stored, without the clean-up in ColumnName.
        text += "TrackingOption Custom ResultColumnName=" + fields.names[kTrackTag] +
                (vlanTag ? kVlanField : kMplsField) + kTagFilterHead +
                (vlanTag ? kVlanFilter : kMplsFilter) + "\n";
        break;
    case kTrackQosIpv4Vlan:
        text += "TrackingOption QOS_IPv4_VLAN\n   " + StandardFilter(kTrackQosIpv4Vlan);
        break;
    case kTrackQosIpv6:
        text += "TrackingOption QOS_IPv6\n   " + StandardFilter(kTrackQosIpv6);
        break;
    case kTrackQosIpv6Vlan:
        text += "TrackingOption QOS_IPv6_VLAN\n   " + StandardFilter(kTrackQosIpv6Vlan);
        break;
    // Takes kTrackQosIpv4 and also any index outside the enumeration.
    default:
        text += "TrackingOption QOS_IPv4\n   " + StandardFilter(kTrackQosIpv4);
        break;
    }
    // Each case already ends its last line, so this line feed leaves an empty line behind the
    // option.
    m_sink.Write(text + "\n");
}

} // namespace wickmere::ksc

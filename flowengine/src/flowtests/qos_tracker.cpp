/*
 * Sets up a flow test that has the receiving cards sort frames by a small key, either the IP
 * precedence bits or a user-defined field, and programs each port with that key and an optional
 * filter. Setup reads the caller's record into members, and PreRunHook checks them against ports
 * and cards and shrinks the trackable stream limit by the key's bits. CheckIterations then sizes
 * the per-port entries, and SetupWanHistograms sends the histogram command, key and trigger.
 * KeySize and KeyRange tie these stages together: the limit, the flows' field values and the user
 * key's mask rest on the same two numbers.
 */
#include "flowtests/qos_tracker.h"

#include "api/group_command_exports.h"
#include "api/structure_exports.h"
#include "catalogue/qvtbx_constants.h"
#include "catalogue/structs/typed_structures.h"
#include "core/flow_errors.h"
#include "core/text_log.h"
#include "flows/flow.h"
#include "flowtests/row_cursor.h"
#include "ports/port_base.h"
#include "ports/port_set.h"
#include "results/rogue_database.h"
#include "testcore/object_factories.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <sstream>

namespace RillwayApi {

namespace {

std::unique_ptr<CTestCore> CreateQosTracker() { return std::make_unique<CQoSTracker>(); }
// A namespace-scope object, so its constructor runs during static initialization and ties the
// class name to the factory without a call from elsewhere in this code.
const TestClassRegistration kQosTrackerClass{"CQoSTracker", CreateQosTracker};

constexpr uint32_t kPrecedenceBits = 3;
// An IPv6 header starts with the 4-bit version, so four bits of the 16-bit window are skipped
// before the three precedence bits. This agrees with the mask 0x0E00 in kPrecedenceRows.
constexpr uint32_t kIpv6PrecedenceRange = 4;
// Applies when the IPv4 key is read one byte earlier: the whole first byte of the window, eight
// bits, then comes before the precedence bits.
constexpr uint32_t kTenGigabitPrecedenceRange = 8;
constexpr uint8_t kTrafficIpv4 = 1, kTrafficIpv6 = 2, kTrafficIpv4Vlan = 4, kTrafficIpv4Mpls = 8,
                  kTrafficIpv6Vlan = 16;
// The union of the five bits above, 1 + 2 + 4 + 8 + 16 = 31. A new kind needs its bit here, a row
// in kPrecedenceRows and a name in TrafficName.
constexpr uint8_t kTrafficKinds = 0x1F;
// Both minimum offsets count bytes from the start of the frame, like the user's key offset,
// whereas trigger offsets count bits.
constexpr uint32_t kMinimumKeyOffset = 2;
constexpr uint32_t kMinimumPosKeyOffset = 4;
constexpr uint32_t kKeyModeOnly = 1, kKeyModeNegativeFilter = 3, kKeyModeFiltered = 7;
// An Ethernet header has 14 bytes and a POS link header has 4, so the IP header starts ten bytes
// earlier on a POS port.
constexpr uint32_t kPosHeaderShift = 10;
constexpr uint32_t kCiscoHdlc = 37;
constexpr char kPortReportPrefix[] = "Port-";

struct TrackerCardRange {
    int32_t first;
    int32_t last;
};
// Both ends of a range belong to it: 24 is accepted, 25 is not. A new card type must be entered
// here or SetupWanHistograms raises an error for its ports.
constexpr TrackerCardRange kTrackerCards[] = {{23, 24}, {30, 30}, {32, 32}, {34, 36}, {38, 38},
                                              {40, 44}, {47, 50}, {56, 63}, {65, 76}, {9876, 9876}};

bool IsTrackerCard(int32_t code) {
    return std::any_of(
        std::begin(kTrackerCards), std::end(kTrackerCards),
        [code](const TrackerCardRange& r) { return code >= r.first && code <= r.last; });
}

// Every Gigaloft-family port of the test is also a ten-gigabit one (card group O).
bool AllGigaloftInGroupO() {
    const uint8_t flags = PortFamilyFlags();
    // Both tests are needed: the first makes the answer false when no port is of the ten-gigabit
    // family, the second when the families are mixed.
    return (flags & kFamilyTenGigabitGigaloft) != 0 && (flags & kFamilyGigaloftNotTenGigabit) == 0;
}

void Raise(const std::string& text, int32_t code, int32_t severity = kSeverityError) {
    RaiseFlowError(text, severity, code, true);
}

// One trigger of the precedence table: bit offset, range and six data and mask bytes.
struct TriggerRow {
    uint32_t offset;
    uint16_t range;
    std::array<uint8_t, 6> data;
    std::array<uint8_t, 6> mask;
};
constexpr std::array<uint8_t, 6> kTwoBytes = {0xFF, 0xFF, 0, 0, 0, 0};
// Compares the tag's EtherType in bytes 0 and 1 and the inner EtherType in bytes 4 and 5. Bytes 2
// and 3 hold the VLAN priority and identifier, which may have any value.
constexpr std::array<uint8_t, 6> kTagMask = {0xFF, 0xFF, 0, 0, 0xFF, 0xFF};
// Byte 4 is the third byte of the MPLS label entry, and its lowest bit marks the bottom of the
// stack. Requiring that bit lets a frame with one label match, while a frame with more labels has
// it clear in the first entry.
constexpr std::array<uint8_t, 6> kLabelMask = {0xFF, 0xFF, 0, 0, 0x01, 0};
constexpr TriggerRow kEthernetIpv4 = {96, 2, {0x08, 0x00}, kTwoBytes};
constexpr TriggerRow kHdlcIpv4 = {16, 2, {0x08, 0x00}, kTwoBytes};
constexpr TriggerRow kPppIpv4 = {16, 2, {0x00, 0x21}, kTwoBytes};
constexpr TriggerRow kEthernetIpv6 = {96, 2, {0x86, 0xDD}, kTwoBytes};
constexpr TriggerRow kHdlcIpv6 = {16, 2, {0x86, 0xDD}, kTwoBytes};
constexpr TriggerRow kPppIpv6 = {16, 2, {0x00, 0x57}, kTwoBytes};
constexpr TriggerRow kIpv4Vlan = {96, 0, {0x81, 0x00, 0, 0, 0x08, 0x00}, kTagMask};
constexpr TriggerRow kIpv6Vlan = {96, 0, {0x81, 0x00, 0, 0, 0x86, 0xDD}, kTagMask};
constexpr TriggerRow kEthernetMpls = {96, 0, {0x88, 0x47, 0, 0, 0x01, 0}, kLabelMask};
constexpr TriggerRow kHdlcMpls = {16, 0, {0x88, 0x47, 0, 0, 0x01, 0}, kLabelMask};
constexpr TriggerRow kPppMpls = {16, 0, {0x02, 0x81, 0, 0, 0x01, 0}, kLabelMask};

// The IP precedence key and trigger of each traffic kind: the key's byte offset and mask, whether
// a POS port takes its offset ten bytes earlier, and the trigger of an Ethernet port, of a Cisco
// HDLC port and of a PPP port (the last two also for ports that are neither Ethernet nor POS
// where the kind says so).
struct PrecedenceRow {
    uint8_t traffic;
    uint32_t offset;
    uint32_t mask;
    bool posShift;
    const TriggerRow* ethernet;
    const TriggerRow* hdlc;
    const TriggerRow* ppp;
    bool anyPortTakesPos;
};
// Offsets are for an Ethernet frame. The IPv4 type-of-service byte is byte 14 + 1 = 15, and its
// top three bits are 0xE000 of the window. A VLAN tag or an MPLS label adds four bytes, giving 19.
// The IPv6 traffic class starts in the middle of byte 14, hence 0x0E00. FillTrigger looks a row up
// by its exact kind, so a kind must appear once.
constexpr PrecedenceRow kPrecedenceRows[] = {
    {kTrafficIpv4, 15, 0xE000, true, &kEthernetIpv4, &kHdlcIpv4, &kPppIpv4, false},
    {kTrafficIpv6, 14, 0x0E00, true, &kEthernetIpv6, &kHdlcIpv6, &kPppIpv6, true},
    {kTrafficIpv4Vlan, 19, 0xE000, false, &kIpv4Vlan, &kIpv4Vlan, &kIpv4Vlan, true},
    {kTrafficIpv4Mpls, 19, 0xE000, true, &kEthernetMpls, &kHdlcMpls, &kPppMpls, true},
    {kTrafficIpv6Vlan, 18, 0x0E00, false, &kIpv6Vlan, &kIpv6Vlan, &kIpv6Vlan, true},
};
constexpr uint32_t kBitsPerByte = 8;

// Copies all six bytes of data and mask, so bytes a row leaves out are written as zero over
// whatever the trigger held.
void PutTrigger(BKTrigger& trigger, const TriggerRow& row) {
    trigger.ulTrigger1Offset = row.offset;
    trigger.uiTrigger1Range = row.range;
    std::copy(row.data.begin(), row.data.end(), trigger.ucTrigger1Data);
    std::copy(row.mask.begin(), row.mask.end(), trigger.ucTrigger1Mask);
}

// Matches exact values, not bits: a traffic type of 3, IPv4 and IPv6 together, gets the default
// text.
const char* TrafficName(uint8_t traffic) {
    switch (traffic) {
    case kTrafficIpv4:
        return "IPv4";
    case kTrafficIpv6:
        return "IPv6";
    case kTrafficIpv4Vlan:
        return "IPv4 Single VLAN";
    case kTrafficIpv4Mpls:
        return "IPv4 single MPLS Label";
    case kTrafficIpv6Vlan:
        return "IPv6 single VLAN";
    default:
        return "Unrecognized Traffic";
    }
}

} // namespace

CQoSTracker::CQoSTracker() = default;

// Virtual dispatch in a destructor stops at this class, so this runs the Reset below, which also
// closes a port report that is still open.
CQoSTracker::~CQoSTracker() { Reset(); }

// The width of the key in bits. A mode other than the two known ones gives 0, and PreRunHook
// raises an error for it.
uint32_t CQoSTracker::KeySize() const {
    return mTrackingMode == kQosUserKeyMode      ? mKeySize
           : mTrackingMode == kQosPrecedenceMode ? kPrecedenceBits
                                                 : 0;
}

uint32_t CQoSTracker::KeyRange() const {
    if (mTrackingMode == kQosUserKeyMode) {
        return mKeyRange;
    }
    if (mTrackingMode != kQosPrecedenceMode) {
        return 0;
    }
    // IPv6 is tested before the card family because its four skipped bits hold on the ten-gigabit
    // cards too. For the IPv4 kinds the result is 8 or 0, and FillTrigger relies on this to tell
    // whether to move the key a byte earlier.
    if ((mTrafficType & (kTrafficIpv6 | kTrafficIpv6Vlan)) != 0) {
        return kIpv6PrecedenceRange;
    }
    return AllGigaloftInGroupO() ? kTenGigabitPrecedenceRange : 0;
}

std::array<uint32_t, 16> CQoSTracker::HistogramBlock() {
    std::array<uint32_t, 16> block{};
    for (uint32_t i = 0; i < 15; ++i) {
        block[i] = 10 * (i + 1);
    }
    block[15] = 10;
    return block;
}

// ----- set-up -----

void CQoSTracker::Setup(FlowSetupRecord* record) {
    // Must come first: it closes a port report left from an earlier set-up, whose handle
    // OpenPortReport would otherwise overwrite, and returns the members to the defaults that
    // ReadBlock leaves in place for options not in use.
    Reset();
    mResult = std::make_unique<CQoSTrackerResult>();
    mReportDatabase = std::make_unique<CQoSTrackerDatabase>();
    mRogueDatabase = std::make_unique<CRogueDatabase<tagQoSTrackerRogueStreamResult>>();
    CTestCore::Setup(record);
    // The caller must pass a record that really is a FlowQosTrackerSetupRecord. The cast checks
    // nothing, and ReadBlock both reads and writes its tracker block.
    ReadBlock(*reinterpret_cast<FlowQosTrackerSetupRecord*>(record));
    OpenPortReport();
}

void CQoSTracker::ReadBlock(FlowQosTrackerSetupRecord& record) {
    FlowQosTrackerBlock& block = record.tracker;
    mTrackingMode = block.trackingMode;
    mTrafficType = block.trafficType;
    // The caller's choice of display is replaced, in its record as well as here.
    // CheckTrackableStreams may later change the member to port results.
    block.resultDisplay = kQosFlowResults;
    mResultDisplay = kQosFlowResults;
    // In precedence mode the key fields stay at their Reset values, since KeySize, KeyRange and
    // FillTrigger derive the key from the traffic type. The field name is set later by
    // CheckPrecedence.
    if (mTrackingMode != kQosUserKeyMode) {
        return;
    }
    // The length is bounded by the array, so a name that fills it without a terminating zero is
    // still read correctly.
    mFieldName.assign(block.fieldName, strnlen(block.fieldName, sizeof block.fieldName));
    mKeyOffset = block.keyOffset;
    mKeySize = block.keySize;
    mKeyRange = block.keyRange;
    if (block.prefilterOn == 0) {
        return;
    }
    // The filter fields hold six bytes: a longer filter is refused before anything is copied.
    if (block.prefilterSize > kQosPrefilterBytes) {
        Raise(" Maximum size of pre-filter is 6 bytes. (Now it is " +
                  std::to_string(block.prefilterSize) + ").",
              kErrorConfiguration);
        return;
    }
    // Set after the size check, so a refused filter leaves the prefilter off and its fields zero.
    mPrefilterOn = 1;
    // Replaces the traffic type read above. From here on, 0 selects the user's own pattern and
    // mask, and another value selects a trigger from kPrecedenceRows.
    mTrafficType = block.prefilterTrafficType;
    mPrefilterPositive = block.prefilterPositive;
    mPrefilterOffset = block.prefilterOffset;
    mPrefilterSize = block.prefilterSize;
    std::copy_n(block.prefilterPattern, mPrefilterSize, mPrefilterPattern.begin());
    std::copy_n(block.prefilterMask, mPrefilterSize, mPrefilterMask.begin());
}

// "Port-" and the report name in the report directory; the whole composed path is checked.
void CQoSTracker::OpenPortReport() {
    const std::string_view name(mResultReportFileName,
                                strnlen(mResultReportFileName, sizeof mResultReportFileName));
    // Without a report name there is no port report, and mPortReportFile stays null.
    if (name.empty()) {
        return;
    }
    const std::string_view directory(mResultsDirectory,
                                     strnlen(mResultsDirectory, sizeof mResultsDirectory));
    const std::string path = JoinEnginePath(directory, kPortReportPrefix + std::string(name));
    if (path.size() > kMaxEnginePath) {
        Raise("Absolute path of test result report file is too long", kErrorOutOfRange);
        return;
    }
    // Mode "w" empties an existing file of that name. On failure the member stays null, which
    // Reset and CloseReport test before closing.
    mPortReportFile = std::fopen(path.c_str(), "w");
    if (mPortReportFile == nullptr) {
        Raise("Cannot open file for writing Tracker's Keyed Field: " + std::string(name),
              kErrorProtocol);
    }
}

void CQoSTracker::Reset() {
    CTestCore::Reset();
    mPool.Release();
    mTrackingMode = 0;
    mTrafficType = 0;
    mFieldName.clear();
    mKeyOffset = mKeySize = mKeyRange = 0;
    mPrefilterOn = mPrefilterPositive = 0;
    mPrefilterOffset = 0;
    mPrefilterSize = 0;
    mPrefilterPattern.fill(0);
    mPrefilterMask.fill(0);
    mResultDisplay = 0;
    mChecksDone = 0;
    mEntries.clear();
    mEntryArrays.clear();
    mCurrentEntry = mEntryCount = mExpectedEntries = 0;
    mAllPortsKeys.clear();
    mStreamResults.clear();
    mRecords = {};
    if (mPortReportFile != nullptr) {
        // fclose ends the handle's life, so the pointer is cleared at once. CloseReport does the
        // same, which lets the two run in either order, or repeatedly, without closing a file
        // twice.
        std::fclose(mPortReportFile);
        mPortReportFile = nullptr;
    }
}

void CQoSTracker::CloseReport() {
    CTestCore::CloseReport();
    if (mPortReportFile != nullptr) {
        std::fclose(mPortReportFile);
        mPortReportFile = nullptr;
    }
}

// ----- description -----

void CQoSTracker::DescribeFilter(CTextLog& log, const char* title, const uint8_t* bytes) const {
    log.WriteText(title);
    for (uint16_t i = 0; i < mPrefilterSize; ++i) {
        char hex[8];
        // Bytes are printed without a leading zero, so 0x08 appears as "8 ". The longest text, "ff
        // " with its terminator, takes four of the eight characters.
        std::snprintf(hex, sizeof hex, "%x ", bytes[i]);
        log.WriteText(hex);
    }
    log.WriteText("\n");
}

CTextLog& CQoSTracker::Describe(CTextLog& log) {
    CTestCore::Describe(log);
    log.WriteText("-------------- Pathfinch Parameters ----------------- \n");
    // The other branch serves every mode but precedence. In it the key offset is printed in bytes,
    // while the filter offset is in bits.
    if (mTrackingMode == kQosPrecedenceMode) {
        log.WriteText(" QoS IP Precedence Tracking \n")
            .WriteText("    Traffic Type : ")
            .WriteText(TrafficName(mTrafficType))
            .WriteText("\n");
    } else {
        log.WriteText(" User-defined Tracking \n")
            .WriteText("    Tracking Field Name : ")
            .WriteText(mFieldName)
            .WriteText("    Key Offset : ")
            .WriteText(std::to_string(mKeyOffset) + "(bytes)\n")
            .WriteText("    Key Size   : " + std::to_string(mKeySize) + "(bits)\n")
            .WriteText("    Key Range  : " + std::to_string(mKeyRange) + "(bits)\n\n");
        if (mPrefilterOn != 0) {
            log.WriteText("    Prefilter is enabled ")
                .WriteText(mPrefilterPositive != 0 ? "positively.\n" : "negatively. \n")
                .WriteText("    Filter Offset : " + std::to_string(mPrefilterOffset) + "(bits)\n")
                .WriteText("    Filter Size   : " + std::to_string(mPrefilterSize) + "(bytes)\n");
            DescribeFilter(log, "    Filter Pattern: ", mPrefilterPattern.data());
            DescribeFilter(log, "    Filter Mask   : ", mPrefilterMask.data());
        }
    }
    log.WriteText("\n Result Display : ")
        .WriteText("Flow-Based Rsult")
        .WriteText(" | ")
        .WriteText("Keyed-Field Result")
        .WriteText("\n");
    return log;
}

// ----- checks -----

void CQoSTracker::Validate() {
    CTestCore::Validate();
    CheckCardFamilies();
    PortSet::Instance().CheckVoiceLoads();
}

void CQoSTracker::CheckCardFamilies() {
    const uint8_t flags = PortFamilyFlags();
    // Needs at least one port of the family and none outside it, so flags of 0 fail as well. ATM
    // cards of the family are refused by the next test.
    const bool gigaloftOnly = (flags & kFamilyGigaloft) != 0 && (flags & kFamilyNotGigaloft) == 0;
    if (!gigaloftOnly || (flags & kFamilyGigaloftAtm) != 0) {
        Raise("Pathfinch test is only supported on Gigaloft-based cards.Please check the card "
              "type.\nAlso make sure that 'Full-mesh/Port pair test with > 64K streams' option is "
              "not checked under 'Options' tab.\n",
              kErrorConfiguration);
    }
    if ((flags & kFamilyTenGigabitGigaloft) != 0 && (flags & kFamilyGigaloftNotTenGigabit) != 0) {
        Raise("Pathfinch set up has mixed Gigaloft-based cards. Check card type please!",
              kErrorOutOfRange);
    }
}

void CQoSTracker::PreRunHook() {
    // The checks must pass through once: CheckUserKey and CheckPrecedence shift the stream limit
    // down, and a second pass would shift the reduced limit again. Reset clears the flag for the
    // next set-up.
    if (mChecksDone != 0) {
        return;
    }
    if (DataIntegrity() && mPrefilterOn != 0) {
        Raise("Data Integrity cannot be used with Vanta Tracker Filter.", kErrorConfiguration);
    }
    if (DataIntegrity()) {
        Raise("Data Integrity cannot be used with Pathfinch.", kErrorConfiguration);
    }
    if ((mResultDisplay & (kQosFlowResults | kQosPortResults)) == 0) {
        Raise("This result display option is not supported.Please check the selection.",
              kErrorConfiguration);
    }
    const auto& ports = PortSet::Instance().Ports();
    if ((mTrafficType & (kTrafficIpv4Vlan | kTrafficIpv6Vlan)) != 0) {
        for (const auto& port : ports) {
            if (port->IsPosPort()) {
                Raise(" POS port technology does not support VLAN (" + port->Name() + ")." +
                          " Please check set up! ",
                      kErrorConfiguration);
            }
        }
    }
    if ((mTrafficType & (kTrafficIpv4Vlan | kTrafficIpv4Mpls)) != 0) {
        for (const auto& port : ports) {
            if (port->IsAtmPort()) {
                Raise("  ATM technology does not support VLANs or MPLS (" + port->Name() + ")." +
                          " Please check set up! ",
                      kErrorConfiguration);
            }
        }
    }
    if (mTrackingMode == kQosUserKeyMode) {
        CheckUserKey();
    } else if (mTrackingMode == kQosPrecedenceMode) {
        CheckPrecedence();
    } else {
        Raise("No such tracking option (either IP Precedence or User Defined).Please check the "
              "selection.",
              kErrorConfiguration);
    }
    // Has to follow the mode's own check, which has by then reduced the limit to what the key
    // leaves over.
    CheckTrackableStreams();
    // Gives the flows the same key position and width that the limit was reduced by. In precedence
    // mode mKeyOffset is still 0, as ReadBlock does not fill it.
    const FieldValueRequest request{mTrackingMode, mKeyOffset, KeySize(), KeyRange()};
    for (const auto& flow : FlowList::Instance()) {
        flow->CollectFieldValues(request);
    }
    // Set last, so when CheckUserKey throws, the next call goes through the checks again.
    mChecksDone = 1;
}

void CQoSTracker::CheckUserKey() {
    if (mKeyOffset < kMinimumKeyOffset) {
        Raise(" Minimum offset for Pathfinch is 2 bytes. (Now it is " + std::to_string(mKeyOffset) +
                  ").",
              kErrorConfiguration);
    }
    // An offset of 2 or 3 passes the first check but is too small for POS, and an error is raised
    // for each POS port in the test.
    if (mKeyOffset < kMinimumPosKeyOffset) {
        for (const auto& port : PortSet::Instance().Ports()) {
            if (port->IsPosPort()) {
                Raise(" Minimum offset for Pathfinch on POS card is 4 bytes. (Current offset is " +
                          std::to_string(mKeyOffset) + " bytes).",
                      kErrorConfiguration);
            }
        }
    }
    if (!Layout().Fits()) {
        // The key would need shifts past the 16-bit window: the run cannot go on.
        Raise(" Maximum number of bits to track in Pathfinch is 16 bits. (Now it is " +
                  std::to_string(mKeySize) + ").",
              kErrorConfiguration);
        throw CStopOnError();
    }
    if (mPrefilterOn != 0 && mTrafficType == 0 && mPrefilterSize > kQosPrefilterBytes) {
        Raise(" Maximum size of pre-filter is 6 bytes. (Now it is " +
                  std::to_string(mPrefilterSize) + ").",
              kErrorConfiguration);
    }
    // Every tracked bit halves the streams that can be told apart, and the skipped bits count too.
    // With a limit of 65536, a 4-bit key after 2 skipped bits leaves 65536 >> 6 = 1024. The Fits
    // check comes first, so an oversized key does not reach this shift.
    SetTrackableStreamLimit(TrackableStreamLimit() >> (KeySize() + KeyRange()));
}

void CQoSTracker::CheckPrecedence() {
    if ((mTrafficType & kTrafficKinds) == 0) {
        Raise(" There is no recognized traffic type specified.\n Please check set up! ",
              kErrorConfiguration);
    }
    mFieldName = "IP Precedence";
    // With a limit of 65536, IPv4 with no skipped bits leaves 65536 >> 3 = 8192 streams, IPv6
    // leaves 65536 >> 7 = 512, and IPv4 on ten-gigabit cards leaves 65536 >> 11 = 32.
    SetTrackableStreamLimit(TrackableStreamLimit() >> (KeySize() + KeyRange()));
}

void CQoSTracker::CheckTrackableStreams() {
    const uint32_t limit = TrackableStreamLimit();
    if ((mResultDisplay & kQosFlowResults) != 0 && limit < mConfiguredStreamCount) {
        std::ostringstream text;
        text << "Total configured streams (" << mConfiguredStreamCount << ") are larger than "
             << "total trackable streams (" << limit << ")."
             << " Only Port-based results are "
             << "available."
             << "\n"
             << " Note: For Variable Count: Non-cyclic flows use one stream for each variable "
                "count."
             << " Cyclic flows use one stream for all variable counts."
             << "\n"
             << " Do you want to continue?";
        RaiseStreamError(text, kSeverityQuestion, kErrorConfiguration);
        // Reached when the question above returns: the run goes on with port results alone. The
        // limit is still below the stream count, so the next test does not switch flow results
        // back on.
        mResultDisplay = kQosPortResults;
    }
    if (limit >= mConfiguredStreamCount) {
        mResultDisplay |= kQosFlowResults;
    }
}

// ----- run bookkeeping -----

void CQoSTracker::CheckIterations() {
    // Sets the entry count that ClearEntries uses as its size, so it must run before
    // AllocateResults.
    CountEntries();
    // Lets the first port set up in the coming pass send the histogram command again.
    mHistogramCommandSent = 0;
    CTestCore::CheckIterations();
}

void CQoSTracker::CountEntries() {
    uint32_t taking = 0;
    for (const auto& port : PortSet::Instance().Ports()) {
        // A port that both transmits and receives counts once. With four ports of which one is
        // idle, taking is 3 and the entry count 4, including entry 0 for all ports.
        taking += port->TxStreamCount() != 0 || port->RxStreamCount() != 0 ? 1 : 0;
    }
    mEntryCount = taking + 1;
    mExpectedEntries = mEntryCount;
}

void CQoSTracker::AllocateResults() {
    CTestCore::AllocateResults();
    ClearEntries();
    // The map holds plain pointers, so clearing it drops the references of the last iteration and
    // frees no results.
    mStreamResults.clear();
}

void CQoSTracker::ClearEntries() {
    // Entries and their arrays get the same length, so one index serves both. Assigning fresh
    // values also removes the previous iteration's contents.
    mEntries.assign(mEntryCount, QosPortKeyEntry{});
    mEntryArrays.assign(mEntryCount, EntryArrays{});
    mCurrentEntry = 0;
    mExpectedEntries = mEntryCount;
}

void CQoSTracker::PromptBeforeTransmit() {
    CTestCore::PromptBeforeTransmit();
    RowCursor<tagQoSTrackerResult>::Restart();
    mPool.Reset(mConfiguredStreamCount);
}

// ----- the cards' histogram, key and trigger -----

void CQoSTracker::SetupWanHistograms(RW_CPort* port) {
    CTestCore::SetupWanHistograms(port);
    if (!IsTrackerCard(port->CardType())) {
        Raise("Pathfinch is not supported on card: " + port->Name() + "\n", kErrorLimit);
    }
    // The command names no port, so one call serves the ports that follow until CheckIterations
    // clears the flag. The flag is set after the call, so an exception from it leaves the command
    // to be sent again. Key and trigger differ by port and are sent each time.
    if (mHistogramCommandSent == 0) {
        std::array<uint32_t, 16> block = HistogramBlock();
        ChassisCall("HGSetCommand(BK_HIST_COMBO_PER_STREAM, 0, 0, 0, &histParams)",
                    [&] { return HGSetCommand(BK_HIST_COMBO_PER_STREAM, 0, 0, 0, block.data()); });
        mHistogramCommandSent = 1;
    }
    SendKeyConfig(*port);
}

bool CQoSTracker::FillTrigger(RW_CPort& port, uint8_t traffic, BKTrigger& trigger, uint32_t& offset,
                              uint32_t& mask) const {
    const auto* row =
        std::find_if(std::begin(kPrecedenceRows), std::end(kPrecedenceRows),
                     [traffic](const PrecedenceRow& r) { return r.traffic == traffic; });
    if (row == std::end(kPrecedenceRows)) {
        trigger = BKTrigger{};
        Raise("No such traffic type is supported for QoS IP Precedence", kErrorLimit);
        return false;
    }
    // One byte earlier on the ten-gigabit cards for the IPv4 kinds; ten bytes less of link
    // header on a POS port.
    const uint32_t f = (KeyRange() & 7) == 0 && AllGigaloftInGroupO() ? 1 : 0;
    const uint32_t pos = row->posShift && port.IsPosPort() ? kPosHeaderShift : 0;
    // Cannot fall below zero with the present rows: the smallest result is 4, from 15 - 1 - 10 for
    // IPv4 or 14 - 10 for IPv6 on a POS port.
    offset = row->offset - f - pos;
    mask = row->mask >> (kBitsPerByte * f);
    trigger.ucTriggerCombo = 1;
    if (port.IsEthernetPort()) {
        // An Ethernet port takes this trigger whatever its encapsulation says. A port that is
        // neither Ethernet nor POS gets no pattern for plain IPv4, and the trigger keeps the data
        // and mask passed in.
        PutTrigger(trigger, *row->ethernet);
    } else if (port.IsPosPort() || row->anyPortTakesPos) {
        PutTrigger(trigger, port.PosEncapsulation() == kCiscoHdlc ? *row->hdlc : *row->ppp);
    }
    return true;
}

void CQoSTracker::BuildKeyConfig(RW_CPort& port, BKAlternateKeyConfig& key,
                                 BKTrigger& trigger) const {
    // Both structures start from zero because the branches below fill only what their mode needs;
    // an unknown mode leaves them zero.
    key = BKAlternateKeyConfig{};
    trigger = BKTrigger{};
    if (mTrackingMode == kQosPrecedenceMode) {
        key.ulMode = kKeyModeFiltered;
        uint32_t offset = 0, mask = 0;
        FillTrigger(port, mTrafficType, trigger, offset, mask);
        key.ulOffset = offset;
        key.ulMask = mask;
    } else if (mTrackingMode == kQosUserKeyMode) {
        key.ulMode = kKeyModeOnly;
        key.ulOffset = mKeyOffset;
        key.ulMask = Layout().Mask();
        if (mPrefilterOn != 0) {
            key.ulMode = kKeyModeFiltered;
            if (mTrafficType == 0) {
                // The choice between positive and negative filtering applies to the user's own
                // pattern. A filter by traffic kind keeps the filtered mode set above.
                key.ulMode = mPrefilterPositive != 0 ? kKeyModeFiltered : kKeyModeNegativeFilter;
                trigger.ucTriggerCombo = 1;
                trigger.ulTrigger1Offset = static_cast<uint32_t>(mPrefilterOffset);
                trigger.uiTrigger1Range = 0;
                // At most six bytes are copied, as ReadBlock refuses a longer filter. For a
                // shorter one the remaining data and mask bytes stay zero from the reset above.
                std::copy_n(mPrefilterPattern.begin(), mPrefilterSize, trigger.ucTrigger1Data);
                std::copy_n(mPrefilterMask.begin(), mPrefilterSize, trigger.ucTrigger1Mask);
            } else {
                // These two receive the precedence key's position and are dropped: the traffic
                // kind supplies the trigger here, while the key stays at the user's offset and
                // mask.
                uint32_t offset = 0, mask = 0;
                FillTrigger(port, mTrafficType, trigger, offset, mask);
            }
        }
    }
}

void CQoSTracker::SendKeyConfig(RW_CPort& port) {
    BKAlternateKeyConfig key{};
    BKTrigger trigger{};
    BuildKeyConfig(port, key, trigger);
    const int32_t hub = static_cast<int32_t>(port.Hub());
    const int32_t slot = static_cast<int32_t>(port.Slot());
    const int32_t number = static_cast<int32_t>(port.Port());
    ThrowIfStopRequested();
    ChassisCall("HTSetStructure(BK_ALTERNATE_KEY_CONFIG, 0, 0, 0, &key, sizeof(key), p.Hub(), "
                "p.Slot(), p.Port())",
                [&] {
                    return HTSetStructure(BK_ALTERNATE_KEY_CONFIG, 0, 0, 0, &key, sizeof key, hub,
                                          slot, number);
                });
    // Tested again so that a stop request need not wait for the second call. A stop at this point
    // leaves the port with its new key but without the matching trigger.
    ThrowIfStopRequested();
    ChassisCall("HTSetStructure(BK_TRIGGER_CONFIG, 0, 0, 0, &trigger, sizeof(trigger), p.Hub(), "
                "p.Slot(), p.Port())",
                [&] {
                    return HTSetStructure(BK_TRIGGER_CONFIG, 0, 0, 0, &trigger, sizeof trigger, hub,
                                          slot, number);
                });
}

} // namespace RillwayApi

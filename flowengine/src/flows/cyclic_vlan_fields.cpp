// The VLAN fields of a high-density flow's variable field definitions: which tag a variation
// changes, where its id or priority sits in the frame, its start value, and how many values the
// card may step through before the field would overflow.
#include "core/flow_errors.h"
#include "flows/ethernet_flow.h"

#include <cstdlib>
#include <sstream>

namespace RillwayApi {

namespace {

// Field-code bits of the VLAN variations.
constexpr uint16_t kFirstIdBit = 4096, kSecondIdBit = 8192, kFirstPriorityBit = 16384,
                   kSecondPriorityBit = 32768;
constexpr uint16_t kVlanBits = kFirstIdBit | kSecondIdBit | kFirstPriorityBit | kSecondPriorityBit;

constexpr int32_t kLargestStep = 255;
constexpr uint16_t kLargestVlanId = 4095;
constexpr uint16_t kVlanIdMask = 0x0FFF;
constexpr uint32_t kVlanIdLimit = 4096;
constexpr uint32_t kPriorityLimit = 8;
constexpr uint32_t kPriorityUnit = 32; // a priority step in the tag's high byte
constexpr uint16_t kPriorityFactor = 8192;
constexpr uint16_t kLargestPairedId = 255;
constexpr uint32_t kBitsPerTag = 32, kTagControlBits = 16;
constexpr uint16_t kIdRange = 2, kPriorityRange = 1;

bool Has(uint16_t code, uint16_t bit) { return (code & bit) != 0; }

} // namespace

void CEthernetFlow::CheckSameVlanTag(bool& bothVaried, uint16_t fieldCode) {
    const bool sameTag = mVlanTagIndex == mVlanTagIndex2;
    const uint16_t vlanCode = fieldCode & kVlanBits;
    if (sameTag && vlanCode == (kFirstIdBit | kSecondIdBit)) {
        RaiseFlowError("For flow: " + mName + " two cyclic variations are being done on the" +
                           " same VLAN Id in the frame. Its not allowed.",
                       kSeverityError, kErrorConfiguration, true);
    } else if (sameTag && vlanCode == (kFirstPriorityBit | kSecondPriorityBit)) {
        RaiseFlowError("For flow: " + mName + " two cyclic variations are being done on the" +
                           " same VLAN Priority in the frame. Its not allowed.",
                       kSeverityError, kErrorConfiguration, true);
    }
    if (Has(fieldCode, kFirstIdBit)) {
        bothVaried =
            Has(fieldCode, kFirstPriorityBit) || (Has(fieldCode, kSecondPriorityBit) && sameTag);
    } else {
        bothVaried =
            Has(fieldCode, kSecondIdBit) &&
            (Has(fieldCode, kSecondPriorityBit) || (Has(fieldCode, kFirstPriorityBit) && sameTag));
    }
}

void CEthernetFlow::BuildVlanVfd(VlanVfdKind kind, BKVFD* vfd, bool bothVaried,
                                 uint32_t stackedTags) {
    const bool second = kind == kVfdSecondVlanId || kind == kVfdSecondPriority;
    const bool idField = kind == kVfdFirstVlanId || kind == kVfdSecondVlanId;
    const uint32_t index = second ? mVlanTagIndex2 : mVlanTagIndex;
    const int32_t word = mSteps[idField ? (second ? kStepSecondVlanId : kStepVlanId)
                                        : (second ? kStepSecondVlanPriority : kStepVlanPriority)];
    const int64_t step = std::llabs(word) * (idField ? 1 : kPriorityUnit);
    vfd->ulCycleCount = (second ? CyclicSecondVariableCount() : CyclicVariableCount()) + 1;

    // 1. Block count and step.
    vfd->uiBlockCount = second ? mSecondStutterCount : mStutterCount;
    if (step > kLargestStep) {
        std::ostringstream text;
        text << "Cyclic flows: Variable step of Flow " << mName << " is larger than 255" << '\n';
        RaiseStreamError(text, kSeverityError, kErrorConfiguration);
    }
    vfd->ucStepValue = static_cast<uint8_t>(step);

    // 2. The tag's control field, counted from the outermost tag.
    vfd->uiOffset = static_cast<uint16_t>(vfd->uiOffset + kBitsPerTag * (stackedTags - index) +
                                          kTagControlBits);

    // 3. The tag's current id and priority.
    uint16_t id = VlanId(), priority = VlanPriority();
    if (stackedTags >= index && index > 0 && stackedTags - index < mStackedTags.size()) {
        const VlanStackTag& tag = mStackedTags[stackedTags - index];
        id = tag.vlanId;
        priority = tag.priority;
    }
    if (id > kLargestVlanId) {
        RaiseFlowError("Flow:" + mName + " has illegal Vlan id value:" + std::to_string(id),
                       kSeverityError, kErrorConfiguration, true);
    }

    // 4. The start value: the tag control field's bytes.
    const auto control = static_cast<uint16_t>(priority * kPriorityFactor + id);
    const auto high = static_cast<uint8_t>(control >> 8);
    const auto low = static_cast<uint8_t>(control);
    if (idField) {
        vfd->uiRange = kIdRange;
        vfd->ucPattern[0] = high;
        vfd->ucPattern[1] = low;
        if (bothVaried && id > kLargestPairedId) {
            RaiseFlowError("Flow:" + mName + " has both cyclic Vlan id & prioirty being varied." +
                               "Vlan Id cannnot exceed 255 value in such a case.",
                           kSeverityError, kErrorConfiguration, true);
        }
    } else {
        vfd->uiRange = kPriorityRange;
        vfd->ucPattern[0] = high;
    }

    // 5. and 6. Keep the varied field within its range.
    LimitVfdCycle(control, vfd, idField);
    if (idField && bothVaried) {
        LimitVlanIdCycle(id, vfd);
    }
}

void CEthernetFlow::LimitVfdCycle(uint16_t start, BKVFD* vfd, bool idField) {
    // The id is the control field's low 12 bits; the priority its top three.
    const uint32_t c = idField ? (start & kVlanIdMask) : (start >> 8) / kPriorityUnit;
    const uint32_t limit = idField ? kVlanIdLimit : kPriorityLimit;
    const uint32_t a = idField ? vfd->ucStepValue : vfd->ucStepValue / kPriorityUnit;
    if (a == 0) {
        return; // a field that does not move never overflows
    }
    if (uint64_t{a} * vfd->ulCycleCount > limit - c) {
        vfd->ulCycleCount = (limit - c - 1) / a + 1;
    }
}

void CEthernetFlow::LimitVlanIdCycle(uint16_t id, BKVFD* vfd) {
    const uint32_t step = vfd->ucStepValue;
    if (step == 0 || uint64_t{step} * vfd->ulCycleCount + id < kLargestPairedId + 1U) {
        return;
    }
    // An id already past 255 (reported by the caller) keeps its one value.
    vfd->ulCycleCount = id > kLargestPairedId ? 1 : (kLargestPairedId - id) / step + 1U;
    if (mVlanAdjusted == 0) {
        mVlanAdjusted = 1;
        std::ostringstream text;
        text << "Flow:" << mName << " has both cyclic Vlan id & prioirty being varied. "
             << " Variation in Vlan id cannnot exceed 255."
             << "The cyclic count for Vlan id will be reduced to keep Vlan Id below 255.";
        RaiseConfigError(text);
    }
}

} // namespace RillwayApi

// The custom-frame flow: its record, its header and the start values of its fields, its
// description, the values a field takes over its frames, its learning records and the card's
// variable fields of a high-density flow.
#include "flows/custom_flow.h"

#include "core/flow_errors.h"
#include "core/text_log.h"
#include "flows/custom_flow_texts.h"
#include "flows/ethernet_flow.h"
#include "testcore/flow_registry.h"
#include "testcore/object_factories.h"
#include "testcore/test_core.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <sstream>

namespace RillwayApi {

namespace {

// The class's frame-length limits and properties.
constexpr uint32_t kCustomMaxFrameLength = 0xFFFC;
constexpr uint32_t kCustomMinFrameLength = 18;
constexpr uint16_t kCustomProtocolFeatures = 5000;
constexpr int16_t kCustomHeaderOverhead = 64;

constexpr uint16_t kMaxFieldWidth = 6;
constexpr uint16_t kMaxHeaderRange = 128;
constexpr uint32_t kBitsPerByte = 8;

// Field values of the QoS tracker's request.
constexpr uint8_t kPrecedenceMode = 1;
constexpr uint32_t kNoFieldValue = 0xFFFFFFFF;
// A 32-bit read at the frame's last offsets stays inside the copy.
constexpr size_t kReadWindow = 4;

// The learning records take the frame's MAC addresses.
constexpr int32_t kDutLayer2Switch = 2;
constexpr size_t kDestinationMacAt = 0, kSourceMacAt = 6, kMacBytes = 6;

std::unique_ptr<CFlow> CreateCustomFlow() { return std::make_unique<CCustomFlow>(); }

const FlowClassRegistration kCustomFlowClass{"CCustomFlow", CreateCustomFlow};

uint64_t ReadField(const uint8_t* bytes, size_t width) {
    uint64_t value = 0;
    for (size_t i = 0; i < width; ++i) {
        value = value << kBitsPerByte | bytes[i];
    }
    return value;
}

void WriteField(uint8_t* bytes, size_t width, uint64_t value) {
    for (size_t i = width; i-- > 0;) {
        bytes[i] = static_cast<uint8_t>(value);
        value >>= kBitsPerByte;
    }
}

// Adds `amount` to the field's bytes, modulo 2^(8 x width).
void AddToField(std::vector<uint8_t>& header, const CCustomFlow::VariableField& field,
                uint64_t amount) {
    uint8_t* bytes = header.data() + field.offset;
    const uint64_t modulus = uint64_t{1} << (kBitsPerByte * field.width);
    WriteField(bytes, field.width, (ReadField(bytes, field.width) + amount) % modulus);
}

void CopyMac(std::vector<uint8_t>& field, const std::vector<uint8_t>& header, size_t at) {
    std::copy_n(header.begin() + static_cast<std::ptrdiff_t>(at), std::min(field.size(), kMacBytes),
                field.begin());
}

} // namespace

CCustomFlow::CCustomFlow() {
    mMaxFrameLength = kCustomMaxFrameLength;
    mMinFrameLength = kCustomMinFrameLength;
    mProtocolFeatures = kCustomProtocolFeatures;
    mHeaderOverhead = kCustomHeaderOverhead;
    mCustomFrame = 1;
}

// ----- the record -----

void CCustomFlow::Configure(FlowFlowRecord* record) {
    ConfigureCommon(record);
    mIPv6 = 0;
    mCastType = kFlowCastUnicast;

    const FlowCustomPart& custom = record->protocol.custom;
    mFields[0] = {custom.firstFieldOn, 0, 0, 0};
    mFields[1] = {custom.secondFieldOn, 0, 0, 0};
    if (mFields[0].enabled != 0) {
        mFields[0].offset = custom.firstFieldOffset;
        mFields[0].width = custom.firstFieldWidth;
    }
    if (mFields[1].enabled != 0) {
        mFields[1].offset = custom.secondFieldOffset;
        mFields[1].width = custom.secondFieldWidth;
    }
    mHeaderLength = custom.headerLength;

    const auto endsBeyond = [this](const VariableField& field) {
        return uint32_t{field.offset} + field.width > mHeaderLength;
    };
    if (endsBeyond(mFields[0]) || endsBeyond(mFields[1])) {
        RaiseOffsetOutsideHeader();
    }
    if (mFields[0].width > kMaxFieldWidth || mFields[1].width > kMaxFieldWidth) {
        Raise(std::string(customtext::kWidthRange) + mName + ".\n", kSeverityError,
              kErrorConfiguration);
    }
    if (mFields[0].enabled != 0 && mFields[1].enabled != 0) {
        const bool firstLeads = mFields[0].offset <= mFields[1].offset;
        const VariableField& lead = firstLeads ? mFields[0] : mFields[1];
        const VariableField& other = firstLeads ? mFields[1] : mFields[0];
        if (uint32_t{lead.offset} + lead.width > other.offset) {
            std::ostringstream text;
            text << customtext::kFieldsOverlap << mName << customtext::kContinueQuestion << "\n";
            RaiseConfigError(text);
        }
    }

    mHeaderRangeOffset = custom.thirdFieldOffset;
    mHeaderRange = custom.thirdFieldRange;
    if (mHeaderRange > kMaxHeaderRange) {
        Raise(std::string(customtext::kHeaderRangeLimit) + mName + ".\n", kSeverityError,
              kErrorConfiguration);
    }

    const bool fixed = mHighDensity == 0;
    mFields[0].start = fixed && mFields[0].enabled != 0 ? custom.firstFieldStart : 0;
    mFields[1].start = fixed && mFields[1].enabled != 0 ? custom.secondFieldStart : 0;

    mFrameIndex = custom.headerIndex;
    mVpi = custom.keptValue1;
    mCellLossPriority = custom.keptValue2;
    mVci = custom.keptValue3;
}

void CCustomFlow::RaiseOffsetOutsideHeader() {
    Raise(std::string(customtext::kOffsetOutsideHeader) + mName + ".\n", kSeverityError,
          kErrorConfiguration);
}

void CCustomFlow::SetFrameLength(uint32_t length, uint8_t fromRandom) {
    if (fromRandom != 0) {
        mRandomLengthFlag = 1;
    }
    mFrameLength = length;
}

// ----- the header -----

std::vector<uint8_t> CCustomFlow::HeaderBytes() const {
    std::vector<uint8_t> header(CopySize(), 0);
    const CTestCore* test = CurrentTest();
    const std::vector<uint8_t>* frame = test != nullptr ? test->CustomFrame(mFrameIndex) : nullptr;
    if (frame != nullptr) {
        std::copy_n(frame->begin(), std::min(frame->size(), header.size()), header.begin());
    }
    return header;
}

bool CCustomFlow::FitsHeader(const VariableField& field) const {
    return field.enabled != 0 && field.width >= 1 && field.width <= kMaxFieldWidth &&
           size_t{field.offset} + field.width <= CopySize();
}

void CCustomFlow::ApplyStartValues(std::vector<uint8_t>& header) const {
    if (mHighDensity != 0 || header.size() < CopySize()) {
        return;
    }
    for (const VariableField& field : mFields) {
        if (FitsHeader(field)) {
            AddToField(header, field, field.start);
        }
    }
}

CTextLog& CCustomFlow::Describe(CTextLog& log) {
    CFlow::Describe(log);
    const std::vector<uint8_t> header = HeaderBytes();
    if (mHeaderLength == kLongHeader) {
        log.WriteText(customtext::kLongHeaderLabel).WriteHex128(header.data());
    } else {
        log.WriteText(customtext::kShortHeaderLabel).WriteHex64(header.data());
    }
    return log.WriteChar('\n');
}

// ----- the values of a header field over the flow's frames -----

void CCustomFlow::CollectFieldValues(const FieldValueRequest& request) {
    const auto add = [this](uint32_t value) {
        if (std::ranges::find(mFieldValues, value) == mFieldValues.end()) {
            mFieldValues.push_back(value);
        }
    };
    if (request.mode == kPrecedenceMode || request.byteOffset >= CopySize()) {
        add(kNoFieldValue);
        return;
    }
    // The whole frame (at least the header), with room for a 32-bit read at the header's end.
    std::vector<uint8_t> copy = HeaderBytes();
    const CTestCore* test = CurrentTest();
    const std::vector<uint8_t>* frame = test != nullptr ? test->CustomFrame(mFrameIndex) : nullptr;
    if (frame != nullptr && frame->size() > copy.size()) {
        copy.insert(copy.end(), frame->begin() + static_cast<std::ptrdiff_t>(copy.size()),
                    frame->end());
    }
    copy.resize(copy.size() + kReadWindow, 0);
    const auto take = [&] { add(ExtractFieldValue(copy.data(), request)); };
    if (mHighDensity == 0) {
        ApplyStartValues(copy);
        take();
        return;
    }
    // The card counts each field up by one per value, the first field first.
    const uint32_t counts[] = {mVariableCount, mSecondVariableCount};
    for (size_t n = 0; n < mFields.size(); ++n) {
        for (uint32_t k = 0; k <= counts[n]; ++k) {
            take();
            if (FitsHeader(mFields[n])) {
                AddToField(copy, mFields[n], 1);
            }
        }
    }
}

// ----- learning records -----

void CCustomFlow::FormRxFlow(RxFlowRecord& record, int32_t dutType) {
    if (dutType != kDutLayer2Switch) {
        return;
    }
    const std::vector<uint8_t> header = HeaderBytes();
    CopyMac(record.ownMac, header, kDestinationMacAt);
    CopyMac(record.peerMac, header, kSourceMacAt);
}

void CCustomFlow::FormReverseRxFlow(RxFlowRecord& record, int32_t dutType) {
    if (dutType != kDutLayer2Switch) {
        return;
    }
    const std::vector<uint8_t> header = HeaderBytes();
    CopyMac(record.ownMac, header, kSourceMacAt);
    CopyMac(record.peerMac, header, kDestinationMacAt);
}

// ----- the card's variable fields of a high-density flow -----

namespace {
// A custom field takes the values start, start + 1, ... as its collected values expect.
constexpr uint8_t kCustomFieldStep = 1;
} // namespace

void CCustomFlow::BuildCyclicVfds(BKVFD* first, uint8_t* firstInUse, BKVFD* second,
                                  uint8_t* secondInUse) {
    BKVFD* vfds[] = {first, second};
    uint8_t* inUse[] = {firstInUse, secondInUse};
    const uint32_t counts[] = {CyclicVariableCount() + 1, CyclicSecondVariableCount() + 1};
    const uint16_t stutters[] = {mStutterCount, mSecondStutterCount};
    const std::vector<uint8_t> header = HeaderBytes();
    for (size_t n = 0; n < mFields.size(); ++n) {
        *vfds[n] = BKVFD{};
        *inUse[n] = 0;
    }
    for (size_t n = 0; n < mFields.size(); ++n) {
        const VariableField& field = mFields[n];
        if (field.enabled == 0) {
            continue;
        }
        if (!FitsHeader(field)) {
            RaiseOffsetOutsideHeader(); // left out: its bytes are not in the header
            continue;
        }
        BKVFD& vfd = *vfds[n];
        vfd.ucType = static_cast<uint8_t>(n + 1);
        vfd.ucMode = 1;
        vfd.uiOffset = static_cast<uint16_t>(field.offset * kBitsPerByte);
        vfd.uiRange = field.width;
        vfd.ulCycleCount = counts[n];
        vfd.uiBlockCount = stutters[n];
        vfd.ucStepValue = kCustomFieldStep; // the card counts the field up by one a value
        vfd.ucEnableCarryChaining = 1;
        std::copy_n(header.begin() + field.offset, field.width, vfd.ucPattern);
        *inUse[n] = 1;
    }
}

} // namespace RillwayApi

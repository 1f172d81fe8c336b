// Port configuration from the port record and the identification of the card behind the port:
// model code, sub-model, firmware, model name, attribute row and the version checks.
#include "api/info_exports.h"
#include "api/qvtbxw32.h"
#include "api/structure_exports.h"
#include "core/flow_errors.h"
#include "ports/port_base.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <string>

namespace RillwayApi {

namespace {

// Port property bits that mark the full-featured variant of a card.
constexpr uint32_t kPropertyVariantBits = 0x01 | 0x08;
constexpr int32_t kTwoPortCard = 2;
constexpr size_t kCardModelNameSize = 25;
// The library is new from version 3.30 on; with it every firmware must be 2.0 or above.
constexpr uint32_t kNewLibraryMajor = 3;
constexpr uint32_t kNewLibraryMinor = 30;
constexpr uint16_t kNewLibraryFirmwareMajor = 2;
constexpr uint32_t kMplsValue1 = 1000;
constexpr uint32_t kMplsValue2 = 100;
constexpr uint32_t kMplsValue3 = 30000;
constexpr uint8_t kTimestampModeLowered = 1;
constexpr uint8_t kTimestampModeHigh = 3;
constexpr uint8_t kIpv6EnabledValue = 1;

uint8_t& FamilyFlags() {
    static uint8_t flags = 0;
    return flags;
}

// Longer masks first: the mask bytes are compared from the last to the first, and the entry with
// the greater byte at the first difference goes first. Equal masks keep their record order.
bool MaskRanksFirst(const FlowIPv4NetworkEntry* a, const FlowIPv4NetworkEntry* b) {
    for (int i = 3; i >= 0; --i) {
        if (a->mask[i] != b->mask[i]) {
            return a->mask[i] > b->mask[i];
        }
    }
    return false;
}

bool IsDelta110Code(int32_t code) { return code == kCardDelta110A || code == kCardDelta110B; }

} // namespace

uint8_t PortFamilyFlags() { return FamilyFlags(); }
void RaisePortFamilyFlags(uint8_t bits) { FamilyFlags() |= bits; }
void ClearPortFamilyFlags() { FamilyFlags() = 0; }

const CardAttributeRow* FindCardAttributes(int32_t code) {
    const auto* row = std::find_if(std::begin(kCardAttributeTable), std::end(kCardAttributeTable),
                                   [code](const CardAttributeRow& r) { return r.code == code; });
    return row != std::end(kCardAttributeTable) ? row : nullptr;
}

CardAttributeRow RW_CPort::CardAttributes(int32_t code) {
    if (const CardAttributeRow* row = FindCardAttributes(code)) {
        return *row;
    }
    RaiseFlowError("Internal Error:\nUnable to retrieve port attributes for card model: " +
                       std::to_string(code) + "\n",
                   kSeverityError, kErrorInternal, true);
    return CardAttributeRow{};
}

void RW_CPort::ReadLibraryVersion(uint32_t& major, uint32_t& minor, uint32_t& build) {
    BKLibVersionRecord record{};
    if (BKGetDetailedLibVersion(&record) < 0) {
        return;
    }
    major = record.major;
    minor = record.minor;
    build = record.build;
}

// The port's own copy of a network's VLAN list, or null when the record gives none: nothing of
// the port points into the caller's record.
const uint16_t* RW_CPort::OwnVlanList(const uint16_t* ids, uint16_t count, uint8_t present) {
    if (present == 0 || ids == nullptr) {
        return nullptr;
    }
    return mVlanLists.emplace_back(ids, ids + count).data();
}

void RW_CPort::CopyIpv4Networks(const FlowPortRecord& record) {
    // A new record replaces every network the port had.
    mNetworks.clear();
    mAddedNetworks.clear();
    mVlanLists.clear();
    mNetworkCopies.clear();
    if (record.ipv4Networks != nullptr) {
        mNetworkCopies.assign(record.ipv4Networks, record.ipv4Networks + record.ipv4NetworkCount);
    }
    for (FlowIPv4NetworkEntry& copy : mNetworkCopies) {
        copy.vlanIds = OwnVlanList(copy.vlanIds, copy.vlanIdCount, copy.vlanListPresent);
        if (record.portType != kFlowPortAtm) {
            mNetworks.push_back(&copy);
        }
    }
    std::stable_sort(mNetworks.begin(), mNetworks.end(), MaskRanksFirst);
}

void RW_CPort::CopyIpv6Networks(const FlowPortRecord& record) {
    mIpv6Networks.clear();
    mIpv6Buffers.clear();
    mIpv6NetworkCopies.clear();
    if (!mIpv6Enabled) {
        return;
    }
    if (record.ipv6Networks != nullptr) {
        mIpv6NetworkCopies.assign(record.ipv6Networks,
                                  record.ipv6Networks + record.ipv6NetworkCount);
    }
    for (FlowIPv6NetworkEntry& copy : mIpv6NetworkCopies) {
        const size_t n = copy.addressLength;
        const auto own = [this, n](const uint8_t* source) {
            std::vector<uint8_t>& buffer = mIpv6Buffers.emplace_back(n);
            if (source != nullptr) {
                std::memcpy(buffer.data(), source, n);
            }
            return buffer.data();
        };
        copy.address = own(copy.address);
        copy.prefix = own(copy.prefix);
        copy.gateway = own(copy.gateway);
        copy.vlanIds = OwnVlanList(copy.vlanIds, copy.vlanIdCount, copy.vlanListPresent);
        mIpv6Networks.push_back(&copy);
    }
}

void RW_CPort::IdentifySubModel(char* modelName) {
    const auto readProperty = [this] {
        uint32_t ulPortProperty = 0;
        ChassisCall("HTPortProperty(&ulPortProperty, mHub, mSlot, mPort)", [&] {
            return HTPortProperty(&ulPortProperty, static_cast<int32_t>(mHub),
                                  static_cast<int32_t>(mSlot), static_cast<int32_t>(mPort));
        });
        return ulPortProperty;
    };
    const auto setSubModel = [&](int32_t code, const char* name) {
        mSubModel = code;
        std::snprintf(modelName, kCardModelNameSize, "%s", name);
    };
    if (mCardType == kCardKappa430) {
        if ((readProperty() & kPropertyVariantBits) == 0) {
            setSubModel(kCardKappa440, "Kappa-440");
        }
        return;
    }
    if (!IsDelta110Code(mCardType)) {
        return;
    }
    const int32_t ulPortCnt = ChassisCall("ulPortCnt=BKGetNumPorts(mHub, mSlot)", [&] {
        return BKGetNumPorts(static_cast<int32_t>(mHub), static_cast<int32_t>(mSlot));
    });
    if (ulPortCnt == kTwoPortCard) {
        setSubModel(kCardDelta120A, "Delta-120A");
        if (mPort >= static_cast<uint32_t>(kTwoPortCard)) {
            RaiseFlowError("The port number of Port " + mName + " is out-of-range", kSeverityError,
                           kErrorOutOfRange, true);
        }
    } else if ((readProperty() & kPropertyVariantBits) == 0) {
        setSubModel(kCardDelta130A, "Delta-130A");
    }
}

void RW_CPort::RaisePortFamilyFlags() {
    uint8_t bits = 0;
    if (IsGigaloftCard()) {
        bits |= kFamilyGigaloft;
        bits |=
            IsTenGigabitGigaloftCard() ? kFamilyTenGigabitGigaloft : kFamilyGigaloftNotTenGigabit;
        if (IsAtmPort()) {
            bits |= kFamilyGigaloftAtm;
        }
    } else {
        bits |= kFamilyNotGigaloft;
        bits |= IsDelta110FamilyCard() ? kFamilyDelta110 : kFamilyOther;
    }
    RillwayApi::RaisePortFamilyFlags(bits);
}

void RW_CPort::Configure(FlowPortRecord* record) {
    const FlowPortRecord& r = *record;
    mName.assign(r.portName, strnlen(r.portName, sizeof r.portName));
    mHub = r.hub;
    mSlot = r.slot;
    mPort = r.port;
    mRecordWord = r.recordWord;
    CopyIpv4Networks(r);
    std::memcpy(mIpAddress.data(), r.ipAddress, mIpAddress.size());
    std::memcpy(mIpv6Address.data(), r.ipv6Address, mIpv6Address.size());

    mSpeed = r.speed;
    mDuplex = r.duplex;
    mLoad = r.startLoad;
    mStartLoad = r.startLoad;
    mLoadStep = r.loadStep;
    mLoadMode = r.loadMode;
    mRandomSeed = r.randomSeed;
    mGapRange = nullptr;
    mRandomLengths = nullptr;
    mDutType = r.dutType;
    if (r.portType == kFlowPortPos) {
        mPosCrcSize = r.medium.pos.crcSize;
        mPosEncapsulation = r.medium.pos.encapsulation;
    }
    mFlowControl = r.flowControl != 0;
    mBurstSize = r.usbMode != 0 ? 1 : r.burstSize;

    char tmp[kCardModelNameSize] = {};
    mCardType = ChassisCall("mCardType = HTGetCardModel(tmp, mHub, mSlot, mPort)", [&] {
        return HTGetCardModel(tmp, static_cast<int32_t>(mHub), static_cast<int32_t>(mSlot),
                              static_cast<int32_t>(mPort));
    });
    mCardAttributes = CardAttributes(mCardType);
    mSubModel = kNoSubModel;
    IdentifySubModel(tmp);
    if (mSubModel != kNoSubModel) {
        mCardAttributes = CardAttributes(mSubModel);
    }
    RaisePortFamilyFlags();

    mFwVersion = PortFirmwareVersion{};
    ChassisCall("HTGetCardFWVersion(&mFwVersion, mHub, mSlot, mPort)", [&] {
        return HTGetCardFWVersion(&mFwVersion, static_cast<int32_t>(mHub),
                                  static_cast<int32_t>(mSlot), static_cast<int32_t>(mPort));
    });
    mCardModelName.assign(tmp, strnlen(tmp, sizeof tmp));

    mUseUsb = r.usbMode != 0;
    mRecordWord2 = r.recordWord2;
    mRecordFlag = r.recordFlag != 0;
    if (r.randomBackground != 0) {
        mBackgroundPattern.SetRandom(true);
    } else if (r.backgroundPattern != nullptr && r.backgroundPattern[0] != '\0') {
        mBackgroundPattern.SetFromHex(r.backgroundPattern);
    }

    mMplsSettings.rsvpTeEnable = r.rsvpTeEnable;
    mMplsSettings.setting2 = r.mplsSetting2;
    mMplsSettings.ipAddress = mIpAddress;
    std::memcpy(mMplsSettings.peerAddress.data(), r.mplsPeerAddress, 4);
    mMplsSettings.firstNetworkMask = {};
    if (r.ipv4Networks != nullptr && r.ipv4NetworkCount > 0) {
        std::memcpy(mMplsSettings.firstNetworkMask.data(), r.ipv4Networks[0].mask, 4);
    }
    mMplsSettings.value1 = kMplsValue1;
    mMplsSettings.value2 = kMplsValue2;
    mMplsSettings.value3 = kMplsValue3;

    mIgmpVersion = r.igmpVersion;
    mIpv6Enabled = r.ipv6Enable == kIpv6EnabledValue;
    CopyIpv6Networks(r);
    mLatencyOption = r.latencyOption;
    CheckVersions();

    mRandomLengthMin = -1;
    mRandomLengthMax = -1;
    mHasImixFlows = false;
    mRandomRangeSeen = false;

    const uint64_t frames = uint64_t{mBurstSize} * r.burstCount;
    mFrameCount = static_cast<uint32_t>(frames);
    if (frames > std::numeric_limits<uint32_t>::max()) {
        RaiseFlowError("Overflow of frame count on port " + mName +
                           ". Frame count cannot exceed 4294967295.",
                       kSeverityError, kErrorOutOfRange, true);
    }
    if (r.optionBit == 1 && IsGigaloftEthernetCard()) {
        mPortOptions |= kPortOptionRecordOption;
    }
    mTimestampMode = r.timestampMode;
    if (mTimestampMode == kTimestampModeHigh && IsDelta170FamilyCard()) {
        mTimestampMode = kTimestampModeLowered;
    }
}

uint16_t RW_CPort::CheckVersions() {
    CheckMinimumFirmware();
    uint32_t major = 1;
    uint32_t minor = 0;
    uint32_t build = 1;
    ReadLibraryVersion(major, minor, build);
    const bool newLibrary =
        major > kNewLibraryMajor || (major == kNewLibraryMajor && minor >= kNewLibraryMinor);
    if (newLibrary && mFwVersion.major < kNewLibraryFirmwareMajor &&
        (mCardType == kCardDelta100 || IsDelta110Code(mCardType) || IsGigaloftCard())) {
        RaiseFlowError("Error: you are using vantaLibrary version 3.30 or above, but the firmware "
                       "version is below than 2.0.\nPlease download firmware 2.0 or above to the "
                       "card: " +
                           mName + "\n",
                       kSeverityError, kErrorConfiguration, true);
    }
    return mFwVersion.major;
}

void RW_CPort::CheckMinimumFirmware() {
    const int32_t code = mSubModel != kNoSubModel ? mSubModel : mCardType;
    const CardAttributeRow row = CardAttributes(code);
    const uint16_t major = mFwVersion.major;
    const uint16_t minor = mFwVersion.minor;
    if (major < row.minFirmwareMajor ||
        (major == row.minFirmwareMajor && minor < row.minFirmwareMinor)) {
        RaiseFlowError("ERROR: The " + mCardModelName + " Tessel/VantaModule that \"" + mName +
                           "\" belongs to lacks the minimum firmware required.\n\n" + "Firmware " +
                           std::to_string(major) + "." + std::to_string(minor) +
                           " was detected.\n" + "Firmware " + std::to_string(row.minFirmwareMajor) +
                           "." + std::to_string(row.minFirmwareMinor) + " or higher is required.\n",
                       kSeverityError, kErrorConfiguration, true);
    }
}

} // namespace RillwayApi

#include "cards/gigabit/gigabit_card_driver_b.h"

#include "base/result_codes.h"
#include "cards/gigabit/gigabit_b_structures.h"
#include "catalogue/library_settings.h"
#include "catalogue/qvtbx_constants.h"
#include "catalogue/structs/eth_structs.h"
#include "catalogue/structs/fst_structs.h"
#include "link/link_clock.h"
#include "link/link_port.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <new>

namespace qvtbx {
namespace {

constexpr int32_t kResetClearPauseMs = 100;

// HT commands the later cards do not offer.
constexpr int32_t kRefusedCommands[] = {kHtAlign,
                                        kHtCollision,
                                        kHtCollisionBackoffAggressiveness,
                                        kHtDribble,
                                        kHtDuplexMode,
                                        kHtGetEnhancedCounters,
                                        110,
                                        111,
                                        127,
                                        128,
                                        kHtLayer3SetAddress,
                                        kHtSetTokenRingProperty,
                                        kHtSetTokenRingErrors,
                                        kHtSetTokenRingLlc,
                                        kHtSetTokenRingMac,
                                        kHtSetTokenRingSrcRouteAddr,
                                        kHtSetTokenRingAdvancedControl,
                                        kHtSetVgProperty,
                                        kHtScheduleMode};

struct Range {
    int32_t first, last;
};
// The family's structures these cards take.
constexpr Range kGigabitRanges[] = {
    {BK_CAPTURE_STATS_INFO, BK_CAPTURE_DATA_INFO},
    {ETH_VLAN, ETH_LINK_VERIFY},
    {GIG_STRUC_CAP_INFO, GIG_STRUC_IMAGE_VERSIONS},
    {GIG_STRUC_LED, GIG_STRUC_LED},
    {GIG_STRUC_CAPTURE_SETUP_READBACK, GIG_STRUC_UPLOAD_ERROR_LOG},
    {gig::kVfd3PieceBase + 1, gig::kVfd3PieceBase + 7},
    {BK_CAPTURE_SETUP, BK_CAPTURE_SETUP},
    {BK_CAPTURE_COUNT_INFO, BK_CAPTURE_COUNT_INFO},
    {BK_CAPTURE_STOP, BK_CAPTURE_START},
    {BK_TRIGGER_CONFIG, BK_TRIGGER_CONFIG},
};

} // namespace

int32_t GigabitCardDriverB::ClassifyIType(int32_t iType) const {
    if (gig_b::FindOwn(iType) != nullptr) {
        return kOwnGroup;
    }
    const bool gigabit =
        std::any_of(std::begin(kGigabitRanges), std::end(kGigabitRanges),
                    [iType](const Range& r) { return iType >= r.first && iType <= r.last; });
    return gigabit ? kGigabitGroup : kUnsupportedGroup;
}

int32_t GigabitCardDriverB::GetOwnTransferKind(int32_t iType, int32_t* kind) const {
    const gig_b::OwnRow* row = gig_b::FindOwn(iType);
    if (row == nullptr) {
        return rc::kBadArgument;
    }
    *kind = row->kind;
    return 0;
}

int32_t GigabitCardDriverB::SetPortProperty(int32_t port, uint32_t) {
    return CardDriver::SetPortProperty(port, ModelPropertyWord());
}

void GigabitCardDriverB::SetCardFlags(uint32_t) { CardDriver::SetCardFlags(ModelPropertyWord()); }

int32_t GigabitCardDriverB::SetCommand(int32_t iType1, int32_t iType2, int32_t iType3,
                                       int32_t iType4, void* data, int32_t port) {
    if (!IsPort(port)) {
        return rc::kBadArgument;
    }
    switch (ClassifyIType(iType1)) {
    case kGigabitGroup:
        return GigabitCardDriver::SetCommand(iType1, iType2, iType3, iType4, data, port);
    case kOwnGroup: {
        const int32_t size = GetStructureSize(iType1, iType2, iType3, iType4);
        return size != 0 ? SetStructure(iType1, iType2, iType3, iType4, data, size, port)
                         : SendStructureText(iType1, iType2, iType3, iType4, nullptr, 0, port);
    }
    default:
        return rc::kUnsupported;
    }
}

int32_t GigabitCardDriverB::GetStructureSize(int32_t iType1, int32_t iType2, int32_t iType3,
                                             int32_t iType4) {
    switch (ClassifyIType(iType1)) {
    case kGigabitGroup:
        return GigabitCardDriver::GetStructureSize(iType1, iType2, iType3, iType4);
    case kOwnGroup:
        return gig_b::FindOwn(iType1)->size;
    default:
        return 0;
    }
}

int32_t GigabitCardDriverB::GetRecordSize(int32_t iType) {
    switch (ClassifyIType(iType)) {
    case kGigabitGroup:
        return GigabitCardDriver::GetRecordSize(iType);
    case kOwnGroup:
        return gig_b::FindOwn(iType)->check;
    default:
        return 0;
    }
}

int32_t GigabitCardDriverB::DecodeStructure(int32_t reply_length, void* record,
                                            const uint8_t* reply, int32_t record_size,
                                            int32_t iType1, int32_t iType2, int32_t iType3,
                                            int32_t iType4) {
    switch (ClassifyIType(iType1)) {
    case kGigabitGroup:
        return GigabitCardDriver::DecodeStructure(reply_length, record, reply, record_size, iType1,
                                                  iType2, iType3, iType4);
    case kOwnGroup:
        return gig_b::DecodeOwn(iType1, reply, reply_length, record, transfer_length_, record_size);
    default:
        return 0;
    }
}

int32_t GigabitCardDriverB::EncodeStructure(int32_t* body_length, uint8_t* body, const void* data,
                                            int32_t data_size, int32_t iType1, int32_t iType2,
                                            int32_t iType3, int32_t iType4) {
    switch (ClassifyIType(iType1)) {
    case kGigabitGroup:
        return GigabitCardDriver::EncodeStructure(body_length, body, data, data_size, iType1,
                                                  iType2, iType3, iType4);
    case kOwnGroup: {
        std::vector<uint8_t> bytes;
        try {
            gig_b::EncodeOwn(iType1, iType2, iType3, data, data_size, bytes);
        } catch (const std::bad_alloc&) {
            return rc::kNoMemory;
        }
        if (!bytes.empty()) {
            std::memcpy(body, bytes.data(), bytes.size());
        }
        *body_length = static_cast<int32_t>(bytes.size());
        return 0;
    }
    default:
        *body_length = 0;
        return 0;
    }
}

int32_t GigabitCardDriverB::MapITypeToMessage(int32_t iType1, int32_t, int32_t, int32_t,
                                              uint16_t* message_code) {
    const gig_b::OwnRow* row = gig_b::FindOwn(iType1);
    if (row == nullptr) {
        return rc::kUnsupported;
    }
    *message_code = static_cast<uint16_t>(row->text_code);
    return 0;
}

int32_t GigabitCardDriverB::MapITypeToTextCode(int32_t iType, int32_t arg1, int32_t arg2,
                                               int32_t arg3) {
    const gig_b::OwnRow* row = gig_b::FindOwn(iType);
    return row != nullptr ? row->text_code
                          : GigabitCardDriver::MapITypeToTextCode(iType, arg1, arg2, arg3);
}

int32_t GigabitCardDriverB::SendStructureText(int32_t iType1, int32_t iType2, int32_t iType3,
                                              int32_t iType4, const void* data, int32_t length,
                                              int32_t port) {
    if (!IsPort(port)) {
        return rc::kBadArgument;
    }
    switch (ClassifyIType(iType1)) {
    case kGigabitGroup:
        return GigabitCardDriver::SendStructureText(iType1, iType2, iType3, iType4, data, length,
                                                    port);
    case kOwnGroup: {
        uint16_t code = 0;
        int32_t kind = 0;
        int32_t found = MapITypeToMessage(iType1, iType2, iType3, iType4, &code);
        if (found >= 0) {
            found = GetOwnTransferKind(iType1, &kind);
        }
        if (found < 0) {
            return found;
        }
        return GetLink()->DownloadStructure(GetHub(), GetSlot(), port, code, kind, data, length);
    }
    default:
        return rc::kUnsupported;
    }
}

int32_t GigabitCardDriverB::CheckCarried(int32_t iType) {
    return ClassifyIType(iType) == kOwnGroup ? 0 : GigabitCardDriver::CheckCarried(iType);
}

int32_t GigabitCardDriverB::HandleHTCommand(int32_t port, int32_t code, void* first, void* second,
                                            void* third) {
    if (GetLink()->GetDiscoveryState() != 2) {
        return rc::kNotDiscovered;
    }
    if (std::find(std::begin(kRefusedCommands), std::end(kRefusedCommands), code) !=
        std::end(kRefusedCommands)) {
        return rc::kUnsupported;
    }
    if (code == kHtResetPort) {
        const int32_t cleared =
            GigabitCardDriver::HandleHTCommand(port, kHtClearPort, nullptr, nullptr, nullptr);
        if (cleared < 0) {
            return cleared;
        }
        GetLinkClock().WaitReady(-1, false, kResetClearPauseMs);
    }
    return GigabitCardDriver::HandleHTCommand(port, code, first, second, third);
}

int32_t GigabitCardDriverB::ResetProtocolParameters(int32_t port) {
    FSTProtocolParameters parameters{};
    const int32_t read =
        GetStructure(FST_PROTOCOL_PARAMETER_INFO, 0, 0, 0, &parameters, sizeof parameters, port);
    if (read < 0) {
        return read;
    }
    parameters.ulProtocolResponse = 0;
    parameters.ulProtocolGenerate = 0;
    parameters.ulARPPeriod = 0;
    parameters.ulPINGPeriod = 0;
    parameters.ucIPChecksumEnable = 0;
    parameters.ucIPChecksumErrorEnable = 0;
    const int32_t sent =
        SetStructure(FST_PROTOCOL_PARAMETERS, 0, 0, 0, &parameters, sizeof parameters, port);
    return sent < 0 ? sent : 0;
}

int32_t GigabitCardDriverB::FindMiiAddress(int32_t* address, uint16_t* value, int32_t port) {
    ETHMII mii{};
    const int32_t read = GetStructure(ETH_FIND_MII_ADDR_INFO, 0, 0, 0, &mii, sizeof mii, port);
    if (read >= 0) {
        *address = mii.uiAddress;
        *value = mii.uiValue;
    }
    return read;
}

int32_t GigabitCardDriverB::WriteMii(int32_t address, int32_t reg, int32_t value, int32_t port) {
    ETHMII mii{static_cast<uint16_t>(address), static_cast<uint16_t>(reg),
               static_cast<uint16_t>(value)};
    return SetStructure(ETH_WRITE_MII, 0, 0, 0, &mii, sizeof mii, port);
}

int32_t GigabitCardDriverB::ReadMii(int32_t address, int32_t reg, uint16_t* value, int32_t port) {
    ETHMII mii{static_cast<uint16_t>(address), static_cast<uint16_t>(reg), 0};
    const int32_t read = GetStructure(ETH_READ_MII_INFO, 0, 0, 0, &mii, sizeof mii, port);
    if (read >= 0) {
        *value = mii.uiValue;
    }
    return read;
}

} // namespace qvtbx

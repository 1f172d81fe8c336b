#include "cards/gigabit/gigabit_card_driver.h"

#include "base/result_codes.h"
#include "catalogue/library_settings.h"
#include "catalogue/qvtbx_constants.h"
#include "link/link_clock.h"
#include "link/link_port.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace qvtbx {
namespace {

constexpr int32_t kVfd3Families[] = {3, 4};
constexpr int32_t kSpeed1000Mhz = 64;
constexpr int32_t kSpeed10Gig = 256;
constexpr int32_t kNoSpeedAttribute = 255;

struct SpeedAttribute {
    int32_t attribute;
    int32_t speed;
};
constexpr SpeedAttribute kSpeedAttributes[] = {
    {ATTRIB_SPEED_10GB, kSpeed10Gig},
    {ATTRIB_SPEED_1000MB, kSpeed1000Mhz},
    {ATTRIB_SPEED_100MB, kSpeed100Mhz},
    {ATTRIB_SPEED_10MB, kSpeed10Mhz},
};

// Restores the link's reply time-out when it goes out of scope.
class LongTimeout {
public:
    explicit LongTimeout(LinkPort& link) : link_(link), saved_(link.GetReceiveTimeout()) {
        link_.SetReceiveTimeout(CurrentGigabitPacing().v3bDelayMs);
    }
    ~LongTimeout() { link_.SetReceiveTimeout(saved_); }
    LongTimeout(const LongTimeout&) = delete;
    LongTimeout& operator=(const LongTimeout&) = delete;

private:
    LinkPort& link_;
    int32_t saved_;
};

} // namespace

GigabitCardDriver::GigabitCardDriver(int32_t hub, int32_t slot, LinkPort* link, int32_t model_code)
    : CardDriver(hub, slot, link, model_code) {
    CreateShadows();
}

bool GigabitCardDriver::CreateShadows() {
    if (HasShadows()) {
        return true;
    }
    try {
        shadows_.resize(static_cast<size_t>(GetPortCount()));
        capture_setup_.assign(static_cast<size_t>(GetPortCount()), {});
    } catch (const std::bad_alloc&) {
        shadows_.clear();
        capture_setup_.clear();
        return false;
    }
    return true;
}

bool GigabitCardDriver::Discovered() const {
    return GetLink()->GetDiscoveryState() == LinkPort::kDiscoveryDone;
}

GigabitPortShadow* GigabitCardDriver::Shadow(int32_t port) {
    return IsPort(port) && HasShadows() ? &shadows_[static_cast<size_t>(port)] : nullptr;
}

const uint8_t* GigabitCardDriver::CaptureSetup(int32_t port) const {
    return IsPort(port) && !capture_setup_.empty()
               ? capture_setup_[static_cast<size_t>(port)].data()
               : nullptr;
}

void GigabitCardDriver::PauseBetweenStructures() {
    const int32_t delay = CurrentGigabitPacing().delayMs;
    if (delay > 0) {
        // No descriptor: a plain wait of the delay on the link clock.
        GetLinkClock().WaitReady(-1, false, delay);
    }
}

int32_t GigabitCardDriver::Initialize() { return ReadImageVersions(); }

int32_t GigabitCardDriver::ReadImageVersions() {
    const int32_t result = GetStructure(GIG_STRUC_IMAGE_VERSIONS, 0, 0, 0, image_versions_.data(),
                                        kImageVersionBytes, 0);
    image_status_ = result < 0 ? rc::kCardUnusable : 0;
    return result;
}

int32_t GigabitCardDriver::GetImageVersionWords(int32_t* words) const {
    if (image_status_ != 0 || GetStatus() != 0) {
        return rc::kCardUnusable;
    }
    for (int32_t i = 0; i < kHWVersionWords; ++i) {
        uint16_t word = 0;
        std::memcpy(&word, image_versions_.data() + 2 * i, sizeof word);
        words[i] = word;
    }
    return kHWVersionWords;
}

int32_t GigabitCardDriver::GetHWVersion(uint8_t* record) {
    if (record == nullptr) {
        return rc::kBadArgument;
    }
    std::array<uint8_t, kImageVersionBytes> versions{};
    const int32_t read =
        GetStructure(GIG_STRUC_IMAGE_VERSIONS, 0, 0, 0, versions.data(), kImageVersionBytes, 0);
    if (read < 0) {
        return read;
    }
    for (int32_t i = 0; i < kHWVersionWords; ++i) {
        uint16_t word = 0;
        std::memcpy(&word, versions.data() + 2 * i, sizeof word);
        const uint32_t value = word;
        std::memcpy(record + 4 * i, &value, sizeof value);
    }
    return kHWVersionWords;
}

int32_t GigabitCardDriver::GetPortSpeed(int32_t port) const {
    if (!SupportsSpeedSetting()) {
        return kSpeed1000Mhz;
    }
    uint32_t status = 0;
    GetLink()->GetEnhancedStatus(&status, GetHub(), GetSlot(), port);
    if (IsSpeedSupported(kSpeed10Mhz) && (status & GIG_STATUS_10MHZ) != 0) {
        return kSpeed10Mhz;
    }
    if (IsSpeedSupported(kSpeed100Mhz) && (status & GIG_STATUS_100MHZ) != 0) {
        return kSpeed100Mhz;
    }
    return kSpeed1000Mhz;
}

int32_t GigabitCardDriver::GetPortSpeedAttribute(int32_t port) const {
    for (const SpeedAttribute& entry : kSpeedAttributes) {
        if (GetLink()->PortAttribute(entry.attribute, GetHub(), GetSlot(), port) > 0) {
            return entry.speed;
        }
    }
    return kNoSpeedAttribute;
}

int32_t GigabitCardDriver::GetDefaultSpeed(int32_t port) {
    const int32_t speed = GetPortSpeedAttribute(port);
    return speed == kSpeed10Gig ? kSpeed1000Mhz : speed;
}

int32_t GigabitCardDriver::GetPreambleBits(int32_t port) const {
    return IsPort(port) && HasShadows()
               ? shadows_[static_cast<size_t>(port)].transmit.ucPreambleByteLength * 8
               : 0;
}

uint32_t GigabitCardDriver::GapToCardUnits(uint32_t gap) {
    return gig::GapRule{static_cast<uint32_t>(GetMinAcceptableGap(current_port_)),
                        static_cast<uint32_t>(GetMinAllowableGap(current_port_)), GetGapUnit()}
        .ToCard(gap);
}

uint32_t GigabitCardDriver::TxLatencyFromCount(uint32_t count) const {
    const uint32_t base = GetLink()->GetProtocolKind() == 2 ? 3u : 0u;
    return count < base ? 0 : (count - base) >> 1;
}

uint32_t GigabitCardDriver::RxLatencyFromCount(uint32_t count) const {
    const uint32_t base = GetLink()->GetProtocolKind() == 2 ? 18u : 9u;
    return count < base ? 0 : (count - base) >> 1;
}

void GigabitCardDriver::ConvertCaptureSetup(const void* record, uint8_t* setup) const {
    gig::ConvertCaptureSetup(record, setup);
}

int32_t GigabitCardDriver::MapITypeToTextCode(int32_t iType, int32_t, int32_t, int32_t) {
    return gig::TextCode(iType);
}

int32_t GigabitCardDriver::GetStructureSize(int32_t iType1, int32_t, int32_t, int32_t) {
    return gig::StructureSize(iType1);
}

int32_t GigabitCardDriver::GetRecordSize(int32_t iType) { return gig::TextCheckLength(iType); }

int32_t GigabitCardDriver::CheckCarried(int32_t iType) {
    return gig::TextKind(iType) != gig::kNoCode ? 0 : rc::kNotSupported;
}

gig::EncodeContext GigabitCardDriver::EncodeContextOf(int32_t port) {
    gig::EncodeContext context;
    context.capture_setup = CaptureSetup(port);
    const GigabitPortShadow* shadow = Shadow(port);
    if (shadow != nullptr && shadow->triggerFromConfig != 0) {
        context.trigger_offsets = &shadow->triggerConfig;
    }
    context.gaps = {static_cast<uint32_t>(GetMinAcceptableGap(port)),
                    static_cast<uint32_t>(GetMinAllowableGap(port)), GetGapUnit()};
    return context;
}

int32_t GigabitCardDriver::EncodeStructure(int32_t* body_length, uint8_t* body, const void* data,
                                           int32_t data_size, int32_t iType1, int32_t iType2,
                                           int32_t iType3, int32_t) {
    if (iType1 == BK_CAPTURE_SETUP) {
        // Its effect is local: the port's capture set-up bytes of the card change.
        *body_length = 0;
        uint8_t* setup = IsPort(current_port_) && !capture_setup_.empty()
                             ? capture_setup_[static_cast<size_t>(current_port_)].data()
                             : nullptr;
        if (data == nullptr || data_size != gig::StructureSize(iType1) || setup == nullptr) {
            return gig::kBadCaptureSetup;
        }
        ConvertCaptureSetup(data, setup);
        return 0;
    }
    std::vector<uint8_t> bytes;
    try {
        gig::EncodeStructure(iType1, iType2, iType3, data, data_size,
                             EncodeContextOf(current_port_), bytes);
    } catch (const std::bad_alloc&) {
        return rc::kNoMemory;
    }
    if (!bytes.empty()) {
        std::memcpy(body, bytes.data(), bytes.size());
    }
    *body_length = static_cast<int32_t>(bytes.size());
    return 0;
}

int32_t GigabitCardDriver::DecodeInto(int32_t reply_length, void* record, const uint8_t* reply,
                                      int32_t length_argument, int32_t check, int32_t capacity,
                                      int32_t iType) {
    gig::DecodeInput input;
    input.iType = iType;
    input.reply = reply;
    input.reply_length = reply_length;
    input.record = record;
    input.capacity = capacity;
    input.length_argument = length_argument;
    input.check = check;
    input.timestamp_scale = GetTimestampScale();
    return gig::DecodeReply(input);
}

int32_t GigabitCardDriver::DecodeStructure(int32_t reply_length, void* record, const uint8_t* reply,
                                           int32_t record_size, int32_t iType1, int32_t, int32_t,
                                           int32_t) {
    // On the text link the length argument is the count the controller announced; the caller's
    // record holds the length of the current read.
    return DecodeInto(reply_length, record, reply, record_size, GetRecordSize(iType1),
                      transfer_length_, iType1);
}

// --- Text path --------------------------------------------------------------------------------

int32_t GigabitCardDriver::SendStructureText(int32_t iType1, int32_t, int32_t, int32_t,
                                             const void* data, int32_t length, int32_t port) {
    switch (iType1) {
    case ETH_LINK_INIT:
    case ETH_LINK_VERIFY: {
        // The link sets the port's PHY up or checks that it came up so; the record is only read.
        void* link_record = const_cast<void*>(data);
        return iType1 == ETH_LINK_INIT
                   ? GetLink()->ConfigurePortSpeed(link_record, GetHub(), GetSlot(), port)
                   : GetLink()->ValidatePortSpeedConfig(link_record, 0, GetHub(), GetSlot(), port);
    }
    case BK_CAPTURE_SETUP:
        return 0;
    default:
        break;
    }
    const int32_t kind = gig::TextKind(iType1);
    if (kind == gig::kNoCode) {
        return rc::kBadArgument;
    }
    return GetLink()->DownloadStructure(GetHub(), GetSlot(), port,
                                        MapITypeToTextCode(iType1, 0, 0, 0), kind, data, length);
}

int32_t GigabitCardDriver::ReadStructureText(int32_t iType1, int32_t iType2, int32_t iType3,
                                             int32_t iType4, void* record, int32_t length,
                                             int32_t port) {
    return GetLink()->UploadStructure(GetHub(), GetSlot(), port, iType1, iType2, iType3, iType4,
                                      record, length);
}

int32_t GigabitCardDriver::SetStructure(int32_t iType1, int32_t iType2, int32_t iType3,
                                        int32_t iType4, void* data, int32_t size, int32_t port) {
    SelectPort(port);
    if (!IsPort(port)) {
        return rc::kBadArgument;
    }
    if (!Discovered()) {
        return rc::kNotDiscovered;
    }
    if (!HasShadows()) {
        return rc::kNoSuchPort;
    }
    if (iType1 == GIG_STRUC_VFD3 && size > gig::kVfd3PieceSize) {
        return SendVfd3Pieces(data, size, port);
    }
    if (iType1 == GIG_STRUC_TX && data != nullptr && size == sizeof(GIGTransmit)) {
        // The card runs a burst count of 0 as 1; the caller's record says so too.
        auto* transmit = static_cast<GIGTransmit*>(data);
        transmit->ulBurstCount = std::max<uint32_t>(transmit->ulBurstCount, 1);
        transmit->ulMultiburstCount = std::max<uint32_t>(transmit->ulMultiburstCount, 1);
    }
    std::vector<uint8_t> body;
    try {
        body.resize(static_cast<size_t>(std::max(size, 0)) + 64);
    } catch (const std::bad_alloc&) {
        return rc::kNoMemory;
    }
    int32_t body_length = 0;
    const int32_t encoded =
        EncodeStructure(&body_length, body.data(), data, size, iType1, iType2, iType3, iType4);
    if (encoded < 0) {
        return encoded;
    }
    const int32_t sent =
        SendStructureText(iType1, iType2, iType3, iType4, body.data(), body_length, port);
    if (sent >= 0) {
        shadows_[static_cast<size_t>(port)].Store(iType1, data, size);
    }
    return sent;
}

int32_t GigabitCardDriver::SetStructureUnderLongTimeout(int32_t iType, void* data, int32_t size,
                                                        int32_t port) {
    LongTimeout timeout(*GetLink());
    return SetStructure(iType, 0, 0, 0, data, size, port);
}

int32_t GigabitCardDriver::SendVfd3Pieces(void* data, int32_t size, int32_t port) {
    if (data == nullptr || size > gig::kVfd3Capacity) {
        return rc::kBadArgument;
    }
    auto* bytes = static_cast<uint8_t*>(data);
    int32_t result = 0;
    for (int32_t i = 0; i < gig::kVfd3Pieces && i * gig::kVfd3PieceSize < size; ++i) {
        const int32_t iType = i == 0 ? GIG_STRUC_VFD3 : gig::kVfd3PieceBase + i;
        const int32_t piece = std::min(gig::kVfd3PieceSize, size - i * gig::kVfd3PieceSize);
        result = SetStructureUnderLongTimeout(iType, bytes + i * gig::kVfd3PieceSize, piece, port);
        if (result < 0) {
            return result;
        }
        PauseBetweenStructures();
    }
    // The whole buffer is what the card now holds.
    shadows_[static_cast<size_t>(port)].Store(GIG_STRUC_VFD3, data, size);
    return result;
}

int32_t GigabitCardDriver::SetCommand(int32_t iType1, int32_t iType2, int32_t iType3,
                                      int32_t iType4, void* data, int32_t port) {
    SelectPort(port);
    if (!IsPort(port)) {
        return rc::kBadArgument;
    }
    // Inside a read the request has the caller's length; a command on its own takes the
    // iType's size, never the length of an earlier read.
    const int32_t wanted = reading_ ? transfer_length_ : GetStructureSize(iType1, 0, 0, 0);
    const int32_t length = data != nullptr ? wanted : 0;
    std::vector<uint8_t> body;
    try {
        body.resize(static_cast<size_t>(std::max(length, 0)) + 64);
    } catch (const std::bad_alloc&) {
        return rc::kNoMemory;
    }
    int32_t body_length = 0;
    const int32_t encoded =
        EncodeStructure(&body_length, body.data(), data, length, iType1, iType2, iType3, iType4);
    if (encoded < 0) {
        return encoded;
    }
    const int32_t kind = gig::TextKind(iType1);
    if (kind == gig::kNoCode) {
        return rc::kBadArgument;
    }
    return GetLink()->DownloadStructure(GetHub(), GetSlot(), port,
                                        MapITypeToTextCode(iType1, 0, 0, 0), kind, body.data(),
                                        body_length);
}

int32_t GigabitCardDriver::GetStructure(int32_t iType1, int32_t iType2, int32_t iType3,
                                        int32_t iType4, void* record, int32_t size, int32_t port) {
    if (!IsPort(port)) {
        return rc::kBadArgument;
    }
    transfer_length_ = size;
    reading_ = true;
    const int32_t sent = SetCommand(iType1, iType2, iType3, iType4, record, port);
    reading_ = false;
    transfer_length_ = size;
    if (sent < 0) {
        return sent;
    }
    return ReadStructureText(iType1, iType2, iType3, iType4, record, size, port);
}

// --- Commit -----------------------------------------------------------------------------------

int32_t GigabitCardDriver::CommitStep(int32_t iType, void* data, int32_t size, int32_t port,
                                      bool long_timeout) {
    const int32_t result = long_timeout ? SetStructureUnderLongTimeout(iType, data, size, port)
                                        : SetStructure(iType, 0, 0, 0, data, size, port);
    if (result >= 0) {
        PauseBetweenStructures();
    }
    return result;
}

int32_t GigabitCardDriver::CommitVfd3(GigabitPortShadow& shadow, int32_t port) {
    const int32_t length = static_cast<int32_t>(shadow.vfd3Length);
    const int32_t family = GetLink()->GetProductFamily();
    if (std::find(std::begin(kVfd3Families), std::end(kVfd3Families), family) !=
        std::end(kVfd3Families)) {
        return CommitStep(GIG_STRUC_VFD3, shadow.vfd3Data.data(), length, port, true);
    }
    for (int32_t i = 0; i < gig::kVfd3Pieces && i * gig::kVfd3PieceSize <= length; ++i) {
        const int32_t iType = i == 0 ? GIG_STRUC_VFD3 : gig::kVfd3PieceBase + i;
        const int32_t piece = std::min(gig::kVfd3PieceSize, length - i * gig::kVfd3PieceSize);
        const int32_t result =
            CommitStep(iType, shadow.vfd3Data.data() + i * gig::kVfd3PieceSize, piece, port, true);
        if (result < 0) {
            return result;
        }
    }
    return 0;
}

int32_t GigabitCardDriver::CommitPortSettings(int32_t port) {
    if (!IsPort(port)) {
        return rc::kBadArgument;
    }
    if (!HasShadows()) {
        return rc::kNoSuchPort;
    }
    GigabitPortShadow& shadow = shadows_[static_cast<size_t>(port)];
    if (!shadow.IsPending()) {
        return 0;
    }
    // A copy: the sends store what they sent back into the shadow itself.
    GIGTransmit transmit = shadow.transmit;
    GIGTrigger trigger = shadow.trigger;
    GIGAltTransmit alt = shadow.altTransmit;
    ETHMII mii = shadow.mii;
    int32_t result = 0;
    if (shadow.transmitPending != 0) {
        result = CommitStep(GIG_STRUC_TX, &transmit, sizeof transmit, port, false);
    }
    if (result >= 0 && shadow.triggerPending != 0) {
        result = CommitStep(GIG_STRUC_TRIGGER, &trigger, sizeof trigger, port, false);
    }
    if (result >= 0 && shadow.altTransmitPending != 0) {
        result = CommitStep(GIG_STRUC_ALT_TX, &alt, sizeof alt, port, false);
    }
    if (result >= 0 && shadow.fillPending != 0) {
        result = CommitStep(GIG_STRUC_FILL_PATTERN, shadow.fillPattern.data(),
                            static_cast<int32_t>(shadow.fillLength), port, true);
    }
    if (result >= 0 && shadow.vfd3Pending != 0) {
        result = CommitVfd3(shadow, port);
    }
    if (result >= 0 && shadow.miiWritePending != 0) {
        result = CommitStep(ETH_WRITE_MII, &mii, sizeof mii, port, false);
    }
    if (result < 0) {
        return result; // every flag stays set: the next commit sends everything again
    }
    shadow.ClearPending();
    return 0;
}

int32_t GigabitCardDriver::SetSpeed(int32_t port, int32_t speed) {
    if (!SupportsSpeedSetting()) {
        return 0;
    }
    if (!IsSpeedSupported(speed)) {
        return rc::kBadArgument;
    }
    int32_t value = speed;
    return SetStructure(ETH_SET_SPEED, 0, 0, 0, &value, sizeof value, port);
}

} // namespace qvtbx

#include "cards/processor_lan/processor_lan_variants.h"

#include "base/byte_order.h"
#include "base/result_codes.h"
#include "catalogue/qvtbx_constants.h"

#include <cstring>
#include <new>

namespace qvtbx {
namespace {

// --- PHY register structures (B) ---------------------------------------------------------------

struct PhyRegisterRow {
    int32_t iType;
    uint16_t message;
    bool read;
};
constexpr PhyRegisterRow kPhyRegisterRows[] = {
    {ETH_WRITE_MII, 0x02A1, false},         {BK_WRITE_MDIO, 0x02A1, false},
    {ETH_FIND_MII_ADDR_INFO, 0x06A2, true}, {ETH_READ_MII_INFO, 0x06A1, true},
    {BK_READ_MDIO_INFO, 0x06A1, true},
};
constexpr int32_t kPhyRegisterSize = 6;
constexpr int32_t kPhyRegisterBody = 8;
static_assert(sizeof(ETHMII) == kPhyRegisterSize && sizeof(BKMDIORegister) == kPhyRegisterSize);

const PhyRegisterRow* FindPhyRegisterRow(int32_t iType) {
    for (const PhyRegisterRow& row : kPhyRegisterRows) {
        if (row.iType == iType) {
            return &row;
        }
    }
    return nullptr;
}

// --- Copper card structures (C) ----------------------------------------------------------------

struct CopperRow {
    int32_t iType;
    uint16_t message;
    int32_t size;
    uint32_t selector; // statistics selector; 0 for the MAC-form body
};
constexpr int32_t kAutoFiberBody = 12;
constexpr CopperRow kCopperRows[] = {
    {GIG_STRUC_AUTO_FIBER_NEGOTIATE, 0x0100, 14, 0}, {BK_HALF_DUPLEX_COUNTER_INFO, 0x0609, 64, 1},
    {BK_HALF_DUPLEX_RATE_INFO, 0x0609, 64, 2},       {BK_L2_STAT_COUNTER_INFO, 0x0609, 80, 0x0610},
    {BK_L2_STAT_RATE_INFO, 0x0609, 36, 0x0611},      {BK_M_GET_L3_STAT_INFO, 0x0609, 96, 0x0613},
};
constexpr int32_t kSetSpeedSize = 4;
// The statistics replies begin with a word the library does not read.
constexpr int32_t kStatisticsSkip = 4;

const CopperRow* FindCopperRow(int32_t iType) {
    for (const CopperRow& row : kCopperRows) {
        if (row.iType == iType) {
            return &row;
        }
    }
    return nullptr;
}

// PHY control register bits of each settable speed; the bits the speed setting clears.
struct SpeedBits {
    int32_t speed;
    uint16_t bits;
};
constexpr SpeedBits kSpeedBits[] = {{kSpeed10Mhz, 0}, {kSpeed100Mhz, 0x2000}, {SPEED_1GHZ, 0x0040}};
constexpr uint16_t kSpeedClearMask = 0x3040;

constexpr int32_t kAutoFiberModels[] = {49, 42, 63, 73};

bool SupportsCopperSpeed(int32_t speed) {
    return speed == kSpeed10Mhz || speed == kSpeed100Mhz || speed == SPEED_1GHZ;
}

bool SupportsSlowSpeeds(int32_t speed) { return speed == kSpeed10Mhz || speed == kSpeed100Mhz; }

// --- Dual-media cards (F) ----------------------------------------------------------------------

constexpr int32_t kPhyConfigSize = 64;
static_assert(sizeof(BKPhyConfig) == kPhyConfigSize);

} // namespace

// --- A -------------------------------------------------------------------------------------

int32_t ProcessorLanCardDriverA::ResetPortOptions(int32_t port) {
    return ResetClockAndFamilyOptions(port);
}

// --- B -------------------------------------------------------------------------------------

int32_t ProcessorLanCardDriverB::GetStructureSize(int32_t iType1, int32_t iType2, int32_t iType3,
                                                  int32_t iType4) {
    return FindPhyRegisterRow(iType1) != nullptr
               ? kPhyRegisterSize
               : ProcessorLanCardDriver::GetStructureSize(iType1, iType2, iType3, iType4);
}

int32_t ProcessorLanCardDriverB::MapITypeToMessage(int32_t iType1, int32_t iType2, int32_t iType3,
                                                   int32_t iType4, uint16_t* message_code) {
    if (const PhyRegisterRow* row = FindPhyRegisterRow(iType1)) {
        *message_code = row->message;
        return 0;
    }
    return ProcessorLanCardDriver::MapITypeToMessage(iType1, iType2, iType3, iType4, message_code);
}

int32_t ProcessorLanCardDriverB::EncodeStructure(int32_t* body_length, uint8_t* body,
                                                 const void* data, int32_t data_size,
                                                 int32_t iType1, int32_t iType2, int32_t iType3,
                                                 int32_t iType4) {
    const PhyRegisterRow* row = FindPhyRegisterRow(iType1);
    if (row == nullptr) {
        return ProcessorLanCardDriver::EncodeStructure(body_length, body, data, data_size, iType1,
                                                       iType2, iType3, iType4);
    }
    *body_length = 0;
    if (iType1 == ETH_FIND_MII_ADDR_INFO || data == nullptr || data_size != kPhyRegisterSize) {
        return 0;
    }
    ETHMII mii{};
    std::memcpy(&mii, data, sizeof mii);
    if (row->read && (iType2 > 0 || iType3 > 0)) {
        mii.uiAddress = static_cast<uint16_t>(iType2);
        mii.uiRegister = static_cast<uint16_t>(iType3);
    }
    WriteU16BE(body, 0, mii.uiAddress);
    WriteU16BE(body, 2, mii.uiRegister);
    WriteU16BE(body, 4, mii.uiValue);
    WriteU16BE(body, 6, 0);
    *body_length = kPhyRegisterBody;
    return 0;
}

int32_t ProcessorLanCardDriverB::DecodeStructure(int32_t reply_length, void* record,
                                                 const uint8_t* reply, int32_t record_size,
                                                 int32_t iType1, int32_t iType2, int32_t iType3,
                                                 int32_t iType4) {
    if (FindPhyRegisterRow(iType1) == nullptr) {
        return ProcessorLanCardDriver::DecodeStructure(reply_length, record, reply, record_size,
                                                       iType1, iType2, iType3, iType4);
    }
    if (record == nullptr || reply == nullptr || record_size != kPhyRegisterSize) {
        return 0;
    }
    if (reply_length < kPhyRegisterSize) {
        return rc::kBadArgument;
    }
    ETHMII mii{ReadU16BE(reply, 0), ReadU16BE(reply, 2), ReadU16BE(reply, 4)};
    std::memcpy(record, &mii, sizeof mii);
    return kPhyRegisterSize;
}

int32_t ProcessorLanCardDriverB::FindMiiAddress(int32_t* address, uint16_t* value, int32_t port) {
    ETHMII mii{};
    const int32_t result =
        GetStructure(ETH_FIND_MII_ADDR_INFO, 0, 0, 0, &mii, kPhyRegisterSize, port);
    if (result >= 0) {
        *address = mii.uiAddress;
        *value = mii.uiValue;
    }
    return result;
}

int32_t ProcessorLanCardDriverB::WriteMii(int32_t address, int32_t reg, int32_t value,
                                          int32_t port) {
    ETHMII mii{static_cast<uint16_t>(address), static_cast<uint16_t>(reg),
               static_cast<uint16_t>(value)};
    return SetStructure(ETH_WRITE_MII, 0, 0, 0, &mii, kPhyRegisterSize, port);
}

int32_t ProcessorLanCardDriverB::ReadMii(int32_t address, int32_t reg, uint16_t* value,
                                         int32_t port) {
    ETHMII mii{static_cast<uint16_t>(address), static_cast<uint16_t>(reg), 0};
    const int32_t result = GetStructure(ETH_READ_MII_INFO, 0, 0, 0, &mii, kPhyRegisterSize, port);
    if (result >= 0) {
        *value = mii.uiValue;
    }
    return result;
}

// --- C -------------------------------------------------------------------------------------

bool ProcessorLanCardDriverC::IsSpeedSupported(int32_t speed) const {
    return SupportsCopperSpeed(speed);
}

int32_t ProcessorLanCardDriverC::SetDuplexMode(int32_t port, int32_t mode) {
    return HandleHTCommand(port, kHtDuplexMode, &mode, nullptr, nullptr);
}

bool IsVersionAtLeast1Point7(int32_t major, int32_t minor) {
    return major > 1 || (major == 1 && minor >= 7);
}

ITypeRoute ProcessorLanCardDriverC::GetITypeRoute(int32_t iType1, int32_t iType2, int32_t iType3,
                                                  int32_t iType4) {
    if (iType1 == ETH_WRITE_MII || iType1 == ETH_FIND_MII_ADDR_INFO ||
        iType1 == ETH_READ_MII_INFO) {
        return ITypeRoute::RouteGigabit;
    }
    if (iType1 == GIG_STRUC_AUTO_FIBER_NEGOTIATE && IsOneOf(kAutoFiberModels, GetModelCode())) {
        CardVersionRecord version{};
        if (GetVersionInfo(version.data()) >= 0 &&
            IsVersionAtLeast1Point7(version[1], version[2])) {
            return ITypeRoute::RouteDirectChecked;
        }
    }
    return ProcessorLanCardDriverB::GetITypeRoute(iType1, iType2, iType3, iType4);
}

int32_t ProcessorLanCardDriverC::SetStructure(int32_t iType1, int32_t iType2, int32_t iType3,
                                              int32_t iType4, void* data, int32_t size,
                                              int32_t port) {
    if (iType1 == ETH_SET_SPEED) {
        return SetSpeedThroughPhy(data, size, port);
    }
    if (iType1 == ETH_LINK_INIT || iType1 == ETH_LINK_VERIFY) {
        // The gigabit family's own set path: the link sets the port up through the PHY.
        return GigabitCardDriver::SetStructure(iType1, iType2, iType3, iType4, data, size, port);
    }
    return ProcessorLanCardDriverB::SetStructure(iType1, iType2, iType3, iType4, data, size, port);
}

int32_t ProcessorLanCardDriverC::SetSpeedThroughPhy(const void* data, int32_t size, int32_t port) {
    if (data == nullptr || size != kSetSpeedSize) {
        return rc::kBadArgument;
    }
    int32_t speed = 0;
    std::memcpy(&speed, data, sizeof speed);
    const SpeedBits* selected = nullptr;
    for (const SpeedBits& entry : kSpeedBits) {
        selected = entry.speed == speed ? &entry : selected;
    }
    if (selected == nullptr) {
        return rc::kBadArgument;
    }
    ETHMII mii{};
    const int32_t read = GetStructure(ETH_READ_MII_INFO, 0, 0, 0, &mii, kPhyRegisterSize, port);
    if (read < 0) {
        return read;
    }
    const auto value = static_cast<uint16_t>((mii.uiValue & ~kSpeedClearMask) | selected->bits);
    ETHMII write{0, 0, value};
    return SetStructure(ETH_WRITE_MII, 0, 0, 0, &write, kPhyRegisterSize, port);
}

int32_t ProcessorLanCardDriverC::GetStructureSize(int32_t iType1, int32_t iType2, int32_t iType3,
                                                  int32_t iType4) {
    if (const CopperRow* row = FindCopperRow(iType1)) {
        return row->size;
    }
    if (iType1 == ETH_SET_SPEED) {
        return kSetSpeedSize;
    }
    return ProcessorLanCardDriverB::GetStructureSize(iType1, iType2, iType3, iType4);
}

int32_t ProcessorLanCardDriverC::MapITypeToMessage(int32_t iType1, int32_t iType2, int32_t iType3,
                                                   int32_t iType4, uint16_t* message_code) {
    if (const CopperRow* row = FindCopperRow(iType1)) {
        *message_code = row->message;
        return 0;
    }
    return ProcessorLanCardDriverB::MapITypeToMessage(iType1, iType2, iType3, iType4, message_code);
}

int32_t ProcessorLanCardDriverC::EncodeStructure(int32_t* body_length, uint8_t* body,
                                                 const void* data, int32_t data_size,
                                                 int32_t iType1, int32_t iType2, int32_t iType3,
                                                 int32_t iType4) {
    const CopperRow* row = FindCopperRow(iType1);
    if (row == nullptr) {
        return ProcessorLanCardDriverB::EncodeStructure(body_length, body, data, data_size, iType1,
                                                        iType2, iType3, iType4);
    }
    *body_length = 0;
    if (data_size != row->size) {
        return rc::kLengthMismatch;
    }
    if (row->selector != 0) {
        WriteU32BE(body, 0, row->selector);
        *body_length = 4;
        return 0;
    }
    if (data == nullptr) {
        return rc::kBadArgument;
    }
    GIGAutoFiberNegotiate negotiate{};
    std::memcpy(&negotiate, data, sizeof negotiate);
    std::memset(body, 0, kAutoFiberBody);
    body[0] = negotiate.ucPreambleLen;
    body[1] = negotiate.ucEnableJumboFrame;
    body[2] = negotiate.ucCollisionBackoffAggressiveness;
    body[3] = negotiate.ucInfiniteRetryMode;
    body[6] = negotiate.ucEnableHoldoff;
    body[8] = negotiate.ucMode;
    body[9] = negotiate.ucRestart;
    WriteU16BE(body, 10, negotiate.uiLinkConfiguration);
    *body_length = kAutoFiberBody;
    return 0;
}

int32_t ProcessorLanCardDriverC::DecodeStructure(int32_t reply_length, void* record,
                                                 const uint8_t* reply, int32_t record_size,
                                                 int32_t iType1, int32_t iType2, int32_t iType3,
                                                 int32_t iType4) {
    const CopperRow* row = FindCopperRow(iType1);
    if (row == nullptr || row->selector == 0) {
        return ProcessorLanCardDriverB::DecodeStructure(reply_length, record, reply, record_size,
                                                        iType1, iType2, iType3, iType4);
    }
    if (record == nullptr || reply == nullptr || record_size != row->size) {
        return rc::kLengthMismatch;
    }
    if (reply_length < kStatisticsSkip + row->size) {
        return rc::kBadArgument;
    }
    auto* out = static_cast<uint8_t*>(record);
    for (int32_t offset = 0; offset < row->size; offset += 4) {
        const uint32_t value = ReadU32BE(reply, kStatisticsSkip + offset);
        std::memcpy(out + offset, &value, sizeof value);
    }
    return record_size;
}

// --- F -------------------------------------------------------------------------------------

ProcessorLanCardDriverF::ProcessorLanCardDriverF(int32_t hub, int32_t slot, LinkPort* link,
                                                 int32_t model_code)
    : ProcessorLanCardDriverA(hub, slot, link, model_code),
      embedded_(new (std::nothrow) ProcessorLanCardDriverC(hub, slot, link, model_code)) {
    if (embedded_ == nullptr) {
        SetStatus(rc::kCardUnusable);
    }
}

ProcessorLanCardDriverF::~ProcessorLanCardDriverF() { embedded_.reset(); }

bool ProcessorLanCardDriverF::IsSpeedSupported(int32_t speed) const {
    return SupportsCopperSpeed(speed);
}

int32_t ProcessorLanCardDriverF::SetDuplexMode(int32_t port, int32_t mode) {
    return HandleHTCommand(port, kHtDuplexMode, &mode, nullptr, nullptr);
}

ITypeRoute ProcessorLanCardDriverF::GetITypeRoute(int32_t iType1, int32_t iType2, int32_t iType3,
                                                  int32_t iType4) {
    if (iType1 == ETH_LINK_INIT || iType1 == ETH_LINK_VERIFY) {
        return ITypeRoute::RouteEmbedded;
    }
    if (iType1 == BK_PHY_CONFIG || iType1 == BK_PHY_CONFIG_INFO) {
        return ITypeRoute::RouteDirect;
    }
    const ITypeRoute route = ProcessorLanCardDriverA::GetITypeRoute(iType1, iType2, iType3, iType4);
    return route == ITypeRoute::RouteNone ? ITypeRoute::RouteEmbedded : route;
}

bool ProcessorLanCardDriverF::GoesToEmbedded(int32_t iType1, int32_t iType2, int32_t iType3,
                                             int32_t iType4) {
    const ITypeRoute route = GetITypeRoute(iType1, iType2, iType3, iType4);
    return route == ITypeRoute::RouteEmbedded ||
           (route == ITypeRoute::RouteDirect && iType1 != BK_PHY_CONFIG &&
            iType1 != BK_PHY_CONFIG_INFO);
}

int32_t ProcessorLanCardDriverF::SetStructure(int32_t iType1, int32_t iType2, int32_t iType3,
                                              int32_t iType4, void* data, int32_t size,
                                              int32_t port) {
    if (iType1 == BK_PHY_CONFIG) {
        return SendDirect(iType1, iType2, iType3, iType4, data, size, nullptr, 0, port);
    }
    if (GoesToEmbedded(iType1, iType2, iType3, iType4)) {
        return embedded_ == nullptr
                   ? rc::kCardUnusable
                   : embedded_->SetStructure(iType1, iType2, iType3, iType4, data, size, port);
    }
    return ProcessorLanCardDriverA::SetStructure(iType1, iType2, iType3, iType4, data, size, port);
}

int32_t ProcessorLanCardDriverF::GetStructure(int32_t iType1, int32_t iType2, int32_t iType3,
                                              int32_t iType4, void* record, int32_t size,
                                              int32_t port) {
    if (iType1 == BK_PHY_CONFIG_INFO) {
        return SendDirect(iType1, iType2, iType3, iType4, nullptr, 0, record, size, port);
    }
    if (GoesToEmbedded(iType1, iType2, iType3, iType4)) {
        return embedded_ == nullptr
                   ? rc::kCardUnusable
                   : embedded_->GetStructure(iType1, iType2, iType3, iType4, record, size, port);
    }
    return ProcessorLanCardDriverA::GetStructure(iType1, iType2, iType3, iType4, record, size,
                                                 port);
}

int32_t ProcessorLanCardDriverF::GetStructureSize(int32_t iType1, int32_t iType2, int32_t iType3,
                                                  int32_t iType4) {
    if (iType1 == BK_PHY_CONFIG || iType1 == BK_PHY_CONFIG_INFO) {
        return kPhyConfigSize;
    }
    if (GetITypeRoute(iType1, iType2, iType3, iType4) == ITypeRoute::RouteEmbedded) {
        return embedded_ == nullptr ? 0
                                    : embedded_->GetStructureSize(iType1, iType2, iType3, iType4);
    }
    return ProcessorLanCardDriverA::GetStructureSize(iType1, iType2, iType3, iType4);
}

int32_t ProcessorLanCardDriverF::MapITypeToMessage(int32_t iType1, int32_t iType2, int32_t iType3,
                                                   int32_t iType4, uint16_t* message_code) {
    if (iType1 == BK_PHY_CONFIG || iType1 == BK_PHY_CONFIG_INFO) {
        *message_code = iType1 == BK_PHY_CONFIG ? 0x0254 : 0x0654;
        return 0;
    }
    if (GoesToEmbedded(iType1, iType2, iType3, iType4)) {
        return embedded_ == nullptr
                   ? rc::kCardUnusable
                   : embedded_->MapITypeToMessage(iType1, iType2, iType3, iType4, message_code);
    }
    return ProcessorLanCardDriverA::MapITypeToMessage(iType1, iType2, iType3, iType4, message_code);
}

int32_t ProcessorLanCardDriverF::EncodeStructure(int32_t* body_length, uint8_t* body,
                                                 const void* data, int32_t data_size,
                                                 int32_t iType1, int32_t iType2, int32_t iType3,
                                                 int32_t iType4) {
    if (iType1 == BK_PHY_CONFIG) {
        *body_length = 0;
        if (data == nullptr) {
            return rc::kBadArgument;
        }
        if (data_size != kPhyConfigSize) {
            return rc::kLengthMismatch;
        }
        const auto* record = static_cast<const uint8_t*>(data);
        BKPhyConfig config{};
        std::memcpy(&config, data, sizeof config);
        WriteU32BE(body, 0, 1);
        WriteU32BE(body, 4, config.ulMediaMode);
        body[8] = config.ucActiveMedia;
        std::memcpy(body + 9, record + 9, kPhyConfigSize - 9);
        *body_length = kPhyConfigSize;
        return 0;
    }
    if (GetITypeRoute(iType1, iType2, iType3, iType4) == ITypeRoute::RouteEmbedded) {
        return embedded_ == nullptr ? rc::kCardUnusable
                                    : embedded_->EncodeStructure(body_length, body, data, data_size,
                                                                 iType1, iType2, iType3, iType4);
    }
    return ProcessorLanCardDriverA::EncodeStructure(body_length, body, data, data_size, iType1,
                                                    iType2, iType3, iType4);
}

int32_t ProcessorLanCardDriverF::DecodeStructure(int32_t reply_length, void* record,
                                                 const uint8_t* reply, int32_t record_size,
                                                 int32_t iType1, int32_t iType2, int32_t iType3,
                                                 int32_t iType4) {
    if (record == nullptr || record_size != GetStructureSize(iType1, iType2, iType3, iType4)) {
        return rc::kBadArgument;
    }
    if (iType1 == BK_PHY_CONFIG_INFO) {
        if (reply == nullptr || reply_length < kPhyConfigSize) {
            return rc::kBadArgument;
        }
        auto* out = static_cast<uint8_t*>(record);
        BKPhyConfig config{};
        config.ulMediaMode = ReadU32BE(reply, 4);
        config.ucActiveMedia = reply[8];
        std::memcpy(out, &config, sizeof config);
        std::memcpy(out + 5, reply, 4);
        std::memcpy(out + 9, reply + 9, kPhyConfigSize - 9);
        return kPhyConfigSize;
    }
    if (GetITypeRoute(iType1, iType2, iType3, iType4) == ITypeRoute::RouteEmbedded) {
        return embedded_ == nullptr
                   ? rc::kCardUnusable
                   : embedded_->DecodeStructure(reply_length, record, reply, record_size, iType1,
                                                iType2, iType3, iType4);
    }
    return ProcessorLanCardDriverA::DecodeStructure(reply_length, record, reply, record_size,
                                                    iType1, iType2, iType3, iType4);
}

// --- Card classes with their own speed lists --------------------------------------------------

bool Delta190ACard::IsSpeedSupported(int32_t speed) const { return SupportsSlowSpeeds(speed); }
bool Delta200ACard::IsSpeedSupported(int32_t speed) const { return SupportsSlowSpeeds(speed); }

} // namespace qvtbx

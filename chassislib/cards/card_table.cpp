#include "cards/card_table.h"

#include "base/result_codes.h"
#include "cards/atm/atm_card_driver.h"
#include "cards/atm_hd/atm_high_density_card_driver.h"
#include "cards/ethernet/multi_layer_card_driver.h"
#include "cards/fibre/fibre_channel_card_driver.h"
#include "cards/gigabit/gigabit_models.h"
#include "cards/lan/lan_card_driver_b.h"
#include "cards/layer3/layer3_card_driver.h"
#include "cards/pos/pos_card_driver.h"
#include "cards/processor/card_processor_driver.h"
#include "cards/processor_lan/ten_gigabit_card_drivers.h"
#include "cards/token_ring/token_ring_card_driver.h"
#include "cards/wan/wan_card_driver.h"
#include "cards/wan/wan_line_card_driver.h"
#include "catalogue/qvtbx_constants.h"

#include <algorithm>
#include <new>

namespace qvtbx {
namespace {

using DriverMaker = std::unique_ptr<CardDriver> (*)(int32_t hub, int32_t slot, LinkPort* link,
                                                    int32_t model_code);

// Models whose family driver is not built yet get the base driver, which refuses every typed
// structure. Each family replaces its models' entries with its own maker.
std::unique_ptr<CardDriver> MakeBaseDriver(int32_t hub, int32_t slot, LinkPort* link,
                                           int32_t model_code) {
    return std::unique_ptr<CardDriver>(new (std::nothrow) CardDriver(hub, slot, link, model_code));
}

// The maker of one model class.
template <typename Card>
std::unique_ptr<CardDriver> MakeCard(int32_t hub, int32_t slot, LinkPort* link,
                                     int32_t model_code) {
    return std::unique_ptr<CardDriver>(new (std::nothrow) Card(hub, slot, link, model_code));
}

constexpr int32_t kHighestModel = 74;

// The maker of each model code 0 to 74; null for a code without a driver class (0, 9, 13, 29,
// and the retagged ATM codes 33, 39 and 46, which only ever come from codes 12, 19 and 18).
constexpr std::array<DriverMaker, kHighestModel + 1> MakeDriverTable() {
    std::array<DriverMaker, kHighestModel + 1> table{};
    for (int32_t code = 1; code <= kHighestModel; ++code) {
        table[static_cast<size_t>(code)] = MakeBaseDriver;
    }
    for (int32_t code : {9, 13, 29, 33, 39, 46}) {
        table[static_cast<size_t>(code)] = nullptr;
    }
    // 10 Mb/s Ethernet cards.
    table[1] = MakeCard<Beta990Card>;
    table[2] = MakeCard<Gamma1000Card>;
    table[3] = MakeCard<Rho680Card>;
    table[4] = MakeCard<Rho690Card>;
    // 10/100 Ethernet cards, stream cards and multi-layer cards.
    table[5] = MakeCard<Eta640Card>;
    table[6] = MakeCard<Eta660Card>;
    table[7] = MakeCard<Eta670Card>;
    table[22] = MakeCard<Eta650Card>;
    table[23] = MakeCard<Kappa430Card>;
    table[24] = MakeCard<Kappa420ACard>;
    // Layer-3 cards.
    table[CM_Theta_750] = MakeCard<Theta750Card>;
    table[CM_Theta_760] = MakeCard<Theta760Card>;
    // Token Ring card.
    table[8] = MakeCard<Phi790Card>;
    // Gigabit family.
    table[CM_Omega_450] = MakeCard<Omega450Card>;
    table[CM_Delta_150] = MakeCard<Delta150Card>;
    table[CM_Omega_460A] = MakeCard<Omega460ACard>;
    table[CM_Omega_460B] = MakeCard<Omega460BCard>;
    table[CM_Delta_160A] = MakeCard<Delta160ACard>;
    table[CM_Delta_160B] = MakeCard<Delta160BCard>;
    // Frame-relay WAN cards.
    table[15] = MakeCard<Lambda580Card>;
    table[25] = MakeCard<Lambda590Card>;
    table[26] = MakeCard<Lambda600Card>;
    // Channelised WAN line cards.
    table[34] = MakeCard<Lambda630ACard>;
    table[43] = MakeCard<Lambda620ACard>;
    table[44] = MakeCard<Lambda610ACard>;
    // ATM cards (33, 39 and 46 are retagged 12, 19 and 18).
    table[CM_Zeta_490] = MakeCard<Zeta490Card>;
    table[CM_Zeta_520] = MakeCard<Zeta520Card>;
    table[CM_Zeta_470] = MakeCard<Zeta470Card>;
    table[CM_Zeta_480] = MakeCard<Zeta480Card>;
    table[CM_Zeta_500] = MakeCard<Zeta500Card>;
    table[CM_Zeta_510] = MakeCard<Zeta510Card>;
    table[CM_Zeta_530] = MakeCard<Zeta530Card>;
    // 10/100 LAN cards of the message-protocol chassis.
    table[CM_Delta_100] = MakeCard<Delta100Card>;
    table[CM_Delta_140A] = MakeCard<Delta140ACard>;
    // Processor LAN cards.
    table[CM_Delta_180A] = MakeCard<Delta180ACard>;
    table[CM_Delta_220A] = MakeCard<Delta220ACard>;
    table[CM_Delta_170A] = MakeCard<Delta170ACard>;
    table[CM_Delta_210A] = MakeCard<Delta210ACard>;
    table[CM_Delta_290AS] = MakeCard<Delta290ASCard>;
    table[CM_Delta_290AL] = MakeCard<Delta290ALCard>;
    table[CM_Delta_290AE] = MakeCard<Delta290AECard>;
    table[CM_Delta_190A] = MakeCard<Delta190ACard>;
    table[CM_Psi_930A] = MakeCard<Psi930ACard>;
    table[CM_Psi_940A] = MakeCard<Psi940ACard>;
    table[CM_Delta_230A] = MakeCard<Delta230ACard>;
    table[CM_Delta_240A] = MakeCard<Delta240ACard>;
    table[CM_Delta_250A] = MakeCard<Delta250ACard>;
    table[CM_Delta_260A] = MakeCard<Delta260ACard>;
    table[CM_Delta_200A] = MakeCard<Delta200ACard>;
    table[CM_Delta_270A] = MakeCard<Delta270ACard>;
    // Fibre-channel cards.
    table[CM_Xi_970A] = MakeCard<Xi970ACard>;
    table[CM_Xi_980A] = MakeCard<Xi980ACard>;
    table[CM_Delta_110] = MakeCard<LanCardDriverB>;
    table[CM_Delta_110B] = MakeCard<Delta110BCard>;
    // High-density ATM cards.
    table[CM_Iota_540A] = MakeCard<Iota540ACard>;
    table[CM_Iota_550A] = MakeCard<Iota550ACard>;
    table[CM_Iota_560A] = MakeCard<Iota560ACard>;
    table[CM_Iota_570A] = MakeCard<Iota570ACard>;
    // Packet-over-SONET cards.
    table[CM_Chi_800A] = MakeCard<Chi800ACard>;
    table[CM_Chi_810A] = MakeCard<Chi810ACard>;
    table[CM_Chi_800B] = MakeCard<Chi800BCard>;
    table[CM_Chi_830A] = MakeCard<Chi830ACard>;
    table[CM_Chi_820A] = MakeCard<Chi820ACard>;
    table[CM_Chi_870A] = MakeCard<Chi870ACard>;
    table[CM_Chi_840A] = MakeCard<Chi840ACard>;
    table[CM_Chi_850A] = MakeCard<Chi850ACard>;
    table[CM_Chi_880A] = MakeCard<Chi880ACard>;
    table[CM_Chi_860A] = MakeCard<Chi860ACard>;
    return table;
}
constexpr std::array<DriverMaker, kHighestModel + 1> kDriverMakers = MakeDriverTable();

bool InRange(int32_t value, int32_t limit) { return value >= 0 && value < limit; }

} // namespace

void CardTable::Clear() {
    cards_.clear();
    hub_counts_.fill(0);
    port_info_.Clear();
}

int32_t CardTable::CheckPlace(int32_t hub, int32_t slot) const {
    if (!InRange(hub, kHubs) || !InRange(slot, kSlots)) {
        return rc::kBadArgument;
    }
    if (hub_counts_[static_cast<size_t>(hub)] >= kMaxCardsPerHub) {
        return rc::kFull;
    }
    return FindCard(hub, slot) != nullptr ? rc::kNoSuchPort : 0;
}

int32_t CardTable::CreateCardDriver(int32_t model_code, int32_t hub, int32_t slot,
                                    std::unique_ptr<CardDriver>& driver) {
    const int32_t place = CheckPlace(hub, slot);
    if (place < 0) {
        return place;
    }
    if (!InRange(model_code, kHighestModel + 1) ||
        kDriverMakers[static_cast<size_t>(model_code)] == nullptr) {
        return rc::kNoSuchPort;
    }
    driver = kDriverMakers[static_cast<size_t>(model_code)](hub, slot, link_, model_code);
    return driver != nullptr ? 1 : rc::kNoMemory;
}

int32_t CardTable::AddCard(int32_t model_code, int32_t hub, int32_t slot) {
    std::unique_ptr<CardDriver> driver;
    const int32_t made = CreateCardDriver(model_code, hub, slot, driver);
    return made < 0 ? made : AddDriver(std::move(driver));
}

int32_t CardTable::AddDriver(std::unique_ptr<CardDriver> driver) {
    const int32_t place = CheckPlace(driver->GetHub(), driver->GetSlot());
    if (place < 0) {
        return place;
    }
    CardDriver* listed = driver.get();
    cards_.push_back(std::move(driver));
    ++hub_counts_[static_cast<size_t>(listed->GetHub())];
    listed->Initialize();
    return 1;
}

CardDriver* CardTable::FindCard(int32_t hub, int32_t slot) const {
    for (const auto& card : cards_) {
        if (card->GetHub() == hub && card->GetSlot() == slot) {
            return card.get();
        }
    }
    return nullptr;
}

int32_t CardTable::RemoveCard(int32_t hub, int32_t slot) {
    const auto found = std::find_if(cards_.begin(), cards_.end(), [&](const auto& card) {
        return card->GetHub() == hub && card->GetSlot() == slot;
    });
    if (found == cards_.end()) {
        return rc::kNoSuchPort;
    }
    cards_.erase(found);
    --hub_counts_[static_cast<size_t>(hub)];
    return 1;
}

int32_t CardTable::HubHasCards(int32_t hub) const {
    return InRange(hub, kHubs) && hub_counts_[static_cast<size_t>(hub)] > 0 ? 1 : 0;
}

int32_t CardTable::HubCardCount(int32_t hub) const {
    return InRange(hub, kHubs) ? hub_counts_[static_cast<size_t>(hub)] : 0;
}

template <typename Answer, typename Operation>
Answer CardTable::Forward(int32_t hub, int32_t slot, Answer none, Operation operation) const {
    CardDriver* card = FindCard(hub, slot);
    return card != nullptr ? static_cast<Answer>(operation(*card)) : none;
}

char CardTable::GetPortTypeChar(int32_t hub, int32_t slot, int32_t port) const {
    return Forward(hub, slot, 'N', [port](CardDriver& c) { return c.GetPortTypeChar(port); });
}

int64_t CardTable::GetPortProperty(int32_t hub, int32_t slot, int32_t port) const {
    return Forward(hub, slot, int64_t{0},
                   [port](CardDriver& c) { return c.GetPortProperty(port); });
}

int32_t CardTable::SetPortProperty(int32_t hub, int32_t slot, int32_t port, uint32_t value) {
    return Forward(hub, slot, rc::kBadArgument,
                   [&](CardDriver& c) { return c.SetPortProperty(port, value); });
}

int32_t CardTable::GetCardModel(int32_t hub, int32_t slot) const {
    return Forward(hub, slot, 0, [](CardDriver& c) { return c.GetModelCode(); });
}

void CardTable::SetCardModel(int32_t hub, int32_t slot, int32_t model_code) {
    if (CardDriver* card = FindCard(hub, slot)) {
        card->SetModelCode(model_code);
    }
}

int32_t CardTable::GetCardType(int32_t hub, int32_t slot) const {
    return Forward(hub, slot, 0, [](CardDriver& c) { return c.GetCardType(); });
}

int32_t CardTable::GetPortCount(int32_t hub, int32_t slot) const {
    return Forward(hub, slot, rc::kNoSuchPort, [](CardDriver& c) { return c.GetPortCount(); });
}

int32_t CardTable::GetCardStatus(int32_t hub, int32_t slot) const {
    return Forward(hub, slot, rc::kBadArgument, [](CardDriver& c) { return c.GetStatus(); });
}

void CardTable::SetCardFlags(uint32_t value, int32_t hub, int32_t slot) {
    if (CardDriver* card = FindCard(hub, slot)) {
        card->SetCardFlags(value);
    }
}

uint32_t CardTable::GetCardFlags(int32_t hub, int32_t slot) const {
    return Forward(hub, slot, 0u, [](CardDriver& c) { return c.GetCardFlags(); });
}

void CardTable::SetCardContext(int32_t hub, int32_t slot, const uint8_t* record) {
    if (CardDriver* card = FindCard(hub, slot)) {
        card->SetCardContext(record);
    }
}

int32_t CardTable::GetPortSpeed(int32_t hub, int32_t slot, int32_t port) const {
    return Forward(hub, slot, rc::kBadArgument,
                   [port](CardDriver& c) { return c.GetPortSpeed(port); });
}

int32_t CardTable::SetPortSpeed(int32_t hub, int32_t slot, int32_t port, int16_t speed) {
    return Forward(hub, slot, rc::kBadArgument,
                   [&](CardDriver& c) { return c.SetPortSpeed(port, speed); });
}

int32_t CardTable::SetPortHalfDuplex(int32_t hub, int32_t slot, int32_t port, int16_t flag) {
    return Forward(hub, slot, rc::kBadArgument,
                   [&](CardDriver& c) { return c.SetPortHalfDuplex(port, flag); });
}

int16_t CardTable::GetPortHalfDuplex(int32_t hub, int32_t slot, int32_t port) const {
    return Forward(hub, slot, int16_t{rc::kBadArgument},
                   [port](CardDriver& c) { return c.GetPortHalfDuplex(port); });
}

int32_t CardTable::SetTriggerState(int32_t hub, int32_t slot, int32_t port, uint32_t word) {
    return Forward(hub, slot, rc::kBadArgument,
                   [&](CardDriver& c) { return c.SetTriggerState(port, word); });
}

int64_t CardTable::GetTriggerState(int32_t hub, int32_t slot, int32_t port) const {
    return Forward(hub, slot, int64_t{rc::kBadArgument},
                   [port](CardDriver& c) { return c.GetTriggerState(port); });
}

int16_t CardTable::GetTokenRingFlags(int32_t hub, int32_t slot, int32_t port) const {
    return Forward(hub, slot, int16_t{rc::kBadArgument},
                   [port](CardDriver& c) { return c.GetTokenRingFlags(port); });
}

int16_t CardTable::GetTokenRingLowByte(int32_t hub, int32_t slot, int32_t port) const {
    return Forward(hub, slot, int16_t{rc::kBadArgument},
                   [port](CardDriver& c) { return c.GetTokenRingLowByte(port); });
}

int32_t CardTable::SetLatencyMode(int32_t hub, int32_t slot, int32_t port, int16_t mode) {
    return Forward(hub, slot, rc::kBadArgument,
                   [&](CardDriver& c) { return c.SetLatencyMode(port, mode); });
}

int16_t CardTable::GetLatencyMode(int32_t hub, int32_t slot, int32_t port) const {
    return Forward(hub, slot, int16_t{rc::kBadArgument},
                   [port](CardDriver& c) { return c.GetLatencyMode(port); });
}

#define QVTBX_LIMIT_FORWARDER(Name)                                                                \
    int32_t CardTable::Name(int32_t hub, int32_t slot, int32_t port) const {                       \
        return Forward(hub, slot, rc::kBadArgument,                                                \
                       [port](CardDriver& c) { return c.Name(port); });                            \
    }
QVTBX_LIMIT_FORWARDER(GetMinAcceptableLength)
QVTBX_LIMIT_FORWARDER(GetMaxAcceptableLength)
QVTBX_LIMIT_FORWARDER(GetMinAllowableLength)
QVTBX_LIMIT_FORWARDER(GetMaxAllowableLength)
QVTBX_LIMIT_FORWARDER(GetMinAcceptableGap)
QVTBX_LIMIT_FORWARDER(GetMaxAcceptableGap)
QVTBX_LIMIT_FORWARDER(GetMinAllowableGap)
QVTBX_LIMIT_FORWARDER(GetMaxAllowableGap)
QVTBX_LIMIT_FORWARDER(GetMinGapIncrement)
#undef QVTBX_LIMIT_FORWARDER

} // namespace qvtbx

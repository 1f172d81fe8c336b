#include "cards/card_table.h"

#include "api/result_codes.h"
#include "link/card_model_table.h"
#include "msglink/tbx50_records.h"

#include <algorithm>
#include <utility>

namespace qvtbx {
namespace {

bool InRange(int32_t value, int32_t limit) { return value >= 0 && value < limit; }

// Fixed first property words of the gigabit models that report none of their own.
constexpr std::array<std::pair<int32_t, uint32_t>, 3> kFixedVersionWords{{
    {14, 0x100F0204u},
    {31, 0x100B0234u},
    {37, 0x100B0236u},
}};

} // namespace

PortInfoTable::Cell* PortInfoTable::Find(int32_t hub, int32_t slot, int32_t port) {
    return const_cast<Cell*>(std::as_const(*this).Find(hub, slot, port));
}

const PortInfoTable::Cell* PortInfoTable::Find(int32_t hub, int32_t slot, int32_t port) const {
    if (!InRange(hub, kHubs) || !InRange(slot, kSlots) || !InRange(port, kPorts)) {
        return nullptr;
    }
    const Cell& cell = cells_[static_cast<size_t>((hub * kSlots + slot) * kPorts + port)];
    return cell.present ? &cell : nullptr;
}

int32_t PortInfoTable::AllocatePort(int32_t hub, int32_t slot, int32_t port) {
    if (!InRange(hub, kHubs) || !InRange(slot, kSlots) || !InRange(port, kPorts)) {
        return 0;
    }
    cells_[static_cast<size_t>((hub * kSlots + slot) * kPorts + port)] = Cell{true, 0, 0, 0};
    return 1;
}

int32_t PortInfoTable::SetCardModel(int32_t model_code, int32_t hub, int32_t slot, int32_t port) {
    Cell* cell = Find(hub, slot, port);
    if (cell == nullptr) {
        return 0;
    }
    cell->model_code = model_code;
    return 1;
}

int32_t PortInfoTable::SetCardType(int32_t card_type, int32_t hub, int32_t slot, int32_t port) {
    Cell* cell = Find(hub, slot, port);
    if (cell == nullptr) {
        return 0;
    }
    cell->card_type = card_type;
    return 1;
}

int32_t PortInfoTable::SetVersion(uint32_t word, int32_t index, int32_t count, int32_t hub,
                                  int32_t slot, int32_t port) {
    Cell* cell = Find(hub, slot, port);
    // The text link keeps one property word per port.
    if (cell == nullptr || index < 0 || index >= count || index > 0) {
        return 0;
    }
    for (const auto& [model, fixed] : kFixedVersionWords) {
        if (cell->model_code == model) {
            word = fixed;
        }
    }
    cell->property = word;
    return 1;
}

int32_t PortInfoTable::GetCardModel(int32_t* out, int32_t hub, int32_t slot, int32_t port) const {
    const Cell* cell = Find(hub, slot, port);
    *out = cell != nullptr ? cell->model_code : 0;
    return cell != nullptr ? 1 : 0;
}

int32_t PortInfoTable::GetCardType(int32_t* out, int32_t hub, int32_t slot, int32_t port) const {
    const Cell* cell = Find(hub, slot, port);
    *out = cell != nullptr ? cell->card_type : 0;
    return cell != nullptr ? 1 : 0;
}

int32_t PortInfoTable::GetVersion(uint32_t* out, int32_t index, int32_t count, int32_t hub,
                                  int32_t slot, int32_t port) const {
    if (index < 0 || index >= count) {
        return 0;
    }
    const Cell* cell = Find(hub, slot, port);
    *out = (cell != nullptr && index == 0) ? cell->property : 0;
    return 1;
}

void PortInfoTable::Clear() { cells_.fill(Cell{}); }

int32_t CardTable::AddCard(int32_t model_code, int32_t hub, int32_t slot) {
    if (!InRange(hub, kHubs) || !InRange(slot, kSlots)) {
        return rc::kBadArgument;
    }
    if (hub_counts_[static_cast<size_t>(hub)] >= kSlots) {
        return rc::kFull;
    }
    // Every model of the card model table is driven by the base driver until its family's
    // driver exists; codes the table does not know have no driver.
    if (FindCard(hub, slot) != nullptr || model_code <= 0 ||
        (FindCardModelByCode(model_code) == nullptr && FindTbx50Row(model_code) == nullptr)) {
        return rc::kNoSuchPort;
    }
    auto card = std::make_unique<CardDriver>(link_, model_code, hub, slot);
    CardDriver* raw = card.get();
    cards_.push_back(std::move(card));
    ++hub_counts_[static_cast<size_t>(hub)];
    raw->Initialize();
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
    return 0;
}

int32_t CardTable::GetCardModel(int32_t hub, int32_t slot) const {
    const CardDriver* card = FindCard(hub, slot);
    return card != nullptr ? card->GetModelCode() : 0;
}

int32_t CardTable::GetCardType(int32_t hub, int32_t slot) const {
    const CardDriver* card = FindCard(hub, slot);
    return card != nullptr ? card->GetCardType() : 0;
}

void CardTable::SetCardFlags(uint32_t flags, int32_t hub, int32_t slot) {
    if (CardDriver* card = FindCard(hub, slot)) {
        card->SetCardFlags(flags);
    }
}

int32_t CardTable::SetPortProperty(int32_t hub, int32_t slot, int32_t port, uint32_t property) {
    CardDriver* card = FindCard(hub, slot);
    return card != nullptr ? card->SetPortProperty(port, property) : rc::kBadArgument;
}

int64_t CardTable::GetPortProperty(int32_t hub, int32_t slot, int32_t port) const {
    const CardDriver* card = FindCard(hub, slot);
    if (card == nullptr) {
        return 0;
    }
    if (port < 0 || port >= card->GetPortCount()) {
        return rc::kBadArgument;
    }
    return card->GetPortProperty(port);
}

char CardTable::GetPortTypeChar(int32_t hub, int32_t slot, int32_t port) const {
    const CardDriver* card = FindCard(hub, slot);
    if (card == nullptr || port < 0 || port >= card->GetPortCount()) {
        return 'N';
    }
    return PortLetterOfModel(card->GetModelCode());
}

void CardTable::Clear() {
    cards_.clear();
    hub_counts_.fill(0);
    port_info_.Clear();
}

} // namespace qvtbx

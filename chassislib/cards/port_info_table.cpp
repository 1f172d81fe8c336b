#include "cards/port_info_table.h"

#include "catalogue/qvtbx_constants.h"

#include <new>
#include <utility>

namespace qvtbx {
namespace {

// First property words of the gigabit models, fixed whatever the controller reports.
constexpr std::pair<int32_t, uint32_t> kFixedPropertyWords[] = {
    {CM_Omega_450, 0x100F0204u},
    {CM_Omega_460A, 0x100B0234u},
    {CM_Omega_460B, 0x100B0236u},
};

} // namespace

int32_t PortInfoTable::IsValidCell(int32_t hub, int32_t slot, int32_t port) const {
    return hub >= 0 && hub < kHubs && slot >= 0 && slot < kSlots && port >= 0 && port < kPorts ? 1
                                                                                               : 0;
}

std::unique_ptr<PortInfoTable::Record>* PortInfoTable::Cell(int32_t hub, int32_t slot,
                                                            int32_t port) {
    if (IsValidCell(hub, slot, port) == 0) {
        return nullptr;
    }
    return &cells_[static_cast<size_t>((hub * kSlots + slot) * kPorts + port)];
}

const PortInfoTable::Record* PortInfoTable::Find(int32_t hub, int32_t slot, int32_t port) const {
    return IsValidCell(hub, slot, port) != 0
               ? cells_[static_cast<size_t>((hub * kSlots + slot) * kPorts + port)].get()
               : nullptr;
}

int32_t PortInfoTable::HasPort(int32_t hub, int32_t slot, int32_t port) const {
    return Find(hub, slot, port) != nullptr ? 1 : 0;
}

int32_t PortInfoTable::AllocatePort(int32_t hub, int32_t slot, int32_t port) {
    std::unique_ptr<Record>* cell = Cell(hub, slot, port);
    if (cell == nullptr) {
        return 0;
    }
    cell->reset(new (std::nothrow) Record{});
    return *cell != nullptr ? 1 : 0;
}

int32_t PortInfoTable::FreePort(int32_t hub, int32_t slot, int32_t port) {
    std::unique_ptr<Record>* cell = Cell(hub, slot, port);
    if (cell == nullptr) {
        return 0;
    }
    cell->reset();
    return 1;
}

int32_t PortInfoTable::SetCardModel(int32_t model_code, int32_t hub, int32_t slot, int32_t port) {
    std::unique_ptr<Record>* cell = Cell(hub, slot, port);
    if (cell == nullptr || *cell == nullptr) {
        return 0;
    }
    (*cell)->model_code = model_code;
    return 1;
}

int32_t PortInfoTable::SetCardType(int32_t card_type, int32_t hub, int32_t slot, int32_t port) {
    std::unique_ptr<Record>* cell = Cell(hub, slot, port);
    if (cell == nullptr || *cell == nullptr) {
        return 0;
    }
    (*cell)->card_type = card_type;
    return 1;
}

int32_t PortInfoTable::SetPropertyWord(uint32_t value, int32_t index, int32_t count, int32_t hub,
                                       int32_t slot, int32_t port) {
    std::unique_ptr<Record>* cell = Cell(hub, slot, port);
    if (cell == nullptr || *cell == nullptr) {
        return 0;
    }
    Record& record = **cell;
    for (const auto& [model, word] : kFixedPropertyWords) {
        if (record.model_code == model) {
            record.words[0] = word;
            return 1;
        }
    }
    if (index != 0 && (index < 0 || index >= count || index >= 2)) {
        return 0;
    }
    record.words[static_cast<size_t>(index)] = value;
    return 1;
}

int32_t PortInfoTable::GetCardModel(int32_t* out, int32_t hub, int32_t slot, int32_t port) const {
    const Record* record = Find(hub, slot, port);
    *out = record != nullptr ? record->model_code : 0;
    return record != nullptr ? 1 : 0;
}

int32_t PortInfoTable::GetCardType(int32_t* out, int32_t hub, int32_t slot, int32_t port) const {
    const Record* record = Find(hub, slot, port);
    *out = record != nullptr ? record->card_type : 0;
    return record != nullptr ? 1 : 0;
}

int32_t PortInfoTable::GetPropertyWord(uint32_t* out, int32_t index, int32_t count, int32_t hub,
                                       int32_t slot, int32_t port) const {
    const Record* record = Find(hub, slot, port);
    if (record == nullptr) {
        *out = 0;
        return 0;
    }
    if (index != 0 && (index < 0 || index >= count || index >= 2)) {
        return 0;
    }
    *out = record->words[static_cast<size_t>(index)];
    return 1;
}

void PortInfoTable::Clear() {
    for (auto& cell : cells_) {
        cell.reset();
    }
}

} // namespace qvtbx

// The cards of one link: the card drivers by hub and slot, in the order discovery entered them,
// and the per-port information table that discovery fills for every occupied slot.
#pragma once

#include "cards/card_driver.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace qvtbx {

class LinkPort;

// One cell per hub 0..3, slot 0..31, port 0..15: the card model, card type and property word
// that discovery recorded for the port.
class PortInfoTable {
public:
    static constexpr int32_t kHubs = 4, kSlots = 32, kPorts = 16;

    // (Re)makes a zeroed cell; 1, or 0 for a cell outside the ranges.
    int32_t AllocatePort(int32_t hub, int32_t slot, int32_t port);
    int32_t SetCardModel(int32_t model_code, int32_t hub, int32_t slot, int32_t port);
    int32_t SetCardType(int32_t card_type, int32_t hub, int32_t slot, int32_t port);
    // Stores property word `index` (below count); fixed words for the gigabit models 14, 31, 37.
    int32_t SetVersion(uint32_t word, int32_t index, int32_t count, int32_t hub, int32_t slot,
                       int32_t port);
    // Write the cell's value (0 when the cell does not exist); 1 when it exists, else 0.
    int32_t GetCardModel(int32_t* out, int32_t hub, int32_t slot, int32_t port) const;
    int32_t GetCardType(int32_t* out, int32_t hub, int32_t slot, int32_t port) const;
    int32_t GetVersion(uint32_t* out, int32_t index, int32_t count, int32_t hub, int32_t slot,
                       int32_t port) const;
    void Clear();

private:
    struct Cell {
        bool present = false;
        int32_t model_code = 0;
        int32_t card_type = 0;
        uint32_t property = 0;
    };
    Cell* Find(int32_t hub, int32_t slot, int32_t port);
    const Cell* Find(int32_t hub, int32_t slot, int32_t port) const;
    std::array<Cell, kHubs * kSlots * kPorts> cells_{};
};

class CardTable {
public:
    static constexpr int32_t kHubs = 4, kSlots = 32;

    void SetLink(LinkPort* link) { link_ = link; }
    // Makes the card driver of the model and runs its initialisation. 1; -5 for a hub outside
    // 0..3 or a slot outside 0..31; -1 when the hub holds 32 cards; -17 when the slot is taken
    // or the model has no driver.
    int32_t AddCard(int32_t model_code, int32_t hub, int32_t slot);
    CardDriver* FindCard(int32_t hub, int32_t slot) const;
    // Deletes the card driver of the slot; -17 when there is none.
    int32_t RemoveCard(int32_t hub, int32_t slot);
    int32_t CardCount() const { return static_cast<int32_t>(cards_.size()); }
    // Card model (CM_) and card type (CT_) codes; 0 when there is no card.
    int32_t GetCardModel(int32_t hub, int32_t slot) const;
    int32_t GetCardType(int32_t hub, int32_t slot) const;
    void SetCardFlags(uint32_t flags, int32_t hub, int32_t slot);
    // -5 when there is no card or the port is outside the card's ports.
    int32_t SetPortProperty(int32_t hub, int32_t slot, int32_t port, uint32_t property);
    // 0 when there is no card, -5 for a port outside the card's ports.
    int64_t GetPortProperty(int32_t hub, int32_t slot, int32_t port) const;
    // The port type letter; 'N' when there is no card or no such port.
    char GetPortTypeChar(int32_t hub, int32_t slot, int32_t port) const;
    // Deletes every card driver and empties the port information table.
    void Clear();
    // Cards in the order they were entered.
    const std::vector<std::unique_ptr<CardDriver>>& Cards() const { return cards_; }
    PortInfoTable& PortInfo() { return port_info_; }
    const PortInfoTable& PortInfo() const { return port_info_; }

private:
    LinkPort* link_ = nullptr;
    std::vector<std::unique_ptr<CardDriver>> cards_;
    std::array<int32_t, kHubs> hub_counts_{};
    PortInfoTable port_info_;
};

} // namespace qvtbx

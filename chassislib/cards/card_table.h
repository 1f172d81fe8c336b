// The cards of one link: one card driver per occupied hub and slot, kept in the order they were
// entered, the card counts of the chassis and of each hub, and the link's port information
// table. The card factory chooses the driver of a new card by its model code; the table finds
// the driver of a hub and slot for everything the link routes to a card, and forwards the
// per-port questions to it.
#pragma once

#include "cards/card_driver.h"
#include "cards/port_info_table.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace qvtbx {

class LinkPort;

class CardTable {
public:
    static constexpr int32_t kHubs = 4, kSlots = 32, kMaxCardsPerHub = 32;

    CardTable() = default;
    ~CardTable() { Clear(); }
    CardTable(const CardTable&) = delete;
    CardTable& operator=(const CardTable&) = delete;

    void SetLink(LinkPort* link) { link_ = link; }
    // Forgets the cards and the link without deleting a driver (the link is going away).
    void Reset();
    // Deletes every card driver and empties the port information table.
    void Clear();

    // The card factory: 1 with a new, unlisted driver; -5 hub or slot out of range, -1 the hub
    // holds 32 cards, -17 the slot is taken or the model has no driver class, -14 no memory.
    int32_t CreateCardDriver(int32_t model_code, int32_t hub, int32_t slot,
                             std::unique_ptr<CardDriver>& driver);
    // Makes, lists and initialises the card: 1 or the factory's code.
    int32_t AddCard(int32_t model_code, int32_t hub, int32_t slot);
    // Lists a driver made elsewhere and initialises it: 1, -5, -1 or -17 as the factory.
    int32_t AddDriver(std::unique_ptr<CardDriver> driver);
    CardDriver* FindCard(int32_t hub, int32_t slot) const;
    CardDriver* GetCard(int32_t hub, int32_t slot) const { return FindCard(hub, slot); }
    // 1, or -17 when no card is listed there.
    int32_t RemoveCard(int32_t hub, int32_t slot);
    int32_t HubHasCards(int32_t hub) const;
    int32_t CardCount() const { return static_cast<int32_t>(cards_.size()); }
    int32_t HubCardCount(int32_t hub) const;
    const std::vector<std::unique_ptr<CardDriver>>& Cards() const { return cards_; }
    PortInfoTable& PortInfo() { return port_info_; }
    const PortInfoTable& PortInfo() const { return port_info_; }

    // Forwarders to the card of hub and slot; the comment gives the answer without a card.
    char GetPortTypeChar(int32_t hub, int32_t slot, int32_t port) const;              // 'N'
    int64_t GetPortProperty(int32_t hub, int32_t slot, int32_t port) const;           // 0
    int32_t SetPortProperty(int32_t hub, int32_t slot, int32_t port, uint32_t value); // -5
    int32_t GetCardModel(int32_t hub, int32_t slot) const;                            // 0
    void SetCardModel(int32_t hub, int32_t slot, int32_t model_code);                 // nothing
    int32_t GetCardType(int32_t hub, int32_t slot) const;                             // 0
    int32_t GetPortCount(int32_t hub, int32_t slot) const;                            // -17
    int32_t GetCardStatus(int32_t hub, int32_t slot) const;                           // -5
    void SetCardFlags(uint32_t value, int32_t hub, int32_t slot);                     // nothing
    uint32_t GetCardFlags(int32_t hub, int32_t slot) const;                           // 0
    void SetCardContext(int32_t hub, int32_t slot, const uint8_t* record);            // nothing
    int32_t GetPortSpeed(int32_t hub, int32_t slot, int32_t port) const;              // -5
    int32_t SetPortSpeed(int32_t hub, int32_t slot, int32_t port, int16_t speed);     // -5
    int32_t SetPortHalfDuplex(int32_t hub, int32_t slot, int32_t port, int16_t flag); // -5
    int16_t GetPortHalfDuplex(int32_t hub, int32_t slot, int32_t port) const;         // -5
    int32_t SetTriggerState(int32_t hub, int32_t slot, int32_t port, uint32_t word);  // -5
    int64_t GetTriggerState(int32_t hub, int32_t slot, int32_t port) const;           // -5
    int16_t GetTokenRingFlags(int32_t hub, int32_t slot, int32_t port) const;         // -5
    int16_t GetTokenRingLowByte(int32_t hub, int32_t slot, int32_t port) const;       // -5
    int32_t SetLatencyMode(int32_t hub, int32_t slot, int32_t port, int16_t mode);    // -5
    int16_t GetLatencyMode(int32_t hub, int32_t slot, int32_t port) const;            // -5
    // The card's frame length and gap limits for the port (-5 without a card).
    int32_t GetMinAcceptableLength(int32_t hub, int32_t slot, int32_t port) const;
    int32_t GetMaxAcceptableLength(int32_t hub, int32_t slot, int32_t port) const;
    int32_t GetMinAllowableLength(int32_t hub, int32_t slot, int32_t port) const;
    int32_t GetMaxAllowableLength(int32_t hub, int32_t slot, int32_t port) const;
    int32_t GetMinAcceptableGap(int32_t hub, int32_t slot, int32_t port) const;
    int32_t GetMaxAcceptableGap(int32_t hub, int32_t slot, int32_t port) const;
    int32_t GetMinAllowableGap(int32_t hub, int32_t slot, int32_t port) const;
    int32_t GetMaxAllowableGap(int32_t hub, int32_t slot, int32_t port) const;
    int32_t GetMinGapIncrement(int32_t hub, int32_t slot, int32_t port) const;

private:
    int32_t CheckPlace(int32_t hub, int32_t slot) const;
    template <typename Answer, typename Operation>
    Answer Forward(int32_t hub, int32_t slot, Answer none, Operation operation) const;

    LinkPort* link_ = nullptr;
    std::vector<std::unique_ptr<CardDriver>> cards_;
    std::array<int32_t, kHubs> hub_counts_{};
    PortInfoTable port_info_;
};

} // namespace qvtbx

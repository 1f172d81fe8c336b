// The base of every card driver: one object per hub and slot of a link, made by the link's card
// table when discovery finds the card. It keeps what discovery learnt of the card (model, type,
// flag word, per-port property words) and its status; the card families add the encoding of
// typed structures on top.
#pragma once

#include <array>
#include <cstdint>

namespace qvtbx {

class LinkPort;

class CardDriver {
public:
    static constexpr int32_t kMaxPorts = 16;

    CardDriver(LinkPort* link, int32_t model_code, int32_t hub, int32_t slot);
    virtual ~CardDriver() = default;
    CardDriver(const CardDriver&) = delete;
    CardDriver& operator=(const CardDriver&) = delete;

    // Run right after construction; 0 or a negative code.
    virtual int32_t Initialize() { return 0; }
    // Run once discovery has entered the card.
    virtual int32_t Setup() { return 0; }
    // Asks the link for the card's hardware version record and keeps the answer as the card's
    // status: 0 when read, -25 when the link has no record of the card.
    virtual int32_t ReadCardInfo();
    // Sends the settings the card holds back for one port; cards without such settings send
    // nothing and answer 0.
    virtual int32_t CommitPortSettings(int32_t /*port*/) { return 0; }
    // Fills the hardware version record whose first 16-bit word is the card's hardware version;
    // the base knows none and leaves the record empty.
    virtual int32_t GetHWVersion(uint8_t* /*record*/) { return 0; }

    int32_t GetStatus() const { return status_; }
    int32_t GetModelCode() const { return model_code_; }
    int32_t GetCardType() const;
    int32_t GetHub() const { return hub_; }
    int32_t GetSlot() const { return slot_; }
    int32_t GetPortCount() const;
    // The number of ports the controller reports for the card, in place of the model's own.
    void SetPortCount(int32_t count) { port_count_ = count; }
    void SetCardFlags(uint32_t flags) { flags_ = flags; }
    // -5 for a port outside the card's ports.
    int32_t SetPortProperty(int32_t port, uint32_t property);
    uint32_t GetPortProperty(int32_t port) const;

protected:
    LinkPort* link_;

private:
    int32_t model_code_;
    int32_t hub_;
    int32_t slot_;
    int32_t status_ = 0;
    int32_t port_count_ = -1;
    uint32_t flags_ = 0;
    std::array<uint32_t, kMaxPorts> port_properties_{};
};

} // namespace qvtbx

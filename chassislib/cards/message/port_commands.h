// The per-port HT commands a message card carries out itself (the link hands them to the card
// by command code), its run modes, and the reply length of its structure reads.
#pragma once

#include "cards/message/trigger_record.h"

#include <cstdint>
#include <optional>

namespace qvtbx {

// What the HT commands of a message card need of its driver.
class MessageCardPort {
public:
    virtual ~MessageCardPort() = default;
    virtual bool DiscoveryFinished() = 0;
    virtual int32_t SetStructure(int32_t iType, int32_t iType2, int32_t iType3, int32_t iType4,
                                 void* data, int32_t size, int32_t port) = 0;
    virtual int32_t GetStructure(int32_t iType, int32_t iType2, int32_t iType3, int32_t iType4,
                                 void* record, int32_t size, int32_t port) = 0;
    virtual int32_t ClearCounters(int32_t port) = 0;
    // A message without a body to the port, waiting for its answer.
    virtual int32_t SendEmptyMessage(uint16_t code, int32_t port) = 0;
    // The offset check of the card listed at the driver's hub and slot.
    virtual int32_t CheckTriggerOffset(uint32_t offset) = 0;
    virtual uint32_t TriggerState(int32_t port) = 0;
    virtual void MarkTriggerState(int32_t trigger, int32_t control, int32_t port) = 0;
    // The port's trigger record as last sent; null for a port outside the card.
    virtual TriggerRecord* PortTrigger(int32_t port) = 0;
    virtual int32_t GetVersionInfo(int32_t* record) = 0;
    virtual int32_t GetVersionRecord(uint8_t* record) = 0;
};

// Carries out one HT command: -11 before card discovery finished, -5 for missing or bad
// arguments, -1001 for a command the card does not carry; else the answer of the card.
int32_t HandleMessageCardHTCommand(MessageCardPort& card, int32_t port, int32_t code, void* first,
                                   void* second, void* third);

// The message of a run mode (HTSTOP, HTSTEP, HTRUN); none for another mode.
std::optional<uint16_t> MessageCardRunMessage(int32_t mode);

// The reply length of a structure read: when the card's record of the iType is larger than the
// caller's, as many card records as the caller's records asked for; else the requested size.
int32_t MessageCardReplyLength(int32_t requested, int32_t caller_record, int32_t card_record);

} // namespace qvtbx

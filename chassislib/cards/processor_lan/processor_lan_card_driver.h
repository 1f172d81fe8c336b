// The LAN cards that pair a gigabit-style transmit engine with an on-card processor. The gigabit
// stream family keeps its shadows, structures and HT commands; this driver owns a processor
// driver for the same slot (not listed in the card table) and the differentiated-services codec,
// and sends every iType and HT command the way its route tables say. The HT transmit settings
// are mirrored into the processor's per-port BK_PORT_TRANSMIT record, which the commit sends
// before the gigabit settings.
#pragma once

#include "cards/gigabit/gigabit_stream_card_driver.h"
#include "cards/processor/card_processor_driver.h"
#include "cards/processor_lan/diffserv_codec.h"
#include "cards/processor_lan/processor_lan_routes.h"

#include <cstdint>
#include <memory>

namespace qvtbx {

class ProcessorLanCardDriver : public GigabitStreamCardDriver {
public:
    ProcessorLanCardDriver(int32_t hub, int32_t slot, LinkPort* link, int32_t model_code);
    ~ProcessorLanCardDriver() override;

    int32_t SetStructure(int32_t iType1, int32_t iType2, int32_t iType3, int32_t iType4, void* data,
                         int32_t size, int32_t port) override;
    int32_t GetStructure(int32_t iType1, int32_t iType2, int32_t iType3, int32_t iType4,
                         void* record, int32_t size, int32_t port) override;
    int32_t SetCommand(int32_t iType1, int32_t iType2, int32_t iType3, int32_t iType4, void* data,
                       int32_t port) override;
    int32_t GetStructureSize(int32_t iType1, int32_t iType2, int32_t iType3,
                             int32_t iType4) override;
    int32_t DecodeStructure(int32_t reply_length, void* record, const uint8_t* reply,
                            int32_t record_size, int32_t iType1, int32_t iType2, int32_t iType3,
                            int32_t iType4) override;
    int32_t EncodeStructure(int32_t* body_length, uint8_t* body, const void* data,
                            int32_t data_size, int32_t iType1, int32_t iType2, int32_t iType3,
                            int32_t iType4) override;
    int32_t MapITypeToMessage(int32_t iType1, int32_t iType2, int32_t iType3, int32_t iType4,
                              uint16_t* message_code) override;
    int32_t GetDefaultInterFrameGap() override { return 96; }
    int32_t GetDefaultMinRandomLength() override { return 60; }
    int32_t GetDefaultMaxRandomLength() override { return 124; }
    int32_t GetDefaultMinRandomGap() override { return 96; }
    int32_t GetDefaultMaxRandomGap() override { return 0x4000000; }
    uint16_t GetIgmpTableSize() override { return 20000; }
    int32_t RemapMessage(uint16_t* code, uint8_t* sub_address) override;
    int32_t ResetPortOptions(int32_t port) override;
    int32_t CommitPortSettings(int32_t port) override;
    int32_t HandleHTCommand(int32_t port, int32_t code, void* first, void* second,
                            void* third) override;
    uint32_t TxLatencyFromCount(uint32_t count) const override { return count; }
    uint32_t RxLatencyFromCount(uint32_t count) const override { return count; }
    bool SupportsLongFrames() const override { return true; }
    uint32_t GetGapUnit() const override { return 1; }
    // True on the 10-gigabit cards, whose MAC configuration carries the deficit idle count.
    virtual bool TakesDeficitIdleCount() const { return false; }

    virtual ITypeRoute GetITypeRoute(int32_t iType1, int32_t iType2, int32_t iType3,
                                     int32_t iType4);
    virtual HTCommandRoute GetHTCommandRoute(int32_t code);

    // The owned processor driver; null when it could not be made.
    CardProcessorDriver* Processor() { return processor_.get(); }

protected:
    // The port's gigabit transmit settings into its BK_PORT_TRANSMIT record (mark untouched).
    void CopyTransmitToPortRecord(int32_t port);
    // A direct message of this card: the record as request, the reply (if any) decoded into it.
    int32_t SendDirect(int32_t iType1, int32_t iType2, int32_t iType3, int32_t iType4, void* data,
                       int32_t size, void* reply, int32_t reply_size, int32_t port);
    // The four port defaults of the family (MAC, differentiated services off, alternate keys).
    int32_t ResetFamilyPortOptions(int32_t port);
    // The time-stamp clock back to 10 MHz with the laser on, then the family's port defaults.
    int32_t ResetClockAndFamilyOptions(int32_t port);
    // True when the link lists a version of at least major.minor.
    bool VersionAtLeast(int32_t major, int32_t minor) const;

    DiffServMessageCodec codec_;

private:
    int32_t HandleTransmitRecord(int32_t port, int32_t code, void* first, void* second,
                                 void* third);
    int32_t HandleGetCounters(int32_t port, void* first, void* second, void* third);
    int32_t HandleReset(int32_t port, int32_t code, void* first, void* second, void* third);

    std::unique_ptr<CardProcessorDriver> processor_;
};

} // namespace qvtbx

// The driver of the high-density ATM cards of the message-protocol chassis. It carries the ATM
// port and VC structures, the line speed and the capture set-up to the card itself, and hands
// streams, captures, histograms, on-card processes, file transfer, triggers and counters to the
// card's processor driver, which it owns and which the card table does not list. Whatever the
// processor driver needs of "the card" (message-code remap, the port-transmit message and gap
// units, the IGMP limit, the time-stamp scale, the defaults of a reset port) it asks of this
// object, which the card table lists.
#pragma once

#include "cards/card_driver.h"
#include "cards/processor/card_processor_driver.h"

#include <cstdint>
#include <memory>

namespace qvtbx {

class AtmHighDensityCardDriver : public CardDriver {
public:
    using ProcessorMaker = std::unique_ptr<CardProcessorDriver> (*)(int32_t hub, int32_t slot,
                                                                    LinkPort* link,
                                                                    int32_t model_code);

    AtmHighDensityCardDriver(int32_t hub, int32_t slot, LinkPort* link, int32_t model_code);
    // With the maker of the processor driver; a maker that gives none leaves the card failed
    // (-25), and every processor iType and command of it answers -25.
    AtmHighDensityCardDriver(int32_t hub, int32_t slot, LinkPort* link, int32_t model_code,
                             ProcessorMaker make_processor);
    ~AtmHighDensityCardDriver() override;

    int32_t SetStructure(int32_t iType1, int32_t iType2, int32_t iType3, int32_t iType4, // 11
                         void* data, int32_t size, int32_t port) override;
    int32_t GetStructure(int32_t iType1, int32_t iType2, int32_t iType3, int32_t iType4, // 12
                         void* record, int32_t size, int32_t port) override;
    int32_t SetCommand(int32_t iType1, int32_t iType2, int32_t iType3, int32_t iType4, // 13
                       void* data, int32_t port) override;
    int32_t GetStructureSize(int32_t iType1, int32_t iType2, int32_t iType3, // 14
                             int32_t iType4) override;
    int32_t Run(int32_t mode, int32_t port) override;                                 // 15
    int32_t DecodeStructure(int32_t reply_length, void* record, const uint8_t* reply, // 16
                            int32_t record_size, int32_t iType1, int32_t iType2, int32_t iType3,
                            int32_t iType4) override;
    int32_t EncodeStructure(int32_t* body_length, uint8_t* body, const void* data, // 17
                            int32_t data_size, int32_t iType1, int32_t iType2, int32_t iType3,
                            int32_t iType4) override;
    int32_t MapITypeToMessage(int32_t iType1, int32_t iType2, int32_t iType3, // 18
                              int32_t iType4, uint16_t* code) override;
    // 23 to 31: the card sets no length or gap limits.
    int32_t GetMinAcceptableLength(int32_t) override { return 0; }
    int32_t GetMaxAcceptableLength(int32_t) override { return 0; }
    int32_t GetMinAllowableLength(int32_t) override { return 0; }
    int32_t GetMaxAllowableLength(int32_t) override { return 0; }
    int32_t GetMinAcceptableGap(int32_t) override { return 0; }
    int32_t GetMaxAcceptableGap(int32_t) override { return 0; }
    int32_t GetMinAllowableGap(int32_t) override { return 0; }
    int32_t GetMaxAllowableGap(int32_t) override { return 0; }
    int32_t GetMinGapIncrement(int32_t) override { return 0; }
    // 32 to 36: the on-card processor family's transmit defaults.
    int32_t GetDefaultInterFrameGap() override;
    int32_t GetDefaultMinRandomLength() override;
    int32_t GetDefaultMaxRandomLength() override;
    int32_t GetDefaultMinRandomGap() override;
    int32_t GetDefaultMaxRandomGap() override;
    // 45: deletes every VC of the port.
    int32_t ResetPortOptions(int32_t port) override;
    // 47: the highest trigger offset.
    uint32_t GetIndexLimit() override { return 0xFFFF; }
    int32_t CommitPortSettings(int32_t port) override;                                // 48
    int32_t UsesStructurePath(int32_t port) override { return IsPort(port) ? 1 : 0; } // 49
    int32_t HandleHTCommand(int32_t port, int32_t code, void* first, void* second,    // 50
                            void* third) override;
    // 5 the card's own, 4 its processor's, 0 not taken.
    virtual int32_t GetHTCommandClass(int32_t code);
    virtual int32_t ClassifyIType(int32_t iType1, int32_t iType2, int32_t iType3, int32_t iType4);

    // The default port configuration that a full port reset sends.
    int32_t SendDefaultPortConfig(int32_t port);
    // The processor driver; null when it could not be made.
    CardProcessorDriver* Processor() { return processor_.get(); }

private:
    // Sends one of the card's own structures through the message path.
    int32_t SendOwn(int32_t iType1, int32_t iType2, int32_t iType3, int32_t iType4, void* data,
                    int32_t size, void* reply, int32_t reply_size, int32_t port);
    // A message without a body to the port, waiting for its answer.
    int32_t SendEmptyMessage(uint16_t code, int32_t port);
    int32_t ClearPort(int32_t port);
    int32_t SetSpeedCommand(const void* argument, int32_t port);
    int32_t ResetPort(const void* argument, int32_t port);

    std::unique_ptr<CardProcessorDriver> processor_;
};

// The four card models; they differ in nothing but their model code.
class Iota540ACard final : public AtmHighDensityCardDriver {
public:
    using AtmHighDensityCardDriver::AtmHighDensityCardDriver;
    ~Iota540ACard() override = default;
};
class Iota550ACard final : public AtmHighDensityCardDriver {
public:
    using AtmHighDensityCardDriver::AtmHighDensityCardDriver;
    ~Iota550ACard() override = default;
};
class Iota560ACard final : public AtmHighDensityCardDriver {
public:
    using AtmHighDensityCardDriver::AtmHighDensityCardDriver;
    ~Iota560ACard() override = default;
};
class Iota570ACard final : public AtmHighDensityCardDriver {
public:
    using AtmHighDensityCardDriver::AtmHighDensityCardDriver;
    ~Iota570ACard() override = default;
};

} // namespace qvtbx

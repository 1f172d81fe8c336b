// The gigabit cards reached through the binary message protocol: every typed structure, the
// commit's pending parts included, travels as one controller message with the card body as its
// body; runs are messages too.
#pragma once

#include "cards/gigabit/gigabit_card_driver.h"

namespace qvtbx {

class GigabitStreamCardDriver : public GigabitCardDriver {
public:
    GigabitStreamCardDriver(int32_t hub, int32_t slot, LinkPort* link, int32_t model_code);

    // No image version read: the controller's card record carries the versions.
    int32_t Initialize() override { return 0; }
    int32_t SetStructure(int32_t iType1, int32_t iType2, int32_t iType3, int32_t iType4, void* data,
                         int32_t size, int32_t port) override;
    int32_t GetStructure(int32_t iType1, int32_t iType2, int32_t iType3, int32_t iType4,
                         void* record, int32_t size, int32_t port) override;
    int32_t SetCommand(int32_t iType1, int32_t iType2, int32_t iType3, int32_t iType4, void* data,
                       int32_t port) override;
    // Kind 0 stops, 1 steps, 2 runs the port's transmission.
    int32_t Run(int32_t kind, int32_t port) override;
    int32_t DecodeStructure(int32_t reply_length, void* record, const uint8_t* reply,
                            int32_t record_size, int32_t iType1, int32_t iType2, int32_t iType3,
                            int32_t iType4) override;
    int32_t MapITypeToMessage(int32_t iType1, int32_t iType2, int32_t iType3, int32_t iType4,
                              uint16_t* message_code) override;
    int32_t GetRecordExtension(int32_t iType) override;
    uint32_t GetIndexLimit() override { return 65528; }
    // The decoder checks the caller's length on this path: the caller's structure size.
    int32_t GetRecordSize(int32_t iType) override { return GetStructureSize(iType, 0, 0, 0); }
    int32_t CheckCarried(int32_t iType) override;
};

// The model classes' reset rule: the port clear first.
class GigabitStreamCardDriverB : public GigabitStreamCardDriver {
public:
    using GigabitStreamCardDriver::GigabitStreamCardDriver;
    int32_t HandleHTCommand(int32_t port, int32_t code, void* first, void* second,
                            void* third) override;
};

// Model code 27.
class Delta150Card : public GigabitStreamCardDriverB {
public:
    using GigabitStreamCardDriverB::GigabitStreamCardDriverB;
};

} // namespace qvtbx

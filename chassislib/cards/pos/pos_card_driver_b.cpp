// The later POS family, whose cards have their own processor.
#include "api/result_codes.h"
#include "cards/pos/pos_card_driver.h"
#include "catalogue/qvtbx_constants.h"
#include "catalogue/structs/port_structs.h"
#include "link/link_port.h"
#include "msglink/controller_message.h"
#include "msglink/message_link_port.h"

#include <new>

namespace qvtbx {
namespace {

constexpr int32_t kPosClass = 1, kProcessorClass = 4;
constexpr uint16_t kClearSonetCounters = 0x3012;

// Stands in for the card processor's driver until that family exists: it refuses every
// structure and every HT command the processor would carry out, so that none of them reports
// a success the card never saw.
class UnavailableProcessor final : public CardDriver {
public:
    using CardDriver::CardDriver;
    int32_t HandleHTCommand(int32_t, int32_t, void*, void*, void*) override {
        return rc::kUnsupported;
    }
};

// HT commands whose settings the processor keeps in the port's transmit record.
constexpr int32_t kProcessorCommands[] = {kHtBurstCount,      kHtBurstGap,     kHtGap,
                                          kHtMultiBurstCount, kHtTransmitMode, kHtScheduleMode};

} // namespace

PosCardDriverB::PosCardDriverB(int32_t hub, int32_t slot, LinkPort* link, int32_t model_code)
    : PosCardDriver(hub, slot, link, model_code),
      processor_(new (std::nothrow) UnavailableProcessor(hub, slot, link, model_code)) {
    if (processor_ == nullptr) {
        SetStatus(rc::kCardUnusable);
        return;
    }
    processor_->SetPppEnabled(1);
}

PosCardDriverB::~PosCardDriverB() = default;

// Until the processor's family is in place no iType is known to it, and every one takes the
// POS path to the card.
int32_t PosCardDriverB::ClassifyIType(int32_t, int32_t, int32_t, int32_t) { return kPosClass; }

int32_t PosCardDriverB::SetStructure(int32_t iType1, int32_t iType2, int32_t iType3, int32_t iType4,
                                     void* data, int32_t size, int32_t port) {
    return ClassifyIType(iType1, iType2, iType3, iType4) == kProcessorClass
               ? processor_->SetStructure(iType1, iType2, iType3, iType4, data, size, port)
               : PosCardDriver::SetStructure(iType1, iType2, iType3, iType4, data, size, port);
}

int32_t PosCardDriverB::GetStructure(int32_t iType1, int32_t iType2, int32_t iType3, int32_t iType4,
                                     void* record, int32_t size, int32_t port) {
    return ClassifyIType(iType1, iType2, iType3, iType4) == kProcessorClass
               ? processor_->GetStructure(iType1, iType2, iType3, iType4, record, size, port)
               : PosCardDriver::GetStructure(iType1, iType2, iType3, iType4, record, size, port);
}

int32_t PosCardDriverB::DecodeStructure(int32_t reply_length, void* record, const uint8_t* reply,
                                        int32_t record_size, int32_t iType1, int32_t iType2,
                                        int32_t iType3, int32_t iType4) {
    switch (ClassifyIType(iType1, iType2, iType3, iType4)) {
    case kPosClass:
        return PosCardDriver::DecodeStructure(reply_length, record, reply, record_size, iType1,
                                              iType2, iType3, iType4);
    case kProcessorClass:
        return processor_->DecodeStructure(reply_length, record, reply, record_size, iType1, iType2,
                                           iType3, iType4);
    default:
        return rc::kUnsupported;
    }
}

int32_t PosCardDriverB::EncodeStructure(int32_t* body_length, uint8_t* body, const void* data,
                                        int32_t data_size, int32_t iType1, int32_t iType2,
                                        int32_t iType3, int32_t iType4) {
    switch (ClassifyIType(iType1, iType2, iType3, iType4)) {
    case kPosClass:
        return PosCardDriver::EncodeStructure(body_length, body, data, data_size, iType1, iType2,
                                              iType3, iType4);
    case kProcessorClass:
        return processor_->EncodeStructure(body_length, body, data, data_size, iType1, iType2,
                                           iType3, iType4);
    default:
        return rc::kUnsupported;
    }
}

int32_t PosCardDriverB::MapITypeToMessage(int32_t iType1, int32_t iType2, int32_t iType3,
                                          int32_t iType4, uint16_t* code) {
    switch (ClassifyIType(iType1, iType2, iType3, iType4)) {
    case kPosClass:
        return PosCardDriver::MapITypeToMessage(iType1, iType2, iType3, iType4, code);
    case kProcessorClass:
        return processor_->MapITypeToMessage(iType1, iType2, iType3, iType4, code);
    default:
        return rc::kUnsupported;
    }
}

uint32_t PosCardDriverB::GapToCardUnits(uint32_t gap) { return gap == 0 ? 1 : (gap + 7) >> 3; }

int32_t PosCardDriverB::ResetPortOptions(int32_t port) {
    BKAlternateKeyConfig key{};
    int32_t result = SetStructure(BK_ALTERNATE_KEY_CONFIG, 0, 0, 0, &key, sizeof key, port);
    if (result < 0) {
        return result;
    }
    BKAlternateKeyHashConfig hash{};
    hash.ulKeyArrangement = 1;
    return SetStructure(BK_ALTERNATE_KEY_HASH_CONFIG, 0, 0, 0, &hash, sizeof hash, port);
}

int32_t PosCardDriverB::CommitPortSettings(int32_t port) {
    return processor_->CommitPortSettings(port);
}

int32_t PosCardDriverB::HandleHTCommand(int32_t port, int32_t code, void* first, void* second,
                                        void* third) {
    for (int32_t command : kProcessorCommands) {
        if (command == code) {
            return processor_->HandleHTCommand(port, code, first, second, third);
        }
    }
    if (code != kHtResetPort) {
        return PosCardDriver::HandleHTCommand(port, code, first, second, third);
    }
    auto* link = dynamic_cast<MessageLinkPort*>(GetLink());
    if (link == nullptr) {
        return rc::kNotSupported;
    }
    const int32_t cleared = link->ExchangeMessage(kClearSonetCounters, 0, kRouteCard, GetHub(),
                                                  GetSlot(), port, nullptr, 0, nullptr, 0);
    return cleared < 0 ? cleared : processor_->HandleHTCommand(port, code, first, second, third);
}

int32_t Chi870ACard::ResetPortOptions(int32_t port) {
    SetTimestampScale(100);
    BKHWConfig config{};
    config.ucLaserMode = 1;
    SetStructure(BK_HW_CONFIG, 0, 0, 0, &config, sizeof config, port);
    return PosCardDriverB::ResetPortOptions(port);
}

} // namespace qvtbx

// The later POS family, whose cards have their own processor: the embedded card processor
// driver takes the processor's iTypes, the transmit HT commands and the commit of the port
// settings; everything else keeps the POS path.
#include "base/result_codes.h"
#include "cards/pos/pos_card_driver.h"
#include "cards/processor/processor_message_map.h"
#include "cards/wire_fields.h"
#include "catalogue/qvtbx_constants.h"
#include "catalogue/structs/port_structs.h"
#include "link/link_port.h"
#include "msglink/controller_message.h"
#include "msglink/message_link_port.h"

#include <algorithm>
#include <iterator>
#include <new>

namespace qvtbx {
namespace {

constexpr int32_t kPosClass = 1, kProcessorClass = 4;
constexpr uint16_t kClearSonetCounters = 0x3012;

// HT commands whose settings the processor keeps in the port's transmit record.
constexpr int32_t kProcessorCommands[] = {kHtBurstCount,      kHtBurstGap,     kHtGap,
                                          kHtMultiBurstCount, kHtTransmitMode, kHtScheduleMode};

} // namespace

PosCardDriverB::PosCardDriverB(int32_t hub, int32_t slot, LinkPort* link, int32_t model_code)
    : PosCardDriver(hub, slot, link, model_code),
      processor_(new (std::nothrow) CardProcessorDriver(hub, slot, link, model_code)) {
    if (processor_ == nullptr) {
        SetStatus(rc::kCardUnusable);
        return;
    }
    // The card is not listed at its slot yet: the transmit records take this card's limits
    // from it directly.
    for (int32_t port = 0; port < GetPortCount(); ++port) {
        if (PortTransmitRecord* record = processor_->TransmitRecord(port)) {
            record->Reset(1, this);
        }
        processor_->SetPortProperty(port, static_cast<uint32_t>(GetPortProperty(port)));
    }
    processor_->SetPppEnabled(1);
}

PosCardDriverB::~PosCardDriverB() = default;

int32_t PosCardDriverB::ClassifyIType(int32_t iType1, int32_t iType2, int32_t iType3,
                                      int32_t iType4) {
    int32_t kind = 0;
    if (processor_ != nullptr) {
        kind = processor_->ClassifyIType(iType1, iType2, iType3, iType4);
    } else {
        const uint8_t* context = GetCardContext();
        kind = ClassifyProcessorIType(iType1, context != nullptr ? RecordWord(context, 0) : 0);
    }
    return kind == kProcessorOwn ? kProcessorClass : kPosClass;
}

int32_t PosCardDriverB::SetStructure(int32_t iType1, int32_t iType2, int32_t iType3, int32_t iType4,
                                     void* data, int32_t size, int32_t port) {
    if (ClassifyIType(iType1, iType2, iType3, iType4) != kProcessorClass) {
        return PosCardDriver::SetStructure(iType1, iType2, iType3, iType4, data, size, port);
    }
    return processor_ != nullptr
               ? processor_->SetStructure(iType1, iType2, iType3, iType4, data, size, port)
               : rc::kCardUnusable;
}

int32_t PosCardDriverB::GetStructure(int32_t iType1, int32_t iType2, int32_t iType3, int32_t iType4,
                                     void* record, int32_t size, int32_t port) {
    if (ClassifyIType(iType1, iType2, iType3, iType4) != kProcessorClass) {
        return PosCardDriver::GetStructure(iType1, iType2, iType3, iType4, record, size, port);
    }
    return processor_ != nullptr
               ? processor_->GetStructure(iType1, iType2, iType3, iType4, record, size, port)
               : rc::kCardUnusable;
}

int32_t PosCardDriverB::DecodeStructure(int32_t reply_length, void* record, const uint8_t* reply,
                                        int32_t record_size, int32_t iType1, int32_t iType2,
                                        int32_t iType3, int32_t iType4) {
    if (ClassifyIType(iType1, iType2, iType3, iType4) != kProcessorClass) {
        return PosCardDriver::DecodeStructure(reply_length, record, reply, record_size, iType1,
                                              iType2, iType3, iType4);
    }
    return processor_ != nullptr
               ? processor_->DecodeStructure(reply_length, record, reply, record_size, iType1,
                                             iType2, iType3, iType4)
               : rc::kCardUnusable;
}

int32_t PosCardDriverB::EncodeStructure(int32_t* body_length, uint8_t* body, const void* data,
                                        int32_t data_size, int32_t iType1, int32_t iType2,
                                        int32_t iType3, int32_t iType4) {
    if (ClassifyIType(iType1, iType2, iType3, iType4) != kProcessorClass) {
        return PosCardDriver::EncodeStructure(body_length, body, data, data_size, iType1, iType2,
                                              iType3, iType4);
    }
    return processor_ != nullptr ? processor_->EncodeStructure(body_length, body, data, data_size,
                                                               iType1, iType2, iType3, iType4)
                                 : rc::kCardUnusable;
}

int32_t PosCardDriverB::MapITypeToMessage(int32_t iType1, int32_t iType2, int32_t iType3,
                                          int32_t iType4, uint16_t* code) {
    if (ClassifyIType(iType1, iType2, iType3, iType4) != kProcessorClass) {
        return PosCardDriver::MapITypeToMessage(iType1, iType2, iType3, iType4, code);
    }
    return processor_ != nullptr
               ? processor_->MapITypeToMessage(iType1, iType2, iType3, iType4, code)
               : rc::kCardUnusable;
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
    return processor_ != nullptr ? processor_->CommitPortSettings(port) : rc::kCardUnusable;
}

int32_t PosCardDriverB::HandleHTCommand(int32_t port, int32_t code, void* first, void* second,
                                        void* third) {
    const bool transmit = std::find(std::begin(kProcessorCommands), std::end(kProcessorCommands),
                                    code) != std::end(kProcessorCommands);
    if (!transmit && code != kHtResetPort) {
        return PosCardDriver::HandleHTCommand(port, code, first, second, third);
    }
    // Neither the transmit settings nor a reset can be carried out without the processor; a
    // reset then clears nothing either.
    if (processor_ == nullptr) {
        return rc::kCardUnusable;
    }
    if (transmit) {
        return processor_->HandleHTCommand(port, code, first, second, third);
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

#include "cards/atm_hd/atm_high_density_card_driver.h"

#include "base/byte_order.h"
#include "base/result_codes.h"
#include "cards/atm_hd/atm_hd_codec.h"
#include "cards/atm_hd/atm_hd_tables.h"
#include "cards/raised_reply_timeout.h"
#include "catalogue/qvtbx_constants.h"
#include "catalogue/structs/typed_structures.h"
#include "link/link_port.h"
#include "msglink/controller_message.h"
#include "msglink/message_link_port.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <iterator>
#include <new>

namespace qvtbx {
namespace {

enum : uint16_t {
    kStopMessage = 0x0810,
    kRunMessage = 0x0811,
    kClearCountersMessage = 0x0210,
    kClearStreamsMessage = 0x0724,
    kClearSonetMessage = 0x3012,
};

// The card takes a commit's answer only after this long.
constexpr int32_t kCommitTimeoutMs = 90000;
constexpr int32_t kTriggerConfigSize = 188;
constexpr int32_t kAllVcs = 0x1FFF;

// The card's own iTypes that carry a caller's record.
constexpr int32_t kNeedData[] = {AT_PORT_CONFIG, AT_VC_CREATE,    AT_VC_MODIFY,
                                 AT_VC_COPY,     AT_MOD_VC_ARRAY, BK_CAPTURE_SETUP};

// A VC deletion's body is 80 bytes whatever data the call brings; the message path lends its
// body buffer by the data's size, so a deletion goes with a blank block of that size.
constexpr std::array<uint8_t, 80> kBlankVcBlock{};

std::unique_ptr<CardProcessorDriver> MakeProcessor(int32_t hub, int32_t slot, LinkPort* link,
                                                   int32_t model_code) {
    return std::unique_ptr<CardProcessorDriver>(
        new (std::nothrow) CardProcessorDriver(hub, slot, link, model_code));
}

ATPortConfig DefaultPortConfig() {
    ATPortConfig c{};
    c.ucInterfaceSpeed = AT_SPEED_OC3;
    c.ucCellScramblingMode = AT_CELL_SCRAMBLING_PAYLOAD;
    c.ucHecCosetEnable = 1;
    c.ucLoopbackMode = AT_LOOPBACK_DISABLED;
    c.ucIdleCellHeaderCLP = AT_CLP_ON;
    c.ucIdleCellPayloadByte = 0x6A;
    c.ucPathSignalLabel = AT_PATH_SIGNAL_LABEL_ATM;
    c.ucHecErrorHandlingMode = AT_HEC_ERROR_HANDLING_CORRECT;
    c.uiMaxCLIPInARPRate = 10;
    c.ulVCInterleaveDepth = AT_VC_INTERLEAVE_ALL;
    c.ulMaxRxCutThroughBufferSize = AT_PORT_RX_CT_BUFFER_SIZE;
    return c;
}

} // namespace

AtmHighDensityCardDriver::AtmHighDensityCardDriver(int32_t hub, int32_t slot, LinkPort* link,
                                                   int32_t model_code)
    : AtmHighDensityCardDriver(hub, slot, link, model_code, MakeProcessor) {}

AtmHighDensityCardDriver::AtmHighDensityCardDriver(int32_t hub, int32_t slot, LinkPort* link,
                                                   int32_t model_code,
                                                   ProcessorMaker make_processor)
    : CardDriver(hub, slot, link, model_code),
      processor_(make_processor(hub, slot, link, model_code)) {
    if (processor_ == nullptr) {
        SetStatus(rc::kCardUnusable);
    }
}

// The processor driver goes first, then the card's own part.
AtmHighDensityCardDriver::~AtmHighDensityCardDriver() { processor_.reset(); }

int32_t AtmHighDensityCardDriver::ClassifyIType(int32_t iType1, int32_t, int32_t, int32_t) {
    return AtmHdITypeClass(iType1);
}

int32_t AtmHighDensityCardDriver::GetHTCommandClass(int32_t code) {
    return AtmHdHTCommandClass(code);
}

int32_t AtmHighDensityCardDriver::GetStructureSize(int32_t iType1, int32_t, int32_t, int32_t) {
    return AtmHdRecordSize(iType1);
}

int32_t AtmHighDensityCardDriver::GetDefaultInterFrameGap() { return kProcessorDefaultGap; }
int32_t AtmHighDensityCardDriver::GetDefaultMinRandomLength() {
    return kProcessorDefaultMinRandomLength;
}
int32_t AtmHighDensityCardDriver::GetDefaultMaxRandomLength() {
    return kProcessorDefaultMaxRandomLength;
}
int32_t AtmHighDensityCardDriver::GetDefaultMinRandomGap() { return kProcessorDefaultGap; }
int32_t AtmHighDensityCardDriver::GetDefaultMaxRandomGap() { return kProcessorDefaultMaxRandomGap; }

// --- Sending ---------------------------------------------------------------------------------

int32_t AtmHighDensityCardDriver::SendOwn(int32_t iType1, int32_t iType2, int32_t iType3,
                                          int32_t iType4, void* data, int32_t size, void* reply,
                                          int32_t reply_size, int32_t port) {
    if ((iType1 == AT_VC_DELETE || iType1 == AT_VC_DELETE_ALL) &&
        size < static_cast<int32_t>(kBlankVcBlock.size())) {
        return SendStructureMessage(iType1, iType2, iType3, iType4, kBlankVcBlock.data(),
                                    static_cast<int32_t>(kBlankVcBlock.size()), reply, reply_size,
                                    port);
    }
    // The processor's encoders and decoders serve the call's port and requested size.
    if (processor_ != nullptr && ClassifyIType(iType1, iType2, iType3, iType4) == kAtmHdProcessor) {
        processor_->NoteOwnerCall(port, std::max(size, reply_size));
    }
    return SendStructureMessage(iType1, iType2, iType3, iType4, data, size, reply, reply_size,
                                port);
}

int32_t AtmHighDensityCardDriver::SendEmptyMessage(uint16_t code, int32_t port) {
    auto* link = dynamic_cast<MessageLinkPort*>(GetLink());
    if (link == nullptr) {
        return rc::kNotSupported;
    }
    return link->SendMessage(code, nullptr, 0, nullptr, 0, kRouteCard, GetHub(), GetSlot(), port);
}

int32_t AtmHighDensityCardDriver::SetStructure(int32_t iType1, int32_t iType2, int32_t iType3,
                                               int32_t iType4, void* data, int32_t size,
                                               int32_t port) {
    switch (ClassifyIType(iType1, iType2, iType3, iType4)) {
    case kAtmHdProcessor:
        return processor_ != nullptr
                   ? processor_->SetStructure(iType1, iType2, iType3, iType4, data, size, port)
                   : rc::kCardUnusable;
    case kAtmHdOwn:
        if (!IsPort(port)) {
            return rc::kBadArgument;
        }
        if (std::find(std::begin(kNeedData), std::end(kNeedData), iType1) != std::end(kNeedData) &&
            (data == nullptr || size == 0)) {
            return rc::kBadArgument;
        }
        return SendOwn(iType1, iType2, iType3, iType4, data, size, nullptr, 0, port);
    default:
        // The card ignores what it does not take.
        return 0;
    }
}

int32_t AtmHighDensityCardDriver::GetStructure(int32_t iType1, int32_t iType2, int32_t iType3,
                                               int32_t iType4, void* record, int32_t size,
                                               int32_t port) {
    if (iType1 == BK_UPLOAD_FILE) {
        return processor_ != nullptr
                   ? processor_->TransferFile(iType1, iType2, iType3, iType4, record, size, port)
                   : rc::kCardUnusable;
    }
    return SendOwn(iType1, iType2, iType3, iType4, record, size, record, size, port);
}

// A commit may keep the card busy for long: the link waits at least 90 s for its answer, and
// gets its own time-out back whatever the answer.
int32_t AtmHighDensityCardDriver::SetCommand(int32_t iType1, int32_t iType2, int32_t iType3,
                                             int32_t iType4, void* data, int32_t port) {
    const RaisedReplyTimeout raised(iType1 == BK_COMMIT_CONFIG ? GetLink() : nullptr,
                                    kCommitTimeoutMs);
    return SendOwn(iType1, iType2, iType3, iType4, data, 0, nullptr, 0, port);
}

int32_t AtmHighDensityCardDriver::Run(int32_t mode, int32_t port) {
    if (mode != HTSTOP && mode != HTRUN) {
        return rc::kBadArgument;
    }
    return SendEmptyMessage(mode == HTSTOP ? kStopMessage : kRunMessage, port);
}

// --- Message map and codec -------------------------------------------------------------------

int32_t AtmHighDensityCardDriver::MapITypeToMessage(int32_t iType1, int32_t iType2, int32_t iType3,
                                                    int32_t iType4, uint16_t* code) {
    if (code == nullptr) {
        return rc::kBadArgument;
    }
    switch (ClassifyIType(iType1, iType2, iType3, iType4)) {
    case kAtmHdProcessor:
        return processor_ != nullptr
                   ? processor_->MapITypeToMessage(iType1, iType2, iType3, iType4, code)
                   : rc::kCardUnusable;
    case kAtmHdOwn:
        if (const auto own = AtmHdMessageCode(iType1)) {
            *code = *own;
            return 0;
        }
        return rc::kUnsupported;
    default:
        return rc::kUnsupported;
    }
}

int32_t AtmHighDensityCardDriver::EncodeStructure(int32_t* body_length, uint8_t* body,
                                                  const void* data, int32_t data_size,
                                                  int32_t iType1, int32_t iType2, int32_t iType3,
                                                  int32_t iType4) {
    const int32_t kind = ClassifyIType(iType1, iType2, iType3, iType4);
    if (kind == kAtmHdProcessor) {
        return processor_ != nullptr
                   ? processor_->EncodeStructure(body_length, body, data, data_size, iType1, iType2,
                                                 iType3, iType4)
                   : rc::kCardUnusable;
    }
    if (kind != kAtmHdOwn) {
        if (body_length != nullptr) {
            *body_length = 0;
        }
        return rc::kUnsupported;
    }
    // The message path lends at least this much for the request's data. The speed encoder
    // writes the card's code back into the caller's record, which the set call passed as
    // writable data.
    const int32_t capacity = LinkPort::GetWorkBufferSize(std::max(data_size, 0));
    return EncodeAtmHdStructure(body_length, body, capacity, const_cast<void*>(data), data_size,
                                iType1, iType2, iType3);
}

int32_t AtmHighDensityCardDriver::DecodeStructure(int32_t reply_length, void* record,
                                                  const uint8_t* reply, int32_t record_size,
                                                  int32_t iType1, int32_t iType2, int32_t iType3,
                                                  int32_t iType4) {
    switch (ClassifyIType(iType1, iType2, iType3, iType4)) {
    case kAtmHdProcessor:
        return processor_ != nullptr
                   ? processor_->DecodeStructure(reply_length, record, reply, record_size, iType1,
                                                 iType2, iType3, iType4)
                   : rc::kCardUnusable;
    case kAtmHdOwn:
        return DecodeAtmHdStructure(reply_length, record, reply, record_size, iType1);
    default:
        return rc::kUnsupported;
    }
}

// --- Port settings and HT commands -------------------------------------------------------------

int32_t AtmHighDensityCardDriver::ResetPortOptions(int32_t port) {
    const int32_t result = SetCommand(AT_VC_DELETE, 0, kAllVcs, 0, nullptr, port);
    return result < 0 ? result : 0;
}

int32_t AtmHighDensityCardDriver::CommitPortSettings(int32_t port) {
    return processor_ != nullptr ? processor_->CommitPortSettings(port) : rc::kCardUnusable;
}

int32_t AtmHighDensityCardDriver::SendDefaultPortConfig(int32_t port) {
    ATPortConfig config = DefaultPortConfig();
    return SetStructure(AT_PORT_CONFIG, 0, 0, 0, &config, sizeof config, port);
}

int32_t AtmHighDensityCardDriver::ClearPort(int32_t port) {
    const int32_t sonet = SendEmptyMessage(kClearSonetMessage, port);
    return sonet < 0 ? sonet : SendEmptyMessage(kClearCountersMessage, port);
}

int32_t AtmHighDensityCardDriver::SetSpeedCommand(const void* argument, int32_t port) {
    if (argument == nullptr) {
        return rc::kBadArgument;
    }
    int32_t value = 0;
    std::memcpy(&value, argument, sizeof value);
    ATCardSetSpeed speed{static_cast<uint16_t>(value)};
    return SetStructure(AT_SET_SPEED, 0, 0, 0, &speed, sizeof speed, port);
}

// Stops at the first failure; the steps before it stay done. Deleting the VCs may fail without
// ending the reset.
int32_t AtmHighDensityCardDriver::ResetPort(const void* argument, int32_t port) {
    if (IsValidPointer(argument, 0, 4) == 0) {
        return rc::kBadArgument;
    }
    int32_t mode = 0;
    std::memcpy(&mode, argument, sizeof mode);
    int32_t result = SendEmptyMessage(kClearStreamsMessage, port);
    if (result < 0) {
        return result;
    }
    ResetPortOptions(port);
    for (uint16_t code : {kClearCountersMessage, kClearSonetMessage}) {
        result = SendEmptyMessage(code, port);
        if (result < 0) {
            return result;
        }
    }
    std::array<uint8_t, kTriggerConfigSize> trigger{};
    result = SetStructure(BK_TRIGGER_CONFIG, 0, 0, 0, trigger.data(), kTriggerConfigSize, port);
    if (result < 0 || mode != RESET_FULL) {
        return result;
    }
    return SendDefaultPortConfig(port);
}

int32_t AtmHighDensityCardDriver::HandleHTCommand(int32_t port, int32_t code, void* first,
                                                  void* second, void* third) {
    switch (GetHTCommandClass(code)) {
    case kAtmHdProcessor:
        return processor_ != nullptr ? processor_->HandleHTCommand(port, code, first, second, third)
                                     : rc::kCardUnusable;
    case kAtmHdOwn:
        break;
    default:
        return rc::kUnsupported;
    }
    if (code == kHtClearPort) {
        return ClearPort(port);
    }
    return code == kHtSetSpeed ? SetSpeedCommand(first, port) : ResetPort(first, port);
}

} // namespace qvtbx

// Capture on the 10/100 stream cards: the capture commands, the capture count read from the
// controller's reply, and the uploads of capture entries and frame data with their decoders.
// Every decoder fills no more than the reply holds and the caller's record can take.
#include "base/result_codes.h"
#include "cards/ethernet/capture_codec.h"
#include "cards/ethernet/stream_ethernet_card_driver.h"
#include "catalogue/qvtbx_constants.h"
#include "link/link_port.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <cstring>

namespace qvtbx {
namespace {

constexpr int32_t kMaxEntriesPerRead = 96;
constexpr int32_t kEntryBytes = 12, kStatsRecordBytes = 44;
constexpr int32_t kFrameBytes = 2048;
constexpr int32_t kFstDataRecordBytes = 4 + kFrameBytes;
// BKCaptureDataInfo: frame number, start, length asked, length given, then the data.
constexpr int32_t kBkDataRecordBytes = 32 + kFrameBytes;

bool IsCaptureUpload(int32_t iType) {
    return iType == FST_CAPTURE_INFO || iType == FST_CAPTURE_DATA_INFO ||
           iType == BK_CAPTURE_STATS_INFO || iType == BK_CAPTURE_DATA_INFO;
}

} // namespace

int32_t StreamEthernetCardDriver::SetCommand(int32_t iType1, int32_t iType2, int32_t iType3,
                                             int32_t iType4, void* data, int32_t port) {
    if (IsEthernetReadOrCommand(iType1)) {
        return EthernetCardDriver::SetCommand(iType1, iType2, iType3, iType4, data, port);
    }
    return SendCaptureCommand(iType1, iType2, iType3, data, port);
}

int32_t StreamEthernetCardDriver::SendCaptureCommand(int32_t iType1, int32_t iType2, int32_t iType3,
                                                     const void* data, int32_t port) {
    LinkPort* link = GetLink();
    const auto hub = static_cast<uint32_t>(GetHub()), slot = static_cast<uint32_t>(GetSlot()),
               number = static_cast<uint32_t>(port);
    const int32_t no_reply =
        CommandClass() == kClassChecked ? kClassCheckedNoReply : kClassUncheckedNoReply;
    int32_t result = 0;
    switch (iType1) {
    case FST_CAPTURE_COUNT_INFO:
    case BK_CAPTURE_COUNT_INFO:
        result = link->SendCommand(CommandClass(), "CCT %X %X %X", hub, slot, number);
        break;
    case FST_CAPTURE_INFO:
    case BK_CAPTURE_STATS_INFO: {
        const int32_t asked = iType1 == BK_CAPTURE_STATS_INFO && iType3 == 0 ? 1 : iType3;
        const int32_t count = std::clamp(asked, 0, kMaxEntriesPerRead);
        result =
            link->SendCommand(no_reply, "CFF %X %X %X %X %X", hub, slot, number,
                              static_cast<uint32_t>(iType2), static_cast<uint32_t>(iType2 + count));
        break;
    }
    case FST_CAPTURE_DATA_INFO:
    case BK_CAPTURE_DATA_INFO: {
        if (data == nullptr) {
            return rc::kBadArgument;
        }
        uint32_t frame = 0;
        std::memcpy(&frame, data, sizeof frame);
        result = link->SendCommand(no_reply, "CDT %X %X %X %X", hub, slot, number, frame);
        break;
    }
    case BK_CAPTURE_STOP:
        result = link->SendCommand(CommandClass(), "CST %s D", Address(port).c_str());
        break;
    case BK_CAPTURE_START: {
        if (port < 0 || port >= static_cast<int32_t>(capture_params_.size())) {
            return rc::kBadArgument;
        }
        return StartCapture(CaptureFlagsOf(capture_params_[static_cast<size_t>(port)].data()),
                            port);
    }
    default:
        return rc::kBadArgument;
    }
    return result < 0 ? result : 0;
}

int32_t StreamEthernetCardDriver::GetStructure(int32_t iType1, int32_t iType2, int32_t iType3,
                                               int32_t iType4, void* record, int32_t size,
                                               int32_t port) {
    // A capture upload that the caller's record cannot take is refused before the card is
    // asked, so that no reply is left unread.
    const bool too_small = (iType1 == FST_CAPTURE_DATA_INFO && size < kFstDataRecordBytes) ||
                           (iType1 == BK_CAPTURE_DATA_INFO && size < kBkDataRecordBytes) ||
                           (iType1 == BK_CAPTURE_STATS_INFO && size < kStatsRecordBytes) ||
                           (iType1 == FST_CAPTURE_INFO && size < kEntryBytes);
    if (too_small || (IsCaptureUpload(iType1) && record == nullptr)) {
        return rc::kBadArgument;
    }
    return EthernetCardDriver::GetStructure(iType1, iType2, iType3, iType4, record, size, port);
}

int32_t StreamEthernetCardDriver::ReceiveStructure(int32_t iType1, int32_t iType2, int32_t iType3,
                                                   int32_t iType4, void* record, int32_t size,
                                                   int32_t port) {
    if (IsEthernetRead(iType1)) {
        return ReceiveFastInfo(iType1, iType2, iType3, iType4, record, size, port);
    }
    return ReceiveCapture(iType1, iType2, iType3, iType4, record, size, port);
}

int32_t StreamEthernetCardDriver::ReceiveCapture(int32_t iType1, int32_t iType2, int32_t iType3,
                                                 int32_t iType4, void* record, int32_t size,
                                                 int32_t port) {
    if (record == nullptr || size <= 0) {
        return rc::kBadArgument;
    }
    LinkPort* link = GetLink();
    if (iType1 == FST_CAPTURE_COUNT_INFO || iType1 == BK_CAPTURE_COUNT_INFO) {
        if (size < 4) {
            return rc::kBadArgument;
        }
        uint32_t hub = 0, slot = 0, number = 0, count = 0;
        if (std::sscanf(link->ReplyText(), "CCT %02" SCNx32 " %02" SCNx32 " %02" SCNx32 " %" SCNx32,
                        &hub, &slot, &number, &count) != 4 ||
            hub != static_cast<uint32_t>(GetHub()) || slot != static_cast<uint32_t>(GetSlot()) ||
            number != static_cast<uint32_t>(port)) {
            return rc::kBadReply;
        }
        std::memcpy(record, &count, sizeof count);
        return 0;
    }
    if (!IsCaptureUpload(iType1)) {
        return rc::kBadArgument;
    }
    if ((iType1 == FST_CAPTURE_DATA_INFO && size < kFstDataRecordBytes) ||
        (iType1 == BK_CAPTURE_DATA_INFO && size < kBkDataRecordBytes)) {
        return rc::kBadArgument;
    }
    decode_capacity_ = size;
    const int32_t result = link->UploadStructure(GetHub(), GetSlot(), port, iType1, iType2, iType3,
                                                 iType4, record, size);
    decode_capacity_ = 0;
    return result;
}

int32_t StreamEthernetCardDriver::DecodeStructure(int32_t reply_length, void* record,
                                                  const uint8_t* reply, int32_t record_size,
                                                  int32_t iType1, int32_t, int32_t, int32_t) {
    if (reply == nullptr || record == nullptr) {
        return 0;
    }
    // The body bytes the reply holds, and what the caller's record takes (the body's length
    // when the decoder runs outside an upload of this driver).
    const int32_t body = std::max(0, std::min(reply_length, record_size));
    const int32_t capacity = decode_capacity_ > 0 ? decode_capacity_ : body;
    return DecodeCaptureReply(iType1, reply, body, record_size, static_cast<uint8_t*>(record),
                              capacity, GetTimestampScale());
}

} // namespace qvtbx

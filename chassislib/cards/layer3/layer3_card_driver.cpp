#include "cards/layer3/layer3_card_driver.h"

#include "base/byte_order.h"
#include "base/result_codes.h"
#include "cards/layer3/layer3_routes.h"
#include "cards/layer3/layer3_srecords.h"
#include "catalogue/qvtbx_constants.h"
#include "link/link_clock.h"
#include "link/link_port.h"
#include "link/port_group.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <string>

namespace qvtbx {
namespace {

constexpr uint16_t kLayer3ModelWord = 1969;
constexpr int32_t kPieceBytes = 12000;
constexpr int32_t kDataBufferSize = kIoBufferSize;
constexpr int32_t kReplyBufferSize = 4096;
// Fields of a complete upload probe reply: the echoed word, hub, slot and port, and the five
// fields of its header record.
constexpr int32_t kProbeReplyFields = 9;
// A PPP statistics read of more than ten records, and status and configuration reads of more
// than 2500 bytes of records, take more than one reply. A status read that comes back malformed is
// tried 5 times, 10 ms apart.
constexpr int32_t kPppStatsBatch = 10;
constexpr int32_t kPppBatchBytes = 2500;
constexpr int32_t kPppStatusAttempts = 5;
constexpr int32_t kPppStatusPauseMs = 10;

struct PppCode {
    int32_t iType;
    int32_t code;
};
constexpr PppCode kPppCodes[] = {{0x5201, 102}, {0x5202, 101}, {0x5203, 113},
                                 {0x5204, 103}, {0x5208, 107}, {0x5217, 112}};

constexpr int32_t kStructureUploads[] = {0x0506, 0x1700, 0x2002, 0x2003, 0x2004, 0x2005, 0x3000,
                                         0x3002, 0x3003, 0x3004, 0x3006, 0x3007, 0x3008, 0x3010,
                                         0x3025, 0x3026, 0x3027, 0x3028, 0x99A1, 0x99A2};

uint32_t CaptureStatusBits(uint8_t status) {
    constexpr std::pair<uint8_t, uint32_t> kBits[] = {
        {0x01, 0x0008}, {0x80, 0x0200}, {0x04, 0x0004}, {0x08, 0x0400}, {0x02, 0x0100}};
    uint32_t out = 0;
    for (const auto& [bit, flag] : kBits) {
        if ((status & bit) != 0) {
            out |= flag;
        }
    }
    return out;
}

} // namespace

Layer3CardDriver::Layer3CardDriver(int32_t hub, int32_t slot, LinkPort* link, int32_t model_code)
    : EthernetCardDriver(hub, slot, link, model_code) {
    // The layer-3 body runs here, not through the slot the base constructor called.
    Layer3CardDriver::ReadCardVersion();
}

void Layer3CardDriver::ReadCardVersion() {
    LinkPort* link = GetLink();
    layer3_word1_ = static_cast<uint32_t>(link->GetFirmwareNumber());
    layer3_word2_ = static_cast<uint32_t>(link->GetController());
    if (link->GetProductFamily() == 3 || link->GetProductFamily() == 4) {
        return;
    }
    const int32_t sent = link->SendCommand(kClassChecked, "VER %X %X 0", GetHub(), GetSlot());
    char word[16] = {};
    uint32_t hub = 0, slot = 0, port = 0, version = 0;
    if (sent < 0 ||
        std::sscanf(link->ReplyText(), "%15s %" SCNx32 " %" SCNx32 " %" SCNx32 " %" SCNx32, word,
                    &hub, &slot, &port, &version) < 5) {
        SetStatus(rc::kCardUnusable);
        SetCardFirmwareNumber(0);
        return;
    }
    const uint32_t value = version > 0x8000 ? version - 0x8000 : version;
    version_high_ = version > 0x8000 ? 1 : 0;
    version_major_ = static_cast<uint16_t>(value / 1000);
    version_minor_ = static_cast<uint16_t>(value % 1000);
    SetCardFirmwareNumber((version & 0x7FFFu) % 1000u);
}

uint16_t Layer3CardDriver::GetModelWord() const {
    return GetModelCode() == 23 ? 430 : GetModelCode() == 24 ? 420 : kLayer3ModelWord;
}

bool Layer3CardDriver::HasExtendedFirmware() const {
    return GetModelCode() == 23 && version_minor_ >= 107 && layer3_word1_ >= 650;
}

int32_t Layer3CardDriver::GetRecordTypeCode(int32_t iType) {
    const Layer3Route* route = FindLayer3Route(iType);
    return route != nullptr ? route->record_type : 1;
}

int32_t Layer3CardDriver::SendsWordList(int32_t iType) {
    const Layer3Route* route = FindLayer3Route(iType);
    return route != nullptr && (route->flags & kRouteWordList) != 0 ? 1 : 2;
}

int32_t Layer3CardDriver::UsesStructureUpload(int32_t iType) {
    return std::find(std::begin(kStructureUploads), std::end(kStructureUploads), iType) !=
                   std::end(kStructureUploads)
               ? 1
               : 2;
}

int32_t Layer3CardDriver::GetPppCommandCode(int32_t iType) {
    for (const PppCode& entry : kPppCodes) {
        if (entry.iType == iType) {
            return entry.code;
        }
    }
    return rc::kBadArgument;
}

const void* Layer3CardDriver::MapIType(int32_t iType1, int32_t iType2, int32_t iType3,
                                       int32_t iType4, RecordAddress* address, const void* data,
                                       std::array<uint32_t, 2>& block) const {
    return MapLayer3IType(iType1, iType2, iType3, iType4, data, address, block.data())
               ? block.data()
               : data;
}

Layer3CodecFacts Layer3CardDriver::CodecFacts() const {
    Layer3CodecFacts facts;
    facts.card.letter = GetPortTypeChar(0);
    facts.card.firmware = CardFirmwareNumber();
    const int32_t linked = GetLink()->Cards().GetCardModel(GetHub(), GetSlot());
    facts.card.model = linked != 0 ? linked : GetModelCode();
    facts.expected_length = expected_length_;
    // The card the link lists at this hub and slot (the multi-layer driver in embedded use)
    // gives the time stamp scale and the record extensions.
    CardDriver* listed = GetLink()->Cards().GetCard(GetHub(), GetSlot());
    CardDriver* source = listed != nullptr ? listed : const_cast<Layer3CardDriver*>(this);
    facts.card.record_extension = source->GetRecordExtension(L3_HIST_MC_LATENCY_PER_STREAM_INFO);
    facts.timestamp_scale = source->GetTimestampScale();
    facts.map_capture_status = CaptureStatusBits;
    return facts;
}

Layer3CommandFacts Layer3CardDriver::CommandFacts(int32_t iType) const {
    Layer3CommandFacts facts;
    facts.card_type = GetCardType();
    facts.extended = HasExtendedFirmware();
    facts.expected_length = expected_length_;
    facts.ppp_kind = const_cast<Layer3CardDriver*>(this)->GetPppStructureKind(iType);
    facts.ppp_code = GetPppCommandCode(iType);
    return facts;
}

int32_t Layer3CardDriver::GetStructureSize(int32_t iType1, int32_t iType2, int32_t iType3,
                                           int32_t iType4) {
    RecordAddress address;
    std::array<uint32_t, 2> block{};
    MapIType(iType1, iType2, iType3, iType4, &address, nullptr, block);
    if (address.cls == 2) {
        return GetPppStructureSize(iType1);
    }
    return Layer3HostSize(iType1, iType2, iType3, iType4);
}

int32_t Layer3CardDriver::GetWireItemSize(int32_t iType1, int32_t iType2, int32_t iType3,
                                          int32_t iType4) {
    return Layer3CardSize(iType1, iType2, iType3, iType4, CodecFacts().card);
}

int32_t Layer3CardDriver::EncodeStructure(int32_t* body_length, uint8_t* body, const void* data,
                                          int32_t data_size, int32_t iType1, int32_t iType2,
                                          int32_t iType3, int32_t iType4) {
    int32_t written = 0;
    if (iType1 == PPP_CONFIG || iType1 == PPP_SET_CTRL) {
        written = EncodePppStructure(body, data, data_size, iType1, iType2, iType3, iType4);
    } else {
        written = EncodeLayer3Structure(body, LinkPort::GetWorkBufferSize(data_size), data,
                                        data_size, iType1, iType2, iType3, iType4, CodecFacts());
    }
    if (body_length != nullptr) {
        *body_length = written > 0 ? written : 0;
    }
    return written < 0 ? written : 0;
}

int32_t Layer3CardDriver::DecodeStructure(int32_t reply_length, void* record, const uint8_t* reply,
                                          int32_t record_size, int32_t iType1, int32_t iType2,
                                          int32_t iType3, int32_t iType4) {
    if (iType1 == PPP_STATS_INFO || iType1 == PPP_STATUS_INFO || iType1 == PPP_CONFIG_INFO) {
        // From the structure upload: the bytes the caller's record takes, then the reply's own
        // length.
        return DecodePppRecords(reply_length, record, reply, record_size, iType1, iType2, iType3,
                                iType4);
    }
    // The card bytes are the data buffer of an upload, or a structure upload's work buffer.
    const int32_t card_length = reply == data_buffer_.data() ? kDataBufferSize : 102400;
    return DecodeLayer3Structure(record, record_size, reply, card_length, iType1, iType2, iType3,
                                 iType4, CodecFacts());
}

int32_t Layer3CardDriver::DecodePppBatch(int32_t room, uint8_t* record, const uint8_t* wire,
                                         int32_t wire_length, int32_t iType, int32_t size) {
    if (iType == PPP_STATS_INFO) {
        // Every record of the reply, one at a time through the PPP decoder.
        int32_t count = 0;
        for (; (count + 1) * size <= std::min(room, wire_length); ++count) {
            const int32_t decoded =
                DecodePppStructure(size, record + count * size, wire + count * size, size, iType);
            if (decoded < 0) {
                return decoded;
            }
        }
        return count;
    }
    const int32_t header = iType == PPP_CONFIG_INFO ? 4 : 0;
    const int32_t records =
        std::min({kPppBatchBytes / size, (wire_length - header) / size, room / size});
    if (records <= 0) {
        return 0;
    }
    const int32_t decoded =
        DecodePppStructure(header + records * size, record, wire, records * size, iType);
    return decoded < 0 || iType == PPP_CONFIG_INFO ? decoded : decoded / size;
}

int32_t Layer3CardDriver::ReadPppRest(int32_t iType, int32_t first, int32_t count, int32_t iType4,
                                      uint8_t* record, int32_t bytes) {
    int32_t result = 0;
    for (int32_t attempt = 0; attempt < kPppStatusAttempts; ++attempt) {
        if (attempt > 0) {
            GetLinkClock().WaitReady(-1, false, kPppStatusPauseMs);
        }
        ppp_batch_records_ = 0;
        result = GetStructure(iType, first, count, iType4, record, bytes, receiving_port_);
        if (result != rc::kBadReply || iType != PPP_STATUS_INFO) {
            break;
        }
    }
    return result;
}

int32_t Layer3CardDriver::DecodePppRecords(int32_t room, void* record, const uint8_t* wire,
                                           int32_t wire_length, int32_t iType, int32_t first,
                                           int32_t wanted, int32_t iType4) {
    const int32_t size = GetPppStructureSize(iType);
    if (size <= 0 || record == nullptr || wire == nullptr || room < 0 || wire_length < 0) {
        return 0;
    }
    auto* bytes = static_cast<uint8_t*>(record);
    const int32_t got = DecodePppBatch(room, bytes, wire, wire_length, iType, size);
    ppp_batch_records_ = std::max(got, 0);
    const int32_t batch = iType == PPP_STATS_INFO ? kPppStatsBatch : kPppBatchBytes / size;
    // Never more than the caller's record takes (the upload hands over no more than the reply).
    const int32_t limit = std::min(wanted, receiving_size_ / size);
    if (got < 0 || reading_ppp_rest_ || wanted <= batch || got >= limit) {
        return got;
    }
    reading_ppp_rest_ = true;
    int32_t total = got;
    while (total < limit) {
        // One piece at a time, so that the records a reply brings follow those received.
        const int32_t rest = std::min(limit - total, kPieceBytes / size);
        const int32_t read =
            ReadPppRest(iType, first + total, rest, iType4, bytes + total * size, rest * size);
        if (read < 0 || ppp_batch_records_ <= 0) {
            // A read that fails, or brings no record, ends the reading: no endless round.
            ppp_rest_result_ = read < 0 ? read : rc::kNoData;
            break;
        }
        total += ppp_batch_records_;
    }
    reading_ppp_rest_ = false;
    return total;
}

int32_t Layer3CardDriver::GetStructure(int32_t iType1, int32_t iType2, int32_t iType3,
                                       int32_t iType4, void* record, int32_t size, int32_t port) {
    expected_length_ = std::min(size, kPieceBytes);
    return EthernetCardDriver::GetStructure(iType1, iType2, iType3, iType4, record, size, port);
}

int32_t Layer3CardDriver::SetCommand(int32_t iType1, int32_t iType2, int32_t iType3, int32_t iType4,
                                     void* data, int32_t port) {
    RecordAddress address;
    std::array<uint32_t, 2> block{};
    const void* command_data = MapIType(iType1, iType2, iType3, iType4, &address, data, block);
    const int32_t result = SendLayer3Command(
        BuildLayer3Command(iType1, iType2, iType3, address, command_data, CommandFacts(iType1)),
        port);
    if (result < 0 || (iType1 != L3_HIST_ACTIVE_TEST_PREP && iType1 != L3_HIST_SEQUENCE_PREP)) {
        return result;
    }
    LinkPort* link = GetLink();
    return link->IsGroupCall() != 0 ? link->WaitForGroupReady()
                                    : link->WaitForPortReady(GetHub(), GetSlot(), port);
}

int32_t Layer3CardDriver::SendGenericToGroup(const std::string& tail) {
    LinkPort* link = GetLink();
    PortGroup* group = link->CurrentGroup();
    int32_t result = 0;
    for (int32_t hub = 0; hub < link->GetMaxHubs(); ++hub) {
        for (int32_t slot = 0; slot < link->GetMaxSlots(); ++slot) {
            int32_t member = -1;
            for (int32_t port = 0; port < link->GetMaxPorts() && member < 0; ++port) {
                if (group->Contains(hub, slot, port) != 0) {
                    member = port;
                }
            }
            if (member < 0) {
                continue;
            }
            result = link->SendCommand(kClassChecked, "MDL %s%s",
                                       LinkPort::FormatHubSlotPort(hub, slot, member).c_str(),
                                       tail.c_str());
            if (result < 0) {
                return result;
            }
        }
    }
    return result;
}

int32_t Layer3CardDriver::SendLayer3Command(const Layer3Command& command, int32_t port) {
    LinkPort* link = GetLink();
    switch (command.kind) {
    case Layer3Command::Kind::kNone:
        return 0;
    case Layer3Command::Kind::kTooLong:
        return rc::kNoMemory;
    case Layer3Command::Kind::kWords:
        return link->DownloadWords(GetHub(), GetSlot(), port, command.code, command.mode,
                                   command.words.data(),
                                   static_cast<int32_t>(command.words.size()));
    case Layer3Command::Kind::kBytes:
        return link->DownloadStructure(GetHub(), GetSlot(), port, command.code, command.mode,
                                       command.bytes.data(),
                                       static_cast<int32_t>(command.bytes.size()));
    case Layer3Command::Kind::kText:
        break;
    }
    int32_t result = 0;
    for (const std::string& tail : command.tails) {
        result =
            command.generic && link->IsGroupCall() != 0
                ? SendGenericToGroup(tail)
                : link->SendCommand(kClassChecked, "MDL %s%s",
                                    LinkPort::FormatHubSlotPort(GetHub(), GetSlot(), port).c_str(),
                                    tail.c_str());
        if (result < 0) {
            return result;
        }
    }
    return result;
}

int32_t Layer3CardDriver::SendStructure(int32_t iType1, int32_t iType2, int32_t iType3,
                                        int32_t iType4, const void* record, int32_t size,
                                        int32_t port) {
    LinkPort* link = GetLink();
    const auto* body = static_cast<const uint8_t*>(record);
    if (iType1 == L3_TX_ADDRESS) {
        if (record == nullptr || size < 44) {
            return rc::kBadArgument;
        }
        uint8_t address[44];
        std::memcpy(address, record, sizeof address);
        return link->Layer3SetAddress(address, GetHub(), GetSlot(), port);
    }
    if (iType1 == PPP_CONFIG || iType1 == PPP_SET_CTRL) {
        std::vector<uint8_t> framed(static_cast<size_t>(size) + 4, 0);
        WriteU32BE(framed.data(), 0, static_cast<uint32_t>(GetPppCommandCode(iType1)));
        if (size > 0) {
            std::memcpy(framed.data() + 4, record, static_cast<size_t>(size));
        }
        return link->DownloadStructure(GetHub(), GetSlot(), port, 2, GetPppStructureKind(iType1),
                                       framed.data(), size + 4);
    }
    const Layer3Route* route = FindLayer3Route(iType1);
    if (route != nullptr && (route->flags & kRouteTextCommand) != 0) {
        const Layer3Command command = BuildLayer3StructureCommand(iType1, body, size);
        return command.kind == Layer3Command::Kind::kNone ? rc::kBadArgument
                                                          : SendLayer3Command(command, port);
    }
    if (SendsWordList(iType1) == 1) {
        RecordAddress address;
        std::array<uint32_t, 2> block{};
        MapIType(iType1, iType2, iType3, iType4, &address, nullptr, block);
        std::vector<uint32_t> words(static_cast<size_t>(std::max(size, 0)));
        if (size > 0) {
            std::memcpy(words.data(), record, words.size() * 4);
        }
        return SendLayer3Command(BuildLayer3WordList(address, words.data(), size), port);
    }
    return DownloadRecords(GetModelWord(), iType1, body, size, port);
}

int32_t Layer3CardDriver::ReceiveStructure(int32_t iType1, int32_t iType2, int32_t iType3,
                                           int32_t iType4, void* record, int32_t size,
                                           int32_t port) {
    const bool structure_upload =
        HasExtendedFirmware()
            ? UsesStructureUpload(iType1) == 1
            : iType1 == PPP_STATS_INFO || iType1 == PPP_STATUS_INFO || iType1 == PPP_CONFIG_INFO;
    if (structure_upload) {
        receiving_port_ = port;
        receiving_size_ = size;
        ppp_rest_result_ = 0;
        const int32_t read = GetLink()->UploadStructure(GetHub(), GetSlot(), 0, iType1, iType2,
                                                        iType3, iType4, record, size);
        // A failed read of the records behind the first batch fails the whole read.
        return read >= 0 && ppp_rest_result_ < 0 ? ppp_rest_result_ : read;
    }
    return UploadRecords(GetModelWord(), iType1, iType2, iType3, iType4, record, size, port);
}

int32_t Layer3CardDriver::MapCaptureStatus(uint32_t* out, uint8_t status) {
    if (out == nullptr) {
        return rc::kBadArgument;
    }
    *out = CaptureStatusBits(status);
    return 0;
}

// --- Record transfer ----------------------------------------------------------------------------

int32_t Layer3CardDriver::TransferTimeout(int32_t characters) const {
    LinkPort* link = GetLink();
    const int32_t timeout =
        link->Cards().CardCount() * 5000 + TransferTimeMs(characters, link->GetBaud());
    return std::max(timeout, link->GetReceiveTimeout());
}

int32_t Layer3CardDriver::Fail(int32_t code) {
    GetLink()->SetLastError(code);
    return code;
}

int32_t Layer3CardDriver::DownloadRecords(uint16_t model_word, int32_t iType, const uint8_t* body,
                                          int32_t length, int32_t port) {
    LinkPort* link = GetLink();
    const int32_t send_timeout = link->GetTransmitTimeout();
    std::string start =
        link->IsGroupCall() != 0
            ? "AH PRL 0 0 0 0 " + link->CurrentGroup()->GetBitmapText() + "\r\n"
            : "AH SRD " + LinkPort::FormatHubSlotPort(GetHub(), GetSlot(), port) + "\r\n";
    // A send that fails ends the download with its code: the card has not got the records.
    int32_t result = link->SendText(start.c_str(), 0, send_timeout, nullptr);
    if (result >= 0) {
        const std::string header =
            BuildHeaderRecord(model_word, static_cast<uint8_t>(GetRecordTypeCode(iType)),
                              MaskOfCard(GetHub(), GetSlot()));
        result = link->SendText(header.c_str(), 0, send_timeout, nullptr);
    }
    for (int32_t at = 0; result >= 0 && body != nullptr && at < length; at += kSRecordDataBytes) {
        const std::string line = BuildDataRecord(static_cast<uint32_t>(at), body + at,
                                                 std::min(kSRecordDataBytes, length - at));
        // Each line waits until the one before has left the transport, at most the transmit
        // time-out (a line held off by flow control).
        result = link->WaitForPendingOutput();
        if (result >= 0) {
            result = link->SendText(line.c_str(), 0, send_timeout, nullptr);
        }
    }
    if (result >= 0) {
        result = link->SendText(kSRecordEnd, 0, send_timeout, nullptr);
    }
    if (result < 0) {
        return Fail(result);
    }
    std::vector<char> reply(kReplyBufferSize);
    const char* prompt =
        std::strcmp(link->GetFirmwareVersion(), "A00E1512") == 0 ? ">>\r\n\r\n>>" : ">>\n\r\r\n>>";
    result = link->ReceiveText(reply.data(), kReplyBufferSize, TransferTimeout(3), prompt);
    return result < 0 ? Fail(result) : 1;
}

bool Layer3CardDriver::AcceptHeaderRecord(const char* line, int32_t length) {
    if (data_buffer_.empty()) {
        data_buffer_.assign(static_cast<size_t>(kDataBufferSize), 0);
    }
    std::snprintf(upload_header_.data(), upload_header_.size(), "%s", line);
    std::fill_n(data_buffer_.begin(), std::min(length, kDataBufferSize), uint8_t{0});
    received_bytes_ = 0;
    return true;
}

bool Layer3CardDriver::AcceptDataRecord(const char* line, int32_t iType1, int32_t iType2,
                                        int32_t iType3, int32_t iType4, int32_t length,
                                        int32_t port) {
    uint32_t base = 0;
    if (GetPortTypeChar(port) == 'A' && (GetPortProperty(port) & 0x100) != 0) {
        const int32_t wire = GetWireItemSize(iType1, iType2, iType3, iType4);
        base = static_cast<uint32_t>(iType2) * static_cast<uint32_t>(std::max(wire, 0));
    }
    UploadSink sink{data_buffer_.data(), kDataBufferSize, received_bytes_};
    const bool accepted = AcceptDataRecordLine(line, base, static_cast<uint32_t>(length), sink);
    received_bytes_ = sink.received;
    return accepted;
}

int32_t Layer3CardDriver::ReadRecordLines(int32_t iType1, int32_t iType2, int32_t iType3,
                                          int32_t iType4, int32_t length, int32_t port) {
    LinkPort* link = GetLink();
    bool header = false, data = false;
    std::vector<char> line(kReplyBufferSize);
    for (;;) {
        const int32_t read =
            link->ReceiveText(line.data(), kReplyBufferSize, TransferTimeout(80), "\n");
        if (read < 0) {
            return Fail(read);
        }
        if (std::tolower(static_cast<unsigned char>(line[0])) != 's') {
            return Fail(rc::kBadReply);
        }
        bool in_order = true;
        if (line[1] == '0') {
            header = AcceptHeaderRecord(line.data(), length);
            in_order = header;
        } else if (line[1] == '3') {
            in_order = header &&
                       AcceptDataRecord(line.data(), iType1, iType2, iType3, iType4, length, port);
            data = data || in_order;
        } else if (line[1] == '7') {
            in_order = header && data;
            if (in_order) {
                return 0;
            }
        } else {
            return Fail(rc::kBadReply);
        }
        if (!in_order) {
            // The card may still be sending: its rest goes before the next command.
            link->WaitQuiet(125, 2000);
            return Fail(rc::kBadReply);
        }
    }
}

int32_t Layer3CardDriver::UploadRecords(uint16_t model_word, int32_t iType1, int32_t iType2,
                                        int32_t iType3, int32_t iType4, void* record,
                                        int32_t length, int32_t port) {
    if (record == nullptr || length <= 0) {
        return rc::kBadArgument;
    }
    LinkPort* link = GetLink();
    if (iType1 != L3_HIST_ACTIVE_TEST_EXPRESS_INFO && iType1 != L3_HIST_SEQUENCE_EXPRESS_INFO) {
        const int32_t ready = link->WaitForPortReady(GetHub(), GetSlot(), port);
        if (ready < 0) {
            return ready;
        }
    }
    const int32_t wire = GetWireItemSize(iType1, iType2, iType3, iType4);
    const int32_t host = GetStructureSize(iType1, iType2, iType3, iType4);
    char text[64];
    std::vector<char> reply(kReplyBufferSize);
    if (model_word == kLayer3ModelWord) {
        std::snprintf(text, sizeof text, "AH SRU %02X %02X %02X\r\n",
                      static_cast<uint32_t>(GetHub()), static_cast<uint32_t>(GetSlot()),
                      static_cast<uint32_t>(port));
        int32_t result = link->SendText(text, 0, link->GetTransmitTimeout(), nullptr);
        if (result >= 0) {
            result = link->ReceiveText(reply.data(), kReplyBufferSize, link->GetReceiveTimeout(),
                                       kPrompt);
        }
        if (result < 0) {
            return Fail(result);
        }
        uint32_t base = 0, available = 0;
        if (ParseUploadProbe(reply.data(), &base, &available) < kProbeReplyFields) {
            return rc::kBadReply;
        }
        if (wire > 0 && host > 0) {
            const uint32_t start =
                static_cast<uint32_t>(wire) * static_cast<uint32_t>(iType2) + base;
            const uint32_t count = std::min(
                static_cast<uint32_t>(length / host) * static_cast<uint32_t>(wire), available);
            uint32_t window[2] = {start, count};
            result = SetCommand(1, 0, 8, 0, window, port);
        } else {
            result = SetCommand(iType1, iType2, iType3, iType4, record, port);
        }
        if (result < 0) {
            return result;
        }
    }
    std::snprintf(text, sizeof text, "AH SRU %02X %02X %02X\r", static_cast<uint32_t>(GetHub()),
                  static_cast<uint32_t>(GetSlot()), static_cast<uint32_t>(port));
    int32_t result = link->SendText(text, 0, link->GetTransmitTimeout(), nullptr);
    if (result >= 0) {
        result = link->ReceiveText(reply.data(), kReplyBufferSize, TransferTimeout(512), text + 3);
    }
    if (result >= 0) {
        result = link->ReceiveChar(TransferTimeout(512));
        if (result >= 0 && result != '\n') {
            result = rc::kBadReply;
        }
    }
    if (result < 0) {
        return Fail(result);
    }
    result = ReadRecordLines(iType1, iType2, iType3, iType4, length, port);
    if (result >= 0) {
        result =
            link->ReceiveText(reply.data(), kReplyBufferSize, link->GetReceiveTimeout(), kPrompt);
    }
    if (result < 0) {
        return Fail(result);
    }
    const int32_t records = std::max(received_bytes_ / std::max(wire, 1), 1);
    const int32_t out = std::min(records * std::max(host, 1), length);
    const int32_t decoded =
        DecodeStructure(0, record, data_buffer_.data(), out, iType1, iType2, iType3, iType4);
    // A decoder that refuses the records makes the upload fail: the record is unchanged.
    return decoded < 0 ? decoded : out;
}

} // namespace qvtbx

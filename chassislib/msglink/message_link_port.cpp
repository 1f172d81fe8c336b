#include "msglink/message_link_port.h"

#include "base/byte_order.h"
#include "base/result_codes.h"
#include "catalogue/library_settings.h"
#include "catalogue/profile_file.h"
#include "catalogue/qvtbx_constants.h"
#include "msglink/crc16.h"
#include "msglink/message_dump.h"
#include "msglink/message_request.h"
#include "msglink/reply_collector.h"

#include <algorithm>
#include <cstring>

namespace qvtbx {

// The command log flag that has binary messages logged field by field.
constexpr int32_t kLogParseMessages = 0x400;

namespace {

constexpr int32_t kPieceMargin = 100;

// Controller kind byte of the controller record → controller model code.
constexpr std::pair<uint8_t, int32_t> kControllerKinds[] = {
    {1, CONTROLLER_TBX50}, {2, CONTROLLER_TBX20}, {4, CONTROLLER_TBX50C}, {5, CONTROLLER_TBX20C}};

int32_t ReadCmLogMask() {
    int32_t opened = 0;
    const ProfileFile settings("BKPrgLib.INI", &opened);
    return opened != 0 ? settings.GetInt("CM IO Logging", "CMType", 0) : 0;
}

} // namespace

MessageLinkPort::MessageLinkPort(LinkSession& session, const char* host, int32_t tcp_port,
                                 int32_t family, int32_t type, int32_t protocol,
                                 ControllerClock& clock)
    : LinkPort(session, host, tcp_port, family, type, protocol) {
    // The controller keeps the link alive with its own thread.
    StopKeepAlive();
    if (const std::optional<MessageLinkSettings> settings = ReadMessageLinkSettings()) {
        Session().SetNonBlockingMode(
            settings->queueMode != 0,
            static_cast<uint32_t>(settings->maxConsecutiveNonBlockingCalls));
    }
    if (GetTransportStatus() < 0) {
        return;
    }
    const int32_t fd = TakeSocketHandle();
    if (fd < 0) {
        return;
    }
    controller_ =
        CreateController(1, std::make_unique<FdControllerSocket>(fd), ReadCmLogMask(), "cm", clock);
    if (controller_ == nullptr) {
        return;
    }
    controller_->Start();
    controller_->SetOutstandingTimeout(GetReceiveTimeout() / 1000);
    controller_->SetSendWait(GetTransmitTimeout() / 1000);
    controller_->SetKeepAliveInterval(GetKeepAliveInterval());
}

MessageLinkPort::~MessageLinkPort() {
    if (controller_ != nullptr) {
        controller_->DumpStat();
        controller_.reset();
    }
}

// --- Requests ----------------------------------------------------------------------------

int32_t MessageLinkPort::PieceSize(uint8_t kind, int32_t slot) const {
    if (!controller_data_known_) {
        return 0;
    }
    if (kind == kRouteCard && GetDiscoveryState() == kDiscoveryDone && slot >= 0 &&
        slot < kTbx50Slots && card_records_[static_cast<size_t>(slot)] != nullptr) {
        return HostU16(card_records_[static_cast<size_t>(slot)]->data(), host::kCardMaxMessage) -
               kPieceMargin;
    }
    return HostU16(controller_record_.data(), host::kMaxMessageSize) - kPieceMargin;
}

int32_t MessageLinkPort::SendBinaryData(uint16_t code, uint8_t data_version, const uint8_t* data,
                                        int32_t length, uint32_t start_offset, uint32_t total,
                                        uint8_t kind, int32_t hub, int32_t slot, int32_t port) {
    if (slot < 0 || (total != 0 && total < static_cast<uint32_t>(length))) {
        return rc::kBadArgument;
    }
    if (start_offset == 0) {
        NextMessageId(message_id_);
        if (ErrorRecord* record = OpenErrorRecord()) {
            OutstandingMessage sent;
            sent.message_id = message_id_;
            sent.message_code = code;
            record->messages.push_back(sent);
        }
    }
    RequestEnvelope envelope;
    envelope.code = code;
    envelope.data_version = data_version;
    envelope.destination_kind = kind;
    envelope.group = IsGroupCall() != 0;
    if (envelope.group) {
        envelope.addresses = GroupAddresses();
    } else {
        envelope.addresses = {{static_cast<uint16_t>(hub * kTbx50Slots + slot), PortMask(port)}};
    }
    const PieceResult sent =
        SendInPieces(envelope, message_id_, data, length, start_offset, total,
                     PieceSize(kind, slot), [this](const std::vector<uint8_t>& piece) {
                         reply_buffer_.Clear();
                         if (ErrorRecord* record = OpenErrorRecord();
                             record != nullptr && !record->messages.empty()) {
                             ++record->messages.back().replies_expected;
                         }
                         return PostMessage(piece);
                     });
    return sent.result;
}

int32_t MessageLinkPort::PostMessage(const std::vector<uint8_t>& piece) {
    const bool no_wait = Session().CallGoesNonBlocking();
    if (controller_ == nullptr) {
        return rc::kFull;
    }
    MessagePtr message =
        CreateControllerMessage(1, piece.data(), static_cast<int32_t>(piece.size()));
    if (message == nullptr) {
        return rc::kFull;
    }
    if (pending_comment_) {
        WriteLog(kLogComment, pending_comment_->c_str());
        message->SetComment(pending_comment_->c_str());
        pending_comment_.reset();
    }
    message->SetNoWait(no_wait);
    LogMessage(kLogSent, piece.data(), static_cast<int32_t>(piece.size()));
    last_request_length_ = static_cast<int32_t>(piece.size() & 0xFFFF);
    if (controller_->Send(std::move(message)) < 0) {
        return rc::kSocketTimeout;
    }
    if (no_wait) {
        return 0;
    }
    controller_->Flush();
    return CollectReply();
}

int32_t MessageLinkPort::CollectReply() {
    return qvtbx::CollectReply(controller_.get(), message_id_, reply_buffer_, last_request_length_,
                               [this](const ControllerMessage& piece) {
                                   const int32_t recorded = RecordReplyPiece(piece);
                                   if (recorded < 0) {
                                       return recorded;
                                   }
                                   constexpr int32_t kHead = 20;
                                   const int32_t first = std::min(piece.Length(), kHead);
                                   LogMessage(kLogReceived, piece.Buffer(), first);
                                   if (piece.Length() > first) {
                                       LogMessage(kLogReceived, piece.Buffer() + first,
                                                  piece.Length() - first);
                                   }
                                   return 0;
                               });
}

int32_t MessageLinkPort::ReceiveBinaryData(uint16_t code, uint8_t data_version, uint8_t* buffer,
                                           int32_t size, uint8_t kind, int32_t hub, int32_t slot,
                                           int32_t port, int32_t* payload_length) {
    ReplyExpectation expect;
    expect.code = code;
    expect.data_version = data_version;
    expect.source_kind = kind;
    expect.hub = hub;
    expect.slot = slot;
    expect.port = port;
    expect.group = IsGroupCall() != 0;
    int32_t length = 0;
    const int32_t result = CheckReply(reply_buffer_.Data(), reply_buffer_.Collected(), expect,
                                      buffer, size, &length, &errors_);
    if (payload_length != nullptr) {
        *payload_length = length;
    }
    return result;
}

int32_t MessageLinkPort::SendMessage(uint16_t code, const void* request, int32_t request_length,
                                     void* reply, int32_t reply_size, uint8_t kind, int32_t hub,
                                     int32_t slot, int32_t port) {
    std::vector<uint8_t> encoded;
    int32_t result = EncodeRequest(code, request, request_length, encoded);
    if (result < 0) {
        return result;
    }
    CollectWhenMustWait(Session());
    int32_t embedded = 0;
    const int32_t size = std::max({request_length, reply_size, kDataRecordSize});
    char* receive = GetIoBuffer(size, 1, &embedded);
    if (receive == nullptr) {
        return rc::kNoMemory;
    }
    reply_buffer_.Attach(reinterpret_cast<uint8_t*>(receive), size);
    result = SendBinaryData(code, 0, encoded.data(), static_cast<int32_t>(encoded.size()), 0,
                            static_cast<uint32_t>(encoded.size()), kind, hub, slot, port);
    if (result >= 0 && AwaitsReply(Session())) {
        std::vector<uint8_t> payload(static_cast<size_t>(std::max(size, 1)));
        int32_t length = 0;
        result = ReceiveBinaryData(code, 0, payload.data(), static_cast<int32_t>(payload.size()),
                                   kind, hub, slot, port, &length);
        if (result >= 0) {
            result = DecodeReply(code, payload.data(), length, reply, reply_size);
        }
    }
    reply_buffer_.Attach(nullptr, 0);
    ReleaseIoBuffer(receive, 1, embedded);
    return PendingErrorOr(Session(), result);
}

int32_t MessageLinkPort::EncodeRequest(uint16_t code, const void* request, int32_t length,
                                       std::vector<uint8_t>& out) const {
    const auto* bytes = static_cast<const uint8_t*>(request);
    switch (code) {
    case tbx50::kReadCardData:
        if (bytes == nullptr) {
            return rc::kBadArgument;
        }
        out.resize(2);
        WriteU16BE(out.data(), 0, static_cast<uint16_t>(HostU16(bytes, 0)));
        return 0;
    case tbx50::kWriteFlashData:
        if (bytes == nullptr) {
            return rc::kBadArgument;
        }
        out.resize(kDataRecordSize);
        FlashRecordToWire(bytes, out.data());
        return 0;
    case tbx50::kGroupMembers: {
        // A 16-bit count, then a slot and a port mask per entry.
        const auto* words = static_cast<const uint16_t*>(request);
        if (words == nullptr || length < 2 || length < 2 + 4 * words[0]) {
            return rc::kBadArgument;
        }
        out.resize(2 + 4 * size_t{words[0]});
        for (size_t i = 0; i <= 2 * size_t{words[0]}; ++i) {
            WriteU16BE(out.data(), static_cast<int32_t>(2 * i), words[i]);
        }
        return 0;
    }
    case tbx50::kTimedStart:
        if (bytes == nullptr) {
            return rc::kBadArgument;
        }
        out.resize(4);
        WriteU32BE(out.data(), 0, HostU32(bytes, 0));
        return 0;
    case tbx50::kReserveSlot:
    case tbx50::kReleaseSlot:
        if (bytes == nullptr) {
            return rc::kBadArgument;
        }
        out.assign(bytes, bytes + 1 + bytes[0]);
        return 0;
    case tbx50::kGpsText:
    case tbx50::kLoginSuperUser:
    case 0x880D:
    case 0x880E:
    case 0x8831:
        if (bytes == nullptr && length > 0) {
            return rc::kBadArgument;
        }
        out.assign(bytes, bytes + std::max(length, 0));
        return 0;
    default:
        out.clear();
        return 0;
    }
}

int32_t MessageLinkPort::DecodeReply(uint16_t code, const uint8_t* payload, int32_t length,
                                     void* reply, int32_t reply_size) {
    auto* out = static_cast<uint8_t*>(reply);
    RecordKind kind;
    if (RecordKindOfCode(code, kind)) {
        if (length < kDataRecordSize || out == nullptr) {
            return rc::kCommandResponse;
        }
        const int32_t checked = CheckRecordCrc(payload);
        if (checked < 0) {
            return checked;
        }
        RecordFromWire(kind, payload, out);
        return kDataRecordSize;
    }
    if (code == tbx50::kGpsText) {
        if (out != nullptr) {
            std::memcpy(out, payload, static_cast<size_t>(std::min(length, reply_size)));
        }
        return length;
    }
    if (code == tbx50::kWhoAmI) {
        if (out == nullptr || length < 8 || reply_size < 8) {
            return rc::kCommandResponse;
        }
        SetHostU32(out, 0, ReadU32BE(payload, 0));
        SetHostU16(out, 4, ReadU16BE(payload, 4));
        SetHostU16(out, 6, ReadU16BE(payload, 6));
        return 8;
    }
    return 0;
}

int32_t MessageLinkPort::ControllerFunction(uint16_t code, uint8_t kind, int32_t hub, int32_t slot,
                                            int32_t port, const void* data, int32_t length,
                                            void* reply, int32_t reply_size) {
    return ExchangeMessage(code, 0, kind, hub, slot, port, data, length, reply, reply_size);
}

int32_t MessageLinkPort::ExchangeMessage(uint16_t code, uint8_t data_version, uint8_t kind,
                                         int32_t hub, int32_t slot, int32_t port, const void* data,
                                         int32_t length, void* reply, int32_t reply_size) {
    CollectWhenMustWait(Session());
    int32_t embedded = 0;
    const int32_t size = std::max({length, reply_size, kDataRecordSize});
    char* receive = GetIoBuffer(size, 1, &embedded);
    if (receive == nullptr) {
        return rc::kNoMemory;
    }
    reply_buffer_.Attach(reinterpret_cast<uint8_t*>(receive), size);
    int32_t result =
        SendBinaryData(code, data_version, static_cast<const uint8_t*>(data), length, 0,
                       static_cast<uint32_t>(std::max(length, 0)), kind, hub, slot, port);
    if (result >= 0 && AwaitsReply(Session())) {
        std::vector<uint8_t> payload(static_cast<size_t>(size));
        int32_t got = 0;
        result = ReceiveBinaryData(code, data_version, payload.data(), size, kind, hub, slot, port,
                                   &got);
        if (result >= 0) {
            const int32_t copied = std::min(got, std::max(reply_size, 0));
            if (reply != nullptr && copied > 0) {
                std::memcpy(reply, payload.data(), static_cast<size_t>(copied));
            }
            result = got;
        }
    }
    reply_buffer_.Attach(nullptr, 0);
    ReleaseIoBuffer(receive, 1, embedded);
    return PendingErrorOr(Session(), result);
}

int32_t MessageLinkPort::SendRaw(uint16_t code, uint8_t kind, const void* data, int32_t length,
                                 uint32_t start_offset, uint32_t total, int32_t hub, int32_t slot,
                                 int32_t port) {
    CollectWhenMustWait(Session());
    int32_t embedded = 0;
    char* receive = GetIoBuffer(kDataRecordSize, 1, &embedded);
    if (receive == nullptr) {
        return rc::kNoMemory;
    }
    reply_buffer_.Attach(reinterpret_cast<uint8_t*>(receive), kDataRecordSize);
    int32_t result = SendBinaryData(code, 0, static_cast<const uint8_t*>(data), length,
                                    start_offset, total, kind, hub, slot, port);
    if (result >= 0 && AwaitsReply(Session())) {
        result = ReceiveBinaryData(code, 0, nullptr, 0, kind, hub, slot, port, nullptr);
    }
    reply_buffer_.Attach(nullptr, 0);
    ReleaseIoBuffer(receive, 1, embedded);
    return PendingErrorOr(Session(), result);
}

int32_t MessageLinkPort::SendControllerData(uint16_t code, const void* data, int32_t length,
                                            uint32_t start_offset, uint32_t total) {
    return SendRaw(code, kRouteController, data, length, start_offset, total, 0, 0, 0);
}

int32_t MessageLinkPort::SendCardData(uint16_t code, const void* data, int32_t length,
                                      uint32_t start_offset, uint32_t total, int32_t hub,
                                      int32_t slot, int32_t port) {
    return SendRaw(code, kRouteCard, data, length, start_offset, total, hub, slot, port);
}

void MessageLinkPort::LogMessage(int32_t log_class, const uint8_t* bytes, int32_t length) {
    if (IsLogClassEnabled(log_class) == 0) {
        return;
    }
    // A received message arrives in two parts, its routing part and then its header and data;
    // the redaction finds the secrets in either form.
    const std::string hex = MessageDumpText(bytes, length);
    const bool parsed = (GetCommandLogFlags() & kLogParseMessages) != 0 &&
                        (log_class == kLogReceived || log_class == kLogSent);
    WriteLog(log_class,
             ((parsed ? FormatMessageDump(hex, log_class == kLogReceived) : hex) + "\r\n").c_str());
}

// --- Overrides ---------------------------------------------------------------------------

int32_t MessageLinkPort::IdentifyController() {
    if (!controller_data_known_) {
        // At log-in, before the controller record is read, the version texts name the model.
        return std::strcmp(GetHardwareVersion(), kTbx50ModelText) == 0
                   ? LinkPort::IdentifyController()
                   : 0;
    }
    const uint8_t kind = controller_record_[host::kControllerKind];
    for (const auto& [byte, model] : kControllerKinds) {
        if (byte == kind) {
            SetControllerModel(model);
        }
    }
    return 0;
}

int32_t MessageLinkPort::GetLinkStatus() {
    HostRecord user{};
    const int32_t result = Exchange(tbx50::kReadUserData, nullptr, 0, user.data(), kHostRecordSize);
    // Any failure means the controller did not answer as a live controller does.
    return result < 0 ? 0 : 32000;
}

int32_t MessageLinkPort::LogComment(const char* text) {
    if (text != nullptr) {
        pending_comment_ = text;
    }
    return 0;
}

int32_t MessageLinkPort::CommitPortSettings(int32_t hub, int32_t slot, int32_t port) {
    CardDriver* card = Cards().FindCard(hub, slot);
    if (card == nullptr || card->GetStatus() != 0) {
        return 0;
    }
    return card->CommitPortSettings(port);
}

int32_t MessageLinkPort::GetNumSlots(int32_t /*hub*/) {
    if (!controller_data_known_) {
        return 0;
    }
    const int32_t slots = flash_record_[host::kSlotRows] * flash_record_[host::kSlotColumns];
    return std::min(slots, kTbx50Slots);
}

int32_t MessageLinkPort::GetNumPorts(int32_t /*hub*/, int32_t slot) {
    if (slot < 0) {
        return rc::kBadArgument;
    }
    const uint8_t* card = CardRecordOf(slot);
    if (!controller_data_known_ || card == nullptr) {
        return 0;
    }
    return std::min<int32_t>(16, card[host::kCardPortCount]);
}

int32_t MessageLinkPort::GetPortCountOfType(int32_t hub, int32_t slot, int32_t /*model_code*/) {
    return GetNumPorts(hub, slot);
}

int32_t MessageLinkPort::SetKeepAliveInterval(int32_t seconds) {
    if (controller_ == nullptr || seconds == 0) {
        return 0;
    }
    controller_->SetKeepAliveInterval(seconds);
    return seconds;
}

int32_t MessageLinkPort::GetSyncMode() {
    static constexpr std::pair<const char*, int32_t> kModes[] = {
        {"\r\nGPS MASTER", 1}, {"\r\nINVALID GPS SLAVE", 2}, {"\r\nMASTER", 3}, {"\r\nSLAVE", 4}};
    if (const int32_t fixed = SyncModeFromSetting(); fixed >= 0) {
        return fixed;
    }
    std::array<char, 65> text{};
    const int32_t result =
        Exchange(tbx50::kGpsText, "MODE", 4, text.data(), static_cast<int32_t>(text.size()) - 1);
    if (result < 0) {
        return 0;
    }
    for (const auto& [reply, mode] : kModes) {
        if (std::strcmp(text.data(), reply) == 0) {
            return mode;
        }
    }
    return 0;
}

int32_t MessageLinkPort::GetCardHWVersionRecord(int32_t* record, int32_t /*hub*/, int32_t slot) {
    const uint8_t* card = CardRecordOf(slot);
    if (card == nullptr) {
        if (record != nullptr) {
            std::fill(record, record + 5, 0);
        }
        return rc::kCardUnusable;
    }
    const CardVersionParts parts = SplitCardVersion(HostU32(card, host::kCardVersion));
    if (record != nullptr) {
        const uint32_t values[] = {parts.top, parts.major, parts.minor, parts.build,
                                   parts.revision};
        for (size_t i = 0; i < std::size(values); ++i) {
            record[i] = static_cast<int32_t>(values[i]);
        }
    }
    return 0;
}

int32_t MessageLinkPort::LeaveRemoteMode() { return Exchange(tbx50::kLeaveRemote); }

int32_t MessageLinkPort::LookupCardType(int32_t model_code) {
    const Tbx50CardRow* row = FindTbx50Row(model_code);
    return row != nullptr ? row->card_type : 0;
}

char MessageLinkPort::GetPortTypeLetterOfModel(int32_t model_code) {
    const Tbx50CardRow* row = FindTbx50Row(model_code);
    return row != nullptr ? row->port_letter : 'N';
}

} // namespace qvtbx

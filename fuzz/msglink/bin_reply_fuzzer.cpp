// The readers of received binary ("BIN ") messages over arbitrary bytes: the check of a collected
// reply against its request (pieces, offsets, totals, error lists) into callers' buffers of many
// sizes, the error list reader, the field readers of one message, and the message dumps of the
// logs, which must never show a secret, and the CRC of the data records.
//
// Input: eight bytes of what the request expects, then the collected reply.
//   bytes 0-1 function code, 2 data version, 3 source kind, 4 hub, 5 slot,
//   6 port (0xFF: every port), 7 bit 0 a group request, bits 1-7 the caller's buffer size / 8
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "msglink/controller_message.h"
#include "msglink/crc16.h"
#include "msglink/message_dump.h"
#include "msglink/message_reply.h"

namespace {

constexpr std::size_t kHeader = 8;
constexpr int32_t kMemoryAllocationError = -14;
constexpr int32_t kCommandResponseError = -28;
constexpr int32_t kControllerError = -32;
constexpr int32_t kCardError = -33;

qvtbx::ReplyExpectation Expectation(const uint8_t* data) {
    qvtbx::ReplyExpectation expect;
    expect.code = static_cast<uint16_t>(data[0] << 8 | data[1]);
    expect.data_version = data[2];
    expect.source_kind = data[3];
    expect.hub = data[4] % 8;
    expect.slot = data[5] % 32;
    expect.port = data[6] == 0xFF ? -1 : data[6] % 16;
    expect.group = (data[7] & 1) != 0;
    return expect;
}

void CheckErrorList(const qvtbx::ErrorList& list) {
    fuzz::Check(list.count <= qvtbx::ErrorList::kMaxEntries, "at most ten errors");
    for (int32_t i = 0; i < list.count; ++i) {
        const char* text = list.entries[i].text;
        fuzz::Check(std::memchr(text, 0, sizeof list.entries[i].text) != nullptr,
                    "an error text is terminated");
    }
}

void CheckCollectedReply(const fuzz::ExactBuffer& reply, const uint8_t* head) {
    const qvtbx::ReplyExpectation expect = Expectation(head);
    const int32_t bufferSize = (head[7] >> 1) * 8;
    fuzz::ExactBuffer payload(static_cast<std::size_t>(bufferSize));
    int32_t payloadLength = -1;
    qvtbx::ErrorList errors{};
    const auto length = static_cast<int32_t>(reply.size());
    const int32_t result = qvtbx::CheckReply(reply.data(), length, expect, payload.data(),
                                             bufferSize, &payloadLength, &errors);
    if (result >= 0) {
        fuzz::Check(result <= bufferSize && payloadLength == result,
                    "a complete payload fits the buffer and is reported");
    } else {
        fuzz::Check(result == kMemoryAllocationError || result == kCommandResponseError ||
                        result == kControllerError || result == kCardError,
                    "CheckReply's answer");
    }
    CheckErrorList(errors);

    qvtbx::ErrorList direct{};
    qvtbx::ReadErrorList(reply.data(), length, expect.source_kind, direct);
    CheckErrorList(direct);
    fuzz::Check(length > static_cast<int32_t>(sizeof(qvtbx::ErrorList)) ||
                    direct.count <= std::max(length - 2, 0) / 4,
                "no more errors than the data holds");
}

void ReadFields(const fuzz::ExactBuffer& reply) {
    const auto length = static_cast<int32_t>(reply.size());
    const qvtbx::MessagePtr message = qvtbx::CreateControllerMessage(1, reply.data(), length);
    if (message == nullptr) {
        return;
    }
    fuzz::Check(message->GetDataLength() >= 0 &&
                    message->GetDataLength() <= message->Length() - qvtbx::wire::MIN_MSG_HDR_SIZE,
                "the data length stays inside the message");
    for (int32_t i = -1; i <= message->GetDestinationCount(); ++i) {
        message->GetDestinationCard(i);
    }
    message->GetSourceCard();
    message->GetMessageId();
    message->GetErrorCode();
    message->IsMultiDestination();
    message->GetTotalLength();
    message->GetFunctionCode();
    message->GetVersionByte();
    message->GetProps();
    message->GetOffset();
    const int32_t header = message->HeaderOffset();
    fuzz::Check(header < message->Length(), "the header starts inside the message");
}

void DumpWithoutSecrets(const fuzz::ExactBuffer& reply) {
    const auto length = static_cast<int32_t>(reply.size());
    const std::vector<uint8_t> redacted = qvtbx::RedactedCopy(reply.data(), length);
    fuzz::Check(redacted.size() == reply.size(), "a redacted copy keeps the message's length");
    fuzz::Check(qvtbx::MessageDumpText(reply.data(), length) ==
                    qvtbx::HexText(redacted.data(), length),
                "a dump shows the redacted message");
    fuzz::Check(qvtbx::RedactedCopy(redacted.data(), length) == redacted,
                "redaction leaves nothing more to redact");
    const std::string hex = qvtbx::HexText(reply.data(), length);
    qvtbx::FormatMessageDump(hex, true);
    qvtbx::FormatMessageDump(hex, false);
    const std::string raw(reinterpret_cast<const char*>(reply.data()), reply.size());
    qvtbx::FormatMessageDump(raw, true);
}

// The 256-byte data records of a reply: a record sealed with its CRC checks good, and one bit
// changed anywhere after the CRC word makes it check bad.
void CheckDataRecords(const fuzz::ExactBuffer& reply) {
    constexpr auto kRecord = static_cast<std::size_t>(qvtbx::kDataRecordSize);
    for (std::size_t at = 0; at + kRecord <= reply.size(); at += kRecord) {
        const int32_t found = qvtbx::CheckRecordCrc(reply.data() + at);
        fuzz::Check(found == 1 || found == -29, "CheckRecordCrc's answer");
        fuzz::ExactBuffer record(kRecord);
        std::memcpy(record.data(), reply.data() + at, kRecord);
        const uint16_t crc = qvtbx::Crc16(record.data() + 2, qvtbx::kDataRecordSize - 2);
        record.data()[0] = static_cast<uint8_t>(crc >> 8);
        record.data()[1] = static_cast<uint8_t>(crc);
        fuzz::Check(qvtbx::CheckRecordCrc(record.data()) == 1, "a sealed record checks good");
        const std::size_t flipped = 2 + record.data()[2] % (kRecord - 2);
        record.data()[flipped] ^= 0x01;
        fuzz::Check(qvtbx::CheckRecordCrc(record.data()) == -29, "a changed bit is detected");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    if (size < kHeader) {
        return 0;
    }
    fuzz::ExactBuffer reply(size - kHeader);
    if (reply.size() > 0) {
        std::memcpy(reply.data(), data + kHeader, reply.size());
    }
    CheckCollectedReply(reply, data);
    ReadFields(reply);
    DumpWithoutSecrets(reply);
    CheckDataRecords(reply);
    return 0;
}

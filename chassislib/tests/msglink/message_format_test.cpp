// Wire layout of binary controller messages: building, cutting into pieces, field readers,
// the record CRC, identifiers, and the dumps with their secrets redacted.
#include "msglink/controller_message.h"
#include "msglink/crc16.h"
#include "msglink/message_dump.h"
#include "msglink/message_request.h"

#include <gtest/gtest.h>

#include "msglink_test_support.h"

#include <cstring>
#include <string>

namespace {

using namespace qvtbx;
using msglink_test::MakeReply;
using msglink_test::ReplySpec;

// Copies the characters without a terminating zero, so a payload made from "SECRET12" is exactly 8
// bytes long.
std::vector<uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

// Pins the CRC by its check value over the nine ASCII digits. Zero bytes give 0, and a null
// pointer is accepted with that length.
TEST(Crc16Test, CheckValueAndRecordCheck) {
    EXPECT_EQ(Crc16(reinterpret_cast<const uint8_t*>("123456789"), 9), 0xFEE8);
    EXPECT_EQ(Crc16(nullptr, 0), 0);

    uint8_t record[kDataRecordSize];
    for (int i = 0; i < kDataRecordSize; ++i) {
        record[i] = static_cast<uint8_t>(i * 7);
    }
    // The check word is stored big-endian in the record's first two bytes and covers the rest from
    // byte 2 on. It has to be written last, because it depends on the filled bytes, and it must
    // not cover itself.
    WriteU16BE(record, 0, Crc16(record + 2, kDataRecordSize - 2));
    EXPECT_EQ(CheckRecordCrc(record), 1);
    // One flipped bit is enough: byte 200 goes from 0x78 to 0x79 while the stored CRC stays, so
    // the check returns -29. A null record gets its own code, -5, rather than the CRC failure.
    record[200] ^= 0x01;
    EXPECT_EQ(CheckRecordCrc(record), -29);
    EXPECT_EQ(CheckRecordCrc(nullptr), -5);
}

// The counter is passed by reference and advanced before it is returned, so a counter of 0 yields
// 1 first. From 0xFEFF the next identifier is 0xFFFF, because 0xFF00 to 0xFFFE are reserved. After
// that it wraps to 0, which is an ordinary identifier.
TEST(MessageIdTest, SkipsReservedIdentifiersAndWraps) {
    uint16_t counter = 0;
    EXPECT_EQ(NextMessageId(counter), 1);
    counter = 0xFEFE;
    EXPECT_EQ(NextMessageId(counter), 0xFEFF);
    EXPECT_EQ(NextMessageId(counter), 0xFFFF);
    EXPECT_EQ(NextMessageId(counter), 0);
    EXPECT_EQ(NextMessageId(counter), 1);
    EXPECT_TRUE(MessageBase::IsSpecialId(0xFF00));
    EXPECT_TRUE(MessageBase::IsSpecialId(0xFFFE));
    EXPECT_FALSE(MessageBase::IsSpecialId(0xFFFF));
    EXPECT_FALSE(MessageBase::IsSpecialId(0xFEFF));
}

// Pins the layout for one destination byte by byte: 12 bytes up to the address list, 4 for the
// destination, 4 for the source and 14 for the function header, 34 in all. The length field at
// byte 6 holds 0x0E because it counts the function header and payload, not the routing part in
// front. The port mask 0xFFFF from PortMask(-1) stands next to slot 0.
TEST(MessageBuildTest, RequestWithoutDataIsOne34ByteMessage) {
    RequestEnvelope envelope;
    envelope.code = 0x8005;
    envelope.destination_kind = kRouteController;
    envelope.addresses = {{0, PortMask(-1)}};
    const std::vector<uint8_t> piece = BuildMessagePiece(envelope, 0x1234, 0, 0, nullptr, 0);
    const std::vector<uint8_t> expected = {'B',  'I',  'N',  ' ',  0x02, 0x04, 0x00, 0x00, 0x00,
                                           0x0E, 0x01, 0x01, 0x00, 0x00, 0xFF, 0xFF, 0x00, 0x00,
                                           0x00, 0x00, 0x80, 0x05, 0x00, 0x00, 0x12, 0x34, 0x00,
                                           0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00};
    EXPECT_EQ(piece, expected);
}

// Each extra destination inserts 4 bytes after byte 12 and moves all that follows. With two of
// them the source address starts at 20, the function header at 24 and the payload at 38, against
// 16, 20 and 34 for a single destination.
TEST(MessageBuildTest, GroupRequestCarriesOneAddressPerSlot) {
    RequestEnvelope envelope;
    envelope.code = 0x0300;
    envelope.data_version = 1;
    envelope.destination_kind = kRouteCard;
    envelope.group = true;
    envelope.addresses = {{3, 0x0005}, {5, 0x0002}};
    const uint8_t data[6] = {1, 2, 3, 4, 5, 6};
    const std::vector<uint8_t> piece = BuildMessagePiece(envelope, 9, 6, 0, data, 6);
    // The 16 is the 12 leading bytes plus the 4-byte source address; 8 is two destinations, 14 the
    // function header and 6 the payload, 44 together.
    ASSERT_EQ(piece.size(), 16u + 8 + 14 + 6);
    EXPECT_EQ(piece[10], 2);
    EXPECT_EQ(ReadU32BE(piece.data(), 6), 14u + 6);
    // The slot is the high word and the port mask the low one: 0x00030005 is slot 3 with ports 0
    // and 2, and 0x00050002 is slot 5 with port 1.
    EXPECT_EQ(ReadU32BE(piece.data(), 12), 0x00030005u);
    EXPECT_EQ(ReadU32BE(piece.data(), 16), 0x00050002u);
    EXPECT_EQ(ReadU32BE(piece.data(), 20), 0u); // source address
    EXPECT_EQ(ReadU16BE(piece.data(), 24), 0x0300);
    EXPECT_EQ(piece[26], 0x01); // format 0, data version 1
    // The group flag of the envelope ends up as bit 0x10 of the properties byte.
    EXPECT_EQ(piece[27], 0x10);
    EXPECT_EQ(std::memcmp(piece.data() + 38, data, 6), 0);

    // Reading the built bytes back checks that builder and parser agree on the shifted header: the
    // identifier and data length come out right only if the parser allows for both addresses.
    const MessagePtr message =
        CreateControllerMessage(1, piece.data(), static_cast<int32_t>(piece.size()));
    ASSERT_NE(message, nullptr);
    EXPECT_TRUE(message->IsMultiDestination());
    EXPECT_EQ(message->GetDestinationCount(), 2);
    EXPECT_EQ(message->GetDestinationCard(1), 5);
    EXPECT_EQ(message->GetMessageId(), 9);
    EXPECT_EQ(message->GetDataLength(), 6);
}

// One bit per port in a 16-bit mask, with -1 selecting all of them. Port 16 has no bit left, so
// the mask is 0 and addresses no port.
TEST(MessageBuildTest, PortMasks) {
    EXPECT_EQ(PortMask(-1), 0xFFFF);
    EXPECT_EQ(PortMask(0), 0x0001);
    EXPECT_EQ(PortMask(15), 0x8000);
    EXPECT_EQ(PortMask(16), 0);
}

// What the tests keep of one posted piece: three header fields and the payload behind the header.
struct PostedPiece {
    uint32_t total;
    uint32_t offset;
    uint16_t id;
    std::vector<uint8_t> data;
};

// Runs SendInPieces with a callback that records each piece instead of sending it. A total of 0
// stands for the length of the data. fail_at is the zero-based index of the piece to refuse with
// -27; the default of -1 matches no index, so nothing fails.
std::vector<PostedPiece> Cut(const std::vector<uint8_t>& data, uint32_t start, uint32_t total,
                             int32_t piece_size, PieceResult* outcome, int fail_at = -1) {
    RequestEnvelope envelope;
    envelope.code = 0x0200;
    envelope.destination_kind = kRouteCard;
    envelope.addresses = {{2, PortMask(1)}};
    std::vector<PostedPiece> posted;
    *outcome = SendInPieces(envelope, 77, data.data(), static_cast<int32_t>(data.size()), start,
                            total, piece_size, [&](const std::vector<uint8_t>& piece) {
                                // These fixed offsets hold because the envelope has exactly one
                                // destination, which puts the function header at byte 20 and the
                                // payload at byte 34.
                                posted.push_back({ReadU32BE(piece.data(), 26),
                                                  ReadU32BE(piece.data(), 30),
                                                  ReadU16BE(piece.data(), 24),
                                                  {piece.begin() + 34, piece.end()}});
                                // The piece is recorded before its result is chosen, so a refused
                                // piece is in the returned list too.
                                return static_cast<int>(posted.size()) - 1 == fail_at ? -27 : 0;
                            });
    return posted;
}

// Ten bytes at 4 a piece give lengths 4, 4 and 2 at offsets 0, 4 and 8. Each piece repeats the
// full total of 10 and identifier 77, which is what lets a receiver tell that they belong together
// and when the payload is complete.
TEST(MessageBuildTest, PayloadIsCutIntoPiecesSharingOneIdentifier) {
    const std::vector<uint8_t> data = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    PieceResult outcome;
    const std::vector<PostedPiece> posted = Cut(data, 0, 0, 4, &outcome);
    EXPECT_EQ(outcome.result, 0);
    EXPECT_EQ(outcome.pieces, 3);
    ASSERT_EQ(posted.size(), 3u);
    const uint32_t offsets[] = {0, 4, 8};
    std::vector<uint8_t> joined;
    for (size_t i = 0; i < posted.size(); ++i) {
        EXPECT_EQ(posted[i].total, 10u);
        EXPECT_EQ(posted[i].offset, offsets[i]);
        EXPECT_EQ(posted[i].id, 77);
        joined.insert(joined.end(), posted[i].data.begin(), posted[i].data.end());
    }
    EXPECT_EQ(joined, data);
}

TEST(MessageBuildTest, PieceCuttingLimitsAndFailures) {
    PieceResult outcome;
    // A continued payload keeps counting from its start offset within the given total.
    std::vector<PostedPiece> posted = Cut({1, 2, 3}, 100, 200, 2, &outcome);
    ASSERT_EQ(posted.size(), 2u);
    EXPECT_EQ(posted[1].offset, 102u);
    EXPECT_EQ(posted[1].total, 200u);

    // A failed piece ends the request with its code.
    posted = Cut({1, 2, 3, 4, 5}, 0, 0, 2, &outcome, 1);
    EXPECT_EQ(outcome.result, -27);
    // The failed piece is counted: five bytes cut by 2 would make three pieces, the second is
    // refused and the third is not attempted.
    EXPECT_EQ(outcome.pieces, 2);

    // A total below the data length is refused before anything is sent.
    posted = Cut({1, 2, 3}, 0, 2, 2, &outcome);
    EXPECT_EQ(outcome.result, -5);
    EXPECT_TRUE(posted.empty());

    // Without a known piece size the data goes as one piece; no data is still one piece.
    posted = Cut({1, 2, 3}, 0, 0, 0, &outcome);
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].data.size(), 3u);
    posted = Cut({}, 0, 0, 100, &outcome);
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].total, 0u);
}

// The slot is 7 in each case, so the routing kind alone decides the result: a card gives its slot,
// the controller -1 and the host -2.
TEST(ControllerMessageTest, CardsOfRoutingKinds) {
    struct Case {
        uint8_t source_kind;
        uint16_t slot;
        int32_t card;
    };
    const Case cases[] = {{kRouteCard, 7, 7}, {kRouteController, 7, -1}, {kRouteHost, 7, -2}};
    for (const Case& c : cases) {
        ReplySpec envelope;
        envelope.source_kind = c.source_kind;
        envelope.slot = c.slot;
        const std::vector<uint8_t> bytes = MakeReply(envelope);
        const MessagePtr message = CreateControllerMessage(1, bytes.data(), 34);
        EXPECT_EQ(message->GetSourceCard(), c.card) << int{c.source_kind};
        EXPECT_EQ(message->GetDestinationCard(0), -2); // replies go to the host
    }
    const MessagePtr request = msglink_test::MakeRequest(5, 9);
    EXPECT_EQ(request->GetDestinationCard(0), 9);
    // With a single destination, an index outside the address list, here -1 or 4, falls back to
    // that destination instead of failing.
    EXPECT_EQ(request->GetDestinationCard(-1), 9);
    EXPECT_EQ(request->GetDestinationCard(4), 9);
    // Slot 9 is passed here as well, but a message routed to the controller reports -1 whatever
    // its address says.
    const MessagePtr to_controller = msglink_test::MakeRequest(5, 9, 0x8005, {}, kRouteController);
    EXPECT_EQ(to_controller->GetDestinationCard(0), -1);
}

// Creation needs message kind 1, a buffer, and at least the 34 bytes of a header with one
// destination. Each refusal returns null, so callers have to test the pointer before using it.
TEST(ControllerMessageTest, CreationRefusesOtherKindsAndShortMessages) {
    const std::vector<uint8_t> bytes = MakeReply(ReplySpec{});
    EXPECT_EQ(CreateControllerMessage(2, bytes.data(), 34), nullptr);
    EXPECT_EQ(CreateControllerMessage(1, bytes.data(), 33), nullptr);
    EXPECT_EQ(CreateControllerMessage(1, nullptr, 34), nullptr);
}

TEST(ControllerMessageTest, ErrorCodeAndDataLengthStayInsideTheMessage) {
    ReplySpec envelope;
    // This properties bit marks the reply as an error, whose code 0x14 is taken from the end of
    // the six payload bytes.
    envelope.props = 0x01;
    envelope.total = 6;
    envelope.data = {0x00, 0x01, 0xAA, 0xBB, 0x00, 0x14};
    std::vector<uint8_t> bytes = MakeReply(envelope);
    MessagePtr message =
        CreateControllerMessage(1, bytes.data(), static_cast<int32_t>(bytes.size()));
    EXPECT_EQ(message->GetErrorCode(), 0x14);
    EXPECT_EQ(message->GetDataLength(), 6);

    // An error reply too short to hold a code, and a DATA LENGTH that claims more than is held.
    envelope.data = {0x00, 0x01};
    bytes = MakeReply(envelope);
    // Byte 6 starts the length field. It now claims 5000 while the message holds 36 bytes, so the
    // data length is cut to the 36 - 34 = 2 bytes really there.
    WriteU32BE(bytes.data(), 6, 5000);
    message = CreateControllerMessage(1, bytes.data(), static_cast<int32_t>(bytes.size()));
    EXPECT_EQ(message->GetErrorCode(), 0);
    EXPECT_EQ(message->GetDataLength(), 2);

    // An exact header contributes no data; a header beyond the bytes reads as nothing.
    envelope.data.clear();
    bytes = MakeReply(envelope);
    message = CreateControllerMessage(1, bytes.data(), 34);
    EXPECT_EQ(message->GetDataLength(), 0);
    // Byte 10 is the destination count. Nine destinations would put the function header at 16 + 4
    // * 9 = 52, past the 34 bytes held, so the offset is -1 and the header readers return 0
    // instead of reading outside the buffer.
    bytes[10] = 9;
    message = CreateControllerMessage(1, bytes.data(), 34);
    EXPECT_EQ(message->HeaderOffset(), -1);
    EXPECT_EQ(message->GetMessageId(), 0);
    EXPECT_EQ(message->GetTotalLength(), 0u);
}

// A request adds up the payload bytes of its replies until they reach the announced total: 4, then
// 8, then 10 of 10. Before the first reply it does not count as incomplete. The loop leaves the
// reply offset unchanged, so progress here comes from lengths and not from offsets.
TEST(ControllerMessageTest, RequestCountsReplyPiecesAgainstTheTotal) {
    MessagePtr request = msglink_test::MakeRequest(3, 1);
    EXPECT_FALSE(request->IsReplyIncomplete());
    ReplySpec envelope;
    envelope.total = 10;
    for (int piece = 0; piece < 3; ++piece) {
        envelope.data.assign(piece < 2 ? 4 : 2, 0);
        const std::vector<uint8_t> bytes = MakeReply(envelope);
        const MessagePtr reply =
            CreateControllerMessage(1, bytes.data(), static_cast<int32_t>(bytes.size()));
        request->AccountReplyFragment(*reply);
        EXPECT_EQ(request->IsReplyIncomplete(), piece < 2) << piece;
    }
    // An empty reply completes at once.
    request = msglink_test::MakeRequest(4, 1);
    // With a total of 0 there is nothing to wait for; otherwise a reply without data would leave
    // its request open.
    envelope.total = 0;
    envelope.data.clear();
    const std::vector<uint8_t> bytes = MakeReply(envelope);
    request->AccountReplyFragment(*CreateControllerMessage(1, bytes.data(), 34));
    EXPECT_FALSE(request->IsReplyIncomplete());
}

// Hex text is upper case, two digits a byte, without separators. The parsed form cuts that text
// into named fields, so positions in it are twice the byte offsets. The length 0x10 is the 14-byte
// function header plus the 2 payload bytes.
TEST(MessageDumpTest, HexAndParsedForms) {
    const std::vector<uint8_t> bytes = {0xAB, 0x01, 0xF0};
    EXPECT_EQ(HexText(bytes.data(), 3), "AB01F0");

    RequestEnvelope envelope;
    envelope.code = 0x8007;
    envelope.destination_kind = kRouteController;
    envelope.addresses = {{0, 0x0001}};
    const uint8_t slot[2] = {0x00, 0x05};
    const std::vector<uint8_t> piece = BuildMessagePiece(envelope, 0x0102, 2, 0, slot, 2);
    const std::string hex = HexText(piece.data(), static_cast<int32_t>(piece.size()));
    EXPECT_EQ(FormatMessageDump(hex, false),
              "\n<COMMAND:>\t42494E20\n<ROUTING INFO:>\t0204\n<DATA LENGTH:>\t00000010"
              "\n<ADDR QUAL:>\t0101\n<DEST. ADDR:>\t00000001\n<SOURCE ADDR:>\t00000000"
              "\n<FUNCT. CODE:>\t8007\n<FORMAT VER:>\t0\n<DATA VER:>\t0\n<PROPS:>\t00"
              "\n<PACKET SEQUENCE NUM:>\t0102\n<TOTAL PACKET LENGTH:>\t00000002"
              "\n<OFFSET:>\t00000000\n<DATA:>\t0005");
    // A received message is dumped in two parts: the routing part, then the rest.
    EXPECT_EQ(FormatMessageDump(hex.substr(0, 40), true),
              "\n<COMMAND:>\t42494E20\n<ROUTING INFO:>\t0204\n<DATA LENGTH:>\t00000010"
              "\n<ADDR QUAL:>\t0101\n<DEST. ADDR:>\t00000001\n<SOURCE ADDR:>\t00000000");
    // The routing part of a one-destination message is 20 bytes, hence 40 digits. With the flag
    // set, a text may begin directly at the function code.
    EXPECT_EQ(FormatMessageDump(hex.substr(40), true).substr(0, 22), "\n<FUNCT. CODE:>\t8007\n<");
}

// A text that ends before its fields do is printed whole under the unknown label, so a damaged
// message still shows up in the log.
TEST(MessageDumpTest, TextsTooShortToParse) {
    const std::string short_text = "42494E2002040000000E0"; // 21 digits
    EXPECT_EQ(FormatMessageDump(short_text, false),
              "\n<UNKNOWN: (unable to parse) >\t42494E2002040000000E0");
    // Two destinations announced, only one present.
    const std::string one_address = "42494E2002040000000E020100000001";
    // Two destinations need 24 bytes of routing, 48 digits, and the text has 32. Comparing rfind
    // at position 0 with 0 tests that the dump starts with the label.
    EXPECT_EQ(FormatMessageDump(one_address, true).rfind("\n<UNKNOWN", 0), 0u);
    EXPECT_EQ(FormatMessageDump("8007000001", true), "\n<UNKNOWN: (unable to parse) >\t8007000001");
    // A sent message whose header is cut short keeps its routing part.
    const std::string routing = "42494E2002040000000E010100000001"
                                "00000000";
    // The 40 routing digits are complete and are parsed; just the 4 digits left over, far short of
    // the 28 of a function header, go under the unknown label.
    const std::string dumped = FormatMessageDump(routing + "8007", false);
    EXPECT_NE(dumped.find("<SOURCE ADDR:>\t00000000"), std::string::npos);
    EXPECT_NE(dumped.find("\n<UNKNOWN: (unable to parse) >\t8007"), std::string::npos);
}

// Redaction depends on the function code and on where the payload bytes lie in the whole payload,
// so it must also work on a single piece and on a message read in two parts. Overwriting with
// zeros keeps the length and the positions of the other bytes.
TEST(MessageDumpTest, SecretsAreRedacted) {
    const std::string password = "SECRET12";
    const std::string password_hex = HexText(Bytes(password).data(), 8);

    // The log-in carries the password as its whole payload; the NTP guard text likewise.
    for (const uint16_t code : {uint16_t{0x8801}, uint16_t{0x8831}}) {
        const MessagePtr login =
            msglink_test::MakeRequest(1, 0, code, Bytes(password), kRouteController);
        const std::string dump = MessageDumpText(login->Buffer(), login->Length());
        EXPECT_EQ(dump.find(password_hex), std::string::npos) << std::hex << code;
        // Digit 68 is byte 34, where the payload starts; its 8 bytes appear as 16 zero digits and
        // nothing follows them.
        EXPECT_EQ(dump.substr(68), std::string(16, '0'));
        // The message itself is untouched.
        EXPECT_EQ(std::memcmp(login->Buffer() + 34, password.data(), 8), 0);
    }

    // The flash record holds the password at payload bytes 102..109: a piece covering payload
    // 100..119 loses exactly those bytes.
    ReplySpec envelope;
    envelope.code = 0x8004;
    envelope.source_kind = kRouteController;
    envelope.total = 256;
    envelope.offset = 100;
    envelope.data.assign(20, 0x11);
    std::vector<uint8_t> reply = MakeReply(envelope);
    // Changes the buffer in place, unlike RedactedCopy, so it must not be given bytes that are
    // still needed.
    RedactSecrets(reply.data(), static_cast<int32_t>(reply.size()));
    for (int i = 0; i < 20; ++i) {
        // The piece's offset of 100 is subtracted first: payload bytes 102 to 109 are its bytes 2
        // to 9. The neighbours at 1 and 10 must survive.
        EXPECT_EQ(reply[34 + i], (i >= 2 && i < 10) ? 0 : 0x11) << i;
    }
    // The same for the written record; other codes keep their bytes.
    envelope.code = 0x8204;
    envelope.offset = 0;
    envelope.data.assign(256, 0x22);
    reply = MakeReply(envelope);
    RedactSecrets(reply.data(), static_cast<int32_t>(reply.size()));
    // At offset 0 the payload positions apply directly, and 101 and 110 check both edges of the
    // cleared range.
    EXPECT_EQ(reply[34 + 101], 0x22);
    EXPECT_EQ(reply[34 + 102], 0);
    EXPECT_EQ(reply[34 + 109], 0);
    EXPECT_EQ(reply[34 + 110], 0x22);
    envelope.code = 0x8005;
    reply = MakeReply(envelope);
    const std::vector<uint8_t> kept =
        RedactedCopy(reply.data(), static_cast<int32_t>(reply.size()));
    EXPECT_EQ(kept, reply);

    // The link reads a reply's routing part and then the rest: that rest, header first, loses
    // the password too, and the routing part alone is left as it is.
    envelope.code = 0x8004;
    reply = MakeReply(envelope);
    // The tail starts at the function header, so its payload begins at byte 14 instead of 34. The
    // code has to be found without the routing part in front, or the password would reach the log
    // through the second half of a reply.
    std::vector<uint8_t> tail(reply.begin() + 20, reply.end());
    RedactSecrets(tail.data(), static_cast<int32_t>(tail.size()));
    EXPECT_EQ(tail[14 + 101], 0x22);
    EXPECT_EQ(tail[14 + 102], 0);
    EXPECT_EQ(tail[14 + 109], 0);
    const std::vector<uint8_t> routing(reply.begin(), reply.begin() + 20);
    // The 20 routing bytes hold no function code and no payload, so there is nothing to match and
    // the copy is equal.
    EXPECT_EQ(RedactedCopy(routing.data(), 20), routing);
}

} // namespace

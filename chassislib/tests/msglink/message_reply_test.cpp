// Checking a collected reply against its request, error lists and their texts, and the reply
// buffer's growth.
#include "msglink/error_texts.h"
#include "msglink/message_reply.h"

#include <gtest/gtest.h>

#include "msglink_test_support.h"

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

using namespace qvtbx;
using msglink_test::MakeReply;
using msglink_test::ReplySpec;

// A reply from port 2 of slot 6 (hub 0) to request 0x0400.
ReplySpec CardReply(uint32_t total, uint32_t offset, std::vector<uint8_t> data) {
    ReplySpec envelope;
    envelope.code = 0x0400;
    envelope.source_kind = kRouteCard;
    envelope.slot = 6;
    envelope.mask = 0x0004;
    envelope.total = total;
    envelope.offset = offset;
    envelope.data = std::move(data);
    return envelope;
}

ReplyExpectation CardExpectation() {
    ReplyExpectation expect;
    expect.code = 0x0400;
    expect.source_kind = kRouteCard;
    expect.slot = 6;
    expect.port = 2;
    return expect;
}

std::vector<uint8_t> Join(const std::vector<ReplySpec>& pieces) {
    std::vector<uint8_t> joined;
    for (const ReplySpec& piece : pieces) {
        const std::vector<uint8_t> bytes = MakeReply(piece);
        joined.insert(joined.end(), bytes.begin(), bytes.end());
    }
    return joined;
}

int32_t Check(const std::vector<uint8_t>& reply, const ReplyExpectation& expect,
              std::vector<uint8_t>& buffer, int32_t* length = nullptr,
              ErrorList* errors = nullptr) {
    int32_t stored = -1;
    const int32_t result =
        CheckReply(reply.data(), static_cast<int32_t>(reply.size()), expect, buffer.data(),
                   static_cast<int32_t>(buffer.size()), length ? length : &stored, errors);
    return result;
}

TEST(CheckReplyTest, PiecesAreCopiedToTheirOffsetsInAnyOrder) {
    // The receive queue hands pieces over newest first.
    const std::vector<uint8_t> reply = Join(
        {CardReply(10, 6, {6, 7, 8, 9}), CardReply(10, 3, {3, 4, 5}), CardReply(10, 0, {0, 1, 2})});
    std::vector<uint8_t> buffer(16, 0xEE);
    int32_t length = 0;
    EXPECT_EQ(Check(reply, CardExpectation(), buffer, &length), 10);
    EXPECT_EQ(length, 10);
    EXPECT_EQ(std::vector<uint8_t>(buffer.begin(), buffer.begin() + 11),
              (std::vector<uint8_t>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 0xEE}));
}

TEST(CheckReplyTest, EmptyRepliesAndRepliesWithoutBuffer) {
    std::vector<uint8_t> none;
    EXPECT_EQ(Check(Join({CardReply(0, 0, {})}), CardExpectation(), none), 0);
    // Data for a caller who has no room for it.
    EXPECT_EQ(Check(Join({CardReply(2, 0, {1, 2})}), CardExpectation(), none), -14);
    std::vector<uint8_t> small(3);
    EXPECT_EQ(Check(Join({CardReply(4, 0, {1, 2, 3, 4})}), CardExpectation(), small), -14);
    // An exact header carries no data and does not complete a payload.
    std::vector<uint8_t> buffer(8);
    EXPECT_EQ(Check(Join({CardReply(2, 0, {})}), CardExpectation(), buffer), -28);
}

TEST(CheckReplyTest, PiecesThatFailACheck) {
    struct Case {
        const char* name;
        std::function<void(std::vector<uint8_t>&)> spoil;
    };
    const Case cases[] = {
        {"command", [](std::vector<uint8_t>& b) { b[0] = 'X'; }},
        {"destination kind", [](std::vector<uint8_t>& b) { b[4] = kRouteCard; }},
        {"source kind", [](std::vector<uint8_t>& b) { b[5] = kRouteController; }},
        {"qualifier", [](std::vector<uint8_t>& b) { b[11] = 2; }},
        {"slot", [](std::vector<uint8_t>& b) { WriteU16BE(b.data(), 16, 7); }},
        {"port", [](std::vector<uint8_t>& b) { WriteU16BE(b.data(), 18, 0x0002); }},
        {"code", [](std::vector<uint8_t>& b) { WriteU16BE(b.data(), 20, 0x0401); }},
        {"version", [](std::vector<uint8_t>& b) { b[22] = 0x01; }},
        {"data length below header", [](std::vector<uint8_t>& b) { WriteU32BE(b.data(), 6, 13); }},
        {"data length beyond reply", [](std::vector<uint8_t>& b) { WriteU32BE(b.data(), 6, 40); }},
        {"piece beyond total", [](std::vector<uint8_t>& b) { WriteU32BE(b.data(), 30, 2); }},
        {"offset beyond total", [](std::vector<uint8_t>& b) { WriteU32BE(b.data(), 30, 9); }},
        {"truncated", [](std::vector<uint8_t>& b) { b.resize(30); }},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> reply = Join({CardReply(4, 0, {1, 2, 3, 4})});
        c.spoil(reply);
        std::vector<uint8_t> buffer(4, 0xEE);
        EXPECT_EQ(Check(reply, CardExpectation(), buffer), -28) << c.name;
        EXPECT_EQ(buffer, std::vector<uint8_t>(4, 0xEE)) << c.name; // nothing copied
    }
    // A reply that ends before its payload is complete.
    std::vector<uint8_t> buffer(8);
    EXPECT_EQ(Check(Join({CardReply(8, 0, {1, 2, 3, 4})}), CardExpectation(), buffer), -28);
}

TEST(CheckReplyTest, AddressChecksFollowTheRequest) {
    std::vector<uint8_t> buffer(4);
    // Hub 1 slot 3 answers from card 35; every port answers with mask 0xFFFF.
    ReplySpec envelope = CardReply(1, 0, {9});
    envelope.slot = 35;
    envelope.mask = 0xFFFF;
    ReplyExpectation expect = CardExpectation();
    expect.hub = 1;
    expect.slot = 3;
    expect.port = -1;
    EXPECT_EQ(Check(Join({envelope}), expect, buffer), 1);
    expect.port = 0;
    EXPECT_EQ(Check(Join({envelope}), expect, buffer), -28);

    // A group reply may come from any slot and port, and carries the group bit.
    envelope.slot = 12;
    envelope.mask = 0x0030;
    envelope.props = 0x10;
    envelope.source_kind = kRouteController;
    expect.group = true;
    expect.port = 4;
    EXPECT_EQ(Check(Join({envelope}), expect, buffer), 1);
    // Outside group mode the group bit alone makes it an error reply.
    envelope.slot = 35;
    envelope.mask = 0x0010;
    envelope.source_kind = kRouteCard;
    expect.group = false;
    EXPECT_EQ(Check(Join({envelope}), expect, buffer), -33);
}

TEST(CheckReplyTest, ErrorRepliesFillTheErrorList) {
    const std::vector<uint8_t> list = {0x00, 0x02, 0xA1, 0xA2, 0x00, 0x13, 0xB1, 0xB2, 0x00, 0x1A};
    ReplySpec envelope = CardReply(static_cast<uint32_t>(list.size()), 0, list);
    envelope.props = 0x01;
    std::vector<uint8_t> buffer(64);
    ErrorList errors{};
    EXPECT_EQ(Check(Join({envelope}), CardExpectation(), buffer, nullptr, &errors), -33);
    ASSERT_EQ(errors.count, 2);
    EXPECT_EQ(errors.entries[0].raw[0], 0xA1);
    EXPECT_EQ(errors.entries[0].raw[1], 0xA2);
    EXPECT_EQ(errors.entries[0].code, 0x13);
    EXPECT_STREQ(errors.entries[0].text, "ERROR_BAD_CRC");
    EXPECT_STREQ(errors.entries[1].text, "INVALID_MSG_LEN");

    // From the controller: its own texts and -32.
    envelope.source_kind = kRouteController;
    envelope.data = {0x00, 0x01, 0x00, 0x00, 0x00, 0x14};
    envelope.total = 6;
    ReplyExpectation expect = CardExpectation();
    expect.source_kind = kRouteController;
    EXPECT_EQ(Check(Join({envelope}), expect, buffer, nullptr, &errors), -32);
    ASSERT_EQ(errors.count, 1);
    EXPECT_STREQ(errors.entries[0].text, "Queue Full");

    // An error reply without data says nothing usable.
    envelope.data.clear();
    envelope.total = 0;
    EXPECT_EQ(Check(Join({envelope}), expect, buffer, nullptr, &errors), -28);
}

TEST(ErrorListTest, CountIsLimitedByTheDataAndByTen) {
    ErrorList errors{};
    // A count of 5 with room for two entries keeps two.
    const std::vector<uint8_t> short_list = {0x00, 0x05, 0, 0, 0x00, 0x01, 0, 0, 0x00, 0x02, 0};
    ReadErrorList(short_list.data(), static_cast<int32_t>(short_list.size()), 1, errors);
    EXPECT_EQ(errors.count, 2);

    // More than 2602 bytes counts as 10, whatever the count says.
    std::vector<uint8_t> long_list(3000, 0);
    long_list[1] = 1;
    ReadErrorList(long_list.data(), static_cast<int32_t>(long_list.size()), 1, errors);
    EXPECT_EQ(errors.count, 10);
    long_list.resize(2602);
    long_list[1] = 40;
    ReadErrorList(long_list.data(), static_cast<int32_t>(long_list.size()), 1, errors);
    EXPECT_EQ(errors.count, 10);

    ReadErrorList(short_list.data(), 1, 1, errors);
    EXPECT_EQ(errors.count, 0);
}

TEST(ErrorListTest, OnlyDataPastTheListsOwnSizeCountsAsTen) {
    struct Case {
        size_t length;
        uint8_t count;
        uint16_t kept;
    };
    constexpr Case kCases[] = {
        {2601, 1, 1}, {2602, 1, 1}, {2603, 1, 10}, {2603, 0, 10}, {2602, 11, 10},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.length);
        std::vector<uint8_t> data(c.length, 0);
        data[1] = c.count;
        ErrorList errors{};
        ReadErrorList(data.data(), static_cast<int32_t>(data.size()), 1, errors);
        EXPECT_EQ(errors.count, c.kept);
    }
}

TEST(ErrorTextTest, ControllerTextsAndCardNames) {
    struct Case {
        int32_t code;
        int32_t kind;
        const char* text;
    };
    const Case cases[] = {
        {20, 2, "Queue Full"},
        {40, 2, "UNKNOWN ERROR CODE"},
        {0x8000, 2, "Error Close Connection"},
        {0x1003, 2, "ERROR_CARD_NOT_PRESENT"},
        {38, 2, "A user tried to assign an IP address that was already in use."},
        {19, 1, "ERROR_BAD_CRC"},
        {19, 4, "ERROR_BAD_CRC"},
        {142, 1, "QV_ERROR_ATM_SEQ_TABLE_CONFIG_FAILED"},
        {7, 1, "UNKNOWN ERROR CODE"},
    };
    for (const Case& c : cases) {
        char text[kErrorTextSize];
        EXPECT_EQ(GetErrorText(c.code, text, c.kind), 0);
        EXPECT_STREQ(text, c.text) << c.code << " " << c.kind;
    }
}

TEST(ReplyBufferTest, AppendsIntoCallerStorageAndGrowsWithItsContent) {
    uint8_t storage[8] = {};
    ReplyBuffer buffer(storage, 8);
    const uint8_t bytes[6] = {1, 2, 3, 4, 5, 6};
    EXPECT_EQ(buffer.Append(bytes, 6), 0);
    EXPECT_EQ(buffer.Data(), storage);
    EXPECT_EQ(buffer.Append(bytes, 6), -14); // does not fit
    EXPECT_EQ(buffer.Collected(), 6);

    EXPECT_EQ(buffer.Grow(4), -14); // smaller than what is collected
    EXPECT_EQ(buffer.Grow(20), 0);
    EXPECT_NE(buffer.Data(), storage);
    EXPECT_EQ(buffer.Size(), 20);
    EXPECT_EQ(buffer.Append(bytes, 6), 0);
    EXPECT_EQ(std::memcmp(buffer.Data(), bytes, 6), 0);
    EXPECT_EQ(std::memcmp(buffer.Data() + 6, bytes, 6), 0);
    EXPECT_EQ(buffer.Data()[12], 0);

    buffer.Clear();
    EXPECT_EQ(buffer.Free(), 20);
}

} // namespace

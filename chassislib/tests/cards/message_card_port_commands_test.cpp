// The HT commands a message card carries out itself, against a stand-in for its driver that
// records every structure and message it is asked to send and answers reads from words given.
#include "cards/message/port_commands.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <map>
#include <vector>

namespace {

using namespace qvtbx;

struct Sent {
    int32_t iType; // the structure iType, or the message code of a message without a body
    std::vector<uint8_t> data;
    int32_t port;
};

struct FakeCard final : MessageCardPort {
    bool discovered = true;
    std::map<int32_t, std::vector<uint32_t>> reads; // words each read iType answers
    std::map<int32_t, int32_t> failures;            // iType or message code -> its answer
    std::vector<Sent> sent;
    std::vector<int32_t> read_types;
    uint32_t trigger_state = 0;
    std::vector<std::pair<int32_t, int32_t>> marked;
    std::array<TriggerRecord, 2> triggers{};

    bool DiscoveryFinished() override { return discovered; }
    int32_t Answer(int32_t what) const {
        const auto found = failures.find(what);
        return found != failures.end() ? found->second : 0;
    }
    int32_t SetStructure(int32_t iType, int32_t, int32_t, int32_t, void* data, int32_t size,
                         int32_t port) override {
        const auto* bytes = static_cast<const uint8_t*>(data);
        sent.push_back({iType, std::vector<uint8_t>(bytes, bytes + size), port});
        return Answer(iType);
    }
    int32_t GetStructure(int32_t iType, int32_t, int32_t, int32_t, void* record, int32_t size,
                         int32_t) override {
        read_types.push_back(iType);
        if (Answer(iType) < 0) {
            return Answer(iType);
        }
        const std::vector<uint32_t>& words = reads[iType];
        std::memcpy(record, words.data(), std::min(static_cast<size_t>(size), 4 * words.size()));
        return size;
    }
    int32_t ClearCounters(int32_t port) override { return SendEmptyMessage(0x0210, port); }
    int32_t SendEmptyMessage(uint16_t code, int32_t port) override {
        sent.push_back({code, {}, port});
        return Answer(code);
    }
    int32_t CheckTriggerOffset(uint32_t offset) override { return offset > 12800 ? -5 : 0; }
    uint32_t TriggerState(int32_t) override { return trigger_state; }
    void MarkTriggerState(int32_t trigger, int32_t control, int32_t) override {
        marked.emplace_back(trigger, control);
    }
    TriggerRecord* PortTrigger(int32_t port) override {
        return port >= 0 && port < 2 ? &triggers[static_cast<size_t>(port)] : nullptr;
    }
    int32_t GetVersionInfo(int32_t* record) override {
        record[0] = 77;
        return 0;
    }
    int32_t GetVersionRecord(uint8_t* record) override {
        record[0] = 88;
        return 0;
    }
};

std::vector<uint32_t> Numbered(size_t count) {
    std::vector<uint32_t> words(count);
    for (size_t i = 0; i < count; ++i) {
        words[i] = 100 + static_cast<uint32_t>(i);
    }
    return words;
}

class MessageCardPortCommands : public ::testing::Test {
protected:
    int32_t Run(int32_t code, void* first = nullptr, void* second = nullptr, void* third = nullptr,
                int32_t port = 1) {
        return HandleMessageCardHTCommand(card, port, code, first, second, third);
    }
    FakeCard card;
};

TEST_F(MessageCardPortCommands, NothingBeforeDiscoveryAndUnknownCommandsRefused) {
    card.discovered = false;
    EXPECT_EQ(Run(86), -11);
    EXPECT_TRUE(card.sent.empty());
    card.discovered = true;
    EXPECT_EQ(Run(148), -1001); // HTWriteMII
    EXPECT_EQ(Run(0), -1001);
    EXPECT_TRUE(card.sent.empty());
}

TEST_F(MessageCardPortCommands, ClearAndResetPort) {
    ASSERT_EQ(Run(86), 0);
    ASSERT_EQ(card.sent.size(), 1u);
    EXPECT_EQ(card.sent[0].iType, 0x0210);
    EXPECT_EQ(card.sent[0].port, 1);

    card.sent.clear();
    card.failures[0x0724] = -27;
    EXPECT_EQ(Run(227), -27);
    ASSERT_EQ(card.sent.size(), 2u);
    EXPECT_EQ(card.sent[1].iType, 0x0724);
    card.sent.clear();
    card.failures[0x0210] = -42;
    EXPECT_EQ(Run(227), -42);
    EXPECT_EQ(card.sent.size(), 1u);
}

TEST_F(MessageCardPortCommands, FillPatternIsPaddedToTheCardsPattern) {
    int32_t length = 65;
    uint8_t pattern[65] = {0xA1, 0xA2, 0xA3};
    EXPECT_EQ(Run(94, &length, pattern), -5);
    EXPECT_EQ(Run(94, nullptr, pattern), -5);
    length = 2;
    EXPECT_EQ(Run(94, &length, nullptr), -5);
    EXPECT_TRUE(card.sent.empty());

    length = 3;
    ASSERT_EQ(Run(94, &length, pattern), 0);
    ASSERT_EQ(card.sent.size(), 1u);
    EXPECT_EQ(card.sent[0].iType, 0x0754);
    std::vector<uint8_t> expected(64);
    expected[0] = 0xA1;
    expected[1] = 0xA2;
    expected[2] = 0xA3;
    EXPECT_EQ(card.sent[0].data, expected);

    length = 64;
    ASSERT_EQ(Run(94, &length, pattern), 0);
    EXPECT_EQ(card.sent[1].data.size(), 64u);
    length = 0;
    ASSERT_EQ(Run(94, &length, nullptr), 0);
    EXPECT_EQ(card.sent[2].data, std::vector<uint8_t>(64));
}

TEST_F(MessageCardPortCommands, CountersFromTwoReads) {
    card.reads[0x6110] = Numbered(20);
    card.reads[0x6111] = Numbered(9);
    std::array<uint32_t, 18> counters;
    counters.fill(0xEEEEEEEE);
    ASSERT_EQ(Run(101, counters.data()), 36);
    EXPECT_EQ(card.read_types, (std::vector<int32_t>{0x6110, 0x6111}));
    EXPECT_EQ(counters[0], 108u);
    EXPECT_EQ(counters[1], 101u);
    EXPECT_EQ(counters[2], 0u);
    EXPECT_EQ(counters[6], 0u);
    EXPECT_EQ(counters[9], 100u);
    EXPECT_EQ(counters[14], 0u);
    EXPECT_EQ(counters[15], 0u);
    EXPECT_EQ(counters[17], 104u);

    // A failed first read leaves the record alone; a failed rate read keeps the counts.
    counters.fill(0xEEEEEEEE);
    card.failures[0x6110] = -27;
    EXPECT_EQ(Run(101, counters.data()), -27);
    EXPECT_EQ(counters[0], 0xEEEEEEEEu);
    card.failures.clear();
    card.failures[0x6111] = -28;
    EXPECT_EQ(Run(101, counters.data()), -28);
    EXPECT_EQ(counters[0], 108u);
    EXPECT_EQ(counters[9], 0xEEEEEEEEu);
    EXPECT_EQ(Run(101), -5);
}

TEST_F(MessageCardPortCommands, EnhancedCountersByKind) {
    card.reads[0x6110] = Numbered(20);
    card.reads[0x6111] = Numbered(9);
    card.reads[0x0613] = Numbered(24);
    std::array<uint32_t, 68> record;
    record.fill(0xEEEEEEEE);
    record[0] = 0;
    ASSERT_EQ(Run(102, record.data()), 96);
    EXPECT_EQ(card.read_types, (std::vector<int32_t>{0x6110, 0x0613}));
    EXPECT_EQ(record[1], 0xEEEEEEEEu); // the head is the caller's
    EXPECT_EQ(record[4], 101u);
    EXPECT_EQ(record[40], 119u);
    EXPECT_EQ(record[50], 105u);
    EXPECT_EQ(record[67], 0u);

    record[0] = 1;
    ASSERT_EQ(Run(102, record.data()), 36);
    EXPECT_EQ(record[11], 0u);
    EXPECT_EQ(record[13], 107u);
    EXPECT_EQ(record[40], 0u);

    record[0] = 2;
    EXPECT_EQ(Run(102, record.data()), -5);
    record[0] = 0;
    card.failures[0x0613] = -34;
    EXPECT_EQ(Run(102, record.data()), -34);
    EXPECT_EQ(record[4], 101u); // what came before the failure stays
}

TEST_F(MessageCardPortCommands, Layer3AddressAndVersions) {
    std::array<uint8_t, 44> address{};
    address[0] = 0x42;
    ASSERT_EQ(Run(134, address.data()), 0);
    EXPECT_EQ(card.sent[0].iType, 0x1701);
    EXPECT_EQ(card.sent[0].data.size(), 44u);
    card.reads[0x1700] = {0x01020304};
    ASSERT_EQ(Run(135, address.data()), 44);
    EXPECT_EQ(card.read_types.back(), 0x1700);
    EXPECT_EQ(Run(134), -5);
    EXPECT_EQ(Run(135), -5);

    int32_t info[5] = {};
    uint8_t version[24] = {};
    ASSERT_EQ(Run(228, info), 0);
    EXPECT_EQ(info[0], 77);
    ASSERT_EQ(Run(229, version), 0);
    EXPECT_EQ(version[0], 88);
    EXPECT_EQ(Run(228), -5);
    EXPECT_EQ(Run(229), -5);
}

TEST_F(MessageCardPortCommands, TriggerSendsThePortsRecord) {
    int32_t trigger = 1, control = 4;
    uint32_t parameters[8] = {24, 3, 0x11, 0x22, 0x33};
    ASSERT_EQ(Run(145, &trigger, &control, parameters), 0);
    ASSERT_EQ(card.sent.size(), 1u);
    EXPECT_EQ(card.sent[0].iType, 0x6118);
    ASSERT_EQ(card.sent[0].data.size(), 42u);
    // The record as the card keeps it in memory: offset in bits, pattern reversed.
    EXPECT_EQ(card.sent[0].data[1], 3);
    EXPECT_EQ(card.sent[0].data[4], 0x33);
    EXPECT_EQ(card.sent[0].data[6], 0x11);
    EXPECT_EQ(card.sent[0].data[40], 1);
    EXPECT_EQ(card.triggers[1].half[0].offset, 24);
    EXPECT_EQ(card.marked, (std::vector<std::pair<int32_t, int32_t>>{{1, 4}}));

    // Trigger 2 switched off while trigger 1 is off: both halves off, still sent.
    trigger = 2;
    control = 0;
    ASSERT_EQ(Run(145, &trigger, &control, parameters), 0);
    EXPECT_EQ(card.sent[1].data[0], 4);
    EXPECT_EQ(card.sent[1].data[20], 4);
    EXPECT_EQ(card.sent[1].data[40], 4);
}

TEST_F(MessageCardPortCommands, TriggerRefusals) {
    int32_t trigger = 1, control = 4;
    uint32_t parameters[8] = {12800, 2};
    EXPECT_EQ(Run(145, nullptr, &control, parameters), -5);
    EXPECT_EQ(Run(145, &trigger, nullptr, parameters), -5);
    EXPECT_EQ(Run(145, &trigger, &control, nullptr), -5);
    trigger = 3;
    EXPECT_EQ(Run(145, &trigger, &control, parameters), -5);
    trigger = 1;
    control = 5;
    EXPECT_EQ(Run(145, &trigger, &control, parameters), -5);
    control = 4;
    parameters[0] = 12801;
    EXPECT_EQ(Run(145, &trigger, &control, parameters), -5);
    parameters[0] = 12800;
    parameters[1] = 7;
    EXPECT_EQ(Run(145, &trigger, &control, parameters), -5);
    EXPECT_EQ(Run(145, &trigger, &control, parameters, 5), -5);
    EXPECT_TRUE(card.sent.empty());
    EXPECT_TRUE(card.marked.empty());
    parameters[1] = 6;
    EXPECT_EQ(Run(145, &trigger, &control, parameters), 0);
}

TEST(MessageCardRun, ModesAndReplyLengths) {
    EXPECT_EQ(MessageCardRunMessage(0), 0x0810);
    EXPECT_EQ(MessageCardRunMessage(1), 0x0812);
    EXPECT_EQ(MessageCardRunMessage(2), 0x0811);
    EXPECT_FALSE(MessageCardRunMessage(3).has_value());
    EXPECT_FALSE(MessageCardRunMessage(-1).has_value());

    EXPECT_EQ(MessageCardReplyLength(240, 80, 100), 300);
    EXPECT_EQ(MessageCardReplyLength(250, 80, 100), 300);
    EXPECT_EQ(MessageCardReplyLength(240, 100, 80), 240);
    EXPECT_EQ(MessageCardReplyLength(240, 0, 100), 240);
    EXPECT_EQ(MessageCardReplyLength(240, 80, -13), 240);
}

} // namespace

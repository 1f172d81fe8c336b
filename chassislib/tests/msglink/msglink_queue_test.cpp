// Message queues (priority order, limits, deadlines on the wrapping millisecond clock, reply
// matching) and the card list of a controller.
#include "msglink/card_list.h"
#include "msglink/message_queue.h"

#include <gtest/gtest.h>

#include "msglink_test_support.h"

#include <vector>

namespace {

using namespace qvtbx;
using msglink_test::MakeReply;
using msglink_test::MakeRequest;
using msglink_test::ManualClock;
using msglink_test::ReplySpec;

MessagePtr Request(uint16_t id, int32_t priority = 0) {
    MessagePtr message = MakeRequest(id, 1);
    message->SetPriority(priority);
    return message;
}

int32_t Push(MessageQueue& queue, uint16_t id, int32_t priority = 0) {
    MessagePtr message = Request(id, priority);
    return queue.PushByPriority(message);
}

std::vector<uint16_t> Drain(MessageQueue& queue) {
    std::vector<uint16_t> ids;
    while (MessagePtr message = queue.PopFront()) {
        ids.push_back(message->GetMessageId());
    }
    return ids;
}

TEST(MessageQueueTest, HigherPriorityFirstEqualPrioritiesInOrder) {
    ManualClock clock;
    MessageQueue queue(clock);
    Push(queue, 1, 0);
    Push(queue, 2, 5);
    Push(queue, 3, 0);
    MessagePtr front = Request(4, 0);
    EXPECT_EQ(queue.PushFront(front), 0);
    EXPECT_EQ(Drain(queue), (std::vector<uint16_t>{4, 2, 1, 3}));
}

TEST(MessageQueueTest, LimitsAndCounts) {
    ManualClock clock;
    MessageQueue queue(clock);
    queue.SetLimit(0);
    EXPECT_EQ(queue.Limit(), 1);
    queue.SetLimit(2);
    EXPECT_EQ(Push(queue, 1), 0);
    EXPECT_EQ(Push(queue, 2), 0);
    EXPECT_TRUE(queue.IsFull());
    MessagePtr refused = Request(3);
    EXPECT_EQ(queue.PushByPriority(refused), -1);
    ASSERT_NE(refused, nullptr); // the caller keeps what was refused
    MessagePtr none;
    EXPECT_EQ(queue.PushFront(none), -1);

    EXPECT_EQ(queue.RemoveById(2)->GetMessageId(), 2);
    EXPECT_EQ(queue.RemoveById(2), nullptr);
    EXPECT_EQ(queue.Count(), 1);
    EXPECT_EQ(queue.HighWater(), 2);
    EXPECT_FALSE(queue.HasErrorReply());

    ReplySpec envelope;
    envelope.props = 0x01;
    envelope.data = {0, 1, 0, 0, 0, 5};
    envelope.total = 6;
    const std::vector<uint8_t> bytes = MakeReply(envelope);
    MessagePtr error = CreateControllerMessage(1, bytes.data(), static_cast<int32_t>(bytes.size()));
    EXPECT_EQ(queue.PushFront(error), 0);
    EXPECT_TRUE(queue.HasErrorReply());
}

TEST(MessageQueueTest, TimeoutSettingsStayBelowTheMaximum) {
    ManualClock clock;
    MessageQueue queue(clock);
    EXPECT_EQ(queue.GetTimeout(), 0);
    queue.SetTimeout(299);
    EXPECT_EQ(queue.GetTimeout(), 299);
    queue.SetTimeout(300);
    EXPECT_EQ(queue.GetTimeout(), 299);
    queue.SetTimeout(-1);
    EXPECT_EQ(queue.GetTimeout(), 299);
    queue.SetTimeout(0);
    EXPECT_EQ(queue.GetTimeout(), 0);
}

TEST(MessageQueueTest, DeadlinesSurviveTheClockWrap) {
    ManualClock clock(0xFFFFF000u); // 4096 ms before the 32-bit clock wraps
    MessageQueue queue(clock);
    queue.SetTimeout(5);
    Push(queue, 1);
    clock.Advance(1000);
    Push(queue, 2);
    clock.Advance(1000);
    Push(queue, 3);

    clock.Advance(2999); // 4999 ms after the first push, past the wrap
    EXPECT_TRUE(queue.TakeExpired().empty());
    clock.Advance(1002); // 6001 ms: the first two have expired
    std::vector<MessagePtr> expired = queue.TakeExpired();
    ASSERT_EQ(expired.size(), 2u);
    EXPECT_EQ(expired[0]->GetMessageId(), 2); // reverse queue order
    EXPECT_EQ(expired[1]->GetMessageId(), 1);
    EXPECT_EQ(queue.Count(), 1);

    clock.Advance(999); // the last deadline is now
    EXPECT_TRUE(queue.TakeExpired().empty());
    clock.Advance(1);
    ASSERT_EQ(queue.TakeExpired().size(), 1u);
    EXPECT_TRUE(queue.IsEmpty());
}

TEST(MessageQueueTest, WithoutTimeoutNothingExpires) {
    ManualClock clock;
    MessageQueue queue(clock);
    Push(queue, 1);
    queue.SetTimeout(1); // messages pushed before have no deadline
    Push(queue, 2);
    clock.Advance(200000);
    std::vector<MessagePtr> expired = queue.TakeExpired();
    ASSERT_EQ(expired.size(), 1u);
    EXPECT_EQ(expired[0]->GetMessageId(), 2);
    EXPECT_EQ(queue.Count(), 1);
}

TEST(MessageQueueTest, ReplyPiecesRenewTheDeadlineUntilTheRequestIsComplete) {
    ManualClock clock;
    MessageQueue queue(clock);
    queue.SetTimeout(10);
    MessagePtr request = Request(42);
    request->SetNoWait(true);
    request->SetComment("read counters");
    EXPECT_EQ(queue.PushByPriority(request), 0);

    ReplySpec envelope;
    envelope.id = 42;
    envelope.total = 9;
    envelope.data = {1, 2, 3};
    for (int piece = 0; piece < 3; ++piece) {
        clock.Advance(9000); // each piece comes just before the deadline
        EXPECT_TRUE(queue.TakeExpired().empty()) << piece;
        const std::vector<uint8_t> bytes = MakeReply(envelope);
        MessagePtr reply =
            CreateControllerMessage(1, bytes.data(), static_cast<int32_t>(bytes.size()));
        MessageQueue::ReplyMatch match = queue.MatchReply(*reply);
        EXPECT_TRUE(match.found);
        EXPECT_TRUE(match.no_wait);
        EXPECT_STREQ(reply->Comment(), "read counters");
        EXPECT_EQ(match.complete, piece == 2) << piece;
        EXPECT_EQ(queue.RemoveCompleted(42) != nullptr, piece == 2) << piece;
    }
    EXPECT_TRUE(queue.IsEmpty());

    envelope.id = 43;
    const std::vector<uint8_t> bytes = MakeReply(envelope);
    MessagePtr stray = CreateControllerMessage(1, bytes.data(), static_cast<int32_t>(bytes.size()));
    EXPECT_FALSE(queue.MatchReply(*stray).found);
    EXPECT_EQ(stray->Comment(), nullptr);
}

TEST(MessageQueueTest, TransferMovesTheHeadByPriorityAndStampsIt) {
    ManualClock clock;
    MessageQueue outgoing(clock);
    MessageQueue outstanding(clock);
    outstanding.SetLimit(1);
    outstanding.SetTimeout(1);
    Push(outgoing, 1);
    Push(outgoing, 2);
    int32_t result = -9;
    const ControllerMessage* moved = outgoing.TransferFrontTo(outstanding, &result);
    ASSERT_NE(moved, nullptr);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(moved->GetMessageId(), 1);
    EXPECT_EQ(outgoing.Count(), 1);
    EXPECT_EQ(outstanding.Count(), 1);
    // A full destination leaves the head where it is.
    EXPECT_EQ(outgoing.TransferFrontTo(outstanding, &result), nullptr);
    EXPECT_EQ(result, -1);
    EXPECT_EQ(outgoing.Count(), 1);
    clock.Advance(1001);
    EXPECT_EQ(outstanding.TakeExpired().size(), 1u);

    MessageQueue empty(clock);
    EXPECT_EQ(empty.TransferFrontTo(outstanding, &result), nullptr);
}

TEST(CardListTest, RecordsInAscendingOrderWithTheirSettings) {
    ManualClock clock;
    CardList cards(clock);
    cards.AddOrUpdate(7, 12, 30);
    cards.AddOrUpdate(-1, 12, 30);
    cards.AddOrUpdate(3, 4, 500); // a time-out of 300 s or more is not taken
    CardRecord& again = cards.AddOrUpdate(7, 5, 10);
    EXPECT_EQ(again.outstanding.Limit(), 5);
    EXPECT_EQ(again.outstanding.GetTimeout(), 10);
    EXPECT_EQ(again.outgoing.Limit(), 100);
    EXPECT_EQ(cards.Find(3)->outstanding.GetTimeout(), 0);
    EXPECT_EQ(cards.Find(4), nullptr);

    std::vector<int32_t> order;
    for (auto card = cards.Begin(); !card.AtEnd(); card.Next()) {
        order.push_back(card.Current().card);
    }
    EXPECT_EQ(order, (std::vector<int32_t>{-1, 3, 7}));
}

} // namespace

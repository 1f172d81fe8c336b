// The message controller's threads and queues against a fake chassis controller at the far end
// of a loopback connection; every wait runs on a clock the tests advance.
#include "msglink/message_controller.h"
#include "msglink/reply_collector.h"

#include <gtest/gtest.h>

#include "catalogue_temp_dir.h"
#include "msglink_test_support.h"

#include <atomic>
#include <future>
#include <string>
#include <vector>

namespace {

using namespace qvtbx;
using msglink_test::HexOf;
using msglink_test::Loopback;
using msglink_test::MakeReply;
using msglink_test::MakeRequest;
using msglink_test::ManualClock;
using msglink_test::ReplySpec;
using msglink_test::WaitUntil;

// Copies the bytes out, so a test can still compare them after the message itself has been moved
// into Send. `BytesOf(*MakeRequest(...))` works too, because the temporary message lives until the
// copy is made.
std::vector<uint8_t> BytesOf(const ControllerMessage& message) {
    return {message.Buffer(), message.Buffer() + message.Length()};
}

// A socket that sends at most `chunk` bytes a call, as a busy network stack may: a message then
// takes many sends, and another thread's message could slip between them. A chunk of 0 makes
// every send fail.
class ChunkedSocket final : public ControllerSocket {
public:
    ChunkedSocket(int fd, int32_t chunk) : socket_(fd), chunk_(chunk) {}
    int32_t SetBlocking(bool blocking) override { return socket_.SetBlocking(blocking); }
    int32_t Send(const uint8_t* bytes, int32_t length) override {
        // Gives another writing thread a chance to run between two pieces of one message, which
        // makes missing serialisation in the controller likely to show.
        std::this_thread::yield();
        // A short count is a normal result for a stream socket, so the caller has to go on with
        // the rest. With a chunk of 997, a call for 2000 bytes sends at most 997.
        return chunk_ == 0 ? -1 : socket_.Send(bytes, std::min(length, chunk_));
    }
    int32_t Receive(uint8_t* buffer, int32_t length) override {
        return socket_.Receive(buffer, length);
    }
    void Close() override { socket_.Close(); }
    bool GetPeerAddress(char* text, int32_t size) override {
        return socket_.GetPeerAddress(text, size);
    }

private:
    FdControllerSocket socket_;
    const int32_t chunk_;
};

// Fixture that joins a controller at the near end of the loopback to a test that plays the chassis
// at the far end. Nothing is connected to a controller until Make runs, so a test can set the
// clock first or build its own controller on another socket.
class ControllerTest : public ::testing::Test {
protected:
    // A chunk of -1 uses the plain socket; others a ChunkedSocket.
    void Make(int32_t log_mask = 31, int32_t chunk = -1) {
        std::unique_ptr<ControllerSocket> socket;
        if (chunk >= 0) {
            socket = std::make_unique<ChunkedSocket>(loop_.TakeNear(), chunk);
        } else {
            socket = std::make_unique<FdControllerSocket>(loop_.TakeNear());
        }
        // The path is a prefix, not a file name: the peer's address and an ending are added to it,
        // as LogPath spells out. A log mask of 0 creates no files.
        controller_ =
            CreateController(1, std::move(socket), log_mask, (temp_.Path() / "cm").c_str(), clock_);
        ASSERT_NE(controller_, nullptr);
        ASSERT_EQ(controller_->Start(), 0);
    }

    // Builds the name from the "cm" prefix given in Make and the loopback peer address with
    // underscores for dots. The endings in use are ".log" for the callers' side, "w.log" for the
    // write and keep-alive threads and "r.log" for the read thread.
    std::string LogPath(const char* ending) const {
        return (temp_.Path() / "cm127_0_0_1").string() + ending;
    }
    std::string Log(const char* ending) const { return msglink_test::ReadFile(LogPath(ending)); }
    // Waits until the log holds the text.
    bool LogHas(const char* ending, const std::string& text) const {
        // Reads the whole file again on each try, since other threads append to it while the test
        // waits.
        return WaitUntil([&] { return Log(ending).find(text) != std::string::npos; });
    }

    // Sends a request and answers it at the far end with the given reply pieces.
    std::vector<uint8_t> Exchange(MessagePtr request) {
        // Only the request's way out is covered: the call returns the bytes that reached the far
        // end, and a test that wants an answer writes it to the loopback itself. Having read the
        // message, the test knows that the write thread has taken it off the outgoing queue.
        EXPECT_EQ(controller_->Send(std::move(request)), 0);
        return loop_.ReadMessage();
    }

    // Advances the clock in steps until the future is ready, giving the waiting thread `real`
    // milliseconds of real time to notice each step. After ten minutes of the clock the wait
    // has failed: the controller is halted so that the waiting call returns.
    template <typename T> T AdvanceUntilReady(std::future<T>& result, uint32_t step, int real = 1) {
        // Real time is used just to let the other thread run; the timeouts under test follow the
        // manual clock. With a step of 250 the limit is passed after about 2400 steps.
        for (uint32_t advanced = 0;
             result.wait_for(std::chrono::milliseconds(real)) != std::future_status::ready;
             advanced += step) {
            if (advanced > 600000) {
                ADD_FAILURE() << "still waiting after " << advanced << " ms";
                // Giving up without the halt would hang the test, because both get() and the
                // destructor of a std::async future block until the call has returned.
                controller_->SetHalted(true);
            }
            clock_.Advance(step);
        }
        return result.get();
    }

    // Members are destroyed in reverse order, so the controller goes first, while the clock, the
    // loopback and the log directory it works with still exist. Keep controller_ last.
    CatalogueTempDir temp_;
    Loopback loop_;
    ManualClock clock_;
    std::unique_ptr<Controller> controller_;
};

TEST_F(ControllerTest, SendRefusesWhatCannotBeRouted) {
    Make();
    EXPECT_EQ(controller_->Send(nullptr), -3);
    // An id can be refused as well as a destination: 0xFF05 lies above kUnsolicitedId, which is
    // 65281 or 0xFF01, and gets the same -3 as a null message.
    EXPECT_EQ(controller_->Send(MakeRequest(0xFF05, 1)), -3);
    RequestEnvelope nowhere;
    // The route asks for a card but the test gives no address, so there is no slot whose queue
    // could take the message.
    nowhere.destination_kind = kRouteCard;
    const uint8_t data[4] = {};
    const std::vector<uint8_t> bytes = BuildMessagePiece(nowhere, 5, 4, 0, data, 4);
    EXPECT_EQ(controller_->Send(CreateControllerMessage(1, bytes.data(), 34)), -3);
    // The refusals must also leave no trace on the wire, as a return code alone would not show
    // that nothing was queued.
    EXPECT_TRUE(loop_.Quiet(20));
    EXPECT_EQ(CreateController(2, std::make_unique<FdControllerSocket>(-1), 0, "cm", clock_),
              nullptr);
}

TEST_F(ControllerTest, RequestAndReplyRoundTrip) {
    Make();
    MessagePtr request = MakeRequest(5, 7, 0x0400, {1, 2, 3});
    request->SetComment("get counters");
    // Taken before the move in the next line, after which the request no longer belongs to the
    // test.
    const std::vector<uint8_t> sent = BytesOf(*request);
    EXPECT_EQ(Exchange(std::move(request)), sent);

    ReplySpec envelope;
    envelope.code = 0x0400;
    envelope.id = 5;
    envelope.slot = 7;
    envelope.total = 2;
    envelope.data = {9, 8};
    const std::vector<uint8_t> reply = MakeReply(envelope);
    loop_.Write(reply);
    // Flush returns once no request is outstanding. The reader files a reply before it drops the
    // request, so the reply is already in the receive queue and Receive needs no wait.
    controller_->Flush();
    MessagePtr got = controller_->Receive(5);
    ASSERT_NE(got, nullptr);
    EXPECT_EQ(BytesOf(*got), reply);
    EXPECT_STREQ(got->Comment(), "get counters"); // the reply takes the request's comment
    // Receive takes the message out of the queue, so a second call with the same id finds nothing.
    EXPECT_EQ(controller_->Receive(5), nullptr);

    // The record for slot 7 was made by the first Send to it. It stays after the exchange, with
    // the default limit of 12 requests and timeout of 30 seconds.
    const CardRecord* card = controller_->Cards().Find(7);
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->outstanding.Limit(), 12);
    EXPECT_EQ(card->outstanding.GetTimeout(), 30);
    EXPECT_TRUE(card->outstanding.IsEmpty());

    const std::string main_log = Log(".log");
    for (const char* line : {"d: add card 7\n", "c: get counters\n", "d: send card 7 msgid 5\n",
                             "d: flushing\n", "d: flush done\n", "d: receiving msg 5\n",
                             "d: received msg 5\n", "d: no msg received or stored for msg 5\n"}) {
        EXPECT_NE(main_log.find(line), std::string::npos) << line;
    }
    const std::string write_log = Log("w.log");
    EXPECT_NE(write_log.find("d: [write] send card 7 msgid 5 ret 0\n"), std::string::npos);
    EXPECT_NE(write_log.find("o: " + HexOf(sent) + "\n"), std::string::npos);
    const std::string read_log = Log("r.log");
    // The reply has 34 header bytes and 2 data bytes, hence msglen 36. The reader logs it as two
    // hex lines, the first 20 bytes and then the other 16, so the expected text is split at the
    // same place.
    for (const std::string& line :
         {std::string("d: [read] recv msglen 36 msgid 5\n"), std::string("c: get counters\n"),
          "i: " + HexOf({reply.begin(), reply.begin() + 20}) + "\n",
          "i: " + HexOf({reply.begin() + 20, reply.end()}) + "\n",
          std::string("d: [read] adding msg to recv queue\n"),
          std::string("d: [read] removing outstanding msgid 5\n")}) {
        EXPECT_NE(read_log.find(line), std::string::npos) << line;
    }
}

TEST_F(ControllerTest, MultiDestinationMessagesGoToTheControllerRecord) {
    Make();
    RequestEnvelope envelope;
    envelope.destination_kind = kRouteCard;
    envelope.group = true;
    envelope.addresses = {{3, 0x0005}, {5, 0x0002}};
    // One destination makes a header of 34 bytes and the second adds 4, so this message without
    // data is 38 bytes long.
    const std::vector<uint8_t> bytes = BuildMessagePiece(envelope, 8, 0, 0, nullptr, 0);
    EXPECT_EQ(controller_->Send(CreateControllerMessage(1, bytes.data(), 38)), 0);
    EXPECT_EQ(loop_.ReadMessage(), bytes);
    // A message for several cards belongs to no single slot, so it is queued under slot -1 and no
    // record appears for slot 3.
    EXPECT_NE(controller_->Cards().Find(-1), nullptr);
    EXPECT_EQ(controller_->Cards().Find(3), nullptr);
    EXPECT_TRUE(LogHas(".log", "d: add card -1\n"));
}

TEST_F(ControllerTest, MultiPieceReplyKeepsTheRequestOutstandingUntilItsLastPiece) {
    Make();
    Exchange(MakeRequest(11, 2));
    ReplySpec envelope;
    envelope.id = 11;
    envelope.slot = 2;
    envelope.total = 9;
    const CardRecord* card = controller_->Cards().Find(2);
    // Three pieces of 3 bytes at offsets 0, 3 and 6 make up the total of 9. Just the last one
    // reaches the total (6 + 3), so the outstanding count stays 1 for the first two and then falls
    // to 0.
    for (uint32_t piece = 0; piece < 3; ++piece) {
        envelope.offset = piece * 3;
        envelope.data.assign(3, static_cast<uint8_t>(piece));
        loop_.Write(MakeReply(envelope));
        ASSERT_TRUE(WaitUntil([&] {
            return controller_->ReceiveQueue().Count() == static_cast<int32_t>(piece) + 1;
        }));
        EXPECT_EQ(card->outstanding.Count(), piece < 2 ? 1 : 0);
    }
    controller_->Flush();

    // The pieces make the whole reply, collected into a buffer that grows to hold them.
    uint8_t storage[40];
    // Each piece is stored with its header, 34 + 3 = 37 bytes, so three need 111. The 40 bytes of
    // storage hold one piece, and the buffer has to grow for the second.
    ReplyBuffer buffer(storage, sizeof storage);
    int32_t pieces = 0;
    // The callback runs once for each piece; the comma expression counts it and returns 0, which
    // lets the collection go on.
    EXPECT_EQ(CollectReply(controller_.get(), 11, buffer, 34,
                           [&](const ControllerMessage&) { return ++pieces, 0; }),
              0);
    EXPECT_EQ(pieces, 3);
    EXPECT_EQ(buffer.Collected(), 3 * 37);
    EXPECT_GE(buffer.Size(), 3 * 37);
    ReplyExpectation expect;
    expect.code = envelope.code;
    expect.source_kind = kRouteCard;
    expect.slot = 2;
    expect.port = -1;
    uint8_t payload[9] = {};
    int32_t length = 0;
    // Removes the three headers and joins the data: 111 collected bytes less 3 * 34 leave the 9 of
    // the payload, in offset order.
    EXPECT_EQ(CheckReply(buffer.Data(), buffer.Collected(), expect, payload, 9, &length, nullptr),
              9);
    EXPECT_EQ(std::vector<uint8_t>(payload, payload + 9),
              (std::vector<uint8_t>{0, 0, 0, 1, 1, 1, 2, 2, 2}));
    // The first collection emptied the queue of id 11, so asking again gives -27, while a null
    // controller gives -1.
    EXPECT_EQ(CollectReply(controller_.get(), 11, buffer, 34, nullptr), -27);
    EXPECT_EQ(CollectReply(nullptr, 11, buffer, 34, nullptr), -1);
}

TEST_F(ControllerTest, UnsolicitedAndUnmatchedReplies) {
    Make();
    // The keep-alive answer is dropped unless it reports an error.
    ReplySpec keep;
    keep.code = 0x881E;
    keep.id = kUnsolicitedId;
    keep.source_kind = kRouteController;
    loop_.Write(MakeReply(keep));
    EXPECT_TRUE(LogHas("r.log", "d: [read] ignoring msg id 65281\n"));
    // The same answer, now flagged as an error: the data ends in the error code, 20, which
    // GetErrorCode reads back. This one is queued under the unsolicited id instead of being
    // dropped.
    keep.props = 0x01;
    keep.total = 6;
    keep.data = {0, 1, 0, 0, 0, 20};
    loop_.Write(MakeReply(keep));
    ASSERT_TRUE(WaitUntil([&] { return controller_->HasErrorReply(); }));
    // Taking the error reply out also clears HasErrorReply, which the check at the end of this
    // test relies on. The wait before it guarantees that Receive has a message to return.
    EXPECT_EQ(controller_->Receive(kUnsolicitedId)->GetErrorCode(), 20);

    // A reply nobody asked for is kept for whoever looks for it.
    ReplySpec stray;
    stray.id = 300;
    stray.slot = 4;
    loop_.Write(MakeReply(stray));
    EXPECT_TRUE(LogHas("r.log", "d: [read] outstanding msg not found 300\n"));
    ASSERT_TRUE(WaitUntil([&] { return controller_->ReceiveQueue().Count() == 1; }));
    EXPECT_FALSE(controller_->HasErrorReply());
}

TEST_F(ControllerTest, AnswersToRequestsNobodyWaitsForAreKeptOnlyForErrors) {
    Make();
    // Two requests marked as not waited for: 21 gets a plain answer, which is dropped, and 22 an
    // error, which is kept so that the failure is not lost.
    for (const uint16_t id : {uint16_t{21}, uint16_t{22}}) {
        MessagePtr request = MakeRequest(id, 3);
        request->SetNoWait(true);
        Exchange(std::move(request));
    }
    ReplySpec envelope;
    envelope.id = 21;
    envelope.slot = 3;
    loop_.Write(MakeReply(envelope));
    envelope.id = 22;
    envelope.props = 0x01;
    envelope.total = 6;
    envelope.data = {0, 1, 0, 0, 0, 19};
    loop_.Write(MakeReply(envelope));
    // Both answers, the dropped one too, end their requests, so Flush can return and the checks
    // that follow see the final state.
    controller_->Flush();
    EXPECT_TRUE(LogHas("r.log", "d: [read] ignoring msg id 21\n"));
    EXPECT_EQ(controller_->Receive(21), nullptr);
    EXPECT_TRUE(controller_->HasErrorReply());
    EXPECT_EQ(controller_->Receive(22)->GetErrorCode(), 19);
}

TEST_F(ControllerTest, UnansweredRequestsTimeOut) {
    Make();
    // Must come before the first request to slot 6: the queue of a new card takes the timeout in
    // force when its record is made.
    controller_->SetOutstandingTimeout(2);
    Exchange(MakeRequest(31, 6));
    MessagePtr quiet = MakeRequest(32, 6);
    quiet->SetNoWait(true);
    Exchange(std::move(quiet));

    // Flush blocks until the outstanding queue is empty, and here only the clock can empty it. It
    // therefore runs on another thread while this one advances the time.
    std::future<void> flushed = std::async(std::launch::async, [&] { controller_->Flush(); });
    AdvanceUntilReady(flushed, 250);
    EXPECT_TRUE(LogHas("w.log", "d: [write] card 6 msgid 31 timed out!!! removing from "
                                "outstanding queue\n"));
    EXPECT_TRUE(LogHas("w.log", "msgid 32 timed out!!!"));
    // An expired request comes back through the receive queue under its own id with a changed
    // status, so the caller finds it where it would have found the reply.
    MessagePtr timed_out = controller_->Receive(31);
    ASSERT_NE(timed_out, nullptr);
    EXPECT_EQ(timed_out->Status(), kMessageTimedOut);
    EXPECT_EQ(controller_->Receive(32), nullptr); // nobody waited for it

    // The caller's collection turns a timed-out request into -28.
    Exchange(MakeRequest(33, 6));
    std::future<void> again = std::async(std::launch::async, [&] { controller_->Flush(); });
    AdvanceUntilReady(again, 250);
    // The writer takes an expired request off its outstanding queue before it hands it back, so
    // a flush can end in between: the reply is collected once it is back.
    ASSERT_TRUE(WaitUntil([&] { return controller_->ReceiveQueue().Count() == 1; }));
    ReplyBuffer buffer;
    EXPECT_EQ(CollectReply(controller_.get(), 33, buffer, 34, nullptr), -28);
}

TEST_F(ControllerTest, RequestsTimeOutOnTimeAcrossTheClockWrap) {
    // The clock wraps 501 ms after this value, well inside the 2 second timeout. It is set before
    // Make so that the controller sees no jump.
    clock_.Set(0xFFFFFFFFu - 500);
    Make();
    controller_->SetOutstandingTimeout(2);
    const uint32_t start = clock_.NowMs();
    Exchange(MakeRequest(61, 2));
    std::future<void> flushed = std::async(std::launch::async, [&] { controller_->Flush(); });
    // Small steps and more real time for each keep the clock from running far ahead of the write
    // thread, which would break the upper bound below.
    AdvanceUntilReady(flushed, 100, 5);
    // Unsigned subtraction stays right across the wrap: from 4294966795, 2000 ms later the clock
    // reads 1499, and 1499 - 4294966795 modulo 2^32 is 2000.
    const uint32_t waited = clock_.NowMs() - start;
    EXPECT_GE(waited, 2000u);
    EXPECT_LE(waited, 5000u); // the writer looks at least every second
    EXPECT_EQ(controller_->Receive(61)->Status(), kMessageTimedOut);
}

TEST_F(ControllerTest, OutstandingTimeoutSettings) {
    Make();
    // Creates the record of card 2 while the timeout is still 30, so the checks can tell an
    // existing queue from one made later.
    Exchange(MakeRequest(1, 2));
    controller_->SetOutstandingTimeout(-1);
    EXPECT_EQ(controller_->OutstandingTimeout(), 30);
    controller_->SetOutstandingTimeout(300); // kept, but no queue takes it
    EXPECT_EQ(controller_->OutstandingTimeout(), 300);
    EXPECT_EQ(controller_->Cards().Find(2)->outstanding.GetTimeout(), 30);
    Exchange(MakeRequest(2, 4));
    // Card 4 is created while the setting is 300. Its queue does not take that value and reports
    // 0, whereas the older queue of card 2 keeps its 30.
    EXPECT_EQ(controller_->Cards().Find(4)->outstanding.GetTimeout(), 0);
    // A send wait of 0 is not taken over: the value still reads 30, and a positive one such as 2
    // replaces it.
    controller_->SetSendWait(0);
    EXPECT_EQ(controller_->SendWait(), 30);
    controller_->SetSendWait(2);
    EXPECT_EQ(controller_->SendWait(), 2);
}

TEST_F(ControllerTest, ACardKeepsAtMostTwelveRequestsOutstanding) {
    Make();
    // One request more than a card may have outstanding. Send accepts all thirteen, because the
    // limit holds back the writing and not the queueing.
    for (uint16_t id = 1; id <= 13; ++id) {
        ASSERT_EQ(controller_->Send(MakeRequest(id, 1)), 0);
    }
    ASSERT_EQ(controller_->Send(MakeRequest(100, 2)), 0);
    std::vector<uint16_t> written;
    // Thirteen messages can leave: ids 1 to 12 for card 1 and id 100 for card 2, which a full
    // neighbour must not block. The id stands at byte 24 of a message. The ids are counted, not
    // compared in sequence, since the order between cards is not part of the rule.
    for (int i = 0; i < 13; ++i) {
        const std::vector<uint8_t> message = loop_.ReadMessage();
        ASSERT_FALSE(message.empty());
        written.push_back(ReadU16BE(message.data(), 24));
    }
    EXPECT_TRUE(loop_.Quiet(50));
    EXPECT_EQ(std::count(written.begin(), written.end(), 100), 1);
    EXPECT_EQ(std::count(written.begin(), written.end(), 13), 0);
    const CardRecord* card = controller_->Cards().Find(1);
    EXPECT_EQ(card->outstanding.Count(), 12);
    EXPECT_EQ(card->outgoing.Count(), 1);

    // One answer makes room for the thirteenth.
    ReplySpec envelope;
    envelope.id = 1;
    envelope.slot = 1;
    loop_.Write(MakeReply(envelope));
    EXPECT_EQ(ReadU16BE(loop_.ReadMessage().data(), 24), 13);
}

TEST_F(ControllerTest, WritingPausesWhileMoreThanThirtyRequestsAreOutstanding) {
    Make();
    // Ids are slot * 100 + i, so a message read at the far end tells its card. Reading each one
    // before the next is sent makes sure that it has been written and counts as outstanding.
    const auto send_and_read = [&](int32_t slot, int count) {
        for (int i = 0; i < count; ++i) {
            ASSERT_EQ(controller_->Send(MakeRequest(static_cast<uint16_t>(slot * 100 + i), slot)),
                      0);
            ASSERT_FALSE(loop_.ReadMessage().empty());
        }
    };
    send_and_read(1, 11);
    send_and_read(2, 11);
    // 11 + 11 + 9 = 31 is the first sum above 30. No card reaches its own limit of 12, so the
    // pause can come just from the total.
    send_and_read(3, 9); // 31 outstanding
    EXPECT_TRUE(LogHas("w.log", "d: [write] throttle write\n"));
    ASSERT_EQ(controller_->Send(MakeRequest(309, 3)), 0);
    ASSERT_EQ(controller_->Send(MakeRequest(400, 4)), 0);
    // Slot 3 has 9 requests outstanding and slot 4 none, so each has room of its own; both
    // messages wait because of the sum.
    EXPECT_TRUE(loop_.Quiet(50));

    // One answer brings the sum over slots 1 to 3 to 30 before slot 3 writes; slot 4 sees the
    // same sum (the message just written is counted from the next pass on).
    ReplySpec envelope;
    envelope.id = 100;
    envelope.slot = 1;
    loop_.Write(MakeReply(envelope));
    EXPECT_EQ(ReadU16BE(loop_.ReadMessage().data(), 24), 309);
    EXPECT_EQ(ReadU16BE(loop_.ReadMessage().data(), 24), 400);
    EXPECT_TRUE(loop_.Quiet(50));
}

TEST_F(ControllerTest, AFullOutgoingQueueIsRetriedForSendWaitTimesSevenSeconds) {
    Make();
    controller_->SetSendWait(1);
    // Fills the outstanding queue of card 1. Nothing answers these requests, so later ones stay in
    // the outgoing queue.
    for (uint16_t id = 1; id <= 12; ++id) {
        ASSERT_EQ(controller_->Send(MakeRequest(id, 1)), 0);
        ASSERT_FALSE(loop_.ReadMessage().empty());
    }
    // Ids 13 to 112 are exactly the 100 messages that an outgoing queue holds. The next Send finds
    // it full.
    for (uint16_t id = 13; id <= 112; ++id) {
        ASSERT_EQ(controller_->Send(MakeRequest(id, 1)), 0);
    }
    ASSERT_TRUE(controller_->Cards().Find(1)->outgoing.IsFull());
    std::future<int32_t> result =
        std::async(std::launch::async, [&] { return controller_->Send(MakeRequest(113, 1)); });
    // The retries are timed from just after this line.
    ASSERT_TRUE(LogHas(".log", "d: send card 1 msgid 113\n"));
    const uint32_t start = clock_.NowMs();
    // A send wait of 1 allows 1 * 7 seconds of retries, after which Send gives up with -1. The
    // steps of 500 ms with 20 ms of real time each keep the overshoot within the 8000 ms allowed.
    EXPECT_EQ(AdvanceUntilReady(result, 500, 20), -1);
    EXPECT_GE(clock_.NowMs() - start, 7000u);
    EXPECT_LE(clock_.NowMs() - start, 8000u);
}

TEST_F(ControllerTest, ASocketFailureHaltsTheController) {
    Make();
    ::shutdown(loop_.far, SHUT_RDWR);
    // The read thread notices the closed connection and halts the controller by itself. From then
    // on Send answers -2 and queues nothing.
    ASSERT_TRUE(WaitUntil([&] { return controller_->IsHalted(); }));
    EXPECT_EQ(controller_->Send(MakeRequest(1, 1)), -2);
    controller_->Flush(); // a halted controller does not wait
    EXPECT_TRUE(LogHas("r.log", "e: SockRead Failed\n"));
}

TEST_F(ControllerTest, ARequestThatCannotBeWrittenComesBackAsSendFailed) {
    Make(31, 0);
    // Send returns 0 because it just queues the message; the failure happens later, on the write
    // thread.
    ASSERT_EQ(controller_->Send(MakeRequest(51, 3)), 0);
    MessagePtr quiet = MakeRequest(52, 3);
    quiet->SetNoWait(true);
    controller_->Flush(); // ends: the failed write halted the controller
    EXPECT_TRUE(controller_->IsHalted());
    // Refused because the controller is already halted, so this request is never queued and adds
    // nothing to the count awaited below.
    EXPECT_EQ(controller_->Send(std::move(quiet)), -2);
    // The halt comes first; the request follows into the receive queue.
    ASSERT_TRUE(WaitUntil([&] { return controller_->ReceiveQueue().Count() == 1; }));
    MessagePtr failed = controller_->Receive(51);
    ASSERT_NE(failed, nullptr);
    EXPECT_EQ(failed->Status(), kMessageSendFailed);
    const std::string write_log = Log("w.log");
    EXPECT_NE(write_log.find("e: SockWrite Failed\n"), std::string::npos);
    EXPECT_NE(write_log.find("e: [write] SockWrite Failed for msgid 51\n"), std::string::npos);
}

// Counts the sends that reach the socket.
class CountingSocket final : public ControllerSocket {
public:
    explicit CountingSocket(int fd) : socket_(fd) {}
    int32_t SetBlocking(bool blocking) override { return socket_.SetBlocking(blocking); }
    int32_t Send(const uint8_t* bytes, int32_t length) override {
        // Counts calls, not messages or bytes, so several messages sent together count as one.
        ++sends;
        return socket_.Send(bytes, length);
    }
    int32_t Receive(uint8_t* buffer, int32_t length) override {
        return socket_.Receive(buffer, length);
    }
    void Close() override { socket_.Close(); }
    bool GetPeerAddress(char* text, int32_t size) override {
        return socket_.GetPeerAddress(text, size);
    }
    std::atomic<int32_t> sends{0};

private:
    FdControllerSocket socket_;
};

TEST_F(ControllerTest, HeldMessagesLeaveWholeAndInOrderWithOneSend) {
    auto socket = std::make_unique<CountingSocket>(loop_.TakeNear());
    // Moving the unique_ptr passes on the ownership and leaves the object in place, so this
    // reference stays valid as long as the controller keeps the socket.
    const CountingSocket& counted = *socket;
    // Not started: no thread of its own writes.
    controller_ = CreateController(1, std::move(socket), 0, "cm", clock_);
    ASSERT_NE(controller_, nullptr);
    std::vector<std::vector<uint8_t>> burst;
    for (uint16_t id = 1; id <= 4; ++id) {
        burst.push_back(BytesOf(*MakeRequest(id, 1, 0x0400, {static_cast<uint8_t>(id)})));
    }
    // With more_follows set, the bytes are held back; a write without it sends them along with
    // everything held before it.
    const auto write = [&](const std::vector<uint8_t>& bytes, bool more_follows) {
        return controller_->SockWrite(bytes.data(), static_cast<int32_t>(bytes.size()),
                                      more_follows);
    };
    for (size_t i = 0; i < 3; ++i) {
        ASSERT_EQ(write(burst[i], true), 0);
    }
    EXPECT_EQ(counted.sends, 0);
    ASSERT_EQ(write(burst[3], false), 0);
    EXPECT_EQ(counted.sends, 1);
    for (const std::vector<uint8_t>& message : burst) {
        EXPECT_EQ(loop_.ReadMessage(), message);
    }

    // What is held goes at a push; a push with nothing held sends nothing.
    ASSERT_EQ(write(burst[0], true), 0);
    controller_->PushHeldWrites();
    controller_->PushHeldWrites();
    // One send for the burst and one for the first push. The second push found nothing held and
    // made no call.
    EXPECT_EQ(counted.sends, 2);
    EXPECT_EQ(loop_.ReadMessage(), burst[0]);
}

TEST_F(ControllerTest, RepliesArrivingTogetherAreEachMatched) {
    Make();
    for (uint16_t id = 21; id <= 24; ++id) {
        Exchange(MakeRequest(id, 4));
    }
    // Three whole replies and the head of the fourth in one write, the fourth's rest later.
    std::vector<uint8_t> replies;
    size_t fourth_at = 0;
    for (uint16_t id = 21; id <= 24; ++id) {
        ReplySpec envelope;
        envelope.id = id;
        envelope.slot = 4;
        envelope.total = 2;
        envelope.data = {static_cast<uint8_t>(id), 0};
        const std::vector<uint8_t> reply = MakeReply(envelope);
        // Overwritten on each pass, so it ends as the start of the last reply: three replies of 36
        // bytes put it at 108.
        fourth_at = replies.size();
        replies.insert(replies.end(), reply.begin(), reply.end());
    }
    // Cuts the fourth reply after 10 bytes, at 118, which is less than the 20 bytes the reader
    // logs as the first part of a message. It has to keep this fragment until the rest arrives.
    const auto split = replies.begin() + static_cast<ptrdiff_t>(fourth_at) + 10;
    loop_.Write({replies.begin(), split});
    const CardRecord* card = controller_->Cards().Find(4);
    // The reader files each reply and then drops it from the card's outstanding requests.
    ASSERT_TRUE(WaitUntil([&] {
        return controller_->ReceiveQueue().Count() == 3 && card->outstanding.Count() == 1;
    }));
    loop_.Write({split, replies.end()});
    controller_->Flush();
    for (uint16_t id = 21; id <= 24; ++id) {
        MessagePtr reply = controller_->Receive(id);
        ASSERT_NE(reply, nullptr) << id;
        // Byte 34 is the first data byte after the header and was set to the id, which shows that
        // each request got its own reply and not a neighbour's.
        EXPECT_EQ(reply->Buffer()[34], id);
    }
}

TEST_F(ControllerTest, KeepAliveFollowsTheIntervalAndItsChanges) {
    Make();
    EXPECT_EQ(controller_->KeepAliveInterval(), 900);
    const std::vector<uint8_t> keep_alive(MessageController::kKeepAliveMessage,
                                          MessageController::kKeepAliveMessage + 34);
    // Fake milliseconds advanced until the next keep-alive arrives: first `quiet_ms` at once
    // (nothing may come), then 100 ms steps, each given ample real time for the keep-alive
    // thread to wake on a loaded machine.
    const auto time_to_keep_alive = [&](uint32_t quiet_ms) {
        clock_.Advance(quiet_ms);
        EXPECT_TRUE(loop_.Quiet(20));
        uint32_t advanced = quiet_ms;
        // Quiet turns false once bytes arrive. The bound of 10 seconds on the clock ends the loop
        // if no keep-alive comes, and the read that follows then reports it.
        while (loop_.Quiet(100) && advanced < quiet_ms + 10000) {
            clock_.Advance(100);
            advanced += 100;
        }
        EXPECT_EQ(loop_.ReadMessage(), keep_alive);
        return advanced;
    };
    // The default interval is 900 seconds: nothing may come in the first 899.5, and the message
    // must be there by 900.5.
    EXPECT_LE(time_to_keep_alive(899500), 900500u);

    // A change while the thread waits sends at once (without any time passing); the next wait
    // uses the new interval.
    int32_t interval = 4;
    // The new interval sends at once if the thread is waiting at that moment, so the change is
    // repeated with another value until a keep-alive shows up. The last value tried is the one in
    // force afterwards.
    do {
        controller_->SetKeepAliveInterval(++interval);
    } while (loop_.Quiet(20) && interval < 50);
    EXPECT_EQ(loop_.ReadMessage(), keep_alive);
    controller_->SetKeepAliveInterval(0); // ignored
    EXPECT_EQ(controller_->KeepAliveInterval(), interval);
    // With an interval of 5, for example, nothing may come in the first 4500 ms and the keep-alive
    // is due by 5500.
    EXPECT_LE(time_to_keep_alive(static_cast<uint32_t>(interval) * 1000 - 500),
              static_cast<uint32_t>(interval) * 1000 + 500);
    EXPECT_TRUE(LogHas("w.log", "d: [keep] \n"));
    EXPECT_TRUE(LogHas("w.log", "o: " + HexOf(keep_alive) + "\n"));
}

TEST_F(ControllerTest, MessagesOfTheWriteAndKeepAliveThreadsNeverInterleave) {
    // In pieces of at most 997 bytes, a request of 34 + 200000 bytes needs at least 201 sends,
    // each followed by a chance for the keep-alive thread to cut in.
    Make(0, 997);
    const std::vector<uint8_t> large(200000, 0x5A);
    std::future<void> writer = std::async(std::launch::async, [&] {
        // Twelve is the most a card may have outstanding. No reply is ever written here, so a
        // thirteenth request would not leave.
        for (uint16_t id = 1; id <= 12; ++id) {
            ASSERT_EQ(controller_->Send(MakeRequest(id, 1, 0x0500, large)), 0);
        }
    });
    // Each change of the interval sends a keep-alive at once, while the large requests go out.
    std::atomic<bool> done{false};
    std::thread changer([&] {
        // The interval runs from 1 to 50 and starts again, so each call sets a value different
        // from the one before it.
        for (int32_t interval = 1; !done; interval = interval % 50 + 1) {
            controller_->SetKeepAliveInterval(interval);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    });
    // Stops and joins the thread on every way out, including the early return of a failed ASSERT;
    // destroying a std::thread that is still joinable ends the program. It is declared after
    // `done` and `changer` so that it is destroyed before them.
    const struct StopChanger {
        std::atomic<bool>& done;
        std::thread& changer;
        ~StopChanger() {
            done = true;
            changer.join();
        }
    } stop{done, changer};
    int keep_alives = 0;
    int requests = 0;
    while (requests < 12 || keep_alives < 3) {
        const std::vector<uint8_t> message = loop_.ReadMessage();
        ASSERT_FALSE(message.empty());
        // A message that had bytes of another one inside it would shift everything after it, so
        // the start, the code, the length and the data are all checked.
        ASSERT_TRUE(StartsWithBin(message.data(), static_cast<int32_t>(message.size())));
        const uint16_t code = ReadU16BE(message.data(), 20);
        if (code == 0x881E) {
            ++keep_alives;
        } else {
            ASSERT_EQ(code, 0x0500);
            ASSERT_EQ(message.size(), 34u + large.size());
            ASSERT_EQ(std::count(message.begin() + 34, message.end(), 0x5A), 200000);
            ++requests;
        }
    }
    writer.get();
}

TEST_F(ControllerTest, MalformedMessagesAreDroppedAndReadingGoesOn) {
    Make();
    ReplySpec envelope;
    envelope.id = 7;
    std::vector<uint8_t> short_header = MakeReply(envelope);
    WriteU32BE(short_header.data(), 6, 10); // DATA LENGTH below the header
    loop_.Write(short_header);
    std::vector<uint8_t> two_destinations = MakeReply(envelope);
    // Byte 10 holds the number of destinations. A reply with two is dropped, although a request
    // may have several.
    two_destinations[10] = 2;
    loop_.Write(two_destinations);
    EXPECT_TRUE(LogHas("r.log", "e: [read] dropping msg with data length 10\n"));
    EXPECT_TRUE(LogHas("r.log", "e: [read] dropping msg with 2 destinations\n"));
    loop_.Write(MakeReply(envelope));
    // The count of 1 shows two things: the reader found the start of the good reply after the bad
    // ones, and neither of those was queued.
    ASSERT_TRUE(WaitUntil([&] { return controller_->ReceiveQueue().Count() == 1; }));
    EXPECT_FALSE(controller_->IsHalted());

    std::vector<uint8_t> huge = MakeReply(envelope);
    // A length of about 2 GB is not skipped like the smaller faults: the controller halts.
    WriteU32BE(huge.data(), 6, 0x7FFFFFFF);
    loop_.Write(huge);
    EXPECT_TRUE(WaitUntil([&] { return controller_->IsHalted(); }));
}

TEST_F(ControllerTest, SecretsNeverReachTheLogs) {
    Make();
    const std::vector<uint8_t> password = {'T', 'o', 'p', 'S', 'e', 'c', 'r', '8'};
    Exchange(MakeRequest(40, 0, 0x8801, password, kRouteController));
    ReplySpec envelope;
    envelope.code = 0x8004;
    envelope.id = 40;
    envelope.source_kind = kRouteController;
    envelope.total = 256;
    envelope.data.assign(256, 0x11);
    // The reply carries the same bytes at data offset 102, so the read log is put to the test as
    // well as the write log.
    std::copy(password.begin(), password.end(), envelope.data.begin() + 102);
    loop_.Write(MakeReply(envelope));
    controller_->Flush();
    EXPECT_TRUE(LogHas("r.log", "d: [read] removing outstanding msgid 40\n"));
    // Ends the controller's threads before the files are read, so nothing can be logged after the
    // search.
    controller_.reset();
    const std::string secret = HexOf(password);
    for (const char* ending : {".log", "w.log", "r.log"}) {
        EXPECT_EQ(Log(ending).find(secret), std::string::npos) << ending;
    }
    // A search in an empty log would succeed too. This line proves that message bytes are logged
    // at all, in the hex form that the round trip test compares with HexOf.
    EXPECT_NE(Log("w.log").find("o: "), std::string::npos);
}

TEST_F(ControllerTest, ShutdownAndStatistics) {
    Make();
    Exchange(MakeRequest(1, 4));
    Exchange(MakeRequest(2, 0, 0x8005, {}, kRouteController));
    // Called while neither request has been answered, so each outstanding queue shows 1 current of
    // 12, with a high mark of 1, and the outgoing queues are empty again.
    controller_->DumpStat();
    controller_.reset();
    const std::string log = Log(".log");
    const char* lines[] = {
        "s: DumpStat\n",
        "s:   rx            queue cur/max/high : 0/65000/0\n",
        "s:   Controller \n",
        "s:     outgoing    queue cur/max/high : 0/100/1\n",
        "s:     outstanding queue cur/max/high : 1/12/1\n",
        "s:   Card 4\n",
        "d: Controller::Shutdown()\n",
        "d: [write] exited with code 0\n",
        "d: [read] exited with code 0\n",
        "d: [keep] exited with code 0\n",
    };
    size_t at = 0;
    for (const char* line : lines) {
        // Each search starts at the last hit, so the lines must appear in the order listed. The
        // controller's record comes before card 4 although its request was sent later.
        const size_t found = log.find(line, at);
        EXPECT_NE(found, std::string::npos) << line;
        // After a miss the search goes on from the old place, so one missing line does not make
        // the others fail.
        at = found == std::string::npos ? at : found;
    }
}

TEST_F(ControllerTest, LogsOnlyWithALogMask) {
    Make(0);
    Exchange(MakeRequest(1, 4));
    // The files are looked for after the shutdown, which would write log lines of its own if
    // logging were on.
    controller_.reset();
    EXPECT_FALSE(std::filesystem::exists(LogPath(".log")));
    EXPECT_FALSE(std::filesystem::exists(LogPath("w.log")));
    EXPECT_FALSE(std::filesystem::exists(LogPath("r.log")));
}

} // namespace

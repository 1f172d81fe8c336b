// Non-blocking mode and the error queue: the call marking of the non-blocking state, the queue's
// capacity, and bursts of structure calls against the emulator's TBX-50 controller whose error
// replies reach the error reports, the last-error lists and the error callback.
#include "api/error_exports.h"
#include "api/qvtbxw32.h"
#include "api/structure_exports.h"
#include "cards/card_driver.h"
#include "chassis_emulator.h"
#include "msglink/card_list.h"
#include "msglink/controller.h"
#include "msglink/message_link_port.h"
#include "msglink/message_reply.h"
#include "msglink_test_support.h"
#include "session/call_state.h"
#include "session/link_table.h"
#include "session/nonblocking.h"
#include "session/process_session.h"
#include "tbx50_session.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace qvtbx;

constexpr int32_t kDefine = 0x1002;   // BK_DEFINE_IP_STREAM: goes without waiting
constexpr int32_t kModify = 0x1032;   // BK_MOD_IP_STREAM: goes without waiting
constexpr int32_t kBlocking = 0x5004; // not in the non-blocking list
constexpr uint16_t kBadCrc = 19;      // card error "ERROR_BAD_CRC"

// Slot 2 holds a card of 4 ports, slot 5 one of 2 ports.
constexpr char kTbx50Chassis[] = R"(controller TBX-50CC
firmware A0050640
flash 01000000
serial 00012345
tbx50-card 2 2011 4 00000000 00000100 00BC614E Delta-360A
tbx50-card 5 200C 2 00000040 00000200 00000000 Delta-310A
)";

// A card that sends every structure as raw card data, as the message-protocol card drivers do.
class MessageCard final : public CardDriver {
public:
    MessageCard(int32_t hub, int32_t slot, LinkPort* link, int32_t model)
        : CardDriver(hub, slot, link, model), link_(static_cast<MessageLinkPort*>(link)) {}
    int32_t SetStructure(int32_t iType1, int32_t, int32_t, int32_t, void* data, int32_t size,
                         int32_t port) override {
        return link_->SendCardData(static_cast<uint16_t>(iType1), data, size, 0,
                                   static_cast<uint32_t>(size), GetHub(), GetSlot(), port);
    }

private:
    MessageLinkPort* link_;
};

struct CallbackLog {
    std::vector<std::pair<int32_t, std::string>> calls;
};
CallbackLog* g_callbacks = nullptr;

int32_t RecordCallback(int32_t code, const char* text) {
    if (g_callbacks != nullptr) {
        g_callbacks->calls.emplace_back(code, text);
    }
    return 0x10007; // only the low 16 bits count
}

void ResetNonBlocking() {
    GetErrorQueue().Clear();
    NonBlockingState& state = GetNonBlockingState();
    state.SetMode(false);
    state.SetMaxCallsBeforeErrorCheck(0);
    state.BeginCall(0);
    state.EndCall();
}

TEST(NonBlockingState, MarksOnlyListedTypesAndChecksEveryPeriod) {
    ResetNonBlocking();
    NonBlockingState& state = GetNonBlockingState();
    // Mode 0: nothing goes without waiting; inside a call nothing waits first, outside it does.
    state.BeginCall(kDefine);
    EXPECT_EQ(state.IsCallNonBlocking(), 0);
    EXPECT_EQ(state.MustWaitForReply(), 0);
    state.EndCall();
    EXPECT_EQ(state.MustWaitForReply(), 1);

    state.SetMode(true);
    state.SetMaxCallsBeforeErrorCheck(3);
    for (int32_t i = 1; i <= 3; ++i) {
        state.BeginCall(kDefine);
        EXPECT_EQ(state.IsCallNonBlocking(), 1);
        state.EndCall();
    }
    // The fourth checks the links first (none is open), then counts again from 1.
    state.BeginCall(kModify);
    EXPECT_EQ(state.ConsecutiveCount(), 1U);
    state.EndCall();
    // A blocking command after a non-blocking one must collect first; its type resets the count.
    state.BeginCall(kBlocking);
    EXPECT_EQ(state.IsCallNonBlocking(), 0);
    EXPECT_EQ(state.MustWaitForReply(), 1);
    EXPECT_EQ(state.ConsecutiveCount(), 0U);
    state.EndCall();
    state.BeginCall(kBlocking);
    EXPECT_EQ(state.MustWaitForReply(), 0);
    state.EndCall();
    ResetNonBlocking();
}

// Before its first call a state in non-blocking mode lets nothing go without waiting: a command
// sent outside a typed-structure call collects its reply.
TEST(NonBlockingState, AFreshStateSendsNothingWithoutWaiting) {
    NonBlockingState fresh;
    fresh.SetMode(true);
    EXPECT_EQ(fresh.IsCallNonBlocking(), 0);
    EXPECT_EQ(fresh.MustWaitForReply(), 1);
}

// A full error queue has no room for the record of a call that goes without waiting: the
// sender collects first, inside a call and in either mode.
TEST(NonBlockingState, AFullErrorQueueMakesEverySenderWait) {
    ResetNonBlocking();
    NonBlockingState& state = GetNonBlockingState();
    state.SetMode(true);
    for (int32_t i = 0; i < ErrorQueue::kCapacity; ++i) {
        ASSERT_EQ(GetErrorQueue().Push(ErrorRecordPtr(new ErrorRecord)), 0);
    }
    for (const bool mode : {true, false}) {
        state.SetMode(mode);
        state.BeginCall(kDefine);
        EXPECT_EQ(state.MustWaitForReply(), 1) << mode;
        state.EndCall();
    }
    GetErrorQueue().Pop();
    state.BeginCall(kDefine);
    EXPECT_EQ(state.MustWaitForReply(), 0);
    state.EndCall();
    ResetNonBlocking();
}

TEST(NonBlockingState, ListHoldsTheStreamTypesOnly) {
    for (int32_t type : {0x1000, 0x10C8, 0x0754, 0x9A1F, 0x870A, 0x7103}) {
        EXPECT_TRUE(IsNonBlockingIType(type)) << std::hex << type;
    }
    for (int32_t type : {0, 0x1006, 0x5004, 0x9A20, -0x1002, 0x11002}) {
        EXPECT_FALSE(IsNonBlockingIType(type)) << std::hex << type;
    }
}

TEST(ErrorQueue, RefusesNullAndOverflowAndDropsTheOldestOnlyThroughTheContext) {
    ErrorQueue queue;
    EXPECT_EQ(queue.Push(nullptr), -1);
    for (int32_t i = 0; i < ErrorQueue::kCapacity; ++i) {
        ErrorRecordPtr record(new ErrorRecord);
        record->port = static_cast<int16_t>(i & 0x7FFF);
        ASSERT_EQ(queue.Push(std::move(record)), 0);
    }
    EXPECT_TRUE(queue.IsFull());
    EXPECT_EQ(queue.Push(ErrorRecordPtr(new ErrorRecord)), -1);
    EXPECT_EQ(queue.Count(), ErrorQueue::kCapacity);
    EXPECT_EQ(queue.Pop()->port, 0);
    EXPECT_EQ(queue.First()->port, 1);
}

class NonBlockingLinkTest : public tbx50_test::EmulatorTest {
protected:
    void SetUp() override {
        ResetNonBlocking();
        ASSERT_NO_FATAL_FAILURE(StartEmulator(kTbx50Chassis));
        // The stand-in card below sends iTypes as message codes, which no card takes.
        emulator->ExpectUnknownCommands();
        ASSERT_EQ(QVSocketLink("127.0.0.1", emulator->Port()), 1);
        link = dynamic_cast<MessageLinkPort*>(CurrentLink());
        ASSERT_NE(link, nullptr);
        // User slots 0..3 are slot 2's ports, 4 and 5 slot 5's.
        for (int32_t slot : {2, 5}) {
            const int32_t model = link->Cards().GetCardModel(0, slot);
            ASSERT_GT(link->Cards().RemoveCard(0, slot), -1);
            ASSERT_EQ(link->Cards().AddDriver(std::make_unique<MessageCard>(0, slot, link, model)),
                      1);
        }
        g_callbacks = &callbacks;
        ASSERT_EQ(BKSetErrorCallback(RecordCallback), 0);
    }
    void TearDown() override {
        g_callbacks = nullptr;
        EmulatorTest::TearDown();
        ResetNonBlocking();
    }

    int32_t Set(int32_t iType, int32_t user_slot) {
        uint8_t record[64] = {static_cast<uint8_t>(user_slot)};
        return HTSetStructure(iType, 0, 0, 0, record, sizeof record, 0, user_slot, 0);
    }
    int32_t Sent(uint16_t code) {
        int32_t count = 0;
        for (const auto& request : emulator->Tbx50().Requests()) {
            count += (request[20] << 8 | request[21]) == code ? 1 : 0;
        }
        return count;
    }

    MessageLinkPort* link = nullptr;
    CallbackLog callbacks;
};

TEST_F(NonBlockingLinkTest, BurstErrorsReachEveryReportWithTheirPort) {
    emulator->Tbx50().SetErrorReply(kModify, {kBadCrc});
    ASSERT_EQ(BKSetNonBlockingMode(1), 0);
    // Every seventh call modifies a stream, and the card refuses it; the others are fine.
    std::vector<int32_t> failed_slots;
    for (int32_t call = 0; call < 30; ++call) {
        const bool modify = call % 7 == 3;
        const int32_t user_slot = call % 6;
        ASSERT_EQ(Set(modify ? kModify : kDefine, user_slot), 0) << call;
        if (modify) {
            failed_slots.push_back(user_slot);
        }
    }
    EXPECT_EQ(BKWaitForResponse(), -42);
    EXPECT_EQ(Sent(kDefine) + Sent(kModify), 30);
    // While the errors wait for the caller, a set call is refused without being sent.
    EXPECT_EQ(Set(kDefine, 0), -42);
    EXPECT_EQ(Sent(kDefine) + Sent(kModify), 30);

    ASSERT_EQ(callbacks.calls.size(), failed_slots.size());
    for (const auto& [code, text] : callbacks.calls) {
        EXPECT_EQ(code, kBadCrc);
        EXPECT_NE(text.find("BK_MOD_IP_STREAM"), std::string::npos) << text;
        EXPECT_NE(text.find("ERROR_BAD_CRC"), std::string::npos) << text;
    }
    ErrorListEntry last{};
    EXPECT_EQ(BKGetLastError(&last), 1);
    EXPECT_EQ(last.code, kBadCrc);
    EXPECT_STREQ(last.text, "ERROR_BAD_CRC");

    auto report = std::make_unique<BKErrorReport>();
    ASSERT_EQ(BKReportError(report.get()), static_cast<int32_t>(failed_slots.size()));
    EXPECT_EQ(report->count, failed_slots.size());
    for (size_t i = 0; i < failed_slots.size(); ++i) {
        const BKErrorReportEntry& entry = report->entries[i];
        EXPECT_EQ(entry.hub, 0);
        EXPECT_EQ(entry.slot, failed_slots[i]);
        EXPECT_EQ(entry.port, 0);
        EXPECT_EQ(entry.error_code, kBadCrc);
        EXPECT_STREQ(entry.description, "ERROR_BAD_CRC");
        // The record's own description: which structure the card refused.
        EXPECT_STREQ(entry.card_description, "BK_MOD_IP_STREAM");
        EXPECT_STREQ(entry.link_name, "127.0.0.1");
    }
    // Reported: the errors are gone and calls go through again.
    EXPECT_EQ(BKReportError(report.get()), 0);
    EXPECT_EQ(report->count, 0);
    EXPECT_EQ(Set(kDefine, 1), 0);
    EXPECT_EQ(BKWaitForResponse(), 0);
}

TEST_F(NonBlockingLinkTest, PeriodicCheckRefusesTheCallAfterThePeriod) {
    emulator->Tbx50().SetErrorReply(kModify, {kBadCrc});
    ASSERT_EQ(BKSetNonBlockingMode(1), 0);
    ASSERT_EQ(BKSetMaxNonBlockingCallsBeforeErrorCheck(5), 0);
    ASSERT_EQ(Set(kModify, 1), 0);
    for (int32_t call = 1; call < 5; ++call) {
        ASSERT_EQ(Set(kDefine, 0), 0);
    }
    // The error reply is in the receive queue once the controller has received it.
    ASSERT_EQ(BKWaitForResponse(), -42);
    auto report = std::make_unique<BKErrorReport>();
    ASSERT_EQ(BKReportError(report.get()), 1);

    // Now a reply with an error arrives without a wait; the sixth call sees it and stops.
    ASSERT_EQ(Set(kModify, 2), 0);
    link->MessageController()->Flush();
    for (int32_t call = 1; call < 5; ++call) {
        ASSERT_EQ(Set(kDefine, 0), 0);
    }
    link->MessageController()->Flush();
    const int32_t before = Sent(kDefine);
    EXPECT_EQ(Set(kDefine, 0), -42);
    EXPECT_EQ(Sent(kDefine), before);
}

TEST_F(NonBlockingLinkTest, BlockingCommandAfterNonBlockingOnesCollectsFirst) {
    emulator->Tbx50().SetErrorReply(kModify, {kBadCrc});
    ASSERT_EQ(BKSetNonBlockingMode(1), 0);
    ASSERT_EQ(Set(kModify, 0), 0);
    // The blocking command waits for the earlier replies and learns of their error.
    EXPECT_EQ(Set(kBlocking, 3), -42);
    EXPECT_EQ(callbacks.calls.size(), 1U);
    BKErrorReportEntry first{};
    EXPECT_EQ(BKReportFirstError(&first), 1);
    EXPECT_EQ(first.slot, 0);
    EXPECT_STREQ(first.description, "ERROR_BAD_CRC");
}

// A record whose first error is one of the library's own codes (a reply the link could not take)
// is reported under the library's name of that code, beside the record's description.
TEST_F(NonBlockingLinkTest, ALibraryCodeIsReportedByItsName) {
    for (const auto& [code, name] : {std::pair{-28, "COMMAND_RESPONSE_ERROR"},
                                     {-27, "SOCKET_TIMEOUT"},
                                     {-5, "DESCRIPTION_NOT_AVAILABLE"}}) {
        ErrorRecordPtr record(new ErrorRecord);
        record->slot = 3;
        record->messages = {OutstandingMessage{}, OutstandingMessage{}};
        record->messages[1].error_code = code;
        std::strcpy(record->description, "BK_MOD_IP_STREAM");
        ASSERT_EQ(GetErrorQueue().Push(std::move(record)), 0);
        BKErrorReportEntry first{};
        ASSERT_EQ(BKReportFirstError(&first), 1);
        EXPECT_EQ(first.slot, 3);
        EXPECT_EQ(first.error_code, code);
        EXPECT_STREQ(first.description, name);
        EXPECT_STREQ(first.card_description, "BK_MOD_IP_STREAM");
        GetErrorQueue().Clear();
    }
}

TEST_F(NonBlockingLinkTest, BlockingErrorsAreQueuedButRaiseNoPendingError) {
    emulator->Tbx50().SetErrorReply(kBlocking, {kBadCrc});
    EXPECT_EQ(Set(kBlocking, 2), -33);
    EXPECT_EQ(BKWaitForResponse(), 0);
    EXPECT_EQ(Set(kDefine, 2), 0);
    auto report = std::make_unique<BKErrorReport>();
    ASSERT_EQ(BKReportError(report.get()), 1);
    EXPECT_EQ(report->entries[0].slot, 2);
    EXPECT_EQ(report->entries[0].error_code, kBadCrc);
}

TEST_F(NonBlockingLinkTest, RepliesThatCanNoLongerArriveAreDropped) {
    emulator->Tbx50().SetErrorReply(kModify, {kBadCrc});
    emulator->Tbx50().SetFault(kModify, chassis_sim::ReplyFault::Hold, 3);
    ASSERT_EQ(BKSetNonBlockingMode(1), 0);
    for (int32_t call = 0; call < 3; ++call) {
        ASSERT_EQ(Set(kModify, call), 0);
    }
    EXPECT_EQ(GetErrorQueue().Count(), 3);
    // The controller stops: the held replies will never come.
    link->MessageController()->SetHalted(true);
    EXPECT_EQ(BKWaitForResponse(), 0);
    EXPECT_EQ(GetErrorQueue().Count(), 0);
    EXPECT_TRUE(callbacks.calls.empty());
}

TEST_F(NonBlockingLinkTest, ReportsRefuseAMissingBufferAndAnEmptyQueueReportsNothing) {
    EXPECT_EQ(BKReportError(nullptr), -5);
    EXPECT_EQ(BKReportFirstError(nullptr), -5);
    auto report = std::make_unique<BKErrorReport>();
    report->count = 99;
    EXPECT_EQ(BKReportError(report.get()), 0);
    EXPECT_EQ(report->count, 0);
    BKErrorReportEntry first{};
    EXPECT_EQ(BKReportFirstError(&first), 0);
}

TEST_F(NonBlockingLinkTest, LevelThreeReportsPassTheSpeedTextToTheCallback) {
    EXPECT_EQ(link->ReportToCallback(2, -1101), 2);
    EXPECT_EQ(link->ReportToCallback(3, -1101), 7);
    EXPECT_EQ(link->ReportToCallback(3, -5), 7);
    ASSERT_EQ(callbacks.calls.size(), 2U);
    EXPECT_EQ(callbacks.calls[0].second, "MII extended capability not supported");
    EXPECT_EQ(callbacks.calls[1].second, "");
    ASSERT_EQ(BKSetErrorCallback(nullptr), 0);
    EXPECT_EQ(link->ReportToCallback(3, -1100), 0);
}

// The same chassis behind a link whose message controller runs on a clock the test moves, so
// that a reply can come after its message has timed out.
class NonBlockingLateReplyTest : public tbx50_test::EmulatorTest {
protected:
    void SetUp() override {
        ResetNonBlocking();
        ASSERT_NO_FATAL_FAILURE(StartEmulator(kTbx50Chassis));
        // The stand-in card below sends iTypes as message codes, which no card takes.
        emulator->ExpectUnknownCommands();
        auto made = std::make_unique<MessageLinkPort>(
            ProcessSession(), "127.0.0.1", emulator->Port(), AF_INET, SOCK_STREAM, 0, clock);
        link = made.get();
        link->SetReservationMode(1);
        ASSERT_GE(link->Connect(tbx50_test::kVersionReply, 0, 0), 0);
        const int32_t model = link->Cards().GetCardModel(0, 2);
        ASSERT_GT(link->Cards().RemoveCard(0, 2), -1);
        ASSERT_EQ(link->Cards().AddDriver(std::make_unique<MessageCard>(0, 2, link, model)), 1);
        MakeCurrent(std::move(made));
        g_callbacks = &callbacks;
        ASSERT_EQ(BKSetErrorCallback(RecordCallback), 0);
    }
    void TearDown() override {
        g_callbacks = nullptr;
        EmulatorTest::TearDown();
        ResetNonBlocking();
    }
    // Enters the link in the link table as its only, current row.
    static void MakeCurrent(std::unique_ptr<MessageLinkPort> made) {
        LinkRow& row = Row(0);
        row.kind = LinkRow::kSocket;
        row.host = std::make_unique<std::string>("127.0.0.1");
        row.com_port = LinkRow::kSocketComPort;
        row.command_check = 1;
        row.link = std::move(made);
        State().current_link.store(0);
        State().total_links.store(1);
    }

    msglink_test::ManualClock clock;
    MessageLinkPort* link = nullptr;
    CallbackLog callbacks;
};

TEST_F(NonBlockingLateReplyTest, CleanReplyAfterItsTimeOutIsNoError) {
    emulator->Tbx50().SetFault(kDefine, chassis_sim::ReplyFault::Hold);
    ASSERT_EQ(BKSetNonBlockingMode(1), 0);
    uint8_t record[64] = {};
    ASSERT_EQ(HTSetStructure(kDefine, 0, 0, 0, record, sizeof record, 0, 0, 0), 0);
    ASSERT_EQ(GetErrorQueue().Count(), 1);
    // Once sent, the message times out unanswered; its reply, without error, comes afterwards.
    ASSERT_TRUE(msglink_test::WaitUntil([&] {
        for (const auto& request : emulator->Tbx50().Requests()) {
            if ((request[20] << 8 | request[21]) == kDefine) {
                return true;
            }
        }
        return false;
    }));
    clock.Advance(60 * 1000);
    ASSERT_TRUE(msglink_test::WaitUntil([&] {
        const CardList& cards = link->MessageController()->Cards();
        for (auto card = cards.Begin(); !card.AtEnd(); card.Next()) {
            if (!card.Current().outstanding.IsEmpty()) {
                return false;
            }
        }
        return true;
    }));
    emulator->ReleaseHeldReplies();
    ASSERT_TRUE(msglink_test::WaitUntil(
        [&] { return link->MessageController()->ReceiveQueue().Count() > 0; }));

    EXPECT_EQ(BKWaitForResponse(), 0);
    EXPECT_EQ(GetErrorQueue().Count(), 0);
    EXPECT_TRUE(callbacks.calls.empty());
    auto report = std::make_unique<BKErrorReport>();
    EXPECT_EQ(BKReportError(report.get()), 0);
    EXPECT_EQ(HTSetStructure(kDefine, 0, 0, 0, record, sizeof record, 0, 1, 0), 0);
}

TEST(ErrorExports, WithoutALinkOrOnATextLink) {
    ResetNonBlocking();
    EXPECT_EQ(BKSetMaxNonBlockingCallsBeforeErrorCheck(0), -2);
    EXPECT_EQ(BKWaitForResponse(), -2);
    EXPECT_EQ(BKSetNonBlockingMode(1), 0);
    EXPECT_EQ(GetNonBlockingState().Mode(), 1);
    chassis_sim::ChassisEmulator emulator;
    std::string error;
    ASSERT_TRUE(emulator.Start(0, error)) << error;
    ASSERT_EQ(QVSocketLink("127.0.0.1", emulator.Port()), 1);
    auto report = std::make_unique<BKErrorReport>();
    EXPECT_EQ(BKReportError(report.get()), -30);
    EXPECT_EQ(BKReportFirstError(&report->entries[0]), -30);
    ErrorList list{};
    EXPECT_EQ(BKGetLastError(&list), -30);
    EXPECT_EQ(TBXGetLastError(&list), -30);
    EXPECT_EQ(BKSetMaxNonBlockingCallsBeforeErrorCheck(0), 0);
    EXPECT_EQ(GetNonBlockingState().CheckPeriod(), 50U);
    // In non-blocking mode a text link has no controller to wait for.
    EXPECT_EQ(BKWaitForResponse(), 0);
    CloseAllLinks();
    emulator.Stop();
    ResetNonBlocking();
}

} // namespace

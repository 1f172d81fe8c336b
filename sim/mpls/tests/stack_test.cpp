// The signalling stack stand-in on its own: run time, object table, and the simulated peer's
// answers through recording callbacks.
#include "mpls/hjlms.h"
#include "mpls/sim_peer.h"

#include <gtest/gtest.h>

#include <mutex>
#include <thread>
#include <vector>

namespace {

struct Seen {
    std::mutex mutex;
    std::vector<hj_lpe_req_t> lpe;
    std::vector<std::uint32_t> notify;
    std::vector<std::thread::id> threads;
    std::uint32_t outIf = 7;
};
Seen seen;

int32_t Lpe(void* r) {
    auto* req = static_cast<hj_lpe_req_t*>(r);
    std::lock_guard lock(seen.mutex);
    if (req->code == 0) {
        req->user_handle_len = 4;
        req->user_handle[0] = 0xAB;
    }
    seen.lpe.push_back(*req);
    seen.threads.push_back(std::this_thread::get_id());
    return HJLMS_OK;
}
void Notify(void* e) {
    std::lock_guard lock(seen.mutex);
    seen.notify.push_back(static_cast<hj_notify_event_t*>(e)->code);
}
int32_t Rdb(void* r) {
    auto* req = static_cast<hj_rdb_req_t*>(r);
    std::lock_guard lock(seen.mutex);
    req->out_if_index = seen.outIf;
    return HJLMS_OK;
}
int32_t Refuse(void*) { return HJLMS_FAIL; }

class Stack : public ::testing::Test {
protected:
    void SetUp() override {
        {
            std::lock_guard lock(seen.mutex);
            seen.lpe.clear();
            seen.notify.clear();
            seen.threads.clear();
        }
        mpls_sim::Configure({});
        mpls_sim::ClearFailures();
        mpls_sim::ClearRecords();
        ASSERT_EQ(HJLMS_OK, hjlms_timer_init());
        ASSERT_EQ(HJLMS_OK, hjlms_pool_create());
        void* box = hjlms_mem_alloc(4, 0);
        ASSERT_EQ(HJLMS_OK, hjlms_mailbox_create(box));
        hjlms_task_t* task = hjlms_task_create(hjlms_mailbox_dispatch, box, "LMS", 0, 8192);
        ASSERT_EQ(HJLMS_OK, hjlms_task_start(task));
        hjlms_create_rec_t rec{};
        rec.instance = 1;
        rec.notify = {Notify, 1, 1};
        rec.lpe = {Lpe, 1, 1};
        rec.tep = {Refuse, 1, 1};
        rec.rdb = {Rdb, 1, 1};
        rec.pcm = {Refuse, 1, 1};
        rec.mailbox = box;
        inst_ = hjlms_create(&rec);
        ASSERT_NE(nullptr, inst_);
        EXPECT_EQ(nullptr, hjlms_create(&rec)); // one instance per process
        ASSERT_EQ(HJLMS_OK, hjlms_add_pw_label_range(inst_, 16, 17));
    }
    void TearDown() override {
        EXPECT_EQ(HJLMS_OK, hjlms_pool_destroy()); // joins the task
        EXPECT_EQ(HJLMS_OK, hjlms_timer_term());
    }
    int32_t Sender(std::uint32_t session, std::uint16_t tunnel) {
        hjrsvp_tspec_t tspec{3, 0, 1496, 0, 0, 0, 0, 0};
        hjrsvp_sender_req_t req{};
        req.instance = inst_;
        req.session = session;
        req.tunnel_id = tunnel;
        req.ext_tunnel_id = 9;
        req.sender = 0x0A000001;
        req.tspec = &tspec;
        return hjrsvp_lsp_sender(&req);
    }
    hjlms_instance_t* inst_ = nullptr;
};

TEST_F(Stack, SenderIsRoutedAndGrantedOnTheTaskThread) {
    ASSERT_EQ(HJLMS_OK, Sender(0x0A010001, 5));
    ASSERT_TRUE(mpls_sim::WaitIdle());
    std::lock_guard lock(seen.mutex);
    ASSERT_EQ(1u, seen.lpe.size());
    EXPECT_EQ(0u, seen.lpe[0].code);
    EXPECT_EQ(16u, seen.lpe[0].label);
    EXPECT_EQ(7u, seen.lpe[0].out_if_index);
    EXPECT_EQ(5, seen.lpe[0].tunnel_id);
    EXPECT_NE(std::this_thread::get_id(), seen.threads[0]);
    EXPECT_EQ(mpls_sim::TaskThread(), seen.threads[0]);
}

TEST_F(Stack, DeletingABoundSenderUnbindsWithItsUserHandle) {
    ASSERT_EQ(HJLMS_OK, Sender(0x0A010001, 5));
    ASSERT_TRUE(mpls_sim::WaitIdle());
    EXPECT_EQ(HJLMS_OK, hjrsvp_lsp_sender_delete(inst_, 0x0A010001, 5, 9, 0x0A000001, 0));
    EXPECT_EQ(HJLMS_FAIL, hjrsvp_lsp_sender_delete(inst_, 0x0A010001, 5, 9, 0x0A000001, 0));
    ASSERT_TRUE(mpls_sim::WaitIdle());
    std::lock_guard lock(seen.mutex);
    ASSERT_EQ(2u, seen.lpe.size());
    EXPECT_EQ(3u, seen.lpe[1].code);
    EXPECT_EQ(0xAB, seen.lpe[1].user_handle[0]);
}

TEST_F(Stack, RefusalsRejectionsHeldGrantsAndAnExhaustedRange) {
    mpls_sim::RejectNext(1);
    EXPECT_EQ(HJLMS_FAIL, Sender(0x0A010001, 1));
    mpls_sim::RefuseNext(1);
    EXPECT_EQ(HJLMS_OK, Sender(0x0A010002, 2));
    ASSERT_TRUE(mpls_sim::WaitIdle());
    {
        std::lock_guard lock(seen.mutex);
        EXPECT_TRUE(seen.lpe.empty());
        EXPECT_EQ(std::vector<std::uint32_t>{3}, seen.notify); // PATHERR
    }
    mpls_sim::Configure({std::chrono::milliseconds(0), false, true});
    for (std::uint16_t t = 3; t < 6; ++t)
        EXPECT_EQ(HJLMS_OK, Sender(0x0A010000u + t, t));
    ASSERT_TRUE(mpls_sim::WaitIdle());
    EXPECT_EQ(3u, mpls_sim::GrantPending());
    ASSERT_TRUE(mpls_sim::WaitIdle());
    std::lock_guard lock(seen.mutex);
    EXPECT_EQ(2u, seen.lpe.size());    // the range 16 to 17 had two labels
    EXPECT_EQ(2u, seen.notify.size()); // the third grant found no label: an error notify
}

TEST_F(Stack, ObjectTableRowsAndResults) {
    std::uint32_t v = HJ_ROW_CREATE_AND_WAIT;
    const std::uint32_t key[2] = {1, 2};
    EXPECT_EQ(HJLMS_OK, hjlms_set_object(inst_, 27, key, 2, &v, 4));
    v = HJ_ROW_NOT_IN_SERVICE;
    EXPECT_EQ(HJLMS_OK, hjlms_set_object(inst_, 27, key, 2, &v, 4));
    std::uint32_t got = 0;
    EXPECT_EQ(HJLMS_OK, hjlms_get_object(inst_, 27, key, 2, &got, 4));
    EXPECT_EQ(2u, got);
    v = 9;
    EXPECT_EQ(HJLMS_NOT_SETTABLE, hjlms_set_object(inst_, 27, key, 2, &v, 4));
    mpls_sim::FailObject(16, 2);
    EXPECT_EQ(2, hjlms_set_object(inst_, 16, key, 2, &v, 4));
    EXPECT_EQ(HJLMS_ID_OUT_OF_RANGE, hjlms_set_object(inst_, 0, key, 2, &v, 4));
    EXPECT_EQ(HJLMS_FAIL, hjlms_set_object(nullptr, 16, key, 2, &v, 4));
    EXPECT_EQ(HJLMS_OK, hjlms_get_object(inst_, 2, nullptr, 0, &got, 4));
    EXPECT_NE(0u, got); // the LSR's LDP identifier
}

} // namespace

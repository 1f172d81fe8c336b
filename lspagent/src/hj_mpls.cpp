// Signalling stack start-up and shut-down: run-time services, the mailbox task, the one
// stack instance with the daemon's callbacks, the stack log and the label range.
#include "protocols.h"
#include "record.h"

#include "cardsvc/cardsvc.h"

#include <atomic>

namespace lspagent {
namespace {

constexpr const char* kUnit = "hj_mpls";
constexpr std::uint32_t kLabelLow = 16;
constexpr std::uint32_t kLabelHigh = 0xFFFFF;

std::atomic<hjlms_instance_t*> instance{nullptr};

} // namespace

std::atomic<bool> stack_log_enabled{false};

int hj_mpls_init() {
    LSP_TRACE();
    if (hjlms_timer_init() != HJLMS_OK) {
        LSP_RECORD(kFailure, "can not init hj timer\n");
        return -1;
    }
    if (hjlms_pool_create() != HJLMS_OK) {
        LSP_RECORD(kFailure, "can not create hj mem pool\n");
        hjlms_timer_term();
        return -1;
    }
    return 1;
}

int hj_mpls_term() {
    LSP_TRACE();
    instance = nullptr; // the instance lives in the pool that goes now
    hjlms_pool_destroy();
    hjlms_timer_term();
    return 1;
}

void* hj_create_ipc() {
    LSP_TRACE();
    void* mailbox = hjlms_mem_alloc(4, 0);
    if (!mailbox) {
        LSP_RECORD(kFailure, "FAILED: can not alloc mem for hj mail box\n");
        return nullptr;
    }
    if (hjlms_mailbox_create(mailbox) != HJLMS_OK) {
        LSP_RECORD(kFailure, "FAILED: can not create hj mail box\n");
        return nullptr;
    }
    hjlms_task_t* task = hjlms_task_create(hjlms_mailbox_dispatch, mailbox, "LMS", 0, 8192);
    if (!task) {
        hjlms_mailbox_destroy(mailbox, nullptr);
        return nullptr;
    }
    hjlms_mailbox_use(mailbox);
    if (hjlms_task_start(task) != HJLMS_OK) {
        hjlms_task_delete(task);
        hjlms_mailbox_destroy(mailbox, nullptr);
        return nullptr;
    }
    return mailbox;
}

int hj_instance_create(std::uint32_t number) {
    LSP_TRACE();
    const auto inst = static_cast<std::uint8_t>(number);
    hjlms_create_rec_t rec{};
    rec.instance = number;
    rec.notify = {hj_notify, 1, inst};
    rec.lpe = {hj_lpe, 1, inst};
    rec.tep = {hj_tep, 1, inst};
    rec.ip_sock = {hjlms_ip_sock_service, 1, inst};
    rec.sys_svc = {hjlms_sys_service, 1, inst};
    rec.rdb = {hj_rdb, 1, inst};
    rec.pcm = {hj_pcm_request, 1, inst};
    rec.mailbox = hj_create_ipc();
    if (!rec.mailbox) {
        LSP_RECORD(kFailure, "FAILED: Cannot create ipc mailbox thread.\n");
        return -1;
    }
    hjlms_instance_t* made = hjlms_create(&rec);
    if (!made) {
        LSP_RECORD(kFailure, "FAILED: Cannot create MPLS stack instance.\n");
        return -1;
    }
    instance = made;
    if (stack_log_enabled) {
        char log[512];
        if (card_root_path("/tmp/mpls.log", log, sizeof log) != 0 ||
            hjlms_open_log(made, log, "") != HJLMS_OK) {
            LSP_RECORD(kDetail, "FAILED: Cannot create logfile.\n");
            return -1;
        }
        if (hjlms_set_logmask(made, 0xFFFFFFFFu) != HJLMS_OK) {
            LSP_RECORD(kDetail, "FAILED: Cannot set logmask.\n");
            return -1;
        }
    }
    if (hjlms_add_pw_label_range(made, kLabelLow, kLabelHigh) != HJLMS_OK) {
        LSP_RECORD(kDetail, "FAILED: Cannot add platform-wide label range.\n");
        return -1;
    }
    return 1;
}

int hj_instance_destroy() {
    LSP_TRACE();
    if (hjlms_destroy(instance) != HJLMS_OK) {
        LSP_RECORD(kDetail, "FAILED: Cannot destroy MPLS stack instance.\n");
        return -1;
    }
    instance = nullptr;
    return 1;
}

hjlms_instance_t* hj_instance_get() { return instance; }

} // namespace lspagent

// The stack maps its interface indexes and labels to the daemon's through these; the daemon
// uses the stack's values as they are.
extern "C" uint32_t hj_user_map_if_index(uint32_t value) { return value; }
extern "C" uint32_t hj_user_map_label(uint32_t value) { return value; }

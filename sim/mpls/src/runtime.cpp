// Run-time services of the signalling stack: a memory pool, mailboxes served by task threads
// and a timer service. Jobs never run with the run time's lock held.
#include "runtime.h"

#include "mpls/hjlms.h"

#include <condition_variable>
#include <cstring>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

struct hjlms_task {
    hjlms_task_entry_t entry;
    void* arg;
    std::string name;
    std::thread thread;
};

namespace mpls_sim::detail {
namespace {

struct Mailbox {
    std::deque<Job> queue;
    bool stopped = false;
    bool busy = false;
};

struct Runtime {
    std::mutex mutex;
    std::condition_variable changed;
    bool timerRunning = false;
    bool timerStop = false;
    std::thread timer;
    std::multimap<std::chrono::steady_clock::time_point, Job> timed;
    bool pool = false;
    std::vector<std::unique_ptr<char[]>> memory;
    std::map<void*, Mailbox> mailboxes;
    std::vector<std::unique_ptr<hjlms_task>> tasks;
    void* bound = nullptr;
    std::thread::id taskThread;
};

Runtime& R() {
    static Runtime r;
    return r;
}

bool Idle(Runtime& r) {
    if (!r.timed.empty())
        return false;
    for (auto& [cell, box] : r.mailboxes)
        if (!box.queue.empty() || box.busy)
            return false;
    return true;
}

void TimerLoop() {
    Runtime& r = R();
    std::unique_lock lock(r.mutex);
    while (!r.timerStop) {
        if (r.timed.empty()) {
            r.changed.wait(lock);
            continue;
        }
        auto due = r.timed.begin()->first;
        if (std::chrono::steady_clock::now() < due) {
            r.changed.wait_until(lock, due);
            continue;
        }
        Job job = std::move(r.timed.begin()->second);
        r.timed.erase(r.timed.begin());
        auto box = r.mailboxes.find(r.bound);
        if (box != r.mailboxes.end() && !box->second.stopped)
            box->second.queue.push_back(std::move(job));
        r.changed.notify_all();
    }
}

void StopMailboxes(Runtime& r, std::unique_lock<std::mutex>& lock) {
    for (auto& [cell, box] : r.mailboxes)
        box.stopped = true;
    r.changed.notify_all();
    std::vector<std::unique_ptr<hjlms_task>> tasks;
    tasks.swap(r.tasks);
    lock.unlock();
    for (auto& t : tasks)
        if (t->thread.joinable())
            t->thread.join();
    lock.lock();
}

} // namespace

bool Post(Job job) {
    Runtime& r = R();
    std::lock_guard lock(r.mutex);
    auto box = r.mailboxes.find(r.bound);
    if (box == r.mailboxes.end() || box->second.stopped)
        return false;
    box->second.queue.push_back(std::move(job));
    r.changed.notify_all();
    return true;
}

bool PostAfter(std::chrono::milliseconds delay, Job job) {
    if (delay.count() <= 0)
        return Post(std::move(job));
    Runtime& r = R();
    std::lock_guard lock(r.mutex);
    if (!r.timerRunning || !r.bound)
        return false;
    r.timed.emplace(std::chrono::steady_clock::now() + delay, std::move(job));
    r.changed.notify_all();
    return true;
}

bool WaitIdle(std::chrono::milliseconds timeout) {
    Runtime& r = R();
    std::unique_lock lock(r.mutex);
    return r.changed.wait_for(lock, timeout, [&] { return Idle(r); });
}

std::thread::id TaskThread() {
    std::lock_guard lock(R().mutex);
    return R().taskThread;
}

void BindMailbox(void* cell) {
    std::lock_guard lock(R().mutex);
    R().bound = cell;
}

} // namespace mpls_sim::detail

using namespace mpls_sim::detail;

extern "C" {

int32_t hjlms_timer_init(void) {
    Runtime& r = R();
    std::lock_guard lock(r.mutex);
    if (r.timerRunning)
        return HJLMS_FAIL;
    r.timerStop = false;
    r.timerRunning = true;
    r.timer = std::thread(TimerLoop);
    return HJLMS_OK;
}

int32_t hjlms_timer_term(void) {
    Runtime& r = R();
    std::thread timer;
    {
        std::lock_guard lock(r.mutex);
        if (!r.timerRunning)
            return HJLMS_OK;
        r.timerStop = true;
        r.timerRunning = false;
        r.timed.clear();
        timer.swap(r.timer);
        r.changed.notify_all();
    }
    timer.join();
    return HJLMS_OK;
}

int32_t hjlms_pool_create(void) {
    std::lock_guard lock(R().mutex);
    if (R().pool)
        return HJLMS_FAIL;
    R().pool = true;
    return HJLMS_OK;
}

int32_t hjlms_pool_destroy(void) {
    Runtime& r = R();
    std::unique_lock lock(r.mutex);
    if (!r.pool)
        return HJLMS_FAIL;
    StopMailboxes(r, lock); // no task runs a job once the pool is gone
    r.mailboxes.clear();
    r.memory.clear();
    r.bound = nullptr;
    r.pool = false;
    r.taskThread = {};
    lock.unlock();
    DestroyInstanceState();
    r.changed.notify_all();
    return HJLMS_OK;
}

void* hjlms_mem_alloc(uint32_t len, uint32_t) {
    std::lock_guard lock(R().mutex);
    if (!R().pool || len == 0)
        return nullptr;
    R().memory.push_back(std::make_unique<char[]>(len));
    return R().memory.back().get();
}

int32_t hjlms_mailbox_create(void* cell) {
    std::lock_guard lock(R().mutex);
    if (!cell || R().mailboxes.count(cell))
        return HJLMS_FAIL;
    R().mailboxes[cell];
    return HJLMS_OK;
}

int32_t hjlms_mailbox_use(void* cell) {
    std::lock_guard lock(R().mutex);
    return R().mailboxes.count(cell) ? HJLMS_OK : HJLMS_FAIL;
}

int32_t hjlms_mailbox_destroy(void* cell, void*) {
    Runtime& r = R();
    std::lock_guard lock(r.mutex);
    auto box = r.mailboxes.find(cell);
    if (box == r.mailboxes.end())
        return HJLMS_FAIL;
    box->second.stopped = true; // its task, if any, leaves when it sees this
    box->second.queue.clear();
    r.changed.notify_all();
    return HJLMS_OK;
}

void hjlms_mailbox_dispatch(void* mailbox) {
    Runtime& r = R();
    std::unique_lock lock(r.mutex);
    r.taskThread = std::this_thread::get_id();
    for (;;) {
        auto box = r.mailboxes.find(mailbox);
        if (box == r.mailboxes.end() || box->second.stopped)
            return;
        if (box->second.queue.empty()) {
            r.changed.wait(lock);
            continue;
        }
        Job job = std::move(box->second.queue.front());
        box->second.queue.pop_front();
        box->second.busy = true;
        lock.unlock();
        job();
        lock.lock();
        box = r.mailboxes.find(mailbox);
        if (box != r.mailboxes.end())
            box->second.busy = false;
        r.changed.notify_all();
    }
}

hjlms_task_t* hjlms_task_create(hjlms_task_entry_t entry, void* arg, const char* name, uint32_t,
                                uint32_t) {
    if (!entry)
        return nullptr;
    std::lock_guard lock(R().mutex);
    R().tasks.push_back(
        std::unique_ptr<hjlms_task>(new hjlms_task{entry, arg, name ? name : "", {}}));
    return R().tasks.back().get();
}

int32_t hjlms_task_start(hjlms_task_t* task) {
    std::lock_guard lock(R().mutex);
    if (!task || task->thread.joinable())
        return HJLMS_FAIL;
    task->thread = std::thread([task] { task->entry(task->arg); });
    return HJLMS_OK;
}

int32_t hjlms_task_delete(hjlms_task_t* task) {
    std::unique_lock lock(R().mutex);
    auto& tasks = R().tasks;
    for (auto it = tasks.begin(); it != tasks.end(); ++it) {
        if (it->get() != task)
            continue;
        auto owned = std::move(*it);
        tasks.erase(it);
        lock.unlock();
        if (owned->thread.joinable())
            owned->thread.join();
        return HJLMS_OK;
    }
    return HJLMS_FAIL;
}

} // extern "C"

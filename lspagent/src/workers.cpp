#include "workers.h"

#include <chrono>
#include <condition_variable>
#include <list>
#include <mutex>
#include <thread>

namespace lspagent {
namespace {

struct Worker {
    std::thread thread;
    std::atomic<bool> done{false};
};

struct WorkerState {
    std::mutex mutex;
    std::condition_variable wake;
    bool stopping = false;
    std::list<Worker> workers;
    std::function<void(std::uint32_t)> pauseHook;
    std::atomic<int> establishing{0};
};

WorkerState& State() {
    static WorkerState state;
    return state;
}

void JoinFinished(WorkerState& s, std::unique_lock<std::mutex>& lock) {
    std::list<Worker> finished;
    for (auto it = s.workers.begin(); it != s.workers.end();) {
        auto next = std::next(it);
        if (it->done)
            finished.splice(finished.end(), s.workers, it);
        it = next;
    }
    lock.unlock();
    for (auto& w : finished)
        w.thread.join();
    lock.lock();
}

} // namespace

bool StartWorker(std::function<void()> body) {
    auto& s = State();
    std::unique_lock lock(s.mutex);
    if (s.stopping)
        return false;
    JoinFinished(s, lock);
    Worker& w = s.workers.emplace_back();
    try {
        w.thread = std::thread([body = std::move(body), &w] {
            body();
            std::lock_guard done(State().mutex);
            w.done = true;
            State().wake.notify_all();
        });
    } catch (const std::system_error&) {
        s.workers.pop_back();
        return false;
    }
    return true;
}

void Pause(std::uint32_t usec) {
    auto& s = State();
    std::unique_lock lock(s.mutex);
    if (s.pauseHook) {
        auto hook = s.pauseHook;
        lock.unlock();
        hook(usec);
        return;
    }
    s.wake.wait_for(lock, std::chrono::microseconds(usec), [&] { return s.stopping; });
}

void StopWorkers() {
    auto& s = State();
    std::list<Worker> all;
    {
        std::lock_guard lock(s.mutex);
        s.stopping = true;
        all.swap(s.workers);
    }
    s.wake.notify_all();
    for (auto& w : all)
        w.thread.join();
    std::lock_guard lock(s.mutex);
    s.stopping = false;
}

bool WaitWorkers(std::chrono::milliseconds timeout) {
    auto& s = State();
    std::unique_lock lock(s.mutex);
    return s.wake.wait_for(lock, timeout, [&] {
        for (auto& w : s.workers)
            if (!w.done)
                return false;
        return true;
    });
}

bool StoppingWorkers() {
    std::lock_guard lock(State().mutex);
    return State().stopping;
}

void SetPauseHook(std::function<void(std::uint32_t usec)> hook) {
    std::lock_guard lock(State().mutex);
    State().pauseHook = std::move(hook);
}

bool EstablishIdle() { return State().establishing.load() == 0; }
void EstablishBegin() { ++State().establishing; }
void EstablishEnd() { --State().establishing; }

} // namespace lspagent

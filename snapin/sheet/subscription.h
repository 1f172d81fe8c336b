// Subscriptions to a list of subscribers: the handle a subscriber holds, which ends the
// subscription when it goes, and the list that calls its subscribers in the order they came.
#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace wickmere {

// What a subscription ends: the list it was taken on.
class SubscriberRegistry {
public:
    virtual ~SubscriberRegistry() = default;
    // Takes the subscriber of that number off the list; nothing when it is not on it.
    virtual void Forget(uint64_t id) = 0;
};

// A subscriber's hold on its place in a list: moved, never copied; the subscriber is off the
// list once the handle is ended or destroyed, and is never called after. A handle that outlives
// its list ends nothing.
class Subscription {
public:
    Subscription() = default;
    Subscription(std::weak_ptr<SubscriberRegistry> registry, uint64_t id)
        : registry_(std::move(registry)), id_(id) {}
    Subscription(Subscription&& other) noexcept
        : registry_(std::move(other.registry_)), id_(std::exchange(other.id_, 0)) {}
    Subscription& operator=(Subscription&& other) noexcept {
        if (this != &other) {
            End();
            registry_ = std::move(other.registry_);
            id_ = std::exchange(other.id_, 0);
        }
        return *this;
    }
    Subscription(const Subscription&) = delete;
    Subscription& operator=(const Subscription&) = delete;
    ~Subscription() { End(); }

    void End() {
        if (const std::shared_ptr<SubscriberRegistry> registry = registry_.lock()) {
            registry->Forget(id_);
        }
        registry_.reset();
        id_ = 0;
    }

private:
    std::weak_ptr<SubscriberRegistry> registry_;
    uint64_t id_ = 0;
};

// The subscribers of one topic, called in the order they subscribed. A subscriber whose
// subscription ends while the list is delivering is not called after (even when an earlier
// subscriber ended it); one that subscribes while the list is delivering hears the next
// delivery. Made only as a shared object, so that its subscriptions can tell when it is gone.
template <class Subscriber>
class SubscriberList final : public SubscriberRegistry,
                             public std::enable_shared_from_this<SubscriberList<Subscriber>> {
public:
    static std::shared_ptr<SubscriberList> Make() {
        return std::shared_ptr<SubscriberList>(new SubscriberList);
    }

    [[nodiscard]] Subscription Add(Subscriber subscriber) {
        const uint64_t id = nextId_++;
        entries_.push_back({id, std::make_shared<const Subscriber>(std::move(subscriber))});
        return {this->weak_from_this(), id};
    }

    void Forget(uint64_t id) override {
        std::erase_if(entries_, [id](const Entry& e) { return e.id == id; });
    }

    // Hands each subscriber to `visit`, in order. The subscribers on the list when the delivery
    // starts are kept alive for it, so a subscriber may end its own subscription, or another's.
    template <class Visit> void ForEach(Visit visit) const {
        const auto keep = this->shared_from_this(); // a subscriber may drop the list's owner
        const std::vector<Entry> delivery = entries_;
        for (const Entry& e : delivery) {
            if (Holds(e.id)) {
                visit(*e.subscriber);
            }
        }
    }

private:
    struct Entry {
        uint64_t id;
        std::shared_ptr<const Subscriber> subscriber;
    };

    SubscriberList() = default;

    bool Holds(uint64_t id) const {
        return std::ranges::any_of(entries_, [id](const Entry& e) { return e.id == id; });
    }

    std::vector<Entry> entries_;
    uint64_t nextId_ = 1;
};

} // namespace wickmere

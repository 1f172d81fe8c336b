/*
 * Checks how the bus passes a changed code on: first to the set-up step given at construction,
 * then to the reloads that follow that code, then to the general listeners. Views of the flow list
 * and of the learned networks are reached through calls of their own. Each subscription lives as
 * long as its handle, which can be ended, moved or destroyed, even while a delivery is running.
 * The later tests fix what happens then, and when a handle outlives the bus.
 */
#include "sheet/change_bus.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace wickmere_test {
namespace {

using namespace wickmere;

constexpr int32_t kCode = 20003;
constexpr int32_t kOtherCode = 20007;

TEST(ChangeBus, DeliversTheSetupStepThenTheReloadsInOrderThenTheListeners) {
    std::vector<std::string> heard;
    ChangeBus bus([&](int32_t code) { heard.push_back("setup " + std::to_string(code)); });
    Subscriptions held;
    // Subscribed before the pages but heard after them: the kind of subscription sets the order,
    // and among reloads the order of subscribing does.
    held.emplace_back(
        bus.Listen([&](int32_t code) { heard.push_back("listener " + std::to_string(code)); }));
    held.emplace_back(bus.Follow(kCode, [&] { heard.emplace_back("first page"); }));
    held.emplace_back(bus.Follow(kOtherCode, [&] { heard.emplace_back("other code"); }));
    held.emplace_back(bus.Follow(kCode, [&] { heard.emplace_back("second page"); }));
    // Not a count of receivers: two reloads and a listener hear this, and a bus without
    // subscribers answers 1 as well.
    EXPECT_EQ(bus.Publish(kCode), 1);
    EXPECT_EQ(heard, (std::vector<std::string>{"setup 20003", "first page", "second page",
                                               "listener 20003"}));
}

TEST(ChangeBus, AnEndedSubscriptionIsNeverCalled) {
    ChangeBus bus;
    int32_t reloads = 0;
    int32_t redraws = 0;
    std::vector<int32_t> gateways;
    Subscription reload = bus.Follow(kCode, [&] { ++reloads; });
    Subscription shown = bus.ShowFlowList({.redraw = [&] { ++redraws; }});
    // Held in an optional so that reset() can destroy the handle, the third way of ending a
    // subscription next to End and End after a move.
    std::optional<Subscription> networks = bus.ShowLearnedNetworks(
        {.add = [](int32_t, const FlowIPv4NetworkEntry&, int32_t) { return true; },
         .showGateway = [&](int32_t port, int32_t) { gateways.push_back(port); }});
    bus.Publish(kCode);
    bus.RedrawFlowList();
    bus.ShowLearnedGateway(4, 0);
    EXPECT_TRUE(bus.AddLearnedNetwork(4, FlowIPv4NetworkEntry{}, 0));

    reload.End();
    // The move takes the subscription along, so ending the new handle stops the redraws.
    Subscription moved = std::move(shown);
    moved.End();
    networks.reset();
    bus.Publish(kCode);
    bus.RedrawFlowList();
    bus.ShowLearnedGateway(5, 0);
    EXPECT_EQ(reloads, 1);
    EXPECT_EQ(redraws, 1);
    EXPECT_EQ(gateways, (std::vector<int32_t>{4}));
    // Nobody shows the networks: the learned one is not taken, as with no grid.
    EXPECT_FALSE(bus.AddLearnedNetwork(4, FlowIPv4NetworkEntry{}, 0));
}

TEST(ChangeBus, APublisherWithNoSubscriberDoesNothing) {
    ChangeBus bus;
    EXPECT_EQ(bus.Publish(kCode), 1);
    bus.RedrawFlowList();
    bus.ShowLearnedGateway(0, 0);
    EXPECT_FALSE(bus.AddLearnedNetwork(0, FlowIPv4NetworkEntry{}, 0));
}

// A page that a reload destroys: its own reload and the pages after it.
TEST(ChangeBus, APageGoneDuringADeliveryIsNotCalledAfter) {
    ChangeBus bus;
    std::vector<std::string> heard;
    struct Page {
        Subscriptions followed;
    };
    auto doomed = std::make_unique<Page>();
    auto closer = std::make_unique<Page>();
    // Destroying the page ends its subscriptions in mid-delivery. Its reload is next in line and
    // must be skipped.
    closer->followed.push_back(bus.Follow(kCode, [&] {
        heard.emplace_back("closer");
        doomed.reset();
    }));
    doomed->followed.push_back(bus.Follow(kCode, [&] { heard.emplace_back("doomed"); }));
    Subscription listening = bus.Listen([&](int32_t) { heard.emplace_back("listener"); });
    // The page that closes itself while its reload runs.
    closer->followed.push_back(bus.Follow(kCode, [&] {
        heard.emplace_back("self");
        closer.reset();
    }));
    bus.Publish(kCode);
    EXPECT_EQ(heard, (std::vector<std::string>{"closer", "self", "listener"}));
    heard.clear();
    bus.Publish(kCode);
    EXPECT_EQ(heard, (std::vector<std::string>{"listener"}));
}

TEST(ChangeBus, ASubscriptionTakenDuringADeliveryHearsTheNextOne) {
    ChangeBus bus;
    int32_t late = 0;
    Subscriptions held;
    held.push_back(bus.Follow(kCode, [&] {
        // Without this check each delivery would add one more reload. The push_back may also move
        // the running handler's own handle to new storage.
        if (held.size() == 1) {
            held.push_back(bus.Follow(kCode, [&] { ++late; }));
        }
    }));
    bus.Publish(kCode);
    EXPECT_EQ(late, 0);
    bus.Publish(kCode);
    EXPECT_EQ(late, 1);
}

// The address sanitizer sees a handle that reaches into the bus it outlived.
TEST(ChangeBus, ASubscriptionOutlivingItsBusEndsNothing) {
    Subscription reload;
    {
        ChangeBus bus;
        reload = bus.Follow(kCode, [] {});
    }
    // The handle still refers to a subscription, but End has to notice that the bus is gone and
    // leave its memory alone.
    reload.End();
}

} // namespace
} // namespace wickmere_test

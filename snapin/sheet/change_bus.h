// The change-code bus of the set-up sheet: the change codes a page publishes to the others, the
// reloads of the pages that follow a code and the listeners told of every code, and the views a
// page shows that the set-up's other parts reach while the page exists (the flows list, the
// learned IPv4 networks). A page holds the subscriptions it takes and they end with it, so a page
// that is gone is never called; a view nobody shows does nothing.
#pragma once

#include "flowengine/flow_records.h"
#include "sheet/subscription.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace wickmere {

class CFlowData;

class ChangeBus {
public:
    // What the set-up does with a code before any page hears it (the flows brought in line).
    using SetupStep = std::function<void(int32_t code)>;
    using Reload = std::function<void()>;
    using Listener = std::function<void(int32_t code)>;

    // The flows list on show: its redraw, and the refresh of one flow's row.
    struct FlowListView {
        std::function<void()> redraw{};
        std::function<void(const CFlowData& flow)> refreshRow{};
    };
    // The IPv4 networks grid while its page shows the ports: a learned network goes in as a row
    // of the port (false when the grid has no row for the port), and a network whose gateway was
    // learned shows it.
    struct LearnedNetworkView {
        std::function<bool(int32_t port, const FlowIPv4NetworkEntry& entry, int32_t vlanId)> add{};
        std::function<void(int32_t port, int32_t network)> showGateway{};
    };

    explicit ChangeBus(SetupStep setupStep = {});

    // A page's reload for a code it follows; the reloads of one code run in the order they
    // were subscribed.
    [[nodiscard]] Subscription Follow(int32_t code, Reload reload);
    // A listener told of every code, after the reloads.
    [[nodiscard]] Subscription Listen(Listener listener);
    // A page's change code (20000 to 20009): the set-up's step, then the reloads of the pages
    // that follow the code, then the listeners. Answers 1 (handled).
    int32_t Publish(int32_t code);

    [[nodiscard]] Subscription ShowFlowList(FlowListView view);
    void RedrawFlowList() const;
    void RefreshFlowRow(const CFlowData& flow) const;

    [[nodiscard]] Subscription ShowLearnedNetworks(LearnedNetworkView view);
    // Whether a grid on show took the network as a row of the port.
    bool AddLearnedNetwork(int32_t port, const FlowIPv4NetworkEntry& entry, int32_t vlanId) const;
    void ShowLearnedGateway(int32_t port, int32_t network) const;

private:
    using ReloadList = SubscriberList<Reload>;

    SetupStep setupStep_;
    std::map<int32_t, std::shared_ptr<ReloadList>> reloads_;
    std::shared_ptr<SubscriberList<Listener>> listeners_ = SubscriberList<Listener>::Make();
    std::shared_ptr<SubscriberList<FlowListView>> flowLists_ = SubscriberList<FlowListView>::Make();
    std::shared_ptr<SubscriberList<LearnedNetworkView>> networkViews_ =
        SubscriberList<LearnedNetworkView>::Make();
};

// The subscriptions a page holds, ended together when it goes.
using Subscriptions = std::vector<Subscription>;

// The change bus of the snap-in object in use; null while there is none.
const ChangeBus* CurrentChangeBus();

} // namespace wickmere

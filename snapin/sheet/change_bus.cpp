#include "sheet/change_bus.h"

namespace wickmere {

ChangeBus::ChangeBus(SetupStep setupStep) : setupStep_(std::move(setupStep)) {}

Subscription ChangeBus::Follow(int32_t code, Reload reload) {
    std::shared_ptr<ReloadList>& list = reloads_[code];
    if (!list) {
        list = ReloadList::Make();
    }
    return list->Add(std::move(reload));
}

Subscription ChangeBus::Listen(Listener listener) { return listeners_->Add(std::move(listener)); }

int32_t ChangeBus::Publish(int32_t code) {
    if (setupStep_) {
        setupStep_(code);
    }
    if (const auto it = reloads_.find(code); it != reloads_.end()) {
        const std::shared_ptr<ReloadList> list = it->second; // a reload may follow another code
        list->ForEach([](const Reload& reload) { reload(); });
    }
    listeners_->ForEach([code](const Listener& listener) { listener(code); });
    return 1;
}

Subscription ChangeBus::ShowFlowList(FlowListView view) { return flowLists_->Add(std::move(view)); }

void ChangeBus::RedrawFlowList() const {
    flowLists_->ForEach([](const FlowListView& view) {
        if (view.redraw) {
            view.redraw();
        }
    });
}

void ChangeBus::RefreshFlowRow(const CFlowData& flow) const {
    flowLists_->ForEach([&flow](const FlowListView& view) {
        if (view.refreshRow) {
            view.refreshRow(flow);
        }
    });
}

Subscription ChangeBus::ShowLearnedNetworks(LearnedNetworkView view) {
    return networkViews_->Add(std::move(view));
}

bool ChangeBus::AddLearnedNetwork(int32_t port, const FlowIPv4NetworkEntry& entry,
                                  int32_t vlanId) const {
    bool taken = false;
    networkViews_->ForEach([&](const LearnedNetworkView& view) {
        if (!taken && view.add) {
            taken = view.add(port, entry, vlanId);
        }
    });
    return taken;
}

void ChangeBus::ShowLearnedGateway(int32_t port, int32_t network) const {
    networkViews_->ForEach([&](const LearnedNetworkView& view) {
        if (view.showGateway) {
            view.showGateway(port, network);
        }
    });
}

} // namespace wickmere

#include "flows/group_wizard_run.h"

#include "core/group_data.h"
#include "core/setup.h"
#include "flows/flows_page.h"
#include "flows/group_generation.h"
#include "flows/groups_page.h"
#include "ibenchkit/vanta_snapin.h"
#include "sheet/flow_edit_host.h"
#include "sheet/page_host.h"
#include "ui/core/desktop.h"
#include "wizards/diffserv_dialog.h"
#include "wizards/group_wizard.h"
#include "wizards/pattern_expansion.h"
#include "wizards/traffic_class_pickers.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

namespace wickmere {
namespace {

constexpr char kFirstLetter = 'A';
constexpr char kLastLetter = 'Z';
constexpr int32_t kLevels = 8;
constexpr int32_t kWaterfallTosValues = 64;
constexpr int32_t kCodePoints = 64;
constexpr int32_t kLevelToTos = 32;
constexpr int32_t kCodePointToTos = 4;
constexpr int32_t kReceiverBucketShift = 4;
constexpr int32_t kReceiverBuckets = 17;
constexpr uint8_t kTosMask = 0xFF;

// "%s %d", "%s %d %s" and "%s %s%d" of the name table.
std::string Numbered(const std::string& text, int32_t value) {
    return text + " " + std::to_string(value);
}
std::string NumberedKind(const std::string& text, int32_t value, const char* kind) {
    return Numbered(text, value) + " " + kind;
}
std::string KindNumbered(const std::string& text, const char* kind, int32_t value) {
    return text + " " + kind + std::to_string(value);
}

uint8_t TosOf(int32_t value) { return uint8_t(value & kTosMask); }

} // namespace

std::string ProposePrefix(const std::function<bool(const std::string&)>& taken) {
    std::string stem;
    for (;;) {
        for (char letter = kFirstLetter; letter <= kLastLetter; ++letter) {
            std::string candidate = stem + letter;
            if (!taken(candidate)) {
                return candidate;
            }
        }
        stem += kLastLetter;
    }
}

bool StartsWithPrefix(const std::string& text, const std::string& prefix, bool ignoreCase) {
    if (text.size() <= prefix.size() || text[prefix.size()] != ' ') {
        return false;
    }
    for (size_t k = 0; k < prefix.size(); ++k) {
        const auto a = static_cast<unsigned char>(text[k]);
        const auto b = static_cast<unsigned char>(prefix[k]);
        if (ignoreCase ? std::toupper(a) != std::toupper(b) : a != b) {
            return false;
        }
    }
    return true;
}

std::vector<int32_t> StaggerOrder(const std::vector<StaggerFlow>& flows) {
    struct PortFlows {
        int32_t port;
        bool ownRate = false;
        std::vector<const StaggerFlow*> flows;
    };
    std::vector<PortFlows> ports;
    for (const StaggerFlow& flow : flows) {
        auto it = std::ranges::find(ports, flow.txPort, &PortFlows::port);
        if (it == ports.end()) {
            ports.push_back({flow.txPort, false, {}});
            it = ports.end() - 1;
        }
        it->ownRate |= flow.ownRate;
        it->flows.push_back(&flow);
    }
    std::vector<int32_t> order;
    order.reserve(flows.size());
    for (const PortFlows& port : ports) {
        if (port.ownRate) {
            continue;
        }
        // The receivers as the map iterates them: by bucket, the newest first within one.
        std::vector<std::pair<int32_t, int32_t>> receivers; // port, count
        for (const StaggerFlow* flow : port.flows) {
            auto it =
                std::ranges::find(receivers, flow->rxPort, &std::pair<int32_t, int32_t>::first);
            if (it == receivers.end()) {
                receivers.emplace_back(flow->rxPort, 0);
                it = receivers.end() - 1;
            }
            ++it->second;
        }
        std::ranges::reverse(receivers);
        std::ranges::stable_sort(receivers, {}, [](const std::pair<int32_t, int32_t>& r) {
            return (uint32_t(r.first) >> kReceiverBucketShift) % kReceiverBuckets;
        });
        std::vector<int32_t> list;
        list.reserve(port.flows.size());
        for (const auto& [rx, count] : receivers) {
            const size_t spacing = (list.size() + size_t(count)) / size_t(count);
            size_t q = 0;
            for (const StaggerFlow* flow : port.flows) {
                if (flow->rxPort != rx) {
                    continue;
                }
                if (list.empty() || q >= list.size()) {
                    list.push_back(flow->index);
                } else {
                    list.insert(list.begin() + std::ptrdiff_t(q + 1), flow->index);
                }
                q += spacing;
            }
        }
        order.insert(order.end(), list.begin(), list.end());
    }
    return order;
}

void CGroup::StaggerFlows(int32_t first, int32_t end) {
    tbxui::WaitCursor wait;
    std::vector<StaggerFlow> flows;
    for (int32_t i = std::max(first, 0); i < end && size_t(i) < setup_.Flows().size(); ++i) {
        const CFlowData& flow = *setup_.Flows().at(size_t(i));
        const FlowFlowRecord* record = flow.GetFlowRecord();
        flows.push_back(
            {i, flow.txPort, flow.rxPort, record != nullptr && record->load != kNoRate});
    }
    auto* flowsPage = dynamic_cast<CFlow*>(context_.host.Sheet().GetPage(kFlowsPage));
    const bool listed = flowsPage != nullptr && flowsPage->realised();
    if (listed) {
        flowsPage->SaveSelectedFlow();
    }
    setup_.MoveFlowsToEnd(StaggerOrder(flows));
    if (listed) {
        flowsPage->FillList();
    }
}

void CGroup::GenerateWaterfallGroups(CFlowWizard& wizard) {
    CWizTraffic& traffic = wizard.Traffic();
    const WaterfallSelection& selection = wizard.Pattern().Waterfall();
    int32_t k = 0;
    for (const WaterfallWindow& window :
         WaterfallWindows(selection.endPoints.size(), selection.transmitters, selection.receivers,
                          selection.interleave)) {
        ++k;
        waterfallPairs = WaterfallWindowPairs(selection.endPoints, window, kAllTransmitters);
        if (!waterfallPairs.empty()) {
            std::string prefix = traffic.flowPrefix;
            GenerateGroup(Numbered(traffic.groupPrefix, k), prefix, 0, 0, kWaterfallCodecType,
                          wizard);
        }
        waterfallPairs.clear();
        ++k;
    }
}

void CGroup::GenerateWaterfallPriorityGroups(CFlowWizard& wizard) {
    CWizTraffic& traffic = wizard.Traffic();
    const CWizPattern& page = wizard.Pattern();
    const WaterfallSelection& selection = page.Waterfall();
    const int32_t transmitters = selection.transmitters;
    const bool ipv6 = wizard.Option().ipVersion == kWizIPv6;
    waterfallPairs.clear();
    // One group per value: the transmitter positions whose picker value it is take part.
    const auto byValue = [&](int32_t values, const char* kind, auto matches, auto tos, auto vlan) {
        for (int32_t v = 0; v < values; ++v) {
            TransmitterFlags flags{false, std::vector<bool>(size_t(std::max(transmitters, 0)))};
            bool any = false;
            for (int32_t t = 0; t < transmitters; ++t) {
                flags.enabled[size_t(t)] = matches(t, v);
                any = any || flags.enabled[size_t(t)];
            }
            if (!any) {
                continue;
            }
            BuildWaterfallPairsForTransmitters(flags, transmitters, selection.receivers,
                                               selection.interleave, page, waterfallPairs);
            if (!waterfallPairs.empty()) {
                std::string prefix = KindNumbered(traffic.flowPrefix, kind, v);
                GenerateGroup(NumberedKind(traffic.groupPrefix, v, kind), prefix, tos(v), vlan(v),
                              kWaterfallCodecType, wizard);
            }
            waterfallPairs.clear();
        }
    };
    const auto levelOf = [](const CVarsWaterfall& picker) {
        return [&picker](int32_t t, int32_t v) {
            const auto it = picker.levelByTransmitter.find(t);
            return it != picker.levelByTransmitter.end() && it->second == v;
        };
    };
    const auto none = [](int32_t) { return uint8_t(0); };
    const auto level = [](int32_t v) { return uint8_t(v); };
    const auto levelTos = [](int32_t v) { return TosOf(v * kLevelToTos); };
    if (traffic.groupByPriority) {
        switch (traffic.priorityKind) {
        case kPriorityTos:
            byValue(kWaterfallTosValues, "TOS", levelOf(traffic.VarsTosW()), levelTos, none);
            break;
        case kPriorityDiffserv:
            if (ipv6) {
                byValue(kLevels, "DIFF", levelOf(traffic.VarsDiffW()), levelTos, none);
            } else {
                const std::vector<uint32_t>& points = traffic.DiffServ().transmitterCodePoints;
                byValue(
                    kCodePoints, "DIFF",
                    [&points](int32_t t, int32_t v) {
                        return size_t(t) < points.size() &&
                               points[size_t(t)] == uint32_t(v * kCodePointToTos);
                    },
                    [](int32_t v) { return TosOf(v * kCodePointToTos); }, none);
            }
            break;
        case kPriorityVlan:
            byValue(kLevels, "VLAN", levelOf(traffic.VarsVlanW()), none, level);
            break;
        default:
            break;
        }
    }
    if (!traffic.groupByTransmitter) {
        return;
    }
    for (int32_t t = 0; t < transmitters; ++t) {
        waterfallPairs.clear();
        for (const WaterfallWindow& window :
             WaterfallWindows(selection.endPoints.size(), transmitters, selection.receivers,
                              selection.interleave)) {
            if (size_t(t) >= window.transmitters) {
                continue;
            }
            const CSubnetData* tx = selection.endPoints[window.firstTransmitter + size_t(t)];
            for (size_t r = 0; r < window.receivers; ++r) {
                waterfallPairs.push_back({tx, selection.endPoints[window.firstReceiver + r], -1});
            }
        }
        if (!waterfallPairs.empty()) {
            std::string prefix = traffic.flowPrefix;
            GenerateGroup(Numbered(traffic.groupPrefix, t), prefix, 0, 0, kWaterfallCodecType,
                          wizard);
        }
        waterfallPairs.clear();
    }
}

void CGroup::FormGroups(CFlowWizard& wizard) {
    CWizTraffic& traffic = wizard.Traffic();
    if (wizard.Option().pattern == kPatternWaterfall) {
        if (traffic.multipleGroups && (traffic.groupByPriority || traffic.groupByTransmitter)) {
            GenerateWaterfallPriorityGroups(wizard);
        } else {
            GenerateWaterfallGroups(wizard);
        }
        return;
    }
    const auto make = [&](const std::string& name, std::string prefix, uint8_t tos, uint8_t vlan) {
        GenerateGroup(name, prefix, tos, vlan, kPatternCodecType, wizard);
    };
    if (!traffic.multipleGroups) {
        make(traffic.groupPrefix + " Group", traffic.flowPrefix, 0, 0);
        return;
    }
    if (!traffic.groupByPriority) {
        return;
    }
    const auto levels = [&](const std::array<int32_t, 8>& selected, const char* groupKind,
                            const char* flowKind, bool tos) {
        for (int32_t p = 0; p < kLevels; ++p) {
            if (selected[size_t(p)] != 0) {
                make(traffic.groupPrefix + " " + groupKind + std::to_string(p),
                     traffic.flowPrefix + " " + flowKind + std::to_string(p),
                     tos ? TosOf(p * kLevelToTos) : 0, tos ? 0 : uint8_t(p));
            }
        }
    };
    switch (traffic.priorityKind) {
    case kPriorityTos:
        levels(traffic.VarsTos().levelSelected, "TOS", "T", true);
        break;
    case kPriorityDiffserv:
        if (wizard.Option().ipVersion == kWizIPv6) {
            levels(traffic.VarsDiff().levelSelected, "DIFF", "D", true);
        } else {
            const std::vector<uint32_t> points = traffic.DiffServ().codePoints;
            for (size_t k = 0; k < points.size(); ++k) {
                make(traffic.groupPrefix + " DIFF" + std::to_string(k),
                     traffic.flowPrefix + " D" + std::to_string(k), TosOf(int32_t(points[k])), 0);
            }
        }
        break;
    case kPriorityVlan:
        levels(traffic.VarsVlan().levelSelected, "VLAN", "V", false);
        break;
    default:
        break;
    }
}

bool CGroup::PrepareMeshPairs(CFlowWizard& wizard) {
    CWizPattern& page = wizard.Pattern();
    if (page.Multicast()) {
        if (page.Pairs().empty()) {
            Message(kNoPairs);
            return false;
        }
        return true;
    }
    int32_t limit = 0;
    std::string portName;
    if (CheckMeshStreamLimits(page, limit, portName)) {
        char text[512];
        std::snprintf(text, sizeof text, kMeshLimitMessage, limit, portName.c_str());
        Message(text);
        return false;
    }
    page.Pairs().clear();
    BuildMeshPairs(page);
    if (page.Pairs().empty()) {
        Message(kNoPairs);
        return false;
    }
    return true;
}

void CGroup::FinishRun(CFlowWizard& wizard, int32_t firstNewFlow) {
    if (wizard.MultipleFlows().flowPattern == kStaggeredFlows &&
        int32_t(setup_.Flows().size()) - firstNewFlow > 1) {
        StaggerFlows(firstNewFlow, int32_t(setup_.Flows().size()));
    }
    grid_.setDrawing(true);
    if (context_.host.Loomhall() != nullptr) {
        context_.host.Loomhall()->HideProgress();
        context_.host.Loomhall()->SetDocumentModified(1);
    }
    tbxui::ControlSet& c = controls();
    const int32_t items = c.itemCount(IDC_GROUP_LIST);
    if (items > 0) {
        c.setItemCheck(IDC_GROUP_LIST, items - 1, 1);
    }
    busy_ = false;
    if (items > 0 && c.selectedItems(IDC_GROUP_LIST).empty()) {
        SelectGroup(0);
    }
    if (frameLengthAdjusted && !wizard.Traffic().rtpVoiceFlow) {
        Message(kFrameSizeAdjusted, tbxui::MB_OK);
    }
}

int32_t CGroup::RunGroupWizard() {
    CFlowWizard wizard(context_, wizardHost_, kWizardCaption);
    wizard.SetDialogRunner(runner_ != nullptr ? runner_ : context_.host.Sheet().DialogRunner());
    setup_.Parameters().cosWizard.rateSettingEnabled = 0;
    const tbxui::ControlSet& c = controls();
    wizard.Traffic().groupPrefix = ProposePrefix([&c](const std::string& candidate) {
        for (int32_t i = 0; i < c.itemCount(IDC_GROUP_LIST); ++i) {
            if (StartsWithPrefix(c.itemText(IDC_GROUP_LIST, i), candidate, true)) {
                return true;
            }
        }
        return false;
    });
    wizard.Traffic().flowPrefix = ProposePrefix([this](const std::string& candidate) {
        return std::ranges::any_of(setup_.Flows().flows, [&candidate](const auto& flow) {
            const char* name = flow->GetFlowRecordName();
            return name != nullptr && StartsWithPrefix(name, candidate, false);
        });
    });
    // The DHCP state and the asymmetric test's group lists, after a cancel or a run that made
    // its groups (the wizard is no longer the active one once it closed).
    const auto refresh = [this] {
        flowEdit_.RecountDhcpUse();
        if (groupsChanged_) {
            groupsChanged_();
        }
    };
    if (wizard.DoModal() != kGroupWizardFinish) {
        refresh();
        return 0;
    }
    tbxui::WaitCursor wait;
    frameLengthAdjusted = false;
    if (wizard.Option().pattern == kPatternMesh && !PrepareMeshPairs(wizard)) {
        return 1; // nothing made: nothing to refresh
    }
    Progress(kGeneratingProgress);
    grid_.setDrawing(false);
    busy_ = true;
    const auto firstNewFlow = int32_t(setup_.Flows().size());
    FormGroups(wizard);
    FinishRun(wizard, firstNewFlow);
    refresh();
    return 1;
}

} // namespace wickmere

#include "wizards/wiz_pattern.h"

#include "core/atm_port.h"
#include "core/port_data.h"
#include "core/string_table.h"
#include "core/wan_port.h"
#include "core/wickmere_in.h"
#include "networks/subnet_data.h"
#include "wizards/group_wizard.h"

#include "ui/core/desktop.h"

#include <algorithm>
#include <set>

namespace wickmere {
namespace {

constexpr int32_t kAvailablePort = 1;
constexpr std::array<int32_t, 9> kPosCardModels = {30, 35, 36, 41, 48, 56, 57, 58, 65};

constexpr std::array<StringEntry, 6> kPatternStrings{{
    {35, "Error: Selection does not result in any transmit/receive pairs!"},
    {171, "Interleave factor must be smaller than the number of receivers."},
    {172, "Number of transmitters must be less than number of selected ports."},
    {516, "IP Multicast functionality is not defined. Please go to 'Multicast' tab to define "
          "it."},
    {33122, "number of Transmitter or receiver cannot be 0."},
    {33123, "At least 2 ports have to be selected."},
}};

} // namespace

CWizPattern::CWizPattern(CWickmereIn& object)
    : tbxui::Page(kCaption), object_(object), pair_(*this), fanout_(*this), mesh_(*this),
      waterfallPanel_(*this), multicastBackbone_(object.Context(), *this),
      multicastMesh_(object.Context(), *this), multicastPair_(object.Context(), *this),
      backboneSlot_(multicastBackbone_), meshSlot_(multicastMesh_), pairSlot_(multicastPair_) {
    AddStrings(kPatternStrings);
    setHeader(kTitle, kSubtitle);
    setWizardButtons(tbxui::kWizardBack | tbxui::kWizardNext);
    AttachMulticastPanel(kPatternBackbone, &backboneSlot_);
    AttachMulticastPanel(kPatternMesh, &meshSlot_);
    AttachMulticastPanel(kPatternPair, &pairSlot_);
    controls().setLayout(tbxui::WindowLayout{tbxui::slot(IDC_PATTERN_FRAME), kSize});
}

tbxui::Dialog* CWizPattern::ShownDialog() {
    if (!realised()) {
        return nullptr;
    }
    const IPatternPanel* shown = PanelOf(pattern_, cast_);
    if (shown == nullptr) {
        return nullptr;
    }
    for (MulticastPanelSlot* slot : {&backboneSlot_, &meshSlot_, &pairSlot_}) {
        if (slot == shown) {
            return &slot->Panel();
        }
    }
    for (CPatternPanel* panel :
         std::initializer_list<CPatternPanel*>{&pair_, &fanout_, &mesh_, &waterfallPanel_}) {
        if (static_cast<const IPatternPanel*>(panel) == shown) {
            return panel;
        }
    }
    return nullptr;
}

CWizPattern::~CWizPattern() = default;

std::string CWizPattern::EndPointText(const CSubnetData& endPoint) const {
    std::string text;
    endPoint.GetDisplayName(text);
    if (text.size() < kEndPointTextWidth) {
        text.resize(kEndPointTextWidth, ' ');
    }
    return text;
}

void CWizPattern::AppendPair(const CSubnetData* tx, const CSubnetData* rx) {
    pairs_.push_back(WizPair{tx, rx, -1});
}

void CWizPattern::AppendPair(const MulticastPair& pair) {
    pairs_.push_back(WizPair{pair.subnet, nullptr, pair.groupPosition});
}

int32_t CWizPattern::CardModelOf(const CSubnetData& endPoint) const {
    const CPortData* port = object_.GetSetup().GetPort(endPoint.portIndex);
    return port != nullptr ? port->CardModel() : -1;
}

void CWizPattern::AddToTally(int32_t portIndex) {
    if (const CPortData* port = object_.GetSetup().GetPort(portIndex); port != nullptr) {
        ++cardModels_[port->CardModel()];
    }
}

bool CWizPattern::HasPosPort() const {
    return std::ranges::any_of(kPosCardModels, [this](int32_t model) {
        const auto it = cardModels_.find(model);
        return it != cardModels_.end() && it->second > 0;
    });
}

void CWizPattern::BuildIPv4EndPoints() {
    for (size_t p = 0; p < object_.GetSetup().Ports().entries.size(); ++p) {
        if (p >= object_.GetSetup().Ports().state.size() ||
            object_.GetSetup().Ports().state[p] != kAvailablePort) {
            continue;
        }
        CPortData& port = *object_.GetSetup().Ports().entries[p];
        const auto index = int32_t(p);
        if (port.GetPortClass() == kFlowPortAtm) {
            const CATMPort* atm = FindAtmPort(port);
            if (atm == nullptr) {
                continue;
            }
            std::vector<std::pair<uint16_t, uint16_t>> vcs;
            for (const auto& vc : atm->Vcs()) {
                vcs.emplace_back(vc->entry.vpi, vc->entry.vci);
            }
            std::ranges::sort(vcs);
            for (const auto& [vpi, vci] : vcs) {
                endPoints_.emplace_back(index, vpi, vci, kSubnetAtmVc);
            }
        } else if (port.GetPortClass() == kFlowPortWan) {
            const CWANPort* wan = FindWanPort(&port);
            if (wan == nullptr) {
                continue;
            }
            for (const auto& line : wan->lines) {
                for (const auto& channel : line->channels) {
                    if (channel->dataLink == kDataLinkFrameRelay) {
                        for (const auto& pvc : channel->pvcs) {
                            endPoints_.emplace_back(index, -1, kSubnetFrameRelay, channel.get(),
                                                    pvc.get());
                        }
                    } else {
                        const int32_t kind =
                            channel->dataLink == kDataLinkPpp ? kSubnetPpp : kSubnetHdlc;
                        endPoints_.emplace_back(index, -1, kind, channel.get(), nullptr);
                    }
                }
            }
        } else {
            for (size_t n = 0; n < port.ipv4Networks.size(); ++n) {
                auto endPoint = [&](int32_t vlan) {
                    endPoints_.emplace_back(index, int32_t(n), kSubnetIPv4, nullptr, nullptr)
                        .vlanId = vlan;
                };
                if (port.ipv4Networks[n].vlanListPresent != 0) {
                    for (uint16_t vlan : port.ipv4Networks.VlanIds(n)) {
                        endPoint(vlan);
                    }
                } else {
                    endPoint(kNoVlanTag);
                }
            }
        }
    }
}

void CWizPattern::BuildIPv6EndPoints() {
    for (size_t p = 0; p < object_.GetSetup().Ports().entries.size(); ++p) {
        if (p >= object_.GetSetup().Ports().state.size() ||
            object_.GetSetup().Ports().state[p] != kAvailablePort) {
            continue;
        }
        const CPortData& port = *object_.GetSetup().Ports().entries[p];
        if (port.GetPortClass() == kFlowPortAtm || port.GetPortClass() == kFlowPortWan) {
            continue;
        }
        for (size_t n = 0; n < port.ipv6Networks.size(); ++n) {
            auto endPoint = [&](int32_t vlan) {
                endPoints_.emplace_back(int32_t(p), int32_t(n), kSubnetIPv6, nullptr, nullptr)
                    .vlanId = vlan;
            };
            const std::vector<uint16_t>& vlans = port.ipv6Networks.VlanIds(n);
            if (port.ipv6Networks[n].vlanListPresent != 0 && !vlans.empty()) {
                for (uint16_t vlan : vlans) {
                    endPoint(vlan);
                }
            } else {
                endPoint(kNoVlanTag);
            }
        }
    }
}

void CWizPattern::ClearPatternData() {
    pairs_.clear();
    classes_.clear();
    waterfall_.endPoints.clear();
    mesh_.ClearChecked();
    endPoints_.clear();
}

void CWizPattern::OnSetActive(int32_t pattern, int32_t ipVersion, int32_t cast) {
    if (ipVersion != builtFor_) {
        tbxui::WaitCursor wait;
        ClearPatternData();
        ipVersion_ = ipVersion;
        if (ipVersion == kWizIPv6) {
            BuildIPv6EndPoints();
        } else {
            BuildIPv4EndPoints();
        }
        builtFor_ = ipVersion;
        // The hosted multicast panels list positions in the end-point list: they load anew too.
        for (IPatternPanel* panel :
             std::initializer_list<IPatternPanel*>{&pair_, &fanout_, &mesh_, &waterfallPanel_,
                                                   &backboneSlot_, &meshSlot_, &pairSlot_}) {
            panel->loaded = false;
        }
    }
    pattern_ = pattern;
    cast_ = cast;
    ShowPatternDialog();
}

void CWizPattern::onSetActive() {
    if (option_ != nullptr) {
        OnSetActive(option_->pattern, option_->ipVersion, option_->cast);
    }
}

IPatternPanel* CWizPattern::PanelOf(int32_t pattern, int32_t cast) const {
    if (pattern < 0 || pattern >= kPatternCount) {
        return nullptr;
    }
    if (cast == kWizMulticast) {
        return multicastPanels_[size_t(pattern)];
    }
    const std::array<IPatternPanel*, kPatternCount> unicast{
        const_cast<CFanout*>(&fanout_), const_cast<CMesh*>(&mesh_), const_cast<CPair*>(&pair_),
        const_cast<CWaterfall*>(&waterfallPanel_)};
    return unicast[size_t(pattern)];
}

void CWizPattern::AttachMulticastPanel(int32_t pattern, IPatternPanel* panel) {
    if (pattern >= 0 && pattern < kPatternCount && pattern != kPatternWaterfall) {
        multicastPanels_[size_t(pattern)] = panel;
    }
}

void CWizPattern::ShowPatternDialog() {
    IPatternPanel* shown = PanelOf(pattern_, cast_);
    for (int32_t c : {kWizUnicast, kWizMulticast}) {
        for (int32_t p = 0; p < kPatternCount; ++p) {
            if (IPatternPanel* panel = PanelOf(p, c); panel != nullptr) {
                panel->shown = panel == shown;
            }
        }
    }
    if (shown != nullptr && !shown->loaded) {
        shown->LoadEndPoints();
        shown->loaded = true;
    }
    hostedPanelChanged(IDC_PATTERN_FRAME);
    if (Multicast() && object_.GetSetup().MulticastGroups().empty()) {
        Tell(kNoMulticastMessage);
    }
}

bool CWizPattern::OnWizardNext() {
    ClearPairs();
    IPatternPanel* panel = PanelOf(pattern_, cast_);
    if (panel == nullptr) {
        return false;
    }
    panel->OnOK();
    int32_t error = 0;
    if ((pattern_ == kPatternBackbone || pattern_ == kPatternPair) && pairs_.empty()) {
        error = kNoPairsMessage;
    } else if ((pattern_ == kPatternMesh && !Multicast()) || pattern_ == kPatternWaterfall) {
        error = panel->ErrorCode();
    }
    if (error != 0) {
        Tell(error);
        return false;
    }
    return true;
}

void CWizPattern::CollectUsedPorts(std::vector<int32_t>& list) const {
    list.clear();
    std::set<int32_t> seen;
    auto note = [&](const CSubnetData* e) {
        if (e != nullptr && seen.insert(e->portIndex).second) {
            list.push_back(e->portIndex);
        }
    };
    if (pattern_ == kPatternWaterfall) {
        std::ranges::for_each(waterfall_.endPoints, note);
    } else if (pattern_ == kPatternMesh && !Multicast()) {
        for (const auto& cls : classes_) {
            if (!cls.empty()) {
                note(cls.front());
            }
        }
    } else {
        for (const WizPair& pair : pairs_) {
            note(pair.tx);
            if (!Multicast()) {
                note(pair.rx);
            }
        }
    }
}

void CWizPattern::Tell(int32_t message) const {
    object_.Ask(LoadString(message), int32_t(tbxui::MB_ICONEXCLAMATION));
}

} // namespace wickmere

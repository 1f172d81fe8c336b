#include "core/string_table.h"
#include "networks/subnet_data.h"
#include "wizards/group_wizard.h"

#include "ui/core/prompt.h"

#include <algorithm>
#include <cstdlib>

namespace wickmere {
namespace {

using tbxui::ControlKind;
using tbxui::Notify;
using M = CMultipleFlows;

constexpr const char* kCaption = "Group Wizard - Multiple Flows";
constexpr const char* kTitle = "Non-cyclic and Cyclic Rillways"; // string 33120
constexpr tbxui::DialogUnits kSize{317, 226};
constexpr const char* kErrorCaption = "Error";

constexpr const char* kMinimumCount = "Minimum flow count is 1.";
constexpr const char* kCyclicMinimum = "For cyclic flows, the minimum number of flows is 2. ";
constexpr const char* kNoCyclicCard = "Card type selected does not support Cyclic flows.";
constexpr const char* kTooManyFlows = "Number of flows cannot be greater than %d.";

constexpr int32_t kLeastCyclicCount = 2;
constexpr int32_t kCyclicFlowLimit = 65535;
constexpr int32_t kStartLimit = 8191;
constexpr int32_t kNoCyclicCardModel = 24;

// The limits of non-cyclic flows by card model: each lowers the limit to its value at most.
struct CardLimit {
    std::initializer_list<int32_t> models;
    int32_t limit;
};
constexpr int32_t kLimit999 = 999;
constexpr int32_t kLimit511 = 511;
constexpr int32_t kLimit2047 = 2047;
const std::array<CardLimit, 4> kCardLimits{{
    {{23, 24, 40, 68, 120, 130}, kLimit999},
    {{41, 42, 47, 48, 49, 50, 56, 57, 58, 63, 65, 66, 67}, kLimit511},
    {{60, 62}, kStartLimit},
    {{69, 70, 71, 72, 73, 74, 75, 76}, kLimit2047},
}};

// Lowers the limit by a card model; a model outside the table sets it to 8000.
void ApplyCardLimit(int32_t model, int32_t& limit) {
    for (const CardLimit& entry : kCardLimits) {
        if (std::ranges::find(entry.models, model) != entry.models.end()) {
            limit = std::min(limit, entry.limit);
            return;
        }
    }
    limit = CMultipleFlows::kDefaultCardLimit;
}

constexpr std::array<tbxui::ControlId, 15> kOwnControls{
    M::IDC_MF_COUNT,       M::IDC_MF_CYCLIC,      M::IDC_MF_NON_CYCLIC, M::IDC_MF_SOURCE_IP,
    M::IDC_MF_DEST_IP,     M::IDC_MF_SEQUENTIAL,  M::IDC_MF_STAGGERED,  M::IDC_MF_LONG_NAMES,
    M::IDC_MF_SHORT_NAMES, M::IDC_MF_DHCP_SOURCE, M::IDC_MF_DHCP_DEST,  M::IDC_MF_NOTE_NON_CYCLIC,
    M::IDC_MF_NOTE_CYCLIC, M::IDC_MF_NOTE_FIELDS, M::IDC_MF_NOTE_COUNT};

} // namespace

CMultipleFlows::CMultipleFlows(PageContext context, CGroupWizOption& option, CWizPattern& pattern,
                               CWizTraffic& traffic)
    : tbxui::Page(kCaption), option_(option), pattern_(pattern), traffic_(traffic),
      varyingBytes_(context) {
    setHeader(kTitle, "");
    setWizardButtons(tbxui::kWizardBack | tbxui::kWizardNext | tbxui::kWizardFinish);
    tbxui::ControlSet& c = controls();
    c.add(IDC_MF_COUNT, ControlKind::Edit, "1");
    c.add(IDC_MF_CYCLIC, ControlKind::Radio, "Cyclic Rillways");
    c.add(IDC_MF_NON_CYCLIC, ControlKind::Radio, "Non-cyclic Rillways");
    c.add(IDC_MF_SOURCE_IP, ControlKind::Radio, "Source IP address");
    c.add(IDC_MF_DEST_IP, ControlKind::Radio, "Destination IP address");
    c.add(IDC_MF_SEQUENTIAL, ControlKind::Radio, "Sequential");
    c.add(IDC_MF_STAGGERED, ControlKind::Radio, "Staggered (RFC2889)");
    c.add(IDC_MF_LONG_NAMES, ControlKind::Radio, "Generate long flow names");
    c.add(IDC_MF_SHORT_NAMES, ControlKind::Radio, "Generate short flow names");
    c.add(IDC_MF_DHCP_SOURCE, ControlKind::Check, "Enable DHCP on Source IP");
    c.add(IDC_MF_DHCP_DEST, ControlKind::Check, "Enable DHCP on Destination IP");
    c.add(IDC_MF_NOTE_NON_CYCLIC, ControlKind::Static,
          "Non-cyclic Rillways are uniquely trackable on the receiving port.");
    c.add(IDC_MF_NOTE_CYCLIC, ControlKind::Static,
          "Cyclic Rillways can produce variations of data within each transmitted flow. In "
          "Rillway, they are tracked as a unit on the receiving port.");
    c.add(IDC_MF_NOTE_FIELDS, ControlKind::Static,
          "Additional variable fields are available on Rillways Tab.");
    c.add(IDC_MF_NOTE_COUNT, ControlKind::Static,
          "The number of cyclic flows varies depending on the card, protocol, i.e., IPv6 and the "
          "use of jumbo frames.");
    c.addRadioGroup({IDC_MF_CYCLIC, IDC_MF_NON_CYCLIC});
    c.addRadioGroup({IDC_MF_SOURCE_IP, IDC_MF_DEST_IP});
    c.addRadioGroup({IDC_MF_SEQUENTIAL, IDC_MF_STAGGERED});
    c.addRadioGroup({IDC_MF_LONG_NAMES, IDC_MF_SHORT_NAMES});
    ShowChoices();

    auto on = [&c](tbxui::ControlId id, std::function<void()> act) {
        c.on(id, Notify::Click, [act = std::move(act)](const tbxui::ControlEvent&) { act(); });
    };
    on(IDC_MF_CYCLIC, [this] { ChooseCyclic(kCyclicFlows); });
    on(IDC_MF_NON_CYCLIC, [this] { ChooseCyclic(kNonCyclicFlows); });
    on(IDC_MF_SOURCE_IP, [this] { ChooseVariableField(kVarySourceIp); });
    on(IDC_MF_DEST_IP, [this] { ChooseVariableField(kVaryDestIp); });
    on(IDC_MF_SEQUENTIAL, [this] { flowPattern = kSequentialFlows; });
    on(IDC_MF_STAGGERED, [this] { flowPattern = kStaggeredFlows; });
    on(IDC_MF_LONG_NAMES, [this] { nameStyle = kLongFlowNames; });
    on(IDC_MF_SHORT_NAMES, [this] { nameStyle = kShortFlowNames; });
    on(IDC_MF_DHCP_SOURCE, [this] { dhcpSource = controls().check(IDC_MF_DHCP_SOURCE) != 0; });
    on(IDC_MF_DHCP_DEST, [this] { dhcpDest = controls().check(IDC_MF_DHCP_DEST) != 0; });
    c.on(IDC_MF_COUNT, Notify::Change,
         [this](const tbxui::ControlEvent&) { flowCount = TypedCount(); });

    using namespace tbxui;
    auto pair = [](const char* title, ControlId a, ControlId b) {
        return group(title, column({control(a), control(b)}));
    };
    c.setLayout(WindowLayout{
        column({row({field("Number of flows :", IDC_MF_COUNT), stretch()}),
                row({pair("Rillways", IDC_MF_CYCLIC, IDC_MF_NON_CYCLIC).stretched(1),
                     pair("Variable field", IDC_MF_SOURCE_IP, IDC_MF_DEST_IP).stretched(1)}),
                row({pair("Multiflow pattern", IDC_MF_SEQUENTIAL, IDC_MF_STAGGERED).stretched(1),
                     pair("Flow Generation", IDC_MF_LONG_NAMES, IDC_MF_SHORT_NAMES).stretched(1)}),
                group("DHCP Configuration",
                      row({control(IDC_MF_DHCP_SOURCE), control(IDC_MF_DHCP_DEST), stretch()})),
                control(IDC_MF_NOTE_NON_CYCLIC).wrapped(), control(IDC_MF_NOTE_CYCLIC).wrapped(),
                control(IDC_MF_NOTE_FIELDS).wrapped(), control(IDC_MF_NOTE_COUNT).wrapped(),
                slot(IDC_MF_PANEL_SLOT), stretch()}),
        kSize});
}

// Step 1 and 2: the varying-bytes panel for custom frames, else the page's own choices.
void CMultipleFlows::onSetActive() {
    tbxui::ControlSet& c = controls();
    const bool custom = option_.customFrames;
    for (tbxui::ControlId id : kOwnControls) {
        c.setVisible(id, !custom);
    }
    hostedPanelChanged(IDC_MF_PANEL_SLOT);
    UpdateFlowLimits(); // custom frames are bounded by the cards as other flows are
    if (custom) {
        varyingBytes_.SetCustomFrameIndex(traffic_.customFrameIndex);
        if (!varyingBytes_.isOpen()) { // the first time custom frames reach the page
            varyingBytes_.begin();
        }
        return;
    }
    UpdateFieldChoice();
    const bool noStagger = traffic_.imixFlow || pattern_.Multicast();
    if (noStagger) {
        flowPattern = kSequentialFlows;
    }
    c.setEnabled(IDC_MF_STAGGERED, !noStagger);
    UpdateDhcp();
    ShowChoices();
}

// Step 3: cyclic flows need two at least; going back returns the number they replaced.
void CMultipleFlows::ChooseCyclic(int32_t chosen) {
    flowCount = TypedCount();
    cyclicChoice = chosen;
    if (chosen == kCyclicFlows) {
        if (flowCount < kLeastCyclicCount) {
            countBeforeCyclic_ = flowCount;
            flowCount = kLeastCyclicCount;
        }
    } else if (countBeforeCyclic_ == 1 && flowCount == kLeastCyclicCount) {
        flowCount = 1;
        countBeforeCyclic_ = -1;
    }
    UpdateFieldChoice();
    UpdateDhcp();
    ShowChoices();
}

// Step 4.
void CMultipleFlows::ChooseVariableField(int32_t chosen) {
    variableField = chosen;
    if (cyclicChoice == kCyclicFlows) {
        (chosen == kVarySourceIp ? dhcpSource : dhcpDest) = false;
    }
    UpdateDhcp();
    ShowChoices();
}

// Multicast flows vary their source while non-cyclic (steps 2 and 3).
void CMultipleFlows::UpdateFieldChoice() {
    const bool multicast = pattern_.Multicast();
    if (multicast) {
        variableField = kVarySourceIp;
    }
    controls().setEnabled(IDC_MF_DEST_IP, !multicast);
}

// Step 5.
void CMultipleFlows::UpdateDhcp() {
    const bool nonCyclic = cyclicChoice == kNonCyclicFlows;
    const bool stacked = traffic_.vlanStacking && traffic_.stackedVlanCount > 0;
    const bool allowed = option_.ipVersion == kWizIPv4 && !stacked;
    const bool source = allowed && (nonCyclic || variableField == kVaryDestIp);
    const bool dest =
        allowed && !pattern_.Multicast() && (nonCyclic || variableField == kVarySourceIp);
    dhcpSource = dhcpSource && source;
    dhcpDest = dhcpDest && dest;
    controls().setEnabled(IDC_MF_DHCP_SOURCE, source);
    controls().setEnabled(IDC_MF_DHCP_DEST, dest);
}

// Step 6: the cards of the mesh's end points or of the pairs' transmitters bound the number of
// non-cyclic flows.
void CMultipleFlows::UpdateFlowLimits() {
    cardLimit = kStartLimit;
    noCyclicCard = false;
    const bool multicast = pattern_.Multicast();
    if (pattern_.Pattern() == kPatternMesh) {
        if (!multicast) {
            for (const CSubnetData* e : pattern_.MeshPanel().Checked()) {
                const int32_t model = pattern_.CardModelOf(*e);
                noCyclicCard = noCyclicCard || model == kNoCyclicCardModel;
                ApplyCardLimit(model, cardLimit);
            }
        }
        return;
    }
    for (const WizPair& pair : pattern_.Pairs()) {
        if (pair.tx == nullptr) {
            continue;
        }
        const int32_t model = pattern_.CardModelOf(*pair.tx);
        if (model == kNoCyclicCardModel) {
            noCyclicCard = true;
        }
        if (!multicast) {
            const int32_t before = cardLimit;
            ApplyCardLimit(model, cardLimit);
            if (cardLimit < before && (cardLimit == kLimit511 || cardLimit == kLimit2047)) {
                break;
            }
        }
        if (model == kNoCyclicCardModel) {
            break;
        }
    }
}

bool CMultipleFlows::Refuse(const std::string& text) {
    tbxui::prompts().messageBox(text, kErrorCaption, tbxui::MB_ICONSTOP);
    return false;
}

// Step 7.
bool CMultipleFlows::onWizardFinish() {
    int32_t count = 0;
    bool cyclic = false;
    if (option_.customFrames) {
        varyingBytes_.ReadValues();
        count = int32_t(varyingBytes_.numberOfFlows);
        cyclic = varyingBytes_.cyclic != 0;
    } else {
        flowCount = TypedCount();
        count = flowCount;
        cyclic = cyclicChoice == kCyclicFlows;
        if (count == 0) {
            return Refuse(kMinimumCount);
        }
        if (count < kLeastCyclicCount && cyclic) {
            return Refuse(kCyclicMinimum);
        }
        multiple = count > 1;
    }
    if (cyclic && noCyclicCard) {
        return Refuse(kNoCyclicCard);
    }
    flowLimit = cyclic ? kCyclicFlowLimit : cardLimit;
    if (count > flowLimit) {
        return Refuse(detail::formatText(kTooManyFlows, flowLimit));
    }
    return sheet_ == nullptr || sheet_->apply();
}

int32_t CMultipleFlows::TypedCount() const {
    return std::max(0, std::atoi(controls().text(IDC_MF_COUNT).c_str()));
}

void CMultipleFlows::ShowChoices() {
    tbxui::ControlSet& c = controls();
    if (TypedCount() != flowCount) {
        c.setText(IDC_MF_COUNT, std::to_string(flowCount));
    }
    c.setRadioIndex(IDC_MF_CYCLIC, cyclicChoice);
    c.setRadioIndex(IDC_MF_SOURCE_IP, variableField);
    c.setRadioIndex(IDC_MF_SEQUENTIAL, flowPattern);
    c.setRadioIndex(IDC_MF_LONG_NAMES, nameStyle);
    c.setCheck(IDC_MF_DHCP_SOURCE, dhcpSource ? 1 : 0);
    c.setCheck(IDC_MF_DHCP_DEST, dhcpDest ? 1 : 0);
}

} // namespace wickmere

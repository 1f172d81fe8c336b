/*
 * Fills check lists from the page's candidate subnets and the set-up's groups, and turns the
 * user's marks into pairs. A subnet or group item carries its position in its source as item data,
 * and that number, not the shown text, travels through Checked to the page. The OK step must
 * therefore index the same subnets and groups the lists were filled from. The backbone and mesh
 * panels work out their pairs at OK, while the pair panel collects them in pairs_ as its buttons
 * are clicked and hands them over at OK.
 */
#include "networks/multicast_pattern_panels.h"

#include "core/multicast_group.h"
#include "core/setup.h"
#include "core/test_list.h"
#include "ibenchkit/vanta_snapin.h"
#include "networks/network_messages.h"
#include "sheet/page_host.h"

#include <algorithm>
#include <cctype>
#include <set>

namespace wickmere {

namespace {

using tbxui::ControlKind;

constexpr tbxui::DialogUnits kMeshSize{300, 150};
constexpr tbxui::DialogUnits kBackboneSize{380, 150};
constexpr tbxui::DialogUnits kPairSize{500, 150};
constexpr std::string_view kPlaceholder = "%s";

// The sizes are compared first because this form of std::equal reads as many characters of b as a
// has. The casts keep characters above 127 from reaching tolower as negative values, which it does
// not accept.
bool SameTextNoCase(const std::string& a, const std::string& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

} // namespace

CMulticastPatternPanel::CMulticastPatternPanel(PageContext context, IMulticastPatternHost& page)
    : context_(context), setup_(context.setup), page_(page) {}

// Without a host the lists are filled with no progress box. The FillLists overrides empty their
// lists first, so a second call replaces the items instead of doubling them.
void CMulticastPatternPanel::LoadLists() {
    ibenchkit::ILoomhall* host = context_.host.Loomhall();
    if (host != nullptr) {
        host->ShowProgress(LoadingText());
    }
    FillLists();
    if (host != nullptr) {
        host->HideProgress();
    }
    loaded_ = true;
}

void CMulticastPatternPanel::FillSubnets(tbxui::ControlId id) {
    tbxui::ControlSet& c = controls();
    c.clearItems(id);
    const std::vector<CSubnetData>& subnets = page_.CandidateSubnets();
    std::string name;
    for (size_t k = 0; k < subnets.size(); ++k) {
        c.addItem(id, subnets[k].GetDisplayName(name), uint32_t(k));
    }
}

void CMulticastPatternPanel::FillGroups(tbxui::ControlId id) {
    tbxui::ControlSet& c = controls();
    c.clearItems(id);
    const auto& groups = setup_.MulticastGroups();
    for (size_t k = 0; k < groups.size(); ++k) {
        c.addItem(id, groups[k]->GetAddress(), uint32_t(k));
    }
}

std::vector<int32_t> CMulticastPatternPanel::Checked(tbxui::ControlId id) const {
    std::vector<int32_t> out;
    for (const tbxui::ListItem& item : controls().state(id).items) {
        if (item.check != 0) {
            out.push_back(int32_t(item.data));
        }
    }
    return out;
}

// A position outside the candidates makes at() throw. The reference points into the page's own
// vector, so a pair built from it holds only while that vector keeps its elements in place.
const CSubnetData& CMulticastPatternPanel::Subnet(int32_t position) const {
    return page_.CandidateSubnets().at(size_t(position));
}

tbxui::LayoutNode CMulticastPatternPanel::AddList(tbxui::ControlId label, tbxui::ControlId id,
                                                  const char* text, bool checks) {
    controls().add(label, ControlKind::Static, text);
    tbxui::ControlState& list = controls().add(id, ControlKind::List);
    list.checkList = checks;
    list.multiSelect = !checks;
    return tbxui::column({tbxui::control(label), tbxui::control(id).stretched(1)});
}

void CMulticastPatternPanel::AddPicture(int32_t picture) {
    controls().add(IDC_PICTURE, ControlKind::Static);
    controls().setPicture(IDC_PICTURE, kImageBase + picture);
}

CMulticastBackboneDlg::CMulticastBackboneDlg(PageContext context, IMulticastPatternHost& page)
    : CMulticastPatternPanel(context, page) {
    tbxui::LayoutNode ports = AddList(IDC_TX_PORTS_LABEL, IDC_TX_PORTS, "Tx &Ports :", true);
    tbxui::LayoutNode groups =
        AddList(IDC_GROUPS_LABEL, IDC_GROUPS, "&IP Multicast Groups :", true);
    AddPicture(kBackbonePicture);
    using namespace tbxui;
    controls().setLayout(WindowLayout{
        row({std::move(ports).stretched(1), std::move(groups).stretched(1), control(IDC_PICTURE)}),
        kBackboneSize});
}

void CMulticastBackboneDlg::FillLists() {
    FillSubnets(IDC_TX_PORTS);
    FillGroups(IDC_GROUPS);
}

// Crosses the checked subnets with the checked groups: 2 subnets and 3 groups give 6 pairs. The
// tally goes up once for a subnet, not once for a pair, so two checked subnets of one port count 2
// for that port.
void CMulticastBackboneDlg::OnPatternOk() {
    const std::vector<int32_t> subnets = Checked(IDC_TX_PORTS);
    const std::vector<int32_t> groups = Checked(IDC_GROUPS);
    page_.ClearPairs();
    page_.ClearTally();
    for (const int32_t s : subnets) {
        const CSubnetData& subnet = Subnet(s);
        page_.AddToTally(subnet.portIndex);
        for (const int32_t g : groups) {
            page_.AppendPair({&subnet, g});
        }
    }
}

CMulticastMeshDlg::CMulticastMeshDlg(PageContext context, IMulticastPatternHost& page)
    : CMulticastPatternPanel(context, page) {
    tbxui::LayoutNode groups =
        AddList(IDC_MESH_GROUPS_LABEL, IDC_MESH_GROUPS, "&IP Multicast Groups in mesh:", true);
    AddPicture(kMeshPicture);
    using namespace tbxui;
    controls().setLayout(
        WindowLayout{row({std::move(groups).stretched(1), control(IDC_PICTURE)}), kMeshSize});
}

void CMulticastMeshDlg::FillLists() { FillGroups(IDC_MESH_GROUPS); }

void CMulticastMeshDlg::OnPatternOk() {
    const std::vector<int32_t> groups = Checked(IDC_MESH_GROUPS);
    // The set keeps a port that receives several groups from transmitting twice: groups with ports
    // {1, 2} and {2, 3} give the receivers 1, 2 and 3, in rising order.
    std::set<int32_t> receivers;
    for (const int32_t g : groups) {
        const std::vector<int32_t>& ports = setup_.GetMulticastGroupAt(g).GetPortList();
        receivers.insert(ports.begin(), ports.end());
    }
    page_.ClearPairs();
    page_.ClearTally();
    const std::vector<CSubnetData>& subnets = page_.CandidateSubnets();
    for (const int32_t port : receivers) {
        // When a port has several candidate subnets, the first in the page's order transmits for
        // it.
        const auto subnet =
            std::find_if(subnets.begin(), subnets.end(),
                         [port](const CSubnetData& s) { return s.portIndex == port; });
        // A receiver without a candidate subnet has nothing to transmit from, so it gets neither
        // pairs nor a tally.
        if (subnet == subnets.end()) {
            continue;
        }
        page_.AddToTally(port);
        for (const int32_t g : groups) {
            page_.AppendPair({&*subnet, g});
        }
    }
}

CMulticastPairDlg::CMulticastPairDlg(PageContext context, IMulticastPatternHost& page)
    : CMulticastPatternPanel(context, page) {
    tbxui::LayoutNode ports = AddList(IDC_TX_PORTS_LABEL, IDC_TX_PORTS, "Tx &Ports :", true);
    tbxui::LayoutNode groups =
        AddList(IDC_GROUPS_LABEL, IDC_GROUPS, "&IP Multicast Groups :", true);
    tbxui::ControlSet& c = controls();
    c.add(IDC_ADD_PAIRS, ControlKind::Button, " >>");
    c.add(IDC_REMOVE_PAIRS, ControlKind::Button, "<<");
    c.setEnabled(IDC_REMOVE_PAIRS, false);
    tbxui::LayoutNode pairs = AddList(IDC_PAIRS_LABEL, IDC_PAIRS, "P&airs:", false);
    c.on(IDC_ADD_PAIRS, tbxui::Notify::Click, [this](const tbxui::ControlEvent&) { AddPairs(); });
    c.on(IDC_REMOVE_PAIRS, tbxui::Notify::Click,
         [this](const tbxui::ControlEvent&) { RemovePairs(); });
    using namespace tbxui;
    c.setLayout(WindowLayout{
        row({std::move(ports).stretched(1), std::move(groups).stretched(1),
             column({stretch(), control(IDC_ADD_PAIRS), control(IDC_REMOVE_PAIRS), stretch()}),
             std::move(pairs).stretched(2)}),
        kPairSize});
}

void CMulticastPairDlg::FillLists() {
    FillSubnets(IDC_TX_PORTS);
    FillGroups(IDC_GROUPS);
    controls().clearItems(IDC_PAIRS);
    pairs_.clear();
}

void CMulticastPairDlg::AddPairs() {
    const std::vector<int32_t> subnets = Checked(IDC_TX_PORTS);
    const std::vector<int32_t> groups = Checked(IDC_GROUPS);
    tbxui::ControlSet& c = controls();
    // Keeps the modulo below from dividing by zero when either list has no check mark.
    if (!subnets.empty() && !groups.empty()) {
        // The shorter choice starts over until the longer one is used up: subnets 0, 1, 2 with
        // groups 0, 1 give (0, 0), (1, 1) and (2, 0), not all six combinations.
        const size_t count = std::max(subnets.size(), groups.size());
        std::string name;
        for (size_t i = 0; i < count; ++i) {
            const int32_t s = subnets[i % subnets.size()];
            const int32_t g = groups[i % groups.size()];
            const std::string text = Subnet(s).GetDisplayName(name) + kPairArrow +
                                     setup_.GetMulticastGroupAt(g).GetAddress();
            // Pairs are duplicates by their shown text, ignoring case, and not by their positions.
            // Pairs added earlier in this same loop are compared too.
            bool duplicate = false;
            for (int32_t k = 0; k < c.itemCount(IDC_PAIRS) && !duplicate; ++k) {
                duplicate = SameTextNoCase(c.itemText(IDC_PAIRS, k), text);
            }
            if (duplicate) {
                const std::string_view format = kDuplicatePair;
                const size_t at = format.find(kPlaceholder);
                std::string message(format.substr(0, at));
                message.append(text).append(format.substr(at + kPlaceholder.size()));
                ShowNetworkMessage(message, kNetMessageOk);
                continue;
            }
            // The list item and its positions are added together, because RemovePairs uses one
            // index for both.
            c.addItem(IDC_PAIRS, text);
            pairs_.emplace_back(s, g);
        }
    }
    c.setEnabled(IDC_REMOVE_PAIRS, c.itemCount(IDC_PAIRS) > 0);
}

void CMulticastPairDlg::RemovePairs() {
    tbxui::ControlSet& c = controls();
    const std::vector<int32_t> selected = c.selectedItems(IDC_PAIRS);
    // Works from the back so that a removal does not shift the positions still to come: with 1 and
    // 3 selected, 3 goes first and 1 still names the same entry. This relies on the selection
    // being in rising order.
    for (size_t k = selected.size(); k-- > 0;) {
        c.removeItem(IDC_PAIRS, selected[k]);
        pairs_.erase(pairs_.begin() + selected[k]);
    }
    c.setEnabled(IDC_REMOVE_PAIRS, c.itemCount(IDC_PAIRS) > 0);
}

// Unlike the backbone panel, this counts the port once for each pair, so a subnet paired with
// three groups adds 3.
void CMulticastPairDlg::OnPatternOk() {
    page_.ClearPairs();
    page_.ClearTally();
    for (const auto& [s, g] : pairs_) {
        const CSubnetData& subnet = Subnet(s);
        page_.AppendPair({&subnet, g});
        page_.AddToTally(subnet.portIndex);
    }
}

} // namespace wickmere

#include "wizards/pattern_dialogs.h"

#include "ibenchkit/vanta_snapin.h"
#include "networks/subnet_data.h"
#include "sheet/page_host.h"
#include "wizards/wiz_pattern.h"

#include "ui/core/desktop.h"

#include <algorithm>
#include <cstdlib>
#include <deque>
#include <functional>
#include <set>

namespace wickmere {
namespace {

using tbxui::ControlKind;
using tbxui::Notify;

constexpr const char* kAdd = " >>";
constexpr const char* kRemove = "<<";
constexpr std::array<const char*, 3> kDirections{"A -> B", "B -> A", "A <-> B"};
constexpr int32_t kDefaultCount = 2;

void AddList(tbxui::ControlSet& c, tbxui::ControlId id, bool checks) {
    tbxui::ControlState& s = c.add(id, ControlKind::List);
    s.multiSelect = true;
    s.extendedSelect = true;
    s.checkList = checks;
}

std::string TrimRight(std::string text) {
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
}

tbxui::LayoutNode Labelled(tbxui::ControlId label, tbxui::ControlId list) {
    using namespace tbxui;
    return column({control(label), control(list).stretched(1)}).stretched(1);
}

tbxui::LayoutNode MoveButtons() {
    using namespace tbxui;
    return column({stretch(), control(IDC_PATTERN_ADD), control(IDC_PATTERN_REMOVE), stretch()});
}

} // namespace

const CSubnetData* CPatternPanel::EndPointOf(tbxui::ControlId list, int32_t item) const {
    const uint32_t index = controls().itemData(list, item);
    const auto& all = page_.EndPoints();
    return index < all.size() ? &all[index] : nullptr;
}

int32_t CPatternPanel::PortOf(tbxui::ControlId list, int32_t item) const {
    const CSubnetData* e = EndPointOf(list, item);
    return e != nullptr ? e->portIndex : -1;
}

void CPatternPanel::AddEndPoint(tbxui::ControlId list, const CSubnetData* endPoint) {
    const auto& all = page_.EndPoints();
    const auto it = std::ranges::find_if(all, [&](const CSubnetData& e) { return &e == endPoint; });
    if (it != all.end()) {
        controls().addItem(list, page_.EndPointText(*endPoint), uint32_t(it - all.begin()));
    }
}

void CPatternPanel::FillLists(const std::vector<tbxui::ControlId>& lists) {
    tbxui::WaitCursor wait;
    ibenchkit::ILoomhall* host = page_.Context().host.Loomhall();
    if (host != nullptr) {
        host->ShowProgress(kLoading);
    }
    for (tbxui::ControlId list : lists) {
        controls().clearItems(list);
        for (const CSubnetData& e : page_.EndPoints()) {
            AddEndPoint(list, &e);
        }
    }
    if (host != nullptr) {
        host->HideProgress();
    }
}

void CPatternPanel::SortByPort(tbxui::ControlId list, bool descending) {
    tbxui::ControlSet& c = controls();
    std::vector<tbxui::ListItem> items = c.state(list).items;
    std::vector<int32_t> ports;
    ports.reserve(items.size());
    for (int32_t k = 0; k < int32_t(items.size()); ++k) {
        ports.push_back(PortOf(list, k));
    }
    std::vector<size_t> order(items.size());
    for (size_t k = 0; k < order.size(); ++k) {
        order[k] = k;
    }
    std::ranges::stable_sort(order, [&](size_t a, size_t b) {
        return descending ? ports[a] > ports[b] : ports[a] < ports[b];
    });
    c.clearItems(list);
    for (size_t k : order) {
        const int32_t at = c.addItem(list, items[k].text, items[k].data);
        c.setItemCheck(list, at, items[k].check);
        c.setItemSelected(list, at, items[k].selected);
    }
}

std::vector<int32_t> CPatternPanel::Selected(tbxui::ControlId list) const {
    std::vector<int32_t> out;
    const auto& items = controls().state(list).items;
    for (int32_t k = 0; k < int32_t(items.size()); ++k) {
        if (items[size_t(k)].selected) {
            out.push_back(k);
        }
    }
    return out;
}

int32_t CPatternPanel::FindEndPoint(tbxui::ControlId list, const CSubnetData* endPoint) const {
    for (int32_t k = 0; k < controls().itemCount(list); ++k) {
        if (EndPointOf(list, k) == endPoint) {
            return k;
        }
    }
    return -1;
}

CPair::CPair(CWizPattern& page) : CPatternPanel(page) {
    tbxui::ControlSet& c = controls();
    c.add(IDC_PATTERN_LABEL_A, ControlKind::Static, "&A:");
    AddList(c, IDC_PATTERN_LIST_A, false);
    c.add(IDC_PATTERN_LABEL_B, ControlKind::Static, "&B:");
    AddList(c, IDC_PATTERN_LIST_B, false);
    c.add(IDC_PATTERN_ADD, ControlKind::Button, kAdd);
    c.add(IDC_PATTERN_REMOVE, ControlKind::Button, kRemove);
    c.add(IDC_PATTERN_LABEL_PAIRS, ControlKind::Static, "&Pairs:");
    AddList(c, IDC_PATTERN_PAIRS, false);
    c.add(IDC_PATTERN_DIRECTION, ControlKind::ComboList);
    for (const char* d : kDirections) {
        c.addItem(IDC_PATTERN_DIRECTION, d);
    }
    c.setSelection(IDC_PATTERN_DIRECTION, kAToB);
    c.add(IDC_PATTERN_ONE_PORT, ControlKind::Check, "&One port configuration");
    c.add(IDC_PATTERN_REVERSE_B, ControlKind::Check, "&Reverse B list");
    c.on(IDC_PATTERN_ADD, Notify::Click, [this](const tbxui::ControlEvent&) { OnAdd(); });
    c.on(IDC_PATTERN_REMOVE, Notify::Click, [this](const tbxui::ControlEvent&) { OnRemove(); });
    c.on(IDC_PATTERN_ONE_PORT, Notify::Click, [this](const tbxui::ControlEvent&) {
        onePort_ = !onePort_;
        UpdateButtons();
    });
    c.on(IDC_PATTERN_REVERSE_B, Notify::Click, [this](const tbxui::ControlEvent&) {
        reverseB_ = !reverseB_;
        SortByPort(IDC_PATTERN_LIST_B, reverseB_);
    });
    for (tbxui::ControlId list : {IDC_PATTERN_LIST_A, IDC_PATTERN_LIST_B, IDC_PATTERN_PAIRS}) {
        c.on(list, Notify::SelChange, [this, list](const tbxui::ControlEvent&) {
            if (loaded || list == IDC_PATTERN_PAIRS) {
                UpdateButtons();
            }
        });
    }
    using namespace tbxui;
    c.setLayout(
        WindowLayout{column({row({Labelled(IDC_PATTERN_LABEL_A, IDC_PATTERN_LIST_A),
                                  Labelled(IDC_PATTERN_LABEL_B, IDC_PATTERN_LIST_B), MoveButtons(),
                                  Labelled(IDC_PATTERN_LABEL_PAIRS, IDC_PATTERN_PAIRS)})
                                 .stretched(1),
                             row({control(IDC_PATTERN_DIRECTION), control(IDC_PATTERN_ONE_PORT),
                                  control(IDC_PATTERN_REVERSE_B), stretch()})}),
                     kPairSize});
}

CPair::~CPair() = default;

void CPair::LoadEndPoints() {
    pairs_.clear();
    controls().clearItems(IDC_PATTERN_PAIRS);
    FillLists({IDC_PATTERN_LIST_A, IDC_PATTERN_LIST_B});
    if (reverseB_) {
        SortByPort(IDC_PATTERN_LIST_B, true);
    }
    SelectFirstItems();
    UpdateButtons();
}

void CPair::OnAdd() {
    const std::vector<int32_t> selectedA = Selected(IDC_PATTERN_LIST_A);
    const std::vector<int32_t> selectedB = Selected(IDC_PATTERN_LIST_B);
    std::deque<int32_t> a(selectedA.begin(), selectedA.end());
    std::deque<int32_t> b(selectedB.begin(), selectedB.end());
    // Items to drop, from the last one up so that the earlier ones keep their places.
    std::set<int32_t, std::greater<>> dropA;
    std::set<int32_t, std::greater<>> dropB;
    while (!a.empty() && !b.empty()) {
        const CSubnetData* ea = EndPointOf(IDC_PATTERN_LIST_A, a.front());
        if (!(onePort_ && EndPointOf(IDC_PATTERN_LIST_B, b.front()) == ea)) {
            const int32_t twin = FindEndPoint(IDC_PATTERN_LIST_B, ea);
            if (twin >= 0) {
                std::erase(b, twin);
                if (b.empty()) {
                    break;
                }
                dropB.insert(twin);
            }
        }
        const int32_t itemB = b.front();
        b.pop_front();
        const CSubnetData* eb = EndPointOf(IDC_PATTERN_LIST_B, itemB);
        if (!(onePort_ && eb == ea)) {
            const int32_t twin = FindEndPoint(IDC_PATTERN_LIST_A, eb);
            if (twin >= 0 && twin != a.front()) {
                std::erase(a, twin);
                dropA.insert(twin);
            }
        }
        pairs_.push_back({ea, eb});
        dropA.insert(a.front());
        dropB.insert(itemB);
        a.pop_front();
    }
    for (const int32_t k : dropA) {
        controls().removeItem(IDC_PATTERN_LIST_A, k);
    }
    for (const int32_t k : dropB) {
        controls().removeItem(IDC_PATTERN_LIST_B, k);
    }
    std::ranges::stable_sort(pairs_, {}, [](const Entry& e) { return e.a->portIndex; });
    ShowPairs({});
    SelectFirstItems();
    UpdateButtons();
}

void CPair::ReturnEndPoint(tbxui::ControlId list, const CSubnetData* endPoint) {
    if (FindEndPoint(list, endPoint) < 0) {
        AddEndPoint(list, endPoint);
    }
}

void CPair::OnRemove() {
    const std::vector<int32_t> chosen = Selected(IDC_PATTERN_PAIRS);
    for (int32_t k : chosen) {
        const Entry& e = pairs_[size_t(k)];
        ReturnEndPoint(IDC_PATTERN_LIST_A, e.a);
        ReturnEndPoint(IDC_PATTERN_LIST_B, e.a);
        if (e.b != e.a) {
            ReturnEndPoint(IDC_PATTERN_LIST_B, e.b);
            ReturnEndPoint(IDC_PATTERN_LIST_A, e.b);
        }
    }
    for (size_t n = chosen.size(); n-- > 0;) {
        pairs_.erase(pairs_.begin() + chosen[n]);
    }
    SortByPort(IDC_PATTERN_LIST_A, false);
    SortByPort(IDC_PATTERN_LIST_B, reverseB_);
    ShowPairs({});
    SelectFirstItems();
    UpdateButtons();
}

void CPair::ShowPairs(const std::vector<int32_t>& selected) {
    tbxui::ControlSet& c = controls();
    c.clearItems(IDC_PATTERN_PAIRS);
    for (size_t k = 0; k < pairs_.size(); ++k) {
        const std::string text = TrimRight(page_.EndPointText(*pairs_[k].a)) + "," +
                                 TrimRight(page_.EndPointText(*pairs_[k].b));
        c.addItem(IDC_PATTERN_PAIRS, text, uint32_t(k));
    }
    for (int32_t k : selected) {
        c.setItemSelected(IDC_PATTERN_PAIRS, k, true);
    }
}

void CPair::SelectFirstItems() {
    tbxui::ControlSet& c = controls();
    for (tbxui::ControlId list : {IDC_PATTERN_LIST_A, IDC_PATTERN_LIST_B, IDC_PATTERN_PAIRS}) {
        for (int32_t k = 0; k < c.itemCount(list); ++k) {
            c.setItemSelected(list, k, false);
        }
    }
    if (c.itemCount(IDC_PATTERN_LIST_A) > 0) {
        c.setItemSelected(IDC_PATTERN_LIST_A, 0, true);
    }
    const int32_t portA = c.itemCount(IDC_PATTERN_LIST_A) > 0 ? PortOf(IDC_PATTERN_LIST_A, 0) : -1;
    for (int32_t k = 0; k < c.itemCount(IDC_PATTERN_LIST_B); ++k) {
        if (onePort_ || PortOf(IDC_PATTERN_LIST_B, k) != portA) {
            c.setItemSelected(IDC_PATTERN_LIST_B, k, true);
            break;
        }
    }
    if (c.itemCount(IDC_PATTERN_PAIRS) > 0) {
        c.setItemSelected(IDC_PATTERN_PAIRS, 0, true);
    }
}

void CPair::UpdateButtons() {
    tbxui::ControlSet& c = controls();
    c.setEnabled(IDC_PATTERN_REMOVE, !Selected(IDC_PATTERN_PAIRS).empty());
    const std::vector<int32_t> a = Selected(IDC_PATTERN_LIST_A);
    const std::vector<int32_t> b = Selected(IDC_PATTERN_LIST_B);
    bool add = !a.empty() && !b.empty();
    if (add && !onePort_) {
        const CSubnetData* ea = EndPointOf(IDC_PATTERN_LIST_A, a.front());
        const CSubnetData* eb = EndPointOf(IDC_PATTERN_LIST_B, b.front());
        if (ea == nullptr || eb == nullptr) {
            add = false;
        } else if (!ea->IsRoutedKind() && !eb->IsRoutedKind()) {
            add = ea->portIndex != eb->portIndex;
        } else {
            add = !(ea->portIndex == eb->portIndex && ea->channel == eb->channel);
        }
    }
    c.setEnabled(IDC_PATTERN_ADD, add);
}

void CPair::OnOK() {
    page_.ClearCardModelCounts();
    const int32_t direction = controls().selection(IDC_PATTERN_DIRECTION);
    for (const Entry& e : pairs_) {
        if (direction == kBToA) {
            page_.AppendPair(e.b, e.a);
        } else {
            page_.AppendPair(e.a, e.b);
            if (direction == kBothWays) {
                page_.AppendPair(e.b, e.a);
            }
        }
        page_.CountPortCardModel(*e.a);
        page_.CountPortCardModel(*e.b);
    }
}

CFanout::CFanout(CWizPattern& page) : CPatternPanel(page) {
    tbxui::ControlSet& c = controls();
    c.add(IDC_PATTERN_LABEL_A, ControlKind::Static, "&A:");
    AddList(c, IDC_FANOUT_A, true);
    c.add(IDC_PATTERN_LABEL_B, ControlKind::Static, "&B:");
    AddList(c, IDC_FANOUT_B, true);
    c.add(IDC_PATTERN_DIRECTION, ControlKind::ComboList);
    for (const char* d : kDirections) {
        c.addItem(IDC_PATTERN_DIRECTION, d);
    }
    c.setSelection(IDC_PATTERN_DIRECTION, kAToB);
    for (tbxui::ControlId list : {IDC_FANOUT_A, IDC_FANOUT_B}) {
        c.on(list, Notify::CheckChange,
             [this, list](const tbxui::ControlEvent& e) { OnCheckChange(list, e.other); });
    }
    using namespace tbxui;
    c.setLayout(WindowLayout{column({row({Labelled(IDC_PATTERN_LABEL_A, IDC_FANOUT_A),
                                          Labelled(IDC_PATTERN_LABEL_B, IDC_FANOUT_B)})
                                         .stretched(1),
                                     row({control(IDC_PATTERN_DIRECTION), stretch()})}),
                             kSize});
}

void CFanout::LoadEndPoints() { FillLists({IDC_FANOUT_A, IDC_FANOUT_B}); }

bool CFanout::Conflicts(const CSubnetData& checked, const CSubnetData& other) const {
    if (checked.IsRoutedKind() || other.IsRoutedKind()) {
        return &checked == &other;
    }
    return checked.portIndex == other.portIndex;
}

void CFanout::OnCheckChange(tbxui::ControlId list, int32_t item) {
    tbxui::ControlSet& c = controls();
    const auto& items = c.state(list).items;
    if (item < 0 || item >= int32_t(items.size()) || items[size_t(item)].check == 0) {
        return;
    }
    const bool spread = items[size_t(item)].selected;
    const tbxui::ControlId other = list == IDC_FANOUT_A ? IDC_FANOUT_B : IDC_FANOUT_A;
    for (int32_t k = 0; k < int32_t(items.size()); ++k) {
        if (k != item && !(spread && items[size_t(k)].selected)) {
            continue;
        }
        const CSubnetData* checked = EndPointOf(list, k);
        for (int32_t o = 0; o < c.itemCount(other); ++o) {
            const CSubnetData* e = EndPointOf(other, o);
            if (checked != nullptr && e != nullptr && Conflicts(*checked, *e)) {
                c.setItemCheck(other, o, 0);
            }
        }
    }
}

void CFanout::OnOK() {
    page_.ClearCardModelCounts();
    const tbxui::ControlSet& c = controls();
    const auto checkedOf = [&](tbxui::ControlId list) {
        std::vector<int32_t> out;
        for (int32_t k = 0; k < c.itemCount(list); ++k) {
            if (c.state(list).items[size_t(k)].check != 0) {
                out.push_back(k);
            }
        }
        return out;
    };
    const auto fan = [&](tbxui::ControlId from, tbxui::ControlId to) {
        const auto n = size_t(c.itemCount(to));
        size_t s = 0;
        for (int32_t tx : checkedOf(from)) {
            bool first = true;
            size_t next = s;
            for (size_t step = 0; step < n; ++step) {
                const size_t at = (s + step) % n;
                if (c.state(to).items[at].check == 0) {
                    continue;
                }
                page_.AppendPair(EndPointOf(from, tx), EndPointOf(to, int32_t(at)));
                if (first) {
                    next = at + 1 == n ? 0 : at + 1;
                    first = false;
                }
            }
            s = next;
        }
    };
    const int32_t direction = c.selection(IDC_PATTERN_DIRECTION);
    if (direction != kBToA) {
        fan(IDC_FANOUT_A, IDC_FANOUT_B);
    }
    if (direction != kAToB) {
        fan(IDC_FANOUT_B, IDC_FANOUT_A);
    }
    for (tbxui::ControlId list : {IDC_FANOUT_A, IDC_FANOUT_B}) {
        for (int32_t k : checkedOf(list)) {
            page_.CountPortCardModel(*EndPointOf(list, k));
        }
    }
}

CMesh::CMesh(CWizPattern& page) : CPatternPanel(page) {
    tbxui::ControlSet& c = controls();
    c.add(IDC_MESH_LABEL, ControlKind::Static, "&End points in mesh:");
    AddList(c, IDC_MESH_LIST, true);
    c.add(IDC_MESH_WITHIN_SUBNETS, ControlKind::Check, "Within same subnets");
    c.add(IDC_MESH_ACROSS_SUBNETS, ControlKind::Check, "Across different subnets");
    c.add(IDC_MESH_WITHIN_PORT, ControlKind::Check, "Within same port");
    c.setCheck(IDC_MESH_WITHIN_SUBNETS, 1);
    c.setCheck(IDC_MESH_ACROSS_SUBNETS, 1);
    using namespace tbxui;
    c.setLayout(WindowLayout{
        row({Labelled(IDC_MESH_LABEL, IDC_MESH_LIST),
             column({group("Generate balanced traffic", column({control(IDC_MESH_WITHIN_SUBNETS),
                                                                control(IDC_MESH_ACROSS_SUBNETS),
                                                                control(IDC_MESH_WITHIN_PORT)})),
                     stretch()})}),
        kSize});
}

void CMesh::LoadEndPoints() {
    checked_.clear();
    FillLists({IDC_MESH_LIST});
    const auto& all = page_.EndPoints();
    const bool oneNetwork = std::ranges::all_of(
        all, [&](const CSubnetData& e) { return e.networkIndex == all.front().networkIndex; });
    for (tbxui::ControlId id :
         {IDC_MESH_WITHIN_SUBNETS, IDC_MESH_ACROSS_SUBNETS, IDC_MESH_WITHIN_PORT}) {
        controls().setEnabled(id, !oneNetwork);
    }
}

MeshOptions CMesh::Options() const {
    const tbxui::ControlSet& c = controls();
    return {c.check(IDC_MESH_WITHIN_SUBNETS) != 0, c.check(IDC_MESH_ACROSS_SUBNETS) != 0,
            c.check(IDC_MESH_WITHIN_PORT) != 0};
}

std::vector<const CSubnetData*> CMesh::CheckedNow() const {
    std::vector<const CSubnetData*> out;
    for (int32_t k = 0; k < controls().itemCount(IDC_MESH_LIST); ++k) {
        if (controls().state(IDC_MESH_LIST).items[size_t(k)].check != 0) {
            out.push_back(EndPointOf(IDC_MESH_LIST, k));
        }
    }
    return out;
}

void CMesh::OnOK() {
    error_ = 0;
    page_.ClearCardModelCounts();
    checked_.clear();
    MeshClasses& classes = page_.Classes();
    classes.clear();
    for (const CSubnetData* e : CheckedNow()) {
        checked_.push_back(e);
        const auto it = std::ranges::find_if(
            classes, [&](const auto& cls) { return cls.front()->IsSameSubnet(*e); });
        if (it != classes.end()) {
            it->push_back(e);
        } else {
            classes.push_back({e});
        }
        page_.CountPortCardModel(*e);
    }
    if (checked_.size() < 2) {
        error_ = kTooFew;
    }
}

CWaterfall::CWaterfall(CWizPattern& page) : CPatternPanel(page) {
    tbxui::ControlSet& c = controls();
    c.add(IDC_WATERFALL_LABEL_AVAILABLE, ControlKind::Static, "Available ports:");
    AddList(c, IDC_WATERFALL_AVAILABLE, false);
    c.add(IDC_PATTERN_ADD, ControlKind::Button, kAdd);
    c.add(IDC_PATTERN_REMOVE, ControlKind::Button, kRemove);
    c.add(IDC_WATERFALL_LABEL_SELECTED, ControlKind::Static, "Selected ports:");
    AddList(c, IDC_WATERFALL_SELECTED, false);
    for (tbxui::ControlId id :
         {IDC_WATERFALL_TRANSMITTERS, IDC_WATERFALL_RECEIVERS, IDC_WATERFALL_INTERLEAVE}) {
        c.add(id, ControlKind::Edit, std::to_string(kDefaultCount));
    }
    c.setEnabled(IDC_PATTERN_REMOVE, false);
    c.on(IDC_PATTERN_ADD, Notify::Click, [this](const tbxui::ControlEvent&) { OnAdd(); });
    c.on(IDC_PATTERN_REMOVE, Notify::Click, [this](const tbxui::ControlEvent&) { OnRemove(); });
    c.on(IDC_WATERFALL_SELECTED, Notify::SelChange, [this](const tbxui::ControlEvent&) {
        controls().setEnabled(IDC_PATTERN_REMOVE, !Selected(IDC_WATERFALL_SELECTED).empty());
    });
    using namespace tbxui;
    c.setLayout(WindowLayout{
        column({row({Labelled(IDC_WATERFALL_LABEL_AVAILABLE, IDC_WATERFALL_AVAILABLE),
                     MoveButtons(), Labelled(IDC_WATERFALL_LABEL_SELECTED, IDC_WATERFALL_SELECTED)})
                    .stretched(1),
                row({field("No.of transmitters :", IDC_WATERFALL_TRANSMITTERS),
                     field("No. of receivers :", IDC_WATERFALL_RECEIVERS),
                     field("Interleave factor :", IDC_WATERFALL_INTERLEAVE)})}),
        kWaterfallSize});
}

void CWaterfall::LoadEndPoints() {
    controls().clearItems(IDC_WATERFALL_SELECTED);
    controls().setEnabled(IDC_PATTERN_REMOVE, false);
    FillLists({IDC_WATERFALL_AVAILABLE});
}

void CWaterfall::OnAdd() {
    tbxui::ControlSet& c = controls();
    const std::vector<int32_t> chosen = Selected(IDC_WATERFALL_AVAILABLE);
    std::set<int32_t, std::greater<>> drop;
    for (int32_t k : chosen) {
        if (drop.contains(k)) {
            continue;
        }
        const uint32_t endPoint = c.itemData(IDC_WATERFALL_AVAILABLE, k);
        c.addItem(IDC_WATERFALL_SELECTED, c.itemText(IDC_WATERFALL_AVAILABLE, k), endPoint);
        for (int32_t o = 0; o < c.itemCount(IDC_WATERFALL_AVAILABLE); ++o) {
            if (o == k || c.itemData(IDC_WATERFALL_AVAILABLE, o) == endPoint) {
                drop.insert(o);
            }
        }
    }
    for (const int32_t k : drop) {
        c.removeItem(IDC_WATERFALL_AVAILABLE, k);
    }
}

void CWaterfall::OnRemove() {
    tbxui::ControlSet& c = controls();
    const std::vector<int32_t> chosen = Selected(IDC_WATERFALL_SELECTED);
    for (int32_t k : chosen) {
        c.addItem(IDC_WATERFALL_AVAILABLE, c.itemText(IDC_WATERFALL_SELECTED, k),
                  c.itemData(IDC_WATERFALL_SELECTED, k));
    }
    for (size_t n = chosen.size(); n-- > 0;) {
        c.removeItem(IDC_WATERFALL_SELECTED, chosen[n]);
    }
    SortByPort(IDC_WATERFALL_AVAILABLE, false);
    c.setEnabled(IDC_PATTERN_REMOVE, !Selected(IDC_WATERFALL_SELECTED).empty());
}

int32_t CWaterfall::Number(tbxui::ControlId edit) const {
    return int32_t(std::strtol(controls().text(edit).c_str(), nullptr, 10));
}

void CWaterfall::OnOK() {
    error_ = 0;
    WaterfallSelection& w = page_.Waterfall();
    w.transmitters = Number(IDC_WATERFALL_TRANSMITTERS);
    w.receivers = Number(IDC_WATERFALL_RECEIVERS);
    w.interleave = Number(IDC_WATERFALL_INTERLEAVE);
    if (w.receivers < w.interleave) {
        error_ = kInterleaveTooLarge;
        return;
    }
    page_.ClearCardModelCounts();
    const int32_t selected = controls().itemCount(IDC_WATERFALL_SELECTED);
    if (selected < w.transmitters) {
        error_ = kTooFewForTransmitters;
    } else if (selected < w.transmitters + w.receivers) {
        error_ = kNoPairs;
    } else if (w.transmitters == 0 || w.receivers == 0) {
        error_ = kZeroCount;
    } else {
        w.endPoints.clear();
        for (int32_t k = 0; k < selected; ++k) {
            const CSubnetData* e = EndPointOf(IDC_WATERFALL_SELECTED, k);
            w.endPoints.push_back(e);
            page_.CountPortCardModel(*e);
        }
    }
}

} // namespace wickmere

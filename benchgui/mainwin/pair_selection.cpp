#include "benchgui/mainwin/pair_selection.h"

#include "benchgui/mainwin/picture_ids.h"

#include "benchgui/core/card_types.h"
#include "tbx/ck/conversions.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace benchgui {

namespace {

constexpr int32_t kTab0 = 0;
constexpr int32_t kTab1 = 1;
constexpr int32_t kBlankTabs = -1;
constexpr size_t kMacBytes = 6;

// Card models that never join a one-to-one pair, and those that join neither selection.
constexpr std::string_view kNoOneToOne[] = {"Chi-",      "Xi-", "Psi-940A", "Psi-930A", "Iota-570A",
                                            "Iota-550A", "290", "630",      "620",      "610"};
constexpr std::string_view kNoOneToMany[] = {"630", "620", "610"};

bool posOrFc(const PortInfo& p) { return p.cardType == kCtPos || p.cardType == kCtFc; }

std::string sourceText(int32_t index, const std::string& label) {
    return tbx::ck::format(index, "000") + " - " + label;
}

} // namespace

PairSelection::PairSelection(PortSetup& portSetup, TestSetup& setup, ConfigFile& config,
                             tbxui::ControlSet& controls, PairSelectionIds ids,
                             PairSelectionHost host)
    : portSetup_(portSetup), setup_(setup), config_(config), c_(controls), id_(ids),
      host_(std::move(host)) {}

const PortInfo* PairSelection::port(int32_t index) const {
    // A port beyond the 768 rows of the port table never enters a selection.
    if (index < 1 || index > kMaxPorts || index > int32_t(ports_.size())) {
        return nullptr;
    }
    return &ports_[size_t(index - 1)];
}

std::string PairSelection::label(int32_t index) const {
    const PortInfo* p = port(index);
    return p ? GetPortLabel(*p) : std::string();
}

bool PairSelection::IsUsablePortIndex(int32_t index) const {
    const PortInfo* p = port(index);
    return p != nullptr && IsUsablePort(*p);
}

bool PairSelection::admittedToPairs(int32_t index, bool typeTest) const {
    const PortInfo* p = port(index);
    return p != nullptr && IsUsablePort(*p) && !(typeTest && posOrFc(*p)) &&
           !ModelContainsAny(p->cardModel, kNoOneToOne);
}

bool PairSelection::admittedToGroup(int32_t index) const {
    const PortInfo* p = port(index);
    return p != nullptr && IsUsablePort(*p) && !posOrFc(*p) &&
           !ModelContainsAny(p->cardModel, kNoOneToMany);
}

bool PairSelection::IsInPairs121(int32_t index) const {
    for (int32_t i = 0; i < c_.itemCount(id_.listPairs); ++i) {
        const uint32_t d = c_.itemData(id_.listPairs, i);
        if (PairTx(d) == index || PairRx(d) == index) {
            return true;
        }
    }
    return false;
}

bool PairSelection::IsInDest12M(int32_t index) const {
    for (int32_t i = 0; i < c_.itemCount(id_.listDest2); ++i) {
        if (int32_t(c_.itemData(id_.listDest2, i)) == index) {
            return true;
        }
    }
    return false;
}

void PairSelection::addFree(int32_t index) {
    c_.addItem(id_.listFrom, label(index), uint32_t(index));
    c_.addItem(id_.listTo, label(index), uint32_t(index));
}

void PairSelection::addFreeOnce(int32_t index) {
    for (const tbxui::ControlId list : {id_.listFrom, id_.listTo}) {
        bool held = false;
        for (int32_t i = 0; i < c_.itemCount(list) && !held; ++i) {
            held = int32_t(c_.itemData(list, i)) == index;
        }
        if (!held) {
            c_.addItem(list, label(index), uint32_t(index));
        }
    }
}

void PairSelection::removeData(tbxui::ControlId list, uint32_t data) {
    for (int32_t i = 0; i < c_.itemCount(list); ++i) {
        if (c_.itemData(list, i) == data) {
            c_.removeItem(list, i);
            return;
        }
    }
}

void PairSelection::markSelected(int32_t index) {
    if (host_.setSelected && port(index) != nullptr) {
        host_.setSelected(index, true);
    }
}

void PairSelection::InitPairLists() {
    refreshPortSnapshot();
    for (const tbxui::ControlId id : {id_.listFrom, id_.listTo, id_.listPairs}) {
        c_.clearItems(id);
    }
    for (int32_t i = 1; i <= int32_t(ports_.size()); ++i) {
        if (admittedToPairs(i, true)) {
            addFree(i);
        }
    }
    if (host_.displayPort) {
        host_.displayPort(kBlankTabs, 0, false);
    }
    SelectSource12M(1, false);
    c_.clearItems(id_.listDest2);
    GetPorts12M();
    portSetup_.DirectionIndex = 0;
    chooseDirection(false);
}

void PairSelection::GetPorts12M() {
    refreshPortSnapshot();
    c_.clearItems(id_.listAvailable2);
    for (int32_t i = 1; i <= int32_t(ports_.size()); ++i) {
        if (!admittedToGroup(i) || IsInDest12M(i) || i == portSetup_.Source12M) {
            continue;
        }
        c_.addItem(id_.listAvailable2, label(i), uint32_t(i));
        if (host_.setSelected && !IsInPairs121(i)) {
            host_.setSelected(i, false);
        }
    }
}

void PairSelection::SelectSource12M(int32_t start, bool downward) {
    refreshPortSnapshot();
    const int32_t last = int32_t(ports_.size());
    for (int32_t i = start; downward ? i >= 1 : i <= last; i += downward ? -1 : 1) {
        if (admittedToGroup(i) && !IsInDest12M(i)) {
            setGroupSource(i);
            markSelected(i);
            return;
        }
    }
}

void PairSelection::setGroupSource(int32_t index) {
    c_.setText(id_.textSource2, sourceText(index, label(index)));
    portSetup_.Source12M = index;
    GetPorts12M();
}

int32_t PairSelection::sourceIndex() const { return TabPortIndex(c_.text(id_.textSource2)); }

void PairSelection::ConfigDirectionButton() {
    const bool back = portSetup_.DirectionIndex == 1;
    c_.setText(id_.labelSrc, back ? "Destination" : "Source");
    c_.setText(id_.labelDst, back ? "Source" : "Destination");
    arrowsToSinglePort_ = back;
    if (id_.arrows != 0) {
        c_.setPicture(id_.arrows, back ? kPictureArrowsToSinglePort : kPictureArrowsToList);
    }
}

void PairSelection::takeFreePort(int32_t index) {
    removeData(id_.listFrom, uint32_t(index));
    removeData(id_.listTo, uint32_t(index));
}

void PairSelection::appendPair(int32_t tx, int32_t rx) {
    c_.addItem(id_.listPairs, label(tx) + " --> " + label(rx), PairItemData(tx, rx));
}

void PairSelection::CommandAdd() {
    refreshPortSnapshot();
    const std::vector<int32_t> to = c_.selectedItems(id_.listTo);
    const int32_t a = c_.selection(id_.listFrom);
    if (to.empty() || a < 0) {
        return;
    }
    const int32_t b = to.front();
    const auto t = int32_t(c_.itemData(id_.listFrom, a));
    const auto r = int32_t(c_.itemData(id_.listTo, b));
    if (t == r) {
        return; // a port never pairs with itself
    }
    setPairButtons(false, true, true);
    c_.setFocus(id_.del);
    appendPair(t, r);
    PortStructure* pt = portSetup_.portRow(t);
    PortStructure* pr = portSetup_.portRow(r);
    if (setup_.TestParams.RouterTest == 0 && pt != nullptr && pr != nullptr) {
        std::memcpy(pr->MACDestinationAddr, pt->MACSourceAddr, kMacBytes);
        std::memcpy(pt->MACDestinationAddr, pr->MACSourceAddr, kMacBytes);
    }
    const int32_t lo = std::min(a, b);
    const int32_t hi = std::max(a, b) - 1;
    for (const tbxui::ControlId list : {id_.listFrom, id_.listTo}) {
        c_.removeItem(list, lo);
        c_.removeItem(list, hi);
    }
    const int32_t added = c_.itemCount(id_.listPairs) - 1;
    for (int32_t i = 0; i <= added; ++i) {
        c_.setItemSelected(id_.listPairs, i, i == added);
    }
    markSelected(t);
    markSelected(r);
    if (host_.examTests) {
        host_.examTests();
    }
    config_.ConfigModified = kTrue;
}

void PairSelection::CommandDel() {
    refreshPortSnapshot();
    c_.setEnabled(id_.del, false);
    const std::vector<int32_t> chosen = c_.selectedItems(id_.listPairs);
    for (const int32_t i : chosen) {
        const uint32_t d = c_.itemData(id_.listPairs, i);
        for (const int32_t p : {PairTx(d), PairRx(d)}) {
            addFreeOnce(p);
            // The group's ports stay marked: its list ports and its single port alike.
            if (host_.setSelected && !IsInDest12M(p) && p != sourceIndex()) {
                host_.setSelected(p, false);
            }
        }
    }
    for (size_t k = chosen.size(); k-- > 0;) {
        c_.removeItem(id_.listPairs, chosen[k]);
    }
    if (c_.itemCount(id_.listPairs) == 0) {
        c_.setEnabled(id_.delAll, false);
    }
    if (host_.examTests) {
        host_.examTests();
    }
    config_.ConfigModified = kTrue;
}

void PairSelection::CommandDelAll() {
    for (int32_t i = 0; i < c_.itemCount(id_.listPairs); ++i) {
        c_.setItemSelected(id_.listPairs, i, true);
    }
    CommandDel();
    c_.setEnabled(id_.delAll, false);
    c_.setEnabled(id_.del, false);
    config_.ConfigModified = kTrue;
}

void PairSelection::ReverseAddresses() {
    refreshPortSnapshot();
    const int32_t n = c_.itemCount(id_.listPairs);
    if (n == 0) {
        return;
    }
    // The items keep their places and their selection: each is rewritten in place.
    std::vector<uint32_t> reversed;
    for (int32_t i = 0; i < n; ++i) {
        const uint32_t d = c_.itemData(id_.listPairs, i);
        reversed.push_back(PairItemData(PairRx(d), PairTx(d)));
    }
    const std::vector<int32_t> chosen = c_.selectedItems(id_.listPairs);
    c_.clearItems(id_.listPairs);
    for (const uint32_t d : reversed) {
        appendPair(PairTx(d), PairRx(d));
    }
    for (const int32_t i : chosen) {
        c_.setItemSelected(id_.listPairs, i, true);
    }
    if (host_.examTests) {
        host_.examTests();
    }
    config_.ConfigModified = kTrue;
}

void PairSelection::BiDirection() {
    setup_.TestParams.Bidirection = c_.check(id_.checkBiDirection) != 0 ? 1 : 0;
}

void PairSelection::addGroupPort(int32_t index) {
    removeData(id_.listAvailable2, uint32_t(index));
    c_.addItem(id_.listDest2, label(index), uint32_t(index));
}

void PairSelection::CommandAdd2() {
    refreshPortSnapshot();
    setGroupButtons(false, true, true);
    for (int32_t i = 0; i < c_.itemCount(id_.listDest2); ++i) {
        c_.setItemSelected(id_.listDest2, i, false);
    }
    const std::vector<int32_t> chosen = c_.selectedItems(id_.listAvailable2);
    const PortStructure* single = portSetup_.portRow(portSetup_.Source12M);
    int32_t last = -1;
    for (const int32_t i : chosen) {
        const auto d = int32_t(c_.itemData(id_.listAvailable2, i));
        last = c_.addItem(id_.listDest2, label(d), uint32_t(d));
        markSelected(d);
        PortStructure* row = portSetup_.portRow(d);
        if (setup_.TestParams.RouterTest == 0 && single != nullptr && row != nullptr) {
            std::memcpy(row->MACDestinationAddr, single->MACSourceAddr, kMacBytes);
        }
    }
    if (last >= 0) {
        c_.setItemSelected(id_.listDest2, last, true);
    }
    for (size_t k = chosen.size(); k-- > 0;) {
        c_.removeItem(id_.listAvailable2, chosen[k]);
    }
    if (host_.examTests) {
        host_.examTests();
    }
    config_.ConfigModified = kTrue;
}

void PairSelection::CommandDel2() {
    refreshPortSnapshot();
    c_.setEnabled(id_.del2, false);
    const std::vector<int32_t> chosen = c_.selectedItems(id_.listDest2);
    for (const int32_t i : chosen) {
        const auto d = int32_t(c_.itemData(id_.listDest2, i));
        c_.addItem(id_.listAvailable2, label(d), uint32_t(d));
        if (host_.setSelected && !IsInPairs121(d)) {
            host_.setSelected(d, false);
        }
    }
    for (size_t k = chosen.size(); k-- > 0;) {
        c_.removeItem(id_.listDest2, chosen[k]);
    }
    if (c_.itemCount(id_.listDest2) == 0) {
        c_.setEnabled(id_.delAll2, false);
    }
    if (host_.examTests) {
        host_.examTests();
    }
    config_.ConfigModified = kTrue;
}

void PairSelection::CommandDelAll2() {
    for (int32_t i = 0; i < c_.itemCount(id_.listDest2); ++i) {
        c_.setItemSelected(id_.listDest2, i, true);
    }
    CommandDel2();
    c_.setEnabled(id_.del2, false);
    c_.setEnabled(id_.delAll2, false);
}

void PairSelection::RefreshPairLists() {
    refreshPortSnapshot();
    for (int32_t i = c_.itemCount(id_.listPairs) - 1; i >= 0; --i) {
        const uint32_t d = c_.itemData(id_.listPairs, i);
        if (!IsUsablePortIndex(PairTx(d)) || !IsUsablePortIndex(PairRx(d))) {
            c_.removeItem(id_.listPairs, i);
        }
    }
    c_.clearItems(id_.listFrom);
    c_.clearItems(id_.listTo);
    for (int32_t i = 1; i <= int32_t(ports_.size()); ++i) {
        // The same test as the first filling: no POS or Fibre Channel port takes a pair.
        if (admittedToPairs(i, true) && !IsInPairs121(i)) {
            addFree(i);
        }
    }
    if (host_.displayPort) {
        host_.displayPort(kBlankTabs, 0, false);
    }
    for (int32_t i = c_.itemCount(id_.listDest2) - 1; i >= 0; --i) {
        if (!IsUsablePortIndex(int32_t(c_.itemData(id_.listDest2, i)))) {
            c_.removeItem(id_.listDest2, i);
        }
    }
    if (!IsUsablePortIndex(portSetup_.Source12M)) {
        SelectSource12M(1, false);
    }
    GetPorts12M();
    portSetup_.DirectionIndex = 0;
    chooseDirection(false);
}

void PairSelection::refreshRow(int32_t index) {
    PortStructure* row = portSetup_.portRow(index);
    const PortInfo* p = port(index);
    if (row == nullptr || p == nullptr) {
        return;
    }
    row->iHub = p->hub;
    row->iSlot = p->slot;
    row->iPort = p->port;
    row->iPortIndex = int16_t(index);
    row->iType = int16_t(p->cardType);
}

void PairSelection::BuildPairBlock() {
    refreshPortSnapshot();
    const bool oneToOne = c_.check(id_.option121) != 0;
    const int32_t n = c_.itemCount(oneToOne ? id_.listPairs : id_.listDest2);
    portSetup_.PairCount = n;
    portSetup_.Pairs.reset();
    try {
        portSetup_.Pairs = std::make_unique<PairBlock>(n);
    } catch (const std::bad_alloc&) {
        if (host_.message) {
            host_.message(kAllocationFailed);
        }
        return;
    }
    const auto entry = [&](int32_t index) {
        refreshRow(index);
        const PortStructure* row = portSetup_.portRow(index);
        return row ? *row : PortStructure{};
    };
    PortPairStruct record{};
    if (oneToOne) {
        for (int32_t i = 0; i < n; ++i) {
            const uint32_t d = c_.itemData(id_.listPairs, i);
            record.TxPort = entry(PairTx(d));
            markSelected(PairTx(d));
            record.RxPort = entry(PairRx(d));
            PutPortPair(portSetup_, i, record);
            markSelected(PairRx(d));
        }
        return;
    }
    if (n == 0) {
        return;
    }
    const int32_t s = sourceIndex();
    const PortStructure single = entry(s);
    markSelected(s);
    const bool forward = c_.check(id_.one2Many) != 0;
    for (int32_t i = 0; i < n; ++i) {
        const auto d = int32_t(c_.itemData(id_.listDest2, i));
        const PortStructure list = entry(d);
        record.TxPort = forward ? single : list;
        record.RxPort = forward ? list : single;
        PutPortPair(portSetup_, i, record);
        markSelected(d);
    }
}

std::vector<uint32_t> PairSelection::pairItems() const {
    std::vector<uint32_t> items;
    items.reserve(c_.itemCount(id_.listPairs));
    for (int32_t i = 0; i < c_.itemCount(id_.listPairs); ++i) {
        items.push_back(c_.itemData(id_.listPairs, i));
    }
    return items;
}

std::vector<int32_t> PairSelection::destItems() const {
    std::vector<int32_t> items;
    items.reserve(c_.itemCount(id_.listDest2));
    for (int32_t i = 0; i < c_.itemCount(id_.listDest2); ++i) {
        items.push_back(int32_t(c_.itemData(id_.listDest2, i)));
    }
    return items;
}

bool PairSelection::forwardDirection() const { return c_.check(id_.one2Many) != 0; }

void PairSelection::setPairButtons(bool add, bool del, bool delAll) {
    c_.setEnabled(id_.add, add);
    c_.setEnabled(id_.del, del);
    c_.setEnabled(id_.delAll, delAll);
}

void PairSelection::setGroupButtons(bool add, bool del, bool delAll) {
    c_.setEnabled(id_.add2, add);
    c_.setEnabled(id_.del2, del);
    c_.setEnabled(id_.delAll2, delAll);
}

void PairSelection::chooseDirection(bool manyToOne) {
    const tbxui::ControlId option = manyToOne ? id_.many2One : id_.one2Many;
    if (c_.check(option) != 0) {
        return; // chosen already: its handler does not run again
    }
    // The handler runs once, as a click does, whether or not the control raises the change.
    settingOption_ = true;
    c_.setCheck(option, 1);
    settingOption_ = false;
    manyToOne ? OptionMany2One() : OptionOne2Many();
}

void PairSelection::showFrames(bool oneToOne) {
    frame121Visible_ = oneToOne;
    for (const tbxui::ControlId id :
         {id_.listFrom, id_.listTo, id_.listPairs, id_.add, id_.del, id_.delAll}) {
        c_.setVisible(id, oneToOne);
    }
    for (const tbxui::ControlId id :
         {id_.listAvailable2, id_.listDest2, id_.add2, id_.del2, id_.delAll2, id_.textSource2,
          id_.labelSrc, id_.labelDst, id_.one2Many, id_.many2One, id_.spin, id_.arrows,
          id_.groupCaption}) {
        if (id != 0) {
            c_.setVisible(id, !oneToOne);
        }
    }
}

void PairSelection::Option121() {
    showFrames(true);
    if (host_.configButtons) {
        host_.configButtons(true);
    }
    if (host_.enableRunAll) {
        host_.enableRunAll(true);
    }
    c_.setVisible(id_.checkReverse, true);
    c_.setVisible(id_.checkBiDirection, true);
    portSetup_.Topology = kFalse;
    const bool connected = host_.connected && host_.connected();
    if (host_.examTests) {
        host_.examTests();
    }
    // The test commands stay disabled while disconnected in both modes.
    if (!connected && host_.configButtons) {
        host_.configButtons(false);
    }
}

void PairSelection::Option12M() {
    showFrames(false);
    if (host_.configButtons) {
        host_.configButtons(true);
    }
    setup_.TestParams.Bidirection = 0;
    c_.setCheck(id_.checkBiDirection, 0);
    c_.setVisible(id_.checkReverse, false);
    c_.setVisible(id_.checkBiDirection, false);
    portSetup_.Topology = kTrue;
    if (host_.examTests) {
        host_.examTests();
    }
    if (!(host_.connected && host_.connected()) && host_.configButtons) {
        host_.configButtons(false);
    }
}

void PairSelection::setGroupCaption(const char* caption) {
    frame12manyCaption_ = caption;
    if (id_.groupCaption != 0) {
        c_.setText(id_.groupCaption, caption);
    }
}

void PairSelection::OptionMany2One() {
    portSetup_.DirectionIndex = 1;
    setGroupCaption("Many to 1");
    ConfigDirectionButton();
    setup_.TestParams.Bidirection = 0;
    portSetup_.ManyToOne = kTrue;
    if (host_.examTests) {
        host_.examTests();
    }
}

void PairSelection::OptionOne2Many() {
    portSetup_.DirectionIndex = 0;
    setGroupCaption("1 to Many");
    ConfigDirectionButton();
    setup_.TestParams.Bidirection = 0;
    portSetup_.ManyToOne = kFalse;
    portSetup_.Topology = kTrue;
    if (host_.examTests) {
        host_.examTests();
    }
}

void PairSelection::Spin(bool up) {
    if (!(host_.connected && host_.connected())) {
        return;
    }
    refreshPortSnapshot();
    const int32_t count = std::min<int32_t>(int32_t(ports_.size()), kMaxPorts);
    int32_t i = sourceIndex() + (up ? 1 : -1);
    i = std::clamp(i, 1, std::max(count, 1));
    SelectSource12M(i, !up);
    GetPorts12M();
    if (host_.displayPort) {
        host_.displayPort(kTab0, sourceIndex(), true);
    }
    if (host_.examTests) {
        host_.examTests();
    }
}

void PairSelection::ListFromClick() {
    const int32_t a = c_.selection(id_.listFrom);
    if (a >= 0 && host_.displayPort) {
        host_.displayPort(kTab0, int32_t(c_.itemData(id_.listFrom, a)), true);
        c_.setFocus(id_.listFrom);
    }
    addRule();
}

// The receiving side: its port on tab 1.
void PairSelection::ListToClick() {
    const int32_t b = c_.selection(id_.listTo);
    if (b >= 0 && host_.displayPort) {
        host_.displayPort(kTab1, int32_t(c_.itemData(id_.listTo, b)), true);
    }
    addRule();
}

// ">" adds a pair of two ports, never one port twice nor ATM with Token Ring; without a port on
// each side it keeps its state.
void PairSelection::addRule() {
    refreshPortSnapshot();
    const int32_t a = c_.selection(id_.listFrom);
    const int32_t b = c_.selection(id_.listTo);
    if (a < 0 || b < 0) {
        return;
    }
    const PortInfo* from = port(int32_t(c_.itemData(id_.listFrom, a)));
    const PortInfo* to = port(int32_t(c_.itemData(id_.listTo, b)));
    const bool atmWithTokenRing =
        from != nullptr && to != nullptr &&
        ((from->cardType == kCtAtmSignaling && to->cardType == kCtTokenRing) ||
         (from->cardType == kCtTokenRing && to->cardType == kCtAtmSignaling));
    c_.setEnabled(id_.add, a != b && !atmWithTokenRing);
}

void PairSelection::ListPairsClick() {
    const int32_t i = c_.selection(id_.listPairs);
    if (i < 0) {
        return;
    }
    c_.setEnabled(id_.del, true);
    const uint32_t d = c_.itemData(id_.listPairs, i);
    if (host_.displayPort) {
        host_.displayPort(kTab0, PairTx(d), false);
        host_.displayPort(kTab1, PairRx(d), true);
    }
}

void PairSelection::ListAvailable2Click() {
    const int32_t i = c_.selection(id_.listAvailable2);
    c_.setEnabled(id_.add2, i >= 0);
    if (i >= 0 && host_.displayPort) {
        host_.displayPort(kTab1, int32_t(c_.itemData(id_.listAvailable2, i)), true);
    }
}

void PairSelection::ListDest2Click() {
    c_.setEnabled(id_.del2, !c_.selectedItems(id_.listDest2).empty());
    const int32_t i = c_.selection(id_.listDest2);
    if (i >= 0 && host_.displayPort) {
        host_.displayPort(kTab1, int32_t(c_.itemData(id_.listDest2, i)), true);
    }
}

} // namespace benchgui

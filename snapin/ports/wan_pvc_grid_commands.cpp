// The PVC grid's context menus and commands: adding and removing PVCs, copy down and the fills.
#include "core/setup.h"
#include "core/wan_port.h"
#include "ports/atm_grid_text.h"
#include "ports/wan_grid.h"
#include "ports/wan_pvc_grid.h"
#include "sheet/page_host.h"
#include "ui/core/desktop.h"

#include <algorithm>

namespace wickmere {

namespace {

constexpr int32_t kOctetItems = 8;
constexpr const char* kOctetTexts[kOctetItems] = {"0.0.0.x", "0.0.x.0", "0.x.0.0", "x.0.0.0",
                                                  "0.0.x.x", "0.x.x.0", "x.x.0.0", "x.x.x.x"};
struct OctetStep {
    int32_t position;
    bool carry;
};
constexpr OctetStep kOctetSteps[kOctetItems] = {{3, false}, {2, false}, {1, false}, {0, false},
                                                {3, true},  {2, true},  {1, true},  {-1, false}};
constexpr int32_t kMaxOctetRetries = 255;
constexpr uint32_t kMagicDecrementWrap = 2048; // a magic number of 1 decrements to this
constexpr uint32_t kLargestMagic = 4294967295u;

bool HostInSubnet(const std::array<uint8_t, 4>& a, const std::array<uint8_t, 4>& mask) {
    bool zeros = true;
    bool ones = true;
    for (size_t k = 0; k < 4; ++k) {
        const uint8_t host = uint8_t(a[k] & ~mask[k]);
        zeros = zeros && host == 0;
        ones = ones && host == uint8_t(~mask[k]);
    }
    return !zeros && !ones;
}

tbxui::MenuTemplate OctetMenu(int32_t first) {
    tbxui::MenuTemplate items;
    for (int32_t k = 0; k < kOctetItems; ++k) {
        items.push_back(tbxui::menuCommand(tbxui::CommandId(first + k), kOctetTexts[k]));
    }
    return items;
}

} // namespace

int32_t CWANChildGrid::ContextMenu(int32_t row, int32_t column, tbxui::MenuTemplate& menu) {
    menu.clear();
    if (layout_ == kHdlc || channel_ == nullptr) {
        return kMenuNone;
    }
    const auto& sel = selection();
    const bool oneColumn =
        sel.size() == 1 && sel[0].left == sel[0].right && sel[0].contains(row, column);
    int32_t id = kMenuNone;
    if (layout_ == kFrameRelay) {
        id = !oneColumn ? kMenuFrameRelay : column == kColDlci ? kMenuWanPort : kMenuPvc;
    } else if (oneColumn) {
        id = column == kColLocalIp || column == kColPeerIp ? kMenuPvc : kMenuWanPort;
    }
    using tbxui::menuCommand;
    switch (id) {
    case kMenuFrameRelay:
        menu = {menuCommand(kCmdAddPvcs, "Add PVCs"), menuCommand(kCmdRemovePvcs, "Remove PVCs")};
        break;
    case kMenuWanPort: {
        menu = {menuCommand(kCmdCopyDown, "Copy Down"),
                menuCommand(kCmdFillIncrement, "Fill Incr."),
                menuCommand(kCmdFillDecrement, "Fill Decr.")};
        const bool fills = layout_ == kFrameRelay || column == kColMagic;
        menu[1].greyed = !fills;
        menu[2].greyed = !fills;
        break;
    }
    case kMenuPvc:
        menu = {menuCommand(kCmdAddressCopyDown, "Copy Down"),
                tbxui::menuPopup("Fill &Increment", OctetMenu(kCmdOctetIncrement)),
                tbxui::menuPopup("Fill &Decrement", OctetMenu(kCmdOctetDecrement))};
        break;
    default:
        break;
    }
    if (oneColumn && column != 0 && id != kMenuNone) {
        menu.push_back(tbxui::menuSeparator());
        menu.push_back(menuCommand(kCmdSelectAllInPort, "Select &All in Port"));
        selectAllColumn_ = column;
    }
    return id;
}

bool CWANChildGrid::onRightClick(int32_t r, int32_t c, bool /*fromEditor*/) {
    tbxui::MenuTemplate menu;
    if (ContextMenu(r, c, menu) == kMenuNone || popups_ == nullptr) {
        return true;
    }
    if (const tbxui::CommandId chosen = popups_->popup(menu); chosen != 0) {
        RunCommand(int32_t(chosen));
    }
    return true;
}

bool CWANChildGrid::RunCommand(int32_t id) {
    if (id >= kCmdOctetIncrement && id < kCmdOctetIncrement + kOctetItems) {
        const OctetStep& s = kOctetSteps[id - kCmdOctetIncrement];
        FillOctets(s.position, s.carry, true);
        return true;
    }
    if (id >= kCmdOctetDecrement && id < kCmdOctetDecrement + kOctetItems) {
        const OctetStep& s = kOctetSteps[id - kCmdOctetDecrement];
        FillOctets(s.position, s.carry, false);
        return true;
    }
    switch (id) {
    case kCmdAddPvcs:
        OnAddPvcs();
        return true;
    case kCmdRemovePvcs:
        OnRemovePvcs();
        return true;
    case kCmdCopyDown:
    case kCmdAddressCopyDown:
        CopyDown();
        return true;
    case kCmdFillIncrement:
        FillStep(true);
        return true;
    case kCmdFillDecrement:
        FillStep(false);
        return true;
    case kCmdSelectAllInPort:
        OnSelectAllInPort();
        return true;
    default:
        return false;
    }
}

std::vector<int32_t> CWANChildGrid::SelectedRows(int32_t& column) const {
    std::vector<int32_t> rows;
    if (selection().empty()) {
        return rows;
    }
    const tbxui::CellRange range = selection().front();
    column = range.left;
    for (int32_t r = std::max(range.top, 1); r <= std::min(range.bottom, rowCount()); ++r) {
        rows.push_back(r);
    }
    return rows;
}

// The PVC grids of the port in channel row order; the grid alone outside the WAN page.
std::vector<CWANChildGrid*> CWANChildGrid::Siblings() {
    if (const auto* channels = dynamic_cast<const CWANChannelGrid*>(parentGrid())) {
        return channels->PvcGrids();
    }
    return {this};
}

std::vector<CWANChildGrid::Target> CWANChildGrid::CommandTargets(int32_t& column, Layout& layout) {
    std::vector<Target> targets;
    const std::vector<CWANChildGrid*> grids = Siblings();
    const auto leader = std::find_if(grids.begin(), grids.end(), [](const CWANChildGrid* g) {
        return !g->selection().empty() && g->channel_ != nullptr;
    });
    if (leader == grids.end()) {
        return targets;
    }
    layout = (*leader)->layout_;
    for (int32_t r : (*leader)->SelectedRows(column)) {
        targets.push_back({*leader, r});
    }
    for (auto it = leader + 1; it != grids.end(); ++it) {
        CWANChildGrid* g = *it;
        int32_t c = -1;
        const std::vector<int32_t> rows = g->SelectedRows(c);
        if (g->layout_ != layout || g->channel_ == nullptr || c != column) {
            continue;
        }
        for (int32_t r : rows) {
            targets.push_back({g, r});
        }
    }
    return targets;
}

void CWANChildGrid::Refill() {
    if (channel_ == nullptr) {
        return;
    }
    if (layout_ == kFrameRelay) {
        FillFrameRelayRows();
    } else if (layout_ == kPpp) {
        FillPppRow();
    }
    redraw();
}

namespace {

template <class Targets> std::vector<CWANChildGrid*> GridsOf(const Targets& targets) {
    std::vector<CWANChildGrid*> grids;
    for (const auto& t : targets) {
        if (std::find(grids.begin(), grids.end(), t.grid) == grids.end()) {
            grids.push_back(t.grid);
        }
    }
    return grids;
}

std::array<uint8_t, 4> Bytes(const uint8_t (&a)[4]) { return {a[0], a[1], a[2], a[3]}; }
void Store(uint8_t (&to)[4], const std::array<uint8_t, 4>& from) {
    std::copy(from.begin(), from.end(), to);
}

} // namespace

int32_t CWANChildGrid::FreeDlciFrom(int32_t start) const {
    for (int32_t v = std::max(start, kMinDlci); v <= kMaxDlci; ++v) {
        std::string name;
        v = port_->NextFreeDlci(v, &name); // the port's own DLCIs, on cards that share them
        if (v < 0 || v > kMaxDlci) {
            return -1;
        }
        const auto holds = [v](const std::unique_ptr<CFRDefn>& pvc) { return pvc->dlci == v; };
        if (std::none_of(channel_->pvcs.begin(), channel_->pvcs.end(), holds)) {
            return v;
        }
    }
    return -1;
}

void CWANChildGrid::OnAddPvcs() {
    if (channel_ == nullptr || port_ == nullptr || !addPvcs_) {
        return;
    }
    std::string name;
    AddPvcsRequest request;
    request.firstDlci = port_->NextFreeDlci(kFirstDlci, &name);
    if (request.firstDlci < 0) {
        Message(kNoFreeDlci, tbxui::MB_OK);
        return;
    }
    if (!channel_->pvcs.empty()) {
        request.address = channel_->pvcs.back()->address;
        request.netmask = channel_->pvcs.back()->netmask;
    }
    const std::optional<AddPvcsRequest> answer = addPvcs_(request);
    if (!answer) {
        return;
    }
    // Each new PVC takes the next DLCI from the first one asked that no PVC holds yet.
    int32_t next = answer->firstDlci;
    for (int32_t i = 0; i < answer->count; ++i) {
        const int32_t dlci = FreeDlciFrom(next);
        if (dlci < 0) {
            break;
        }
        next = dlci + 1;
        auto pvc = std::make_unique<CFRDefn>("PVC" + std::to_string(dlci), dlci);
        pvc->address = answer->address;
        pvc->netmask = answer->netmask;
        if (answer->incrementIp) {
            pvc->address[3] = uint8_t(pvc->address[3] + i);
        }
        channel_->AddPvc(std::move(pvc));
        port_->AddUsedDlci(dlci);
    }
    FillFrameRelayRows();
    reportChangeToParent();
    Modified();
}

void CWANChildGrid::OnRemovePvcs() {
    const auto& sel = selection();
    const bool wholeRows =
        sel.size() == 1 && sel[0].top >= 1 && sel[0].left <= 1 && sel[0].right >= colCount();
    if (!wholeRows || channel_ == nullptr) {
        Message(kNoPvcRow, tbxui::MB_OK);
        return;
    }
    const int32_t top = sel[0].top;
    const int32_t bottom = std::min(sel[0].bottom, int32_t(channel_->pvcs.size()));
    channel_->pvcs.erase(channel_->pvcs.begin() + (top - 1), channel_->pvcs.begin() + bottom);
    clearSelection();
    FillFrameRelayRows();
    reportChangeToParent();
    Modified();
}

void CWANChildGrid::CopyDown() {
    int32_t column = 0;
    Layout layout = layout_;
    const std::vector<Target> targets = CommandTargets(column, layout);
    if (targets.size() < 2) {
        return;
    }
    const CChannel& first = *targets.front().grid->channel_;
    for (size_t k = 1; k < targets.size(); ++k) {
        CChannel& channel = *targets[k].grid->channel_;
        if (layout == kFrameRelay) {
            const CFRDefn& source = *first.pvcs[size_t(targets.front().row - 1)];
            CFRDefn& pvc = *channel.pvcs[size_t(targets[k].row - 1)];
            if (column == kColDlci) {
                // The channel holds the DLCI already: two PVCs of a channel never share one.
                if (channel.FindPvc(source.dlci) == nullptr) {
                    pvc.SetDlci(source.dlci, false);
                }
            } else if (column == kColFrAddress) {
                pvc.address = source.address;
            } else if (column == kColFrNetmask) {
                pvc.netmask = source.netmask;
            }
            continue;
        }
        const PppParameterBlock& from = first.ppp.block;
        PppParameterBlock& to = channel.ppp.block;
        switch (column) {
        case kColMagic:
            to.magicEnabled = from.magicEnabled;
            to.magicNumber = from.magicNumber;
            break;
        case kColChap:
            to.chapAlgorithm = from.chapAlgorithm;
            break;
        case kColLocalIp:
            Store(to.localAddress, Bytes(from.localAddress));
            break;
        case kColAuthIn:
            to.authIn = from.authIn;
            break;
        case kColUserIn:
            std::copy(std::begin(from.userIn), std::end(from.userIn), to.userIn);
            break;
        case kColPasswordIn:
            std::copy(std::begin(from.passwordIn), std::end(from.passwordIn), to.passwordIn);
            break;
        case kColPeerIp:
            Store(to.peerAddress, Bytes(from.peerAddress));
            break;
        case kColAuthOut:
            to.authOut = from.authOut;
            break;
        case kColUserOut:
            std::copy(std::begin(from.userOut), std::end(from.userOut), to.userOut);
            break;
        case kColPasswordOut:
            std::copy(std::begin(from.passwordOut), std::end(from.passwordOut), to.passwordOut);
            break;
        default:
            break;
        }
    }
    for (CWANChildGrid* g : GridsOf(targets)) {
        g->Refill();
    }
    Modified();
}

void CWANChildGrid::FillStep(bool increment) {
    int32_t column = 0;
    Layout layout = layout_;
    const std::vector<Target> targets = CommandTargets(column, layout);
    if (targets.size() < 2 || (layout == kFrameRelay && column != kColDlci) ||
        (layout == kPpp && column != kColMagic) || layout == kHdlc) {
        return;
    }
    if (layout == kPpp) {
        const PppParameterBlock& first = targets.front().grid->channel_->ppp.block;
        uint32_t value = uint32_t(first.magicNumber);
        for (size_t k = 1; k < targets.size(); ++k) {
            PppParameterBlock& b = targets[k].grid->channel_->ppp.block;
            // Disabled and random stay what they are; a number steps.
            if (first.magicEnabled != 0 && value != 0) {
                value = increment ? (value == kLargestMagic ? 1 : value + 1)
                                  : (value == 1 ? kMagicDecrementWrap : value - 1);
            }
            b.magicEnabled = first.magicEnabled;
            b.magicNumber = int32_t(value);
        }
    } else {
        int32_t dlci = targets.front().grid->channel_->pvcs[size_t(targets.front().row - 1)]->dlci;
        for (size_t k = 1; k < targets.size(); ++k) {
            const CChannel& channel = *targets[k].grid->channel_;
            CFRDefn& pvc = *channel.pvcs[size_t(targets[k].row - 1)];
            // The next DLCI inside 1 to 1022 that no other PVC of the channel holds; the PVC
            // keeps its own when there is none.
            for (int32_t tries = 0; tries < kMaxDlci; ++tries) {
                dlci = increment ? (dlci >= kMaxDlci ? kMinDlci : dlci + 1)
                                 : (dlci <= kMinDlci ? kMaxDlci : dlci - 1);
                const CFRDefn* holder = channel.FindPvc(dlci);
                if (holder == nullptr || holder == &pvc) {
                    pvc.SetDlci(dlci, true);
                    break;
                }
            }
        }
        if (port_ != nullptr) {
            port_->ResetDlciList();
        }
    }
    for (CWANChildGrid* g : GridsOf(targets)) {
        g->Refill();
    }
    Modified();
}

void CWANChildGrid::FillOctets(int32_t position, bool carry, bool increment) {
    int32_t column = 0;
    Layout layout = layout_;
    const std::vector<Target> targets = CommandTargets(column, layout);
    const bool address = layout == kFrameRelay
                             ? column == kColFrAddress || column == kColFrNetmask
                             : layout == kPpp && (column == kColLocalIp || column == kColPeerIp);
    if (targets.size() < 2 || !address) {
        return;
    }
    auto read = [&](const Target& t) -> std::array<uint8_t, 4> {
        CChannel& channel = *t.grid->channel_;
        if (layout == kPpp) {
            return Bytes(column == kColLocalIp ? channel.ppp.block.localAddress
                                               : channel.ppp.block.peerAddress);
        }
        const CFRDefn& pvc = *channel.pvcs[size_t(t.row - 1)];
        return column == kColFrAddress ? pvc.address : pvc.netmask;
    };
    auto write = [&](const Target& t, const std::array<uint8_t, 4>& a) {
        CChannel& channel = *t.grid->channel_;
        if (layout == kPpp) {
            Store(column == kColLocalIp ? channel.ppp.block.localAddress
                                        : channel.ppp.block.peerAddress,
                  a);
            return;
        }
        CFRDefn& pvc = *channel.pvcs[size_t(t.row - 1)];
        (column == kColFrAddress ? pvc.address : pvc.netmask) = a;
    };
    std::array<uint8_t, 4> running = read(targets.front());
    auto step = [&](size_t p) {
        if (increment) {
            if (carry && p > 0 && running[p] == 255) {
                ++running[p - 1];
            }
            ++running[p];
        } else {
            if (carry && p > 0 && running[p] == 0) {
                --running[p - 1];
            }
            --running[p];
        }
    };
    for (size_t k = 1; k < targets.size(); ++k) {
        if (position < 0) {
            const bool subnetCheck = layout == kFrameRelay && column == kColFrAddress;
            const auto mask =
                subnetCheck ? targets[k].grid->channel_->pvcs[size_t(targets[k].row - 1)]->netmask
                            : std::array<uint8_t, 4>{};
            for (size_t p = 0; p < 4; ++p) {
                step(p);
                for (int32_t retry = 0;
                     subnetCheck && retry < kMaxOctetRetries && !HostInSubnet(running, mask);
                     ++retry) {
                    step(p);
                }
            }
        } else {
            step(size_t(position));
        }
        write(targets[k], running);
    }
    for (CWANChildGrid* g : GridsOf(targets)) {
        g->Refill();
    }
    Modified();
}

void CWANChildGrid::OnSelectAllInPort() {
    auto* channels = dynamic_cast<CWANChannelGrid*>(parentGrid());
    const int32_t column = selectAllColumn_;
    if (column <= 0) {
        return;
    }
    tbxui::WaitCursor wait;
    if (channels != nullptr) {
        for (int32_t r = 1; r <= channels->rowCount(); ++r) {
            channels->expandRow(r);
        }
    }
    const Layout layout = layout_;
    for (CWANChildGrid* g : Siblings()) {
        if (g->layout_ == layout && column <= g->colCount()) {
            g->clearSelection();
            g->selectColumnByHeading(column);
        }
    }
}

} // namespace wickmere

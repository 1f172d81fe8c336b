// The PVC grid's context menus and commands: adding and removing PVCs, copy down and the fills.
#include "core/wickmere_in.h"
#include "ports/atm_grid_text.h"
#include "ports/wan_port.h"
#include "ports/wan_pvc_grid.h"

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
    for (int32_t i = 0; i < answer->count; ++i) {
        const int32_t dlci = port_->NextFreeDlci(answer->firstDlci, &name);
        if (dlci < 0) {
            break;
        }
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
    Modified();
}

void CWANChildGrid::CopyDown() {
    int32_t column = 0;
    const std::vector<int32_t> rows = SelectedRows(column);
    if (rows.size() < 2 || channel_ == nullptr) {
        return;
    }
    if (layout_ == kFrameRelay) {
        const CFRDefn& source = *channel_->pvcs[size_t(rows.front() - 1)];
        for (size_t k = 1; k < rows.size(); ++k) {
            CFRDefn& pvc = *channel_->pvcs[size_t(rows[k] - 1)];
            if (column == kColDlci) {
                // The channel holds the DLCI already: two PVCs of a channel never share one.
                if (channel_->FindPvc(source.dlci) == nullptr) {
                    pvc.SetDlci(source.dlci, false);
                }
            } else if (column == kColFrAddress) {
                pvc.address = source.address;
            } else if (column == kColFrNetmask) {
                pvc.netmask = source.netmask;
            }
        }
        FillFrameRelayRows();
    }
    Modified();
}

void CWANChildGrid::FillStep(bool increment) {
    int32_t column = 0;
    const std::vector<int32_t> rows = SelectedRows(column);
    if (rows.size() < 2 || channel_ == nullptr || layout_ != kFrameRelay || column != kColDlci) {
        return;
    }
    int32_t dlci = channel_->pvcs[size_t(rows.front() - 1)]->dlci;
    for (size_t k = 1; k < rows.size(); ++k) {
        CFRDefn& pvc = *channel_->pvcs[size_t(rows[k] - 1)];
        // The next DLCI inside 1 to 1022 that no other PVC of the channel holds; the PVC keeps
        // its own when there is none.
        for (int32_t tries = 0; tries < kMaxDlci; ++tries) {
            dlci = increment ? (dlci >= kMaxDlci ? kMinDlci : dlci + 1)
                             : (dlci <= kMinDlci ? kMaxDlci : dlci - 1);
            const CFRDefn* holder = channel_->FindPvc(dlci);
            if (holder == nullptr || holder == &pvc) {
                pvc.SetDlci(dlci, true);
                break;
            }
        }
    }
    if (port_ != nullptr) {
        port_->ResetDlciList();
    }
    FillFrameRelayRows();
    Modified();
}

void CWANChildGrid::FillOctets(int32_t position, bool carry, bool increment) {
    int32_t column = 0;
    const std::vector<int32_t> rows = SelectedRows(column);
    if (rows.size() < 2 || channel_ == nullptr || layout_ != kFrameRelay ||
        (column != kColFrAddress && column != kColFrNetmask)) {
        return;
    }
    auto field = [&](int32_t r) -> std::array<uint8_t, 4>& {
        CFRDefn& pvc = *channel_->pvcs[size_t(r - 1)];
        return column == kColFrAddress ? pvc.address : pvc.netmask;
    };
    std::array<uint8_t, 4> running = field(rows.front());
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
    for (size_t k = 1; k < rows.size(); ++k) {
        if (position < 0) {
            const auto& mask = channel_->pvcs[size_t(rows[k] - 1)]->netmask;
            for (size_t p = 0; p < 4; ++p) {
                step(p);
                for (int32_t retry = 0; column == kColFrAddress && retry < kMaxOctetRetries &&
                                        !HostInSubnet(running, mask);
                     ++retry) {
                    step(p);
                }
            }
        } else {
            step(size_t(position));
        }
        field(rows[k]) = running;
    }
    FillFrameRelayRows();
    Modified();
}

} // namespace wickmere

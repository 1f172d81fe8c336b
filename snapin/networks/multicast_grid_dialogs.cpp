#include "networks/multicast_grid_dialogs.h"

#include "core/setup.h"
#include "networks/ipv4_address_text.h"
#include "networks/multicast_dialogs.h"
#include "networks/multicast_grid.h"
#include "ui/core/desktop.h"
#include "ui/core/dialog.h"

#include <algorithm>

namespace wickmere {

namespace {

constexpr uint32_t kMsPerSecond = 1000;

// Whether Add VLAN's run (base, step, count) holds the VLAN ID v.
bool InRun(int32_t v, const MulticastVlanRun& run, int32_t count) {
    int32_t d = v - run.base;
    if (v < run.base) {
        d += kMaxMulticastVlan;
    }
    return d >= 0 && d % run.step == 0 && d / run.step < count;
}

} // namespace

CMulticastGridDialogs::CMulticastGridDialogs(Setup& setup, CMulticastGrid& grid)
    : setup_(setup), grid_(grid) {}

bool CMulticastGridDialogs::Run(tbxui::CommandId command) {
    switch (command) {
    case CMulticastGrid::kCmdWizard:
        RunWizard();
        return true;
    case CMulticastGrid::kCmdAddVlan:
        AddVlan();
        return true;
    case CMulticastGrid::kCmdProperties:
        EditProperties();
        return true;
    default:
        return false;
    }
}

void CMulticastGridDialogs::Modified() const { grid_.Modified(); }

int32_t CMulticastGridDialogs::PresetGroupRow() const {
    const std::vector<tbxui::CellRange> ranges = grid_.effectiveSelection();
    if (ranges.empty()) {
        return 0;
    }
    int32_t r = std::min(ranges.front().top, grid_.rowCount());
    // A VLAN row presets the wizard from the group it belongs to.
    while (r >= 1 && grid_.GetRowGroupAddress(r) == 0) {
        --r;
    }
    return std::max(r, 0);
}

void CMulticastGridDialogs::RunWizard() {
    if (runner_ == nullptr) {
        return;
    }
    CMulticastWizardDlg wizard(setup_);
    if (const int32_t r = PresetGroupRow(); r > 0) {
        wizard.startGroup = grid_.GetRowGroupAddress(r);
        wizard.endGroup = wizard.startGroup;
        wizard.ports = grid_.GetCheckedPorts(r);
    }
    if (runner_->runModal(wizard) != tbxui::IDOK) {
        return;
    }
    const tbxui::WaitCursor wait;
    InsertWizardGroups(wizard);
}

void CMulticastGridDialogs::InsertWizardGroups(const CMulticastWizardDlg& wizard) {
    grid_.BeginUpdate();
    std::vector<int32_t> columns;
    for (const int32_t port : wizard.ports) {
        columns.push_back(grid_.ColumnOfPort(port));
    }
    int32_t base = wizard.vlans.base;
    // The addresses rise, so each group's place lies after the one made before it.
    int32_t r = 1;
    for (uint64_t g = wizard.startGroup; g <= wizard.endGroup; ++g) {
        while (r <= grid_.rowCount() && grid_.GetRowGroupAddress(r) < g) {
            ++r;
        }
        if (r <= grid_.rowCount() && grid_.GetRowGroupAddress(r) == g) {
            grid_.DeleteGroupRows(r);
        }
        std::string address;
        IPv4ToText(uint32_t(g), address);
        grid_.InsertGroupRow(r, address);
        if (grid_.colCount() > 0) {
            for (size_t k = columns.size(); k-- > 0;) {
                const int32_t c = columns[k];
                if (c < 1) {
                    continue;
                }
                grid_.setValue(r, c, "1");
                if (wizard.vlansPerPort != 0) {
                    grid_.InsertVlanRows(r + 1, c, base, wizard.vlans.count, wizard.vlans.step);
                    if (wizard.vlans.addUntagged != 0) {
                        grid_.InsertUntaggedRow(r + 1, c);
                    }
                }
            }
        }
        if (wizard.vlansPerPort != 0) {
            base = wizard.NextBase(base);
        }
        ++r;
    }
    grid_.StripeRows(1, -1);
    Modified();
    grid_.NotifyEmptyChanged();
    grid_.EndUpdate();
}

void CMulticastGridDialogs::AddVlan() {
    const int32_t row = grid_.currentRow();
    if (runner_ == nullptr || row < 1 || row > grid_.rowCount() || grid_.colCount() == 0 ||
        grid_.GetRowGroupAddress(row) == 0) {
        return;
    }
    CMulticastVLANDlg dialog(setup_);
    dialog.groupAddress = grid_.GetRowGroupAddress(row);
    dialog.ports = grid_.GetCheckedPorts(row);
    if (runner_->runModal(dialog) != tbxui::IDOK) {
        return;
    }
    const tbxui::WaitCursor wait;
    grid_.BeginUpdate();
    const MulticastVlanRun& run = dialog.vlans;
    const int32_t count = dialog.vlansOn != 0 ? run.count : 0;
    for (const int32_t port : dialog.ports) {
        const int32_t c = grid_.ColumnOfPort(port);
        if (c < 1) {
            continue;
        }
        grid_.setValue(row, c, "1");
        int32_t first = 0;
        int32_t last = 0;
        if (grid_.GetVlanRowRange(row, first, last)) {
            for (int32_t k = last; k >= first; --k) {
                const int32_t v = grid_.GetVlanCell(k, c);
                if (v == kUntaggedJoin || (v != 0 && InRun(v, run, count))) {
                    grid_.removeRows(k, k);
                }
            }
        }
        if (dialog.vlansOn != 0) {
            grid_.InsertVlanRows(row + 1, c, run.base, run.count, run.step);
        }
        if (run.addUntagged != 0) {
            grid_.InsertUntaggedRow(row + 1, c);
        }
    }
    grid_.SortVlanRows(row);
    grid_.MoveUntaggedRows(row);
    grid_.PruneUntaggedRows();
    grid_.StripeRows(1, -1);
    grid_.EndUpdate();
    Modified();
}

void CMulticastGridDialogs::EditProperties() {
    if (runner_ == nullptr) {
        return;
    }
    SampleIteration& igmp = setup_.Parameters().sampleIteration;
    CMulticastProperties dialog;
    dialog.joinDelaySeconds = int32_t(igmp.delayAfterIgmpJoin / kMsPerSecond);
    dialog.spacingMs = igmp.delayBetweenIgmpEvents;
    dialog.sendLeaves = igmp.noLastIgmpLeave != 0 ? 0 : 1;
    if (runner_->runModal(dialog) != tbxui::IDOK) {
        return;
    }
    igmp.delayAfterIgmpJoin = uint32_t(dialog.joinDelaySeconds) * kMsPerSecond;
    igmp.delayBetweenIgmpEvents = dialog.spacingMs;
    igmp.noLastIgmpLeave = dialog.sendLeaves != 0 ? 0 : 1;
    Modified();
}

} // namespace wickmere

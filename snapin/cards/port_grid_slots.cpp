// Slot reservation from the Cards grid: the Multiuser cells, their tick and the Reserve,
// Release and Refresh commands, all through the chassis library's slot calls.
#include "cards/port_grid.h"

#include "core/setup.h"
#include "core/string_table.h"
#include "sheet/page_host.h"

#include <array>

namespace wickmere {

using namespace cards;

namespace {

constexpr int32_t kReserveWarning = 44;
constexpr int32_t kReserveError = 45;
constexpr std::array<StringEntry, 2> kSlotStrings = {{
    {kReserveWarning, "Warning: Failed to reserve one or more selected cards!"},
    {kReserveError, "Error: Card reservation failed.\nCard maybe in use by another application."},
}};
constexpr const char* kReleaseWarning = "Warning: Failed to release one or more selected cards!";

} // namespace

void CPortGrid::AddSlotStrings() { AddStrings(kSlotStrings); }

void CPortGrid::OnMultiuserRefresh() {
    if (slots_ == nullptr) {
        return;
    }
    Visit(CommandRanges(kColMultiuser), false, [&](int32_t r, int32_t) {
        const VANTAPORT* vanta = setup_.Ports().records[size_t(r - 1)];
        const int32_t owner = slots_->Ownership(vanta->nHub, vanta->nSlot);
        if (owner == 0) {
            SetMultiuser(r, "In Use", "0", false);
        } else if (owner == 2) {
            SetMultiuser(r, "Reserve", "0", true);
        } else if (owner != 1) {
            SetMultiuser(r, "Offline", "1", false);
        }
    });
    redraw();
}

void CPortGrid::OnMultiuserReserve(int32_t command) {
    if (slots_ == nullptr) {
        return;
    }
    const bool reserve = command == kCmdReserve;
    bool failed = false;
    Visit(CommandRanges(kColMultiuser), true, [&](int32_t r, int32_t c) {
        const VANTAPORT* vanta = setup_.Ports().records[size_t(r - 1)];
        if (reserve) {
            const bool ok = slots_->Reserve(vanta->nHub, vanta->nSlot) == 0;
            SetCell(r, c, ok ? "1" : "0");
            failed = failed || !ok;
            return;
        }
        if (slots_->Release(vanta->nHub, vanta->nSlot) != 0) {
            failed = true;
            LoadMultiuserCell(r - 1);
            return;
        }
        SetCell(r, c, "0");
    });
    if (failed) {
        Message(reserve ? LoadString(kReserveWarning) : kReleaseWarning);
    }
    redraw();
}

void CPortGrid::OnMultiuserClicked(int32_t r) {
    if (slots_ == nullptr) {
        return;
    }
    const std::string ticked = GetCellText(r, kColMultiuser);
    const VANTAPORT* vanta = setup_.Ports().records[size_t(r - 1)];
    bool failed = false;
    bool releaseFailed = false;
    if (ticked != "1") {
        releaseFailed = slots_->Release(vanta->nHub, vanta->nSlot) != 0;
    } else if (slots_->Reserve(vanta->nHub, vanta->nSlot) != 0) {
        failed = true;
        Message(LoadString(kReserveError));
    }
    if (releaseFailed) {
        Message(kReleaseWarning);
    }
    for (int32_t row = kRowStart; row <= PortCount(); ++row) {
        const VANTAPORT* other = setup_.Ports().records[size_t(row - 1)];
        if (other->nHub != vanta->nHub || other->nSlot != vanta->nSlot) {
            continue;
        }
        if (failed) {
            SetMultiuser(row, "In Use", "0", false);
        } else if (releaseFailed) {
            LoadMultiuserCell(row - 1);
        } else {
            SetCell(row, kColMultiuser, ticked == "1" ? "1" : "0");
        }
    }
    if (editorActive()) {
        refreshEditor();
    }
    redraw();
    removeNewestUndo();
}

} // namespace wickmere

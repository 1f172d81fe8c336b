#include "ui/qt/slot_views.h"

#include "ui/qt/grid_view.h"
#include "ui/qt/report_list_view.h"
#include "ui/qt/services.h"

#include <QString>

namespace tbxui::qt {

IClipboard& screenClipboard() {
    static QtClipboard clipboard; // holds nothing of its own: every call reaches Qt's
    return clipboard;
}

std::map<ControlId, QWidget*> slotGridViews(const std::vector<SlotGrid>& grids) {
    std::map<ControlId, QWidget*> views;
    for (const SlotGrid& slot : grids) {
        if (slot.grid == nullptr) {
            continue;
        }
        auto* view = new GridView(*slot.grid, &screenClipboard());
        view->setObjectName(QStringLiteral("ctl%1").arg(slot.slot));
        if (slot.fixedHeight > 0) {
            view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
            view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
            view->setFixedHeight(slot.fixedHeight);
        }
        if (slot.viewReady) {
            slot.viewReady();
        }
        views.emplace(slot.slot, view);
    }
    return views;
}

std::map<ControlId, QWidget*> slotListViews(const std::vector<SlotList>& lists) {
    std::map<ControlId, QWidget*> views;
    for (const SlotList& slot : lists) {
        if (slot.list == nullptr) {
            continue;
        }
        auto* view = new ReportListView(*slot.list, nullptr);
        view->setObjectName(QStringLiteral("ctl%1").arg(slot.slot));
        views.emplace(slot.slot, view);
    }
    return views;
}

} // namespace tbxui::qt

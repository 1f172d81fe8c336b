/*
 * Builds one widget for each result tab that offers a grid or chart model, hands it to the tab
 * window and lays that window out inside the form made from the view's control description. An
 * event filter on those widgets then carries resizes back to the tab they show. The window works
 * on the caller's view by reference, so the view has to outlive it.
 */
#include "host/qt/results_view_window.h"

#include "ui/qt/chart_view.h"
#include "ui/qt/control_binder.h"
#include "ui/qt/grid_view.h"
#include "ui/qt/tab_window_view.h"

#include <QEvent>
#include <QVBoxLayout>

namespace host::qt {

ResultsViewWindow::ResultsViewWindow(CResultsView& view, QWidget* parent)
    : QWidget(parent), binder_(new tbxui::qt::ControlBinder(view.controls(), this)),
      tabs_(new tbxui::qt::TabWindowView(view.Tabs())) {
    for (int32_t p = 0; p < view.Tabs().tabCount(); ++p) {
        auto* pane = dynamic_cast<IResultTab*>(view.Tabs().viewAt(p));
        if (pane == nullptr) {
            continue;
        }
        QWidget* shown = nullptr;
        if (tbxui::GridModel* grid = pane->Grid()) {
            shown = new tbxui::qt::GridView(*grid, nullptr);
        } else if (tbxui::ChartModel* chart = pane->Chart()) {
            shown = new tbxui::qt::ChartWidget(*chart);
        }
        // A tab with neither model gets no widget, no map entry and no event filter.
        if (shown != nullptr) {
            tabs_->setWidget(*pane, shown);
            panes_[shown] = pane;
            shown->installEventFilter(this);
        }
    }
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(binder_->buildForm(this, {{IDC_RESULT_TABS, tabs_}}));
    setWindowTitle(QString::fromStdString(view.TestName()));
    if (const auto size = view.controls().layout().size) {
        resize(tbxui::qt::pixelsOf(*size, font()).expandedTo(sizeHint()));
    }
}

ResultsViewWindow::~ResultsViewWindow() = default;

bool ResultsViewWindow::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Resize) {
        if (const auto it = panes_.find(watched); it != panes_.end()) {
            it->second->Resized();
        }
    }
    // Passing the event on lets the widget handle its own resize too.
    return QWidget::eventFilter(watched, event);
}

} // namespace host::qt

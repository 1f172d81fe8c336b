// The results view on Qt: its title line and band laid out from its description, and its tab
// window showing each pane's grid or chart.
#pragma once

#include "host/views/results_view.h"

#include <QWidget>

#include <map>

namespace tbxui::qt {
class ControlBinder;
class TabWindowView;
} // namespace tbxui::qt

namespace host::qt {

class ResultsViewWindow : public QWidget {
    Q_OBJECT
public:
    explicit ResultsViewWindow(CResultsView& view, QWidget* parent = nullptr);
    ~ResultsViewWindow() override;
    tbxui::qt::TabWindowView& TabView() { return *tabs_; }
    tbxui::qt::ControlBinder& Binder() { return *binder_; }

protected:
    // A pane's window that got a new size tells its pane.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::map<QObject*, IResultTab*> panes_;
    tbxui::qt::ControlBinder* binder_;
    tbxui::qt::TabWindowView* tabs_;
};

} // namespace host::qt

// A tab window on Qt: a tab widget whose pages are the widgets the program gives for its views,
// with the pictures of the window's image list.
#pragma once

#include "ui/core/tab_window.h"

#include <QTabWidget>

#include <map>

namespace tbxui::qt {

class TabWindowView : public QTabWidget, public ITabWindowObserver {
    Q_OBJECT
public:
    explicit TabWindowView(TabWindow& tabs, QWidget* parent = nullptr);
    ~TabWindowView() override;
    // The widget that shows a view (owned by this window from now on).
    void setWidget(const ITabView& view, QWidget* widget);

    void tabsChanged() override;
    void activeChanged(int32_t position) override;

private:
    TabWindow& tabs_;
    std::map<const ITabView*, QWidget*> widgets_;
};

} // namespace tbxui::qt

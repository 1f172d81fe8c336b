/*
 * The view mirrors a TabWindow both ways: a tab the user picks goes to activate(), and the model's
 * reports come back through the two observer methods. Those block this widget's signals, so
 * mirroring is not taken for a user's choice. The map from views to pages survives each rebuild.
 */
#include "ui/qt/tab_window_view.h"

#include "ui/qt/image_list_qt.h"
#include "ui/qt/qt_text.h"

#include <QSignalBlocker>

namespace tbxui::qt {

TabWindowView::TabWindowView(TabWindow& tabs, QWidget* parent) : QTabWidget(parent), tabs_(tabs) {
    connect(this, &QTabWidget::currentChanged, this, [this](int index) { tabs_.activate(index); });
    tabs_.addObserver(this);
    tabsChanged();
}

// The TabWindow has to outlive this view, which still calls it here.
TabWindowView::~TabWindowView() { tabs_.removeObserver(this); }

void TabWindowView::setWidget(const ITabView& view, QWidget* widget) {
    widgets_[&view] = widget;
    widget->setParent(this);
    tabsChanged();
}

void TabWindowView::tabsChanged() {
    // Removing and adding tabs shifts the current index; unblocked, each shift would call
    // activate() in mid-rebuild.
    const QSignalBlocker block(this);
    while (count() > 0) {
        removeTab(0); // the widgets stay ours
    }
    for (int32_t i = 0; i < tabs_.tabCount(); ++i) {
        const TabWindow::Tab& tab = tabs_.tab(i);
        auto it = widgets_.find(tab.view);
        QWidget* page = it != widgets_.end() ? it->second : nullptr;
        if (page == nullptr) {
            page = new QWidget(this); // shown empty until the program gives its widget
            widgets_[tab.view] = page;
        }
        setTabPicture(*tabBar(), addTab(page, toQt(tab.label)), tabs_.images(), tab.icon);
    }
    setCurrentIndex(tabs_.active());
}

void TabWindowView::activeChanged(int32_t position) {
    const QSignalBlocker block(this);
    setCurrentIndex(position);
}

} // namespace tbxui::qt

// Shows a property sheet: a tab bar that asks the sheet before it changes, over a stack of page
// widgets made when their page is first shown.
#pragma once

#include "ui/core/sheet.h"

#include <QWidget>

#include <functional>
#include <map>
#include <memory>

class QStackedWidget;

namespace tbxui::qt {

class ControlBinder;
class VetoTabBar;

class SheetView : public QWidget, public ISheetObserver {
    Q_OBJECT
public:
    // Makes the widget of a page; by default defaultPage (the page's controls with its grids,
    // nested sheet and hosted panels in their slots).
    using PageFactory = std::function<QWidget*(Page& page, ControlBinder& binder)>;

    explicit SheetView(Sheet& sheet, QWidget* parent = nullptr, PageFactory factory = {});
    ~SheetView() override;

    VetoTabBar* tabBar() const { return bar_; }
    // The pages end this many pixels short of the view's right and bottom edges.
    void setPageInset(int inset);
    QWidget* pageWidget(int32_t page) const;
    ControlBinder* binder(int32_t page) const;

    void activeChanged(int32_t page) override;
    void tabsChanged() override;
    void pageRealised(int32_t page) override;

private:
    // Ctrl+Tab / Ctrl+PgDn and Ctrl+Shift+Tab / Ctrl+PgUp step through the tabs, asking the
    // current page first like a click does.
    void addPageKeys();
    void stepPage(int step);

    Sheet& sheet_;
    PageFactory factory_;
    VetoTabBar* bar_;
    QStackedWidget* stack_;
    std::map<int32_t, QWidget*> pages_;
    std::map<int32_t, std::unique_ptr<ControlBinder>> binders_;
};

// Places a sheet nested in a page over the page's frame box: the box's left, top and width,
// the sheet's own height.
void placeInFrame(QWidget& sheet, const QWidget& frame);

} // namespace tbxui::qt

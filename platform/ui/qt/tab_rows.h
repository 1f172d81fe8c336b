// A tab control with its tabs in several rows of a fixed count: a strip of buttons over (or
// under) a stack with one page per tab. Like the tab bar, it never changes its tab by itself:
// clicks become requests and the owner sets the current tab once the change is allowed.
#pragma once

#include "ui/core/control_set.h"

#include <QWidget>

#include <functional>
#include <vector>

class QGridLayout;
class QStackedWidget;
class QToolButton;

namespace tbxui::qt {

class TabRows : public QWidget {
    Q_OBJECT
public:
    explicit TabRows(bool below, QWidget* parent = nullptr);
    std::function<void(int index)> onRequest;

    // Captions, pictures, disabled and hidden tabs; tab i sits in row i / perRow (rows are
    // laid out as the tabs are first made).
    void setTabs(const std::vector<ListItem>& tabs, const ImageList* images, int perRow);
    void setCurrent(int index);
    int current() const { return current_; }
    int count() const { return int(buttons_.size()); }
    QToolButton* tabButton(int index) const { return buttons_.at(size_t(index)); }
    // The page of a tab, where the tab's controls go.
    QWidget* page(int index) const;

private:
    QGridLayout* strip_;
    QStackedWidget* stack_;
    std::vector<QToolButton*> buttons_;
    int current_ = -1;
};

} // namespace tbxui::qt

/*
 * A strip of checkable buttons and a page stack run in parallel: button i belongs to page i, and
 * current_ says which pair shows, or -1 for none. A click goes out through onRequest and changes
 * nothing here until setCurrent is called. setTabs adds or drops pairs at the end, then rewrites
 * captions and states on all that remain.
 */
#include "ui/qt/tab_rows.h"

#include "ui/qt/image_list_qt.h"
#include "ui/qt/qt_text.h"

#include <QGridLayout>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace tbxui::qt {

TabRows::TabRows(bool below, QWidget* parent)
    : QWidget(parent), strip_(new QGridLayout), stack_(new QStackedWidget(this)) {
    strip_->setSpacing(0);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    if (below) {
        layout->addWidget(stack_, 1);
        layout->addLayout(strip_);
    } else {
        layout->addLayout(strip_);
        layout->addWidget(stack_, 1);
    }
}

void TabRows::setTabs(const std::vector<ListItem>& tabs, const ImageList* images, int perRow) {
    // Buttons are kept where they can be: a click's own request comes back here.
    while (count() > int(tabs.size())) {
        // This can run inside a button's own clicked signal, so the button is deleted later, not
        // under its sender.
        buttons_.back()->deleteLater();
        buttons_.pop_back();
        delete stack_->widget(stack_->count() - 1);
    }
    // A perRow of zero or less counts as one, which keeps the division below valid.
    const int columns = std::max(perRow, 1);
    while (count() < int(tabs.size())) {
        auto* b = new QToolButton(this);
        b->setCheckable(true);
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        const int index = count();
        connect(b, &QToolButton::clicked, this, [this, index] {
            // A checkable button toggles before clicked is emitted; this puts the checks back.
            setCurrent(current_); // the button does not keep its own state
            if (onRequest && index != current_) {
                onRequest(index);
            }
        });
        // With three per row, index 4 goes to row 1, column 1.
        strip_->addWidget(b, index / columns, index % columns);
        buttons_.push_back(b);
        stack_->addWidget(new QWidget(stack_));
    }
    for (int i = 0; i < count(); ++i) {
        const ListItem& tab = tabs[size_t(i)];
        QToolButton* b = buttons_[size_t(i)];
        b->setText(toQt(tab.text));
        b->setEnabled(tab.enabled);
        b->setVisible(tab.visible);
        if (images != nullptr) {
            b->setIcon(iconOf(*images, tab.image));
            b->setIconSize(QSize(images->size(), images->size()));
            b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        }
    }
    // If tabs were dropped, current_ may lie past the end; setCurrent then makes it -1 and no
    // button stays checked.
    setCurrent(current_);
}

void TabRows::setCurrent(int index) {
    current_ = index >= 0 && index < count() ? index : -1;
    for (int i = 0; i < count(); ++i) {
        buttons_[size_t(i)]->setChecked(i == current_);
    }
    if (current_ >= 0) {
        stack_->setCurrentIndex(current_);
    }
}

QWidget* TabRows::page(int index) const { return stack_->widget(index); }

} // namespace tbxui::qt

#include "ui/qt/stack_box.h"

#include <QGridLayout>
#include <QLayout>

#include <utility>

namespace tbxui::qt {

namespace {

// The layouts of a widget and of everything in it forget their sizes, and so do the widgets.
void forgetSizes(QWidget& root) {
    for (QLayout* l : root.findChildren<QLayout*>()) {
        l->invalidate();
    }
    for (QWidget* w : root.findChildren<QWidget*>()) {
        w->updateGeometry();
    }
    if (root.layout() != nullptr) {
        root.layout()->invalidate();
    }
}

} // namespace

StackBox::StackBox(QWidget* parent) : QWidget(parent), cell_(new QGridLayout(this)) {
    cell_->setContentsMargins(0, 0, 0, 0);
}

QWidget* StackBox::addPage() {
    auto* page = new QWidget(this);
    cell_->addWidget(page, 0, 0);
    children_.push_back(page);
    return page;
}

void StackBox::showChildren(const std::vector<bool>& shown) {
    for (size_t i = 0; i < children_.size(); ++i) {
        children_[i]->setVisible(i < shown.size() && shown[i]);
    }
}

// Hidden widgets are counted as shown while the box measures itself: each keeps its place in
// its layout for that long.
void StackBox::measureWithAllShown() {
    std::vector<std::pair<QWidget*, QSizePolicy>> hidden;
    for (QWidget* w : findChildren<QWidget*>()) {
        if (w->isHidden() && !w->sizePolicy().retainSizeWhenHidden()) {
            hidden.emplace_back(w, w->sizePolicy());
            QSizePolicy kept = w->sizePolicy();
            kept.setRetainSizeWhenHidden(true);
            w->setSizePolicy(kept);
        }
    }
    forgetSizes(*this);
    fullHint_ = cell_->sizeHint();
    fullMinimum_ = cell_->minimumSize();
    for (const auto& [w, policy] : hidden) {
        w->setSizePolicy(policy);
    }
    forgetSizes(*this);
    updateGeometry();
}

QSize StackBox::sizeHint() const { return QWidget::sizeHint().expandedTo(fullHint_); }

QSize StackBox::minimumSizeHint() const {
    return QWidget::minimumSizeHint().expandedTo(fullMinimum_);
}

} // namespace tbxui::qt

/*
 * Two tool buttons fill the widget from top to bottom, and their clicks leave it as spun(1) or
 * spun(-1).
 */
#include "ui/qt/spin_button.h"

#include <QToolButton>
#include <QVBoxLayout>

namespace tbxui::qt {

namespace {

QToolButton* makeArrow(Qt::ArrowType type, const QString& name, QWidget* parent) {
    auto* arrow = new QToolButton(parent);
    arrow->setObjectName(name);
    arrow->setArrowType(type);
    // With auto-repeat a held button emits clicked again at intervals, so the constructor's
    // handlers need no timer.
    arrow->setAutoRepeat(true);
    arrow->setFocusPolicy(Qt::NoFocus);
    // A tool button is fixed in height by default; expanding lets the two arrows share the height.
    arrow->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    return arrow;
}

} // namespace

SpinButton::SpinButton(QWidget* parent)
    : QWidget(parent), up_(makeArrow(Qt::UpArrow, QStringLiteral("up"), this)),
      down_(makeArrow(Qt::DownArrow, QStringLiteral("down"), this)) {
    setFocusPolicy(Qt::NoFocus);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(up_);
    layout->addWidget(down_);
    connect(up_, &QToolButton::clicked, this, [this] { emit spun(1); });
    connect(down_, &QToolButton::clicked, this, [this] { emit spun(-1); });
}

} // namespace tbxui::qt

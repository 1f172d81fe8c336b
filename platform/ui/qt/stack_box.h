// A stack of the layout description on Qt: its children lie on top of each other in one cell, and
// the box is as large as the largest of them with every widget in it on show, measured once the
// window's widgets are all built. Whichever child shows, the box and its window keep their size.
#pragma once

#include <QSize>
#include <QWidget>

#include <vector>

class QGridLayout;
class QLayout;

namespace tbxui::qt {

class StackBox : public QWidget {
    Q_OBJECT
public:
    explicit StackBox(QWidget* parent = nullptr);
    // A new child's page, for its widgets and its layout.
    QWidget* addPage();
    int count() const { return int(children_.size()); }
    QWidget* child(int index) const { return children_.at(size_t(index)); }
    // Shows the children `shown` marks and hides the others.
    void showChildren(const std::vector<bool>& shown);
    // The box from now on at least as large as it is with every widget in it on show.
    void measureWithAllShown();

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

private:
    QGridLayout* cell_;
    std::vector<QWidget*> children_;
    QSize fullHint_;
    QSize fullMinimum_;
};

} // namespace tbxui::qt

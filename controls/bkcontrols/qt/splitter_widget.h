// The splitter on Qt: the control's area in its background colour, its two bars as child labels
// that hand button down, moves and button up to the splitter, and the controls a form placed on
// it moved into the panes as the splitter lays them out. Sizes cross in twips.
#pragma once

#include "bkcontrols/splitter.h"

#include <QList>
#include <QWidget>

#include <memory>
#include <vector>

namespace bkcontrols::qt {

class SplitterWidget : public QWidget {
    Q_OBJECT
public:
    explicit SplitterWidget(BKSplitter& splitter, QWidget* parent = nullptr);
    ~SplitterWidget() override;

    // The controls placed on the splitter, in the order the container reports them; they become
    // the splitter's children and move into the panes when it is next shown or resized.
    void setContained(const QList<QWidget*>& controls);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    class BarLabel;
    class ContainedWidget;

    void mirror();
    void sendSize();

    BKSplitter& splitter_;
    BarLabel* vBar_;
    BarLabel* hBar_;
    std::vector<std::unique_ptr<ContainedWidget>> contained_;
};

} // namespace bkcontrols::qt

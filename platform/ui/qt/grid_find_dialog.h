// The grid's find-and-replace dialog: modeless, searching from the grid's current cell.
#pragma once

#include "ui/core/grid_model.h"

#include <QDialog>

class QCheckBox;
class QLineEdit;
class QPushButton;

namespace tbxui::qt {

class GridFindDialog : public QDialog {
    Q_OBJECT
public:
    // In find mode the replace field and buttons are hidden.
    GridFindDialog(GridModel& grid, bool replace, QWidget* parent = nullptr);

    QLineEdit* findField() const { return find_; }
    QLineEdit* replaceField() const { return replacement_; }
    QCheckBox* matchCaseBox() const { return matchCase_; }
    QPushButton* findNextButton() const { return findNext_; }
    QPushButton* replaceButton() const { return replace_; }
    QPushButton* replaceAllButton() const { return replaceAll_; }

private:
    FindRequest request() const;
    void notFound();

    GridModel& grid_;
    QLineEdit* find_;
    QLineEdit* replacement_;
    QCheckBox* matchCase_;
    QPushButton* findNext_;
    QPushButton* replace_;
    QPushButton* replaceAll_;
};

} // namespace tbxui::qt

/*
 * Builds a find or replace dialog over a grid it does not own. Each click on a search button packs
 * the fields into a fresh request and hands it to the grid, which does the searching and
 * replacing; the dialog keeps no search state of its own. Two gallery samples at the end show both
 * modes.
 */
#include "ui/qt/grid_find_dialog.h"

#include "ui/qt/gallery.h"
#include "ui/qt/qt_text.h"

#include <QApplication>
#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace tbxui::qt {

// The grid is held by reference and must outlive the dialog. Both modes create every widget, so
// the accessors never return null; find mode only hides some.
GridFindDialog::GridFindDialog(GridModel& grid, bool replace, QWidget* parent)
    : QDialog(parent), grid_(grid), find_(new QLineEdit(this)), replacement_(new QLineEdit(this)),
      matchCase_(new QCheckBox(QStringLiteral("Match &case"), this)),
      findNext_(new QPushButton(QStringLiteral("&Find Next"), this)),
      replace_(new QPushButton(QStringLiteral("&Replace"), this)),
      replaceAll_(new QPushButton(QStringLiteral("Replace &All"), this)) {
    setWindowTitle(replace ? QStringLiteral("Replace") : QStringLiteral("Find"));
    auto* fields = new QFormLayout;
    fields->addRow(QStringLiteral("Fi&nd what:"), find_);
    fields->addRow(QStringLiteral("Re&place with:"), replacement_);
    fields->addRow(matchCase_);
    // Hides the row's label together with its field, which hiding the field alone would not do.
    fields->setRowVisible(replacement_, replace);
    auto* buttons = new QVBoxLayout;
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    for (QPushButton* b : {findNext_, replace_, replaceAll_, cancel}) {
        buttons->addWidget(b);
    }
    buttons->addStretch();
    replace_->setVisible(replace);
    replaceAll_->setVisible(replace);
    // Enter in a text field then acts as Find Next.
    findNext_->setDefault(true);
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(fields);
    layout->addLayout(buttons);

    connect(findNext_, &QPushButton::clicked, this, [this] {
        if (!grid_.findNext(request())) {
            notFound();
        }
    });
    connect(replace_, &QPushButton::clicked, this, [this] {
        if (!grid_.replaceNext(request())) {
            notFound();
        }
    });
    connect(replaceAll_, &QPushButton::clicked, this, [this] { grid_.replaceAll(request()); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

// Read at each click, so edits made between two searches count at once.
FindRequest GridFindDialog::request() const {
    return FindRequest{fromQt(find_->text()), fromQt(replacement_->text()),
                       matchCase_->isChecked()};
}

void GridFindDialog::notFound() { QApplication::beep(); }

namespace {

// The dialog in the UI gallery, in both modes.
GallerySample findSample(bool replace) {
    auto grid = std::make_shared<GridModel>();
    GallerySample s;
    s.window = std::make_unique<GridFindDialog>(*grid, replace);
    // Moved only after the dialog has bound to the grid: the pointer changes hands, the grid
    // itself stays where it is.
    s.keep = std::move(grid);
    return s;
}

const GalleryRegistration kFind("Find dialog", "find", [] { return findSample(false); });
const GalleryRegistration kReplace("Find dialog", "replace", [] { return findSample(true); });

} // namespace

} // namespace tbxui::qt

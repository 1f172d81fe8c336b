#include "qt/custom_frames_window.h"

#include "ui/qt/grid_view.h"

#include <QWidget>

namespace wickmere::qt {

namespace {

using flow_editor::CustomFrameTbl;

std::map<tbxui::ControlId, QWidget*> Slots(CustomFrameTbl& table, QWidget* editor) {
    auto* grid = new tbxui::qt::GridView(table.Grid(), nullptr);
    grid->setObjectName(QStringLiteral("ctl%1").arg(CustomFrameTbl::IDC_CF_GRID));
    editor->setObjectName(QStringLiteral("ctl%1").arg(CustomFrameTbl::IDC_CF_EDITOR));
    return {{CustomFrameTbl::IDC_CF_GRID, grid}, {CustomFrameTbl::IDC_CF_EDITOR, editor}};
}

} // namespace

// The table places its own OK button.
CustomFramesWindow::CustomFramesWindow(CustomFrameTbl& table, QWidget* editor, QWidget* parent)
    : DialogWindow(table, parent, Slots(table, editor)), editor_(editor) {}

CustomFramesWindow::~CustomFramesWindow() { editor_->setParent(nullptr); }

} // namespace wickmere::qt

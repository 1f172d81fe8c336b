// The "Custom Frames Table" on the screen: the dialog's window with the frame grid and the byte
// editor in their places. The window shows the editor but leaves it to its owner, which keeps it
// until the table that holds it is gone.
#pragma once

#include "flow_editor/custom_frame_table.h"

#include "ui/qt/dialog_runner.h"

class QWidget;

namespace wickmere::qt {

class CustomFramesWindow final : public tbxui::qt::DialogWindow {
public:
    CustomFramesWindow(flow_editor::CustomFrameTbl& table, QWidget* editor,
                       QWidget* parent = nullptr);
    ~CustomFramesWindow() override;
    CustomFramesWindow(const CustomFramesWindow&) = delete;
    CustomFramesWindow& operator=(const CustomFramesWindow&) = delete;

private:
    QWidget* editor_;
};

} // namespace wickmere::qt

// Password boxes whose typing stays out of Qt's undo history. A line edit records each
// character typed or removed in its undo history, in password mode too, and gives that history
// back unwiped. A password box takes its editing keys itself instead: typed text (an input
// method's too), Backspace, Delete and Paste set its text whole (a text set whole leaves no
// history) and wipe the text it replaced; the other editing keys, the context menu, drops and
// the middle button's paste do nothing there.
#pragma once

class QLineEdit;

namespace tbxui::qt {

// Acts while the edit masks its text (any echo mode but Normal) and has no input mask; once
// for each edit.
void KeepTypingOutOfHistory(QLineEdit* edit);

} // namespace tbxui::qt

// The widget of a property page as the sheet view and the wizard window show it: the page's
// controls, at least as large as the page's own size, with the page's grids, its nested sheet
// and the controls of the dialogs it hosts in their slots. A hosted panel's widget is made anew
// when the page says that slot's panel changed.
#pragma once

#include "ui/core/sheet.h"

#include <functional>

class QWidget;

namespace tbxui::qt {

class ControlBinder;

QWidget* defaultPage(Page& page, ControlBinder& binder);

// What a library's own views add to the pages the default factory makes (the snap-in's check
// lists drawn as it draws them), run on each page once its widget exists; one decorator per
// owner.
using PageDecorator = std::function<void(Page& page, ControlBinder& binder)>;
void addPageDecorator(const void* owner, PageDecorator decorator);
void removePageDecorator(const void* owner);

} // namespace tbxui::qt

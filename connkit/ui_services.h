// What the component's windows need of the program that loads it: the owner window's services,
// the running of pending window messages, and the views of its forms. A program without a GUI
// leaves them empty and the forms live without a view.
#pragma once

#include "ui/core/form.h"
#include "ui/core/owner_windows.h"

#include <functional>

namespace connkit {

struct ComponentUi {
    tbxui::IOwnerWindows* owners = nullptr;
    std::function<void()> doEvents;             // lets pending window messages run
    std::function<void(tbxui::Form&)> makeView; // gives a form its window before it shows
};

ComponentUi& componentUi();

// Lets pending window messages run.
void doEvents();
// Shows a form without blocking, its window made first.
void showModeless(tbxui::Form& form);

} // namespace connkit

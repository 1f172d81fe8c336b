// What the component's windows need of the program that loads it: the owner window's services,
// the running of pending window messages, and the views of its forms. A program without a GUI
// leaves them empty and the forms live without a view.
#pragma once

#include "ui/core/form.h"
#include "ui/core/owner_windows.h"

#include <functional>
#include <string>

namespace connkit {

struct ComponentUi {
    tbxui::IOwnerWindows* owners = nullptr;
    std::function<void()> doEvents;             // lets pending window messages run
    std::function<void(tbxui::Form&)> makeView; // gives a form its window before it shows
    tbxui::IFormRunner* runner = nullptr;       // shows a form modal
};

ComponentUi& componentUi();

// Lets pending window messages run.
void doEvents();
// Shows a form without blocking, its window made first.
void showModeless(tbxui::Form& form);
// Shows a form modal, its window made first; returns once the user closed it. Without a runner
// (a program without a GUI) the form cannot be shown modal: Error 5.
void showModal(tbxui::Form& form);

// The help file of every dialog of the component: the last one given decides it for all.
const std::string& componentHelpFile();
void setComponentHelpFile(std::string path);

} // namespace connkit

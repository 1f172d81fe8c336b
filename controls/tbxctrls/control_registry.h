// The editors and address windows of the process, one per window handle, with the services
// they share (font measurement, clipboard, timers, printing). A window gets its object the
// first time it is seen and loses it when it is destroyed. The GUI installs its own services;
// without them a fixed-pitch measure, an in-memory clipboard and idle timers serve.
#pragma once

#include "tbxctrls/hex_editor.h"
#include "tbxctrls/hex_print.h"
#include "tbxctrls/ip4_window.h"

#include <cstdint>

namespace tbxctrls {

// A window handle as the exported functions take it: any pointer-sized window identity (the Qt
// windows pass their widget).
using WindowHandle = void*;

struct ControlServices {
    const IFontMeasure* measure = nullptr;
    tbxui::IClipboard* clipboard = nullptr;
    tbxui::TimerService* timers = nullptr;
    IHexPrinter* printer = nullptr;
};

void installControlServices(const ControlServices& services);
const ControlServices& controlServices();

// The object of a window, made when the window is first seen.
HexEditor& hexEditorFor(WindowHandle window);
Ip4Window& ip4WindowFor(WindowHandle window, uint32_t style = 0);
// The window is gone: its object goes with it.
void windowDestroyed(WindowHandle window);
bool hasHexEditor(WindowHandle window);

} // namespace tbxctrls

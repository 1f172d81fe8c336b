// The UI gallery: every window registers itself, where it is defined, with the sample states that
// matter; the gallery shows each offscreen, checks it against its layout description and writes
// a picture of it.
#pragma once

#include "ui/core/control_set.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class QWidget;

namespace tbxui {
class Dialog;
}

namespace tbxui::qt {

// A window shown in one state. The window goes before what it shows (`keep`: the presenter and
// whatever it needs).
struct GallerySample {
    std::shared_ptr<void> keep;
    std::unique_ptr<QWidget> window;
    const ControlSet* controls = nullptr; // the set whose description the window is built from
    bool horizontalScrollAllowed = false; // the window's table may scroll sideways at its size
    std::function<void()> shown;          // brings the state about once the window shows
    // The widget the description's size is that of (a sheet's page); nullptr: the window.
    const QWidget* sized = nullptr;
    // The grids the sample's data fills: the grid's name ("ctl201") and the least number of
    // rows it holds below its heading row.
    std::vector<std::pair<QString, int>> gridRows;
    // Where a right click opens a menu as the window's presenter offers it: the grid's or
    // list's name and the cell (a list's item in `row`, `column` 0).
    struct MenuProbe {
        QString widget;
        int row = 0;
        int column = 0;
    };
    std::vector<MenuProbe> menus;
};

// A presenter whose controls a window of the program holds as a form, never run as a dialog (a
// panel a wizard page hosts, a view's form): its controls alone in a plain window at their size,
// without a dialog window's buttons. The window goes before `keep`, which holds the presenter.
GallerySample formSample(std::shared_ptr<void> keep, Dialog& form);

struct GalleryEntry {
    std::string window; // "Flow Rate Calculator"
    std::string state;  // "Ethernet"
    std::function<GallerySample()> make;
    std::string source; // the file that registers it, as the compiler names it
};

const std::vector<GalleryEntry>& galleryEntries();
void registerGalleryEntry(GalleryEntry entry);

// Registers at load time: a static object beside the window's code.
struct GalleryRegistration {
    GalleryRegistration(std::string window, std::string state, std::function<GallerySample()> make,
                        const char* source = __builtin_FILE()) {
        registerGalleryEntry({std::move(window), std::move(state), std::move(make), source});
    }
};

// What is wrong with a shown window: a slot of its layout that its view left empty, a visible text
// that is a bare number (other than a value the presenter put into a static of the set), a label or
// group title of its description not on a visible widget, a text cut by its widget, a table, list
// or tree cell or a column heading too narrow for its text, a chart text cut at the chart's edge or
// drawn over its plot area, a table or list scrolling sideways, a size more than 10 % off the
// description's dialog units.
std::vector<std::string> layoutFaults(QWidget& window, const ControlSet* controls,
                                      bool horizontalScrollAllowed = false,
                                      const QWidget* sized = nullptr);
// The faults of a shown sample: its layout faults, and a grid holding fewer rows than the
// sample's data gives it.
std::vector<std::string> layoutFaults(GallerySample& sample);
// The menus of a shown sample: each right click of its probes must open a menu with items
// (the menu is closed again, choosing nothing).
std::vector<std::string> menuFaults(GallerySample& sample);

// A sample shown and laid out as on screen, ready to be checked and grabbed.
void showForGallery(GallerySample& sample);

// The picture's file name of an entry: "flow-rate-calculator--ethernet.png".
QString galleryFileName(const GalleryEntry& entry);

struct GalleryShot {
    std::string window;
    std::string state;
    QString file;
    int width = 0;
    int height = 0;
    std::vector<std::string> faults;
};

// The windows registered, one line each in the order first registered: "window<TAB>kind<TAB>
// source", where kind is "dialog" for a window that runs as a dialog (a QDialog) and "window"
// for the others, and source is the file of its first registration (ui-gallery --list).
std::vector<std::string> galleryCatalogue();

// Renders every registered entry into `dir`, one PNG each, and writes "index.html" listing them.
std::vector<GalleryShot> renderGallery(const QString& dir);

// A shot's lines in the gallery program's listing: "window [state] WxH file", then a line
// "  fault: ..." for each fault.
std::string galleryListing(const GalleryShot& shot);

} // namespace tbxui::qt

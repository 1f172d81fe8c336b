// ui-gallery --out DIR [--check]: renders every registered window offscreen, one PNG a window
// and state, and DIR/index.html listing them with their sizes and any layout faults. With
// --check the exit status is 1 when a window has a fault. ui-gallery --list: the registered
// windows, one line each (their name, whether each is a dialog, the file registering it).
#include "ui/qt/application.h"
#include "ui/qt/gallery.h"
#include "ui/qt/qt_text.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

int main(int argc, char** argv) {
    std::string out;
    bool check = false;
    const bool list = argc == 2 && std::strcmp(argv[1], "--list") == 0;
    for (int i = 1; i < argc && !list; ++i) {
        if (std::strcmp(argv[i], "--out") == 0 && i + 1 < argc) {
            out = argv[++i];
        } else if (std::strcmp(argv[i], "--check") == 0) {
            check = true;
        } else {
            out.clear();
            break;
        }
    }
    if (out.empty() && !list) {
        std::fprintf(stderr, "usage: ui-gallery --out DIR [--check] | --list\n");
        return 2;
    }
    setenv("QT_QPA_PLATFORM", "offscreen", 1); // never a window on the desktop
    int qtArgc = 1;
    const auto app = tbxui::qt::makeApplication(qtArgc, argv);
    if (list) {
        for (const std::string& line : tbxui::qt::galleryCatalogue()) {
            std::puts(line.c_str());
        }
        return 0;
    }
    bool faulty = false;
    for (const tbxui::qt::GalleryShot& shot : tbxui::qt::renderGallery(tbxui::qt::toQt(out))) {
        std::fputs(tbxui::qt::galleryListing(shot).c_str(), stdout);
        faulty = faulty || !shot.faults.empty();
    }
    return check && faulty ? 1 : 0;
}

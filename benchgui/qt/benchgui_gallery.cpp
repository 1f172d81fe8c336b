// The benchmark program's windows in the UI gallery: the main window connected to one chassis
// with a recent file, the splash, the about box, the release notice and the wait notice.
#include "benchgui/mainwin/frm_main.h"
#include "benchgui/mainwin/small_forms.h"
#include "benchgui/qt/bench_pictures.h"
#include "benchgui/qt/main_window_view.h"

#include "ui/qt/form_window.h"
#include "ui/qt/gallery.h"

namespace benchgui::qt {

namespace {

using tbxui::qt::GallerySample;

// The pictures are drawn once, before the first window that shows them is made.
void pictures() {
    static const bool drawn = [] {
        RegisterBenchPictures();
        return true;
    }();
    (void)drawn;
}

GallerySample formSample(std::shared_ptr<tbxui::Form> form) {
    GallerySample s;
    s.window = std::make_unique<tbxui::qt::FormWindow>(*form);
    s.controls = &form->controls();
    s.shown = [f = form.get()] { f->show(); };
    s.keep = std::move(form);
    return s;
}

// The main window as start-up leaves it connected to one chassis.
struct MainSample {
    ModuleData data;
    FrmMain1 form{data, MainServices{}};
};

GallerySample mainSample() {
    pictures();
    auto sample = std::make_shared<MainSample>();
    FrmMain1& w = sample->form;
    sample->data.Connected = kTrue;
    w.ShowConnectionState();
    w.statusBar().setText(0, "Connected IP 192.168.100.21 Port 16385    Lab chassis, ");
    w.setCaption("Benchwise - /home/lab/tests/router.sig");
    RecentMenuState recent;
    recent.captions[0] = "/home/lab/tests/router.sig";
    recent.shown[0] = true;
    recent.separatorVisible = true;
    w.showRecentFiles(recent);
    w.ConfigButtons(true);
    w.controls().setText(IDC_MAIN_TEXTVENDOR, "Vendor");
    w.controls().setText(IDC_MAIN_TEXTPRODUCT, "Product");
    w.controls().setCheck(IDC_MAIN_OPTION121, 1);
    w.controls().addItem(IDC_MAIN_LISTFROM, "001 - (01,01,01)");
    w.controls().addItem(IDC_MAIN_LISTTO, "002 - (01,02,01)");
    GallerySample s;
    s.window = makeMainWindow(w);
    s.controls = &w.controls();
    s.shown = [f = &w] { f->show(); };
    s.keep = std::move(sample);
    return s;
}

GallerySample splashSample() {
    pictures();
    auto form = std::make_shared<FrmSplash>();
    return formSample(std::move(form));
}

GallerySample aboutSample() {
    pictures();
    auto form = std::make_shared<FrmAbout>(
        AboutSources{[] { return std::optional<std::string>("3.00-23"); },
                     [] { return std::optional<std::string>("3.51-1"); },
                     [] {
                         return PortInfoList{{0, 0, 0, 0, 1, "Eta660"}};
                     },
                     {}});
    return formSample(std::move(form));
}

GallerySample infoSample() {
    auto form = std::make_shared<FormInfo>();
    form->ShowInfoString(kSavingNotice);
    return formSample(std::move(form));
}

const tbxui::qt::GalleryRegistration registrations[] = {
    {"Benchwise main window", "connected", mainSample},
    {"Benchwise splash", "start-up", splashSample},
    {"About Benchwise", "one usable port", aboutSample},
    {"Benchwise release notice", "cards released",
     [] {
         pictures();
         return formSample(std::make_shared<FormMsg>());
     }},
    {"Benchwise wait notice", "saving", infoSample},
};

} // namespace

} // namespace benchgui::qt

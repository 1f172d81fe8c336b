// The calculator in the UI gallery: Ethernet at its defaults, and ATM over OC3C, where the table
// shows its cell-rate column and the note shows under it.
#include "ratecalc/qt/calculator_view.h"

#include "ui/core/clipboard.h"
#include "ui/qt/dialog_runner.h"
#include "ui/qt/gallery.h"

namespace ratecalc::qt {

namespace {

struct Calculator {
    tbxui::MemoryClipboard clipboard;
    CalculatorWindow window{clipboard};
};

tbxui::qt::GallerySample sample(int32_t portSpeed) {
    auto calc = std::make_shared<Calculator>();
    calc->window.controls().userSelect(IDC_PORTSPEED, portSpeed);
    tbxui::qt::GallerySample s;
    s.window = std::make_unique<CalculatorView>(calc->window, calc->clipboard);
    s.controls = &calc->window.controls();
    s.keep = std::move(calc);
    return s;
}

constexpr int32_t kOneGigabit = 2;
constexpr int32_t kOc3c = 4;

const tbxui::qt::GalleryRegistration kEthernet("Flow Rate Calculator", "Ethernet",
                                               [] { return sample(kOneGigabit); });
const tbxui::qt::GalleryRegistration kAtm("Flow Rate Calculator", "ATM (OC3C)",
                                          [] { return sample(kOc3c); });

// The table's "Step Value" dialog, as Fill Increament opens it.
tbxui::qt::GallerySample stepSample() {
    auto dialog = std::make_shared<StepDialog>();
    dialog->begin();
    tbxui::qt::GallerySample s;
    s.window = std::make_unique<tbxui::qt::DialogWindow>(*dialog);
    s.controls = &dialog->controls();
    s.keep = std::move(dialog);
    return s;
}

const tbxui::qt::GalleryRegistration kStep("Step Value", "opened", stepSample);

} // namespace

} // namespace ratecalc::qt

// The options windows in the UI gallery: the Flow Calculator after a calculation.
#include "test_setup/voip_calc_dialog.h"

#include "ui/qt/dialog_runner.h"
#include "ui/qt/gallery.h"

#include <memory>

namespace wickmere::qt {

namespace {

tbxui::qt::GallerySample calculatorSample() {
    auto dialog = std::make_shared<CVoipCalc>();
    dialog->begin();
    tbxui::ControlSet& c = dialog->controls();
    c.userType(IDC_VOIP_VOICE_FLOWS, "20");
    c.userType(IDC_VOIP_LOAD, "100");
    dialog->OnCalculate();
    tbxui::qt::GallerySample s;
    s.window = std::make_unique<tbxui::qt::DialogWindow>(*dialog, nullptr, false);
    s.controls = &dialog->controls();
    s.keep = std::move(dialog);
    return s;
}

const tbxui::qt::GalleryRegistration kCalculator(CVoipCalc::kCaption, "after a calculation",
                                                 calculatorSample);

} // namespace

} // namespace wickmere::qt

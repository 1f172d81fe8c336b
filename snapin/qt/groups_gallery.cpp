// The groups page's windows in the UI gallery: the "Steps" dialog of the fill commands.
#include "groups/rate_steps_dialog.h"

#include "ui/qt/dialog_runner.h"
#include "ui/qt/gallery.h"

#include <memory>

namespace wickmere::qt {

namespace {

tbxui::qt::GallerySample stepsSample(int32_t unit, bool increment, double start) {
    auto dialog = std::make_shared<CRateStepsDlg>();
    dialog->SetUnits(unit, increment);
    dialog->SetStart(start);
    dialog->begin();
    tbxui::qt::GallerySample s;
    s.window = std::make_unique<tbxui::qt::DialogWindow>(*dialog, nullptr, false);
    s.controls = &dialog->controls();
    s.keep = std::move(dialog);
    return s;
}

const tbxui::qt::GalleryRegistration kStepsPercent("Steps", "Rate % Increment",
                                                   [] { return stepsSample(-1, true, 10); });
const tbxui::qt::GalleryRegistration kStepsMbps("Steps", "Mbps Decrement",
                                                [] { return stepsSample(1, false, 250); });

} // namespace

} // namespace wickmere::qt

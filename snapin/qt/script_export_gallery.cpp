// The script export's test choice in the UI gallery: "KSC Configuration Parameters" with
// Throughput and Latency ticked.
#include "script_writers/ksc_config_param_dlg.h"

#include "ui/qt/dialog_runner.h"
#include "ui/qt/gallery.h"

#include <memory>

namespace wickmere::qt {

namespace {

// The dialog is built from tests, so tests has to be declared first; it is then also destroyed
// after the dialog.
struct ConfigSample {
    ksc::CKSCExport::ExportTestSlots tests;
    ksc::CKSCConfigParamDlg dialog{tests, {}};
};

tbxui::qt::GallerySample configParamSample() {
    auto sample = std::make_shared<ConfigSample>();
    sample->dialog.begin();
    // Refers into the dialog inside the shared sample, so its address can be handed to the gallery
    // below.
    tbxui::ControlSet& c = sample->dialog.controls();
    c.userClick(ksc::CKSCConfigParamDlg::IDC_THROUGHPUT);
    c.userClick(ksc::CKSCConfigParamDlg::IDC_LATENCY);
    tbxui::qt::GallerySample s;
    s.window = std::make_unique<tbxui::qt::DialogWindow>(sample->dialog);
    s.controls = &c;
    // Holds the sample, and with it the dialog and controls that the window and s.controls refer
    // to, after the local pointer is gone.
    s.keep = sample;
    return s;
}

const tbxui::qt::GalleryRegistration kConfigParam("KSC Configuration Parameters",
                                                  "Throughput and Latency chosen",
                                                  configParamSample);

} // namespace

} // namespace wickmere::qt

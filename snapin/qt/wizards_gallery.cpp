// The group wizard's panels in the UI gallery, over a snap-in object of their own: the
// custom-frame panel with a cyclic variable field.
#include "core/wickmere_in.h"
#include "wizards/varying_bytes_panel.h"

#include "ui/qt/dialog_runner.h"
#include "ui/qt/gallery.h"

#include <atomic>
#include <filesystem>
#include <memory>
#include <unistd.h>

namespace wickmere::qt {

namespace {

namespace fs = std::filesystem;
std::atomic<int> sampleCount{0};

struct WizardSample {
    WizardSample()
        : dir(fs::temp_directory_path() / ("wickmere-wizards-gallery-" + std::to_string(getpid()) +
                                           "-" + std::to_string(sampleCount++))) {
        fs::create_directories(dir / "bin");
        object = tbx::com::Ref<CWickmereIn>::adopt(
            new CWickmereIn(hostProgramAt((dir / "bin" / "rillwy").string()), dir.string()));
    }
    ~WizardSample() {
        object->m_ports.clear();
        object = {};
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    fs::path dir;
    tbx::com::Ref<CWickmereIn> object;
};

template <class D>
tbxui::qt::GallerySample panelSample(std::shared_ptr<WizardSample> sample,
                                     std::shared_ptr<D> panel) {
    tbxui::qt::GallerySample s;
    s.window = std::make_unique<tbxui::qt::DialogWindow>(*panel, nullptr, false);
    s.controls = &panel->controls();
    s.keep = std::make_shared<std::pair<std::shared_ptr<WizardSample>, std::shared_ptr<D>>>(
        std::move(sample), std::move(panel));
    return s;
}

tbxui::qt::GallerySample varyingBytesSample() {
    auto sample = std::make_shared<WizardSample>();
    auto panel = std::make_shared<CGrpMultiFlows>(*sample->object);
    panel->begin();
    panel->controls().userClick(IDC_VARY_CYCLIC);
    panel->controls().userType(kVaryField1.offset, "14");
    return panelSample(std::move(sample), std::move(panel));
}

const tbxui::qt::GalleryRegistration kVaryingBytes("Group Wizard - custom frame flows",
                                                   "cyclic, field 1 at offset 14",
                                                   varyingBytesSample);

} // namespace

} // namespace wickmere::qt

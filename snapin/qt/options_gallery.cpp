// The options windows in the UI gallery: the General page, the Results page with the loss filter on
// and with sampling on, over a snap-in object of its own in a temporary folder, and the Flow
// Calculator after a calculation.
#include "core/test_list.h"
#include "object/wickmere_in.h"
#include "qt/gallery_sample.h"
#include "sheet/vanta_wizard.h"
#include "test_setup/options_general_page.h"
#include "test_setup/options_results_page.h"
#include "test_setup/options_sheet.h"
#include "test_setup/voip_calc_dialog.h"

#include "ui/core/application.h"
#include "ui/core/splash.h"
#include "ui/qt/dialog_runner.h"
#include "ui/qt/gallery.h"
#include "ui/qt/sheet_view.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <type_traits>

namespace wickmere::qt {

namespace {

namespace fs = std::filesystem;

// The stepwise run buttons' pictures as the gallery finds them: the share folder beside the
// programs.
void RegisterPreTestPictures() {
    const fs::path folder = fs::path(tbxui::programDir()) / ".." / "share" / "wickmere";
    for (const int32_t picture : kPreTestPictures) {
        tbxui::registerImage(
            kImageBase + picture,
            (folder / (std::to_string(picture) + ".png")).lexically_normal().string());
    }
}

// A snap-in object whose settings file lies in a folder of its own, and an options page over it
// in a sheet of its own.
template <class P> struct PageSample {
    explicit PageSample(const std::function<void(CWickmereIn&)>& setUp)
        : folder("wickmere-options-gallery") {
        object = folder.MakeObject();
        setUp(*object);
        RegisterPreTestPictures();
        // The options pages as the object makes them: the Results page without the runs.
        if constexpr (std::is_constructible_v<P, PageContext, SnapInSettings&, RunHost&>) {
            page = std::make_unique<P>(object->Context(), object->Settings(), *object);
        } else {
            page = std::make_unique<P>(object->Context(), object->Settings());
        }
        sheet = std::make_unique<tbxui::Sheet>();
        sheet->addPage(*page);
    }
    ~PageSample() {
        sheet.reset();
        page.reset();
        object = {};
    }
    SampleFolder folder;
    tbx::com::Ref<CWickmereIn> object;
    std::unique_ptr<P> page;
    std::unique_ptr<tbxui::Sheet> sheet;
};

template <class P>
tbxui::qt::GallerySample pageSample(const std::function<void(CWickmereIn&)>& setUp) {
    auto sample = std::make_shared<PageSample<P>>(setUp);
    auto view = std::make_unique<tbxui::qt::SheetView>(*sample->sheet);
    tbxui::qt::GallerySample s;
    s.controls = &sample->page->controls();
    s.sized = view->pageWidget(0);
    s.window = std::move(view);
    s.keep = std::move(sample);
    return s;
}

// The whole "Options" tab: its options sheet with the General page in front.
tbxui::qt::GallerySample optionsTabSample() {
    auto sample = std::make_shared<PageSample<COptionsEx>>([](CWickmereIn& o) {
        o.GetSetup().Parameters().sampleIteration.packetRateEnabled = 1;
        o.GetSetup().Parameters().options.skipPort = 1;
    });
    auto view = std::make_unique<tbxui::qt::SheetView>(*sample->sheet);
    tbxui::qt::GallerySample s;
    s.controls = &sample->page->controls();
    s.sized = view->pageWidget(0);
    s.window = std::move(view);
    s.keep = std::move(sample);
    return s;
}

tbxui::qt::GallerySample calculatorSample() {
    auto dialog = std::make_shared<CVoipCalc>();
    dialog->begin();
    tbxui::ControlSet& c = dialog->controls();
    c.userType(IDC_VOIP_VOICE_FLOWS, "20");
    c.userType(IDC_VOIP_LOAD, "100");
    dialog->OnCalculate();
    tbxui::qt::GallerySample s;
    s.window = std::make_unique<tbxui::qt::DialogWindow>(*dialog);
    s.controls = &dialog->controls();
    s.keep = std::move(dialog);
    return s;
}

const tbxui::qt::GalleryRegistration kResultsFilter("Results", "the loss filter on", [] {
    return pageSample<COptionsResults>([](CWickmereIn& o) {
        o.GetSetup().Parameters().frameLossFilter = {1, 1, 2.5, 0};
    });
});
const tbxui::qt::GalleryRegistration kResultsSampling("Results", "sampling on", [] {
    return pageSample<COptionsResults>([](CWickmereIn& o) {
        o.Settings().general.chartSampling = 1;
        o.Settings().general.samplesPerStep = 16;
        o.Settings().general.detailSamplesPerStep = 100;
    });
});
const tbxui::qt::GalleryRegistration kGeneral("General", "packet rate shown, ports skipped", [] {
    return pageSample<COptions>([](CWickmereIn& o) {
        o.GetSetup().Parameters().sampleIteration.packetRateEnabled = 1;
        o.GetSetup().Parameters().options.skipPort = 1;
    });
});
const tbxui::qt::GalleryRegistration kOptionsTab("Options", "the General page in front",
                                                 optionsTabSample);
const tbxui::qt::GalleryRegistration kCalculator(CVoipCalc::kCaption, "after a calculation",
                                                 calculatorSample);

} // namespace

} // namespace wickmere::qt

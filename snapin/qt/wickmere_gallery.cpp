// The snap-in's windows in the UI gallery: the set-up sheet "Flow Preferences" in its default
// tab order ("User Info" hidden) and locked while a test runs, and the splash of each edition.
#include "core/test_list.h"
#include "object/wickmere_in.h"
#include "sheet/vanta_wizard.h"

#include "ui/core/application.h"
#include "ui/core/splash.h"
#include "ui/qt/gallery.h"
#include "ui/qt/sheet_view.h"
#include "ui/qt/windows.h"

#include <filesystem>
#include <unistd.h>

namespace wickmere::qt {

namespace {

namespace fs = std::filesystem;

// A sheet over a settings store of its own, so the gallery never reads a user's tab order.
struct SheetSample {
    explicit SheetSample(const fs::path& file) : store(file), sheet(store) {}
    tbx::settings::Store store;
    CVantaWizard sheet;
    tbxui::SetupHost host;
};

tbxui::qt::GallerySample sheetSample(bool locked) {
    const fs::path file =
        fs::temp_directory_path() / ("wickmere-gallery-" + std::to_string(getpid()) + ".store");
    auto sample = std::make_shared<SheetSample>(file);
    if (locked) {
        sample->sheet.EnableSetup(0);
    }
    sample->sheet.CreateWindow(sample->host);
    auto view = std::make_unique<tbxui::qt::SheetView>(sample->sheet.Sheet());
    tbxui::qt::GallerySample s;
    s.controls = &sample->sheet.Sheet().page(kCardsPage).controls();
    s.sized = view->pageWidget(kCardsPage);
    s.window = std::move(view);
    s.keep = std::shared_ptr<void>(sample.get(), [sample, file](void*) mutable {
        sample.reset();
        std::error_code ec;
        fs::remove(file, ec);
    });
    return s;
}

struct SplashSample {
    tbxui::FakeClock clock;
    tbxui::SplashScreen splash{clock};
};

tbxui::qt::GallerySample splashSample(bool voice) {
    auto sample = std::make_shared<SplashSample>();
    const int32_t bitmap = editionTexts(voice).splashBitmap;
    // The gallery sits beside the programs; the pictures lie in the share folder beside it.
    const fs::path picture = fs::path(tbxui::programDir()) / ".." / "share" / "wickmere" /
                             (std::to_string(bitmap) + ".png");
    tbxui::registerImage(kImageBase + bitmap, picture.lexically_normal().string());
    sample->splash.show(kImageBase + bitmap, CWickmereIn::kSplashCaption,
                        CWickmereIn::kSplashDisplayMs);
    tbxui::qt::GallerySample s;
    s.window = std::make_unique<tbxui::qt::SplashView>(sample->splash);
    s.keep = std::move(sample);
    return s;
}

const tbxui::qt::GalleryRegistration kSheet("Flow Preferences", "default order",
                                            [] { return sheetSample(false); });
const tbxui::qt::GalleryRegistration kLockedSheet("Flow Preferences", "locked",
                                                  [] { return sheetSample(true); });
const tbxui::qt::GalleryRegistration kSplash("Tarnbox (splash)", "flow edition",
                                             [] { return splashSample(false); });
const tbxui::qt::GalleryRegistration kVoiceSplash("Tarnbox (splash)", "voice edition",
                                                  [] { return splashSample(true); });

} // namespace

} // namespace wickmere::qt

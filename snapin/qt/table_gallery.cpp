// The per-iteration table windows in the UI gallery: the table dialog in its load mode (a true
// random cell and a hole in a column) and in its frame-size mode, and the custom frame-size list,
// each over a snap-in object of its own in a temporary folder.
#include "object/wickmere_in.h"
#include "test_setup/frame_size_auto_dialog.h"
#include "test_setup/loads_dialog.h"

#include "ui/qt/control_binder.h"
#include "ui/qt/dialog_runner.h"
#include "ui/qt/gallery.h"
#include "ui/qt/grid_view.h"
#include "ui/qt/qt_text.h"

#include <QDialog>
#include <QVBoxLayout>

#include <atomic>
#include <filesystem>
#include <unistd.h>

namespace wickmere::qt {

namespace {

namespace fs = std::filesystem;

std::atomic<int> sampleCount{0};

// A snap-in object whose settings file lies in a folder of its own, and the table dialog over it.
struct TableSample {
    explicit TableSample(LoadsDlg::Mode mode)
        : dir(fs::temp_directory_path() / ("wickmere-table-gallery-" + std::to_string(getpid()) +
                                           "-" + std::to_string(sampleCount++))) {
        fs::create_directories(dir / "bin");
        object = tbx::com::Ref<CWickmereIn>::adopt(
            new CWickmereIn(hostProgramAt((dir / "bin" / "rillwy").string()), dir.string()));
        object->GetSetup().Parameters().test.startLoad = 10;
        object->GetSetup().Parameters().test.stepLoad = 10;
        object->GetSetup().Parameters().test.numberOfLoads = 8;
        dialog = std::make_unique<LoadsDlg>(mode, object->Context(), TableServices{}, 8, 4);
    }
    ~TableSample() {
        dialog.reset();
        object = {};
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    fs::path dir;
    tbx::com::Ref<CWickmereIn> object;
    std::unique_ptr<LoadsDlg> dialog;
};

tbxui::qt::GallerySample tableSample(LoadsDlg::Mode mode,
                                     const std::function<void(TableGridBase&)>& fill) {
    auto sample = std::make_shared<TableSample>(mode);
    sample->dialog->begin();
    fill(sample->dialog->Grid());
    sample->dialog->Grid().setCurrentCell(1, 1);
    tbxui::qt::GallerySample s;
    s.window = std::make_unique<tbxui::qt::DialogWindow>(*sample->dialog);
    const QString grid = QStringLiteral("ctl%1").arg(IDC_TABLE_GRID);
    s.gridRows = {{grid, 4}};
    s.menus = {{grid, 0, 1}, {grid, 1, 1}};
    s.controls = &sample->dialog->controls();
    s.horizontalScrollAllowed = true;
    s.keep = std::move(sample);
    return s;
}

// Column 1 as the stepped loads made it, column 2 with a true random cell and a hole.
void loadCells(TableGridBase& grid) {
    const std::array<const char*, 5> cells = {"25", "R", "", "62.5", "80"};
    for (size_t i = 0; i < cells.size(); ++i) {
        grid.setCurrentCell(int32_t(i) + 1, 2);
        grid.startEdit();
        grid.editorTyped(cells[i]);
        grid.endEdit();
    }
}

void frameCells(TableGridBase& grid) {
    const std::array<const char*, 4> cells = {"64", "256", "1024", "1518"};
    for (size_t i = 0; i < cells.size(); ++i) {
        grid.setCurrentCell(int32_t(i) + 1, 2);
        grid.startEdit();
        grid.editorTyped(cells[i]);
        grid.endEdit();
    }
}

tbxui::qt::GallerySample frameSizeListSample() {
    auto dialog = std::make_shared<CFrameSizeAutoDlg>();
    dialog->sizes = {64, 128, 256, 512, 1024, 1280, 1518, 9000};
    dialog->begin();
    tbxui::qt::GallerySample s;
    s.window = std::make_unique<tbxui::qt::DialogWindow>(*dialog);
    s.controls = &dialog->controls();
    s.keep = std::move(dialog);
    return s;
}

const tbxui::qt::GalleryRegistration
    kLoadTable(LoadsDlg::kLoadCaption, "an \"R\" cell and a hole",
               [] { return tableSample(LoadsDlg::kLoadMode, loadCells); });
const tbxui::qt::GalleryRegistration kFrameTable(LoadsDlg::kFrameCaption, "two sequences", [] {
    return tableSample(LoadsDlg::kFrameSizeMode, frameCells);
});
const tbxui::qt::GalleryRegistration kFrameSizeList(CFrameSizeAutoDlg::kCaption, "eight sizes",
                                                    frameSizeListSample);

} // namespace

} // namespace wickmere::qt

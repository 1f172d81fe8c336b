// The off-screen grid dialog in the UI gallery, as it would look if it were shown: its grid
// holding a result file's rows, with OK and Cancel.
#include "host/views/dummy_grid.h"

#include "ui/qt/control_binder.h"
#include "ui/qt/gallery.h"
#include "ui/qt/grid_view.h"
#include "ui/qt/qt_text.h"

#include <QDialog>
#include <QVBoxLayout>

#include <filesystem>
#include <string>
#include <string_view>

#include <cstdlib>
#include <unistd.h>

namespace host::qt {

namespace {

class DummyGridWindow final : public QDialog {
public:
    explicit DummyGridWindow(CDummyGrid& dialog)
        : binder_(new tbxui::qt::ControlBinder(dialog.controls(), this)) {
        setWindowTitle(tbxui::qt::toQt(dialog.title()));
        auto* grid = new tbxui::qt::GridView(dialog.Grid(), nullptr, this);
        grid->setObjectName(QStringLiteral("ctl%1").arg(IDC_DUMMY_GRID));
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(binder_->buildForm(this, {{IDC_DUMMY_GRID, grid}}));
        if (const std::optional<tbxui::DialogUnits> size = dialog.controls().layout().size) {
            resize(tbxui::qt::pixelsOf(*size, font()));
        }
    }

private:
    tbxui::qt::ControlBinder* binder_;
};

tbxui::qt::GallerySample dummyGridSample() {
    auto dialog = std::make_shared<CDummyGrid>();
    dialog->begin();
    // A file of our own (never one a name in the shared temporary directory may point at), so
    // that gallery runs side by side do not read each other's.
    std::string file = (std::filesystem::temp_directory_path() / "dummy-grid-XXXXXX").string();
    if (const int fd = ::mkstemp(file.data()); fd >= 0) {
        const std::string_view rows = "Port\tFrames\tBytes\n1\t120\t7680\n2\t96\t6144\n";
        const bool written = ::write(fd, rows.data(), rows.size()) == ssize_t(rows.size());
        ::close(fd);
        if (written) {
            dialog->LoadTextFile(file);
        }
        std::filesystem::remove(file);
    }
    tbxui::qt::GallerySample s;
    s.window = std::make_unique<DummyGridWindow>(*dialog);
    s.controls = &dialog->controls();
    s.keep = std::move(dialog);
    return s;
}

const tbxui::qt::GalleryRegistration kDummyGrid("DummyGrid", "a stray-frames file loaded",
                                                dummyGridSample);

} // namespace

} // namespace host::qt

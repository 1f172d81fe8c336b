// The IMIX editor in the UI gallery: two tables over a snap-in object of its own in a temporary
// folder, the random step of the first one current with its size range shown.
#include "core/wickmere_in.h"
#include "test_setup/imix_editor.h"

#include "ui/qt/control_binder.h"
#include "ui/qt/gallery.h"
#include "ui/qt/grid_view.h"
#include "ui/qt/qt_text.h"

#include <QDialog>
#include <QVBoxLayout>

#include <atomic>
#include <filesystem>
#include <memory>
#include <unistd.h>

namespace wickmere::qt {

namespace {

namespace fs = std::filesystem;

std::atomic<int> sampleCount{0};
constexpr int32_t kRandomRow = 5; // the fifth default step

struct ImixSample {
    ImixSample()
        : dir(fs::temp_directory_path() / ("wickmere-imix-gallery-" + std::to_string(getpid()) +
                                           "-" + std::to_string(sampleCount++))) {
        fs::create_directories(dir / "bin");
        object = tbx::com::Ref<CWickmereIn>::adopt(
            new CWickmereIn(hostProgramAt((dir / "bin" / "rillwy").string()), dir.string()));
        for (const char* name : {"IMIX 1", "IMIX 2"}) {
            auto table = std::make_unique<ImixTable>(true);
            table->name = name;
            object->m_imixTables.push_back(std::move(table));
        }
        dialog = std::make_unique<CIMIXEditor>(*object);
        dialog->begin();
        dialog->Grid().setCurrentCell(kRandomRow, CGridFrameList::kSizeCol);
    }
    ~ImixSample() {
        dialog.reset();
        object = {};
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    fs::path dir;
    tbx::com::Ref<CWickmereIn> object;
    std::unique_ptr<CIMIXEditor> dialog;
};

class ImixWindow final : public QDialog {
public:
    explicit ImixWindow(CIMIXEditor& dialog)
        : binder_(new tbxui::qt::ControlBinder(dialog.controls(), this)) {
        setWindowTitle(tbxui::qt::toQt(dialog.title()));
        auto* grid = new tbxui::qt::GridView(dialog.Grid(), nullptr, this);
        grid->setObjectName(QStringLiteral("ctl%1").arg(IDC_IMIX_GRID));
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(binder_->buildForm(this, {{IDC_IMIX_GRID, grid}}));
        if (const std::optional<tbxui::DialogUnits> size = dialog.controls().layout().size) {
            resize(tbxui::qt::pixelsOf(*size, font()));
        }
    }

private:
    tbxui::qt::ControlBinder* binder_;
};

tbxui::qt::GallerySample imixSample() {
    auto sample = std::make_shared<ImixSample>();
    tbxui::qt::GallerySample s;
    s.window = std::make_unique<ImixWindow>(*sample->dialog);
    s.controls = &sample->dialog->controls();
    s.keep = std::move(sample);
    return s;
}

const tbxui::qt::GalleryRegistration kImixEditor(CIMIXEditor::kCaption, "the random frame chosen",
                                                 imixSample);

} // namespace

} // namespace wickmere::qt

// The IMIX editor in the UI gallery: two tables over a snap-in object of its own in a temporary
// folder, the random step of the first one current with its size range shown.
#include "core/wickmere_in.h"
#include "qt/gallery_sample.h"
#include "test_setup/imix_editor.h"

#include "ui/qt/control_binder.h"
#include "ui/qt/gallery.h"
#include "ui/qt/grid_view.h"
#include "ui/qt/qt_text.h"

#include <QDialog>
#include <QVBoxLayout>

#include <memory>

namespace wickmere::qt {

namespace {

constexpr int32_t kRandomRow = 5; // the fifth default step

struct ImixSample {
    ImixSample() : folder("wickmere-imix-gallery") {
        object = folder.MakeObject();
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
    }
    SampleFolder folder;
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

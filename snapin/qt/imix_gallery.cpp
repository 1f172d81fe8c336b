// The IMIX editor in the UI gallery: two tables over a snap-in object of its own in a temporary
// folder, the random step of the first one current with its size range shown.
#include "object/wickmere_in.h"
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
            object->GetSetup().Tables().imix.push_back(std::move(table));
        }
        dialog = std::make_unique<CIMIXEditor>(object->Context());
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

tbxui::qt::GallerySample imixSample() {
    auto sample = std::make_shared<ImixSample>();
    tbxui::qt::GallerySample s;
    s.window = std::make_unique<tbxui::qt::DialogWindow>(*sample->dialog);
    s.gridRows = {{QStringLiteral("ctl%1").arg(IDC_IMIX_GRID), 1}};
    s.controls = &sample->dialog->controls();
    s.keep = std::move(sample);
    return s;
}

const tbxui::qt::GalleryRegistration kImixEditor(CIMIXEditor::kCaption, "the random frame chosen",
                                                 imixSample);

} // namespace

} // namespace wickmere::qt

// The ATM page's windows in the UI gallery: the page over two ATM ports, one with a block of
// VCs, the VC wizard, the idle cell dialog and the bridged header dialog, each over a snap-in
// object of its own in a temporary folder.
#include "core/atm_port.h"
#include "core/port_data.h"
#include "object/wickmere_in.h"
#include "ports/atm_dialogs.h"
#include "ports/atm_setup_page.h"
#include "qt/gallery_sample.h"

#include "ui/qt/control_binder.h"
#include "ui/qt/dialog_runner.h"
#include "ui/qt/gallery.h"
#include "ui/qt/grid_view.h"
#include "ui/qt/qt_text.h"

#include <QVBoxLayout>
#include <QWidget>

#include <cstring>

namespace wickmere::qt {

namespace {

constexpr int32_t kIotaCard = 60;
constexpr int32_t kAtmSlot = 4;
// Counts VC 0/32, which bridgedSample finds although the loop below does not add it; that loop
// runs k from 1 to 3 and adds the other three.
constexpr int32_t kSampleVcs = 4;

// A snap-in object over the two ports of an ATM card, the first with a few VCs.
struct AtmSample {
    AtmSample() : folder("wickmere-atm-gallery") {
        object = folder.MakeObject();
        for (int32_t p = 0; p < 2; ++p) {
            auto vanta = std::make_unique<VANTAPORT>();
            vanta->nSlot = kAtmSlot;
            vanta->nPort = p;
            vanta->nController = 4;
            vanta->nCardModel = kIotaCard;
            std::strcpy(vanta->szLinkName, "Lab");
            std::strcpy(vanta->szModelName, "Iota-550A");
            auto port = std::make_unique<CPortData>(kIotaCard);
            port->engine.slot = uint32_t(kAtmSlot);
            port->engine.port = uint32_t(p);
            // records takes a plain pointer, so vantas has to keep the port record alive for as
            // long as the object uses it. The lists are filled in step: one index stands for the
            // same port in records, entries, state, active and atm.
            object->GetSetup().Ports().records.push_back(vanta.get());
            object->GetSetup().Ports().entries.push_back(std::move(port));
            object->GetSetup().Ports().state.push_back(1);
            object->GetSetup().Ports().active.push_back(1);
            vantas.push_back(std::move(vanta));
            // Port numbers count from 0 but the name counts from 1, so p = 0 becomes "Lab:04:01".
            object->GetSetup().Ports().atm.push_back(std::make_unique<CATMPort>(
                "Lab:04:0" + std::to_string(p + 1), 0, kAtmSlot, p, kIotaCard));
        }
        CATMPort& first = *object->GetSetup().Ports().atm.front();
        for (int32_t k = 1; k < kSampleVcs; ++k) {
            auto vc = std::make_unique<AtmVcRecord>();
            CATMPort::InitVc(*vc);
            // k = 1, 2, 3 asks for 1/33, 1/34 and 1/35, and only the middle one gets encapsulation
            // 9.
            vc->entry.vpi = 1;
            vc->entry.vci = uint16_t(32 + k);
            vc->entry.encapsulation = k == 2 ? 9 : 1;
            first.AssignFreeVcAddress(*vc);
            int32_t status = 0;
            first.AddVc(vc, &status);
        }
    }
    // Lets go of the object while the port records and the folder still exist. The member order
    // below gives the same: the last declared is destroyed first.
    ~AtmSample() { object = {}; }
    SampleFolder folder;
    std::vector<std::unique_ptr<VANTAPORT>> vantas;
    tbx::com::Ref<CWickmereIn> object;
};

tbxui::qt::GallerySample atmPageSample() {
    auto sample = std::make_shared<AtmSample>();
    auto& page = dynamic_cast<ATMSetup&>(*sample->object->Sheet().GetPage(kAtmPage));
    tbxui::qt::GallerySample s = PageSample(sample, page, [&page] {
        page.Grid().setCurrentCell(1, ATMGrid::kColVpi);
        page.Grid().fitColWidths(
            {0, ATMGrid::kColPort, page.Grid().rowCount(), ATMGrid::kColumnCount});
    });
    s.horizontalScrollAllowed = true;
    const QString grid = QStringLiteral("ctl%1").arg(ATMSetup::IDC_ATM_GRID);
    // The two rows are the two ports that AtmSample builds; change both together.
    s.gridRows = {{grid, 2}};
    s.menus = {{grid, 1, ATMGrid::kColPort}};
    return s;
}

template <class Dialog, class Make> tbxui::qt::GallerySample dialogSample(Make make) {
    struct Keep {
        // Declared before the dialog so that it is destroyed after it, as a dialog may refer to
        // the setup or a VC inside the sample.
        AtmSample sample;
        std::unique_ptr<Dialog> dialog;
    };
    auto keep = std::make_shared<Keep>();
    keep->dialog = make(keep->sample);
    keep->dialog->begin();
    tbxui::qt::GallerySample s;
    s.window = std::make_unique<tbxui::qt::DialogWindow>(*keep->dialog);
    s.controls = &keep->dialog->controls();
    // Moved last because the lines above still read keep. The Keep object itself stays where it
    // is, so the window's and the controls' references hold.
    s.keep = std::move(keep);
    return s;
}

tbxui::qt::GallerySample wizardSample() {
    return dialogSample<ATMVCWizard>([](AtmSample&) { return std::make_unique<ATMVCWizard>(); });
}

tbxui::qt::GallerySample idleCellSample() {
    return dialogSample<ATMIdleCellDlg>([](AtmSample& sample) {
        // Set before the dialog is made, so that it opens on a header that differs from the port's
        // initial one.
        sample.object->GetSetup().Ports().atm[0]->idleGfc = 2;
        return std::make_unique<ATMIdleCellDlg>(sample.object->GetSetup(), 0);
    });
}

tbxui::qt::GallerySample bridgedSample() {
    return dialogSample<CAtmBridgedMode>([](AtmSample& sample) {
        // The result is dereferenced at once, so port 0 must hold VC 0/32; the VCs that AtmSample
        // adds are given VPI 1.
        return std::make_unique<CAtmBridgedMode>(
            *sample.object->GetSetup().Ports().atm[0]->FindVc(0, 32));
    });
}

// From here on kAtmPage means this registration and hides the page constant that atmPageSample
// passes to GetPage, so code that needs the constant has to stand above this line or qualify the
// name.
const tbxui::qt::GalleryRegistration kAtmPage("ATM", "two ports, one with four VCs", atmPageSample);
const tbxui::qt::GalleryRegistration kVcWizard("ATM VC wizard", "as it opens", wizardSample);
const tbxui::qt::GalleryRegistration kIdleCell("ATM Idle Cell Setup", "a port's idle header",
                                               idleCellSample);
const tbxui::qt::GalleryRegistration kBridged("Customize Bridged Header", "the standard header",
                                              bridgedSample);

} // namespace

} // namespace wickmere::qt

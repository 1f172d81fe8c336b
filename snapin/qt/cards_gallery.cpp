// The Cards page's windows in the UI gallery: the page with a port of each card family, the
// PPP Setup dialog of a POS port and the custom path signal dialog, each over a snap-in object
// of its own in a temporary folder.
#include "cards/card_page.h"
#include "cards/pos_dialogs.h"
#include "core/port_data.h"
#include "object/wickmere_in.h"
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

constexpr int32_t kLastColumnOfGrid = cards::kLastColumn;

struct CardModel {
    int32_t code;
    const char* text;
    int32_t slot;
};
// The order matters: each card adds two ports, so card i of this table fills entries 2i and 2i +
// 1, and pppSample picks its port by that position.
constexpr std::array<CardModel, 6> kSampleCards = {{{40, "Delta-310A/110A", 0},
                                                    {69, "Delta-230A", 1},
                                                    {66, "Psi-930A", 2},
                                                    {41, "Chi-830A", 3},
                                                    {60, "Iota-550A", 4},
                                                    {34, "Lambda-630A", 5}}};

// A snap-in object over a port of each sample card, two ports a card.
struct CardsSample {
    CardsSample() : folder("wickmere-cards-gallery") {
        object = folder.MakeObject();
        for (const CardModel& card : kSampleCards) {
            for (int32_t p = 0; p < 2; ++p) {
                auto vanta = std::make_unique<VANTAPORT>();
                vanta->nSlot = card.slot;
                vanta->nPort = p;
                vanta->nController = 4;
                vanta->nCardModel = card.code;
                std::strcpy(vanta->szLinkName, "Lab");
                std::strcpy(vanta->szModelName, card.text);
                auto port = std::make_unique<CPortData>(card.code);
                // Only ports of the POS class get this set-up. It has to happen before the move
                // below, which leaves port empty.
                if (port->GetPortClass() == kFlowPortPos) {
                    Setup::InitPosEngineTail(port->engine);
                }
                // The setup holds only the address; vantas owns the record and has to outlive the
                // object's use of it. One index means the same port in records, entries and state.
                object->GetSetup().Ports().records.push_back(vanta.get());
                object->GetSetup().Ports().entries.push_back(std::move(port));
                object->GetSetup().Ports().state.push_back(1);
                vantas.push_back(std::move(vanta));
            }
        }
    }
    // Releases the object first, while the records it points to and its folder are still there.
    ~CardsSample() { object = {}; }
    SampleFolder folder;
    std::vector<std::unique_ptr<VANTAPORT>> vantas;
    tbx::com::Ref<CWickmereIn> object;
};

tbxui::qt::GallerySample cardsSample() {
    auto sample = std::make_shared<CardsSample>();
    // The reference form of dynamic_cast throws std::bad_cast if the sheet has another class at
    // this page, so a wrong page constant shows up at once.
    auto& page = dynamic_cast<CCard&>(*sample->object->Sheet().GetPage(kCardsPage));
    // Six cards with two ports each give 12, which is also the number of grid rows declared below;
    // taking it from records keeps it right when the card table changes.
    const int32_t ports = int32_t(sample->object->GetSetup().Ports().records.size());
    tbxui::qt::GallerySample s = PageSample(sample, page, [&page] {
        page.Grid().setCurrentCell(1, 1);
        // The widths again, now that the view measures the texts in its own font.
        page.Grid().fitColWidths({0, 0, page.Grid().rowCount(), kLastColumnOfGrid});
    });
    s.horizontalScrollAllowed = true;
    const QString grid = QStringLiteral("ctl%1").arg(IDC_CARDS_GRID);
    s.gridRows = {{grid, ports}};
    // Both menus are opened on row 1, the first port, in the speed and the MAC column.
    s.menus = {{grid, 1, cards::kColSpeed}, {grid, 1, cards::kColMac}};
    return s;
}

tbxui::qt::GallerySample pppSample() {
    struct Keep {
        // Has to come before the dialog: members are destroyed in reverse order, and the dialog is
        // built on a port that lives in this sample.
        CardsSample sample;
        std::unique_ptr<CPPPSetup> dialog;
    };
    auto keep = std::make_shared<Keep>();
    // The Chi-830A is card 3 of the table, so its first port is entry 3 * 2 + 0 = 6. Adding or
    // moving a card above it changes this index.
    CPortData& pos = *keep->sample.object->GetSetup().Ports().entries[6]; // the Chi-830A
    auto& ppp = pos.engine.medium.pos.ppp;
    // These fields are filled before the dialog is built on the port, so it opens showing them.
    // Only one direction gets CHAP; the other keeps what the port was constructed with.
    ppp.ownAuthentication = CPPPSetup::kAuthChap;
    std::strcpy(ppp.peerUserName, "router");
    std::strcpy(ppp.peerPassword, "secret");
    ppp.peerIpAddress[0] = 192;
    ppp.peerIpAddress[1] = 168;
    ppp.peerIpAddress[3] = 1;
    keep->dialog = std::make_unique<CPPPSetup>(pos);
    keep->dialog->begin();
    tbxui::qt::GallerySample s;
    s.window = std::make_unique<tbxui::qt::DialogWindow>(*keep->dialog);
    s.controls = &keep->dialog->controls();
    // The window and the controls pointer refer into the Keep object, so the returned sample has
    // to hold it.
    s.keep = std::move(keep);
    return s;
}

tbxui::qt::GallerySample pathSignalSample() {
    // This dialog takes no port or setup, so there is no snap-in object here and the dialog alone
    // is what the sample keeps.
    auto dialog = std::make_shared<CPathSignalCustomDlg>();
    dialog->begin();
    tbxui::qt::GallerySample s;
    s.window = std::make_unique<tbxui::qt::DialogWindow>(*dialog);
    s.controls = &dialog->controls();
    s.keep = std::move(dialog);
    return s;
}

const tbxui::qt::GalleryRegistration kCards("Cards", "a port of each card family", cardsSample);
const tbxui::qt::GalleryRegistration kPppSetup("PPP Setup", "CHAP in, none out", pppSample);
const tbxui::qt::GalleryRegistration kPathSignal("Custom Path Signal Value", "as it opens",
                                                 pathSignalSample);

} // namespace

} // namespace wickmere::qt

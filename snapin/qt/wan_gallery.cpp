// The WAN windows in the UI gallery: the WAN page over two ports of the T1 card, its channels
// and their PVCs, the DS0 dialog, adding T1 channels, adding frame-relay PVCs, T1 set-up and
// the common PPP parameters, over a snap-in object of their own in a temporary folder.
#include "core/port_data.h"
#include "core/wan_port.h"
#include "object/wickmere_in.h"
#include "ports/wan_dialogs.h"
#include "ports/wan_ds0_dialog.h"
#include "ports/wan_grid.h"
#include "ports/wan_pvc_grid.h"
#include "ports/wan_setup_page.h"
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

constexpr int32_t kWanSlot = 5;
constexpr int32_t kWanPorts = 2;

// A snap-in object and a new WAN port of the T1 card.
struct WanSample {
    WanSample() : folder("wickmere-wan-gallery") {
        object = folder.MakeObject();
        port = std::make_unique<CWANPort>("WAN", 0, 5, 0, kLambda630A);
        port->RebuildChannelList();
    }
    // The card's ports in the set-up: the first with a frame-relay, a PPP and a CISCO HDLC
    // channel on its first line.
    void AddWanPorts() {
        for (int32_t p = 0; p < kWanPorts; ++p) {
            auto vanta = std::make_unique<VANTAPORT>();
            vanta->nSlot = kWanSlot;
            vanta->nPort = p;
            vanta->nCardModel = kLambda630A;
            std::strcpy(vanta->szLinkName, "Lab");
            std::strcpy(vanta->szModelName, "Lambda-630A");
            auto entry = std::make_unique<CPortData>(kLambda630A);
            entry->engine.slot = uint32_t(kWanSlot);
            entry->engine.port = uint32_t(p);
            object->GetSetup().Ports().records.push_back(vanta.get());
            object->GetSetup().Ports().entries.push_back(std::move(entry));
            object->GetSetup().Ports().state.push_back(1);
            object->GetSetup().Ports().active.push_back(1);
            vantas.push_back(std::move(vanta));
            object->GetSetup().Ports().wan.push_back(std::make_unique<CWANPort>(
                "Lab:05:0" + std::to_string(p + 1), 0, kWanSlot, p, kLambda630A));
        }
        CWANPort& first = *object->GetSetup().Ports().wan.front();
        CT1E1Defn& line = *first.lines.front();
        for (const uint8_t link : {kDataLinkPpp, kDataLinkHdlc}) {
            auto channel = std::make_unique<CChannel>(&line);
            channel->ds0s = {uint32_t(line.channels.size() * 8)};
            channel->dataLink = link;
            line.AddChannel(std::move(channel));
        }
        line.channels.front()->ds0s = {0, 1, 2};
        line.channels.front()->AddPvc(std::make_unique<CFRDefn>("PVC17", 17));
        first.RebuildChannelList();
        first.RebuildDs0Maps();
    }
    ~WanSample() {
        port.reset();
        object = {};
    }
    SampleFolder folder;
    std::vector<std::unique_ptr<VANTAPORT>> vantas;
    tbx::com::Ref<CWickmereIn> object;
    std::unique_ptr<CWANPort> port;
};

tbxui::qt::GallerySample wanPageSample() {
    auto sample = std::make_shared<WanSample>();
    sample->AddWanPorts();
    auto& page = dynamic_cast<CWAN_Setup&>(*sample->object->Sheet().GetPage(kWanPage));
    CWANGrid& grid = page.Grid();
    CWANChannelGrid* expanded = nullptr;
    tbxui::qt::GallerySample s = PageSample(sample, page, [&grid, &expanded] {
        grid.expandRow(1);
        expanded = grid.ChannelGrid(1);
        expanded->expandRow(1);
        expanded->expandRow(2);
    });
    CWANChannelGrid& channels = *expanded;
    s.horizontalScrollAllowed = true;
    const QString name = QStringLiteral("ctl%1").arg(CWAN_Setup::IDC_WAN_GRID);
    s.gridRows = {{name, 1}};
    s.menus = {{name, 1, 0}};
    // Widths fitted again with the view's font.
    s.shown = [&grid, &channels] {
        grid.FillPortRows();
        channels.FillChannelRows();
        for (CWANChildGrid* pvcs : channels.PvcGrids()) {
            pvcs->fitColWidths({0, 0, pvcs->rowCount(), pvcs->colCount()});
        }
    };
    return s;
}

tbxui::qt::GallerySample ds0Sample() {
    struct Keep {
        WanSample sample;
        std::unique_ptr<CChannelDS0Dlg> dialog;
    };
    auto keep = std::make_shared<Keep>();
    keep->sample.AddWanPorts();
    keep->dialog = std::make_unique<CChannelDS0Dlg>(
        keep->sample.object->GetSetup().Ports().wan.front()->lines[0].get());
    keep->dialog->begin();
    CChannelDS0Dlg& dialog = *keep->dialog;
    tbxui::qt::GallerySample s = ModalSample(keep, dialog);
    s.horizontalScrollAllowed = true;
    s.shown = [&grid = dialog.Grid()] {
        grid.fitColWidths({0, 0, grid.rowCount(), CDS0GridWnd::kDs0Columns});
    };
    s.gridRows = {{QStringLiteral("ctl%1").arg(CChannelDS0Dlg::IDC_DS0_GRID), 3}};
    return s;
}

template <class Dialog, class Make> tbxui::qt::GallerySample dialogSample(Make make) {
    struct Keep {
        WanSample sample;
        std::unique_ptr<Dialog> dialog;
    };
    auto keep = std::make_shared<Keep>();
    keep->dialog = make(keep->sample);
    keep->dialog->begin();
    tbxui::qt::GallerySample s;
    s.window = std::make_unique<tbxui::qt::DialogWindow>(*keep->dialog);
    s.controls = &keep->dialog->controls();
    s.keep = std::move(keep);
    return s;
}

tbxui::qt::GallerySample channelAddSample() {
    return dialogSample<CChannelAddDlg>(
        [](WanSample& sample) { return std::make_unique<CChannelAddDlg>(sample.port.get(), 1); });
}

tbxui::qt::GallerySample pvcAddSample() {
    return dialogSample<CFRAddDlg>([](WanSample&) {
        AddPvcsRequest request;
        request.firstDlci = 17;
        return std::make_unique<CFRAddDlg>(request);
    });
}

tbxui::qt::GallerySample commonPppSample() {
    return dialogSample<CWANPPPSetupDlg>([](WanSample& sample) {
        return std::make_unique<CWANPPPSetupDlg>(sample.port->GetChannel(0), sample.port.get());
    });
}

tbxui::qt::GallerySample t1SetupSample() {
    return dialogSample<CT1SetupDlg>([](WanSample& sample) {
        return std::make_unique<CT1SetupDlg>(sample.port->lines.front().get(), sample.port.get());
    });
}

const tbxui::qt::GalleryRegistration kWanPage("WAN", "a port's three channels, two expanded",
                                              wanPageSample);
const tbxui::qt::GalleryRegistration kDs0("DS0 Configuration for Channels of T1 #1",
                                          "three channels", ds0Sample);
const tbxui::qt::GalleryRegistration kT1Setup("T1 Setup", "a line of the T1 card", t1SetupSample);
const tbxui::qt::GalleryRegistration kChannelAdd("Add T1 Channels", "from T1 1", channelAddSample);
const tbxui::qt::GalleryRegistration kPvcAdd("Add Frame Relay PVCs", "from DLCI 17", pvcAddSample);
const tbxui::qt::GalleryRegistration kCommonPpp("Common PPP Port Parameters",
                                                "a port's first channel", commonPppSample);

} // namespace

} // namespace wickmere::qt

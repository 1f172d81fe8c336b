// The connection components' windows in the UI gallery: the wait window naming the connection
// being made, and the confirmation dialog listing two connections.
#include "connkit/form_card_version.h"
#include "connkit/form_change_directory.h"
#include "connkit/form_connect.h"
#include "connkit/form_connect_confirm.h"
#include "connkit/form_connecting.h"
#include "connkit/form_def_files.h"
#include "connkit/form_layer3_setup.h"
#include "connkit/form_slot_status.h"
#include "connkit/globals.h"
#include "connkit/layer3.h"
#include "connkit/port.h"
#include "connkit/port_list.h"
#include "connkit/qt/form_card_version_view.h"
#include "connkit/qt/form_connect_view.h"
#include "connkit/qt/form_layer3_setup_view.h"
#include "connkit/qt/form_slot_status_view.h"
#include "connkit/qv10.h"
#include "connkit/tarnbox.h"
#include "connkit/tarnbox_list.h"

#include "ui/qt/form_window.h"
#include "ui/qt/gallery.h"

#include <cstring>

namespace connkit::qt {

namespace {

tbxui::qt::GallerySample formSample(std::shared_ptr<tbxui::Form> form) {
    tbxui::qt::GallerySample s;
    s.window = std::make_unique<tbxui::qt::FormWindow>(*form);
    s.controls = &form->controls();
    s.shown = [f = form.get()] { f->show(); };
    s.keep = std::move(form);
    return s;
}

tbxui::qt::GallerySample connectingSample() {
    auto form = std::make_shared<FormConnecting>();
    form->ConnectingTo("IP 192.168.100.21 Port 16385    Lab chassis");
    return formSample(std::move(form));
}

tbxui::qt::GallerySample confirmSample() {
    const com::Ref<ITarnboxList> list = com::makeObject<TarnboxList>();
    for (const char* stored : {"1 IP 192.168.100.21 Port 16385    Lab chassis",
                               "1 COM 2 Speed 9600    Bench controller"}) {
        const auto t = com::makeObject<Tarnbox>();
        t->AssignProperties(stored);
        list->Add(t);
    }
    SetConnectList(list);
    return formSample(std::make_shared<FormConnectConfirm>());
}

// The editor with three connections, the second not to be connected, in serial mode.
tbxui::qt::GallerySample connectSample() {
    const com::Ref<ITarnboxList> whole = com::makeObject<TarnboxList>();
    for (const char* stored :
         {"1 IP 192.168.100.21 Port 16385    Lab chassis", "0 COM 2 Speed 9600    Bench controller",
          "1 IP 192.168.100.22 Port 16385    Second rack"}) {
        const auto t = com::makeObject<Tarnbox>();
        t->AssignProperties(stored);
        whole->Add(t);
    }
    SetWholeList(whole);
    auto form = std::make_shared<FormConnect>();
    tbxui::qt::GallerySample s;
    s.window = makeFormConnectWindow(*form);
    s.controls = &form->controls();
    s.shown = [f = form.get()] {
        f->show();
        f->controls().userSelect(IDC_CONNECT_LISTCONNECTIONS, 1);
    };
    s.keep = std::move(form);
    return s;
}

// The reservation dialog over two chassis: the first with a slot of another user, a free slot
// and two of this user; the second without slot reservation. The chassis answers are made up.
tbxui::qt::GallerySample slotStatusSample() {
    const com::Ref<ITarnboxList> list = com::makeObject<TarnboxList>();
    for (const char* stored : {"1 IP 192.168.100.21 Port 16385    Lab chassis",
                               "1 IP 192.168.100.22 Port 16385    Second rack"}) {
        const auto t = com::makeObject<Tarnbox>();
        t->AssignProperties(stored);
        t->putControllerType("TBX 40");
        t->putIsMultiusersSupport(true);
        list->Add(t);
    }
    const com::Ref<IPortList> ports = com::makeObject<PortList>();
    struct Sample {
        uint8_t hub, slot;
        const char* model;
    };
    for (const Sample& s :
         {Sample{0, 0, "Eta-660"}, Sample{0, 1, "Eta-660"}, Sample{0, 2, "Beta-990"},
          Sample{0, 3, "Kappa-420A"}, Sample{4, 0, "Eta-660"}, Sample{4, 1, "Beta-990"}}) {
        const auto p = com::makeObject<Port>();
        p->putHubNum(s.hub);
        p->putSlotNum(s.slot);
        p->putCardModel(s.model);
        p->putIsPortReserved(s.hub == 4 ? 3 : 2);
        ports->Add(p);
    }
    auto form = std::make_shared<FormSlotStatus>();
    form->setBTXList(list);
    form->setPorts(ports);
    tbxui::qt::GallerySample g;
    g.window = makeFormSlotStatusWindow(*form);
    g.controls = &form->controls();
    g.shown = [f = form.get()] {
        // Slot 1 another user's, slot 2 free, slots 3 and 4 this user's.
        ChassisLibrary& library = qv();
        const ChassisLibrary saved = library;
        library.HTSlotOwnership = [](int32_t, int32_t slot) {
            return slot == 0 ? 0 : slot == 1 ? 2 : 1;
        };
        library.HTPortType = [](int32_t, int32_t, int32_t) { return int32_t{CT_NOT_PRESENT}; };
        library.QVSetCurrentSockLink = [](const char*) { return int32_t{0}; };
        f->show();
        library = saved;
        f->list(0).setSelected(1, true);
    };
    g.keep = std::move(form);
    return g;
}

// The layer-3 dialog over an address set of a test port.
tbxui::qt::GallerySample layer3Sample() {
    const auto l3 = com::makeObject<Layer3>();
    l3->putszMACAddress({0x00, 0x10, 0x94, 0x00, 0x00, 0x02});
    l3->putIP({192, 168, 10, 2});
    l3->putGateway({192, 168, 10, 1});
    l3->putPingTargetAddress({192, 168, 10, 1});
    l3->putiSNMPTime(50);
    SetEditedLayer3(l3);
    auto form = std::make_shared<FormLayer3Setup>();
    tbxui::qt::GallerySample g;
    g.window = makeFormLayer3SetupWindow(*form);
    g.controls = &form->controls();
    g.shown = [f = form.get()] { f->show(); };
    g.keep = std::move(form);
    return g;
}

// The card information dialog over one chassis with two gigabit ports and three Measurant cards,
// the required 120A's firmware too old on one of them; shown on the Measurant sheet. The version
// answers of the chassis are made up.
tbxui::qt::GallerySample cardVersionSample() {
    const com::Ref<ITarnboxList> list = com::makeObject<TarnboxList>();
    const auto t = com::makeObject<Tarnbox>();
    t->AssignProperties("1 IP 192.168.100.21 Port 16385    Lab chassis");
    t->putControllerType("TBX 40");
    t->putFirmwareVersion("A0012640");
    t->putSerialNumber("00040640");
    list->Add(t);
    const com::Ref<IPortList> ports = com::makeObject<PortList>();
    struct Sample {
        int32_t type;
        uint8_t slot, port;
        const char* model;
    };
    int16_t index = 0;
    for (const Sample& s :
         {Sample{CT_GIGABIT, 0, 0, "Omega-900"}, Sample{CT_GIGABIT, 0, 1, "Omega-900"},
          Sample{CT_ACTIVE, 1, 0, "Delta-120A"}, Sample{CT_ACTIVE, 2, 0, "Delta-120A"},
          Sample{CT_ACTIVE, 3, 0, "Delta-110A"}}) {
        const auto p = com::makeObject<Port>();
        p->putCardType(s.type);
        p->putSlotNum(s.slot);
        p->putPortNum(s.port);
        p->putCardModel(s.model);
        p->putPortIndex(++index);
        ports->Add(p);
    }
    auto form = std::make_shared<FormCardVersion>();
    form->setBTXList(list);
    form->setPorts(ports);
    form->SetVersionNumbersToCheck("Delta-120A", 3, 5, 0);
    tbxui::qt::GallerySample g;
    g.window = makeFormCardVersionWindow(*form);
    g.controls = &form->controls();
    g.shown = [f = form.get()] {
        ChassisLibrary& library = qv();
        const ChassisLibrary saved = library;
        library.HTGetCardFWVersion = [](void* record, int32_t, int32_t slot, int32_t) {
            const int16_t words[4] = {0, 3, int16_t(slot == 1 ? 4 : 6), 12};
            std::memcpy(record, words, sizeof words);
            return int32_t{0};
        };
        library.HTGetStructure = [](int32_t, int32_t, int32_t, int32_t, void* record, int32_t,
                                    int32_t, int32_t, int32_t) {
            const int16_t words[8] = {0, 305, 210, 0, 112, 118, 0, 401};
            std::memcpy(record, words, sizeof words);
            return int32_t{0};
        };
        f->show();
        library = saved;
        f->book().setCurrentSheet(5);
    };
    g.keep = std::move(form);
    return g;
}

// The default folders dialog with the switch on and two folders.
tbxui::qt::GallerySample defFilesSample() {
    auto form = std::make_shared<FormDefFiles>();
    form->setUseDefaultFiles(true);
    form->setDefConfigPath("/home/lab/tarnbox/config");
    form->setDefResultsPath("/home/lab/tarnbox/results");
    return formSample(std::move(form));
}

// The folder chooser over two drives, open at the first.
tbxui::qt::GallerySample changeDirectorySample() {
    auto form = std::make_shared<FormChangeDirectory>(std::vector<std::string>{"/", "/tmp"});
    form->setDirName("/");
    return formSample(std::move(form));
}

const tbxui::qt::GalleryRegistration kCardVersion("Tarnbox Controller and Card Information",
                                                  "measurant sheet", cardVersionSample);
const tbxui::qt::GalleryRegistration kDefFiles("Default file directories", "both folders",
                                               defFilesSample);
const tbxui::qt::GalleryRegistration kChangeDirectory("Browse", "root folder",
                                                      changeDirectorySample);
const tbxui::qt::GalleryRegistration kLayer3("Layer 3 Setup", "address set", layer3Sample);
const tbxui::qt::GalleryRegistration kSlotStatus("Tarnbox Cards Status", "two chassis",
                                                 slotStatusSample);
// The host program has a window of the same title: the component names this one.
const tbxui::qt::GalleryRegistration kConnect("Setup Tarnbox Connections (connkit2)",
                                              "three connections", connectSample);
const tbxui::qt::GalleryRegistration kConnecting("Connecting to Tarnbox", "connecting",
                                                 connectingSample);
const tbxui::qt::GalleryRegistration kConfirm("Tarnbox Connection Confirmation", "two connections",
                                              confirmSample);

} // namespace

} // namespace connkit::qt

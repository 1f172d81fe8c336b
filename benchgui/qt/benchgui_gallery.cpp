// The benchmark program's windows in the UI gallery: the main window connected to one chassis
// with a recent file, the splash, the about box, the release notice and the wait notice.
#include "benchgui/core/conversion_helpers.h"
#include "benchgui/mainwin/frm_main.h"
#include "benchgui/mainwin/small_forms.h"
#include "benchgui/qt/bench_pictures.h"
#include "benchgui/qt/main_window_view.h"

#include "ui/qt/form_window.h"
#include "ui/qt/gallery.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>

namespace benchgui::qt {

namespace {

using tbxui::qt::GallerySample;

// The pictures are drawn once, before the first window that shows them is made.
void pictures() {
    // A function-local static is initialised on the first call only, so every sample can call
    // pictures() first and the registration still runs once.
    static const bool drawn = [] {
        RegisterBenchPictures();
        return true;
    }();
    (void)drawn;
}

// The window and the two pointers refer to the form without owning it. `keep` holds the owning
// pointer, so the form lives as long as the sample that carries it.
GallerySample formSample(std::shared_ptr<tbxui::Form> form) {
    GallerySample s;
    s.window = std::make_unique<tbxui::qt::FormWindow>(*form);
    s.controls = &form->controls();
    // The lambda captures the plain pointer, so it adds no owner. The pointer stays good after the
    // move below, because moving a shared_ptr leaves the form where it is.
    s.shown = [f = form.get()] { f->show(); };
    // The move comes last because `form` is null afterwards, and the lines above still dereference
    // it.
    s.keep = std::move(form);
    return s;
}

// The main window as start-up leaves it connected to one chassis.
struct MainSample {
    // `data` has to be declared before `form`: members are built in declaration order and
    // destroyed in reverse, so the data exists whenever the form does.
    ModuleData data;
    FrmMain1 form{data, MainServices{}};
};

// Everything shown here is set by hand, with no port source given to the form. pairSample() is the
// variant that works from a port list.
GallerySample mainSample() {
    pictures();
    auto sample = std::make_shared<MainSample>();
    FrmMain1& w = sample->form;
    // ShowConnectionState() takes no argument, so the flag is set before the call. The status text
    // and caption follow it, which makes them the last ones written.
    sample->data.Connected = kTrue;
    w.ShowConnectionState();
    w.statusBar().setText(0, "Connected IP 192.168.100.21 Port 16385    Lab chassis, ");
    w.setCaption("Benchwise - /home/lab/tests/router.sig");
    RecentMenuState recent;
    // Only entry 0 gets a caption, and its `shown` flag is set separately. The separator has a
    // flag of its own as well.
    recent.captions[0] = "/home/lab/tests/router.sig";
    recent.shown[0] = true;
    recent.separatorVisible = true;
    w.showRecentFiles(recent);
    w.ConfigButtons(true);
    w.controls().setText(IDC_MAIN_TEXTVENDOR, "Vendor");
    w.controls().setText(IDC_MAIN_TEXTPRODUCT, "Product");
    w.controls().setCheck(IDC_MAIN_OPTION121, 1);
    w.controls().addItem(IDC_MAIN_LISTFROM, "001 - (01,01,01)");
    w.controls().addItem(IDC_MAIN_LISTTO, "002 - (01,02,01)");
    GallerySample s;
    s.window = makeMainWindow(w);
    s.controls = &w.controls();
    s.shown = [f = &w] { f->show(); };
    s.keep = std::move(sample);
    return s;
}

// Sample ports: four 10/100 ports, a Token Ring, a gigabit, an ATM and an E1 WAN port, a
// dual-media gigabit port and a V.35 WAN port.
PortInfoList samplePorts() {
    // The order matters: entry i goes with PortTable[i] in sampleRows(), and tabs() names the same
    // port as i + 1. The Token Ring port is entry 4, row 4 and tab port 5. Inserting a port in the
    // middle shifts all of these.
    return {{0, 0, 0, 3, 1, "Delta-110A", 4}, {0, 0, 1, 3, 1, "Delta-110A", 4},
            {0, 1, 0, 3, 1, "Delta-110A", 4}, {0, 1, 1, 3, 1, "Delta-110A", 4},
            {0, 2, 0, 4, 1, "Rho-440", 4},    {0, 3, 0, 8, 1, "Omega-450", 4},
            {0, 4, 0, 9, 1, "Iota-720A", 0},  {0, 5, 0, 10, 1, "Lambda-600", 0},
            {0, 6, 0, 8, 1, "Delta-250A", 4}, {0, 7, 0, 10, 1, "Lambda-580", 0}};
}

// A configuration file with two ELAN registrations, which the ATM tab's list offers.
std::string elanConfiguration() {
    const std::filesystem::path file =
        std::filesystem::temp_directory_path() / "benchwise-gallery-elans.sig";
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // the path is handed out. Truncating replaces a file left by an earlier run, and binary mode
    // keeps the \r\n pairs exactly as written.
    std::ofstream(file, std::ios::binary | std::ios::trunc)
        << "[Setup]\r\nElanNames=LAB,TEST,\r\n[LAB]\r\nElanName=LAB\r\n[TEST]\r\n"
           "ElanName=TEST\r\n";
    return file.string();
}

// Stored settings of the sample ports the tab samples show.
void sampleRows(ModuleData& data) {
    // The static makes the file once per process; later samples reuse the path.
    static const std::string elans = elanConfiguration();
    data.SigFilePath = elans;
    constexpr uint8_t kMac[] = {0x00, 0x00, 0x00, 0x01, 0x01, 0x01};
    constexpr uint8_t kDutMac[] = {0x00, 0x00, 0x00, 0x02, 0x02, 0x02};
    constexpr uint8_t kIp[] = {192, 168, 100, 2};
    constexpr uint8_t kRouter[] = {192, 168, 100, 1};
    constexpr uint8_t kIpxNet[] = {0x00, 0x00, 0x12, 0x34};
    // The loop gives every row of the table the same addresses and levels, not just the rows of
    // the ten sample ports. The single-row settings below must come after it, or the loop would
    // overwrite them, such as the speed level 0 of row 4.
    for (PortStructure& row : data.PortTable) {
        std::copy(std::begin(kMac), std::end(kMac), row.MACSourceAddr);
        std::copy(std::begin(kDutMac), std::end(kDutMac), row.MACDestinationAddr);
        std::copy(std::begin(kIp), std::end(kIp), row.IPSourceAddr);
        std::copy(std::begin(kRouter), std::end(kRouter), row.IPRouterAddr);
        std::copy(std::begin(kIpxNet), std::end(kIpxNet), row.IPXNetworkSource);
        row.iSpeedLevel = 1;
        row.iDuplexLevel = 1;
        row.ucLLCHeader[0] = row.ucLLCHeader[1] = 0xAA;
        row.ucLLCHeader[2] = 0x03;
    }
    // Row numbers count from 0 here, while tabs() counts from 1: rows 0 and 1 are the ports of
    // tabs(1, 2), the "tabs IP and IPX" sample.
    data.PortTable[0].iProtocol = kContentIp;
    data.PortTable[1].iProtocol = kContentIpx;
    data.PortTable[4].iSpeedLevel = 0; // Token Ring at 4 Mbit/s
    data.PortTable[5].cUseAutoNegotiation = 3;
    data.PortTable[5].cObeyPauseControl = 1;
    SCConfigureDUT& atm = data.PortTable[6].AS.ConfigureDUT;
    atm.ucConnectionType = 1;
    atm.ucEncaptionType = 1;
    // The name is one of the two that elanConfiguration() writes, so change both together.
    TextToFixedBytes(data.PortTable[6].AS.ElanRegister.ucC5Name, "LAB");
    data.PortTable[8].ucMediaType = 0; // fiber
    data.PortTable[9].FR.Line.ulSpeed = 1536000;
    data.PortTable[9].FR.Card.ucEncapType = 2;
    data.PortTable[9].iProtocol = kContentUdp;
    data.PortTable[9].FR.Pvc.uiDLCI = 16;
    data.PortTable[7].FR.Pvc.uiDLCI = 100;
}

// The main window with the sample ports, the pair lists filled, and `arrange` run on it.
GallerySample pairSample(const std::function<void(FrmMain1&)>& arrange) {
    // The order is data first, then the port source, then the lists, then `arrange`, and the
    // window last. `arrange` can therefore count on filled lists and a chosen pair mode.
    pictures();
    auto sample = std::make_shared<MainSample>();
    FrmMain1& w = sample->form;
    sample->data.Connected = kTrue;
    sampleRows(sample->data);
    // The function itself is passed, not its result, so the form can ask for the ports when it
    // needs them.
    w.usePortSource(samplePorts);
    w.ShowConnectionState();
    w.ConfigButtons(true);
    // Checking the option is separate from running its method: Option121() is called explicitly
    // below, after the lists are filled. manyToOne() does the same for its options.
    w.controls().setCheck(IDC_MAIN_OPTION121, 1);
    w.pairSelection().InitPairLists();
    w.pairSelection().Option121();
    arrange(w);
    GallerySample s;
    s.window = makeMainWindow(w);
    s.controls = &w.controls();
    s.shown = [f = &w] { f->show(); };
    s.keep = std::move(sample);
    return s;
}

// Selects the two ports in the free lists (by position) and adds the pair.
void addPair(FrmMain1& w, int32_t from, int32_t to) {
    // Positions refer to the lists as they stand at this moment, so an earlier addPair() can
    // change which port a position means.
    w.controls().setSelection(IDC_MAIN_LISTFROM, from);
    w.controls().setSelection(IDC_MAIN_LISTTO, to);
    w.pairSelection().CommandAdd();
}

GallerySample twoPairs() {
    return pairSample([](FrmMain1& w) {
        // Both calls use positions 0 and 1. The lists hold free ports, so the second call reaches
        // ports that the first pair has not taken.
        addPair(w, 0, 1);
        addPair(w, 0, 1);
        w.controls().setSelection(IDC_MAIN_LISTPAIRS, 0);
        w.pairSelection().ListPairsClick();
    });
}

GallerySample manyToOne() {
    return pairSample([](FrmMain1& w) {
        w.controls().setCheck(IDC_MAIN_OPTION12M, 1);
        w.pairSelection().Option12M();
        // This list takes several selected items, so each is switched on by itself; setSelection()
        // in addPair() sets one position. CommandAdd2() then works on the three together.
        for (const int32_t i : {0, 1, 2}) {
            w.controls().setItemSelected(IDC_MAIN_LISTAVAILABLE2, i, true);
        }
        w.pairSelection().CommandAdd2();
        w.controls().setCheck(IDC_MAIN_OPTIONMANY2ONE, 1);
        w.pairSelection().OptionMany2One();
    });
}

// The tabs showing two of the sample ports (1-based), the second tab active.
std::function<GallerySample()> tabs(int32_t tx, int32_t rx) {
    // This returns a factory and builds nothing yet. The port numbers are captured by value
    // because the factory runs long after tabs() has returned.
    return [tx, rx] {
        return pairSample([tx, rx](FrmMain1& w) {
            // The last argument is true for the receive tab only, which is what leaves that tab in
            // front.
            w.portPanel().DisplayPort(kTabTransmit, tx, false);
            w.portPanel().DisplayPort(kTabReceive, rx, true);
        });
    };
}

GallerySample splashSample() {
    pictures();
    auto form = std::make_shared<FrmSplash>();
    return formSample(std::move(form));
}

GallerySample aboutSample() {
    pictures();
    // The box gets its versions and ports through callables, so fixed answers are enough and no
    // chassis is needed. The fourth source is left empty.
    auto form = std::make_shared<FrmAbout>(
        AboutSources{[] { return std::optional<std::string>("3.00-23"); },
                     [] { return std::optional<std::string>("3.51-1"); },
                     [] {
                         return PortInfoList{{0, 0, 0, 0, 1, "Eta660"}};
                     },
                     {}});
    return formSample(std::move(form));
}

GallerySample infoSample() {
    auto form = std::make_shared<FormInfo>();
    // The text is set before formSample() builds the window on the form.
    form->ShowInfoString(kSavingNotice);
    return formSample(std::move(form));
}

// The entries hold factories, so filling this table opens no window. "blank tabs" passes an
// `arrange` that does nothing: the pair lists are filled, but DisplayPort() is not called from
// here.
const tbxui::qt::GalleryRegistration registrations[] = {
    {"Benchwise main window", "connected", mainSample},
    {"Benchwise main window", "two pairs", twoPairs},
    {"Benchwise main window", "many to one", manyToOne},
    {"Benchwise main window", "tabs 10/100 and Token Ring", tabs(1, 5)},
    {"Benchwise main window", "tabs gigabit and ATM", tabs(6, 7)},
    {"Benchwise main window", "tabs WAN and 10/100", tabs(3, 8)},
    {"Benchwise main window", "tabs IP and IPX", tabs(1, 2)},
    {"Benchwise main window", "tabs Token Ring 4M and gigabit", tabs(6, 5)},
    {"Benchwise main window", "tabs dual-media fiber and ATM SVC", tabs(9, 7)},
    {"Benchwise main window", "tabs V.35 and E1 WAN", tabs(10, 8)},
    {"Benchwise main window", "blank tabs", [] { return pairSample([](FrmMain1&) {}); }},
    {"Benchwise splash", "start-up", splashSample},
    {"About Benchwise", "one usable port", aboutSample},
    {"Benchwise release notice", "cards released",
     [] {
         pictures();
         return formSample(std::make_shared<FormMsg>());
     }},
    {"Benchwise wait notice", "saving", infoSample},
};

} // namespace

} // namespace benchgui::qt

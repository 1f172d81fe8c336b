// The shared controls' windows in the UI gallery: "Customize Tabs", the Yes / No / Yes To All
// box, the value prompt in its three kinds and the export dialog, as the pages open them; and two
// sample pages: the check list boxes (two-state, three-state, the flows list with its icons and
// DHCP colours) and a grid with every cell control of the set-up pages.
#include "controls/cell_controls.h"
#include "controls/check_list_box.h"
#include "controls/file_export_dialog.h"
#include "controls/tab_controls.h"
#include "controls/value_prompt.h"
#include "core/test_list.h"
#include "sheet/vanta_wizard.h"

#include "qt/check_list_view.h"
#include "ui/core/application.h"
#include "ui/core/splash.h"
#include "ui/qt/control_binder.h"
#include "ui/qt/dialog_runner.h"
#include "ui/qt/gallery.h"
#include "ui/qt/grid_view.h"
#include "ui/qt/prompt_service.h"
#include "ui/qt/qt_text.h"
#include "ui/qt/slot_views.h"

#include <QFileDialog>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <QWidget>

#include <array>
#include <filesystem>
#include <unistd.h>

namespace wickmere::qt {

namespace {

namespace fs = std::filesystem;
using tbxui::qt::GallerySample;

// The picture of the sample grid's rate button: a small icon, as the button is 16 x 16.
constexpr int32_t kRateButtonPicture = kFlowIcon;

// The snap-in's pictures as the gallery finds them: the share folder beside the programs.
void RegisterPictures() {
    // With the programs in bin this becomes bin/../share/wickmere, and lexically_normal folds the
    // ".." away by text alone, without looking at the disk.
    const fs::path folder = fs::path(tbxui::programDir()) / ".." / "share" / "wickmere";
    auto path = [&](int32_t resource) {
        return (folder / (std::to_string(resource) + ".png")).lexically_normal().string();
    };
    // The files are named by the bare number in both loops, but the keys differ: control pictures
    // are registered at kImageBase plus the number, fold pictures at the number itself. Code that
    // looks a picture up has to use the same key.
    for (int32_t picture : kControlPictures) {
        tbxui::registerImage(kImageBase + picture, path(picture));
    }
    for (int32_t picture : kFoldPictures) {
        tbxui::registerImage(picture, path(picture));
    }
}

// Begins the dialog, so whatever should show when it opens must be set by the caller beforehand.
// more carries anything else that has to be kept with the dialog, and may be empty.
GallerySample DialogSample(std::shared_ptr<tbxui::Dialog> dialog, std::shared_ptr<void> more = {}) {
    dialog->begin();
    GallerySample s;
    s.window = std::make_unique<tbxui::qt::DialogWindow>(*dialog);
    s.controls = &dialog->controls();
    // The window and the controls pointer only refer to the dialog, so the sample keeps the owner;
    // the move comes last because the lines above still use it.
    s.keep = std::make_shared<std::pair<std::shared_ptr<tbxui::Dialog>, std::shared_ptr<void>>>(
        std::move(dialog), std::move(more));
    return s;
}

// The set-up sheet over a settings store of its own, with BGP and WAN hidden.
struct CustomizeSample {
    explicit CustomizeSample(const fs::path& store)
        : file(store), settings(store), sheet(settings) {
        sheet.CreateWindow(host);
        sheet.Sheet().hideTab(kBgpPage);
        sheet.Sheet().hideTab(kWanPage);
    }
    ~CustomizeSample() {
        // The host is declared last and so is destroyed first; the window has to be gone before
        // that, which is why it is closed here in the body.
        sheet.DestroyWindow();
        // The overload with an error code does not throw, so a store file that was never written
        // or cannot be removed does no harm in a destructor.
        std::error_code ec;
        fs::remove(file, ec);
    }
    // A copy would remove the same store file a second time when it is destroyed.
    CustomizeSample(const CustomizeSample&) = delete;
    CustomizeSample& operator=(const CustomizeSample&) = delete;
    fs::path file;
    tbx::settings::Store settings;
    CVantaWizard sheet;
    tbxui::SetupHost host;
};

GallerySample CustomizeTabsSample() {
    // The process id in the name keeps two galleries that run at the same time from sharing a
    // store.
    auto sample = std::make_shared<CustomizeSample>(
        fs::temp_directory_path() / ("wickmere-tabs-" + std::to_string(getpid()) + ".store"));
    // The dialog works on the sheet inside the sample, so the sample goes along as the second
    // thing to keep.
    return DialogSample(
        std::make_shared<CCustomizeTabs>(sample->sheet.Sheet(), CVantaWizard::HideablePages()),
        sample);
}

GallerySample QuestionSample(bool hideYesToAll) {
    auto box = std::make_shared<customMsgBox>(
        "The flow \"Flow 12\" uses a VLAN stack. Do you want to remove the stack from this flow?",
        nullptr);
    // Has to come before DialogSample, which begins the box.
    if (hideYesToAll) {
        box->HideButton(customMsgBox::kYesToAll);
    }
    return DialogSample(box);
}

GallerySample PromptSample(int32_t kind) {
    auto dialog = std::make_shared<numdlg>(nullptr);
    // The kind is chosen before DialogSample begins the dialog; one class serves all three
    // prompts.
    dialog->promptKind = kind;
    return DialogSample(dialog);
}

GallerySample ExportSample() {
    // QTemporaryDir deletes its folder when it is destroyed, so the sample holds it for as long as
    // the file dialog may show it.
    auto folder = std::make_shared<QTemporaryDir>();
    const CFileExportDialog dialog(tbxui::qt::pathFromQt(folder->path()), "KSC File (*.ksc)",
                                   "untitled.ksc");
    GallerySample s;
    // The window is built from the request alone, with no control set behind it, so s.controls is
    // left unset here.
    s.window = tbxui::qt::fileDialogFor(dialog.Request(), true, nullptr);
    s.keep = std::move(folder);
    return s;
}

// A sample page's controls with the widgets of the grids it declares, at the page's size.
class SampleWindow final : public QWidget {
public:
    explicit SampleWindow(tbxui::Dialog& dialog)
        : binder_(new tbxui::qt::ControlBinder(dialog.controls(), this)) {
        setWindowTitle(tbxui::qt::toQt(dialog.title()));
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(binder_->buildForm(this, tbxui::qt::slotGridViews(dialog.slotGrids())));
        // A layout may come without a size, and the window then keeps the one Qt gives it. Dialog
        // units depend on the font, so the pixels are worked out from this window's own font.
        if (const std::optional<tbxui::DialogUnits> size = dialog.controls().layout().size) {
            resize(tbxui::qt::pixelsOf(*size, font()));
        }
    }
    tbxui::qt::ControlBinder& Binder() { return *binder_; }

private:
    tbxui::qt::ControlBinder* binder_;
};

// Three check list boxes: a two-state list, a three-state list and the flows list.
class CheckListsPage final : public tbxui::Dialog {
public:
    enum : tbxui::ControlId { kTwoState = 2001, kThreeState = 2002, kFlows = 2003 };
    static constexpr int32_t kFlowCount = 5;
    // Indexed by flow row: "Flow A" has state 1, "Voice 1" state 0. It needs one value for each of
    // the kFlowCount names below.
    static constexpr std::array<int32_t, kFlowCount> kBindStates{1, 2, 0, 1, 2};

    CheckListsPage() {
        setTitle("Check list boxes (sample)");
        twoState_.SetCheckStyle(CheckListBox::kAutoCheckBox);
        threeState_.SetCheckStyle(CheckListBox::kAutoThreeState);
        for (const char* port : {"Port 1 (1/2/1)", "Port 2 (1/2/2)", "Port 3 (1/3/1)"}) {
            twoState_.AddString(port);
        }
        // Row 0 is checked, row 1 is left plain and row 2 is disabled, so the list shows three
        // different looks.
        twoState_.SetCheck(0, 1);
        twoState_.Enable(2, false);
        for (const char* option : {"Learning frames", "ARP replies", "Neighbour solicitation"}) {
            threeState_.AddString(option);
        }
        // Rows 0, 1 and 2 end up with the states 1, 2 and 0, one for each of the three check
        // images.
        threeState_.SetCheck(0, 1);
        threeState_.SetCheck(1, 2);
        const std::array<const char*, kFlowCount> names{"Flow A", "Flow B", "Voice 1", "Flow C",
                                                        "Voice 2"};
        for (size_t i = 0; i < names.size(); ++i) {
            // Rows 2 and 4 are the two voice flows and have to match the names above. The checks
            // alternate, so rows 0, 2 and 4 are ticked.
            flows_.AddCountedString(names[i], i == 2 || i == 4 ? kVoiceFlowIcon : kFlowIcon);
            flows_.SetCheck(int32_t(i), i % 2 == 0 ? 1 : 0);
        }
        FlowListHooks hooks;
        hooks.dhcpDisplay = [] { return true; };
        // A row outside the table, such as 5, gets state 0 instead of an index past the end. The
        // lambda captures nothing, as the table is static, so it does not depend on the page
        // object.
        hooks.dhcpBindState = [](int32_t i) {
            return i >= 0 && i < kFlowCount ? kBindStates[size_t(i)] : 0;
        };
        flows_.SetHooks(hooks);
        using namespace tbxui;
        controls().setLayout(WindowLayout{
            row({group("Ports", control(kTwoState)), group("Learning", control(kThreeState)),
                 group("Flows (DHCP state)", control(kFlows))}),
            DialogUnits{390, 110}});
    }
    CheckListBox& TwoState() { return twoState_; }
    CheckListBox& ThreeState() { return threeState_; }
    IconCheckListBox& Flows() { return flows_; }

private:
    // These initialisers may call controls() because the Dialog base is complete before any member
    // is constructed.
    CheckListBox twoState_{controls(), kTwoState, CheckListBox::Selection::Single};
    CheckListBox threeState_{controls(), kThreeState, CheckListBox::Selection::Extended};
    // The icon base has to equal the base under which RegisterPictures stores the control
    // pictures, or the delegate's lookup of base plus icon number finds nothing.
    IconCheckListBox flows_{controls(), kFlows, CheckListBox::Selection::Extended, kImageBase};
};

GallerySample CheckListsSample() {
    // Must run before ShowCheckList: the delegate loads its check strip when it is constructed,
    // not when it paints.
    RegisterPictures();
    auto page = std::make_shared<CheckListsPage>();
    auto window = std::make_unique<SampleWindow>(*page);
    ShowCheckList(window->Binder(), page->TwoState());
    ShowCheckList(window->Binder(), page->ThreeState());
    // The same box is passed twice, the second time as an icon box; this is what turns on the
    // icons, the colours and the store before a selection change.
    ShowCheckList(window->Binder(), page->Flows(), &page->Flows());
    GallerySample s;
    s.controls = &page->controls();
    s.window = std::move(window);
    // Box references held by the delegates and the guard point into the page. Moving the shared
    // pointer leaves the page where it is, so they stay valid.
    s.keep = std::move(page);
    return s;
}

// A grid of port rows and their networks with every cell control of the set-up pages.
class CellGridPage final : public tbxui::Dialog {
public:
    enum : tbxui::ControlId { kGrid = 2101 };
    enum Column : int32_t {
        kPort = 1,
        kIPv4,
        kIPv6,
        kFrames,
        kIterations,
        kRate,
        // Columns count from 1, so the last column's number, 6, is also the column count. A column
        // added after kRate has to be given to kColumns as well.
        kColumns = kRate
    };

    CellGridPage() {
        setTitle("Grid cell controls (sample)");
        controls().setLayout(
            tbxui::WindowLayout{tbxui::column({tbxui::slot(kGrid)}), tbxui::DialogUnits{420, 110}});
        grid_.SetFoldButton(&fold_);
        // Row 0 holds the headings and is not part of the count: six entries in kRows give data
        // rows 1 to 6.
        grid_.setRowCount(int32_t(kRows.size()));
        grid_.setColCount(kColumns);
        // The empty first text stands for column 0, so that a heading's index equals its column
        // number.
        const std::array<const char*, kColumns + 1> headings{
            "", "Port", "IPv4 Address", "IPv6 Address", "Frames", "Iterations", "Rate"};
        for (int32_t c = 1; c <= kColumns; ++c) {
            grid_.setValue(0, c, headings[size_t(c)]);
        }
        // The argument picks the address family, 0 for IPv4 and 1 for IPv6. Only the style is
        // taken, so the temporary control can go at once.
        grid_.setColStyle(kIPv4, CGridIPCtrl(0).Style());
        grid_.setColStyle(kIPv6, CGridIPCtrl(1).Style());
        grid_.setColStyle(kFrames, numeric_.Style());
        // Each choice ends with a line break, the last one too.
        grid_.setColStyle(kIterations, CGXComboBoxEx::Style("1\n2\n5\n10\n"));
        for (size_t i = 0; i < kRows.size(); ++i) {
            const Row& r = kRows[i];
            const auto row = int32_t(i) + 1;
            grid_.setValue(row, kPort, r.port);
            grid_.setValue(row, kIPv4, r.ipv4);
            grid_.setValue(row, kIPv6, r.ipv6);
            grid_.setValue(row, kFrames, r.frames);
            grid_.setValue(row, kIterations, r.iterations);
            grid_.setValue(row, kRate, r.rate);
            tbxui::CellStyle rate; // the data rows' rates, after their picture button
            rate.control = CBitmapText::kId;
            grid_.setCellStyle(row, kRate, rate);
            // Asks whether there is a value, not whether it is non-zero: the second port's item is
            // 0 and its row still gets a fold button.
            if (r.item) {
                tbxui::CellStyle fold; // the fold button stands in front of the port rows
                fold.control = tbxui::kCellExpandEdit;
                grid_.setCellStyle(row, kPort, fold);
            }
        }
        // Row 5 is kRows[4], the only network under the second port, whose row carries fold state
        // 0. The two are set separately, so a change to the table has to keep them in agreement.
        grid_.setRowHidden(kFoldedNetwork, true); // the second port's networks folded
    }
    tbxui::GridModel& Grid() { return grid_; }
    std::vector<tbxui::SlotGrid> slotGrids() override { return {{kGrid, &grid_}}; }
    // Fits the columns to their texts as the view's font draws them.
    void FitColumns() { grid_.fitColWidths({0, 1, grid_.rowCount(), kColumns}, false); }

private:
    struct Row {
        const char* port;
        const char* ipv4;
        const char* ipv6;
        const char* frames;
        const char* iterations;
        const char* rate;
        // Empty for a network row, which has nothing to fold.
        std::optional<int32_t> item; // the port row's fold state
    };
    static constexpr int32_t kFoldedNetwork = 5;
    static constexpr std::array<Row, 6> kRows{{
        {"Port 1 (1/2/1)", "192.168.1.1", "fe80::1", "1000", "2", "50.00 %", 1},
        {"", "192.168.2.1", "fe80::2", "1000", "2", "25.00 %", std::nullopt},
        {"", "192.168.3.1", "::ffff:1.2.3.4", "1000", "1", "25.00 %", std::nullopt},
        {"Port 2 (1/2/2)", "10.0.0.1", "2001:db8::1", "64", "1", "100.00 %", 0},
        {"", "10.0.1.1", "2001:db8::5", "64", "1", "Even", std::nullopt},
        {"Port 3 (1/3/1)", "10.1.0.1", "2001:db8::2", "500", "5", "Even", 7},
    }};
    // Turns a grid row, counted from 1, into a table index: row 4 reads kRows[3] and gives 0, row
    // 2 is a network and gives no value. The heading row 0 and rows past 6 give none either.
    std::optional<int32_t> ItemOf(int32_t row) const {
        return row >= 1 && row <= int32_t(kRows.size()) ? kRows[size_t(row) - 1].item
                                                        : std::nullopt;
    }

    // Stays ahead of the controls below, as numeric_ and rate_ are constructed with a reference to
    // it.
    FoldButtonGrid grid_;
    CBitmapBtnEdit fold_{[this](int32_t row) { return ItemOf(row); }, {}, {}};
    CGXNumericEditControl numeric_{grid_, true};
    CBitmapText rate_{grid_, kImageBase + kRateButtonPicture};
};

GallerySample CellGridSample() {
    RegisterPictures();
    auto page = std::make_shared<CellGridPage>();
    GallerySample s;
    s.window = std::make_unique<SampleWindow>(*page);
    s.controls = &page->controls();
    // The capture takes the plain pointer now, before the move below empties page; it stays valid
    // because the sample keeps the page. Fitting waits for this callback so that the view's own
    // font does the measuring.
    s.shown = [page = page.get()] { page->FitColumns(); };
    s.keep = std::move(page);
    return s;
}

const tbxui::qt::GalleryRegistration kCustomize("Customize Tabs", "BGP and WAN hidden",
                                                CustomizeTabsSample);
// This and the next registration share a title and differ in their second text. The lambdas fix
// the argument, since a registration takes a function without parameters.
const tbxui::qt::GalleryRegistration kQuestion("Rillway (Yes, No, Yes To All)", "every button",
                                               [] { return QuestionSample(false); });
const tbxui::qt::GalleryRegistration kQuestionHidden("Rillway (Yes, No, Yes To All)",
                                                     "Yes To All hidden",
                                                     [] { return QuestionSample(true); });
const tbxui::qt::GalleryRegistration kCopyFlow("Copy Flow", "flow copies",
                                               [] { return PromptSample(numdlg::kFlowCopies); });
const tbxui::qt::GalleryRegistration kEtherType("Rx VLAN E-Type", "hexadecimal EtherType", [] {
    return PromptSample(numdlg::kRxVlanEtherType);
});
const tbxui::qt::GalleryRegistration kCopyFrame("Copy Custom Frame", "custom frame copies",
                                                [] { return PromptSample(numdlg::kFrameCopies); });
const tbxui::qt::GalleryRegistration kExport("Export script", "untitled.ksc", ExportSample);
const tbxui::qt::GalleryRegistration kCheckLists("Check list boxes (sample)",
                                                 "styles 3 and 6, flows with DHCP states",
                                                 CheckListsSample);
const tbxui::qt::GalleryRegistration kCellGrid("Grid cell controls (sample)",
                                               "address, numeric, combo, fold and picture cells",
                                               CellGridSample);

} // namespace

} // namespace wickmere::qt

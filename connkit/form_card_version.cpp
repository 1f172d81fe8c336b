/*
 * Designs the version workbook once, when the form is constructed, and on each load empties it and
 * fills it again from the port list and the connection list. Sheets are written through the
 * workbook's current sheet: one is made current, then sized, then written cell by cell, so a
 * helper that changes the current sheet affects what runs after it. Both lists have to be set
 * before the load, and a step that fails there does not stop the later ones.
 */
#include "connkit/form_card_version.h"

#include "connkit/ui_services.h"

#include "tbx/ck/conversions.h"
#include "tbx/ck/error.h"

#include <cmath>

namespace connkit {
namespace {

using namespace tbxui;

constexpr int32_t kObjectNotSet = 91;
constexpr int32_t kCloseBottomMargin = 50;
constexpr int32_t kGridMargin = 100;

struct SheetDesign {
    const char* name;
    std::vector<const char*> headings;
};

// The design-time workbook: the sheets in the order of their numbers, with their headings.
const SheetDesign kSheetDesigns[FormCardVersion::kSheets] = {
    {"Tarnbox Controllers",
     {"Controller\r\nType", "Firmware\r\nVersion", "Serial\r\nNumber", "Connection"}},
    {"GigaBit Cards",
     {"Hub", "Slot", "Port", "Card Model", "Firmware Version", "XmtData\r\nVersion",
      "XmtCtrl\r\nVersion", "RcvData\r\nVersion", "RcvCtrl\r\nVersion", "BkPlaneCtrl\r\nVersion"}},
    {"ATM Cards",
     {"Hub", "Slot", "Port", "Card Model", "Firmware Version", "SarBoot\r\nVersion",
      "SarMain\r\nVersion", "PciFpga\r\nVersion", "GapFpga\r\nVersion", "BptrgFpga\r\nVersion"}},
    {"Token Ring",
     {"Hub", "Slot", "Port", "Card Model", "Firmware Version", "Transmit", "Receive"}},
    {"Measurant", {"Hub", "Slot", "Port", "Card Model", "Firmware Version"}},
    {"Frame Relay",
     {"Hub", "Slot", "Port", "Card Model", "Firmware Version", "Boot\r\nVersion",
      "Fpga\r\nVersion"}},
    {"Fast Ethernet", {"Hub", "Slot", "Port", "Card Model", "Firmware Version"}},
    {"POS", {"Hub", "Slot", "Port", "Card Model", "Firmware Version"}},
};

struct ColumnWidth {
    int32_t sheet; // 0: every card sheet
    int32_t col;
    int32_t width256;
};
// Sheet numbers follow the order of kSheetDesigns, 4 being Token Ring and 6 Frame Relay, so moving
// a design means renumbering its widths here.
constexpr ColumnWidth kColumnWidths[] = {
    {1, 1, 3474}, {1, 2, 3657}, {1, 3, 3986}, {1, 4, 8558}, {0, 4, 2999},
    {0, 5, 4864}, {4, 6, 2523}, {4, 7, 2487}, {6, 6, 2523}, {6, 7, 2597},
};

} // namespace

FormCardVersion::FormCardVersion() {
    setCaption("Tarnbox Controller and Card Information");
    setBorder(FormBorder::Sizable);
    setSize(kWidthTwips, kHeightTwips);
    ControlSet& c = controls();
    c.add(IDC_CARDVER_COMMANDCLOSE, ControlKind::Button, "Close").name = "CommandClose";
    c.setCancelButton(IDC_CARDVER_COMMANDCLOSE);
    c.setLayout({column({slot(IDC_CARDVER_F1BOOK1).stretched(1),
                         row({stretch(), control(IDC_CARDVER_COMMANDCLOSE), stretch()})}),
                 std::nullopt}); // sized in twips as a form
    c.on(IDC_CARDVER_COMMANDCLOSE, Notify::Click,
         [this](const ControlEvent&) { unload(UnloadMode::Code); });
    designWorkbook();
}

IPortList& FormCardVersion::portList() const {
    if (!ports_) {
        tbx::ck::raise(kObjectNotSet, "no port list");
    }
    return *ports_;
}

ITarnboxList& FormCardVersion::connections() const {
    if (!tbxList_) {
        tbx::ck::raise(kObjectNotSet, "no connection list");
    }
    return *tbxList_;
}

void FormCardVersion::designWorkbook() {
    book_.setSheetCount(kSheets);
    for (int32_t s = 1; s <= kSheets; ++s) {
        const SheetDesign& design = kSheetDesigns[s - 1];
        book_.setCurrentSheet(s);
        book_.setSheetName(s, design.name);
        // The number of headings fixes the sheet's width, and clearSheets reads it back as the
        // last column to clear.
        book_.setLastCol(int32_t(design.headings.size()));
        for (size_t col = 0; col < design.headings.size(); ++col) {
            book_.setColHeading(int32_t(col + 1), design.headings[col]);
        }
        for (const ColumnWidth& w : kColumnWidths) {
            if (w.sheet == s || (w.sheet == 0 && s > 1)) {
                book_.setColWidth(w.col, w.width256);
            }
        }
    }
    book_.setCurrentSheet(1);
}

// A new grid each loading: no rows, no selected sheet, the first sheet current.
void FormCardVersion::clearSheets() {
    for (int32_t s = 1; s <= kSheets; ++s) {
        book_.setCurrentSheet(s);
        // Cells and row headings go while the old row counts still stand; shrinking the sheet to
        // one row first would leave the range too short.
        book_.clearRange(1, 1, book_.lastRow(), book_.lastCol(), 1);
        for (int32_t r = 1; r <= rows_[size_t(s - 1)]; ++r) {
            book_.setRowHeading(r, "");
        }
        book_.setLastRow(1);
        rows_[size_t(s - 1)] = 0;
        book_.setSheetSelected(s, false);
    }
    book_.setCurrentSheet(1);
}

void FormCardVersion::SetVersionNumbersToCheck(const std::string& xmodel, int32_t xmaj,
                                               int32_t xmin, int32_t xbuild,
                                               std::optional<bool> xrel) {
    // The values are stored without repainting, so a dialog already loaded keeps its colours for
    // now. Leaving out xrel counts as false and also undoes an earlier true.
    requiredModel_ = xmodel;
    requiredMajor_ = xmaj;
    requiredMinor_ = xmin;
    requiredBuild_ = xbuild;
    releaseFlag_ = xrel.value_or(false);
}

void FormCardVersion::SelectVersionSheet(int32_t sheetNum) {
    // Loading comes first because onLoad deselects the sheets, which would undo a selection made
    // before it.
    if (!loaded()) {
        load();
    }
    book_.setSheetSelected(sheetNum, true); // a number the grid does not know changes nothing
}

std::string FormCardVersion::helpFilePath() const { return componentHelpFile(); }

void FormCardVersion::onLoad() {
    auto step = [](const auto& fn) {
        try {
            fn();
        } catch (const std::exception&) {
        }
    };
    setMousePointer(kPointerHourglass);
    clearSheets();
    // Versions are refreshed before the sheets are filled. The loop is one step, so if port 3 of 5
    // fails, ports 4 and 5 are not refreshed, yet the filling goes on.
    step([&] {
        IPortList& list = portList();
        for (int32_t i = 1; i <= list.getCount(); ++i) {
            list.UpdateVersion(*list.Item(i));
        }
    });
    fillCardSheets();
    step([&] { FillControllersSheet(); });
    step([&] { (void)SelectSheetByName("Tarnbox Controllers"); });
    setMousePointer(kPointerDefault);
}

// Finds the first sheet whose name contains the text, case included, so "Controllers" matches
// "Tarnbox Controllers". The sheet found stays current, which FillControllersSheet relies on when
// it writes; without a match the earlier sheet becomes current again.
bool FormCardVersion::SelectSheetByName(const std::string& name) {
    const int32_t remembered = book_.currentSheet();
    const int32_t n = book_.sheetCount();
    for (int32_t i = 1; i <= n; ++i) {
        book_.setCurrentSheet(i);
        if (book_.sheetName(i).find(name) != std::string::npos) {
            book_.setSheetSelected(i, true);
            return true;
        }
    }
    book_.setCurrentSheet(remembered);
    return false;
}

void FormCardVersion::setRows(int32_t count) {
    // The conversion comes before anything is stored, so a count of 40000 raises and leaves the
    // sheet as it was.
    const int16_t rows = tbx::ck::cInt(count); // beyond 32767 rows: overflow
    rows_[size_t(book_.currentSheet() - 1)] = std::max<int32_t>(rows, 0);
    book_.setLastRow(rows);
}

void FormCardVersion::FillControllersSheet() {
    if (!SelectSheetByName("Controllers")) {
        return;
    }
    ITarnboxList& list = connections();
    setRows(list.getCount());
    int32_t r = 1;
    for (int32_t i = 1; i <= list.getCount(); ++i) {
        const com::Ref<ITarnbox> box = list.Item(i);
        // The order matches the four headings of the first sheet design; a new column has to be
        // added in both places.
        const std::string texts[] = {box->getControllerType(), box->getFirmwareVersion(),
                                     box->getSerialNumber(), box->getConnectionString()};
        for (int32_t col = 1; col <= int32_t(std::size(texts)); ++col) {
            book_.setActiveCell(r, col);
            book_.setText(texts[col - 1]);
        }
        ++r;
    }
}

// Computes the places without moving anything itself. An inner area of 12255 by 4170 puts the
// button at 5595, 3760 and makes the grid 12155 by 3710.
void FormCardVersion::resize(int32_t innerWidth, int32_t innerHeight) {
    // Halves go to the even neighbour, as the run time rounds.
    placement_.closeLeft = int32_t(std::nearbyint(innerWidth / 2.0 - kCloseWidth / 2.0));
    placement_.closeTop = innerHeight - kCloseHeight - kCloseBottomMargin;
    placement_.gridWidth = innerWidth - kGridMargin;
    placement_.gridHeight = innerHeight - kGridTop - kGridMargin - kCloseHeight;
}

FormCardVersion& formCardVersion() {
    static FormCardVersion form;
    return form;
}

} // namespace connkit

/*
 * Drives the flow rate calculator window. Settings live in members and pass to and from the
 * controls through doExchange; calculate() turns them into a rate and an overhead for the grid,
 * whose total comes back through showTotal. The chosen port speed decides between Ethernet and
 * ATM, which have their own portion marks and controls. The marks behind the last calculation are
 * kept apart from those being edited. Files hold labelled text lines followed by the grid's
 * section, and loading feeds each line through the same controls.
 */
#include "ratecalc/calculator_window.h"

#include "help/help_service.h"
#include "ratecalc/calc_strings.h"
#include "ratecalc/text_format.h"
#include "tbx/com/library.h"
#include "ui/core/number_text.h"
#include "ui/core/prompt.h"

#include <fstream>
#include <sstream>

namespace ratecalc {

namespace {

using tbxui::ControlKind;
using tbxui::Notify;

// Red and blue are both 0x64, so the colour is the same green whichever end of the packed value
// holds red.
constexpr tbxui::Rgb kSelectedPortion = tbxui::Rgb::fromPacked(0x64FF64);
constexpr tbxui::Rgb kButtonShadow{160, 160, 160};

// A frame portion shown as a coloured text. Where toggles is false a click changes nothing; the
// LLC Header mark, for one, follows the encapsulation instead.
struct PortionControl {
    tbxui::ControlId id;
    const char* text;
    bool toggles;
};

// The order must match marks(EthernetPortions&), because the loops below pair control and mark by
// index.
constexpr std::array<PortionControl, 5> kEthernetControls{{{IDC_PREAMBLE, "Preamble", true},
                                                           {IDC_L2HEADER, "Layer 2 Header", true},
                                                           {IDC_PAYLOAD, "Payload", false},
                                                           {IDC_CRC, "CRC", true},
                                                           {IDC_IFGPORTION, "IFG", true}}};
constexpr std::array<PortionControl, 4> kAtmControls{{{IDC_LLCHEADER, "LLC Header", false},
                                                      {IDC_USERDATA, "User Data", false},
                                                      {IDC_PADDING, "Padding", false},
                                                      {IDC_AAL5TRAILER, "AAL5 Trailer", true}}};

// Returns pointers into p, so callers can read and write the marks by index as long as p lives.
// The order is also that of the digits in saved files; changing it would make older files load
// with the wrong marks.
std::array<bool*, 5> marks(EthernetPortions& p) {
    return {&p.preamble, &p.layer2Header, &p.payload, &p.crc, &p.ifg};
}
std::array<bool*, 4> marks(AtmPortions& p) {
    return {&p.llcHeader, &p.userData, &p.padding, &p.aal5Trailer};
}
// Works on a copy because marks() needs an object it may change. With only the payload of an
// Ethernet frame selected the result is "00100".
template <class T> std::string digits(T portions) {
    std::string out;
    for (bool* m : marks(portions)) {
        out += *m ? '1' : '0';
    }
    return out;
}
// The marks from the characters starting two after the first "=" ('1' selected).
template <class T> void readMarks(std::string_view line, T& portions) {
    const size_t eq = line.find('=');
    // In "Selected = 11011" this steps over the "=" and one blank to the first digit. Without an
    // "=" it starts at the end of the line, and then, as for a line that is too short, the marks
    // it cannot read are cleared.
    size_t at = eq == std::string_view::npos ? line.size() : eq + 2;
    for (bool* m : marks(portions)) {
        *m = at < line.size() && line[at] == '1';
        ++at;
    }
}

bool contains(std::string_view text, std::string_view part) {
    return text.find(part) != std::string_view::npos;
}

// "Port Load = 50.000000" gives "50.000000"; a line without "=" gives an empty text.
std::string afterEquals(std::string_view line) {
    const size_t eq = line.find('=');
    return eq == std::string_view::npos ? std::string()
                                        : std::string(tbxui::trimBlanks(line.substr(eq + 1)));
}

} // namespace

CalculatorWindow::CalculatorWindow(tbxui::IClipboard& clipboard) : grid_(clipboard) {
    setTitle("Flow Rate Calculator");
    addControls();
    describeLayout();
    wire();
    // Set before begin(), so that the total of the first calculation already finds its receiver.
    grid_.onTotal = [this](int64_t total) { showTotal(total); };
    begin(); // created at once, hidden
}

void CalculatorWindow::addControls() {
    tbxui::ControlSet& c = controls();
    c.add(IDC_PORTSPEED, ControlKind::Combo);
    c.setMaxLength(IDC_PORTSPEED, kPortSpeedMax);
    c.add(IDC_RATEUNIT, ControlKind::ComboList);
    c.add(IDC_PORTLOAD, ControlKind::Edit);
    c.add(IDC_IFG, ControlKind::Edit);
    c.add(IDC_IFG_SPIN, ControlKind::Spin);
    c.add(IDC_TABLESIZE, ControlKind::Edit);
    c.add(IDC_TABLESIZE_SPIN, ControlKind::Spin);
    c.add(IDC_TOTAL, ControlKind::Static, "0%");
    c.add(IDC_SONET, ControlKind::Check, "Sonet Overhead");
    for (const PortionControl& p : kEthernetControls) {
        c.add(p.id, ControlKind::Static, p.text).notify = true; // clicked to toggle
    }
    for (const PortionControl& p : kAtmControls) {
        c.add(p.id, ControlKind::Static, p.text).notify = true;
    }
    c.add(IDC_ENCAP_LABEL, ControlKind::Static, "Encapsulation:");
    c.add(IDC_ENCAPSULATION, ControlKind::ComboList);
    c.add(IDC_NOTE, ControlKind::Static,
          "Note: Use Ctrl-C/Ctrl-V to copy from the Kbps column and paste to the Speed column on "
          "the ATM tab.");
    c.add(IDC_CALCULATE, ControlKind::Button, "Calculate");
    c.add(IDC_RESIZE, ControlKind::Button, "&Resize");
    c.add(IDC_CLEARALL, ControlKind::Button, "Clear all");
    c.add(IDC_EXIT, ControlKind::Button, "Exit");
    c.add(IDC_SAVE, ControlKind::Button, "Save");
    c.add(IDC_LOAD, ControlKind::Button, "Load");
    // The ATM controls start hidden because the window opens with an Ethernet speed, and
    // switchMedium() touches visibility only when the medium changes.
    for (tbxui::ControlId id : {IDC_LLCHEADER, IDC_USERDATA, IDC_PADDING, IDC_AAL5TRAILER,
                                IDC_ENCAP_LABEL, IDC_ENCAPSULATION, IDC_NOTE, IDC_SONET}) {
        c.setVisible(id, false);
    }
}

// The settings above the table, the note and the file buttons below it; the table takes the
// height the window gains.
void CalculatorWindow::describeLayout() {
    using namespace tbxui;
    // Both media share one row; switchMedium() shows one set and hides the other.
    std::vector<LayoutNode> portions;
    portions.reserve(std::size(kEthernetControls) + std::size(kAtmControls));
    for (const PortionControl& p : kEthernetControls) {
        portions.push_back(control(p.id).stretched(1));
    }
    for (const PortionControl& p : kAtmControls) {
        portions.push_back(control(p.id).stretched(1));
    }
    LayoutNode settings = tbxui::grid({
        field("Port Speed :", IDC_PORTSPEED).at(0, 0),
        field("Rate Unit :", IDC_RATEUNIT).at(0, 2),
        field("Port Load(%) :", IDC_PORTLOAD).at(1, 0),
        field("Bit Time IFG :", IDC_IFG, IDC_IFG_SPIN).at(1, 2),
        control(IDC_SONET).at(2, 0, 1, 2),
        fieldOfStatic(IDC_ENCAP_LABEL, IDC_ENCAPSULATION).at(2, 2),
    });
    LayoutNode table = row({
        group("Table Size",
              row({field({}, IDC_TABLESIZE, IDC_TABLESIZE_SPIN), control(IDC_RESIZE)})),
        stretch(),
        field("Total :", IDC_TOTAL),
        control(IDC_CALCULATE),
    });
    controls().setLayout(
        {column({group("Global Setting", std::move(settings)),
                 group("Frame Portion Selections", row(std::move(portions))), std::move(table),
                 slot(IDC_GRID).stretched(1), control(IDC_NOTE).wrapped(),
                 buttonRow({IDC_SAVE, IDC_LOAD, IDC_CLEARALL, IDC_EXIT})}),
         kCalculatorSize});
}

void CalculatorWindow::wire() {
    tbxui::ControlSet& c = controls();
    // Adapts handlers that have no use for the event itself.
    auto on = [&c](tbxui::ControlId id, Notify what, std::function<void()> fn) {
        c.on(id, what, [fn = std::move(fn)](const tbxui::ControlEvent&) { fn(); });
    };
    on(IDC_CALCULATE, Notify::Click, [this] { calculate(); });
    on(IDC_PORTSPEED, Notify::SelChange, [this] {
        // The medium goes first, since the speed, the overhead and the cell limit of the
        // calculation all depend on it.
        switchMedium();
        calculate();
    });
    // Item 1 is Mbps, the same index that readLine() selects for it.
    on(IDC_RATEUNIT, Notify::SelChange,
       [this] { grid_.setRateUnit(controls().selection(IDC_RATEUNIT) == 1); });
    on(IDC_ENCAPSULATION, Notify::SelChange, [this] { encapsulationChanged(); });
    on(IDC_PORTLOAD, Notify::KillFocus, [this] {
        if (exchange(true)) {
            calculate();
        }
    });
    on(IDC_IFG, Notify::KillFocus, [this] { exchange(true); });
    on(IDC_TABLESIZE, Notify::KillFocus, [this] { resizeTable(); });
    on(IDC_RESIZE, Notify::Click, [this] { resizeTable(); });
    on(IDC_CLEARALL, Notify::Click, [this] { clearAll(); });
    // Exit only hides the window. The settings and the table stay, and activate() shows them
    // again.
    on(IDC_EXIT, Notify::Click, [this] { hide(); });
    on(IDC_SAVE, Notify::Click, [this] { save(); });
    on(IDC_LOAD, Notify::Click, [this] { load(); });
    for (const PortionControl& p : kEthernetControls) {
        on(p.id, Notify::Click, [this, id = p.id] { togglePortion(id); });
    }
    for (const PortionControl& p : kAtmControls) {
        on(p.id, Notify::Click, [this, id = p.id] { togglePortion(id); });
    }
}

void CalculatorWindow::onInit() {
    tbxui::ControlSet& c = controls();
    for (const char* s : kPortSpeeds) {
        c.addItem(IDC_PORTSPEED, s);
    }
    for (const char* s : kRateUnits) {
        c.addItem(IDC_RATEUNIT, s);
    }
    for (const Encapsulation& e : kEncapsulations) {
        c.addItem(IDC_ENCAPSULATION, e.text);
    }
    // The lists are filled above, since an entry must exist before it can be selected. Entry 2 is
    // an Ethernet speed.
    c.setSelection(IDC_PORTSPEED, 2);
    c.setSelection(IDC_RATEUNIT, 0);
    c.setSelection(IDC_ENCAPSULATION, 0);
    c.setBuddy(IDC_IFG_SPIN, IDC_IFG);
    c.setBuddy(IDC_TABLESIZE_SPIN, IDC_TABLESIZE);
    // The spin ranges repeat the limits in doExchange(); if they differed, the arrows could reach
    // values that the exchange refuses.
    c.setRange(IDC_IFG_SPIN, 96, 409600);
    c.setAcceleration(IDC_IFG_SPIN, {{0, 4}}); // whole bytes of gap
    c.setRange(IDC_TABLESIZE_SPIN, kMinRows, kMaxRows);
    // Puts the members' starting values into the fields first, because calculate() begins by
    // reading the fields back.
    exchange(false);
    refreshPortionMarks();
    calculate();
}

// Serves both directions: exchange(true) reads the controls into the members and reports whether
// the values were accepted, exchange(false) writes the members out. One field out of range
// therefore stops every action that begins with exchange(true).
void CalculatorWindow::doExchange(tbxui::DataExchange& dx) {
    dx.text(IDC_PORTSPEED, portSpeedText_, kPortSpeedMax);
    dx.uint32(IDC_IFG, ifgBits_, 96, 409600);
    dx.real(IDC_PORTLOAD, portLoad_, 0.01, 100.0);
    dx.uint32(IDC_TABLESIZE, tableSize_, kMinRows, kMaxRows);
    dx.text(IDC_TOTAL, totalText_, kTotalMax);
    dx.check(IDC_SONET, sonet_);
}

void CalculatorWindow::activate() {
    visible_ = true;
    active_ = true;
}

void CalculatorWindow::hide() {
    // Both flags are cleared before the listener runs, so it already finds the window hidden.
    visible_ = active_ = false;
    if (hideListener_) {
        hideListener_();
    }
}

int32_t CalculatorWindow::encapsulation() const { return controls().selection(IDC_ENCAPSULATION); }

double CalculatorWindow::portSpeed() const {
    return medium_ == Medium::Atm ? atmPortSpeed(portSpeedText_, sonet_ != 0)
                                  : ethernetPortSpeed(portSpeedText_);
}

int32_t CalculatorWindow::overheadBits() const {
    if (medium_ == Medium::Ethernet) {
        return ethernetOverheadBits(eth_, ifgBits_);
    }
    const int32_t e = encapsulation();
    // Without a selection, as after loading a file with an unknown encapsulation, an entry of
    // zeros is used so that the table is not indexed with -1.
    return e < 0 ? atmOverheadBits({"", 0, 0}, atm_)
                 : atmOverheadBits(kEncapsulations[static_cast<size_t>(e)], atm_);
}

void CalculatorWindow::calculate() {
    if (!exchange(true)) {
        return;
    }
    // Records the marks these numbers are based on. This must precede the grid's calculation,
    // because a total reported from it makes showTotal() copy ethUsed_ back into eth_.
    ethUsed_ = eth_;
    atmUsed_ = atm_;
    // The load is a percentage: a port speed of 1000000 at a load of 50 gives a rate of 500000.
    const double rate = portSpeed() * portLoad_ * 0.01;
    // The cast drops a started cell, so the limit never exceeds the rate. Ethernet has no cell
    // limit and passes 0.
    const uint32_t maxCells = medium_ == Medium::Atm ? static_cast<uint32_t>(rate / kCellBits) : 0;
    grid_.calculate(rate, ifgBits_, overheadBits(), maxCells, medium_);
    exchange(false);
}

void CalculatorWindow::switchMedium() {
    const int32_t sel = controls().selection(IDC_PORTSPEED);
    // Entries 4 and 5 of kPortSpeeds are the ATM speeds, so a change to the order of that list
    // must be followed here. No selection (-1) counts as Ethernet and keeps the present speed
    // text.
    const Medium m = sel == 4 || sel == 5 ? Medium::Atm : Medium::Ethernet;
    if (sel >= 0) {
        portSpeedText_ = kPortSpeeds[static_cast<size_t>(sel)];
    }
    // Needed for more than speed: the column widths below are changed by a relative amount, so
    // running on without a change of medium would shift them again each time.
    if (m == medium_) {
        return;
    }
    medium_ = m;
    const bool atm = m == Medium::Atm;
    tbxui::ControlSet& c = controls();
    for (const PortionControl& p : kEthernetControls) {
        c.setVisible(p.id, !atm);
    }
    for (const PortionControl& p : kAtmControls) {
        c.setVisible(p.id, atm);
    }
    for (tbxui::ControlId id : {IDC_ENCAP_LABEL, IDC_ENCAPSULATION, IDC_NOTE, IDC_SONET}) {
        c.setVisible(id, atm);
    }
    // Only the Ethernet branch of overheadBits() uses the gap.
    c.setEnabled(IDC_IFG, !atm);
    grid_.setMedium(m);
    for (int32_t col = 0; col < UtilizationGrid::kCells; ++col) {
        // Takes the same amount off for ATM and adds it back for Ethernet, so widths that were set
        // otherwise survive a switch there and back.
        grid_.setColWidth(col, grid_.colWidth(col) + (atm ? -kAtmNarrower : kAtmNarrower));
    }
}

void CalculatorWindow::encapsulationChanged() {
    const int32_t e = encapsulation();
    if (e < 0) {
        return;
    }
    // The first two encapsulations, 0 and 1, carry an LLC header; choosing any later one clears
    // the mark.
    atm_.llcHeader = e <= 1;
    refreshPortionMarks();
    setSmallestAtmFrame(kEncapsulations[static_cast<size_t>(e)].smallestFrame);
}

// Flips a mark only if its portion may toggle and belongs to the current medium. The table is not
// recalculated, so the new mark counts from the next calculate(); if the grid reports a total
// before that, showTotal() puts the Ethernet marks back.
void CalculatorWindow::togglePortion(tbxui::ControlId id) {
    for (size_t i = 0; i < kEthernetControls.size(); ++i) {
        if (kEthernetControls[i].id == id && kEthernetControls[i].toggles &&
            medium_ == Medium::Ethernet) {
            *marks(eth_)[i] = !*marks(eth_)[i];
        }
    }
    for (size_t i = 0; i < kAtmControls.size(); ++i) {
        if (kAtmControls[i].id == id && kAtmControls[i].toggles && medium_ == Medium::Atm) {
            *marks(atm_)[i] = !*marks(atm_)[i];
        }
    }
    refreshPortionMarks();
}

// Paints the hidden set as well, so the colours are already right when switchMedium() shows it.
void CalculatorWindow::refreshPortionMarks() {
    auto paint = [this](tbxui::ControlId id, bool selected) {
        controls().setColours(id, std::nullopt, selected ? kSelectedPortion : kButtonShadow);
    };
    for (size_t i = 0; i < kEthernetControls.size(); ++i) {
        paint(kEthernetControls[i].id, *marks(eth_)[i]);
    }
    for (size_t i = 0; i < kAtmControls.size(); ++i) {
        paint(kAtmControls[i].id, *marks(atm_)[i]);
    }
}

std::string CalculatorWindow::helpFile() {
    // The address of a function in this code finds the module that contains it, which in a server
    // loaded by another program is not the program itself. The help file is expected beside that
    // module.
    const std::string module = tbx::com::modulePath(reinterpret_cast<const void*>(&helpFile));
    // Accepts both kinds of slash. If there is none, the bare file name is returned and is looked
    // up relative to the current directory.
    const size_t slash = module.find_last_of("/\\");
    return (slash == std::string::npos ? std::string() : module.substr(0, slash + 1)) +
           "rillwy.chm";
}

void CalculatorWindow::showHelp(tbx::help::HelpService& help,
                                std::optional<uint32_t> context) const {
    if (context) {
        help.ShowHelp(helpFile(), *context);
    } else {
        help.ShowHelpTopic(helpFile());
    }
}

void CalculatorWindow::showTotal(int64_t totalTimesMillion) {
    // The grid counts in millionths of a percent: 45500000 becomes 45.5. Exactly 100 is still
    // shown as a number; only a larger total reads "Oversubscribed".
    const double total = static_cast<double>(totalTimesMillion) / 1000000.0;
    totalText_ = total > 100 ? "Oversubscribed" : formatText(kTotalFormat, {total});
    controls().setText(IDC_TOTAL, totalText_);
    // The marks always describe the numbers in the table.
    eth_ = ethUsed_;
    refreshPortionMarks();
}

void CalculatorWindow::resizeTable() {
    // The exchange checks all the fields, so a bad port load also keeps the table from being
    // resized.
    if (exchange(true) && tableSize_ >= kMinRows && tableSize_ <= kMaxRows) {
        grid_.resize(static_cast<int32_t>(tableSize_));
    }
}

void CalculatorWindow::clearAll() {
    // Only the button asks; loadFile() clears the grid directly.
    if (tbxui::prompts().messageBox(kClearAll, {}, tbxui::MB_YESNO | tbxui::MB_ICONQUESTION) ==
        tbxui::IDYES) {
        grid_.clearAll();
    }
}

bool CalculatorWindow::saveFile(const std::string& path) {
    // Binary mode keeps the line ends made by crlf() unchanged on every platform, and trunc
    // discards what the file held before.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) {
        tbxui::prompts().messageBox(formatText(kFileNotCreated, {std::string_view(path)}), {},
                                    tbxui::MB_OK | tbxui::MB_ICONSTOP);
        return false;
    }
    const bool atm = medium_ == Medium::Atm;
    std::string text = kFileBanner;
    // readLine() recognises each line by its label, so these texts and the ones it searches for
    // must change together.
    text += "Port Load = " + tbxui::formatFixed(portLoad_, 6) + "\n";
    text += "Rate Unit = " + controls().text(IDC_RATEUNIT) + "\n";
    text += std::string(atm ? "ATM" : "Ethernet") + " Frame Portions Selected = ";
    text += atm ? digits(atm_) : digits(eth_);
    if (atm) {
        // The encapsulation and the Sonet flag come after the digits, so the first "=" of the line
        // is still the one in front of the marks, where readMarks() looks for it.
        text += " " + controls().text(IDC_ENCAPSULATION) + " ";
        text += "Sonet OverHead = " + tbxui::formatInt(sonet_);
    }
    text += "\n";
    text += "Bit Time IFG = " + tbxui::formatInt(ifgBits_) + "\n";
    text += "Port Speed = " + portSpeedText_ + "\n";
    const std::string bytes = crlf(text) + grid_.section();
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Small writes stay in the stream's buffer, so an error such as a full disk may show only on
    // flushing.
    return static_cast<bool>(out.flush());
}

void CalculatorWindow::readLine(const std::string& line) {
    tbxui::ControlSet& c = controls();
    // Skips the banner, whose lines all contain an asterisk.
    if (contains(line, "*")) {
        return;
    }
    if (contains(line, "Port Speed")) {
        // A speed that is not in the list leaves the selection and the medium as they were.
        const int32_t i = c.findPrefix(IDC_PORTSPEED, afterEquals(line));
        if (i >= 0) {
            c.setSelection(IDC_PORTSPEED, i);
            switchMedium();
        }
    } else if (contains(line, "Port Load")) {
        // Goes through the control and the exchange, so a value from a file meets the same limits
        // as a typed one.
        c.setText(IDC_PORTLOAD, afterEquals(line));
        exchange(true);
    } else if (contains(line, "Bit Time IFG")) {
        c.setText(IDC_IFG, afterEquals(line));
        exchange(true);
    } else if (contains(line, "Rate Unit")) {
        const bool mbps = contains(line, "Mbps");
        c.setSelection(IDC_RATEUNIT, mbps ? 1 : 0);
        grid_.setRateUnit(mbps);
    } else if (contains(line, "Frame Portions Selected = ")) {
        if (contains(line, "Ethernet")) {
            readMarks(line, eth_);
        } else {
            int32_t found = -1;
            for (size_t i = 0; i < kEncapsulations.size() && found < 0; ++i) {
                if (contains(line, kEncapsulations[i].text)) {
                    found = static_cast<int32_t>(i);
                }
            }
            // An unknown name leaves found at -1, and encapsulationChanged() then returns without
            // doing anything.
            c.setSelection(IDC_ENCAPSULATION, found);
            // Must run before readMarks(): it derives the LLC mark from the encapsulation, and the
            // digits in the file have the last word.
            encapsulationChanged();
            sonet_ = contains(line, "Sonet OverHead = 1") ? 1 : 0;
            // The check box is set along with the member, because the next exchange(true) reads
            // the box back into sonet_.
            c.setCheck(IDC_SONET, sonet_);
            readMarks(line, atm_);
        }
        refreshPortionMarks();
    } else {
        // Lines without a known label belong to the grid's section.
        grid_.readLine(line);
    }
}

bool CalculatorWindow::loadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        tbxui::prompts().messageBox(formatText(kFileNotFound, {std::string_view(path)}), {},
                                    tbxui::MB_OK | tbxui::MB_ICONSTOP);
        return false;
    }
    // Cleared only once the file is open, so a wrong path leaves the present table alone.
    grid_.clearAll();
    std::string line;
    while (std::getline(in, line)) {
        // In binary mode getline removes the \n but keeps the \r, which would otherwise end up in
        // the values.
        while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) {
            line.pop_back();
        }
        readLine(line);
    }
    exchange(true);
    // The result tells only that the file could be opened, not that its lines were understood.
    return true;
}

namespace {
tbxui::FileRequest calRequest(uint32_t flags) {
    tbxui::FileRequest r;
    r.defaultName = "*.cal";
    r.defaultExt = "cal";
    r.filter = kCalFilter;
    r.flags = flags;
    return r;
}
} // namespace

void CalculatorWindow::save() {
    // saveFile() writes from the members, so they are first brought up to date with the fields;
    // with an invalid field no file dialog appears.
    if (!exchange(true)) {
        return;
    }
    // A cancelled dialog gives an empty answer, and nothing is written.
    if (auto answer = tbxui::prompts().saveFile(calRequest(0))) {
        saveFile(answer->path);
    }
}

void CalculatorWindow::load() {
    const uint32_t flags = tbxui::kHideReadOnly | tbxui::kOverwritePrompt;
    if (auto answer = tbxui::prompts().openFile(calRequest(flags))) {
        loadFile(answer->path);
    }
}

} // namespace ratecalc

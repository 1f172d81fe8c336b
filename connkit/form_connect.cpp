/*
 * Edits the connections as lines of text and turns them back into objects at the end. Loading
 * writes a line for the entries of the whole list, the buttons add, move and remove lines, and OK
 * parses what is left into new connections that replace the contents of both lists. Until then the
 * list control holds the working state, so Cancel has nothing to undo. A line consists of a kind,
 * an address, a label and a number, followed by a free description.
 */
#include "connkit/form_connect.h"

#include "connkit/globals.h"
#include "connkit/pictures.h"
#include "connkit/tarnbox.h"
#include "connkit/tokenizer.h"
#include "connkit/ui_services.h"

#include "tbx/ck/conversions.h"
#include "tbx/ck/error.h"
#include "ui/core/prompt.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdlib>
#include <limits>

namespace connkit {
namespace {

using namespace tbxui;

constexpr char kCaption[] = "Setup Tarnbox Connections";
constexpr char kErrorTitle[] = "Error";
constexpr char kSeparator[] = "    "; // between word 3 and the description
constexpr std::array<const char*, 8> kCommPorts = {"COM 1", "COM 2", "COM 3", "COM 4",
                                                   "COM 5", "COM 6", "COM 7", "COM 8"};
constexpr std::array<const char*, 5> kSpeeds = {"2400", "4800", "9600", "19200", "38400"};
constexpr char kDefaultCommPort[] = "COM 2";
constexpr char kDefaultSpeed[] = "38400";
constexpr char kDefaultTcpPort[] = "16385";
constexpr int32_t kTcpPortLast = 65535;

// Words of a connection line.
enum Word : size_t { kKind = 0, kAddress = 1, kNumber = 3, kFirstDescriptionWord = 4 };
// The description lies outside the key, so two lines that differ only there count as the same
// connection.
constexpr size_t kKeyWords = 4;

// Texts of different length are never equal. The casts matter because toupper is undefined for
// negative char values.
bool equalNoCase(std::string_view a, std::string_view b) {
    return std::ranges::equal(a, b, [](char x, char y) {
        return std::toupper(static_cast<unsigned char>(x)) ==
               std::toupper(static_cast<unsigned char>(y));
    });
}

// A missing word reads as empty, so callers can ask for a fixed position in a short line without
// checking its length.
std::string word(const std::vector<std::string>& words, size_t i) {
    return i < words.size() ? words[i] : std::string();
}

// Words 0 to 3 joined by single blanks.
std::string keyOf(const std::vector<std::string>& words) {
    // Missing words still add their blank: "COM 2" gives "COM 2" followed by two blanks, which
    // differs from the key of "COM 2 Speed 9600".
    std::string key;
    for (size_t i = 0; i < kKeyWords; ++i) {
        key += (i == 0 ? "" : " ") + word(words, i);
    }
    return key;
}

// A whole decimal number of digits only, within 1 to `last`.
std::optional<int32_t> portNumber(const std::string& text, int32_t last) {
    // Limiting the length to 10 digits keeps stoll from overflowing, since 9999999999 fits into 64
    // bits. With a `last` of 65535, "00080" gives 80, while "0", "65536" and "+80" give nothing.
    if (text.empty() || text.size() > 10 ||
        !std::ranges::all_of(text, [](char c) { return c >= '0' && c <= '9'; })) {
        return std::nullopt;
    }
    const int64_t n = std::stoll(text);
    if (n < 1 || n > last) {
        return std::nullopt;
    }
    return static_cast<int32_t>(n);
}

struct NewConnection {
    com::Ref<ITarnbox> box;
    bool checked;
};

// A connection made from a line; raises when a number does not fit its field.
com::Ref<ITarnbox> connectionOf(const std::string& line, bool checked) {
    // For example, "COM 2 Speed 38400    Lab rack" becomes comm port 1, as ports are stored
    // counting from zero, with speed 38400 and the description "Lab rack". A first word other than
    // COM, in whatever case, makes an IP connection.
    const std::vector<std::string> words = splitTokens(line, " ");
    const com::Ref<Tarnbox> box = com::makeObject<Tarnbox>();
    std::string description;
    for (size_t i = kFirstDescriptionWord; i < words.size(); ++i) {
        description += (description.empty() ? "" : " ") + words[i];
    }
    box->putDescription(description);
    if (equalNoCase(word(words, kKind), "COM")) {
        box->putIsIP(false);
        box->putCommPort(ck::cLng(ck::val(word(words, kAddress))) - 1);
        box->putCommSpeed(ck::cLng(ck::val(word(words, kNumber))));
    } else {
        box->putIsIP(true);
        box->putIPAddress(word(words, kAddress));
        const int32_t port = ck::cLng(ck::val(word(words, kNumber)));
        // Tested before the cast, which would otherwise wrap silently: 65537 would turn into port
        // 1.
        if (port < 0 || port > std::numeric_limits<uint16_t>::max()) {
            ck::raise(ck::Overflow);
        }
        box->putIPPort(static_cast<uint16_t>(port));
    }
    box->putConnectChecked(checked);
    return box;
}

// The list buttons' pictures, drawn on the grey that is left transparent.
constexpr Rgb kPictureKey{192, 192, 192};
// Both drawing colours have to differ from kPictureKey, or the drawn points would turn transparent
// as well.
constexpr Rgb kArrowColour{0, 0, 0};
constexpr Rgb kCrossColour{255, 0, 0};

// An arrow pointing up: a head that widens by one point a side each row, over a stem.
bool onUpArrow(int32_t x, int32_t y) {
    constexpr int32_t kLeftMiddle = 7, kHeadTop = 2, kHeadRows = 6, kStemBottom = 12;
    // The head fills rows 2 to 7, from columns 7 and 8 at the tip to columns 2 to 13 at its base.
    // The stem below takes columns 6 to 9 down to row 12.
    if (y >= kHeadTop && y < kHeadTop + kHeadRows) {
        const int32_t spread = y - kHeadTop;
        return x >= kLeftMiddle - spread && x <= kLeftMiddle + 1 + spread;
    }
    return y >= kHeadTop + kHeadRows && y <= kStemBottom && x >= kLeftMiddle - 1 &&
           x <= kLeftMiddle + 2;
}

// A cross of two strokes, three points wide, corner to corner of a 10 by 10 square.
bool onCross(int32_t x, int32_t y) {
    constexpr int32_t kLeft = 3, kTop = 2, kSide = 10;
    // In the square's own coordinates one stroke runs where u equals v and the other where u and v
    // add up to 9, each with one point of tolerance. So u 9, v 0 lies on the second stroke, and u
    // 4, v 0 on neither.
    const int32_t u = x - kLeft, v = y - kTop;
    if (u < 0 || v < 0 || u >= kSide || v >= kSide) {
        return false;
    }
    return std::abs(u - v) <= 1 || std::abs(u + v - (kSide - 1)) <= 1;
}

// Ties a button to its picture file, its fallback text and the function that decides which points
// are coloured. As `drawn` is a plain function pointer, a lambda used for it cannot capture
// anything.
struct ListButtonPicture {
    ControlId button;
    const char* file;
    const char* text; // shown when the picture cannot be written
    bool (*drawn)(int32_t x, int32_t y);
    Rgb colour;
};
// The down arrow is the up arrow read from the bottom row upwards, so its tip, at row 2 of the
// original, lands at kPictureHeight - 3.
constexpr ListButtonPicture kListButtonPictures[] = {
    {IDC_CONNECT_COMMANDUP, "list-up.bmp", "Up", onUpArrow, kArrowColour},
    {IDC_CONNECT_COMMANDDOWN, "list-down.bmp", "Down",
     [](int32_t x, int32_t y) { return onUpArrow(x, FormConnect::kPictureHeight - 1 - y); },
     kArrowColour},
    {IDC_CONNECT_COMMANDREMOVE, "list-remove.bmp", "X", onCross, kCrossColour},
};

bool anyOpen(const com::Ref<ITarnboxList>& list) {
    for (int32_t i = 1; i <= list->getCount(); ++i) {
        if (list->Item(i)->getIsOpen()) {
            return true;
        }
    }
    return false;
}

} // namespace

FormConnect::FormConnect() : listButtonPictures_(kPictureWidth, kPictureKey) {
    setCaption(kCaption);
    setBorder(FormBorder::Fixed);
    setSize(kWidthTwips, kHeightTwips);
    ControlSet& c = controls();
    ControlState& list = c.add(IDC_CONNECT_LISTCONNECTIONS, ControlKind::List);
    // The check mark decides whether a connection also goes into ConnectList when OK is pressed.
    list.checkList = true;
    c.add(IDC_CONNECT_COMMANDUP, ControlKind::Button).name = "CommandUp";
    c.add(IDC_CONNECT_COMMANDDOWN, ControlKind::Button).name = "CommandDown";
    c.add(IDC_CONNECT_COMMANDREMOVE, ControlKind::Button).name = "CommandRemove";
    // Called after the three buttons are added, because it gives them their image or text.
    addListButtonPictures();
    c.setToolTip(IDC_CONNECT_COMMANDREMOVE, "Remove");
    c.add(IDC_CONNECT_OPTIONSERIAL, ControlKind::Radio, "Serial");
    c.add(IDC_CONNECT_OPTIONIP, ControlKind::Radio, "IP");
    // The order sets the radio index: 0 is serial and 1 is IP, which onLoad and
    // lineFromAddControls rely on.
    c.addRadioGroup({IDC_CONNECT_OPTIONSERIAL, IDC_CONNECT_OPTIONIP});
    c.add(IDC_CONNECT_LABELCOMMPORT, ControlKind::Static, "Comm Port:");
    c.add(IDC_CONNECT_COMBOCOMMPORT, ControlKind::Combo);
    c.add(IDC_CONNECT_LABELCOMMSPEED, ControlKind::Static, "Speed:");
    c.add(IDC_CONNECT_COMBOSPEED, ControlKind::ComboList);
    for (const char* speed : kSpeeds) {
        c.addItem(IDC_CONNECT_COMBOSPEED, speed);
    }
    c.add(IDC_CONNECT_LABELIP, ControlKind::Static, "IP:");
    c.add(IDC_CONNECT_LABELPORT, ControlKind::Static, "Port:");
    c.add(IDC_CONNECT_LABEL1, ControlKind::Static, "Description:");
    c.add(IDC_CONNECT_TEXTDESCRIPTION, ControlKind::Edit);
    c.add(IDC_CONNECT_COMMANDADD, ControlKind::Button, "Add").name = "CommandAdd";
    c.setToolTip(IDC_CONNECT_COMMANDADD, "Add to Connection List");
    c.add(IDC_CONNECT_COMMANDOK, ControlKind::Button, "OK").name = "CommandOK";
    c.add(IDC_CONNECT_COMMANDCANCEL, ControlKind::Button, "Cancel").name = "CommandCancel";
    // With Add as the default button, Enter adds a line instead of accepting the dialog.
    c.setDefaultButton(IDC_CONNECT_COMMANDADD);
    c.setCancelButton(IDC_CONNECT_COMMANDCANCEL);

    c.setLayout(
        {column(
             {group("Connection List",
                    row({control(IDC_CONNECT_LISTCONNECTIONS).stretched(1),
                         column({stretch(), control(IDC_CONNECT_COMMANDUP),
                                 control(IDC_CONNECT_COMMANDDOWN),
                                 control(IDC_CONNECT_COMMANDREMOVE), stretch()})})),
              group("Add Tarnbox Connection",
                    row({group("", column({control(IDC_CONNECT_OPTIONSERIAL),
                                           control(IDC_CONNECT_OPTIONIP)})),
                         column({row({fieldOfStatic(IDC_CONNECT_LABELCOMMPORT,
                                                    IDC_CONNECT_COMBOCOMMPORT),
                                      fieldOfStatic(IDC_CONNECT_LABELCOMMSPEED,
                                                    IDC_CONNECT_COMBOSPEED),
                                      control(IDC_CONNECT_LABELIP), slot(IDC_CONNECT_IPBOX),
                                      control(IDC_CONNECT_LABELPORT), slot(IDC_CONNECT_NUMBERBOX)}),
                                 fieldOfStatic(IDC_CONNECT_LABEL1, IDC_CONNECT_TEXTDESCRIPTION)})
                             .stretched(1),
                         control(IDC_CONNECT_COMMANDADD)})),
              buttonRow({IDC_CONNECT_COMMANDOK, IDC_CONNECT_COMMANDCANCEL})}),
         std::nullopt}); // sized in twips as a form

    c.on(IDC_CONNECT_COMMANDADD, Notify::Click, [this](const ControlEvent&) { add(); });
    c.on(IDC_CONNECT_COMMANDUP, Notify::Click, [this](const ControlEvent&) { move(-1); });
    c.on(IDC_CONNECT_COMMANDDOWN, Notify::Click, [this](const ControlEvent&) { move(1); });
    c.on(IDC_CONNECT_COMMANDREMOVE, Notify::Click, [this](const ControlEvent&) { remove(); });
    c.on(IDC_CONNECT_LISTCONNECTIONS, Notify::Click,
         [this](const ControlEvent&) { UpdateListButtons(); });
    c.on(IDC_CONNECT_COMMANDOK, Notify::Click, [this](const ControlEvent&) { ok(); });
    c.on(IDC_CONNECT_COMMANDCANCEL, Notify::Click,
         [this](const ControlEvent&) { unload(UnloadMode::Code); });
    c.on(IDC_CONNECT_OPTIONSERIAL, Notify::Click, [this](const ControlEvent&) {
        ShowSerialControls(true);
        controls().setDefaultButton(IDC_CONNECT_COMMANDADD);
    });
    c.on(IDC_CONNECT_OPTIONIP, Notify::Click, [this](const ControlEvent&) {
        ShowSerialControls(false);
        controls().setDefaultButton(IDC_CONNECT_COMMANDADD);
    });
    for (const ControlId id : {IDC_CONNECT_COMBOCOMMPORT, IDC_CONNECT_COMBOSPEED}) {
        c.on(id, Notify::SetFocus, [this](const ControlEvent&) { editorGotFocus(); });
    }

    numberBox_.initProperties();
    numberBox_.setMaxNumber(kTcpPortMax);
    ipBox_.initProperties();
    // The result is dropped here; ipBoxLostFocus is where a failed check sends the focus back.
    ipBox_.events.enterPressed = [this](int16_t&) { (void)ValidateIPText(ipBox_.text()); };
}

void FormConnect::addListButtonPictures() {
    for (const ListButtonPicture& p : kListButtonPictures) {
        const std::optional<std::string> file =
            writePicture(p.file, kPictureWidth, kPictureHeight, [&p](int32_t x, int32_t y) {
                return p.drawn(x, y) ? p.colour : kPictureKey;
            });
        if (file) {
            // The button is given a pointer to the image list, which is therefore a member that
            // lives as long as the form.
            controls().setButtonImage(p.button, &listButtonPictures_,
                                      listButtonPictures_.addFile(*file));
        } else {
            controls().setText(p.button, p.text);
        }
    }
}

std::string FormConnect::helpFilePath() const { return componentHelpFile(); }

void FormConnect::onLoad() {
    ControlSet& c = controls();
    // Outside edit mode OK is disabled as well, so the lists can be looked at but not rewritten
    // from here.
    for (const ControlId id : {IDC_CONNECT_COMMANDOK, IDC_CONNECT_COMMANDADD, IDC_CONNECT_COMMANDUP,
                               IDC_CONNECT_COMMANDDOWN, IDC_CONNECT_COMMANDREMOVE}) {
        c.setEnabled(id, editMode_);
    }
    // A new window each showing: its list and add controls start afresh.
    c.clearItems(IDC_CONNECT_LISTCONNECTIONS);
    c.setText(IDC_CONNECT_TEXTDESCRIPTION, "");
    ipBox_.initProperties();
    numberBox_.setText(kDefaultTcpPort);
    c.clearItems(IDC_CONNECT_COMBOCOMMPORT);
    for (const char* port : kCommPorts) {
        c.addItem(IDC_CONNECT_COMBOCOMMPORT, port);
    }
    c.setText(IDC_CONNECT_COMBOCOMMPORT, kDefaultCommPort);
    c.selectText(IDC_CONNECT_COMBOSPEED, kDefaultSpeed);
    c.setRadioIndex(IDC_CONNECT_OPTIONSERIAL, 1);
    // Called directly, so the right controls show whether or not setting the radio index from code
    // runs the click handler.
    ShowSerialControls(false);
    const com::Ref<ITarnboxList> whole = WholeList();
    for (int32_t i = 1; i <= whole->getCount(); ++i) {
        const com::Ref<ITarnbox> box = whole->Item(i);
        // Without messages a repeated entry is skipped silently: it shows once, and OK then writes
        // it back once. An IP line with a malformed address is still reported and left out.
        AddConnectionLine(box->getConnectionString(), box->getConnectChecked(), false);
    }
    UpdateListButtons();
}

void FormConnect::error(const std::string& text) {
    prompts().messageBox(text, kErrorTitle, MB_OK | MB_ICONSTOP);
}

// Adds a line unless its key is already listed or its IP address is malformed. "com 2 speed 9600"
// repeats "COM 2 Speed 9600", but the same port at 19200 is a different connection. The duplicate
// test comes first, so a repeated line is not checked for its address.
void FormConnect::AddConnectionLine(const std::string& text, bool checked, bool showMessages) {
    ControlSet& c = controls();
    const std::vector<std::string> words = splitTokens(text, " ");
    const std::string key = keyOf(words);
    // A line whose own key equals this one, whatever the case, is the same connection.
    for (int32_t i = 0; i < c.itemCount(IDC_CONNECT_LISTCONNECTIONS); ++i) {
        if (equalNoCase(keyOf(splitTokens(c.itemText(IDC_CONNECT_LISTCONNECTIONS, i), " ")), key)) {
            if (showMessages) {
                error("This entry " + key + " is already in the connection list.");
            }
            return;
        }
    }
    if (equalNoCase(word(words, kKind), "IP") && !CheckIPFormat(word(words, kAddress))) {
        error(kInvalidStoredIP);
        return;
    }
    const int32_t at = c.addItem(IDC_CONNECT_LISTCONNECTIONS, text);
    // Uses the index addItem returned, so the mark lands on the new line wherever the list put it.
    c.setItemCheck(IDC_CONNECT_LISTCONNECTIONS, at, checked ? 1 : 0);
}

// Builds the first four words of a line, or reports the faulty field and returns nothing. The
// words "Speed" and "Port" occupy position 2, which puts the number at position 3, where
// connectionOf reads it.
std::optional<std::string> FormConnect::lineFromAddControls() {
    ControlSet& c = controls();
    if (c.radioIndex(IDC_CONNECT_OPTIONSERIAL) == 0) {
        const std::vector<std::string> words = splitTokens(c.text(IDC_CONNECT_COMBOCOMMPORT), " ");
        // Text can be typed into this box, so its form is checked: "COM 12" passes although it is
        // not offered, while "COM12" is a single word and fails.
        if (words.size() != 2 || !equalNoCase(words[0], "COM") ||
            !portNumber(words[1], std::numeric_limits<int32_t>::max())) {
            error(kInvalidCommPort);
            return std::nullopt;
        }
        return words[0] + " " + words[1] + " Speed " + c.text(IDC_CONNECT_COMBOSPEED);
    }
    // Only the port is checked here; the address is left to AddConnectionLine, which also sees the
    // stored lines.
    if (!portNumber(numberBox_.text(), kTcpPortLast)) {
        error(kInvalidTcpPort);
        return std::nullopt;
    }
    return "IP " + ipBox_.text() + " Port " + numberBox_.text();
}

void FormConnect::add() {
    if (const std::optional<std::string> line = lineFromAddControls()) {
        // A new line starts out checked, and a refusal is shown because the user asked for this
        // entry.
        AddConnectionLine(*line + kSeparator + controls().text(IDC_CONNECT_TEXTDESCRIPTION), true,
                          true);
    }
    // A line added at the end can make Down possible for a selected line that was last until now.
    UpdateListButtons();
}

void FormConnect::move(int32_t by) {
    ControlSet& c = controls();
    const int32_t k = c.selection(IDC_CONNECT_LISTCONNECTIONS);
    const int32_t n = c.itemCount(IDC_CONNECT_LISTCONNECTIONS);
    if (k < 0 || k + by < 0 || k + by >= n) {
        return;
    }
    // Rebuild the list with the line in its new place, keeping every check mark.
    std::vector<std::pair<std::string, int32_t>> lines;
    for (int32_t i = 0; i < n; ++i) {
        lines.emplace_back(c.itemText(IDC_CONNECT_LISTCONNECTIONS, i),
                           c.state(IDC_CONNECT_LISTCONNECTIONS).items[size_t(i)].check);
    }
    std::swap(lines[size_t(k)], lines[size_t(k + by)]);
    c.clearItems(IDC_CONNECT_LISTCONNECTIONS);
    // The lines go straight back in without AddConnectionLine, as they were tested when first
    // added and a move must not drop or report one.
    for (const auto& [text, check] : lines) {
        c.setItemCheck(IDC_CONNECT_LISTCONNECTIONS, c.addItem(IDC_CONNECT_LISTCONNECTIONS, text),
                       check);
    }
    // The selection follows the moved line, so pressing the same button again moves it further.
    c.setSelection(IDC_CONNECT_LISTCONNECTIONS, k + by);
    UpdateListButtons();
}

void FormConnect::remove() {
    ControlSet& c = controls();
    const int32_t k = c.selection(IDC_CONNECT_LISTCONNECTIONS);
    if (k >= 0) {
        c.removeItem(IDC_CONNECT_LISTCONNECTIONS, k);
    }
    UpdateListButtons();
}

void FormConnect::UpdateListButtons() {
    ControlSet& c = controls();
    const int32_t k = c.selection(IDC_CONNECT_LISTCONNECTIONS);
    const int32_t n = c.itemCount(IDC_CONNECT_LISTCONNECTIONS);
    // Of three lines, the first allows Down and Remove, the middle one all three, and the last Up
    // and Remove. Without a selection k is negative and all three buttons are off.
    c.setEnabled(IDC_CONNECT_COMMANDUP, editMode_ && k >= 1);
    c.setEnabled(IDC_CONNECT_COMMANDDOWN, editMode_ && k >= 0 && k < n - 1);
    c.setEnabled(IDC_CONNECT_COMMANDREMOVE, editMode_ && k >= 0);
}

void FormConnect::ShowSerialControls(bool serial) {
    ControlSet& c = controls();
    for (const ControlId id : {IDC_CONNECT_LABELCOMMPORT, IDC_CONNECT_COMBOCOMMPORT,
                               IDC_CONNECT_LABELCOMMSPEED, IDC_CONNECT_COMBOSPEED}) {
        c.setVisible(id, serial);
    }
    // The view shows the two editors with their labels.
    for (const ControlId id : {IDC_CONNECT_LABELIP, IDC_CONNECT_LABELPORT}) {
        c.setVisible(id, !serial);
    }
}

// Makes Enter add the connection being entered once one of the editing controls has the focus.
void FormConnect::editorGotFocus() { controls().setDefaultButton(IDC_CONNECT_COMMANDADD); }

void FormConnect::ipBoxLostFocus(const std::string& takerName) {
    // Leaving for Cancel or OK skips the check, so a half-typed address does not keep the dialog
    // open; OK reads the listed lines and not this box. The names must match those given to the
    // buttons in the constructor.
    if (equalNoCase(takerName, "CommandCancel") || equalNoCase(takerName, "CommandOK")) {
        return;
    }
    // The check runs first in either case. giveIPBoxFocus can be unset, so it is tested before the
    // call.
    if (!ValidateIPText(ipBox_.text()) && giveIPBoxFocus) {
        giveIPBoxFocus();
    }
}

// With an open connection in either list, OK does nothing and the dialog stays. Otherwise the
// lines are parsed, and a number that does not fit is reported with the dialog still open, so the
// line can be removed.
void FormConnect::ok() {
    // Neither list is emptied while either holds a connected chassis.
    if (anyOpen(ConnectList()) || anyOpen(WholeList())) {
        return;
    }
    try {
        GetSelectedTBXList();
    } catch (const ck::Error&) {
        error(kInvalidTcpPort); // a stored line whose port does not fit; the lists are as they were
        return;
    }
    unload(UnloadMode::Code);
}

// Replaces the contents of both lists with new objects made from the lines, in line order. A
// reference a client still holds to an earlier connection no longer refers to a member of these
// lists.
void FormConnect::GetSelectedTBXList() {
    // Every connection is made before either list changes, so a line that does not fit leaves
    // both lists as they were.
    const ControlSet& c = controls();
    std::vector<NewConnection> made;
    for (int32_t i = 0; i < c.itemCount(IDC_CONNECT_LISTCONNECTIONS); ++i) {
        const bool checked = c.state(IDC_CONNECT_LISTCONNECTIONS).items[size_t(i)].check != 0;
        made.push_back(
            {connectionOf(c.itemText(IDC_CONNECT_LISTCONNECTIONS, i), checked), checked});
    }
    const com::Ref<ITarnboxList> whole = WholeList();
    const com::Ref<ITarnboxList> connect = ConnectList();
    if (!connect->RemoveAll() || !whole->RemoveAll()) {
        return;
    }
    for (const NewConnection& n : made) {
        // The same object is handed to both lists, so a checked connection is not built twice.
        // Three lines with the first and third checked give three entries in the whole list and
        // two in the connect list.
        whole->Add(n.box);
        if (n.checked) {
            connect->Add(n.box);
        }
    }
}

// One form serves all callers and is created on the first call. Its fields outlast a showing,
// which is why onLoad resets the list and the add controls.
FormConnect& formConnect() {
    static FormConnect form;
    return form;
}

} // namespace connkit

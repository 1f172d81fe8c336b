/*
 * Builds the WAN port dialog, fills it from the working copy WorkFrameRelay and writes the
 * controls back on OK. The constructor declares the controls of five tab pages and then attaches
 * the handlers; onLoad fills the lists, shows the fields and applies the enabling rules; CommandOK
 * runs the matching store methods. Each control belongs to the control set of its page, which
 * set() finds from the control id. Either the V.35 line or the T1/E1 line is in use for the life
 * of the form, and just that line is loaded and stored. The IP addresses and the echo request flag
 * do not wait for OK: their handlers write them while the dialog is open.
 */
#include "benchgui/wanatmsetup/wan_frm.h"

#include "benchgui/core/conversion_helpers.h"
#include "benchgui/mainwin/input_filters.h"
#include "benchgui/mainwin/line_rates.h"
#include "benchgui/wanatmsetup/channel_frm.h"
#include "benchgui/wanatmsetup/form_auth.h"
#include "benchgui/wanatmsetup/wan_fields.h"

#include "tbx/ck/conversions.h"
#include "tbx/ck/error.h"

#include <algorithm>

namespace benchgui {

using tbxui::ControlEvent;
using tbxui::ControlId;
using tbxui::ControlKind;
using tbxui::ControlSet;
using tbxui::Notify;

namespace {

// The position of a caption is the tab's item number, and kPageLeads and kPageLmp are used as such
// numbers to hide tabs. The order here has to follow the page constants.
constexpr const char* kTabCaptions[kWanPageCount] = {"En&capsulation(FR only)", "&Line",
                                                     "&EIA Leads", "L&MP", "&Addresses"};

// In these lists the position of an entry decides the code that is stored, so entries must not be
// reordered or inserted without care for saved values. Loopback, framing, coding and clocking use
// the position itself: "Remote" is 2. Buildout and encoding add a first code to it.
constexpr const char* kLoopbacks[] = {"Disabled", "Local", "Remote"};
// Codes run from kT1FirstBuildout: "<= 133 Feet" is 2 and "-22.5 dB", at position 7, is 9. The E1
// list below starts at 1, so "CAT-5 Hi-Loss 120 ohm" is 4. The same code therefore means different
// things on the two kinds of line.
constexpr const char* kT1Buildouts[] = {"<= 133 Feet",        "> 133, <= 266 Feet",
                                        "> 266, <= 399 Feet", "> 399, <= 533 Feet",
                                        "> 533, <= 655 Feet", "-7.5 dB",
                                        "-15.0 dB",           "-22.5 dB"};
constexpr const char* kE1Buildouts[] = {"Coax Normal 75 ohm", "Coax Hi-Loss 75 ohm",
                                        "CAT-5 Normal 120 ohm", "CAT-5 Hi-Loss 120 ohm"};
constexpr const char* kT1Framings[] = {"D4", "ESF"};
constexpr const char* kE1Framings[] = {"CRC4 Disable", "CRC4 Enable"};
constexpr const char* kT1Codings[] = {"AMI", "B8ZS"};
constexpr const char* kE1Codings[] = {"AMI", "HDB3"};
constexpr const char* kClockings[] = {"Loop Timed", "Internal"};
constexpr const char* kEncodings[] = {"NRZ", "NRZI"};
// The first entry doubles as the "off" value in EnableLMPControls and as the choice of the Default
// button. storeCommon finds the code by searching for the text, with the last entry standing for
// kLmpOther.
constexpr const char* kProtocols[] = {"Disabled", "LMI", "T1.617 Annex D", "Q.933 Annex A"};
constexpr const char* kPortTypes[] = {"UNI DTE", "UNI DCE"};
// "None" is stored as 0 and "Routed" as 2, its position plus one. Code 1 is never written by
// storeCommon; when loaded it shows as "None", and so becomes 0 on OK.
constexpr const char* kEncapTypes[] = {"None", "Routed"};

// Runs parallel to kLeadFields: entry i names the field that entry i there points to. The first
// four go into the DCE frame and the next four into the DTE frame, so a swap inside one array
// alone would label the wrong signal.
constexpr const char* kLeadLabels[kWanLeadCount] = {
    "DSR:", "CTS:", "DCD:", "TM:", "DTR:", "RTS:", "RL:", "LL:"};
constexpr uint8_t FRLineCfg::*kLeadFields[kWanLeadCount] = {
    &FRLineCfg::ucDsrOn, &FRLineCfg::ucCtsOn, &FRLineCfg::ucDcdOn, &FRLineCfg::ucTmOn,
    &FRLineCfg::ucDtrOn, &FRLineCfg::ucRtsOn, &FRLineCfg::ucRdlOn, &FRLineCfg::ucLlbOn};
constexpr int32_t kLeadsPerFrame = 4;

// Each lead takes three consecutive ids: label, "On" button, "Off" button. For DCD, lead 2, these
// are IDC_WAN_LEADS + 6, + 7 and + 8. The ids after IDC_WAN_LEADS must stay free for them.
ControlId leadLabel(int32_t i) { return ControlId(IDC_WAN_LEADS + 3 * i); }
ControlId leadOn(int32_t i) { return leadLabel(i) + 1; }
ControlId leadOff(int32_t i) { return leadLabel(i) + 2; }

// The link-management defaults of "&Default".
constexpr char kDefaultFull[] = "6";
constexpr char kDefaultMonitored[] = "4";
constexpr char kDefaultLink[] = "10";
constexpr char kDefaultPolling[] = "15";

// FlagsChanged holds the inter frame flags between these two bounds, the range that the field's
// label names.
constexpr double kFewestFlags = 1;
constexpr double kMostFlags = 127;
constexpr double kKbps = 1000;
// The code of the first buildout entry. It is subtracted on load and added on store, and both
// places choose between the T1 and E1 constant by t1_, so they have to change together.
constexpr uint8_t kT1FirstBuildout = 2;
constexpr uint8_t kE1FirstBuildout = 1;
constexpr uint8_t kProtoFrameRelay = 1;
constexpr uint8_t kProtoPpp = 2;
constexpr uint8_t kLmpOther = 3;
constexpr int32_t kMostChecks = 2; // unchecked, checked, greyed

// Clears first, so that filling a list a second time does not double its entries.
void fill(ControlSet& c, ControlId id, std::span<const char* const> texts) {
    c.clearItems(id);
    for (const char* t : texts) {
        c.addItem(id, t);
    }
}

// A flag byte as its check box: 1 checked, 0 otherwise; and back.
uint8_t flagOf(bool on) { return on ? 1 : 0; }

} // namespace

// lineIsT1E1 already decides the layout while the line page is being declared, so the kind of line
// must be known at construction and cannot change later. The handlers come last because they are
// attached to controls that the declare methods add. No port value is shown yet; that is left to
// onLoad.
WanFrm::WanFrm(PortSetup& portSetup, ConfigFile& config, const MessagePrompt& prompt,
               WanFrmHost host, bool t1, bool e1)
    : portSetup_(portSetup), config_(config), prompt_(prompt), host_(std::move(host)), t1_(t1),
      e1_(e1) {
    setCaption(kWanCaption);
    setBorder(tbxui::FormBorder::Fixed);
    ControlSet& c = controls();
    c.add(IDC_WAN_SSTAB1, ControlKind::Tab);
    for (const char* caption : kTabCaptions) {
        c.addItem(IDC_WAN_SSTAB1, caption);
    }
    c.add(IDC_WAN_COMMANDOK, ControlKind::Button, "OK").name = "CommandOK";
    c.add(IDC_WAN_COMMANDCANCEL, ControlKind::Button, "Cancel").name = "CommandCancel";
    c.setDefaultButton(IDC_WAN_COMMANDOK);
    c.setCancelButton(IDC_WAN_COMMANDCANCEL);
    using namespace tbxui;
    c.setLayout({column({control(IDC_WAN_SSTAB1), slot(IDC_WAN_PAGES).stretched(1),
                         buttonRow({IDC_WAN_COMMANDOK, IDC_WAN_COMMANDCANCEL})}),
                 std::nullopt});
    declareEncapPage();
    declareLinePage();
    declareLeadsPage();
    declareLmpPage();
    declareAddressPage();
    installHandlers();
    installBoxes();
}

// Ids are handed out in blocks of kWanPageIdStep. Ids below one step divide to 0 and give -1, the
// form's own set with the tab and the OK and Cancel buttons; ids from one step up to just below
// two steps give page 0.
int32_t WanFrm::pageOf(ControlId id) { return int32_t(id / kWanPageIdStep) - 1; }

// Most code goes through this rather than through controls(), since a control on a page is unknown
// to the form's own set. A new control needs an id from the block of its page, or it is looked up
// in the wrong set.
ControlSet& WanFrm::set(ControlId id) {
    const int32_t p = pageOf(id);
    return p < 0 ? controls() : pages_.at(size_t(p));
}

// The texts given here are starting values; loadPpp replaces the seven numbers, both addresses and
// the two echo values with those of the working copy. The two check boxes start checked, and that
// state stays when the stored value is not a valid check state.
void WanFrm::declareEncapPage() {
    ControlSet& c = page(kPageEncap);
    c.add(IDC_WAN_OPTIONFRAMERELAY, ControlKind::Radio, "Frame Relay");
    c.add(IDC_WAN_OPTIONPPP, ControlKind::Radio, "PPP");
    c.addRadioGroup({IDC_WAN_OPTIONFRAMERELAY, IDC_WAN_OPTIONPPP});
    // Frame Relay is on from the start. Loading a Frame Relay port therefore changes no radio
    // state, which is why loadCommon calls ChooseFrameRelay itself.
    c.setCheck(IDC_WAN_OPTIONFRAMERELAY, 1);
    c.add(IDC_WAN_CHECKENABLELCP, ControlKind::Check, "Enable LCP").check = 1;
    const struct {
        ControlId id;
        const char* initial;
    } numbers[] = {
        {IDC_WAN_TEXTMRU, "1500"},       {IDC_WAN_TEXTMAXCONFIG, "10"},
        {IDC_WAN_TEXTMAXFAILURE, "5"},   {IDC_WAN_TEXTMAXTERMIN, "2"},
        {IDC_WAN_TEXTMAGICNUM, "2"},     {IDC_WAN_TEXTRETRYCOUNT, "1"},
        {IDC_WAN_TEXTRESTARTTIMER, "3"},
    };
    for (const auto& n : numbers) {
        c.add(n.id, ControlKind::Edit, n.initial);
    }
    c.add(IDC_WAN_COMMANDAUTHENTICATE, ControlKind::Button, "Authenticate...");
    c.add(IDC_WAN_COMMANDOPENLCP, ControlKind::Button, "Open LCP").enabled = false;
    c.add(IDC_WAN_COMMANDCLOSELCP, ControlKind::Button, "Close LCP").enabled = false;
    c.add(IDC_WAN_CHECKENABLEIP, ControlKind::Check, "Enable IP").check = 1;
    c.add(IDC_WAN_LABELLOCALIP, ControlKind::Static, "Local IP:");
    c.add(IDC_WAN_TEXTLOCALIP, ControlKind::Edit, "000.000.000.000");
    c.add(IDC_WAN_LABELPEERIP, ControlKind::Static, "Peer IP:");
    c.add(IDC_WAN_TEXTPEERIP, ControlKind::Edit, "000.000.000.000");
    c.add(IDC_WAN_CHECKECHOREQUEST, ControlKind::Check, "Echo Request");
    c.add(IDC_WAN_LABELFREQ, ControlKind::Static, "Freq.(sec):");
    c.add(IDC_WAN_TEXTFREQ, ControlKind::Edit, "1");
    c.add(IDC_WAN_LABELERROR, ControlKind::Static, "Error:");
    c.add(IDC_WAN_TEXTERROR, ControlKind::Edit, "0");
    // The group is taken by id range. A control whose id is placed between these two becomes part
    // of the frame and is hidden with it when Frame Relay is chosen.
    c.defineGroup("FramePPP", c.idsFromTo(IDC_WAN_CHECKENABLELCP, IDC_WAN_COMMANDCLOSELCP));
    using namespace tbxui;
    c.setLayout(
        {column({row({control(IDC_WAN_OPTIONFRAMERELAY), control(IDC_WAN_OPTIONPPP), stretch()}),
                 row({column({control(IDC_WAN_CHECKENABLELCP),
                              grid({field("MRU:", IDC_WAN_TEXTMRU).at(0, 0),
                                    field("MaxConfig:", IDC_WAN_TEXTMAXCONFIG).at(0, 2),
                                    field("MaxFailure:", IDC_WAN_TEXTMAXFAILURE).at(1, 0),
                                    field("MaxTermin:", IDC_WAN_TEXTMAXTERMIN).at(1, 2),
                                    field("MagicNum:", IDC_WAN_TEXTMAGICNUM).at(2, 0),
                                    field("RetryCount", IDC_WAN_TEXTRETRYCOUNT).at(2, 2),
                                    field("RestartTimer:", IDC_WAN_TEXTRESTARTTIMER).at(3, 0)}),
                              buttonRow({IDC_WAN_COMMANDAUTHENTICATE, IDC_WAN_COMMANDOPENLCP,
                                         IDC_WAN_COMMANDCLOSELCP})}),
                      column({group("IP", column({control(IDC_WAN_CHECKENABLEIP),
                                                  grid({fieldOfStatic(IDC_WAN_LABELLOCALIP,
                                                                      IDC_WAN_TEXTLOCALIP),
                                                        fieldOfStatic(IDC_WAN_LABELPEERIP,
                                                                      IDC_WAN_TEXTPEERIP)})})),
                              group("Echo", column({control(IDC_WAN_CHECKECHOREQUEST),
                                                    grid({fieldOfStatic(IDC_WAN_LABELFREQ,
                                                                        IDC_WAN_TEXTFREQ),
                                                          fieldOfStatic(IDC_WAN_LABELERROR,
                                                                        IDC_WAN_TEXTERROR)})}))})}),
                 stretch()}),
         std::nullopt});
}

// Controls for both kinds of line are added whatever the port is, because installHandlers and
// installBoxes attach to both sets without asking. The kind of line decides which group is visible
// and which controls enter the layout.
void WanFrm::declareLinePage() {
    ControlSet& c = page(kPageLine);
    // Two radio buttons of one group.
    const auto radioPair = [&c](ControlId first, const char* firstText, ControlId second,
                                const char* secondText) {
        c.add(first, ControlKind::Radio, firstText);
        c.add(second, ControlKind::Radio, secondText);
        c.addRadioGroup({first, second});
    };
    radioPair(IDC_WAN_OPTIONDTE, "DTE", IDC_WAN_OPTIONDCE, "DCE");
    radioPair(IDC_WAN_OPTIONTXINTERNAL, "Internal", IDC_WAN_OPTIONTXEXTERNAL, "External");
    radioPair(IDC_WAN_OPTIONRXINTERNAL, "Internal", IDC_WAN_OPTIONRXEXTERNAL, "External");
    radioPair(IDC_WAN_OPTIONTXRISING, "Rising Edge", IDC_WAN_OPTIONTXFALLING, "Falling Edge");
    radioPair(IDC_WAN_OPTIONRXRISING, "Rising Edge", IDC_WAN_OPTIONRXFALLING, "Falling Edge");
    c.add(IDC_WAN_COMBOLINERATE, ControlKind::ComboList);
    c.add(IDC_WAN_COMBOENCODING35, ControlKind::ComboList);
    c.add(IDC_WAN_TEXTINTERFLAGS35, ControlKind::Edit);
    c.add(IDC_WAN_CHECKCRC35, ControlKind::Check, "CRC Enabled");
    radioPair(IDC_WAN_OPTIONCRC1635, "CRC16", IDC_WAN_OPTIONCRC3235, "CRC32");
    c.add(IDC_WAN_CHECKZEROINSDEL35, ControlKind::Check, "Zero Insertion/Deletion");
    radioPair(IDC_WAN_OPTIONCSU, "CSU/DSU", IDC_WAN_OPTIONNET, "NET");
    for (const ControlId id :
         {IDC_WAN_COMBOLOOPBACK, IDC_WAN_COMBOBUILDOUT, IDC_WAN_COMBOFRAMING,
          IDC_WAN_COMBOLINECODING, IDC_WAN_COMBOCLOCKING, IDC_WAN_COMBOENCODINGT1E1}) {
        c.add(id, ControlKind::ComboList);
    }
    c.add(IDC_WAN_TEXTINTERFLAGST1E1, ControlKind::Edit);
    c.add(IDC_WAN_CHECKCRCT1E1, ControlKind::Check, "CRC Enabled");
    radioPair(IDC_WAN_OPTIONCRC16T1E1, "CRC16", IDC_WAN_OPTIONCRC32T1E1, "CRC32");
    c.add(IDC_WAN_CHECKZEROINSDELT1E1, ControlKind::Check, "Zero Insertion/Deletion");
    c.add(IDC_WAN_BUTTONCHANNELT1E1, ControlKind::Button, "Channel...");
    // Both frames are cut out by id range, so the ids of the V.35 controls must stay together from
    // OPTIONDTE to CHECKZEROINSDEL35, and those of T1/E1 from OPTIONCSU to the channel button.
    c.defineGroup("FrameV35Line", c.idsFromTo(IDC_WAN_OPTIONDTE, IDC_WAN_CHECKZEROINSDEL35));
    c.defineGroup("FrameT1E1Line", c.idsFromTo(IDC_WAN_OPTIONCSU, IDC_WAN_BUTTONCHANNELT1E1));
    // The other line's frame is never shown: its controls take no room.
    c.setGroupVisible(lineIsT1E1() ? "FrameV35Line" : "FrameT1E1Line", false);
    using namespace tbxui;
    const auto pair = [](const char* title, ControlId a, ControlId b) {
        return group(title, column({control(a), control(b)}));
    };
    // The two layouts share this node; it holds the flags box of the line in use.
    const LayoutNode flags =
        field("Min. Inter Frame Flags (1-127):",
              lineIsT1E1() ? IDC_WAN_TEXTINTERFLAGST1E1 : IDC_WAN_TEXTINTERFLAGS35);
    if (lineIsT1E1()) {
        c.setLayout(
            {column(
                 {row({pair("Line Physical &Mode", IDC_WAN_OPTIONCSU, IDC_WAN_OPTIONNET),
                       group("&Line Parameters",
                             grid({field("Loopback:", IDC_WAN_COMBOLOOPBACK),
                                   field("Line Buildout:", IDC_WAN_COMBOBUILDOUT),
                                   field("Line Framing:", IDC_WAN_COMBOFRAMING),
                                   field("Line Coding:", IDC_WAN_COMBOLINECODING),
                                   field("Transmit Clock source:", IDC_WAN_COMBOCLOCKING)}))
                           .stretched(1)}),
                  group("&Other", row({grid({field("Encoding:", IDC_WAN_COMBOENCODINGT1E1), flags}),
                                       column({control(IDC_WAN_CHECKCRCT1E1),
                                               row({control(IDC_WAN_OPTIONCRC16T1E1),
                                                    control(IDC_WAN_OPTIONCRC32T1E1)}),
                                               control(IDC_WAN_CHECKZEROINSDELT1E1),
                                               buttonRow({IDC_WAN_BUTTONCHANNELT1E1})})})),
                  stretch()}),
             std::nullopt});
        return;
    }
    c.setLayout(
        {column({row({pair("Line Physical &Mode", IDC_WAN_OPTIONDTE, IDC_WAN_OPTIONDCE),
                      group("&Line Clock",
                            column({row({pair("Tx Clock Src", IDC_WAN_OPTIONTXINTERNAL,
                                              IDC_WAN_OPTIONTXEXTERNAL),
                                         pair("Rx Clock Src", IDC_WAN_OPTIONRXINTERNAL,
                                              IDC_WAN_OPTIONRXEXTERNAL),
                                         pair("Tx Clock Polarity", IDC_WAN_OPTIONTXRISING,
                                              IDC_WAN_OPTIONTXFALLING),
                                         pair("Rx Clock Polarity", IDC_WAN_OPTIONRXRISING,
                                              IDC_WAN_OPTIONRXFALLING)}),
                                    grid({field("Line Rate (kbps):", IDC_WAN_COMBOLINERATE)})}))
                          .stretched(1)}),
                 group("&Other", row({grid({field("Encoding:", IDC_WAN_COMBOENCODING35), flags}),
                                      column({control(IDC_WAN_CHECKCRC35),
                                              row({control(IDC_WAN_OPTIONCRC1635),
                                                   control(IDC_WAN_OPTIONCRC3235)}),
                                              control(IDC_WAN_CHECKZEROINSDEL35)})})),
                 stretch()}),
         std::nullopt});
}

// The "On" and "Off" headings are plain labels, and the radio buttons below them carry no text of
// their own. Each lead is a radio group by itself, so setting one lead does not clear another.
void WanFrm::declareLeadsPage() {
    ControlSet& c = page(kPageLeads);
    c.add(IDC_WAN_LABELDCEON, ControlKind::Static, "On");
    c.add(IDC_WAN_LABELDCEOFF, ControlKind::Static, "Off");
    c.add(IDC_WAN_LABELDTEON, ControlKind::Static, "On");
    c.add(IDC_WAN_LABELDTEOFF, ControlKind::Static, "Off");
    for (int32_t i = 0; i < kWanLeadCount; ++i) {
        c.add(leadLabel(i), ControlKind::Static, kLeadLabels[i]);
        c.add(leadOn(i), ControlKind::Radio);
        c.add(leadOff(i), ControlKind::Radio);
        c.addRadioGroup({leadOn(i), leadOff(i)});
    }
    using namespace tbxui;
    // Lays out one frame as a grid: headings in row 0, then one row for each lead. Lead 5, "RTS:",
    // belongs to the DTE frame with first = 4 and lands in row 5 - 4 + 1 = 2. The label is in
    // column 0 and the buttons stand under their headings in columns 1 and 2.
    const auto frame = [](const char* title, ControlId on, ControlId off, int32_t first) {
        std::vector<LayoutNode> cells = {control(on).at(0, 1), control(off).at(0, 2)};
        for (int32_t i = first; i < first + kLeadsPerFrame; ++i) {
            const int32_t r = i - first + 1;
            cells.push_back(control(leadLabel(i)).at(r, 0));
            cells.push_back(control(leadOn(i)).at(r, 1));
            cells.push_back(control(leadOff(i)).at(r, 2));
        }
        return group(title, grid(std::move(cells)));
    };
    c.setLayout(
        {column({row({frame("DCE", IDC_WAN_LABELDCEON, IDC_WAN_LABELDCEOFF, 0),
                      frame("DTE", IDC_WAN_LABELDTEON, IDC_WAN_LABELDTEOFF, kLeadsPerFrame)}),
                 stretch()}),
         std::nullopt});
}

// Both lists hold fixed texts, so they are filled once here; loadCommon then has entries to select
// from.
void WanFrm::declareLmpPage() {
    ControlSet& c = page(kPageLmp);
    c.add(IDC_WAN_COMBOPROTOCOL, ControlKind::ComboList);
    fill(c, IDC_WAN_COMBOPROTOCOL, kProtocols);
    c.add(IDC_WAN_COMBOPORTTYPE, ControlKind::ComboList);
    fill(c, IDC_WAN_COMBOPORTTYPE, kPortTypes);
    c.add(IDC_WAN_TEXTDTEFULL, ControlKind::Edit);
    c.add(IDC_WAN_TEXTMONITORED, ControlKind::Edit);
    c.add(IDC_WAN_TEXTDTELINK, ControlKind::Edit);
    c.add(IDC_WAN_SPINBUTTONDTE, ControlKind::SpinButton);
    c.add(IDC_WAN_LABELDTESEC, ControlKind::Static, "(sec)");
    c.add(IDC_WAN_TEXTDCEPOLLING, ControlKind::Edit);
    c.add(IDC_WAN_SPINBUTTONDCE, ControlKind::SpinButton);
    c.add(IDC_WAN_LABELDCESEC, ControlKind::Static, "(sec)");
    c.add(IDC_WAN_BUTTONLMPDEFAULT, ControlKind::Button, "&Default");
    using namespace tbxui;
    // The two timers are the fifth and sixth fields, rows 4 and 5 counted from 0. Their "(sec)"
    // labels are placed by those numbers, so a field inserted above the timers means changing 4
    // and 5 as well.
    c.setLayout(
        {column({grid({field("Link Management Protocol:", IDC_WAN_COMBOPROTOCOL).at(-1, 0),
                       field("Logical Port Type:", IDC_WAN_COMBOPORTTYPE).at(-1, 0),
                       field("DTE Full Polling Cycle (N391/nN1):", IDC_WAN_TEXTDTEFULL).at(-1, 0),
                       field("Monitored Events Count (N393/nN3):", IDC_WAN_TEXTMONITORED).at(-1, 0),
                       field("DTE Link Integrity Verification Timer (T391/nT1):",
                             IDC_WAN_TEXTDTELINK, IDC_WAN_SPINBUTTONDTE)
                           .at(-1, 0),
                       control(IDC_WAN_LABELDTESEC).at(4, 2),
                       field("DCE Polling Verification Timer (T392/nT2):", IDC_WAN_TEXTDCEPOLLING,
                             IDC_WAN_SPINBUTTONDCE)
                           .at(-1, 0),
                       control(IDC_WAN_LABELDCESEC).at(5, 2)}),
                 buttonRow({IDC_WAN_BUTTONLMPDEFAULT}), stretch()}),
         std::nullopt});
}

void WanFrm::declareAddressPage() {
    ControlSet& c = page(kPageAddresses);
    for (const ControlId id : {IDC_WAN_TEXTMAC, IDC_WAN_TEXTIP, IDC_WAN_TEXTNETMASK,
                               IDC_WAN_TEXTGATEWAY, IDC_WAN_TEXTPING}) {
        c.add(id, ControlKind::Edit);
    }
    // One row for each kind of periodic packet. The check box governs the other three controls of
    // its row through EnableByCheck; installHandlers and loadCommon list the same controls again,
    // so a new row needs entries there too.
    const struct {
        ControlId check, label, box, seconds;
        const char *checkText, *labelText;
    } periods[] = {
        {IDC_WAN_CHECKSENDPING, IDC_WAN_LABELONEPING, IDC_WAN_TEXTONEPING, IDC_WAN_LABELPINGSECONDS,
         "Send &Ping Packet", "One ping packet every"},
        {IDC_WAN_CHECKSENDSNMP, IDC_WAN_LABELONESNMP, IDC_WAN_TEXTONESNMP, IDC_WAN_LABELSNMPSECONDS,
         "Send S&NMP packet", "One SNMP packet every"},
        {IDC_WAN_CHECKSENDRIP, IDC_WAN_LABELONERIP, IDC_WAN_TEXTONERIP, IDC_WAN_LABELRIPSECONDS,
         "Send &RIP packet", "One RIP packet every"},
    };
    using namespace tbxui;
    std::vector<LayoutNode> rows = {
        grid({field("&MAC Address:", IDC_WAN_TEXTMAC), field("&IP Address:", IDC_WAN_TEXTIP),
              field("&Netmask:", IDC_WAN_TEXTNETMASK), field("&Gateway:", IDC_WAN_TEXTGATEWAY),
              field("Ping &Target:", IDC_WAN_TEXTPING)})};
    for (const auto& p : periods) {
        c.add(p.check, ControlKind::Check, p.checkText);
        c.add(p.label, ControlKind::Static, p.labelText);
        c.add(p.box, ControlKind::Edit);
        c.add(p.seconds, ControlKind::Static, "seconds");
        // The rows are collected in a vector because the periodic rows come from the loop; the
        // order of the push_back calls is the order on the page.
        rows.push_back(row(
            {control(p.check).stretched(1), control(p.label), control(p.box), control(p.seconds)}));
    }
    c.add(IDC_WAN_CHECKREPLY, ControlKind::Check, "Reply to all &ARP requests");
    c.add(IDC_WAN_COMBOENCAPTYPE, ControlKind::ComboList);
    fill(c, IDC_WAN_COMBOENCAPTYPE, kEncapTypes);
    rows.push_back(control(IDC_WAN_CHECKREPLY));
    rows.push_back(grid({field("&Encapsulation Type:", IDC_WAN_COMBOENCAPTYPE)}));
    rows.push_back(stretch());
    c.setLayout({column(std::move(rows)), std::nullopt});
}

// Connects buttons, radios and check boxes to their methods. Setting a check from code can raise
// the same Click as the user does, so these handlers may also run while onLoad fills the form;
// they must cope with a form that is partly loaded.
void WanFrm::installHandlers() {
    const auto on = [this](ControlId id, Notify what, std::function<void()> fn) {
        set(id).on(id, what, [fn = std::move(fn)](const ControlEvent&) { fn(); });
    };
    on(IDC_WAN_COMMANDOK, Notify::Click, [this] { CommandOK(); });
    on(IDC_WAN_COMMANDCANCEL, Notify::Click, [this] { CommandCancel(); });
    on(IDC_WAN_OPTIONFRAMERELAY, Notify::Click, [this] { ChooseFrameRelay(true); });
    on(IDC_WAN_OPTIONPPP, Notify::Click, [this] { ChooseFrameRelay(false); });
    // Both buttons lead to the same method, which reads the state of the DTE button to see which
    // of the two was chosen.
    on(IDC_WAN_OPTIONDTE, Notify::Click, [this] { ConfigClockOptions(); });
    on(IDC_WAN_OPTIONDCE, Notify::Click, [this] { ConfigClockOptions(); });
    on(IDC_WAN_CHECKCRC35, Notify::Click, [this] {
        EnableByCheck(IDC_WAN_CHECKCRC35, {IDC_WAN_OPTIONCRC1635, IDC_WAN_OPTIONCRC3235});
    });
    on(IDC_WAN_CHECKCRCT1E1, Notify::Click, [this] {
        EnableByCheck(IDC_WAN_CHECKCRCT1E1, {IDC_WAN_OPTIONCRC16T1E1, IDC_WAN_OPTIONCRC32T1E1});
    });
    // This one has its own method because it also stores the state, besides enabling the boxes
    // that depend on it.
    on(IDC_WAN_CHECKECHOREQUEST, Notify::Click, [this] { EchoRequestClicked(); });
    on(IDC_WAN_CHECKENABLEIP, Notify::Click, [this] {
        EnableByCheck(IDC_WAN_CHECKENABLEIP, {IDC_WAN_LABELLOCALIP, IDC_WAN_TEXTLOCALIP,
                                              IDC_WAN_LABELPEERIP, IDC_WAN_TEXTPEERIP});
    });
    on(IDC_WAN_CHECKSENDPING, Notify::Click, [this] {
        EnableByCheck(IDC_WAN_CHECKSENDPING,
                      {IDC_WAN_LABELONEPING, IDC_WAN_TEXTONEPING, IDC_WAN_LABELPINGSECONDS});
    });
    on(IDC_WAN_CHECKSENDSNMP, Notify::Click, [this] {
        EnableByCheck(IDC_WAN_CHECKSENDSNMP,
                      {IDC_WAN_LABELONESNMP, IDC_WAN_TEXTONESNMP, IDC_WAN_LABELSNMPSECONDS});
    });
    on(IDC_WAN_CHECKSENDRIP, Notify::Click, [this] {
        EnableByCheck(IDC_WAN_CHECKSENDRIP,
                      {IDC_WAN_LABELONERIP, IDC_WAN_TEXTONERIP, IDC_WAN_LABELRIPSECONDS});
    });
    on(IDC_WAN_COMBOPROTOCOL, Notify::Click, [this] { EnableLMPControls(); });
    on(IDC_WAN_BUTTONLMPDEFAULT, Notify::Click, [this] { ButtonLMPDefault(); });
    // The spin buttons hold no value themselves. They step the number in the text box, which
    // remains the one source that storeCommon reads.
    on(IDC_WAN_SPINBUTTONDTE, Notify::SpinUp, [this] { Spin(IDC_WAN_TEXTDTELINK, 1); });
    on(IDC_WAN_SPINBUTTONDTE, Notify::SpinDown, [this] { Spin(IDC_WAN_TEXTDTELINK, -1); });
    on(IDC_WAN_SPINBUTTONDCE, Notify::SpinUp, [this] { Spin(IDC_WAN_TEXTDCEPOLLING, 1); });
    on(IDC_WAN_SPINBUTTONDCE, Notify::SpinDown, [this] { Spin(IDC_WAN_TEXTDCEPOLLING, -1); });
    on(IDC_WAN_BUTTONCHANNELT1E1, Notify::Click, [this] { openChannels(); });
    on(IDC_WAN_COMMANDAUTHENTICATE, Notify::Click, [this] { openAuthentication(); });
}

// The checks, filters and focus rules of the text boxes.
void WanFrm::installBoxes() {
    // Installs a key filter on a box. The handler returns true even for a refused key, since the
    // refusal is done by locking the box. With marksChanged, an accepted key sets ConfigModified
    // at once, before OK; the MAC box and the four card address boxes use that.
    const auto filtered = [this](ControlId id,
                                 bool (*filter)(int32_t, int32_t, ControlSet&, ControlId),
                                 bool marksChanged) {
        ControlSet& c = set(id);
        c.setKeyFilter(id,
                       [this, &c, filter, marksChanged](ControlId box, const tbxui::KeyPress& key) {
                           // The filter locks the box for a refused key (and beeps).
                           if (filter(key.vk, key.shift ? 1 : 0, c, box) && marksChanged) {
                               config_.ConfigModified = kTrue;
                           }
                           return true;
                       });
    };
    const auto selectAll = [this](ControlId id) {
        ControlSet& c = set(id);
        c.on(id, Notify::SetFocus, [&c, id](const ControlEvent&) { SelectAllText(c, id); });
    };
    selectAll(IDC_WAN_TEXTINTERFLAGST1E1);
    filtered(IDC_WAN_TEXTINTERFLAGST1E1, FilterDigitKey, false);
    for (const ControlId id : {IDC_WAN_TEXTINTERFLAGST1E1, IDC_WAN_TEXTINTERFLAGS35}) {
        set(id).on(id, Notify::Change, [this, id](const ControlEvent&) { FlagsChanged(id); });
    }
    // These boxes share one treatment: select the text on entry, take digits, and check for a
    // negative number on leaving. The upper limit is not checked here but by the byte conversion
    // when OK stores them.
    for (const ControlId id :
         {IDC_WAN_TEXTDTEFULL, IDC_WAN_TEXTMONITORED, IDC_WAN_TEXTDTELINK, IDC_WAN_TEXTDCEPOLLING,
          IDC_WAN_TEXTONEPING, IDC_WAN_TEXTONESNMP, IDC_WAN_TEXTONERIP}) {
        selectAll(id);
        filtered(id, FilterDigitKey, false);
        set(id).on(id, Notify::KillFocus, [this, id](const ControlEvent&) { TimerLostFocus(id); });
    }
    selectAll(IDC_WAN_TEXTMAC);
    filtered(IDC_WAN_TEXTMAC, FilterHexKey, true);
    set(IDC_WAN_TEXTMAC).on(IDC_WAN_TEXTMAC, Notify::KillFocus, [this](const ControlEvent&) {
        MacLostFocus();
    });
    // The table below keeps raw pointers into this working copy, and the handlers hold them for as
    // long as the form exists. WorkFrameRelay may be given new contents meanwhile, but must stay
    // at the same place in memory.
    SCFrameRelay& w = portSetup_.WorkFrameRelay;
    // filteredIp stands for two things: the key filter, and marking the configuration as changed
    // while typing. The PPP addresses have neither, yet all six are parsed and stored in the same
    // way when their box loses focus.
    const struct {
        ControlId id;
        uint8_t* field;
        bool filteredIp;
    } addresses[] = {
        {IDC_WAN_TEXTIP, w.Card.ucIPAddress, true},
        {IDC_WAN_TEXTNETMASK, w.Card.ucNetmask, true},
        {IDC_WAN_TEXTGATEWAY, w.Card.ucDefaultGateway, true},
        {IDC_WAN_TEXTPING, w.Card.ucPingTargetAddress, true},
        {IDC_WAN_TEXTLOCALIP, w.PPPPaCfg.ucpppOurIPAddr, false},
        {IDC_WAN_TEXTPEERIP, w.PPPPaCfg.ucpppPeerIPAddr, false},
    };
    for (const auto& a : addresses) {
        if (a.filteredIp) {
            filtered(a.id, FilterIPKey, true);
        }
        set(a.id).on(a.id, Notify::KillFocus,
                     [this, id = a.id, field = a.field](const ControlEvent&) {
                         StoreIPAddress(id, std::span<uint8_t, 4>(field, 4));
                     });
    }
}

// Works together with the store methods, which skip a list without a selection: a loopback code of
// 7 shows no entry and is still 7 after OK, unless the user picks one.
void WanFrm::select(ControlId id, int32_t index) {
    if (!set(id).setSelection(id, index)) {
        set(id).setSelection(id, -1); // a code outside the list: no entry shows it
    }
}

// Gives an empty string when nothing is selected. Callers that compare the text must allow for it;
// storeCommon tests the selection first.
std::string WanFrm::selectedText(ControlId id) {
    const int32_t i = selected(id);
    return i < 0 ? std::string{} : set(id).itemText(id, i);
}

// Load.

void WanFrm::onLoad() {
    // Cleared before anything else, so that closing the dialog in any way other than CommandOK
    // leaves it false.
    portSetup_.DialogAccepted = kFalse;
    const PortInfoList ports = host_.ports ? host_.ports() : PortInfoList{};
    const int32_t n = portSetup_.CurrentPortIndex;
    // CurrentPortIndex counts from 1 while the list counts from 0: port 3 is ports[2]. An index
    // outside the list, or a host without a port function, keeps the plain caption from the
    // constructor.
    if (n >= 1 && n <= int32_t(ports.size())) {
        const PortInfo& port = ports[size_t(n - 1)];
        setCaption(std::string(kWanCaption) + "  -  " + GetPortLabel(port) + "  ( " +
                   port.cardModel + " )");
    }
    centreOnScreen();
    ControlSet& line = page(kPageLine);
    line.setGroupVisible("FrameT1E1Line", lineIsT1E1());
    line.setGroupEnabled("FrameT1E1Line", lineIsT1E1());
    line.setGroupVisible("FrameV35Line", !lineIsT1E1());
    line.setGroupEnabled("FrameV35Line", !lineIsT1E1());
    if (lineIsT1E1()) {
        // The leads belong to the V.35 line record. On T1/E1 they are neither loaded nor stored,
        // so their tab is hidden.
        controls().setItemVisible(IDC_WAN_SSTAB1, kPageLeads, false);
        // The lists must be filled before loadT1E1Line, which selects entries by position; in an
        // empty list every code would end up with no selection.
        fillT1E1Lists();
        loadT1E1Line();
    } else {
        loadV35Line();
    }
    // Comes after the line because it covers what both kinds of line share. It also ends in
    // ChooseFrameRelay, which settles whether the LMP tab and the PPP frame are visible.
    loadCommon();
    loadPpp();
    controls().setSelection(IDC_WAN_SSTAB1, kPageEncap);
}

// Loopback, clocking and encoding read the same for both lines; buildout, framing and coding
// differ. The choice by t1_ has to agree with the first buildout code used in loadT1E1Line and
// storeT1E1Line.
void WanFrm::fillT1E1Lists() {
    ControlSet& c = page(kPageLine);
    fill(c, IDC_WAN_COMBOLOOPBACK, kLoopbacks);
    if (t1_) {
        fill(c, IDC_WAN_COMBOBUILDOUT, kT1Buildouts);
        fill(c, IDC_WAN_COMBOFRAMING, kT1Framings);
        fill(c, IDC_WAN_COMBOLINECODING, kT1Codings);
    } else {
        fill(c, IDC_WAN_COMBOBUILDOUT, kE1Buildouts);
        fill(c, IDC_WAN_COMBOFRAMING, kE1Framings);
        fill(c, IDC_WAN_COMBOLINECODING, kE1Codings);
    }
    fill(c, IDC_WAN_COMBOCLOCKING, kClockings);
    fill(c, IDC_WAN_COMBOENCODINGT1E1, kEncodings);
}

// Shows the T1/E1 record; storeT1E1Line is its mirror. Two fields are stored in the negative:
// ucCrcOff and ucDataUnchanged are 0 when their box is checked. Any line mode other than 0 shows
// as NET and is written back as 1.
void WanFrm::loadT1E1Line() {
    const FRT1E1LineCfg& l = portSetup_.WorkFrameRelay.T1E1Line;
    check(IDC_WAN_OPTIONCSU, l.ucLineMode == 0);
    check(IDC_WAN_OPTIONNET, !checked(IDC_WAN_OPTIONCSU));
    select(IDC_WAN_COMBOLOOPBACK, l.ucLoopbackEnable);
    // The subtraction is done in int, so a code below the first one turns negative instead of
    // wrapping: T1 code 0 gives -2, which selects nothing. Code 7 gives 5, "-7.5 dB".
    select(IDC_WAN_COMBOBUILDOUT, l.ucLineBuildout - (t1_ ? kT1FirstBuildout : kE1FirstBuildout));
    select(IDC_WAN_COMBOFRAMING, l.ucLineFraming);
    select(IDC_WAN_COMBOLINECODING, l.ucLineCoding);
    select(IDC_WAN_COMBOCLOCKING, l.ucClocking);
    select(IDC_WAN_COMBOENCODINGT1E1, l.ucDataEncoding - 1);
    setText(IDC_WAN_TEXTINTERFLAGST1E1, NumberText(l.ucGapCtl));
    check(IDC_WAN_CHECKCRCT1E1, l.ucCrcOff == 0);
    check(l.ucUseCRC32 == 0 ? IDC_WAN_OPTIONCRC16T1E1 : IDC_WAN_OPTIONCRC32T1E1, true);
    check(IDC_WAN_CHECKZEROINSDELT1E1, l.ucDataUnchanged == 0);
    // Called directly because the check box may already have had the wanted state, in which case
    // no Click has set the CRC16 and CRC32 buttons.
    EnableByCheck(IDC_WAN_CHECKCRCT1E1, {IDC_WAN_OPTIONCRC16T1E1, IDC_WAN_OPTIONCRC32T1E1});
}

// Shows the V.35 record and the leads. The DTE/DCE choice is set first, as ConfigClockOptions
// derives the clock buttons from it; ucClocking itself is not read here, since the transmit clock
// source follows from the line mode.
void WanFrm::loadV35Line() {
    const FRLineCfg& l = portSetup_.WorkFrameRelay.Line;
    check(IDC_WAN_OPTIONDTE, l.ucLineMode == 0);
    check(IDC_WAN_OPTIONDCE, !checked(IDC_WAN_OPTIONDTE));
    ConfigClockOptions(); // a radio set by code that was already on raises nothing
    check(IDC_WAN_OPTIONTXRISING, l.ucClkPolarity == 0);
    check(IDC_WAN_OPTIONTXFALLING, !checked(IDC_WAN_OPTIONTXRISING));
    check(IDC_WAN_OPTIONRXRISING, l.ucRxClkPolarity == 0);
    check(IDC_WAN_OPTIONRXFALLING, !checked(IDC_WAN_OPTIONRXRISING));
    ControlSet& c = page(kPageLine);
    c.clearItems(IDC_WAN_COMBOLINERATE);
    FillFRLineRateCombo(c, IDC_WAN_COMBOLINERATE);
    // ulSpeed holds bits per second while the list is in kbps; storeV35Line multiplies by 1000 on
    // the way back.
    ShowRateKbps(c, IDC_WAN_COMBOLINERATE, int32_t(l.ulSpeed));
    fill(c, IDC_WAN_COMBOENCODING35, kEncodings);
    select(IDC_WAN_COMBOENCODING35, l.ucEncoding - 1);
    setText(IDC_WAN_TEXTINTERFLAGS35, NumberText(l.ucGapCtl));
    check(IDC_WAN_CHECKCRC35, l.ucCrcOff == 0);
    check(l.ucUseCRC32 == 0 ? IDC_WAN_OPTIONCRC1635 : IDC_WAN_OPTIONCRC3235, true);
    EnableByCheck(IDC_WAN_CHECKCRC35, {IDC_WAN_OPTIONCRC1635, IDC_WAN_OPTIONCRC3235});
    check(IDC_WAN_CHECKZEROINSDEL35, l.ucDataUnchanged == 0);
    for (int32_t i = 0; i < kWanLeadCount; ++i) {
        // Just the value 1 counts as on. Any other value shows as "Off" and is written back as 0.
        check(l.*kLeadFields[i] == 1 ? leadOn(i) : leadOff(i), true);
    }
}

// Fills the LMP and address pages and chooses the protocol. The enabling methods read the controls
// and not the record, so each is called after the control it depends on has been set.
void WanFrm::loadCommon() {
    const SCFrameRelay& w = portSetup_.WorkFrameRelay;
    select(IDC_WAN_COMBOPROTOCOL, w.Lmi.ucLinkManagement);
    select(IDC_WAN_COMBOPORTTYPE, w.Lmi.ucUNIMode);
    setText(IDC_WAN_TEXTDTEFULL, NumberText(w.Lmi.ucNN1));
    setText(IDC_WAN_TEXTMONITORED, NumberText(w.Lmi.ucNN3));
    setText(IDC_WAN_TEXTDTELINK, NumberText(w.Lmi.ucNT1));
    setText(IDC_WAN_TEXTDCEPOLLING, NumberText(w.Lmi.ucNT2));
    EnableLMPControls();
    ShowMACAddress();
    ControlSet& a = page(kPageAddresses);
    DisplayIPAddress(a, IDC_WAN_TEXTIP, w.Card.ucIPAddress);
    DisplayIPAddress(a, IDC_WAN_TEXTNETMASK, w.Card.ucNetmask);
    DisplayIPAddress(a, IDC_WAN_TEXTGATEWAY, w.Card.ucDefaultGateway);
    DisplayIPAddress(a, IDC_WAN_TEXTPING, w.Card.ucPingTargetAddress);
    check(IDC_WAN_CHECKSENDPING, w.Card.ucPingFrames == 1);
    check(IDC_WAN_CHECKSENDSNMP, w.Card.ucSnmpFrames == 1);
    check(IDC_WAN_CHECKSENDRIP, w.Card.ucProtocolFrames == 1);
    check(IDC_WAN_CHECKREPLY, w.Card.ucGeneralIPResponse == 1);
    // Codes 0 and 1 both select position 0; 2 selects "Routed". The test for 0 avoids position -1,
    // which would leave the list without a selection.
    select(IDC_WAN_COMBOENCAPTYPE, w.Card.ucEncapType != 0 ? w.Card.ucEncapType - 1 : 0);
    setText(IDC_WAN_TEXTONEPING, NumberText(w.Card.ucPingPeriod));
    setText(IDC_WAN_TEXTONESNMP, NumberText(w.Card.ucSnmpPeriod));
    setText(IDC_WAN_TEXTONERIP, NumberText(w.Card.ucRipPeriod));
    EnableByCheck(IDC_WAN_CHECKSENDPING,
                  {IDC_WAN_LABELONEPING, IDC_WAN_TEXTONEPING, IDC_WAN_LABELPINGSECONDS});
    EnableByCheck(IDC_WAN_CHECKSENDSNMP,
                  {IDC_WAN_LABELONESNMP, IDC_WAN_TEXTONESNMP, IDC_WAN_LABELSNMPSECONDS});
    EnableByCheck(IDC_WAN_CHECKSENDRIP,
                  {IDC_WAN_LABELONERIP, IDC_WAN_TEXTONERIP, IDC_WAN_LABELRIPSECONDS});
    // Any stack code other than kProtoFrameRelay is shown as PPP, and OK then writes kProtoPpp.
    const bool frameRelay = w.CardPrCfg.ucProtoStack == kProtoFrameRelay;
    check(frameRelay ? IDC_WAN_OPTIONFRAMERELAY : IDC_WAN_OPTIONPPP, true);
    ChooseFrameRelay(frameRelay);
}

// Shows the PPP record and the echo settings. It runs for Frame Relay ports too, because storePpp
// writes these boxes back on OK whichever protocol is chosen; unloaded boxes would replace the
// stored values with the starting texts.
void WanFrm::loadPpp() {
    const SCFrameRelay& w = portSetup_.WorkFrameRelay;
    const PPPParamCfg& p = w.PPPPaCfg;
    ControlSet& c = page(kPageEncap);
    // A check box takes 0, 1 or 2. A larger stored value is passed over, the box stays checked as
    // the constructor left it, and OK then stores 1.
    if (p.ucpppEnablePPP <= kMostChecks) {
        c.setCheck(IDC_WAN_CHECKENABLELCP, p.ucpppEnablePPP);
    }
    if (p.ucpppIPEnable <= kMostChecks) {
        c.setCheck(IDC_WAN_CHECKENABLEIP, p.ucpppIPEnable);
    }
    EnableByCheck(IDC_WAN_CHECKENABLEIP, {IDC_WAN_LABELLOCALIP, IDC_WAN_TEXTLOCALIP,
                                          IDC_WAN_LABELPEERIP, IDC_WAN_TEXTPEERIP});
    // The sign matches Store16, which accepts the signed range: 40000 is shown as "-25536" and
    // comes back as 40000. Shown as "40000" it would be refused on OK.
    const auto signed16 = [](uint16_t v) { return NumberText(int16_t(v)); };
    setText(IDC_WAN_TEXTMRU, signed16(p.uipppMRU));
    setText(IDC_WAN_TEXTMAXFAILURE, signed16(p.uipppMaxFailure));
    setText(IDC_WAN_TEXTMAXCONFIG, signed16(p.uipppMaxConfigure));
    setText(IDC_WAN_TEXTMAXTERMIN, signed16(p.uipppMaxTerminate));
    setText(IDC_WAN_TEXTMAGICNUM, NumberText(int32_t(p.ulpppMagicNumber)));
    setText(IDC_WAN_TEXTRESTARTTIMER, signed16(p.uipppRestartTimer));
    setText(IDC_WAN_TEXTRETRYCOUNT, signed16(p.uipppRetryCount));
    DisplayIPAddress(c, IDC_WAN_TEXTLOCALIP, p.ucpppOurIPAddr);
    DisplayIPAddress(c, IDC_WAN_TEXTPEERIP, p.ucpppPeerIPAddr);
    setText(IDC_WAN_TEXTFREQ, NumberText(int32_t(w.PPPCtCfg.ulpppEchoFreq)));
    setText(IDC_WAN_TEXTERROR, NumberText(int32_t(w.PPPCtCfg.ulpppEchoErrFreq)));
    // Kept aside because checking the box can run EchoRequestClicked, which writes 0 or 1: a
    // stored 5 would become 1 just by opening the dialog.
    const int16_t echo = portSetup_.EchoRequest;
    check(IDC_WAN_CHECKECHOREQUEST, echo != 0);
    portSetup_.EchoRequest = echo; // the box's handler copied its state; the value stays as it was
    // Set from the saved value and not left to the handler, which does not run when the box
    // already had this state.
    for (const ControlId id :
         {IDC_WAN_LABELFREQ, IDC_WAN_TEXTFREQ, IDC_WAN_LABELERROR, IDC_WAN_TEXTERROR}) {
        enable(id, echo != 0);
    }
}

// "OK".

void WanFrm::CommandOK() {
    // The record of the other line is left untouched, since its controls were never loaded. The IP
    // addresses are missing from the store methods on purpose of the flow: StoreIPAddress has put
    // them into the working copy when their boxes lost focus, and EchoRequest was written on the
    // click.
    if (lineIsT1E1()) {
        storeT1E1Line();
    } else {
        storeV35Line();
    }
    storeCommon();
    storePpp();
    // Set after the stores and before the form unloads, so whoever opened the dialog finds the
    // record complete when this flag is true.
    portSetup_.DialogAccepted = kTrue;
    config_.ConfigModified = kTrue;
    unload(tbxui::UnloadMode::Code);
}

// Runs none of the store methods; DialogAccepted keeps the kFalse that onLoad gave it.
void WanFrm::CommandCancel() { unload(tbxui::UnloadMode::Code); }

// Writes the T1/E1 page back with the offsets and negations of loadT1E1Line. A change to the
// coding of a field has to be made in both.
void WanFrm::storeT1E1Line() {
    FRT1E1LineCfg& l = portSetup_.WorkFrameRelay.T1E1Line;
    l.ucLineMode = checked(IDC_WAN_OPTIONCSU) ? 0 : 1;
    // first is the code of the list's first entry. For "ESF" that is 1 + 0 = 1; for T1 buildout
    // "-15.0 dB" it is 6 + 2 = 8.
    const auto index = [this](ControlId id, uint8_t first, uint8_t& field) {
        // No entry selected: the field keeps its code.
        if (const int32_t i = selected(id); i >= 0) {
            field = uint8_t(i + first);
        }
    };
    index(IDC_WAN_COMBOLOOPBACK, 0, l.ucLoopbackEnable);
    index(IDC_WAN_COMBOBUILDOUT, t1_ ? kT1FirstBuildout : kE1FirstBuildout, l.ucLineBuildout);
    index(IDC_WAN_COMBOFRAMING, 0, l.ucLineFraming);
    index(IDC_WAN_COMBOLINECODING, 0, l.ucLineCoding);
    index(IDC_WAN_COMBOCLOCKING, 0, l.ucClocking);
    l.ucCrcOff = flagOf(!checked(IDC_WAN_CHECKCRCT1E1));
    l.ucDataUnchanged = flagOf(!checked(IDC_WAN_CHECKZEROINSDELT1E1));
    index(IDC_WAN_COMBOENCODINGT1E1, 1, l.ucDataEncoding);
    l.ucUseCRC32 = flagOf(checked(IDC_WAN_OPTIONCRC32T1E1));
    // A number that does not fit a byte leaves ucGapCtl as it was; FlagsChanged has normally kept
    // the box between 1 and 127.
    StoreByte(text(IDC_WAN_TEXTINTERFLAGST1E1), l.ucGapCtl);
}

// Writes the V.35 page and the leads back. Lists without a selection leave their fields alone, so
// codes this dialog does not know survive an OK.
void WanFrm::storeV35Line() {
    FRLineCfg& l = portSetup_.WorkFrameRelay.Line;
    l.ucLineMode = checked(IDC_WAN_OPTIONDTE) ? 0 : 1;
    if (selected(IDC_WAN_COMBOLINERATE) >= 0) {
        try {
            // The entry's leading number is in kbps: "64" becomes 64000. The product must fit a
            // signed 32-bit number before it is stored as unsigned.
            l.ulSpeed =
                uint32_t(tbx::ck::cLng(tbx::ck::val(selectedText(IDC_WAN_COMBOLINERATE)) * kKbps));
        } catch (const tbx::ck::Error&) {
            // does not fit: the rate stays
        }
    }
    // The two clock fields have opposite senses: ucClocking is 1 for an internal transmit clock,
    // while ucRxClocking is 0 for an internal receive clock. ConfigClockOptions relies on the
    // latter.
    l.ucClocking = flagOf(checked(IDC_WAN_OPTIONTXINTERNAL));
    l.ucRxClocking = flagOf(!checked(IDC_WAN_OPTIONRXINTERNAL));
    l.ucRxClkPolarity = flagOf(checked(IDC_WAN_OPTIONRXFALLING));
    l.ucClkPolarity = flagOf(checked(IDC_WAN_OPTIONTXFALLING));
    l.ucCrcOff = flagOf(!checked(IDC_WAN_CHECKCRC35));
    l.ucDataUnchanged = flagOf(!checked(IDC_WAN_CHECKZEROINSDEL35));
    if (const int32_t i = selected(IDC_WAN_COMBOENCODING35); i >= 0) {
        l.ucEncoding = uint8_t(i + 1);
    }
    l.ucUseCRC32 = flagOf(checked(IDC_WAN_OPTIONCRC3235));
    StoreByte(text(IDC_WAN_TEXTINTERFLAGS35), l.ucGapCtl);
    for (int32_t i = 0; i < kWanLeadCount; ++i) {
        l.*kLeadFields[i] = flagOf(checked(leadOn(i)));
    }
}

// Writes the pages both kinds of line share. Controls that are disabled or hidden are read as
// well, so an LMP number changed before the protocol was set to "Disabled" is still stored.
void WanFrm::storeCommon() {
    SCFrameRelay& w = portSetup_.WorkFrameRelay;
    if (selected(IDC_WAN_COMBOPROTOCOL) >= 0) {
        const std::string protocol = selectedText(IDC_WAN_COMBOPROTOCOL);
        // The search stops before the last entry, so "Q.933 Annex A" is not found and gets
        // kLmpOther. The other texts give their position: "T1.617 Annex D" is 2.
        const auto* at = std::find(std::begin(kProtocols), std::end(kProtocols) - 1, protocol);
        w.Lmi.ucLinkManagement =
            at == std::end(kProtocols) - 1 ? kLmpOther : uint8_t(at - std::begin(kProtocols));
    }
    if (selected(IDC_WAN_COMBOPORTTYPE) >= 0) {
        w.Lmi.ucUNIMode = selectedText(IDC_WAN_COMBOPORTTYPE) == kPortTypes[0] ? 0 : 1;
    }
    StoreByte(text(IDC_WAN_TEXTDTEFULL), w.Lmi.ucNN1);
    StoreByte(text(IDC_WAN_TEXTMONITORED), w.Lmi.ucNN3);
    StoreByte(text(IDC_WAN_TEXTDTELINK), w.Lmi.ucNT1);
    StoreByte(text(IDC_WAN_TEXTDCEPOLLING), w.Lmi.ucNT2);
    // MacLostFocus has filled a short text up to twelve digits when the box was left, so that each
    // pair of characters falls on its own byte.
    StoreMacText(text(IDC_WAN_TEXTMAC), w.Card.ucMACAddress);
    w.Card.ucPingFrames = flagOf(checked(IDC_WAN_CHECKSENDPING));
    w.Card.ucSnmpFrames = flagOf(checked(IDC_WAN_CHECKSENDSNMP));
    w.Card.ucProtocolFrames = flagOf(checked(IDC_WAN_CHECKSENDRIP));
    w.Card.ucGeneralIPResponse = flagOf(checked(IDC_WAN_CHECKREPLY));
    if (const int32_t i = selected(IDC_WAN_COMBOENCAPTYPE); i >= 0) {
        // "None" must give 0, not its position plus one; "Routed" at position 1 gives 2.
        w.Card.ucEncapType =
            selectedText(IDC_WAN_COMBOENCAPTYPE) == kEncapTypes[0] ? uint8_t{0} : uint8_t(i + 1);
    }
    // The encapsulation code is kept in two records. The copy is made outside the selection test,
    // so they agree even when no entry is selected and the card's old code stays.
    w.CardPrCfg.ucEncapType = w.Card.ucEncapType;
    StoreByte(text(IDC_WAN_TEXTONEPING), w.Card.ucPingPeriod);
    StoreByte(text(IDC_WAN_TEXTONESNMP), w.Card.ucSnmpPeriod);
    StoreByte(text(IDC_WAN_TEXTONERIP), w.Card.ucRipPeriod);
    w.CardPrCfg.ucProtoStack = checked(IDC_WAN_OPTIONFRAMERELAY) ? kProtoFrameRelay : kProtoPpp;
    w.CardPrCfg.ucEncapType = w.Card.ucEncapType;
}

// Takes the two check states as they are, so a third, greyed state is preserved and not reduced to
// 0 or 1. A number that does not fit its field is dropped silently, and the old value remains.
void WanFrm::storePpp() {
    SCFrameRelay& w = portSetup_.WorkFrameRelay;
    PPPParamCfg& p = w.PPPPaCfg;
    p.ucpppIPEnable = uint8_t(page(kPageEncap).check(IDC_WAN_CHECKENABLEIP));
    p.ucpppEnablePPP = uint8_t(page(kPageEncap).check(IDC_WAN_CHECKENABLELCP));
    Store16(text(IDC_WAN_TEXTMRU), p.uipppMRU);
    Store16(text(IDC_WAN_TEXTMAXFAILURE), p.uipppMaxFailure);
    Store32(text(IDC_WAN_TEXTMAGICNUM), p.ulpppMagicNumber);
    Store16(text(IDC_WAN_TEXTMAXCONFIG), p.uipppMaxConfigure);
    Store16(text(IDC_WAN_TEXTMAXTERMIN), p.uipppMaxTerminate);
    Store16(text(IDC_WAN_TEXTRESTARTTIMER), p.uipppRestartTimer);
    Store16(text(IDC_WAN_TEXTRETRYCOUNT), p.uipppRetryCount);
    Store32(text(IDC_WAN_TEXTFREQ), w.PPPCtCfg.ulpppEchoFreq);
    Store32(text(IDC_WAN_TEXTERROR), w.PPPCtCfg.ulpppEchoErrFreq);
}

// Rules and handlers.

void WanFrm::ConfigClockOptions() {
    // As DTE both clocks are external: the internal choices are disabled and the external ones
    // selected. The external transmit button has to be enabled again here, because the DCE branch
    // below disables it.
    if (checked(IDC_WAN_OPTIONDTE)) {
        enable(IDC_WAN_OPTIONTXINTERNAL, false);
        enable(IDC_WAN_OPTIONRXINTERNAL, false);
        enable(IDC_WAN_OPTIONTXEXTERNAL, true);
        check(IDC_WAN_OPTIONTXEXTERNAL, true);
        check(IDC_WAN_OPTIONRXEXTERNAL, true);
        return;
    }
    enable(IDC_WAN_OPTIONTXINTERNAL, true);
    enable(IDC_WAN_OPTIONRXINTERNAL, true);
    enable(IDC_WAN_OPTIONTXEXTERNAL, false);
    check(IDC_WAN_OPTIONTXINTERNAL, true);
    // As DCE the transmit clock is internal, but the receive clock may be either. It is taken from
    // the record, not from the buttons, so switching to DTE and back restores the stored choice
    // and drops one made since loading.
    check(portSetup_.WorkFrameRelay.Line.ucRxClocking == 0 ? IDC_WAN_OPTIONRXINTERNAL
                                                           : IDC_WAN_OPTIONRXEXTERNAL,
          true);
}

void WanFrm::EnableLMPControls() {
    // With nothing selected the text is empty, which differs from "Disabled", so the controls stay
    // enabled for an unknown protocol code.
    const bool on = selectedText(IDC_WAN_COMBOPROTOCOL) != kProtocols[0];
    for (const ControlId id : {IDC_WAN_COMBOPORTTYPE, IDC_WAN_TEXTDTEFULL, IDC_WAN_TEXTMONITORED,
                               IDC_WAN_TEXTDTELINK, IDC_WAN_TEXTDCEPOLLING}) {
        enable(id, on);
    }
}

void WanFrm::ButtonLMPDefault() {
    set(IDC_WAN_COMBOPROTOCOL).selectText(IDC_WAN_COMBOPROTOCOL, kProtocols[0]);
    set(IDC_WAN_COMBOPORTTYPE).selectText(IDC_WAN_COMBOPORTTYPE, kPortTypes[0]);
    // Fills in the boxes alone; the working copy changes on OK.
    setText(IDC_WAN_TEXTDTEFULL, kDefaultFull);
    setText(IDC_WAN_TEXTMONITORED, kDefaultMonitored);
    setText(IDC_WAN_TEXTDTELINK, kDefaultLink);
    setText(IDC_WAN_TEXTDCEPOLLING, kDefaultPolling);
    // The protocol is now "Disabled", so the boxes just filled become disabled. Their numbers 6,
    // 4, 10 and 15 are shown and stored nonetheless.
    EnableLMPControls();
}

// Shows what belongs to the chosen protocol: the LMP tab for Frame Relay, the PPP frame for PPP.
// Hiding clears nothing, so switching back and forth keeps what was typed.
void WanFrm::ChooseFrameRelay(bool frameRelay) {
    page(kPageEncap).setGroupVisible("FramePPP", !frameRelay);
    controls().setItemVisible(IDC_WAN_SSTAB1, kPageLmp, frameRelay);
}

// Takes the state from the box at the time of the call, so it serves both the Click handlers and
// the load methods. Call it after the box has been set.
void WanFrm::EnableByCheck(ControlId box, std::initializer_list<ControlId> ids) {
    const bool on = checked(box);
    for (const ControlId id : ids) {
        enable(id, on);
    }
}

void WanFrm::EchoRequestClicked() {
    // Written at once, because none of the store methods reads this box. loadPpp depends on
    // knowing this, as it puts the loaded value back afterwards.
    portSetup_.EchoRequest = int16_t(checked(IDC_WAN_CHECKECHOREQUEST) ? 1 : 0);
    EnableByCheck(IDC_WAN_CHECKECHOREQUEST,
                  {IDC_WAN_LABELFREQ, IDC_WAN_TEXTFREQ, IDC_WAN_LABELERROR, IDC_WAN_TEXTERROR});
}

// Runs on each change of the text, not on leaving the box: typing "200" turns into "127" with the
// third digit, and "0" into "1". Both replacements lie inside the range, so a Change raised by
// setText ends there.
void WanFrm::FlagsChanged(ControlId box) {
    const double v = tbx::ck::val(text(box));
    if (v > kMostFlags) {
        setText(box, "127");
    } else if (v < kFewestFlags) {
        setText(box, "1");
    }
}

// The digit filter works on keys, so this catches a negative number that reached the box in
// another way. The text is set to "0" before the focus returns, so leaving the box again does not
// repeat the message. A number above 255 passes here and is refused by StoreByte on OK.
void WanFrm::TimerLostFocus(ControlId box) {
    if (tbx::ck::val(text(box)) < 0) {
        prompt_.message(kMinimumValueIsZero, kMbOk);
        setText(box, "0");
        set(box).setFocus(box);
    }
}

void WanFrm::Spin(ControlId box, int32_t step) {
    // Stops at 0: "0" stepped down stays "0", while "10" stepped up becomes "11". There is no
    // upper stop; past 255 the byte field would keep its old value on OK.
    const double v = std::max(0.0, tbx::ck::val(text(box)) + step);
    setText(box, tbx::ck::doubleText(v));
}

void WanFrm::StoreIPAddress(ControlId box, std::span<uint8_t, 4> field) {
    if (!ParseDottedAddress(text(box), field)) {
        prompt_.message(kWrongIpFormat, kMbCritical);
        set(box).setFocus(box);
        return;
    }
    DisplayIPAddress(set(box), box, field);
}

void WanFrm::MacLostFocus() {
    constexpr size_t kMacDigits = 12;
    const std::string& t = text(IDC_WAN_TEXTMAC);
    if (t.size() < kMacDigits) {
        // Zeros go in front: "1A2B" becomes "000000001A2B", so the typed digits end up in the last
        // bytes. A text of twelve or more characters is left as it is.
        setText(IDC_WAN_TEXTMAC, std::string(kMacDigits - t.size(), '0') + t);
    }
}

void WanFrm::ShowMACAddress() {
    setText(IDC_WAN_TEXTMAC, MacText(portSetup_.WorkFrameRelay.Card.ucMACAddress));
}

// Without a runner there is nothing to show the dialog with, and the button does nothing. The form
// is a local object, so it has to be run modally: it is destroyed when this method returns.
void WanFrm::openChannels() {
    if (host_.runner == nullptr) {
        return;
    }
    ChannelFrm channels(portSetup_, config_, *this);
    host_.runner->showModal(channels);
}

void WanFrm::openAuthentication() {
    if (host_.runner == nullptr) {
        return;
    }
    // The port list is fetched anew for each opening; a host without a port function gives an
    // empty list.
    FormAuth auth(portSetup_, host_.ports ? host_.ports() : PortInfoList{});
    host_.runner->showModal(auth);
}

} // namespace benchgui

/*
 * Runs a two-page dialog that edits a draft of the test set-up: onLoad copies the settings into
 * the controls, storeAll copies them back on OK, and Cancel closes without that step. In between,
 * events pass a box's text through LeaveFieldText and ArrowFieldText, and check boxes and radio
 * buttons enable the controls that depend on them. Tables of ids and member pointers drive
 * declaring, loading and storing, and much of the code relies on the order of the ids. Visibility
 * depends on two tab strips together: showPage handles the outer one and ends in showTestPage for
 * the inner one.
 */
#include "benchgui/setup/frm_setup.h"

#include "benchgui/core/program_settings.h"

#include "tbx/ck/conversions.h"
#include "tbx/settings/profile.h"

#include "ui/core/key_code_filters.h"
#include "ui/core/window_layout.h"

#include <algorithm>
#include <array>
#include <limits>
#include <string>
#include <vector>

namespace benchgui {

using namespace tbxui;
namespace ck = tbx::ck;
namespace profile = tbx::settings::profile;

namespace {

constexpr char kSetupSection[] = "Setup";
constexpr int32_t kVkF1 = 112;
constexpr int32_t kPageTests = 0;
constexpr int32_t kPagePreference = 1;
// Position in kOptions of the button that makes the timeout box usable, and also the highest
// option number onLoad accepts as an index.
constexpr int32_t kReservationTimeoutOption = 2;
constexpr int32_t kDefaultReservationOption = 2;
constexpr int32_t kDefaultReservationTimeout = 10;
constexpr int32_t kDefaultConnectStartup = 1;
// The third state of a check box, which the start-up setting keeps apart from 1 both on reading
// and on writing.
constexpr int32_t kGreyed = 2;
// These limits count characters, not digits: five hold 99.99 or 100.0 with the decimal point.
constexpr size_t kRateLength = 5;
constexpr size_t kLossLength = 4;
constexpr size_t kShortNumberLength = 3;
constexpr size_t kFilenameLength = 256;
constexpr double kLossFloor = 0.01;
constexpr double kLossCeiling = 100;
// Upper bound of the start size alone; the stop and step sizes are stored in 16 bits and end at
// kMaxShortSize.
constexpr int32_t kMaxStartSize = 65532;

// The position is the page number on the inner tab strip; the page's settings are stored one
// element higher, at position + 1.
constexpr const char* kTestPageNames[kSetupTestPages] = {"Throughput", "Latency", "Packet Loss",
                                                         "Back-to-Back"};
// The position in this list is the stored LearningMode number, so Once is stored as 1. Reordering
// the entries would change what a stored number shows as.
constexpr const char* kLearningModes[] = {"Never", "Once", "Every Trial"};

// Ties a box to a string of TestSetup by a pointer to member, so one table serves declaring,
// layout, loading and storing.
struct FilenameField {
    ControlId id;
    const char* label;
    std::string TestSetup::*setting;
};
constexpr FilenameField kFilenames[] = {
    {IDC_SETUP_TEXTFILENAME0, "Throughput:", &TestSetup::ReportFilenameThroughput},
    {IDC_SETUP_TEXTFILENAME1, "Latency:", &TestSetup::ReportFilenameLatency},
    {IDC_SETUP_TEXTFILENAME2, "Packet Loss:", &TestSetup::ReportFilenamePacketLoss},
    {IDC_SETUP_TEXTFILENAME3, "Back to Back:", &TestSetup::ReportFilenameBack2Back},
};

// The check boxes that carry a 16-bit module setting as their value.
struct ValueCheck {
    ControlId id;
    const char* caption;
    // The box's value is stored as it is, so a greyed box would be stored as 2, unlike the flags
    // further down, which are reduced to 1 or 0.
    int16_t TestSetup::*setting;
};
constexpr ValueCheck kApplicationChecks[] = {
    {IDC_SETUP_CHECKTHROUGHPUT, "Start Throughput", &TestSetup::AutoThroughput},
    {IDC_SETUP_CHECKLATENCY, "Start Latency", &TestSetup::AutoLatency},
    {IDC_SETUP_CHECKPACKETLOSS, "Start Packet Loss", &TestSetup::AutoPacketLoss},
    {IDC_SETUP_CHECKBACK2BACK, "Start BacktoBack", &TestSetup::AutoBack2Back},
    {IDC_SETUP_CHECKCREATETABULARREPORT, "Create Tabular Report", &TestSetup::CreateTabularReport},
};

// The test options of the benchmark library's parameters: checked when not 0, stored 1 or 0.
struct FlagCheck {
    ControlId id;
    const char* caption;
    uint32_t TestParamStruct::*setting;
};
// Loops over this table declare, load and store an added entry, but the layout lists the test
// options by id, so setLayoutForPages needs the new id as well.
constexpr FlagCheck kTestOptionChecks[] = {
    {IDC_SETUP_CHECKROUTERTEST, "Router Test", &TestParamStruct::RouterTest},
    {IDC_SETUP_CHECKNEXTHOP, "Next Hop Test", &TestParamStruct::NextHopTest},
    {IDC_SETUP_CHECKSTOPONERROR, "Stop On Error", &TestParamStruct::StopOnError},
    {IDC_SETUP_CHECKDISABLEQVDISPLAY, "Disable QV Display", &TestParamStruct::DisableQVDisplay},
    {IDC_SETUP_CHECKTEARDOWN, "Tear down ATM connection every frame size test",
     &TestParamStruct::Teardown},
    {IDC_SETUP_CHECKOFFEREDLOAD, "Offered (actual) Load ", &TestParamStruct::OfferedLoad},
};

// The position is the option number kept in the settings file, which lets onLoad index this array
// with the number it read, once that is known to lie in 0 to 2.
constexpr ControlId kOptions[] = {IDC_SETUP_OPTIONRESERVATION0, IDC_SETUP_OPTIONRESERVATION1,
                                  IDC_SETUP_OPTIONRESERVATION2};

// The per-test field arrays, with their labels and spins.
struct TestField {
    // The ids of the first test page's box and arrows; those of page k lie k higher.
    ControlId text;
    ControlId spin;
    const char* label;
    SetupField field;
};
constexpr TestField kTestFields[] = {
    {IDC_SETUP_TEXTDURATION, IDC_SETUP_SPINDURATION, "Duration (sec):", SetupField::Duration},
    {IDC_SETUP_TEXTNOTRIALS, IDC_SETUP_SPINNOTRIALS, "Number of Trials:", SetupField::Trials},
    {IDC_SETUP_TEXTINITIALRATE, IDC_SETUP_SPININITIALRATE,
     "Initial Rate (%):", SetupField::InitialRate},
    {IDC_SETUP_TEXTSTEPRATE, IDC_SETUP_SPINSTEPRATE, "Step Rate (%):", SetupField::StepRate},
    {IDC_SETUP_TEXTMINRATE, IDC_SETUP_SPINMINRATE, "Min. Rate (%):", SetupField::MinRate},
    {IDC_SETUP_TEXTMAXRATE, IDC_SETUP_SPINMAXRATE, "Max. Rate (%):", SetupField::MaxRate},
};

// Relies on the ids of one array being consecutive: for a per-test field, k = 2 gives the id two
// above the base, which is the box of the Packet Loss page.
ControlId at(ControlId base, int32_t k) { return ControlId(base + k); }

// Whether a per-test field shows on its page: the throughput page has no step rate, the others
// no minimum rate.
bool shownOnPage(ControlId base, int32_t k) {
    // The test is on the base id from the table, not on the id already moved to a page, so callers
    // must pass the two parts separately.
    if (base == IDC_SETUP_TEXTSTEPRATE) {
        return k != 0;
    }
    if (base == IDC_SETUP_TEXTMINRATE) {
        return k == 0;
    }
    return true;
}

// The group box takes the id of one of its controls, which ties its visibility to that control.
// The leader should therefore be a control that shows whenever the rest of the group does;
// otherwise the frame would disappear around visible contents.
LayoutNode groupShownWith(std::string title, LayoutNode inner, ControlId leader) {
    LayoutNode g = group(std::move(title), std::move(inner));
    g.control = leader;
    return g;
}

std::string formatted(double v, const char* pattern) { return ck::format(v, pattern); }

} // namespace

// The dialog keeps references to the set-up and the configuration, so both must outlive it.
// showSizes may be empty, in which case the Sizes button does nothing.
FrmSetup::FrmSetup(TestSetup& setup, ConfigFile& config, std::function<void()> showSizes)
    : setup_(setup), config_(config), showSizes_(std::move(showSizes)) {
    setCaption("Setup Test Configuration");
    setBorder(FormBorder::Fixed);
    // The order matters here. Controls must exist before handlers are attached to them, and the
    // first tabs are selected while no Click handler is installed yet. showPage comes last and
    // finds its page already selected, so it goes straight on to setting the visibility.
    declareControls();
    installFieldEvents();
    setLayoutForPages();
    showPage(kPageTests);
}

// Declares every table field on every page, also the step rate of the throughput page and the
// minimum rate of the others. Those stay hidden, but loading and storing can then treat all pages
// alike.
void FrmSetup::declareTestPage(int32_t k) {
    ControlSet& c = controls();
    for (const TestField& f : kTestFields) {
        c.add(at(f.text, k), ControlKind::Edit);
        c.add(at(f.spin, k), ControlKind::SpinButton);
        // Duration and trials get no length limit; a number too large for 16 bits is cut down by
        // storeShort instead.
        if (f.field != SetupField::Duration && f.field != SetupField::Trials) {
            c.setMaxLength(at(f.text, k), kRateLength);
        }
    }
}

void FrmSetup::declareControls() {
    ControlSet& c = controls();
    c.add(IDC_SETUP_SSTAB1, ControlKind::Tab);
    c.addItem(IDC_SETUP_SSTAB1, "Test Configuration");
    c.addItem(IDC_SETUP_SSTAB1, "Preference");
    c.setSelection(IDC_SETUP_SSTAB1, kPageTests);
    for (int32_t i = 0; i < 3; ++i) {
        c.add(at(IDC_SETUP_TEXTSIZE0, i), ControlKind::Edit);
        c.add(at(IDC_SETUP_SPINSIZE0, i), ControlKind::SpinButton);
    }
    c.add(IDC_SETUP_CHECKUSECUSTOM, ControlKind::Check, "Use Custom");
    c.add(IDC_SETUP_COMMANDCUSTOM, ControlKind::Button, "Sizes...");
    c.add(IDC_SETUP_COMBOLEARNINGMODE, ControlKind::ComboList);
    c.add(IDC_SETUP_TEXTLEARNINGRETRY, ControlKind::Edit);
    c.setMaxLength(IDC_SETUP_TEXTLEARNINGRETRY, kShortNumberLength);
    c.add(IDC_SETUP_SPINRETRY, ControlKind::SpinButton);
    c.add(IDC_SETUP_SSTAB2, ControlKind::Tab);
    for (const char* name : kTestPageNames) {
        c.addItem(IDC_SETUP_SSTAB2, name);
    }
    c.setSelection(IDC_SETUP_SSTAB2, 0);
    for (int32_t k = 0; k < kSetupTestPages; ++k) {
        declareTestPage(k);
    }
    c.add(IDC_SETUP_TEXTTOLERENCE, ControlKind::Edit);
    c.setMaxLength(IDC_SETUP_TEXTTOLERENCE, kRateLength);
    c.add(IDC_SETUP_SPINTOLERENCE, ControlKind::SpinButton);
    c.add(IDC_SETUP_TEXTACCEPTABLELOSS, ControlKind::Edit);
    c.setMaxLength(IDC_SETUP_TEXTACCEPTABLELOSS, kLossLength);
    c.add(IDC_SETUP_SPINACCEPTABLELOSS, ControlKind::SpinButton);
    c.add(IDC_SETUP_LABELPERPORT, ControlKind::Static, "(per port)");
    c.add(IDC_SETUP_CHECKSF, ControlKind::Check, "Show Store && Forward Latency");
    c.add(IDC_SETUP_CHECKMEASURANTMODE, ControlKind::Check, "Measurant Comp Mode");
    c.add(IDC_SETUP_TEXTNOTE, ControlKind::Edit).multiLine = true;
    c.add(IDC_SETUP_OPTIONRESERVATION0, ControlKind::Radio,
          "Do not reserve any card upon connection");
    c.add(IDC_SETUP_OPTIONRESERVATION1, ControlKind::Radio,
          "Reserve all cards permanently throughout the session");
    c.add(IDC_SETUP_OPTIONRESERVATION2, ControlKind::Radio, "Enable card reservation timeout");
    // Joins the buttons into one group, which radioIndex later reads through the id of its first
    // button.
    c.addRadioGroup({std::begin(kOptions), std::end(kOptions)});
    c.add(IDC_SETUP_TEXTRESERVETIMEOUT, ControlKind::Edit);
    c.add(IDC_SETUP_LABELMINUTE, ControlKind::Static, "(minute)");
    for (const FilenameField& f : kFilenames) {
        c.add(f.id, ControlKind::Edit);
        c.setMaxLength(f.id, kFilenameLength);
    }
    for (const ValueCheck& v : kApplicationChecks) {
        c.add(v.id, ControlKind::Check, v.caption);
    }
    c.add(IDC_SETUP_CHECKCONNECTSTARTUP, ControlKind::Check, "Connect to Tarnbox at Startup");
    for (const FlagCheck& f : kTestOptionChecks) {
        c.add(f.id, ControlKind::Check, f.caption);
    }
    c.add(IDC_SETUP_CHECKVPIVCIHEXFORMAT, ControlKind::Check, "VPI-VCI Hex Format");
    c.add(IDC_SETUP_CHECKKEEPFRPVCACTIVE, ControlKind::Check,
          "Keep Frame Relay PVC Active between Trials");
    c.add(IDC_SETUP_TEXTDELAYAFTERTRANSMIT, ControlKind::Edit);
    c.setMaxLength(IDC_SETUP_TEXTDELAYAFTERTRANSMIT, kShortNumberLength);
    c.add(IDC_SETUP_LABELSEC, ControlKind::Static, "sec");
    c.add(IDC_SETUP_COMMAND1, ControlKind::Button, "OK");
    c.add(IDC_SETUP_COMMAND2, ControlKind::Button, "Cancel");
    c.setDefaultButton(IDC_SETUP_COMMAND1);
    c.setCancelButton(IDC_SETUP_COMMAND2);
}

// Each tab strip's pages lie on top of each other; the presenter also hides the controls of the
// pages not on show, and each group box shows with the first control it holds.
void FrmSetup::setLayoutForPages() {
    std::vector<LayoutNode> testPages;
    for (int32_t k = 0; k < kSetupTestPages; ++k) {
        std::vector<LayoutNode> fields;
        for (const TestField& f : kTestFields) {
            fields.push_back(field(f.label, at(f.text, k), at(f.spin, k)));
        }
        // Test numbers count from 1 and pages from 0, hence the - 1. The resolution and loss boxes
        // exist once and belong to the throughput page, as the two latency checks belong to the
        // latency page. showTestPage repeats this assignment for the visibility, so a change here
        // needs the same change there.
        if (k == kThroughput - 1) {
            fields.push_back(
                field("Resolution (%):", IDC_SETUP_TEXTTOLERENCE, IDC_SETUP_SPINTOLERENCE));
            fields.push_back(field("Acceptable Loss Percentage(%):", IDC_SETUP_TEXTACCEPTABLELOSS,
                                   IDC_SETUP_SPINACCEPTABLELOSS));
            fields.push_back(control(IDC_SETUP_LABELPERPORT));
        }
        if (k == kLatency - 1) {
            fields.push_back(control(IDC_SETUP_CHECKSF));
            fields.push_back(control(IDC_SETUP_CHECKMEASURANTMODE));
        }
        fields.push_back(stretch());
        testPages.push_back(column(std::move(fields)));
    }
    const LayoutNode general = groupShownWith(
        "General",
        column({field("Start From:", IDC_SETUP_TEXTSIZE0, IDC_SETUP_SPINSIZE0),
                field("Stop At:", IDC_SETUP_TEXTSIZE1, IDC_SETUP_SPINSIZE1),
                field("Step Size:", IDC_SETUP_TEXTSIZE2, IDC_SETUP_SPINSIZE2),
                row({control(IDC_SETUP_CHECKUSECUSTOM), control(IDC_SETUP_COMMANDCUSTOM)}),
                groupShownWith("Learning Packets",
                               column({field("Learning Mode:", IDC_SETUP_COMBOLEARNINGMODE),
                                       field("Learning Retries:", IDC_SETUP_TEXTLEARNINGRETRY,
                                             IDC_SETUP_SPINRETRY)}),
                               IDC_SETUP_COMBOLEARNINGMODE),
                stretch()}),
        IDC_SETUP_TEXTSIZE0);
    const LayoutNode testsPage = column(
        {row({general, column({control(IDC_SETUP_SSTAB2), pages(IDC_SETUP_SSTAB2, testPages)})
                           .stretched(1)}),
         groupShownWith("Note", control(IDC_SETUP_TEXTNOTE), IDC_SETUP_TEXTNOTE)});
    std::vector<LayoutNode> filenames;
    for (const FilenameField& f : kFilenames) {
        filenames.push_back(field(f.label, f.id));
    }
    std::vector<LayoutNode> applicationChecks;
    for (const ValueCheck& v : kApplicationChecks) {
        applicationChecks.push_back(control(v.id));
    }
    applicationChecks.push_back(control(IDC_SETUP_CHECKCONNECTSTARTUP));
    std::vector<LayoutNode> testOptions;
    // The list mixes the boxes of kTestOptionChecks with two that are loaded and stored on their
    // own, the VPI-VCI format and the Frame Relay option. Its order is the order on the screen.
    for (const ControlId id :
         {IDC_SETUP_CHECKROUTERTEST, IDC_SETUP_CHECKNEXTHOP, IDC_SETUP_CHECKSTOPONERROR,
          IDC_SETUP_CHECKDISABLEQVDISPLAY, IDC_SETUP_CHECKTEARDOWN, IDC_SETUP_CHECKVPIVCIHEXFORMAT,
          IDC_SETUP_CHECKOFFEREDLOAD, IDC_SETUP_CHECKKEEPFRPVCACTIVE}) {
        testOptions.push_back(control(id));
    }
    testOptions.push_back(row({field("Delay After Transmit:", IDC_SETUP_TEXTDELAYAFTERTRANSMIT),
                               control(IDC_SETUP_LABELSEC), stretch()}));
    const LayoutNode preferencePage =
        row({column({groupShownWith("Tessel Reservation Options",
                                    column({control(IDC_SETUP_OPTIONRESERVATION0),
                                            control(IDC_SETUP_OPTIONRESERVATION1),
                                            control(IDC_SETUP_OPTIONRESERVATION2),
                                            row({control(IDC_SETUP_TEXTRESERVETIMEOUT),
                                                 control(IDC_SETUP_LABELMINUTE), stretch()})}),
                                    IDC_SETUP_OPTIONRESERVATION0),
                     groupShownWith("Report Filenames (no file extension) ",
                                    column(std::move(filenames)), IDC_SETUP_TEXTFILENAME0),
                     stretch()}),
             column({groupShownWith("Application Options", column(std::move(applicationChecks)),
                                    IDC_SETUP_CHECKTHROUGHPUT),
                     groupShownWith("Test Options", column(std::move(testOptions)),
                                    IDC_SETUP_CHECKROUTERTEST),
                     stretch()})});
    // The pages are given in the order of the tab items, tests as 0 and preferences as 1. Changing
    // one order without the other would put the contents under the wrong tab. The buttons lie
    // outside the pages and so show with both.
    controls().setLayout(
        {column({control(IDC_SETUP_SSTAB1), pages(IDC_SETUP_SSTAB1, {testsPage, preferencePage}),
                 buttonRow({IDC_SETUP_COMMAND1, IDC_SETUP_COMMAND2})}),
         std::nullopt});
}

// When the strip stands on another page, this call does no more than move it. The Click that
// follows calls again with the selection equal to the page, and that second call does the work, so
// the recursion ends after one step.
void FrmSetup::showPage(int32_t page) {
    ControlSet& c = controls();
    if (c.selection(IDC_SETUP_SSTAB1) != page) {
        c.setSelection(IDC_SETUP_SSTAB1, page); // its Click comes back here
        return;
    }
    const bool tests = page == kPageTests;
    // The ids are walked as ranges, so the result depends on their order in the enumeration. The
    // first range goes from the first size box to the inner tab strip, the second from the first
    // reservation button to the sec label. A new control follows its page only if its id falls
    // inside that page's range or, like the note box, is set by a line of its own.
    for (ControlId id = IDC_SETUP_TEXTSIZE0; id <= IDC_SETUP_SSTAB2; ++id) {
        c.setVisible(id, tests);
    }
    c.setVisible(IDC_SETUP_TEXTNOTE, tests);
    for (ControlId id = IDC_SETUP_OPTIONRESERVATION0; id <= IDC_SETUP_LABELSEC; ++id) {
        c.setVisible(id, !tests);
    }
    // The boxes of the inner pages depend on both strips, and the loops above do not look at the
    // inner selection, so a change of the outer page has to work them out again, after those
    // loops.
    showTestPage(c.selection(IDC_SETUP_SSTAB2));
}

void FrmSetup::showTestPage(int32_t testPage) {
    ControlSet& c = controls();
    if (c.selection(IDC_SETUP_SSTAB2) != testPage) {
        c.setSelection(IDC_SETUP_SSTAB2, testPage);
        return;
    }
    // The inner strip keeps its selection while the Preference page is up; tests is then false and
    // all controls handled below are hidden. With the tests page up and testPage 1, the step rate
    // box of page 1 shows, its minimum rate box does not, and the two latency checks do.
    const bool tests = c.selection(IDC_SETUP_SSTAB1) == kPageTests;
    for (int32_t k = 0; k < kSetupTestPages; ++k) {
        for (const TestField& f : kTestFields) {
            const bool shown = tests && k == testPage && shownOnPage(f.text, k);
            c.setVisible(at(f.text, k), shown);
            c.setVisible(at(f.spin, k), shown);
        }
    }
    for (const ControlId id :
         {IDC_SETUP_TEXTTOLERENCE, IDC_SETUP_SPINTOLERENCE, IDC_SETUP_TEXTACCEPTABLELOSS,
          IDC_SETUP_SPINACCEPTABLELOSS, IDC_SETUP_LABELPERPORT}) {
        c.setVisible(id, tests && testPage == 0);
    }
    for (const ControlId id : {IDC_SETUP_CHECKSF, IDC_SETUP_CHECKMEASURANTMODE}) {
        c.setVisible(id, tests && testPage == kLatency - 1);
    }
}

// Collects the texts as they stand at the moment of the event, not the stored settings, so a rule
// compares a field with what its neighbours show now. For page -1 the three rates stay empty and
// just the two sizes are filled in.
RelatedTexts FrmSetup::relatedTexts(int32_t page) {
    const ControlSet& c = controls();
    RelatedTexts r;
    if (page >= 0) {
        r[size_t(Related::MinRate)] = c.text(at(IDC_SETUP_TEXTMINRATE, page));
        r[size_t(Related::InitialRate)] = c.text(at(IDC_SETUP_TEXTINITIALRATE, page));
        r[size_t(Related::MaxRate)] = c.text(at(IDC_SETUP_TEXTMAXRATE, page));
    }
    r[size_t(Related::StartFrom)] = c.text(IDC_SETUP_TEXTSIZE0);
    r[size_t(Related::StopAt)] = c.text(IDC_SETUP_TEXTSIZE1);
    return r;
}

// A number field: its key filter, the whole text selected on focus, the check when it loses
// the focus and its arrows (a zero id leaves a part out). `page` is the test page of a
// per-test field, -1 for the others.
void FrmSetup::installNumberField(ControlId box, ControlId spin, SetupField field, int32_t page,
                                  bool decimal) {
    ControlSet& c = controls();
    const KeyCodeSet keys = decimal ? KeyCodeSet(kDecimalKeyCodes) : KeyCodeSet(kDigitKeyCodes);
    // The key set and the box id are captured by value, because the filter runs long after this
    // function has returned.
    c.setKeyFilter(box, [this, box, keys](ControlId, const KeyPress& key) {
        filterKeyCode(controls(), box, keys, key.vk);
        return true; // a refused key locks the box, which then takes nothing
    });
    const bool selects = field != SetupField::DelayAfterTransmit;
    if (selects) {
        c.on(box, Notify::SetFocus, [this, box](const ControlEvent&) {
            controls().setTextSelection(box, 0, int32_t(controls().text(box).size()));
        });
    }
    // Learning Retries gets no check when it loses the focus; storeShort applies the 16-bit limits
    // to it on OK.
    if (field != SetupField::LearningRetries) {
        c.on(box, Notify::KillFocus, [this, box, field, page](const ControlEvent&) {
            // The comparison tells the rule whether it serves the throughput page. Fields
            // installed with page -1, such as the sizes, count as not on it, while Resolution and
            // Acceptable Loss are installed with page 0 and so see that page's rates.
            controls().setText(
                box, LeaveFieldText(field, page == 0, relatedTexts(page), controls().text(box)));
        });
    }
    if (spin != 0) {
        // One pass for each arrow; the direction is captured by value so that each handler keeps
        // its own.
        for (const bool up : {true, false}) {
            c.on(spin, up ? Notify::SpinUp : Notify::SpinDown,
                 [this, box, field, page, up](const ControlEvent&) {
                     controls().setText(
                         box, ArrowFieldText(field, up, relatedTexts(page), controls().text(box)));
                 });
        }
    }
}

void FrmSetup::installFieldEvents() {
    ControlSet& c = controls();
    constexpr SetupField kSizes[] = {SetupField::StartFrom, SetupField::StopAt,
                                     SetupField::StepSize};
    for (int32_t i = 0; i < 3; ++i) {
        installNumberField(at(IDC_SETUP_TEXTSIZE0, i), at(IDC_SETUP_SPINSIZE0, i), kSizes[i], -1,
                           false);
    }
    installNumberField(IDC_SETUP_TEXTLEARNINGRETRY, IDC_SETUP_SPINRETRY,
                       SetupField::LearningRetries, -1, false);
    for (int32_t k = 0; k < kSetupTestPages; ++k) {
        for (const TestField& f : kTestFields) {
            const bool decimal = f.field != SetupField::Duration && f.field != SetupField::Trials;
            installNumberField(at(f.text, k), at(f.spin, k), f.field, k, decimal);
        }
    }
    installNumberField(IDC_SETUP_TEXTTOLERENCE, IDC_SETUP_SPINTOLERENCE, SetupField::Resolution, 0,
                       true);
    installNumberField(IDC_SETUP_TEXTACCEPTABLELOSS, IDC_SETUP_SPINACCEPTABLELOSS,
                       SetupField::AcceptableLoss, 0, true);
    installNumberField(IDC_SETUP_TEXTDELAYAFTERTRANSMIT, 0, SetupField::DelayAfterTransmit, -1,
                       false);
    // This box does not go through installNumberField: its keys are filtered, but
    // writeProgramSettings later writes the text itself, not a number parsed from it.
    c.setKeyFilter(IDC_SETUP_TEXTRESERVETIMEOUT, [this](ControlId, const KeyPress& key) {
        filterKeyCode(controls(), IDC_SETUP_TEXTRESERVETIMEOUT, kDigitKeyCodes, key.vk);
        return true;
    });
    for (const FilenameField& f : kFilenames) {
        c.on(f.id, Notify::SetFocus, [this, id = f.id](const ControlEvent&) {
            controls().setTextSelection(id, 0, int32_t(controls().text(id).size()));
        });
    }
    c.on(IDC_SETUP_SSTAB1, Notify::Click,
         [this](const ControlEvent&) { showPage(controls().selection(IDC_SETUP_SSTAB1)); });
    c.on(IDC_SETUP_SSTAB2, Notify::Click,
         [this](const ControlEvent&) { showTestPage(controls().selection(IDC_SETUP_SSTAB2)); });
    c.setKeyFilter(IDC_SETUP_SSTAB1, [this](ControlId, const KeyPress& key) {
        tabKey(key.vk);
        return true;
    });
    c.on(IDC_SETUP_CHECKUSECUSTOM, Notify::Click,
         [this](const ControlEvent&) { useCustomChanged(); });
    c.on(IDC_SETUP_CHECKROUTERTEST, Notify::Click,
         [this](const ControlEvent&) { routerTestChanged(); });
    for (const ControlId id : kOptions) {
        c.on(id, Notify::Click, [this](const ControlEvent&) { reservationChanged(); });
    }
    c.on(IDC_SETUP_COMMANDCUSTOM, Notify::Click, [this](const ControlEvent&) {
        if (showSizes_) {
            showSizes_();
        }
    });
    c.on(IDC_SETUP_COMMAND1, Notify::Click, [this](const ControlEvent&) {
        // Storing must come before the unload, since storeAll reads the values out of the
        // controls. Cancel calls unload alone, so what was typed into the boxes never reaches the
        // settings.
        storeAll();
        unload(UnloadMode::Code);
    });
    c.on(IDC_SETUP_COMMAND2, Notify::Click,
         [this](const ControlEvent&) { unload(UnloadMode::Code); });
}

// F1 on the tab control: the help topic of the page on show.
void FrmSetup::tabKey(int32_t keyCode) {
    if (keyCode != kVkF1) {
        return;
    }
    // Any page other than Preference gets the test configuration topic. The tab item and the form
    // both receive the context before pressHelp, so that the help request finds the topic already
    // set.
    const int32_t page = controls().selection(IDC_SETUP_SSTAB1);
    const int32_t context = page == kPagePreference ? kHelpPreference : kHelpTestConfiguration;
    controls().setItemHelpContext(IDC_SETUP_SSTAB1, page, context);
    setHelpContext(context);
    pressHelp();
}

// With custom sizes the table supplies the sizes and the per-size rates.
void FrmSetup::useCustomChanged() {
    ControlSet& c = controls();
    const bool custom = c.check(IDC_SETUP_CHECKUSECUSTOM) != 0;
    // Duration, number of trials and the learning fields are left out of this list and stay usable
    // with custom sizes.
    std::vector<ControlId> dependents;
    for (int32_t i = 0; i < 3; ++i) {
        dependents.push_back(at(IDC_SETUP_TEXTSIZE0, i));
        dependents.push_back(at(IDC_SETUP_SPINSIZE0, i));
    }
    for (int32_t k = 0; k < kSetupTestPages; ++k) {
        // Each page contributes the boxes it shows: the minimum rate on page 0 and the step rate
        // on the others, in agreement with shownOnPage.
        for (const ControlId base : {IDC_SETUP_TEXTINITIALRATE, IDC_SETUP_TEXTMAXRATE,
                                     k == 0 ? IDC_SETUP_TEXTMINRATE : IDC_SETUP_TEXTSTEPRATE}) {
            dependents.push_back(at(base, k));
            // The id of the arrows is derived from the id of the box by the distance between the
            // duration box and its arrows. This holds as long as all field arrays keep that same
            // distance; a field laid out differently in the enumeration would switch the wrong
            // control.
            dependents.push_back(
                at(ControlId(base + IDC_SETUP_SPINDURATION - IDC_SETUP_TEXTDURATION), k));
        }
    }
    for (const ControlId id : {IDC_SETUP_TEXTTOLERENCE, IDC_SETUP_SPINTOLERENCE,
                               IDC_SETUP_TEXTACCEPTABLELOSS, IDC_SETUP_SPINACCEPTABLELOSS}) {
        dependents.push_back(id);
    }
    for (const ControlId id : dependents) {
        c.setEnabled(id, !custom);
    }
    // The Sizes button goes the opposite way and is usable exactly while the fixed sizes are not.
    c.setEnabled(IDC_SETUP_COMMANDCUSTOM, custom);
}

void FrmSetup::routerTestChanged() {
    ControlSet& c = controls();
    const bool router = c.check(IDC_SETUP_CHECKROUTERTEST) != 0;
    // The next hop test depends on the router test, so switching the latter off also clears the
    // former, and OK then stores 0 for both. Switching it on again enables the box but does not
    // bring back its earlier check.
    if (!router) {
        c.setCheck(IDC_SETUP_CHECKNEXTHOP, 0);
    }
    c.setEnabled(IDC_SETUP_CHECKNEXTHOP, router);
}

void FrmSetup::reservationChanged() {
    ControlSet& c = controls();
    // With no button chosen the index matches no option, and the timeout box is disabled as well.
    const bool timeout = c.radioIndex(IDC_SETUP_OPTIONRESERVATION0) == kReservationTimeoutOption;
    c.setEnabled(IDC_SETUP_TEXTRESERVETIMEOUT, timeout);
    c.setEnabled(IDC_SETUP_LABELMINUTE, timeout);
}

void FrmSetup::onLoad() {
    ControlSet& c = controls();
    centreOnScreen();
    // Clearing first keeps a repeated load from listing the modes twice.
    c.clearItems(IDC_SETUP_COMBOLEARNINGMODE);
    for (const char* mode : kLearningModes) {
        c.addItem(IDC_SETUP_COMBOLEARNINGMODE, mode);
    }
    c.setSelection(IDC_SETUP_COMBOLEARNINGMODE, setup_.TestParams.LearningMode);
    c.setText(IDC_SETUP_TEXTSIZE2, formatted(setup_.StepPacketSize, "###0"));
    c.setText(IDC_SETUP_TEXTSIZE0, formatted(setup_.MinPacketSize, "###0"));
    c.setText(IDC_SETUP_TEXTSIZE1, formatted(setup_.MaxPacketSize, "###0"));
    for (int32_t k = 0; k < kSetupTestPages; ++k) {
        // The settings arrays are indexed by test number, so page 0 reads element 1 and element 0
        // is not used here.
        const size_t n = size_t(k + 1);
        c.setText(at(IDC_SETUP_TEXTDURATION, k), formatted(setup_.TestDuration[n], "#0"));
        c.setText(at(IDC_SETUP_TEXTNOTRIALS, k), formatted(setup_.TestNoOfTrials[n], "#0"));
        c.setText(at(IDC_SETUP_TEXTINITIALRATE, k),
                  formatted(setup_.TestInitialRate[n], "###0.00"));
        c.setText(at(IDC_SETUP_TEXTSTEPRATE, k), formatted(setup_.TestStepPercent[n], "###0.00"));
        c.setText(at(IDC_SETUP_TEXTMINRATE, k), formatted(setup_.TestMinRate[n], "###0.00"));
        c.setText(at(IDC_SETUP_TEXTMAXRATE, k), formatted(setup_.TestMaxRate[n], "###0.00"));
    }
    c.setText(IDC_SETUP_TEXTTOLERENCE, formatted(setup_.TestTolerance, "###0.00"));
    c.setText(IDC_SETUP_TEXTACCEPTABLELOSS, formatted(setup_.TestAcceptableLoss, "#0.00"));
    c.setText(IDC_SETUP_TEXTLEARNINGRETRY, formatted(setup_.TestParams.LearningRetries, "###0"));
    const TestParamStruct& p = setup_.TestParams;
    c.setCheck(IDC_SETUP_CHECKROUTERTEST, p.RouterTest != 0 ? 1 : 0);
    // Set directly, so that the state is right even if setting the router box raised no Click. The
    // loop below leaves the router box out and sets the next hop box after it; in the other order
    // routerTestChanged could clear the value just loaded.
    c.setEnabled(IDC_SETUP_CHECKNEXTHOP, p.RouterTest != 0);
    for (const FlagCheck& f : kTestOptionChecks) {
        if (f.id != IDC_SETUP_CHECKROUTERTEST) {
            c.setCheck(f.id, p.*f.setting != 0 ? 1 : 0);
        }
    }
    c.setCheck(IDC_SETUP_CHECKSF, p.ShowStoreForwardLatency != 0 ? 1 : 0);
    c.setCheck(IDC_SETUP_CHECKMEASURANTMODE, p.MeasurantMode != 0 ? 1 : 0);
    for (const ValueCheck& v : kApplicationChecks) {
        c.setCheck(v.id, setup_.*v.setting);
    }
    c.setCheck(IDC_SETUP_CHECKUSECUSTOM, setup_.UseCustomSizes);
    for (const FilenameField& f : kFilenames) {
        c.setText(f.id, setup_.*f.setting);
    }
    // Any other stored value than 0 and the greyed 2 connects at start-up: the box shows checked.
    const int32_t connect = profile::getInt(kProgramSettingsFile, kSetupSection, "ConnectStartup",
                                            kDefaultConnectStartup);
    c.setCheck(IDC_SETUP_CHECKCONNECTSTARTUP, connect == 0 || connect == kGreyed ? connect : 1);
    readReservationOption_ = profile::getInt(kProgramSettingsFile, kSetupSection,
                                             "CArdReservationOption", kDefaultReservationOption);
    // A number outside 0 to 2 must not index kOptions and selects no button. It stays in
    // readReservationOption_ for writeProgramSettings.
    if (readReservationOption_ >= 0 && readReservationOption_ <= kReservationTimeoutOption) {
        c.setCheck(kOptions[readReservationOption_], 1);
    }
    // Needed also when no button was checked above, since no Click has then set the state of the
    // timeout box.
    reservationChanged();
    c.setText(
        IDC_SETUP_TEXTRESERVETIMEOUT,
        std::to_string(profile::getInt(kProgramSettingsFile, kSetupSection,
                                       "CardReservationTimeout", kDefaultReservationTimeout)));
    c.setCheck(IDC_SETUP_CHECKVPIVCIHEXFORMAT, setup_.VPIVCIHexFormat);
    c.setCheck(IDC_SETUP_CHECKKEEPFRPVCACTIVE, setup_.KeepFRPVCActive);
    c.setText(IDC_SETUP_TEXTDELAYAFTERTRANSMIT, std::to_string(p.DelayAfterTransmit));
    c.setText(IDC_SETUP_TEXTNOTE, setup_.TestComment);
    // Brings the enabled states into line with the Use Custom box, whether or not setting that box
    // raised a Click.
    useCustomChanged();
}

// The result is empty when the text is no number, which the callers take as a reason to leave the
// setting as it is.
std::optional<double> FrmSetup::number(ControlId box) {
    return ck::parseNumber(controls().text(box));
}

// A 16-bit setting from its field: a value beyond the limit is corrected to it and shown so.
void FrmSetup::storeShort(ControlId box, int16_t& setting, int32_t limit) {
    const std::optional<double> v = number(box);
    if (!v) {
        return;
    }
    // With the limit 32767, a typed 40000 is shown and stored as 32767, while 120 passes through
    // to the conversion below.
    if (*v > limit) {
        controls().setText(box, std::to_string(limit));
        setting = int16_t(limit);
        return;
    }
    // The upper end is settled by now, so raising the value to at least -32768 keeps the
    // conversion within 16 bits: -40000 becomes -32768.
    setting = ck::cInt(std::max(*v, double(std::numeric_limits<int16_t>::min())));
}

// Works field by field with no way to fail as a whole: a number box without a number keeps its old
// setting and the remaining fields are still stored.
void FrmSetup::storeAll() {
    ControlSet& c = controls();
    TestParamStruct& p = setup_.TestParams;
    // A negative index means that no mode is selected; the stored mode is then kept.
    if (const int32_t mode = c.selection(IDC_SETUP_COMBOLEARNINGMODE); mode >= 0) {
        p.LearningMode = int16_t(mode);
    }
    storeShort(IDC_SETUP_TEXTSIZE2, setup_.StepPacketSize, kMaxShortSize);
    if (const auto v = number(IDC_SETUP_TEXTSIZE0)) {
        // Clamped before the conversion, so 70000 gives 65532 and -5 gives 0.
        setup_.MinPacketSize = ck::cLng(std::clamp(*v, 0.0, double(kMaxStartSize)));
    }
    storeShort(IDC_SETUP_TEXTSIZE1, setup_.MaxPacketSize, kMaxShortSize);
    for (int32_t k = 0; k < kSetupTestPages; ++k) {
        const size_t n = size_t(k + 1);
        storeShort(at(IDC_SETUP_TEXTDURATION, k), setup_.TestDuration[n], kMaxShortSize);
        storeShort(at(IDC_SETUP_TEXTNOTRIALS, k), setup_.TestNoOfTrials[n], kMaxShortSize);
        // All four rates are stored for each page, also the one whose box is hidden there; that
        // box still holds the text onLoad put in. The text has two decimals, so a setting of
        // 33.333 is shown as 33.33 and comes back as 33.33.
        const std::pair<ControlId, double*> rates[] = {
            {IDC_SETUP_TEXTINITIALRATE, &setup_.TestInitialRate[n]},
            {IDC_SETUP_TEXTSTEPRATE, &setup_.TestStepPercent[n]},
            {IDC_SETUP_TEXTMINRATE, &setup_.TestMinRate[n]},
            {IDC_SETUP_TEXTMAXRATE, &setup_.TestMaxRate[n]}};
        for (const auto& [base, setting] : rates) {
            if (const auto v = number(at(base, k))) {
                *setting = *v;
            }
        }
    }
    if (const auto v = number(IDC_SETUP_TEXTTOLERENCE)) {
        setup_.TestTolerance = *v;
    }
    if (const auto v = number(IDC_SETUP_TEXTACCEPTABLELOSS)) {
        setup_.TestAcceptableLoss = *v;
    }
    // The test is on the setting, not on the box, so an old value kept because the box held no
    // number is corrected too. A loss of 0.005 becomes 0, 0.01 stays as it is, and 150 becomes
    // 100.
    if (setup_.TestAcceptableLoss < kLossFloor) {
        c.setText(IDC_SETUP_TEXTACCEPTABLELOSS, "0.00");
        setup_.TestAcceptableLoss = 0;
    } else if (setup_.TestAcceptableLoss >= kLossCeiling) {
        c.setText(IDC_SETUP_TEXTACCEPTABLELOSS, "100.0");
        setup_.TestAcceptableLoss = kLossCeiling;
    }
    storeShort(IDC_SETUP_TEXTLEARNINGRETRY, p.LearningRetries, kMaxShortSize);
    for (const FlagCheck& f : kTestOptionChecks) {
        p.*f.setting = c.check(f.id) != 0 ? 1 : 0;
    }
    p.ShowStoreForwardLatency = c.check(IDC_SETUP_CHECKSF) != 0 ? 1 : 0;
    p.MeasurantMode = c.check(IDC_SETUP_CHECKMEASURANTMODE) != 0 ? 1 : 0;
    for (const ValueCheck& v : kApplicationChecks) {
        setup_.*v.setting = int16_t(c.check(v.id));
    }
    for (const FilenameField& f : kFilenames) {
        setup_.*f.setting = c.text(f.id);
    }
    setup_.TestComment = c.text(IDC_SETUP_TEXTNOTE);
    setup_.UseCustomSizes = int16_t(c.check(IDC_SETUP_CHECKUSECUSTOM));
    // These values go to the program's settings file at once, while the rest stays in setup_ with
    // the configuration marked as modified.
    writeProgramSettings();
    setup_.VPIVCIHexFormat = uint8_t(c.check(IDC_SETUP_CHECKVPIVCIHEXFORMAT));
    setup_.KeepFRPVCActive = uint8_t(c.check(IDC_SETUP_CHECKKEEPFRPVCACTIVE));
    if (const auto v = number(IDC_SETUP_TEXTDELAYAFTERTRANSMIT)) {
        // The delay is held in one byte, but the box takes three characters, so a typed 999 is
        // stored as 255.
        p.DelayAfterTransmit = ck::cByte(std::clamp(*v, 0.0, 255.0));
    }
    // Set without any comparison, so OK marks the configuration modified even when nothing was
    // changed.
    config_.ConfigModified = kTrue;
}

// The three start-up settings; failures to write are ignored.
void FrmSetup::writeProgramSettings() {
    const ControlSet& c = controls();
    const int32_t connect = c.check(IDC_SETUP_CHECKCONNECTSTARTUP);
    profile::writeString(kProgramSettingsFile, kSetupSection, "ConnectStartup",
                         connect == kGreyed ? " 2" : std::to_string(connect));
    const int32_t option = c.radioIndex(IDC_SETUP_OPTIONRESERVATION0);
    // With no button chosen the index is negative, and the number read at load is written instead:
    // a 7 found there is written as 7 again, not as -1.
    profile::writeString(kProgramSettingsFile, kSetupSection, "CardReservationOption",
                         std::to_string(option >= 0 ? option : readReservationOption_));
    profile::writeString(kProgramSettingsFile, kSetupSection, "CardReservationTimeout",
                         c.text(IDC_SETUP_TEXTRESERVETIMEOUT));
}

} // namespace benchgui

// The test configuration dialog frmSetup, "Setup Test Configuration": the four tests' durations,
// trials and rates, the frame-size range, learning, report and test options, the unattended-run
// flags and the test comment on its "Test Configuration" and "Preference" pages, and the three
// start-up and reservation settings of "benchkit.ini". Every number field keeps its value in range
// while it is edited; OK stores every field and marks the configuration modified.
#pragma once

#include "benchgui/core/module_data.h"
#include "benchgui/setup/field_checks.h"

#include "ui/core/form.h"

#include <functional>
#include <optional>

namespace benchgui {

// Help topics of the two pages.
inline constexpr int32_t kHelpTestConfiguration = 508;
inline constexpr int32_t kHelpPreference = 511;

inline constexpr int32_t kSetupTestPages = 4;

enum FrmSetupIds : tbxui::ControlId {
    IDC_SETUP_SSTAB1 = 1,
    IDC_SETUP_TEXTSIZE0, // "Start From:", "Stop At:", "Step Size:"
    IDC_SETUP_TEXTSIZE1,
    IDC_SETUP_TEXTSIZE2,
    IDC_SETUP_SPINSIZE0,
    IDC_SETUP_SPINSIZE1,
    IDC_SETUP_SPINSIZE2,
    IDC_SETUP_CHECKUSECUSTOM,
    IDC_SETUP_COMMANDCUSTOM,
    IDC_SETUP_COMBOLEARNINGMODE,
    IDC_SETUP_TEXTLEARNINGRETRY,
    IDC_SETUP_SPINRETRY,
    IDC_SETUP_SSTAB2,
    IDC_SETUP_TEXTTOLERENCE,
    IDC_SETUP_SPINTOLERENCE,
    IDC_SETUP_TEXTACCEPTABLELOSS,
    IDC_SETUP_SPINACCEPTABLELOSS,
    IDC_SETUP_LABELPERPORT,
    IDC_SETUP_CHECKSF,
    IDC_SETUP_CHECKMEASURANTMODE,
    IDC_SETUP_TEXTNOTE,
    IDC_SETUP_OPTIONRESERVATION0,
    IDC_SETUP_OPTIONRESERVATION1,
    IDC_SETUP_OPTIONRESERVATION2,
    IDC_SETUP_TEXTRESERVETIMEOUT,
    IDC_SETUP_LABELMINUTE,
    IDC_SETUP_TEXTFILENAME0,
    IDC_SETUP_TEXTFILENAME1,
    IDC_SETUP_TEXTFILENAME2,
    IDC_SETUP_TEXTFILENAME3,
    IDC_SETUP_CHECKTHROUGHPUT,
    IDC_SETUP_CHECKLATENCY,
    IDC_SETUP_CHECKPACKETLOSS,
    IDC_SETUP_CHECKBACK2BACK,
    IDC_SETUP_CHECKCREATETABULARREPORT,
    IDC_SETUP_CHECKCONNECTSTARTUP,
    IDC_SETUP_CHECKROUTERTEST,
    IDC_SETUP_CHECKNEXTHOP,
    IDC_SETUP_CHECKSTOPONERROR,
    IDC_SETUP_CHECKDISABLEQVDISPLAY,
    IDC_SETUP_CHECKTEARDOWN,
    IDC_SETUP_CHECKVPIVCIHEXFORMAT,
    IDC_SETUP_CHECKOFFEREDLOAD,
    IDC_SETUP_CHECKKEEPFRPVCACTIVE,
    IDC_SETUP_TEXTDELAYAFTERTRANSMIT,
    IDC_SETUP_LABELSEC,
    IDC_SETUP_COMMAND1, // OK
    IDC_SETUP_COMMAND2, // Cancel
    // The per-test fields: element k of each array at its base + k.
    IDC_SETUP_TEXTDURATION = 100,
    IDC_SETUP_TEXTNOTRIALS = 110,
    IDC_SETUP_TEXTINITIALRATE = 120,
    IDC_SETUP_TEXTSTEPRATE = 130,
    IDC_SETUP_TEXTMINRATE = 140,
    IDC_SETUP_TEXTMAXRATE = 150,
    IDC_SETUP_SPINDURATION = 200,
    IDC_SETUP_SPINNOTRIALS = 210,
    IDC_SETUP_SPININITIALRATE = 220,
    IDC_SETUP_SPINSTEPRATE = 230,
    IDC_SETUP_SPINMINRATE = 240,
    IDC_SETUP_SPINMAXRATE = 250,
};

class FrmSetup : public tbxui::Form {
public:
    // showSizes opens the custom frame sizes dialog modally ("Sizes...").
    FrmSetup(TestSetup& setup, ConfigFile& config, std::function<void()> showSizes = {});

    // The page on show: 0 "Test Configuration", 1 "Preference"; the test page 0 to 3.
    void showPage(int32_t page);
    void showTestPage(int32_t testPage);

protected:
    void onLoad() override;

private:
    void declareControls();
    void declareTestPage(int32_t k);
    void installFieldEvents();
    void installNumberField(tbxui::ControlId box, tbxui::ControlId spin, SetupField field,
                            int32_t page, bool decimal);
    void setLayoutForPages();
    RelatedTexts relatedTexts(int32_t page);
    void useCustomChanged();
    void routerTestChanged();
    void reservationChanged();
    void tabKey(int32_t keyCode);
    void storeAll();
    void writeProgramSettings();
    std::optional<double> number(tbxui::ControlId box);
    void storeShort(tbxui::ControlId box, int16_t& setting, int32_t limit);

    TestSetup& setup_;
    ConfigFile& config_;
    std::function<void()> showSizes_;
    int32_t readReservationOption_ = 0;
};

} // namespace benchgui

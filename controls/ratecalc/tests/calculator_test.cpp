// The calculator window: defaults, medium switch, totals, ".cal" files byte for byte, and the
// component created by its ProgID.
#include "ratecalc/calculator_window.h"
#include "ratecalc/icalculator.h"

#include "installed_server.h"

#include "help/help_service.h"
#include "tbx/com/creation.h"
#include "tbx/com/library.h"
#include "tbx/com/server_module.h"
#include "ui/core/prompt.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace rc = ratecalc;
namespace fs = std::filesystem;
using Grid = rc::UtilizationGrid;

namespace {

// Binary mode keeps the "\r\n" line ends as they are on disk. A file that cannot be opened reads
// as an empty string.
std::string readAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Gives each test a fresh window, a folder of its own and scripted answers in place of real
// message boxes. The window is declared after the clipboard it is built on, so it is destroyed
// first.
class Calculator : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and the test name keep tests that run at the same time out of each
        // other's files.
        dir = fs::temp_directory_path() /
              ("ratecalc-" + std::to_string(getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir);
        tbxui::installPrompts(&prompt);
        // The smallest ATM frame lives outside the window and changes with the encapsulation, so a
        // value left by an earlier test is put back to 46, that of LLC ROUTED IP.
        rc::setSmallestAtmFrame(46);
        window = std::make_unique<rc::CalculatorWindow>(clipboard);
    }
    void TearDown() override {
        tbxui::installPrompts(nullptr);
        fs::remove_all(dir);
    }
    // The entry is an index into kPortSpeeds: 0 is 10 Mb, 4 is OC3C and 5 is OC12C.
    void chooseSpeed(int32_t entry) { window->controls().userSelect(rc::IDC_PORTSPEED, entry); }

    fs::path dir;
    tbxui::ScriptedPrompt prompt;
    tbxui::MemoryClipboard clipboard;
    std::unique_ptr<rc::CalculatorWindow> window;
};

TEST_F(Calculator, DefaultsGiveOneGigabitAndShowTheTotal) {
    EXPECT_FALSE(window->visible());
    EXPECT_EQ(window->controls().text(rc::IDC_PORTSPEED), "1 Gb");
    EXPECT_EQ(window->controls().text(rc::IDC_IFG), "96");
    EXPECT_DOUBLE_EQ(window->grid().availableRate(), 1e9);
    EXPECT_EQ(window->controls().text(rc::IDC_TOTAL), "0.000000 %");
    // The total comes in millionths of a percent, so 37500000 reads as 37.5; 120000000 is 120
    // percent, and above 100 the text replaces the number.
    window->showTotal(37500000);
    EXPECT_EQ(window->controls().text(rc::IDC_TOTAL), "37.500000 %");
    window->showTotal(120000000);
    EXPECT_EQ(window->controls().text(rc::IDC_TOTAL), "Oversubscribed");
    window->activate();
    EXPECT_TRUE(window->visible());
    window->controls().userClick(rc::IDC_EXIT);
    EXPECT_FALSE(window->visible());
}

TEST_F(Calculator, SpinsStepTheirEditsWithinTheirRanges) {
    tbxui::ControlSet& c = window->controls();
    // One step takes the gap from 96 to 100, so two steps back would reach 92 if the range did not
    // stop them.
    c.userSpin(rc::IDC_IFG_SPIN, c.spinStep(rc::IDC_IFG_SPIN, 0));
    EXPECT_EQ(c.text(rc::IDC_IFG), "100");
    c.userSpin(rc::IDC_IFG_SPIN, -2 * c.spinStep(rc::IDC_IFG_SPIN, 0));
    EXPECT_EQ(c.text(rc::IDC_IFG), "96"); // the range's low end
    c.userSpin(rc::IDC_TABLESIZE_SPIN, c.spinStep(rc::IDC_TABLESIZE_SPIN, 0));
    EXPECT_EQ(c.text(rc::IDC_TABLESIZE), "17");
}

TEST_F(Calculator, AtmSwitchShowsCellsAndUsesTheSonetLine) {
    chooseSpeed(4); // OC3C
    EXPECT_EQ(window->medium(), rc::Medium::Atm);
    EXPECT_TRUE(window->controls().isVisible(rc::IDC_ENCAPSULATION));
    EXPECT_FALSE(window->controls().isVisible(rc::IDC_PREAMBLE));
    EXPECT_FALSE(window->controls().isEnabled(rc::IDC_IFG));
    EXPECT_FALSE(window->grid().isColHidden(Grid::kCells));
    EXPECT_DOUBLE_EQ(window->grid().availableRate(), 155520000);
    // Both are counted in bytes here, 8 for the header and 8 for the trailer.
    EXPECT_EQ(window->grid().overhead(), 16); // LLC ROUTED IP with the AAL5 trailer
    window->controls().userClick(rc::IDC_SONET);
    window->controls().userType(rc::IDC_PORTLOAD, "50");
    window->controls().userFocus(rc::IDC_CALCULATE); // the load edit loses the focus
    window->controls().userClick(rc::IDC_CALCULATE);
    // The click on the SONET box takes 5760000 off the OC3C line, and the load then halves what is
    // left, giving 74880000.
    EXPECT_DOUBLE_EQ(window->grid().availableRate(), 149760000 * 0.5);
    // This encapsulation has no header bytes, so its choice also clears the LLC header mark; the
    // smallest frame follows from the same table entry.
    window->controls().userSelect(rc::IDC_ENCAPSULATION, 2); // VC MUXED ROUTED
    EXPECT_EQ(rc::smallestAtmFrame(), 38);
    EXPECT_FALSE(window->atmPortions().llcHeader);
    chooseSpeed(0);
    EXPECT_EQ(window->medium(), rc::Medium::Ethernet);
    EXPECT_TRUE(window->grid().isColHidden(Grid::kCells));
}

TEST_F(Calculator, PortionMarksToggleExceptPayloadAndComeBackWithTheTotal) {
    // The payload is the one Ethernet portion that a click leaves ticked.
    window->controls().userClick(rc::IDC_PAYLOAD);
    EXPECT_TRUE(window->ethernetPortions().payload);
    window->controls().userClick(rc::IDC_CRC);
    EXPECT_FALSE(window->ethernetPortions().crc);
    // The preamble adds 8 bytes and the missing CRC takes 4 away: 8 * 4 + 96 = 128.
    EXPECT_EQ(window->overheadBits(), 128);
    // No calculation has run since the CRC was unticked, so the marks that return still include
    // it.
    window->grid().clearAll(); // a total arrives: the marks of the last calculation return
    EXPECT_TRUE(window->ethernetPortions().crc);
}

TEST_F(Calculator, AnInvalidLoadIsRefusedBeforeCalculating) {
    window->controls().userType(rc::IDC_PORTLOAD, "150");
    // The answer is queued before the click because the message is asked for during it.
    prompt.answer(tbxui::IDOK);
    window->controls().userClick(rc::IDC_CALCULATE);
    EXPECT_EQ(prompt.asked.size(), 1u);
    // The rate is still that of the full 1 Gb port, which shows that the refused load never
    // reached the table.
    EXPECT_DOUBLE_EQ(window->grid().availableRate(), 1e9);
}

// Compares whole files, so spacing, number format and line ends are all part of the check.
TEST_F(Calculator, SavedFileHasTheExactBytesAndLoadsBack) {
    Grid& g = window->grid();
    g.setSource(rc::Source::Utilization);
    g.setValue(1, Grid::kFrameSize, "64");
    g.setValue(1, Grid::kUtil, "25");
    window->controls().userClick(rc::IDC_CALCULATE);
    const fs::path file = dir / "eth.cal";
    ASSERT_TRUE(window->saveFile(file));
    // The size column is padded to 17 characters in the heading and in the row alike. The table
    // has 16 rows by default, but only the filled one is counted and written.
    const std::string expected = "*** This is the flow calculator file. ***\r\n"
                                 "*** Rillway Version 5.50 ***\r\n"
                                 "Port Load = 100.000000\r\n"
                                 "Rate Unit = Kbps\r\n"
                                 "Ethernet Frame Portions Selected = 11111\r\n"
                                 "Bit Time IFG = 96\r\n"
                                 "Port Speed = 1 Gb\r\n"
                                 "No. Of Valid Rows = 1\r\n"
                                 "Frame Sizes      Utilization (Col No.3)\r\n"
                                 "64               25.000000\r\n";
    EXPECT_EQ(readAll(file), expected);

    // A second window starts from the defaults, so whatever it shows must have come from the file.
    // Saving it again catches any setting that loading drops or changes.
    rc::CalculatorWindow other(clipboard);
    ASSERT_TRUE(other.loadFile(file));
    EXPECT_EQ(other.grid().value(1, Grid::kUtil), "25.000000");
    const fs::path again = dir / "again.cal";
    ASSERT_TRUE(other.saveFile(again));
    EXPECT_EQ(readAll(again), expected);
}

// Each setting is moved off its default first, so that a loader which ignored a line would be
// noticed.
TEST_F(Calculator, AtmFileRoundTripAndAnUnknownEncapsulation) {
    chooseSpeed(5); // OC12C
    window->controls().userSelect(rc::IDC_RATEUNIT, 1);
    window->controls().userClick(rc::IDC_AAL5TRAILER);
    window->controls().userClick(rc::IDC_SONET);
    window->controls().userClick(rc::IDC_CALCULATE);
    const fs::path file = dir / "atm.cal";
    ASSERT_TRUE(window->saveFile(file));
    const std::string text = readAll(file);
    // The trailer is the last of the four portion digits, hence 1110.
    EXPECT_NE(text.find("ATM Frame Portions Selected = 1110 LLC ROUTED IP Sonet OverHead = 1\r\n"),
              std::string::npos);
    EXPECT_NE(text.find("Rate Unit = Mbps\r\nATM"), std::string::npos);

    rc::CalculatorWindow other(clipboard);
    ASSERT_TRUE(other.loadFile(file));
    EXPECT_EQ(other.medium(), rc::Medium::Atm);
    EXPECT_FALSE(other.atmPortions().aal5Trailer);
    EXPECT_EQ(other.controls().check(rc::IDC_SONET), 1);
    const fs::path again = dir / "again.cal";
    ASSERT_TRUE(other.saveFile(again));
    EXPECT_EQ(readAll(again), text);

    // A file with this single line still loads. An encapsulation name that is not in the table
    // leaves the list without a selection and does not count as a failure.
    std::ofstream(dir / "odd.cal", std::ios::binary)
        << "ATM Frame Portions Selected = 1111 SOMETHING ELSE Sonet OverHead = 0\r\n";
    ASSERT_TRUE(other.loadFile(dir / "odd.cal"));
    EXPECT_EQ(other.controls().selection(rc::IDC_ENCAPSULATION), -1);
}

TEST_F(Calculator, FileErrorsShowTheirMessages) {
    // One answer for each of the two messages, in the order they will appear.
    prompt.answer(tbxui::IDOK).answer(tbxui::IDOK);
    const std::string missing = (dir / "none.cal").string();
    EXPECT_FALSE(window->loadFile(missing));
    // The parent folder does not exist, so the file cannot be created.
    EXPECT_FALSE(window->saveFile((dir / "no-dir" / "x.cal").string()));
    ASSERT_EQ(prompt.asked.size(), 2u);
    EXPECT_EQ(prompt.asked[0].text, "The file \"" + missing + "\" not found ! ");
    EXPECT_EQ(prompt.asked[0].type, tbxui::MB_ICONSTOP);
    EXPECT_NE(prompt.asked[1].text.find("cannot be created or opened."), std::string::npos);
}

TEST_F(Calculator, SaveButtonAsksWithTheCalFilterAndNoOverwriteQuestion) {
    prompt.answerFile(tbxui::FileAnswer{(dir / "b.cal").string(), 1});
    window->controls().userClick(rc::IDC_SAVE);
    ASSERT_EQ(prompt.fileRequests.size(), 1u);
    EXPECT_EQ(prompt.fileRequests[0].filter, "ratecalc Files (*.cal)||");
    EXPECT_EQ(prompt.fileRequests[0].defaultName, "*.cal");
    // No flags are passed, so the file dialog is not told to confirm replacing a file.
    EXPECT_EQ(prompt.fileRequests[0].flags, 0u);
    EXPECT_TRUE(fs::exists(dir / "b.cal"));
}

// The server registered in a settings store of the test's own, then created by its ProgID.
TEST_F(Calculator, ComponentIsCreatedByProgIdAndShowsItsWindow) {
    {
        tbx::com::Library lib = rc::test::installServer(dir);
        ASSERT_TRUE(lib);
        // ICalculator offers no way to look at its window, so the test gets it through a function
        // the library exports. That function answers null while no calculator exists.
        auto windowOf =
            reinterpret_cast<rc::CalculatorWindow* (*)()>(tbx::com::symbol(lib, "RateCalcWindow"));
        ASSERT_NE(windowOf, nullptr);

        tbx::com::Ref<rc::ICalculator> calc;
        // The name without a version number must lead to the same class.
        ASSERT_EQ(tbx::com::createInstance<rc::ICalculator>("ratecalc.Calculator", calc),
                  tbx::com::S_OK);
        rc::CalculatorWindow* shown = windowOf();
        ASSERT_NE(shown, nullptr);
        EXPECT_FALSE(shown->visible());
        // Zero is accepted with S_OK but leaves the window hidden.
        EXPECT_EQ(calc->ActiveWindow(0), tbx::com::S_OK);
        EXPECT_FALSE(shown->visible());
        EXPECT_EQ(calc->ActiveWindow(1), tbx::com::S_OK);
        EXPECT_TRUE(shown->visible());
        // The reference must go before the library is freed, because releasing it runs code inside
        // that library.
        calc.reset(); // the last release destroys the window
        EXPECT_EQ(windowOf(), nullptr);
        tbx::com::freeLibrary(lib);
    }
    tbx::com::Ref<rc::ICalculator> none;
    // A name nobody registered must fail with the class-not-registered code and leave nothing to
    // release.
    EXPECT_EQ(tbx::com::createInstance<rc::ICalculator>("ratecalc.Nothing", none),
              tbx::com::REGDB_E_CLASSNOTREG);
    tbx::com::freeUnusedLibraries();
    unsetenv("XDG_CONFIG_HOME");
}

} // namespace

namespace {

// Stands in for the real launcher: it notes each target and reports success, so no viewer opens
// during the test.
struct RecordingLauncher : tbx::help::UrlLauncher {
    std::vector<std::string> opened;
    int Open(const std::string& target) override {
        opened.push_back(target);
        return tbx::help::kOpened;
    }
};

// Checks where the help file is looked for, then how a request with and without a context is
// resolved.
TEST(CalculatorHelp, TheHelpFileSitsBesideTheModule) {
    const std::string file = rc::CalculatorWindow::helpFile();
    EXPECT_TRUE(file.ends_with("/rillwy.chm")) << file;
    const fs::path dir = fs::path(file).parent_path();
    fs::create_directories(dir / "rillwy");
    // The map ties context 77 to a page. It has to lie beside the module, because that is where
    // helpFile points, so the temporary folder of the other tests will not do.
    std::ofstream(dir / "rillwy" / "rillwy.map") << "77=calc.htm\n";
    RecordingLauncher launcher;
    tbx::help::HelpService help(launcher);
    tbxui::MemoryClipboard clipboard;
    rc::CalculatorWindow window(clipboard);
    window.showHelp(help, 77u);
    // Without a context the default topic opens, which here is index.htm.
    window.showHelp(help, std::nullopt);
    // Removed before the assertion below, which would leave the test early on failure and keep the
    // folder beside the module.
    fs::remove_all(dir / "rillwy");
    ASSERT_EQ(launcher.opened.size(), 2u);
    EXPECT_NE(launcher.opened[0].find("calc.htm"), std::string::npos);
    EXPECT_NE(launcher.opened[1].find("index.htm"), std::string::npos);
}

} // namespace

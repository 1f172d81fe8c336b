// Configuration files through File > Open: one longer than the settings files' 1 MB bound (a
// good ".sig" with long comment lines) opens like any other, and the last one opened is each
// user's own, kept in the user's system directory for the next start.
#include "program_fixture.h"

#include "benchgui/mainwin/frm_main.h"

#include <QLineEdit>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace benchgui::testing {
namespace {

// Puts the only setting after all the comment lines, so the vendor name can reach the main window
// only if the file is read to its end.
TEST_F(BenchkitProgramTest, AConfigurationOverAMegabyteOpensThroughFileOpen) {
    constexpr size_t kCommentLines = 1100;
    constexpr size_t kCommentLength = 1000;
    const std::filesystem::path sig = dir_ / "out" / "long.sig";
    {
        std::ofstream out(sig, std::ios::binary);
        // Each line is 2 + 1000 + 2 = 1004 bytes, so 1100 of them make 1,104,400 bytes, above 1 MB
        // (1,048,576) before the section is added. The inner block closes the stream, so the file
        // is complete on disk before the program starts.
        for (size_t i = 0; i < kCommentLines; ++i) {
            out << "; " << std::string(kCommentLength, 'c') << "\r\n";
        }
        out << "[Setup]\r\nVendorName=Long Comments Ltd\r\n";
    }
    std::string refusal;
    std::string vendor;
    std::string caption;
    const int status = runProgram([&](GuiDriver& d) {
        d.waitForWindow(kMainWindow);
        d.chooseMenu(kMainWindow, "mnuFileOpen");
        d.chooseFile(QString::fromStdString(sig.string()));
        // Either outcome ends the wait, so a refusal is reported by its text below and not as a
        // wait that never succeeds.
        d.waitUntil("the opened configuration or a message", [&] {
            return GuiDriver::messageOnShow() ||
                   GuiDriver::window(kMainWindow)->windowTitle().endsWith("long.sig");
        });
        if (GuiDriver::messageOnShow()) {
            // The text is read before the answer, which dismisses the message.
            refusal = d.messageText().toStdString();
            d.answerMessage("OK");
        }
        caption = d.ask([] { return GuiDriver::window(kMainWindow)->windowTitle().toStdString(); });
        vendor = d.ask([] {
            auto* box =
                qobject_cast<QLineEdit*>(GuiDriver::control(kMainWindow, IDC_MAIN_TEXTVENDOR));
            // A missing box gives an empty string, which fails the vendor comparison instead of
            // dereferencing null.
            return box != nullptr ? box->text().toStdString() : std::string();
        });
        d.chooseMenu(kMainWindow, "mnuFileExit");
        waitForEnd(d);
    });
    EXPECT_EQ(status, 0);
    EXPECT_EQ(refusal, "");
    EXPECT_EQ(caption, std::string(kMainWindow) + sig.string());
    EXPECT_EQ(vendor, "Long Comments Ltd");
}

// The recent configurations live in benchkit.ini of the user's own system directory
// (~/.config/tarnbox/system): a fresh home starts untitled, not with what another user opened.
TEST_F(BenchkitProgramTest, EachUserKeepsHisOwnRecentConfigurations) {
    ::unsetenv("TBX_SYSTEM_DIR");
    const std::filesystem::path sig = dir_ / "out" / "mine.sig";
    // The temporary stream is closed at the end of this statement, before any run opens the file.
    std::ofstream(sig, std::ios::binary) << "[Setup]\r\nVendorName=Mine\r\n";
    // Runs the program once with `home` as the user's home and returns the caption seen before
    // anything is opened. With `open` true the file is opened afterwards, so that shows only in a
    // later start.
    const auto captionAtStart = [&](const char* home, bool open) {
        ::setenv("HOME", (dir_ / home).c_str(), 1);
        std::string caption;
        const int status = runProgram([&](GuiDriver& d) {
            d.waitForWindow(kMainWindow);
            caption =
                d.ask([] { return GuiDriver::window(kMainWindow)->windowTitle().toStdString(); });
            if (open) {
                d.chooseMenu(kMainWindow, "mnuFileOpen");
                d.chooseFile(QString::fromStdString(sig.string()));
                // Exit is chosen only once the caption names the file, so the opening has taken
                // effect by then.
                d.waitUntil("the opened configuration", [] {
                    return GuiDriver::window(kMainWindow)->windowTitle().endsWith("mine.sig");
                });
            }
            d.chooseMenu(kMainWindow, "mnuFileExit");
            waitForEnd(d);
        });
        EXPECT_EQ(status, 0) << home;
        return caption;
    };
    const std::string untitled = std::string(kMainWindow) + "Untitled";
    EXPECT_EQ(captionAtStart("first", true), untitled);
    std::ifstream settings(dir_ / "first/.config/tarnbox/system/benchkit.ini");
    const std::string kept((std::istreambuf_iterator<char>(settings)),
                           std::istreambuf_iterator<char>());
    // A settings file that is absent reads as empty text and fails here too.
    EXPECT_NE(kept.find(sig.string()), std::string::npos) << kept;
    // The order matters: "second" starts after "first" has stored its file, and "first" starts
    // again last, to show its entry outlived the other user's run.
    EXPECT_EQ(captionAtStart("second", false), untitled);
    EXPECT_EQ(captionAtStart("first", false), std::string(kMainWindow) + sig.string());
}

} // namespace
} // namespace benchgui::testing

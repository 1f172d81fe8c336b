// A configuration file longer than the settings files' 1 MB bound (a good ".sig" with long
// comment lines) opens through File > Open like any other: no refusal, its values shown.
#include "program_fixture.h"

#include "benchgui/mainwin/frm_main.h"

#include <QLineEdit>

#include <filesystem>
#include <fstream>
#include <string>

namespace benchgui::testing {
namespace {

// The one section stands behind all the comment lines, so the vendor name can only show if the
// reader gets past the whole megabyte.
TEST_F(BenchkitProgramTest, AConfigurationOverAMegabyteOpensThroughFileOpen) {
    // Each line takes 2 + 1000 + 2 = 1004 bytes with its "; " and line end, so 1100 of them make
    // 1,104,400 bytes, above 1,048,576.
    constexpr size_t kCommentLines = 1100;
    constexpr size_t kCommentLength = 1000;
    const std::filesystem::path sig = dir_ / "out" / "long.sig";
    {
        // The inner block closes the stream, so the file is complete on disk before the program
        // starts.
        std::ofstream out(sig, std::ios::binary);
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
        // Either outcome ends the wait: a refusal then fails the test with its own text below and
        // not as a timeout.
        d.waitUntil("the opened configuration or a message", [&] {
            return GuiDriver::messageOnShow() ||
                   GuiDriver::window(kMainWindow)->windowTitle().endsWith("long.sig");
        });
        if (GuiDriver::messageOnShow()) {
            refusal = d.messageText().toStdString();
            d.answerMessage("OK");
        }
        caption = d.ask([] { return GuiDriver::window(kMainWindow)->windowTitle().toStdString(); });
        vendor = d.ask([] {
            // A missing box gives an empty string, which fails the comparison at the end.
            auto* box =
                qobject_cast<QLineEdit*>(GuiDriver::control(kMainWindow, IDC_MAIN_TEXTVENDOR));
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

} // namespace
} // namespace benchgui::testing

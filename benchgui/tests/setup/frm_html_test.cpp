// The HTML report dialog: the defaults of a configuration without its keys, each change written
// at once, the modified flag left alone by the opening and set by a change or OK, and the test
// comment shared with the test configuration dialog.
#include "benchgui/setup/frm_html.h"
#include "benchgui/setup/frm_setup.h"

#include "bench_fixture.h"

#include "benchgui/core/sig_file.h"

#include <gtest/gtest.h>

namespace benchgui {
namespace {

using namespace tbxui;

class FrmHtmlTest : public testing::BenchFixture {
protected:
    FrmHTML& open() {
        form = std::make_unique<FrmHTML>(data.setup(), data.config());
        form->show();
        return *form;
    }
    ControlSet& c() { return form->controls(); }
    std::unique_ptr<FrmHTML> form;
};

TEST_F(FrmHtmlTest, AConfigurationWithoutTheKeysOpensWithTheDefaults) {
    const auto file = path("plain.sig");
    write(file, "[Setup]\r\nVendorName=Lab\r\n");
    data.SigFilePath = file.string();
    ASSERT_TRUE(LoadSigFile(data, {}));
    open();
    EXPECT_EQ(form->caption(), "HTML Report Setup");
    EXPECT_EQ(c().check(IDC_HTML_ENABLEHTMLREPORT), 1);
    EXPECT_EQ(c().text(IDC_HTML_PATHTEXT), "html");
    EXPECT_EQ(c().text(IDC_HTML_FILETEXT), "index.html");
    EXPECT_EQ(c().text(IDC_HTML_TESTCOMMENT), "");
    EXPECT_EQ(data.ConfigModified, kFalse); // opening changes nothing
}

TEST_F(FrmHtmlTest, ChangesAreWrittenAtOnceAndMarkTheConfiguration) {
    data.TestParams.EnableHTMLOutput = 1;
    data.HTMLOutputPath = "html";
    data.ConfigModified = kTrue; // opening leaves the flag as it was
    open();
    EXPECT_EQ(data.ConfigModified, kTrue);
    data.ConfigModified = kFalse;
    c().userClick(IDC_HTML_ENABLEHTMLREPORT);
    EXPECT_EQ(data.TestParams.EnableHTMLOutput, 0u);
    EXPECT_EQ(data.ConfigModified, kTrue);
    data.ConfigModified = kFalse;
    c().userType(IDC_HTML_PATHTEXT, "");
    EXPECT_EQ(data.HTMLOutputPath, "");
    EXPECT_EQ(data.ConfigModified, kTrue);
    c().userClick(IDC_HTML_CANCELBUTTON); // the edits stay
    EXPECT_FALSE(form->loaded());
    EXPECT_EQ(data.TestParams.EnableHTMLOutput, 0u);
    EXPECT_EQ(data.HTMLOutputPath, "");
}

TEST_F(FrmHtmlTest, OkMarksTheConfigurationEvenWithoutChanges) {
    open();
    c().userClick(IDC_HTML_OKBUTTON);
    EXPECT_FALSE(form->loaded());
    EXPECT_EQ(data.ConfigModified, kTrue);
}

TEST_F(FrmHtmlTest, TheTestCommentIsSharedWithTheTestConfiguration) {
    open();
    c().userType(IDC_HTML_TESTCOMMENT, "from the report dialog");
    c().userClick(IDC_HTML_OKBUTTON);
    FrmSetup setup(data.setup(), data.config());
    setup.show();
    EXPECT_EQ(setup.controls().text(IDC_SETUP_TEXTNOTE), "from the report dialog");
    setup.controls().userType(IDC_SETUP_TEXTNOTE, "confirmed in the set-up");
    setup.controls().userClick(IDC_SETUP_COMMAND1);
    open();
    EXPECT_EQ(c().text(IDC_HTML_TESTCOMMENT), "confirmed in the set-up");
}

} // namespace
} // namespace benchgui

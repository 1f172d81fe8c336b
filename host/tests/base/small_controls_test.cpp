// The address edit and its checks, the hyperlink's failure report and the zip wrapper.
#include "host/base/small_controls.h"

#include "ui/core/address_text.h"
#include "ui/core/desktop.h"
#include "ui/core/prompt.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace host_test {
namespace {

namespace fs = std::filesystem;

// The address checks on the connection dialog's cases; where the text is a whole address, the
// answer agrees with the system's own parser.
TEST(AddressChecks, Ipv4AndIpv6Cases) {
    struct Case {
        const char* text;
        bool ipv6;
        bool valid;
        bool systemAgrees; // a complete address the system parser judges the same way
    };
    const Case cases[] = {
        {"10.1.2.3", false, true, true},
        {"999.1.1.1", false, true, false}, // values are not limited
        {"1.2.3.4.5", false, false, true},
        {"1234.1.1.1", false, false, true},
        {"10.a.2.3", false, false, true},
        {"0:0:0:0:0:0:0:0", true, true, true},
        {"fe80::1", true, true, true},
        {"::1.2.3.4", true, true, true},
        {"1::2::3", true, false, true},
        {"1:2:3:4:5:6:7:8:9", true, false, true},
        {"::1.2.3.400", true, false, true},
        {"1:2:3:4:5:6:1.2.3.4", true, true, true},
        {"12345::1", true, false, true},
        {":1::2", true, false, true}, // an empty group before "::"
        {"1:2::3", true, true, true},
        {"::ffff:g", true, false, true},
        {"", true, true, false},
    };
    for (const Case& c : cases) {
        const bool valid = c.ipv6 ? tbxui::IsValidIPv6Text(c.text) : tbxui::IsValidIPv4Text(c.text);
        EXPECT_EQ(valid, c.valid) << c.text;
        if (c.systemAgrees) {
            // Sixteen bytes hold the larger result: inet_pton writes 4 for IPv4 and 16 for IPv6.
            unsigned char buffer[16];
            const bool parsed = inet_pton(c.ipv6 ? AF_INET6 : AF_INET, c.text, buffer) == 1;
            // Compared with the table and not with the function's answer, so a wrong expectation
            // in the table shows up by itself.
            EXPECT_EQ(parsed, c.valid) << c.text;
        }
    }
}

class AddressEdit : public ::testing::Test {
protected:
    void SetUp() override {
        // The control must exist before a test attaches an edit to it.
        controls_.add(kEdit, tbxui::ControlKind::Edit);
        tbxui::installDesktop(&desktop_);
    }
    // The installed desktop is a member of this fixture, so the global pointer is cleared before
    // the member goes.
    void TearDown() override { tbxui::installDesktop(nullptr); }
    // Answers whether the control let the key through; false means that the edit's filter refused
    // it.
    bool Key(char ch, bool ctrl = false) {
        tbxui::KeyPress key;
        key.ch = ch;
        key.vk = ch == '\b' ? 8 : 0;
        key.ctrl = ctrl;
        return controls_.userKey(kEdit, key);
    }
    static constexpr tbxui::ControlId kEdit = 1001;
    tbxui::ControlSet controls_;
    tbxui::MemoryDesktop desktop_;
};

TEST_F(AddressEdit, KeysByModeAndLengthLimits) {
    host::CIPEditControl edit(controls_, kEdit);
    EXPECT_EQ(controls_.state(kEdit).maxLength, 15u);
    EXPECT_FALSE(Key('a'));
    ASSERT_EQ(desktop_.beeps.size(), 1u);
    EXPECT_EQ(desktop_.beeps[0], tbxui::BeepKind::Exclamation);
    EXPECT_TRUE(Key('1'));
    EXPECT_TRUE(Key('.'));
    EXPECT_FALSE(Key(':'));
    EXPECT_TRUE(Key('a', true)); // with Ctrl every key passes

    edit.SetMode(true);
    // Eight groups of four hex digits and seven colons make 32 + 7 = 39. SetMode changes the limit
    // and the allowed keys on the same control.
    EXPECT_EQ(controls_.state(kEdit).maxLength, 39u);
    EXPECT_TRUE(Key('a'));
    EXPECT_TRUE(Key('F'));
    EXPECT_TRUE(Key(':'));
    EXPECT_TRUE(Key('.'));
    EXPECT_FALSE(Key('g'));
    // One beep for each refused key: 'a' and ':' in IPv4 mode, 'g' in IPv6 mode. Keys that pass
    // make no sound.
    EXPECT_EQ(desktop_.beeps.size(), 3u);
}

// Records the targets and answers a preset code, so no browser starts; a test changes `answer`
// between calls to play a failure.
class FakeOpener final : public tbx::help::UrlLauncher {
public:
    int Open(const std::string& target) override {
        opened.push_back(target);
        return answer;
    }
    int answer = tbx::help::kOpened;
    std::vector<std::string> opened;
};

TEST_F(AddressEdit, HyperlinkOpensItsTargetOrReportsWhy) {
    constexpr tbxui::ControlId kLink = 1002;
    controls_.add(kLink, tbxui::ControlKind::Static, "www.example.test").hyperlink = true;
    FakeOpener opener;
    host::CHyperLink link(controls_, kLink, opener);
    // An empty address makes the link fall back on the control's own text.
    link.SetURL("");
    EXPECT_EQ(link.URL(), "www.example.test");
    controls_.userClick(kLink);
    EXPECT_TRUE(link.Visited());

    tbxui::ScriptedPrompt prompt;
    tbxui::installPrompts(&prompt);
    // One answer for each of the two failing calls below; the successful click above needed none.
    prompt.answer(tbxui::IDOK).answer(tbxui::IDOK);
    // A second link on the same control starts unvisited, so the check below shows that failed
    // calls leave it so.
    host::CHyperLink other(controls_, kLink, opener);
    other.SetURL("http://x.test/");
    opener.answer = tbx::help::kNoAssociation;
    other.Open();
    // A code without a text of its own is reported as unknown, with its number in the message.
    opener.answer = 7;
    other.Open();
    // Removed before the checks: the prompt is a local object, and a failing ASSERT would leave
    // the global pointer on it after the test returned.
    tbxui::installPrompts(nullptr);
    EXPECT_FALSE(other.Visited());
    ASSERT_EQ(prompt.asked.size(), 2u);
    EXPECT_EQ(prompt.asked[0].text, "Unable to open hyperlink:\n\nThere is no application "
                                    "associated\nwith the given filename extension.");
    EXPECT_EQ(prompt.asked[0].type, tbxui::MB_ICONEXCLAMATION);
    EXPECT_EQ(prompt.asked[1].text, "Unable to open hyperlink:\n\nUnknown Error (7) occurred.");
    // Each failure beeps once; the successful open did not.
    EXPECT_EQ(desktop_.beeps.size(), 2u);
}

TEST(InfoZip, LoadErrorsAndNotReady) {
    // The loader is passed in, so a load failure can be played without touching the real library.
    // Its error code, 1 here and 2 below, comes back through LastError.
    host::CInfoZip missing([] { return tbx::archive::ZipLoad{nullptr, 1}; });
    EXPECT_EQ(missing.InitializeZip(), 0);
    EXPECT_EQ(missing.LastError(), 1);
    host::CInfoZip noFunction([] { return tbx::archive::ZipLoad{nullptr, 2}; });
    EXPECT_EQ(noFunction.InitializeZip(), 0);
    EXPECT_EQ(noFunction.LastError(), 2);
    EXPECT_EQ(noFunction.GetZipDllVersion(), 0);
    // Calling on without a loaded library replaces the load error 2 with 3, the code for not
    // ready.
    EXPECT_EQ(noFunction.LastError(), 3);
    EXPECT_FALSE(noFunction.AddFiles("/tmp/none.zip", {}));
}

TEST(InfoZip, PacksFilesAndReportsAMissingOne) {
    // The process number in the name keeps test runs going on at the same time out of each other's
    // folder.
    const fs::path dir = fs::temp_directory_path() / ("infozip-" + std::to_string(getpid()));
    fs::create_directories(dir);
    // The stream is a temporary that closes at the end of the statement, so the text is on disk
    // before the packing reads it.
    std::ofstream(dir / "a.txt") << "alpha";
    std::ofstream(dir / "b.txt") << "beta";
    host::CInfoZip zip;
    ASSERT_EQ(zip.InitializeZip(), 1);
    EXPECT_NE(zip.GetZipDllVersion(), 0);
    EXPECT_TRUE(zip.AddFiles((dir / "all.zip").string(),
                             {(dir / "a.txt").string(), (dir / "b.txt").string()}));
    EXPECT_TRUE(fs::exists(dir / "all.zip"));

    tbxui::ScriptedPrompt prompt;
    tbxui::installPrompts(&prompt);
    prompt.answer(tbxui::IDOK);
    // The answer is kept, so that the prompt can be uninstalled before any check may end the test.
    const bool packed = zip.AddFiles((dir / "some.zip").string(),
                                     {(dir / "a.txt").string(), (dir / "gone.txt").string()});
    tbxui::installPrompts(nullptr);
    EXPECT_FALSE(packed);
    ASSERT_EQ(prompt.asked.size(), 1u);
    // Searching backwards from position 0 can match only at the start, so this checks the prefix
    // and leaves the rest of the message open.
    EXPECT_EQ(prompt.asked[0].text.rfind("Zip error ", 0), 0u);
    EXPECT_EQ(zip.FinalizeZip(), 1);
    // After FinalizeZip the wrapper answers 0, just as it does when the library was never loaded.
    EXPECT_EQ(zip.GetZipDllVersion(), 0);
    fs::remove_all(dir);
}

} // namespace
} // namespace host_test

// Results leaving the host: the Email commands (each export written into a temporary directory,
// zipped where needed and handed to a fake mail delivery), the zip step's limits, the temporary
// directories, and every test's file set exported into a folder.
#include "archive/zip_file.h"
#include "document_fixture.h"
#include "host/document/result_packaging.h"
#include "host/document/results_view_link.h"
#include "host/frame/main_menu.h"
#include "host/views/results_view.h"
#include "mail/mail_transport.h"
#include "mail/mime_message.h"
#include "tbx/settings/profile.h"
#include "ui/core/chart_export.h"
#include "ui/core/prompt.h"

#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sys/wait.h>
#include <unistd.h>

namespace host_test {
namespace {

namespace fs = std::filesystem;

// Writes a small file for every picture, so that the sets' files exist.
class FileImageWriter : public tbxui::IChartImageWriter {
public:
    bool writeImage(const tbxui::ChartModel&, const std::string& path, int32_t, int32_t,
                    tbxui::ImageFormat) override {
        // The content is no real image; the exports and archives only need a file to exist at the
        // path.
        std::ofstream(path, std::ios::binary) << "picture";
        return true;
    }
};

// One delivered message: its bytes and a copy of the temporary directories as they were then.
struct Delivery {
    std::string bytes;
    fs::path files;
};

// Stands in for the mail system with scripted return codes. It keeps a reference to the caller's
// list of deliveries, so that list must outlive it.
class FakeTransport : public tbx::mail::MailTransport {
public:
    FakeTransport(int logon, int send, fs::path temp, fs::path keep, std::vector<Delivery>& out)
        : logon_(logon), send_(send), temp_(std::move(temp)), keep_(std::move(keep)), out_(out) {}
    int Logon() override { return logon_; }
    int Send(const std::string& bytes) override {
        // Copies are numbered by the deliveries before them: the first goes to "0", the second to
        // "1".
        const fs::path copy = keep_ / std::to_string(out_.size());
        fs::create_directories(copy);
        // Copied while the message is being sent, because the command removes its temporary
        // directory before it returns. The contents of the root land directly in the copy, which
        // is the layout KeptFile expects.
        fs::copy(temp_, copy, fs::copy_options::recursive);
        // A delivery is recorded even when the code returned is a failure, so a filled list only
        // proves that Send was reached.
        out_.push_back({bytes, copy});
        return send_;
    }
    void Logoff() override {}

private:
    int logon_;
    int send_;
    fs::path temp_;
    fs::path keep_;
    std::vector<Delivery>& out_;
};

// 0 when the archive passes the standard unzip tool's test.
int UnzipTest(const fs::path& zip) {
    const pid_t pid = fork();
    // The child turns into unzip. If that can't be started, it leaves through _exit, so it neither
    // runs on into the remaining tests nor flushes the parent's buffered output a second time; the
    // parent then sees 127.
    if (pid == 0) {
        const std::string path = zip.string();
        execlp("unzip", "unzip", "-tqq", path.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    // A tool ended by a signal has no exit status and is reported as -1, which also fails a
    // comparison with 0.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string HeaderOf(const std::string& bytes, const char* name) {
    const std::regex pattern(std::string("\r\n") + name + ": ([^\r]*)\r\n");
    std::smatch match;
    // The pattern wants a line break before the name; the one added here lets the very first
    // header match too. The text needs a variable of its own because the match points into it.
    const std::string text = "\r\n" + bytes;
    return std::regex_search(text, match, pattern) ? match[1].str() : std::string("<none>");
}

// Takes the first quoted filename parameter in the message, still encoded if the sender encoded
// it.
std::string AttachmentName(const std::string& bytes) {
    const std::regex pattern("filename=\"([^\"]*)\"");
    std::smatch match;
    return std::regex_search(bytes, match, pattern) ? match[1].str() : std::string("<none>");
}

// Searches for the encoded form of the note, so the note has to begin where the encoded text
// begins. Its length matters as well: "Copy of FLO file Untitled.flo" has 29 bytes and encodes to
// 40 characters ending in one "=", which matches only if the note is the whole text.
bool HasNote(const Delivery& d, const std::string& note) {
    return d.bytes.find(tbx::mail::Base64Lines(
               std::vector<unsigned char>(note.begin(), note.end()))) != std::string::npos;
}

// The one directory of a kept copy of the temporary root, and the file in it.
fs::path KeptFile(const Delivery& d, const std::string& name) {
    // Returns on the first entry, so the result is definite only with a single directory there.
    // With none, the empty path returned makes the callers' existence checks fail.
    for (const auto& entry : fs::directory_iterator(d.files)) {
        return entry.path() / name;
    }
    return {};
}

// Runs in `work` as the working directory for as long as it lives; then in the one before, or
// the temporary directory when an earlier test left a deleted one.
class WorkingDirectory {
public:
    explicit WorkingDirectory(const fs::path& work) {
        std::error_code ec;
        // The error code keeps a deleted working directory from throwing; before_ is then empty
        // and the destructor takes its fallback.
        before_ = fs::current_path(ec);
        // This one does throw on failure, so a test never goes on in the wrong directory.
        fs::current_path(work);
    }
    ~WorkingDirectory() {
        std::error_code ec;
        // A destructor must not throw, hence the error codes here and in the fallback.
        fs::current_path(before_, ec);
        if (ec) {
            fs::current_path(fs::temp_directory_path(), ec);
        }
    }
    WorkingDirectory(const WorkingDirectory&) = delete;
    WorkingDirectory& operator=(const WorkingDirectory&) = delete;

private:
    fs::path before_;
};

// Replaces the base fixture's document with one whose pictures, mail and temporary directories are
// under the test's control. Tests steer the mail through the three fields at the end and read the
// outcome from sent_ and prompts_.
class ResultMail : public DocumentTest {
protected:
    void SetUp() override {
        DocumentTest::SetUp();
        fs::copy(HTML_SUPPORT_DIR, dir_ / "bin" / "HTML_Files");
        // The root has to exist before TempRootEmpty is called, since is_empty throws on a missing
        // path.
        fs::create_directories(TempRoot());
        doc_.reset();
        host::DocumentServices services;
        // The factory captures the fixture and reads doc_ when it is called, so the views attach
        // to the document in place at that time, not to the one reset above.
        services.viewFactory = [this](int32_t index) {
            return std::make_unique<host::ResultsViewLink>(
                *doc_, index, host::ResultsViewServices{nullptr, nullptr, nullptr, &pictures_});
        };
        services.mailTransport = [this]() -> std::unique_ptr<tbx::mail::MailTransport> {
            // The flag and the codes are read each time a transport is asked for, so a test can
            // change them between two commands on the same document. A null transport stands for a
            // machine without mail.
            if (!mailConfigured_) {
                return nullptr;
            }
            return std::make_unique<FakeTransport>(logonCode_, sendCode_, TempRoot(), dir_ / "sent",
                                                   sent_);
        };
        services.tempRoot = TempRoot();
        MakeDocument(std::move(services));
        ASSERT_TRUE(doc_->OnNewDocument());
        tbxui::installPrompts(&prompts_);
    }
    void TearDown() override {
        // The installed pointer leads to a member of this fixture and would dangle once the
        // fixture is destroyed.
        tbxui::installPrompts(nullptr);
        DocumentTest::TearDown();
    }
    fs::path TempRoot() const { return dir_ / "temp"; }
    // Gives each test in the list stored results, one run after the other, and leaves the first
    // view showing. An ASSERT that fails in here ends only this helper, not the test that called
    // it.
    void RunEveryTest() {
        Fixture().SetRunScript(2, false);
        for (size_t t = 0; t < std::size(host_fixture::kTestNames); ++t) {
            doc_->RunTest(host::kRunTestFirst + static_cast<int32_t>(t));
            RunPendingWork();
            // Each run's blocks are committed before the next run starts, so the exports find them
            // stored.
            CommitPosted();
        }
        ASSERT_TRUE(doc_->ShowView(0));
    }
    // Every temporary export directory is gone.
    bool TempRootEmpty() const { return fs::is_empty(TempRoot()); }
    // The texts of the prompts so far, oldest first; tests compare the whole list, so an extra
    // message fails them too.
    std::vector<std::string> Messages() const {
        std::vector<std::string> texts;
        for (const auto& box : prompts_.asked) {
            texts.push_back(box.text);
        }
        return texts;
    }

    FileImageWriter pictures_;
    tbxui::PolicyPrompt prompts_;
    // Every FakeTransport writes here by reference, so deliveries add up over all commands of a
    // test.
    std::vector<Delivery> sent_;
    bool mailConfigured_ = true;
    int logonCode_ = 0;
    int sendCode_ = 0;
};

TEST_F(ResultMail, AnUntitledProfileIsMailedAsUntitledFloAndKeepsItsOwnPath) {
    doc_->OnMailProfile();
    ASSERT_EQ(sent_.size(), 1u) << ::testing::PrintToString(Messages());
    EXPECT_EQ(HeaderOf(sent_[0].bytes, "Subject"), "Copy of FLO file Untitled.flo");
    EXPECT_TRUE(HasNote(sent_[0], "Copy of FLO file Untitled.flo"));
    EXPECT_EQ(AttachmentName(sent_[0].bytes), "Untitled.flo");
    // The copy is a profile that opens.
    const fs::path copy = KeptFile(sent_[0], "Untitled.flo");
    ASSERT_TRUE(fs::exists(copy));
    // Mailing writes the profile to a file, but that must not give the open document a path.
    EXPECT_TRUE(doc_->PathName().empty());
    EXPECT_TRUE(TempRootEmpty());
    // A second document opens the kept copy, as the mailed file itself is already gone.
    host::CLoomhallDoc other(*app_, frame_);
    EXPECT_TRUE(other.OnOpenDocument(copy.string()));
}

TEST_F(ResultMail, NoProfileIsMailedWhileATestRuns) {
    // Only the state is set and no run is started; it is put back before the checks so that
    // teardown finds an idle document.
    doc_->SetRunState(true);
    doc_->OnMailProfile();
    doc_->SetRunState(false);
    EXPECT_TRUE(sent_.empty());
    EXPECT_TRUE(TempRootEmpty());
}

TEST_F(ResultMail, RawDataOfAllTestsOfAnUntitledProfileIsAllDataZip) {
    RunEveryTest();
    ASSERT_TRUE(doc_->ShowView(2));
    doc_->OnMailRawAllTests();
    ASSERT_EQ(sent_.size(), 1u) << ::testing::PrintToString(Messages());
    // The expected subject ends in a space because the profile's path would follow, and an
    // untitled profile has none.
    EXPECT_EQ(HeaderOf(sent_[0].bytes, "Subject"), "Zipped raw data files for all tests from ");
    EXPECT_EQ(AttachmentName(sent_[0].bytes), "AllData.zip");
    const fs::path zip = KeptFile(sent_[0], "AllData.zip");
    EXPECT_EQ(UnzipTest(zip), 0);
    // Each test's set is in it.
    const tbx::archive::ZipReader reader(zip);
    for (const char* test : host_fixture::kTestNames) {
        bool found = false;
        for (size_t i = 0; i < reader.Count(); ++i) {
            // rfind with position 0 can only match at the start, so this asks whether the entry's
            // name begins with the test's name.
            found = found || reader.Entry(i)->name.rfind(test, 0) == 0;
        }
        EXPECT_TRUE(found) << test;
    }
    // The export covers all tests, yet the view that was showing before must be showing
    // afterwards.
    EXPECT_EQ(doc_->CurrentView(), 2);
    EXPECT_TRUE(TempRootEmpty());
}

// Runs the six mail commands on one saved profile. The subjects carry its full path, and the
// archive of all raw data takes its name, demo.zip, where an untitled profile gets AllData.zip.
TEST_F(ResultMail, EachCommandMailsItsAttachmentUnderItsSubject) {
    RunEveryTest();
    const std::string profile = (dir_ / "demo.flo").string();
    ASSERT_TRUE(doc_->OnSaveDocument(profile));
    ASSERT_TRUE(doc_->ShowView(0));
    // The raw view command mails the tab that is active, so the tab is chosen here to make
    // Summary.csv the expected attachment.
    doc_->View(0)->Results()->Tabs().activate(doc_->View(0)->Results()->TabMap().at("Summary"));
    struct Case {
        void (host::CLoomhallDoc::*command)();
        std::string subject;
        std::string attachment;
        bool zipped;
    };
    // The HTML subjects begin with a space: HeaderOf takes off the one space after the colon and
    // the second belongs to the value.
    const Case cases[] = {
        {&host::CLoomhallDoc::OnMailProfile, "Copy of FLO file demo.flo", "demo.flo", false},
        {&host::CLoomhallDoc::OnMailRawView, "Summary view of the Frame Loss Test for " + profile,
         "Summary.csv", false},
        {&host::CLoomhallDoc::OnMailRawTest, "Frame Loss Test for " + profile, "Frame Loss.zip",
         true},
        {&host::CLoomhallDoc::OnMailRawAllTests,
         "Zipped raw data files for all tests from " + profile, "demo.zip", true},
        {&host::CLoomhallDoc::OnMailHtmlTest, " HTML Report for Frame Loss test on " + profile,
         "Frame Loss.zip", true},
        {&host::CLoomhallDoc::OnMailHtmlAllTests, " HTML Report for all tests on " + profile,
         "Full_Report.zip", true},
    };
    for (const Case& c : cases) {
        // sent_ grows over the loop, so each command is checked to add exactly one message.
        const size_t before = sent_.size();
        (doc_.get()->*c.command)();
        ASSERT_EQ(sent_.size(), before + 1) << c.attachment << ::testing::PrintToString(Messages());
        const Delivery& d = sent_.back();
        EXPECT_EQ(HeaderOf(d.bytes, "Subject"), c.subject);
        EXPECT_EQ(AttachmentName(d.bytes), c.attachment);
        const fs::path file = KeptFile(d, c.attachment);
        ASSERT_TRUE(fs::exists(file)) << c.attachment;
        if (c.zipped) {
            EXPECT_EQ(UnzipTest(file), 0) << c.attachment;
        }
        EXPECT_TRUE(TempRootEmpty()) << c.attachment;
        EXPECT_EQ(doc_->PathName(), profile);
    }
    EXPECT_EQ(doc_->CurrentView(), 0);
    // None of the commands may have shown a prompt, not even a successful one.
    EXPECT_TRUE(prompts_.asked.empty()) << ::testing::PrintToString(Messages());
}

// The text of a header value: an encoded word "=?utf-8?B?...?=" decoded, any other value as is.
std::string DecodedHeader(const std::string& value) {
    const std::string head = "=?utf-8?B?";
    // Expects the whole value to be a single encoded word; what lies between the 10 characters of
    // the head and the closing 2 is decoded in one go.
    if (!value.starts_with(head) || !value.ends_with("?=")) {
        return value;
    }
    const std::string alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    uint32_t bits = 0;
    int32_t count = 0;
    for (const char c : value.substr(head.size(), value.size() - head.size() - 2)) {
        const size_t v = alphabet.find(c);
        // Padding isn't in the alphabet and is skipped; the fewer than 8 bits left at the end are
        // dropped.
        if (v == std::string::npos) {
            continue;
        }
        // Each character adds 6 bits, and a byte is taken as soon as 8 are there. For "Q2" the
        // values are 16 and 54, so bits is 1078 and count 12; count drops to 4, and 1078 >> 4 is
        // 67, the letter C. Older bits may run off the top, as no more than the lowest 12 are ever
        // read.
        bits = (bits << 6) | static_cast<uint32_t>(v);
        count += 6;
        if (count >= 8) {
            count -= 8;
            out += static_cast<char>((bits >> count) & 0xFF);
        }
    }
    return out;
}

// A profile named in Latin-1 letters or in Greek is mailed with its name as it is: the headers
// declare the UTF-8 they carry, and the attachment keeps the file's name.
TEST_F(ResultMail, NonAsciiProfileNamesTravelInTheCharsetTheHeadersDeclare) {
    // The first name is split into two literals because a hex escape takes every hex digit that
    // follows, and the "f" of "fung" would become part of \xBC.
    for (const std::string name : {"Pr\xC3\xBC"
                                   "fung, Lauf 3.flo",
                                   "\xCE\x94\xCE\xBF\xCE\xBA\xCE\xB9\xCE\xBC\xCE\xAE.flo"}) {
        const std::string profile = (dir_ / name).string();
        ASSERT_TRUE(doc_->OnSaveDocument(profile));
        doc_->OnMailProfile();
        ASSERT_FALSE(sent_.empty()) << ::testing::PrintToString(Messages());
        // The latest delivery is this name's; the subject check below would expose one left over
        // from the name before.
        const Delivery& d = sent_.back();
        const std::string subject = HeaderOf(d.bytes, "Subject");
        EXPECT_TRUE(subject.starts_with("=?utf-8?B?")) << subject;
        EXPECT_EQ(DecodedHeader(subject), "Copy of FLO file " + name);
        EXPECT_EQ(DecodedHeader(AttachmentName(d.bytes)), name);
        EXPECT_TRUE(fs::exists(KeptFile(d, name)));
    }
    EXPECT_NE(sent_.back().bytes.find("Content-Type: text/plain; charset=utf-8"),
              std::string::npos);
}

TEST_F(ResultMail, HtmlReportOfATestNotesItsPages) {
    RunEveryTest();
    doc_->OnMailHtmlTest();
    ASSERT_EQ(sent_.size(), 1u);
    // The note is only the beginning of the text, which works because its 51 bytes are a multiple
    // of 3: it encodes without padding, and what follows doesn't change those characters.
    EXPECT_TRUE(HasNote(sent_[0], "Zipped HTML pages for Frame Loss test, on the file "));
}

// Goes through three failures in turn on the same document: sending, logging on, and no mail
// system at all. After each one the temporary root must be empty.
TEST_F(ResultMail, FailuresAreShownAndTheDirectoryGoesOnEveryPath) {
    // Code 11 names the attachment on the line after its text.
    sendCode_ = tbx::mail::kMailAttachmentNotFound;
    doc_->OnMailProfile();
    ASSERT_EQ(prompts_.asked.size(), 1u);
    const std::string text = prompts_.asked[0].text;
    const std::string head = "Mail not sent due to \nAttachment not found\n";
    ASSERT_EQ(text.rfind(head, 0), 0u) << text;
    // What follows the fixed text is the attachment's path. It still names the file although the
    // directory is gone by now.
    const fs::path named = text.substr(head.size());
    EXPECT_EQ(named.filename(), "Untitled.flo");
    // The attachment sits in a work directory that is itself directly below the root.
    EXPECT_EQ(named.parent_path().parent_path(), TempRoot());
    EXPECT_TRUE(TempRootEmpty());

    // Cleared so that the comparison sees the next command's messages only.
    prompts_.asked.clear();
    sendCode_ = 0;
    logonCode_ = 3;
    doc_->OnMailProfile();
    EXPECT_EQ(Messages(),
              std::vector<std::string>{"Failed to login to MAPI email connection,\nLogin failure"});
    EXPECT_TRUE(TempRootEmpty());

    prompts_.asked.clear();
    mailConfigured_ = false;
    doc_->OnMailProfile();
    EXPECT_EQ(Messages(), std::vector<std::string>{"Unable to locate MAPI32.DLL"});
    EXPECT_TRUE(TempRootEmpty());
}

// A temporary directory that cannot be made leaves nothing behind: the raw data of a test, which
// goes on after a directory failure, is not written into the working directory.
TEST_F(ResultMail, NoTemporaryDirectoryWritesNothingElsewhere) {
    RunEveryTest();
    // Taken away after the runs, so that only the mail command meets the missing root.
    fs::remove_all(TempRoot());
    const fs::path work = dir_ / "work";
    fs::create_directories(work);
    {
        // The block ends the stay in the work directory before the checks, and well before
        // teardown deletes it.
        const WorkingDirectory in(work);
        doc_->OnMailRawTest();
    }
    EXPECT_TRUE(sent_.empty());
    EXPECT_TRUE(fs::is_empty(work));
    ASSERT_FALSE(prompts_.asked.empty());
    // Only the first message is fixed, since the command goes on after it and may show more.
    EXPECT_EQ(prompts_.asked[0].text.rfind("Unable to create directory :", 0), 0u);
}

// The transport here would accept everything, so an empty sent_ can only come from the archive
// step that fails.
TEST_F(ResultMail, NoMailWithoutAnArchive) {
    RunEveryTest();
    // The services are handed over when a document is made, so another zip library needs a new
    // document with the other services set up again.
    doc_.reset();
    host::DocumentServices services;
    services.viewFactory = [this](int32_t index) {
        return std::make_unique<host::ResultsViewLink>(
            *doc_, index, host::ResultsViewServices{nullptr, nullptr, nullptr, &pictures_});
    };
    services.mailTransport = [this]() -> std::unique_ptr<tbx::mail::MailTransport> {
        return std::make_unique<FakeTransport>(0, 0, TempRoot(), dir_ / "sent", sent_);
    };
    services.tempRoot = TempRoot();
    services.zipLibrary = [] {
        return tbx::archive::ZipLoad{nullptr, tbx::archive::kZipLoadFailed};
    };
    MakeDocument(std::move(services));
    ASSERT_TRUE(doc_->OnNewDocument());
    // The results of the first runs went with the old document. Without these runs, the commands
    // could stop for lack of data rather than for lack of an archive.
    RunEveryTest();
    doc_->OnMailRawTest();
    doc_->OnMailHtmlAllTests();
    EXPECT_TRUE(sent_.empty());
    EXPECT_TRUE(TempRootEmpty());
}

// Exports all tests to a folder picked in a prompt. The test doesn't create the folder itself, and
// listing it below throws if the export hasn't made it.
TEST_F(ResultMail, EveryTestsFilesGoIntoTheChosenFolder) {
    RunEveryTest();
    tbxui::ScriptedPrompt script;
    const fs::path folder = dir_ / "out";
    script.answerText(folder.string());
    tbxui::installPrompts(&script);
    doc_->OnExportAllCsv(true);
    // The script is a local object, so the fixture's prompts go back in before it leaves scope.
    tbxui::installPrompts(&prompts_);
    ASSERT_EQ(script.asked.size(), 1u);
    EXPECT_EQ(script.asked[0].kind, tbxui::PromptRecord::Kind::Folder);
    EXPECT_EQ(script.asked[0].caption, "Select target directory");
    for (const char* test : host_fixture::kTestNames) {
        bool found = false;
        for (const auto& entry : fs::directory_iterator(folder)) {
            found = found || entry.path().filename().string().rfind(test, 0) == 0;
        }
        EXPECT_TRUE(found) << test;
    }
    EXPECT_EQ(doc_->CurrentView(), 0);
    // The export must leave no view switched to all details.
    for (int32_t i = 0; i < static_cast<int32_t>(std::size(host_fixture::kTestNames)); ++i) {
        EXPECT_FALSE(doc_->View(i)->Results()->AllDetails()) << i;
    }
}

// No transport is supplied here, so the document has to find one through the program's settings,
// which are written before it is made. Mail then ends up as a file in the outbox.
TEST_F(ResultMail, TheProgramsSettingsChooseTheOutbox) {
    const fs::path outbox = dir_ / "outbox";
    fs::create_directories(outbox);
    ASSERT_TRUE(tbx::settings::profile::writeString(app_->SettingsPath(), "Mail", "Outbox",
                                                    outbox.string()));
    doc_.reset();
    host::DocumentServices services;
    services.tempRoot = TempRoot();
    MakeDocument(std::move(services));
    ASSERT_TRUE(doc_->OnNewDocument());
    doc_->OnMailProfile();
    EXPECT_TRUE(prompts_.asked.empty()) << ::testing::PrintToString(Messages());
    std::vector<fs::path> saved;
    for (const auto& entry : fs::directory_iterator(outbox)) {
        saved.push_back(entry.path());
    }
    // One command, one file; the message is then read back with the same helper as the fake
    // deliveries.
    ASSERT_EQ(saved.size(), 1u);
    std::ifstream in(saved[0], std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(AttachmentName(bytes), "Untitled.flo");
    EXPECT_TRUE(TempRootEmpty());
}

// Tests the packaging functions without a document. The process number in the directory's name
// keeps test processes running side by side apart.
class ZipSteps : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("zipsteps_" + std::to_string(getpid()));
        fs::create_directories(dir_);
        tbxui::installPrompts(&prompts_);
    }
    void TearDown() override {
        tbxui::installPrompts(nullptr);
        fs::remove_all(dir_);
    }
    // Makes a file whose content is its own name and returns the full path, the form in which
    // ZipFileList takes its entries.
    std::string Write(const std::string& name) {
        const fs::path path = dir_ / name;
        std::ofstream(path) << name;
        return path.string();
    }
    fs::path dir_;
    tbxui::PolicyPrompt prompts_;
};

// Covers an empty list, 4097 entries and a path of 261 characters. Each is refused, and the first
// two are checked to leave no archive behind.
TEST_F(ZipSteps, ListsAreRefusedOverTheLimits) {
    const std::string zip = (dir_ / "r.zip").string();
    EXPECT_FALSE(host::ZipFileList({}, zip));
    const std::string one = Write("one.csv");
    EXPECT_FALSE(host::ZipFileList(std::vector<std::string>(4097, one), zip));
    EXPECT_FALSE(fs::exists(zip));
    // Fills the path up to 261 characters, the separator included: a directory of 19 characters
    // gets a name of 241.
    const std::string longName = (dir_ / std::string(261 - dir_.string().size() - 1, 'n')).string();
    ASSERT_EQ(longName.size(), 261u);
    // The file really exists, so the refusal is due to its path's length and not to a missing
    // file.
    std::ofstream(longName) << "x";
    EXPECT_FALSE(host::ZipFileList({one, longName}, zip));

    const std::string two = Write("two.csv");
    // An ordinary list to the same target works, so the refusals above don't come from the target
    // path.
    ASSERT_TRUE(host::ZipFileList({one, two}, zip));
    EXPECT_EQ(UnzipTest(zip), 0);
}

// An empty root must give an empty path. The working directory is the test's own empty one, so a
// directory made relative to it would show up in the last check.
TEST_F(ZipSteps, NoTemporaryRootMakesNoDirectoryInTheWorkingDirectory) {
    fs::path made;
    {
        const WorkingDirectory in(dir_);
        made = host::MakeTempWorkDirectory({}, std::chrono::system_clock::now());
    }
    EXPECT_TRUE(made.empty()) << made;
    EXPECT_TRUE(fs::is_empty(dir_));
}

TEST_F(ZipSteps, TemporaryDirectoriesAreNamedByTheTimeAndNeverReused) {
    std::tm local{};
    local.tm_year = 126;
    local.tm_mon = 11;
    local.tm_mday = 18;
    local.tm_hour = 14;
    local.tm_min = 25;
    local.tm_sec = 1;
    // Leaves it to mktime whether daylight saving applies, so that the local time stays 14:25:01
    // and the name to expect is 142501.
    local.tm_isdst = -1;
    const auto now = std::chrono::system_clock::from_time_t(std::mktime(&local));
    // The plain name is taken beforehand, which forces the suffix in "142501_1"; the file inside
    // shows later that the existing directory was left alone.
    fs::create_directory(dir_ / "142501");
    std::ofstream(dir_ / "142501" / "theirs") << "kept";
    fs::path made;
    {
        const host::TempWorkDirectory temp(dir_, now);
        ASSERT_TRUE(temp.Made());
        made = temp.Path();
        EXPECT_EQ(made.parent_path().filename(), "142501_1");
        // Only the owner has access, since exported results lie in there until they are mailed.
        EXPECT_EQ(fs::status(made).permissions() & fs::perms::all, fs::perms::owner_all);
        // With a file inside, the cleanup at the end of the block has to remove the contents as
        // well as the directory.
        std::ofstream(made / "file") << "x";
    }
    EXPECT_FALSE(fs::exists(made));
    EXPECT_TRUE(fs::exists(dir_ / "142501" / "theirs"));
}

} // namespace
} // namespace host_test

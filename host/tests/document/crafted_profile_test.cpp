// Crafted profiles, as they come mailed between users: each is answered at once with a message
// that names the profile and what is wrong with it, the profile that was open stays as it was,
// and nothing of the refused one is left in the session folder.
#include "archive/zip_file.h"
#include "document_fixture.h"
#include "run_sql.h"
#include "tbx/settings/profile.h"
#include "tbx/testkit/resource_budget.h"

#include <sqlite3.h>

#include <fstream>
#include <functional>
#include <new>

namespace host_test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Packs altered copies of a profile, opens each through the application and checks the outcome,
// the message and the time taken against this limit. SetUp leaves a good profile open and
// remembers its path and its session's settings file. Pack gathers the members in a scratch
// folder, lets the case change them and zips the result. Where a message is due, the test first
// clears the recorded ones and queues an OK, so that it can count exactly one. After a refusal,
// ExpectOpenProfileKept compares the document with the remembered paths.
constexpr auto kAnswerTime = 1000ms;

// The members of a crafted profile: the open profile's own, with `craft` changing their copies
// (the folder holds "setup.ini", "setup.bin" and "Rillway.mdb") before they are packed.
struct CraftedProfile {
    // Names the case in failure output; it plays no part in building the profile.
    const char* what;
    std::function<void(const fs::path& members)> craft;
    // Null in the tests that open a single profile, which check any message themselves.
    const char* message; // part of the message that refuses it
};

// Holds the two paths that stand for "the profile that was open". A test that opens that profile
// again has to refresh session_, or the comparison after a refusal would use the old session.
class CraftedProfileOpen : public DocumentTest {
protected:
    void SetUp() override {
        DocumentTest::SetUp();
        // Saved with one run, so that there are results whose loss ExpectOpenProfileKept would
        // notice.
        open_ = SaveProfileWithOneRun();
        // A failed check inside the helper does not end SetUp by itself; this one does.
        ASSERT_FALSE(HasFailure());
        session_ = doc_->SettingsPath();
    }

    // Returns the path of the finished archive. The case works on copies only, so the session of
    // the open profile is not touched.
    fs::path Pack(const CraftedProfile& profile, const std::string& name) {
        const fs::path members = dir_ / "members";
        // Starts from an empty folder every time, as one test packs several cases in turn and a
        // change from one must not reach the next.
        fs::remove_all(members);
        fs::create_directories(members);
        for (const auto& entry : fs::directory_iterator(fs::path(session_).parent_path())) {
            const std::string file = entry.path().filename().string();
            if (file.starts_with("setup.")) {
                fs::copy_file(entry.path(), members / file);
            }
        }
        // The database comes from the template and not from the open session, which still has its
        // own in use.
        fs::copy_file(RESULT_TEMPLATE, members / host::kDatabaseName);
        // After the copying, so that the case finds all members, and before the packing, so that
        // its changes get in.
        profile.craft(members);
        tbx::archive::ZipWriter writer;
        // Recursive because a case may add folders, such as Results/0. Member names are relative
        // to the scratch folder and use forward slashes.
        for (const auto& entry : fs::recursive_directory_iterator(members)) {
            if (entry.is_regular_file()) {
                EXPECT_TRUE(writer.AddFile(fs::relative(entry.path(), members).generic_string(),
                                           entry.path()));
            }
        }
        fs::path path = dir_ / name;
        EXPECT_TRUE(writer.Save(path));
        return path;
    }

    void ExpectOpenProfileKept(const char* what) {
        EXPECT_EQ(doc_->SettingsPath(), session_) << what;
        EXPECT_TRUE(fs::exists(session_)) << what;
        EXPECT_EQ(doc_->PathName(), open_) << what;
        EXPECT_TRUE(doc_->Database().isOpen()) << what;
        // The run saved in SetUp is still there for the first test.
        EXPECT_FALSE(doc_->AreResultsEmpty(0)) << what;
        // The open profile's session is the single entry allowed under the root; a second one
        // would be a leftover of the refused profile.
        EXPECT_EQ(std::distance(fs::directory_iterator(SessionRoot()), fs::directory_iterator()), 1)
            << what << ": the refused profile's session is gone";
    }

    std::string session_;
    std::string open_;
};

// Binary, so that a line end stays one byte and sizes can be worked out beforehand. The stream
// closes at the end of the statement, so the file is complete when it is packed.
void AppendToFile(const fs::path& file, const std::string& text) {
    std::ofstream(file, std::ios::binary | std::ios::app) << text;
}

TEST_F(CraftedProfileOpen, EachIsRefusedAtOnceByNameAndTheOpenProfileStays) {
    const CraftedProfile cases[] = {
        {"setup.ini ending in 10 MB of line ends",
         [](const fs::path& m) {
             AppendToFile(m / host::kSettingsName, std::string(10 << 20, '\n'));
         },
         "setup.ini was not unpacked, as its data is damaged"},
        {"setup.bin of zeros far past any set-up's size",
         [](const fs::path& m) {
             // Sparse: the zeros take no disk here, and deflate packs them a thousand to one.
             fs::resize_file(m / host::kArchiveName, ibenchkit::kMaxArchiveBytes + 1);
         },
         "setup.bin was not unpacked, as its data is damaged"},
        {"a result database with a trigger that deletes new rows",
         [](const fs::path& m) {
             // With this trigger every result row would vanish as soon as it was stored, with no
             // error from the insert.
             RunSql(m / host::kDatabaseName, "CREATE TRIGGER eat AFTER INSERT ON tblFrameLoss "
                                             "BEGIN DELETE FROM tblFrameLoss; END");
         },
         "holds the trigger eat"},
        {"a result table replaced by a view",
         [](const fs::path& m) {
             // A view answers queries under the table's name, here with the rows of another table,
             // so reading from it would not show the exchange.
             RunSql(m / host::kDatabaseName,
                    "DROP TABLE tblJitter; CREATE VIEW tblJitter AS SELECT * FROM tblLatency");
         },
         "holds the view tblJitter"},
        {"text in a numeric column",
         [](const fs::path& m) {
             // SQLite keeps text it cannot convert as text, even in a DOUBLE column, so this
             // insert succeeds.
             RunSql(m / host::kDatabaseName,
                    "INSERT INTO tblFrameLoss (ID, Txbps) VALUES (1, 'lots')");
         },
         "holds text in a numeric column"},
        {"a name of 2 MB in a result row",
         [](const fs::path& m) {
             // The short statement makes the long text: hex writes two digits per byte, so
             // 1,048,576 zero bytes become 2,097,152 characters.
             RunSql(m / host::kDatabaseName,
                    "INSERT INTO tblFrameLoss (ID, Name) VALUES (1, hex(zeroblob(1048576)))");
         },
         "tblFrameLoss holds a text longer than any the program writes"},
        {"a column that refuses every row",
         [](const fs::path& m) {
             // No value can be null and not null at once, so the check fails for any row. The
             // column is added back under its old name, so the table still has all its columns.
             RunSql(m / host::kDatabaseName,
                    "ALTER TABLE tblFrameLoss DROP COLUMN Txbps; ALTER TABLE tblFrameLoss ADD "
                    "COLUMN Txbps DOUBLE CHECK (Txbps IS NULL AND Txbps IS NOT NULL)");
         },
         "tblFrameLoss"},
    };
    for (const CraftedProfile& c : cases) {
        const fs::path crafted = Pack(c, "crafted.flo");
        prompt_.asked.clear();
        prompt_.answer(tbxui::IDOK);
        // Starts as the opposite of what is expected, so the check below can pass only if the call
        // has set it.
        bool opened = true;
        const auto spent =
            tbx::testkit::measure([&] { opened = app_->OpenDocumentFile(crafted.string()); });
        EXPECT_FALSE(opened) << c.what;
        EXPECT_LE(spent.time, tbx::testkit::timeBudget(kAnswerTime)) << c.what;
        // Stops here if there is no message, since the next line reads the first one.
        ASSERT_EQ(prompt_.asked.size(), 1u) << c.what;
        const std::string& text = prompt_.asked.front().text;
        EXPECT_NE(text.find(c.message), std::string::npos) << c.what << ": " << text;
        EXPECT_NE(text.find(crafted.string()), std::string::npos) << c.what << ": " << text;
        // The message names the file the user picked, not the session folder it was being unpacked
        // into.
        EXPECT_EQ(text.find(SessionRoot().string()), std::string::npos) << c.what << ": " << text;
        ExpectOpenProfileKept(c.what);
    }
}

TEST_F(CraftedProfileOpen, AnOversizedStrayFrameFileIsLeftOutWithAMessage) {
    const CraftedProfile tabs{"ten million tabs as the stray frames of the first test",
                              [](const fs::path& m) {
                                  // Pack copies only the set-up files and the database, so the
                                  // results folder has to be made here.
                                  fs::create_directories(m / "Results" / "0");
                                  // The crafted file is meant to be this large.
                                  AppendToFile(m / "Results" / "0" / "Rogue.txt",
                                               std::string(10000000, '\t')); // NOLINT
                              },
                              nullptr};
    const fs::path crafted = Pack(tabs, "stray.flo");
    prompt_.asked.clear();
    prompt_.answer(tbxui::IDOK);
    bool opened = false;
    const auto spent =
        tbx::testkit::measure([&] { opened = app_->OpenDocumentFile(crafted.string()); });
    // Unlike the damaged members above, this one does not stop the profile from opening: it is
    // left out, and one message says so.
    EXPECT_TRUE(opened);
    EXPECT_LE(spent.time, tbx::testkit::timeBudget(kAnswerTime));
    ASSERT_EQ(prompt_.asked.size(), 1u);
    const std::string& text = prompt_.asked.front().text;
    EXPECT_NE(text.find("Rogue.txt"), std::string::npos) << text;
    EXPECT_NE(text.find("is too large"), std::string::npos) << text;
    EXPECT_EQ(text.find(SessionRoot().string()), std::string::npos) << text;
    EXPECT_EQ(doc_->PathName(), crafted.string());
}

TEST_F(CraftedProfileOpen, AMemberTheHostDoesNotReadIsNeverUnpacked) {
    const CraftedProfile padding{"a large member beside the profile's own",
                                 [](const fs::path& m) {
                                     // Created empty and then extended to 64 MB, so no data has to
                                     // be written.
                                     std::ofstream(m / "padding.bin").close();
                                     fs::resize_file(m / "padding.bin", uint64_t{64} << 20);
                                 },
                                 nullptr};
    const fs::path crafted = Pack(padding, "padded.flo");
    bool opened = false;
    const auto spent =
        tbx::testkit::measure([&] { opened = app_->OpenDocumentFile(crafted.string()); });
    EXPECT_TRUE(opened);
    EXPECT_LE(spent.time, tbx::testkit::timeBudget(kAnswerTime));
    EXPECT_EQ(doc_->PathName(), crafted.string());
    // The settings path is read after opening, so this looks in the new profile's session folder
    // and not in the earlier one.
    EXPECT_FALSE(fs::exists(fs::path(doc_->SettingsPath()).parent_path() / "padding.bin"));
}

TEST_F(CraftedProfileOpen, ASettingsFileOfLineEndsUpToTheLimitOpensAtOnce) {
    const CraftedProfile lineEnds{
        "setup.ini filled with line ends up to the limit",
        [](const fs::path& m) {
            const fs::path file = m / host::kSettingsName;
            // Adds just what is missing, so the file ends exactly at kMaxFileBytes: a size equal
            // to the limit is still accepted.
            AppendToFile(
                file,
                std::string(tbx::settings::profile::kMaxFileBytes - fs::file_size(file), '\n'));
        },
        nullptr};
    const fs::path crafted = Pack(lineEnds, "line ends.flo");
    bool opened = false;
    const auto spent =
        tbx::testkit::measure([&] { opened = app_->OpenDocumentFile(crafted.string()); });
    EXPECT_TRUE(opened);
    EXPECT_LE(spent.time, tbx::testkit::timeBudget(kAnswerTime));
    EXPECT_EQ(doc_->PathName(), crafted.string());
}

TEST_F(CraftedProfileOpen, MemoryRunningOutWhileUnpackingIsADamagedProfile) {
    bool memoryRunsOut = false;
    host::DocumentServices services;
    // The container calls this function while unpacking. Returning true lets it go on, and
    // throwing stands in for a failed allocation; the flag is captured by reference so the test
    // can switch it later.
    services.container = tbx::archive::ProfileContainer([&memoryRunsOut] {
        if (memoryRunsOut) {
            throw std::bad_alloc();
        }
        return true;
    });
    // The application lets go of the old document before MakeDocument replaces it.
    app_->SetDocument(nullptr, [] {});
    MakeDocument(std::move(services));
    app_->SetDocument(doc_.get(), [] {});
    // The new document starts with nothing open, so the good profile is opened again while memory
    // still suffices, and session_ follows to its new folder.
    ASSERT_TRUE(app_->OpenDocumentFile(open_));
    session_ = doc_->SettingsPath();
    const fs::path other = dir_ / "other.flo";
    // An undamaged copy, so the refusal can come only from the allocation failure; the different
    // name shows which profile the message means.
    fs::copy_file(open_, other);

    memoryRunsOut = true;
    prompt_.asked.clear();
    prompt_.answer(tbxui::IDOK);
    EXPECT_FALSE(app_->OpenDocumentFile(other.string()));
    ASSERT_EQ(prompt_.asked.size(), 1u);
    const std::string& text = prompt_.asked.front().text;
    EXPECT_NE(text.find(other.string()), std::string::npos) << text;
    // The exception does not escape from OpenDocumentFile; it is reported in the same words as
    // damaged data.
    EXPECT_NE(text.find("its data is damaged"), std::string::npos) << text;
    ExpectOpenProfileKept("memory running out");
}

} // namespace
} // namespace host_test

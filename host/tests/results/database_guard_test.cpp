// The result database guarded at open and at close: a profile's database is checked against the
// template's layout (missing tables and columns added; views, triggers, other column types, text
// in numeric columns and constraints that refuse the rows written refused with a message), and a
// close that leaves rows in the log (a program still reading the file) keeps the session and the
// user's work.
#include "document_fixture.h"
#include "run_sql.h"

#include "db/database.h"
#include "host/results/result_schema_check.h"

#include <sqlite3.h>

namespace host_test {
namespace {

namespace fs = std::filesystem;

struct CraftedDatabase {
    const char* what;
    const char* sql;
    const char* refusal; // part of the message; null when the database is sound (or mended)
};

using ResultSchema = HostInstallationTest;

TEST_F(ResultSchema, EachCraftedDatabaseIsMendedOrRefusedWithItsMessage) {
    const CraftedDatabase cases[] = {
        {"the template as it is", "", nullptr},
        {"a column missing", "ALTER TABLE tblFrameLoss DROP COLUMN Txbps", nullptr},
        {"a table missing", "DROP TABLE tblLatencyRogue", nullptr},
        {"a table replaced by a view",
         "DROP TABLE tblJitter; CREATE VIEW tblJitter AS SELECT * FROM tblLatency",
         "holds the view tblJitter"},
        {"a trigger deleting new rows",
         "CREATE TRIGGER eat AFTER INSERT ON tblFrameLoss BEGIN DELETE FROM tblFrameLoss; END",
         "holds the trigger eat"},
        {"a numeric column made text",
         "ALTER TABLE tblFrameLoss DROP COLUMN Txbps; ALTER TABLE tblFrameLoss ADD COLUMN Txbps "
         "TEXT(12)",
         "the column Txbps of table tblFrameLoss is not of the type"},
        {"text in a numeric column", "INSERT INTO tblFrameLoss (ID, Txbps) VALUES (1, 'lots')",
         "the table tblFrameLoss holds text in a numeric column"},
        {"a check that refuses every row",
         "ALTER TABLE tblFrameLoss DROP COLUMN Txbps; ALTER TABLE tblFrameLoss ADD COLUMN Txbps "
         "DOUBLE CHECK (Txbps < 0)",
         "the table tblFrameLoss refuses the rows the program writes"},
        {"a column that takes each value once", "CREATE UNIQUE INDEX once ON tblJitter (ID)",
         "the table tblJitter refuses the rows the program writes"},
    };
    for (const CraftedDatabase& c : cases) {
        const fs::path database = dir_ / "Rillway.mdb";
        fs::remove(database);
        fs::copy_file(RESULT_TEMPLATE, database);
        if (*c.sql != '\0') {
            RunSql(database, c.sql);
        }
        const std::string refusal = host::CheckResultSchema(database.string(), RESULT_TEMPLATE);
        if (c.refusal == nullptr) {
            EXPECT_EQ(refusal, "") << c.what;
            tbx::db::Database mended;
            mended.open(database.string());
            EXPECT_TRUE(mended.hasTable("tblLatencyRogue")) << c.what;
            EXPECT_NO_THROW(mended.column("tblFrameLoss", "Txbps")) << c.what;
            mended.close();
        } else {
            EXPECT_NE(refusal.find(c.refusal), std::string::npos) << c.what << ": " << refusal;
            EXPECT_NE(refusal.find(database.string()), std::string::npos) << c.what;
        }
    }
}

using DatabaseGuard = DocumentTest;

TEST_F(DatabaseGuard, AProfileWhoseDatabaseHasATriggerIsRefusedAndLeavesNoSession) {
    RunSql(dir_ / "bin" / host::kDatabaseName,
           "CREATE TRIGGER eat AFTER INSERT ON tblFrameLoss BEGIN DELETE FROM tblFrameLoss; END");
    prompt_.answer(tbxui::IDOK);
    EXPECT_FALSE(doc_->OnNewDocument());
    ASSERT_EQ(prompt_.asked.size(), 1u);
    EXPECT_NE(prompt_.asked[0].text.find("holds the trigger eat"), std::string::npos)
        << prompt_.asked[0].text;
    EXPECT_TRUE(!fs::exists(SessionRoot()) || fs::is_empty(SessionRoot()));
}

TEST_F(DatabaseGuard, SavingWhileAnotherProgramReadsTheDatabaseKeepsTheSessionAndTheWork) {
    app_->SetDocument(doc_.get(), [] {});
    ASSERT_TRUE(doc_->OnNewDocument());
    const std::string profile = (dir_ / "kept.flo").string();
    ASSERT_TRUE(doc_->OnFileSaveAs(profile));
    // A result committed after the save: it stays in the database's log until the close.
    doc_->Database().execute("CREATE TABLE [tblExtra] ([No] LONG)");
    doc_->SetModifiedFlag(true);

    sqlite3* reader = nullptr;
    ASSERT_EQ(sqlite3_open(doc_->DatabasePath().c_str(), &reader), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(reader, "BEGIN; SELECT count(*) FROM sqlite_schema;", nullptr, nullptr,
                           nullptr),
              SQLITE_OK);
    prompt_.answer(tbxui::IDOK);
    EXPECT_FALSE(doc_->OnFileSave());
    ASSERT_FALSE(prompt_.asked.empty());
    EXPECT_NE(prompt_.asked.back().text.find("could not be closed completely"), std::string::npos)
        << prompt_.asked.back().text;
    // The document goes on with its session, its database open again and its work unsaved.
    EXPECT_TRUE(doc_->IsModified());
    EXPECT_TRUE(fs::exists(doc_->SettingsPath()));
    EXPECT_TRUE(doc_->Database().isOpen());
    EXPECT_TRUE(doc_->Database().hasTable("tblExtra"));

    // Closing the document asks to save; the failing save keeps the document open.
    prompt_.answer(tbxui::IDYES).answer(tbxui::IDOK);
    EXPECT_FALSE(doc_->SaveModified());
    EXPECT_TRUE(doc_->IsModified());

    sqlite3_exec(reader, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(reader);
    EXPECT_TRUE(doc_->OnFileSave());
    EXPECT_FALSE(doc_->IsModified());
    ASSERT_TRUE(app_->OnFileNew());
    ASSERT_TRUE(app_->OpenDocumentFile(profile));
    EXPECT_TRUE(doc_->Database().hasTable("tblExtra"));
}

} // namespace
} // namespace host_test

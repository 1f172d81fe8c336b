// Opening a profile brings its result database to the current layout; what cannot be brought
// up to date is reported once and the profile still opens.
#include "document_fixture.h"

#include "db/database.h"

namespace host_test {
namespace {

using VerifyDatabase = DocumentTest;

TEST_F(VerifyDatabase, AFailedUpgradeIsReportedOnceAndTheProfileOpens) {
    {
        tbx::db::Database old;
        old.open((dir_ / "bin" / host::kDatabaseName).string());
        old.execute("DROP TABLE [tblThroughput]"); // its rate columns cannot be added
        old.execute("DROP TABLE [tblTrackerRogue]");
        old.close();
    }
    prompt_.answer(tbxui::IDOK);
    ASSERT_TRUE(doc_->OnNewDocument());
    ASSERT_EQ(prompt_.asked.size(), 1u);
    EXPECT_EQ(prompt_.asked[0].text, "Error occurred in converting database file....");
    // The rest of the upgrade still ran.
    tbx::db::Database upgraded;
    upgraded.open(
        (std::filesystem::path(doc_->SettingsPath()).parent_path() / host::kDatabaseName).string());
    EXPECT_TRUE(upgraded.hasTable("tblTrackerRogue"));
}

} // namespace
} // namespace host_test

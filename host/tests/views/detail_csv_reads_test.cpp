// The all-records exports of the frame-loss detail read every record in one read transaction of
// their own, and leave a transaction the caller holds as it was.
#include "host/views/detail_view.h"
#include "results_view_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>

namespace host_test {
namespace {

class DetailCsvReadsTest : public ResultsViewTest {
protected:
    std::string WriteAll() {
        const std::filesystem::path csv = dir / "all.csv";
        EXPECT_TRUE(view->DetailView()->WriteAllCsv(csv.string()));
        std::ifstream in(csv, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }
};

TEST_F(DetailCsvReadsTest, TheReadTransactionEndsWithTheExportAndACallersOneStays) {
    CommitFrameLoss(30, 10);
    MakeView();
    const std::string alone = WriteAll();
    EXPECT_EQ(std::count(alone.begin(), alone.end(), '\n'), 31);
    EXPECT_FALSE(db.workspace().inTransaction());

    db.workspace().beginTrans();
    EXPECT_EQ(WriteAll(), alone);
    EXPECT_TRUE(db.workspace().inTransaction());
    db.workspace().rollback();
    CommitFrameLoss(1, 10, 30); // the file takes rows again
    const std::string more = WriteAll();
    EXPECT_EQ(std::count(more.begin(), more.end(), '\n'), 32);
}

} // namespace
} // namespace host_test

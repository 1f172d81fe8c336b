// Port-error and packet-rate blocks of a run: the document commits them through the sets of
// their kinds, counts them as results of the test and empties them before the next run.
#include "document_fixture.h"

#include "host/results/dao_packet_rate.h"
#include "host/results/dao_port_errors.h"

namespace host_test {
namespace {

constexpr int32_t kRunFrameLoss = host::kRunTestFirst;
constexpr int32_t kPortErrors = static_cast<int32_t>(ibenchkit::ResultKind::PortErrors);
constexpr int32_t kPacketRate = static_cast<int32_t>(ibenchkit::ResultKind::PacketRate);
constexpr int32_t kIterations = 2;
constexpr int32_t kBlocksPerIteration = 4;

class SampleBlocks : public DocumentTest {
protected:
    void Run() {
        Fixture().SetRunScript(kIterations, false);
        Fixture().SetSampleBlocks(true);
        doc_->RunTest(kRunFrameLoss);
        RunPendingWork();
        ASSERT_EQ(frame_.posted.size(), size_t{kIterations * kBlocksPerIteration});
        CommitPosted();
    }
};

TEST_F(SampleBlocks, AreStoredAsResultsOfTheTestAndEmptiedBeforeTheNextRun) {
    ASSERT_TRUE(doc_->OnNewDocument());
    auto* errors = dynamic_cast<host::CDaoPortErrors*>(doc_->RecordSet(0, kPortErrors));
    auto* rates = dynamic_cast<host::CDaoPacketRate*>(doc_->RecordSet(0, kPacketRate));
    ASSERT_NE(errors, nullptr);
    ASSERT_NE(rates, nullptr);
    EXPECT_EQ(errors->TableName(), "tblFramelossPortErrors");
    ASSERT_NE(dynamic_cast<host::CDaoPortErrors*>(doc_->RecordSet(1, kPortErrors)), nullptr);
    EXPECT_EQ(dynamic_cast<host::CDaoPortErrors*>(doc_->RecordSet(1, kPortErrors))->TableName(),
              "tblLatencyPortErrors");

    // A test type the tables do not know has its packet rates only.
    const auto make = [&](int32_t type, int32_t kind) {
        return host::CreateStandardRecordSet(*doc_, doc_->Database(), type, kind);
    };
    EXPECT_EQ(make(9, kPortErrors), nullptr);
    EXPECT_NE(dynamic_cast<host::CDaoPacketRate*>(make(9, kPacketRate).get()), nullptr);
    EXPECT_NE(dynamic_cast<host::CDaoPortErrors*>(make(8, kPortErrors).get()), nullptr);

    Run();
    EXPECT_EQ(errors->CountRecords(), 2 * kIterations);
    EXPECT_EQ(rates->CountRecords(), 2 * kIterations);
    EXPECT_FALSE(doc_->AreResultsEmpty(0));

    // Only the port errors and packet rates are left: the next run still asks, then clears.
    ASSERT_TRUE(doc_->RecordSet(0, 1)->ClearResults());
    ASSERT_TRUE(doc_->RecordSet(0, 2)->ClearResults());
    prompt_.answer(tbxui::IDYES);
    Fixture().SetRunScript(0, false);
    doc_->RunTest(kRunFrameLoss);
    ASSERT_EQ(prompt_.asked.size(), 1u);
    EXPECT_EQ(prompt_.asked[0].text, "Overwrite current results?");
    EXPECT_EQ(errors->CountRecords(), 0);
    EXPECT_EQ(rates->CountRecords(), 0);
    RunPendingWork();
}

} // namespace
} // namespace host_test

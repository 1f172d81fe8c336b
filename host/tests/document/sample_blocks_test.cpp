// Port-error and packet-rate blocks of a run count as results of the test: the next run asks
// before it overwrites them and empties them; only the nine known tests have port error tables.
#include "document_fixture.h"

#include "host/results/dao_packet_rate.h"
#include "host/results/dao_port_errors.h"

namespace host_test {
namespace {

constexpr int32_t kRunLatency = host::kRunTestFirst + 1;
constexpr int32_t kLatencyTest = 1;
constexpr int32_t kResults = static_cast<int32_t>(ibenchkit::ResultKind::Results);
constexpr int32_t kStrayFrames = static_cast<int32_t>(ibenchkit::ResultKind::StrayFrames);
constexpr int32_t kPortErrors = static_cast<int32_t>(ibenchkit::ResultKind::PortErrors);
constexpr int32_t kPacketRate = static_cast<int32_t>(ibenchkit::ResultKind::PacketRate);

class SampleBlocks : public DocumentTest {};

TEST_F(SampleBlocks, AreResultsOfTheTestEmptiedOnlyAfterTheOverwriteQuestion) {
    ASSERT_TRUE(doc_->OnNewDocument());
    Fixture().SetRunScript(2, false);
    doc_->RunTest(kRunLatency);
    RunPendingWork();
    CommitPosted();
    host::CDaoBaseSet* errors = doc_->RecordSet(kLatencyTest, kPortErrors);
    host::CDaoBaseSet* rates = doc_->RecordSet(kLatencyTest, kPacketRate);
    ASSERT_NE(errors, nullptr);
    ASSERT_NE(rates, nullptr);
    ASSERT_GT(errors->CountRecords(), 0);
    ASSERT_GT(rates->CountRecords(), 0);

    // With the result and stray tables empty, the samples alone still make the run ask.
    ASSERT_TRUE(doc_->RecordSet(kLatencyTest, kResults)->ClearResults());
    ASSERT_TRUE(doc_->RecordSet(kLatencyTest, kStrayFrames)->ClearResults());
    EXPECT_FALSE(doc_->AreResultsEmpty(kLatencyTest));
    prompt_.answer(tbxui::IDYES);
    Fixture().SetRunScript(0, false);
    doc_->RunTest(kRunLatency);
    ASSERT_EQ(prompt_.asked.size(), 1u);
    EXPECT_EQ(prompt_.asked[0].text, "Overwrite current results?");
    EXPECT_EQ(errors->CountRecords(), 0);
    EXPECT_EQ(rates->CountRecords(), 0);
    RunPendingWork();
}

TEST_F(SampleBlocks, TestTypesPastTheNineKnownHavePacketRatesOnly) {
    ASSERT_TRUE(doc_->OnNewDocument());
    const auto make = [&](int32_t type, int32_t kind) {
        return host::CreateStandardRecordSet(*doc_, doc_->Database(), type, kind);
    };
    EXPECT_EQ(make(9, kPortErrors), nullptr);
    EXPECT_NE(dynamic_cast<host::CDaoPacketRate*>(make(9, kPacketRate).get()), nullptr);
    const auto voice = make(8, kPortErrors);
    ASSERT_NE(dynamic_cast<host::CDaoPortErrors*>(voice.get()), nullptr);
    EXPECT_EQ(voice->defaultSql(), "[tblVoipPortErrors]");
}

} // namespace
} // namespace host_test

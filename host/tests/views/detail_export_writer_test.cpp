// The detail export writer over every record set with an export: a read that fails while it
// writes is shown as a failed export (the file may be corrupt) and leaves the set closed.
#include "db/db_error.h"
#include "host/results/dao_frame_loss.h"
#include "host/results/dao_jitter.h"
#include "host/results/dao_jumbo.h"
#include "host/results/dao_latency.h"
#include "host/results/dao_latency_over_time.h"
#include "host/results/dao_snapshot.h"
#include "host/results/dao_throughput.h"
#include "host/results/dao_tracker_flows.h"
#include "host/results/dao_tracker_ports.h"
#include "host/views/detail_export_writer.h"
#include "results_fixture.h"

#include <functional>
#include <memory>
#include <sstream>

namespace host_test {
namespace {

using host::CDaoBaseSet;
using host::ExportFormat;

// Makes the export fail for each record set listed in the table, by dropping the database table
// the set reads, and checks what the user and the caller then see. `kSets` pairs a name with a
// factory built from `Make`, and the single test walks that list, trying both formats on the same
// set object. A record set that is not in the list is not covered.
constexpr const char* kExportFailed =
    "Results are getting generated and proper export cannot be done at this time.\n The "
    "exported file may be corrupt. Please wait and try again later.";

// `name` only labels a failing case in the trace; `make` builds the set afresh on the test's own
// document and database.
struct ExportingSet {
    const char* name;
    std::function<std::unique_ptr<CDaoBaseSet>(host::IResultsDocument&, tbx::db::Database&)> make;
};

// Gives the differing set classes one signature, so that a plain table can hold them. A set fits
// if it can be constructed from the document and the database and derives from `CDaoBaseSet`.
template <typename Set>
std::unique_ptr<CDaoBaseSet> Make(host::IResultsDocument& doc, tbx::db::Database& db) {
    return std::make_unique<Set>(doc, db);
}

const ExportingSet kSets[] = {
    {"frame loss", Make<host::CDaoFrameLoss>},
    {"jitter", Make<host::CDaoJitter>},
    {"jumbo", Make<host::CDaoJumbo>},
    {"latency", Make<host::CDaoLatency>},
    {"latency over time", Make<host::CDaoLatencyOverTime>},
    {"tracker flows", Make<host::CDaoTrackerFlows>},
    {"snapshot", Make<host::CDaoSnapshot>},
    {"throughput", Make<host::CDaoThroughput>},
    {"tracker ports", Make<host::CDaoTrackerPorts>},
};

class DetailExportWriterTest : public ResultDbTest {};

TEST_F(DetailExportWriterTest, AFailedReadIsShownAsAFailedExportAndLeavesTheSetClosed) {
    for (const ExportingSet& s : kSets) {
        std::unique_ptr<CDaoBaseSet> set = s.make(doc, db);
        // `defaultSql()` is used here as a table name, so a listed set must return a bare name and
        // not a whole SELECT.
        db.execute("DROP TABLE " + set->defaultSql());
        for (const ExportFormat format : {ExportFormat::Html, ExportFormat::Csv}) {
            SCOPED_TRACE(std::string(s.name) + (format == ExportFormat::Html ? " HTML" : " CSV"));
            // The prompt keeps what it was asked, so without clearing it the CSV pass would find
            // the HTML pass's message too and count two.
            prompt.asked.clear();
            std::ostringstream file;
            prompt.answer(tbxui::IDOK);
            EXPECT_FALSE(host::WriteDetailExport(*set, format, file, "Load (%)"));
            ASSERT_EQ(prompt.asked.size(), 1u);
            EXPECT_EQ(prompt.asked[0].text, kExportFailed);
            EXPECT_EQ(prompt.asked[0].type, tbxui::MB_ICONSTOP);
            // The set must be closed again after the failure, as the next pass exports the same
            // object in the other format. The stream stays empty: not even a heading is written
            // before the read fails.
            EXPECT_FALSE(set->isOpen());
            EXPECT_TRUE(file.str().empty());
        }
    }
}

} // namespace
} // namespace host_test

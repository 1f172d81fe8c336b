// The packet-rate pane of test 5 over the packet-rate tables of a result file, in UTC, its grid
// reset; samples are committed through the packet-rate record set.
#pragma once

#include "host/results/dao_packet_rate.h"
#include "host/views/packet_rate_view.h"
#include "ibenchkit/packet_rate_records.h"
#include "pane_fixture.h"
#include "results_fixture.h"

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <vector>

namespace host_test {

class PacketRatePaneTest : public ResultDbTest {
protected:
    void SetUp() override {
        ResultDbTest::SetUp();
        setenv("TZ", "UTC", 1);
        tzset();
        pane.makeSet = [this](int32_t type, int32_t) -> std::unique_ptr<host::CDaoBaseSet> {
            return std::make_unique<host::CDaoPacketRate>(type, doc, db);
        };
        results.activeKind = host::kPanePacketRate;
        view.SetResultsView(&results);
        view.SetTest(kTest);
        view.ResetGrid();
    }
    // One sample block whose ports send and receive as `entries` say.
    void CommitSample(int32_t iteration, int32_t elapse, int32_t frameSize,
                      const std::vector<ibenchkit::PacketRatePortEntry>& entries) {
        auto* r = new ibenchkit::PacketRateRecord;
        r->time = 1000000000;
        r->frameSize = frameSize;
        r->iteration = iteration;
        r->elapse = elapse;
        r->count = static_cast<int32_t>(entries.size());
        r->entries = new ibenchkit::PacketRatePortEntry[entries.size()];
        std::copy(entries.begin(), entries.end(), r->entries);
        auto* block = new ibenchkit::CResultsData(kTest, ibenchkit::ResultKind::PacketRate);
        block->rows = {r};
        ASSERT_TRUE(writer.CommitRecords(block));
    }

    static constexpr int32_t kTest = 5;
    FakePaneDocument pane;
    RecordingResultsView results{kTest};
    host::CPacketRateView view{pane};
    host::CDaoPacketRate writer{kTest, doc, db};
};

} // namespace host_test

// VCs the VC wizard adds in the ATM VC grid carry ATM flows through the real flow engine against
// the emulated flow-test chassis in virtual time.
#include "core/atm_port.h"
#include "core/flow_data.h"
#include "core/group_data.h"
#include "ports/atm_grid.h"
#include "records_fixture.h"
#include "support/snapin_records_run.h"
#include "test_paths.h"

#include <gtest/gtest.h>

namespace {

class AtmEngineRun : public wickmere_test::RecordsTest {};

// Tx and Rx are given to CFlowData as indexes into the set-up's port entries, not as slot numbers.
constexpr int32_t kAtmTx = 2;
constexpr int32_t kAtmRx = 3;
constexpr int32_t kWizardVcs = 3;

TEST_F(AtmEngineRun, WizardVcsCarryAtmFlowsWithoutLoss) {
    std::string error;
    auto config = chassis_sim::ParseChassisConfig(tbx_examples::FileText(FLOWTEST_CHASSIS), error);
    ASSERT_TRUE(config) << error;
    tbx_examples::RecordsSetup setup(Object());
    setup.Build();
    Object().GetSetup().Ports().active.assign(Object().GetSetup().Ports().entries.size(), 1);
    wickmere::ATMGrid grid(Object().Context());
    grid.InitGrid();
    // Each of the two ATM ports starts with one VC, so the grid has one row per port before the
    // wizard runs.
    ASSERT_EQ(grid.rowCount(), 2);
    wickmere::AtmVcWizardValues values;
    values.vcsPerVp = kWizardVcs;
    // The second port's row first, so that the first port's block stays where it is.
    for (const int32_t row : {2, 1}) {
        int32_t first = 0;
        int32_t last = 0;
        ASSERT_TRUE(grid.GetPortBlock(row, first, last));
        ASSERT_EQ(grid.GenerateVcs(first, last, values), kWizardVcs);
    }
    // Two rows of the ports' own VCs and three wizard VCs on each port: 2 + 2 * 3 = 8.
    ASSERT_EQ(grid.rowCount(), 8);
    for (const auto& atm : Object().GetSetup().Ports().atm) {
        for (int32_t k = 0; k < kWizardVcs; ++k) {
            // The wizard's VCs sit on VPI 1 with VCIs 32, 33 and 34; each must exist before its
            // speed can be set.
            wickmere::AtmVcRecord* vc = atm->FindVc(1, 32 + k);
            ASSERT_NE(vc, nullptr);
            vc->entry.speed = tbx_examples::kRecordsVcKbps; // as the user types it
        }
    }
    wickmere::CGroupData& group = *Object().GetSetup().Groups().front();
    for (int32_t k = 0; k < kWizardVcs; ++k) {
        auto flow = std::make_unique<wickmere::CFlowData>("vc" + std::to_string(k), kFlowAtmUdp,
                                                          kAtmTx, kAtmRx);
        // The last argument picks the flow's end: 1 is the VC on the Tx port, 0 the one on the Rx
        // port. Flow "vc2" so uses 1/34 at both ends.
        flow->SetAtmVc(1, 32 + k, 1);
        flow->SetAtmVc(1, 32 + k, 0);
        Object().GetSetup().Flows().AddFlow(std::move(flow));
        // The group refers to flows by index, so the flow has to be in the list before size() - 1
        // names it.
        group.AddFlow(uint32_t(Object().GetSetup().Flows().size() - 1), true);
    }

    tbx_examples::FrameLossRows rows;
    ASSERT_TRUE(setup.Run(*config, rows, error)) << error;
    for (const char* name : {"vc0", "vc1", "vc2"}) {
        ASSERT_TRUE(rows.contains(name)) << name;
        const auto& row = rows[name];
        // A flow that sent nothing would also show no loss, so the equal counts below mean
        // something only after this check.
        EXPECT_GT(row.head.txFrames, 0u) << name;
        EXPECT_EQ(row.rxFrames, row.head.txFrames) << name;
        EXPECT_EQ(row.lostFrames, 0u) << name;
    }
}

} // namespace

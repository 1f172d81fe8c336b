// A set-up of the snap-in's records, archived and loaded again, run through the real flow
// engine against the emulated flow-test chassis in virtual time.
#include "records_fixture.h"
#include "support/snapin_records_run.h"
#include "test_paths.h"

#include <gtest/gtest.h>

namespace {

class EngineRun : public wickmere_test::RecordsTest {};

TEST_F(EngineRun, ArchivedSetupRunsAFrameLossIterationWithoutLoss) {
    std::string error;
    auto config = chassis_sim::ParseChassisConfig(tbx_examples::FileText(FLOWTEST_CHASSIS), error);
    ASSERT_TRUE(config) << error;
    tbx_examples::RecordsSetup setup(Object());
    setup.Build();
    setup.RoundTrip(dir_ / "setup.arc");
    ASSERT_EQ(Object().GetSetup().Flows().size(), 4u);
    ASSERT_EQ(Object().GetSetup().Groups().size(), 1u);
    ASSERT_EQ(Object().GetSetup().Ports().atm.size(), 2u);
    EXPECT_EQ(Object().GetSetup().Flows().at(2)->txVlanId, 10);
    int32_t vpi = 0;
    int32_t vci = 0;
    Object().GetSetup().Flows().at(3)->GetAtmVc(&vpi, &vci, 1);
    EXPECT_EQ(vci, 32); // the ATM flow took its port's first VC

    tbx_examples::FrameLossRows rows;
    ASSERT_TRUE(setup.Run(*config, rows, error)) << error;
    for (const char* name : {"ip", "udp", "vlan", "atm", tbx_examples::kRecordsGroup}) {
        ASSERT_TRUE(rows.contains(name)) << name;
        const auto& row = rows[name];
        EXPECT_GT(row.head.txFrames, 0u) << name;
        EXPECT_EQ(row.rxFrames, row.head.txFrames) << name;
        EXPECT_EQ(row.lostFrames, 0u) << name;
    }
}

} // namespace

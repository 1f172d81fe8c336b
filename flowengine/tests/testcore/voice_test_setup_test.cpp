// One port's load for a load step: the custom load table's cell (a random cell hands its gap
// range to the port), idle without a cell, and the port's own load list without the table.
#include "core_test_support.h"
#include "port_test_support.h"

#include "kit/minimal_test.h"
#include "testcore/test_core.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

using namespace RillwayApi;

class LoadStepTest : public flowkit::MinimalTest {
public:
    using CTestCore::mCustomLoadTableInUse;
    using CTestCore::mLoadStepIndex;
    using CTestCore::mLoadTable;
};

class LoadPort : public port_test::TestPort {
public:
    void SetupTransmit(int32_t mode) override { transmits.push_back(mode); }
    double Load() const { return mLoad; }
    const PortGapRange* GapRange() const { return mGapRange; }
    void SetLoadList(double start, double step) {
        mStartLoad = start;
        mLoadStep = step;
    }
    std::vector<int32_t> transmits;
};

class VoiceTestSetupTest : public core_test::EngineCoreTest {};

TEST_F(VoiceTestSetupTest, CustomLoadTableCellsSetTheLoadOrLeaveThePortIdle) {
    LoadStepTest test;
    test.mCustomLoadTableInUse = 1;
    test.mLoadTable = {{}, {}};
    test.mLoadTable[1].push_back({30.0, nullptr});
    test.mLoadTable[1].push_back(
        {kRandomLoadCell, std::make_shared<const RandomLoadBlock>(RandomLoadBlock{96, 400, 2})});
    LoadPort port;
    port.SetLoadMode(1);

    test.mLoadStepIndex = 0;
    test.SetupVoiceTest(&port);
    EXPECT_FALSE(port.IdleInStep());
    EXPECT_EQ(port.Load(), 30.0);
    EXPECT_EQ(port.GapRange(), nullptr);

    test.mLoadStepIndex = 1;
    test.SetupVoiceTest(&port);
    EXPECT_EQ(port.Load(), kRandomLoadCell);
    ASSERT_NE(port.GapRange(), nullptr);
    EXPECT_EQ(port.GapRange()->minimum, 96U);
    EXPECT_EQ(port.GapRange()->maximum, 400U);
    EXPECT_EQ(port.GapRange()->unit, 2U);

    // No cell for the third step: idle, nothing set up.
    test.mLoadStepIndex = 2;
    test.SetupVoiceTest(&port);
    EXPECT_TRUE(port.IdleInStep());
    EXPECT_EQ(port.transmits, (std::vector<int32_t>{0, 0}));

    // A row the table does not have: idle as well.
    port.SetLoadMode(5);
    test.mLoadStepIndex = 0;
    test.SetupVoiceTest(&port);
    EXPECT_TRUE(port.IdleInStep());
    EXPECT_TRUE(errors.empty());
}

TEST_F(VoiceTestSetupTest, WithoutTheTableThePortTakesTheStepFromItsOwnLoads) {
    LoadStepTest test;
    LoadPort port;
    port.SetIdleInStep(true);
    port.SetLoadList(10.0, 15.0);
    test.mLoadStepIndex = 2;
    test.SetupVoiceTest(&port);
    EXPECT_FALSE(port.IdleInStep());
    EXPECT_EQ(port.Load(), 40.0);
    EXPECT_EQ(port.transmits, (std::vector<int32_t>{0}));
    EXPECT_TRUE(errors.empty());
}

} // namespace

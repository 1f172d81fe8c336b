// HTCardModels through the link's own card-model table: on a TBX-50 chassis every port is a user
// slot of its own, so the array follows the link's port map rather than the native slots.
#include "api/info_exports.h"
#include "api/qvtbxw32.h"
#include "catalogue/qvtbx_constants.h"
#include "session/link_table.h"
#include "tbx50_session.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

namespace {

// Native slot 2 holds a card of 4 ports, slot 5 a B-revision card of 2 ports.
constexpr char kTbx50Chassis[] = R"(controller TBX-50CC
firmware A0050640
flash 01000000
serial 00012345
tbx50-card 2 2011 4 00000000 00000100 00BC614E Delta-360A
tbx50-card 5 200C 2 00000040 00000200 00000000 Delta-310A
)";

using CardModelsExport = tbx50_test::EmulatorTest;

TEST_F(CardModelsExport, Tbx50ArrayFollowsThePortMap) {
    ASSERT_NO_FATAL_FAILURE(StartEmulator(kTbx50Chassis));
    ASSERT_EQ(QVSocketLink("127.0.0.1", emulator->Port()), 1);

    std::array<int32_t, 80> models{};
    models.fill(-99);
    EXPECT_EQ(HTCardModels(models.data()), 0);
    // User slots 0 to 3 are the ports of native slot 2, user slots 4 and 5 those of slot 5.
    const std::array<int32_t, 8> expected = {CM_Delta_360A,
                                             CM_Delta_360A,
                                             CM_Delta_360A,
                                             CM_Delta_360A,
                                             CM_Delta_310B,
                                             CM_Delta_310B,
                                             0,
                                             0};
    for (size_t user_slot = 0; user_slot < expected.size(); ++user_slot) {
        EXPECT_EQ(models[user_slot], expected[user_slot]) << "user slot " << user_slot;
    }
    EXPECT_EQ(models[20], 0); // user hub 1 has no ports
}

} // namespace

// The flash record of a TBX-50 controller: the host writes it with whatever first word its own
// record holds, and reads it back with the controller's check word in front.
#include "sim_test_support.h"
#include "tbx50_controller.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace chassis_sim;

namespace {

// A request to the controller with a payload.
Bytes ControllerRequest(uint16_t code, const Bytes& data) {
    return sim_test::HostRequest(sim_test::kToController, 0, 0, code, 0, data);
}

TEST(Tbx50Flash, TakesTheRecordWhateverItsFirstWordAndSealsItOnReading) {
    std::string error;
    const std::optional<ChassisConfig> config =
        ParseChassisConfig("controller TBX-50CC\nfirmware A0050640\n", error);
    ASSERT_TRUE(config.has_value()) << error;
    Tbx50State state(*config);
    Tbx50Session session(state);
    Bytes record(256);
    record[0] = 0x12; // not the record's CRC
    record[1] = 0x34;
    record[10] = 2;
    record[11] = 9;
    std::memcpy(record.data() + 110, "chassis", 7);
    const Bytes write = ControllerRequest(0x8204, record);
    const Bytes written = session.Receive(write.data(), write.size());
    ASSERT_EQ(written.size(), 34u);
    EXPECT_EQ(written[23], 0) << "no error list";

    const Bytes read = ControllerRequest(0x8004, {});
    const Bytes reply = session.Receive(read.data(), read.size());
    ASSERT_EQ(reply.size(), 34u + 256u);
    const Bytes back(reply.begin() + 34, reply.end());
    const uint16_t crc = RecordCrc16(back.data() + 2, 254);
    EXPECT_EQ(back[0], crc >> 8);
    EXPECT_EQ(back[1], crc & 0xFF);
    EXPECT_EQ(back[10], 2);
    EXPECT_EQ(back[11], 9);
    EXPECT_EQ(std::memcmp(back.data() + 110, "chassis", 7), 0);

    // A record of another length is still refused.
    const Bytes shortened = ControllerRequest(0x8204, Bytes(200));
    EXPECT_EQ(session.Receive(shortened.data(), shortened.size())[23], 1);
}

} // namespace

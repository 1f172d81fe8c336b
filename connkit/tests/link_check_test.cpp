// Links of several chassis at once: opening, closing and checking act on each connection's own
// link, never on another one whose address merely begins with its own.
#include "connkit/port.h"
#include "connkit/port_list.h"
#include "connkit/tarnbox_list.h"
#include "emulator_fixture.h"

#include "api/qvtbxw32.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace com = tbx::com;
using namespace connkit;

namespace {

// The controller is still there and answers on its link.
bool answers(const std::string& host) {
    return QVSetCurrentSockLink(host.c_str()) == 0 && QVGetLinkStatus() > 0;
}

class LinkCheckTest : public connkit_test::EmulatorTest {
protected:
    com::Ref<ITarnboxList> list = com::makeObject<TarnboxList>();
};

TEST_F(LinkCheckTest, ClosingTheFirstOfTwoSimilarAddressesLeavesTheOtherLinked) {
    const auto& longer = Start(ChassisFile("tbx30.chassis"), "127.0.0.12");
    const auto& shorter = Start(ChassisFile("tbx40-640.chassis"), "127.0.0.1");
    const auto twelve = Connection(longer, "twelve", "127.0.0.12");
    const auto one = Connection(shorter, "one", "127.0.0.1");
    twelve->TBXOpen();
    one->TBXOpen();
    ASSERT_EQ(QVGetTotalLinks(), 2);
    one->TBXClose();
    EXPECT_FALSE(one->getIsOpen());
    ASSERT_EQ(QVGetTotalLinks(), 1);
    EXPECT_TRUE(answers("127.0.0.12"));
    EXPECT_EQ(QVSetCurrentSockLink("127.0.0.1"), 0); // the prefix finds only the other one now
    list->Add(twelve);
    EXPECT_EQ(list->IsStillLinked2(), "");
}

TEST_F(LinkCheckTest, AFailedOpenClosesNothingThatWasOpenBefore) {
    const auto& emulator = Start(ChassisFile("tbx30.chassis"));
    const auto before = Connection(emulator, "before");
    before->TBXOpen();
    ASSERT_TRUE(before->getIsOpen());
    const auto dead = DeadConnection("dead");
    dead->TBXOpen();
    EXPECT_FALSE(dead->getIsOpen());
    dead->TBXOpenEx(1);
    EXPECT_FALSE(dead->getIsOpen());
    EXPECT_EQ(QVGetTotalLinks(), 1);
    EXPECT_TRUE(answers("127.0.0.1"));
}

TEST_F(LinkCheckTest, AFailedBackgroundStartClosesTheNewLinkOnly) {
    const auto& emulator = Start(ChassisFile("tbx30.chassis"));
    const auto before = Connection(emulator, "before");
    before->TBXOpen();
    connkit_test::LibraryOverride library;
    qv().QVEnableBackgroundProcessing = [](int32_t) { return -2; };
    const auto refused = Connection(emulator, "refused");
    refused->TBXOpenEx(1);
    EXPECT_FALSE(refused->getIsOpen());
    ASSERT_EQ(prompts.asked().size(), 1U);
    EXPECT_EQ(prompts.asked()[0].text,
              "QVEnableBackgroundProcessing returned error. Connection will be closed");
    EXPECT_EQ(prompts.asked()[0].type, tbxui::MB_OK);
    EXPECT_EQ(QVGetTotalLinks(), 1);
    list->Add(before);
    EXPECT_EQ(list->IsStillLinked2(), "");
}

TEST_F(LinkCheckTest, ClosingAConnectionWithoutALinkClosesNobodyElses) {
    const auto& emulator = Start(ChassisFile("tbx30.chassis"));
    const auto open = Connection(emulator, "open");
    open->TBXOpen();
    const auto twin = Connection(emulator, "never opened"); // the same address and port
    twin->putIsOpen(true);
    twin->TBXClose();
    EXPECT_FALSE(twin->getIsOpen());
    EXPECT_EQ(QVGetTotalLinks(), 1);
    EXPECT_TRUE(open->getIsOpen());
    open->TBXClose();
    EXPECT_EQ(QVGetTotalLinks(), 0);
}

TEST_F(LinkCheckTest, ALostTcpLinkIsReportedWithItsAddress) {
    auto& healthy = Start(ChassisFile("tbx30.chassis"));
    auto& lost = Start(ChassisFile("tbx40-640.chassis"));
    const auto a = Connection(healthy, "healthy");
    const auto b = Connection(lost, "lost");
    list->Add(a);
    list->Add(b);
    ASSERT_TRUE(list->ConnectAllEx(0));
    EXPECT_EQ(list->IsStillLinked2(), "");
    EXPECT_TRUE(prompts.asked().empty());
    lost.SetReply("LED", std::nullopt); // the controller stops answering
    clock.ExpectSilence(true);
    EXPECT_EQ(list->IsStillLinked2(), "127.0.0.1");
    ASSERT_EQ(prompts.asked().size(), 1U);
    EXPECT_EQ(prompts.asked()[0].text, "Communication with Tarnbox (IP: 127.0.0.1) lost. "
                                       "Investigate and take corrective action.");
    EXPECT_EQ(prompts.asked()[0].type, tbxui::MB_OK | tbxui::MB_ICONINFORMATION);
    EXPECT_TRUE(b->getIsOpen()); // the open marks are neither read nor changed
}

// COM2 is the emulator's serial line, through a settings file of the test's own.
class SerialLinkCheckTest : public LinkCheckTest {
protected:
    void SetUp() override {
        LinkCheckTest::SetUp();
        directory_ = std::filesystem::temp_directory_path() /
                     ("connkit_serial_" + std::to_string(::getpid()));
        std::filesystem::create_directories(directory_);
        setenv("TBX_SYSTEM_DIR", directory_.c_str(), 1);
        std::string device, error;
        auto& chassis = Start(ChassisFile("tbx40-640.chassis"));
        ASSERT_TRUE(chassis.StartSerial(device, error)) << error;
        std::ofstream(directory_ / "BKPrgLib.INI") << "[SerialPorts]\r\nCOM2=" << device << "\r\n";
    }
    void TearDown() override {
        LinkCheckTest::TearDown();
        unsetenv("TBX_SYSTEM_DIR");
        std::filesystem::remove_all(directory_);
    }
    std::filesystem::path directory_;
};

TEST_F(SerialLinkCheckTest, ALostSerialLinkIsReportedByItsComPort) {
    const auto serial = com::makeObject<Tarnbox>();
    serial->AssignProperties("1 COM 2 Speed 9600    bench");
    list->Add(serial);
    ASSERT_TRUE(list->ConnectAllEx(0)) << list->getFailedString();
    EXPECT_EQ(serial->getControllerType(), "TBX 40");
    EXPECT_EQ(list->IsStillLinked2(), "");
    emulators.back()->SetReply("LED", std::nullopt);
    clock.ExpectSilence(true); // no reply comes: the reply time-outs pass on the clock alone
    EXPECT_EQ(list->IsStillLinked2(), "Com1");
    ASSERT_EQ(prompts.asked().size(), 1U);
    EXPECT_EQ(prompts.asked()[0].text,
              "Communication with Tarnbox (COM2) lost. Investigate and take corrective action.");
    serial->TBXClose();
    EXPECT_EQ(QVGetTotalLinks(), 0);
}

TEST_F(LinkCheckTest, ASerialConnectionWithoutItsLinkIsReportedByItsComPort) {
    const auto serial = com::makeObject<Tarnbox>();
    serial->AssignProperties("1 COM 2 Speed 9600    bench");
    serial->putIsOpen(true);
    list->Add(serial);
    EXPECT_EQ(list->IsStillLinked2(), "Com1");
    ASSERT_EQ(prompts.asked().size(), 1U);
    EXPECT_EQ(prompts.asked()[0].text,
              "Communication with Tarnbox (COM2) lost. Investigate and take corrective action.");
}

TEST_F(LinkCheckTest, PortsAreCheckedOnTheLinkOfTheirOwnHub) {
    auto& first = Start(ChassisFile("tbx30.chassis"));
    auto& second = Start(ChassisFile("tbx40-640.chassis"));
    list->Add(Connection(first, "first"));
    list->Add(Connection(second, "second"));
    ASSERT_TRUE(list->ConnectAllEx(0));
    const com::Ref<IPortList> ports = com::makeObject<PortList>();
    ports->RealizePorts(list);
    ASSERT_EQ(ports->getCount(), 6);
    EXPECT_EQ(list->IsStillLinked(*ports), -1);
    first.SetReply("LED", std::nullopt);
    // The second chassis' link is the current one; the first hub is asked on its own link.
    EXPECT_EQ(list->IsStillLinked(*ports), 0);
    first.ClearReplies();
    second.SetReply("LED", std::nullopt);
    EXPECT_EQ(list->IsStillLinked(*ports), 4);
}

} // namespace

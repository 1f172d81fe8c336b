// A connection as its stored value and connection text, its properties' widths, Copy, and its
// saved form in a property bag.
#include "connkit/object_stream_file.h"
#include "connkit/tarnbox.h"
#include "connkit_test_support.h"

#include <gtest/gtest.h>

namespace ck = tbx::ck;
namespace com = tbx::com;
using connkit::Tarnbox;
using connkit_test::errorOf;

namespace {

struct ParseCase {
    const char* stored;
    bool checked;
    bool isIP;
    const char* address;
    int32_t number; // IPPort for TCP, CommSpeed for serial
    int32_t commPort;
    const char* description;
    const char* connectionString;
};

class StoredConnectionValues : public ::testing::TestWithParam<ParseCase> {};

TEST_P(StoredConnectionValues, ParseAndPrintBack) {
    const ParseCase& c = GetParam();
    const auto t = com::makeObject<Tarnbox>();
    t->AssignProperties(c.stored);
    EXPECT_EQ(t->getConnectChecked(), c.checked);
    EXPECT_EQ(t->getIsIP(), c.isIP);
    if (c.isIP) {
        EXPECT_EQ(t->getIPAddress(), c.address);
        EXPECT_EQ(t->getIPPort(), c.number);
    } else {
        EXPECT_EQ(t->getCommPort(), c.commPort);
        EXPECT_EQ(t->getCommSpeed(), c.number);
        EXPECT_EQ(t->getIPAddress(), ""); // a serial text leaves the address as it was
    }
    EXPECT_EQ(t->getDescription(), c.description);
    EXPECT_EQ(t->getConnectionString(), c.connectionString);
    EXPECT_FALSE(t->changed()); // parsing writes the fields directly
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StoredConnectionValues,
    ::testing::Values(
        ParseCase{"1 IP 10.0.0.5 Port 16385    Lab chassis", true, true, "10.0.0.5", 16385, 0,
                  "Lab chassis", "IP 10.0.0.5 Port 16385    Lab chassis"},
        ParseCase{"0 COM 2 Speed 38400    ", false, false, "", 38400, 1, "",
                  "COM 2 Speed 38400    "},
        // "com" in small letters is not a serial text: token 2 is the address.
        ParseCase{"1 com 2 Speed 9600    x", true, true, "2", 9600, 0, "x", "IP 2 Port 9600    x"},
        ParseCase{"1 IP 10.0.0.5 Port 16385    a  b", true, true, "10.0.0.5", 16385, 0, "a b",
                  "IP 10.0.0.5 Port 16385    a b"},
        // Ports above the signed 16-bit range are kept whole.
        ParseCase{"0 IP 10.0.0.9 Port 50000    far", false, true, "10.0.0.9", 50000, 0, "far",
                  "IP 10.0.0.9 Port 50000    far"},
        ParseCase{"2 IP 1.2.3.4 Port 7", false, true, "1.2.3.4", 7, 0, "", "IP 1.2.3.4 Port 7    "},
        // Numbers round half to even before the port number is taken from them.
        ParseCase{"0 COM 2.5 Speed 9600.5    x", false, false, "", 9600, 1, "x",
                  "COM 2 Speed 9600    x"}));

TEST(Tarnbox, AStoredValueWithFewerThanFiveTokensKeepsWhatWasAssigned) {
    const auto t = com::makeObject<Tarnbox>();
    t->putDescription("old");
    EXPECT_EQ(errorOf([&] { t->AssignProperties("1 IP 10.0.0.7 Port"); }), ck::SubscriptOutOfRange);
    EXPECT_TRUE(t->getIsIP());
    EXPECT_EQ(t->getIPAddress(), "10.0.0.7");
    EXPECT_EQ(t->getDescription(), "old");
    EXPECT_FALSE(t->getConnectChecked());
    EXPECT_EQ(errorOf([&] { t->AssignProperties("1 IP 1.2.3.4 Port 99999999999    x"); }),
              ck::Overflow);
}

TEST(Tarnbox, NarrowGetsOverflowOutsideTheirRange) {
    const auto t = com::makeObject<Tarnbox>();
    t->AssignProperties("1 IP 1.2.3.4 Port 70000    x");
    EXPECT_EQ(errorOf([&] { (void)t->getIPPort(); }), ck::Overflow);
    EXPECT_EQ(t->getConnectionString(), "IP 1.2.3.4 Port 70000    x");
    t->putIPPort(65535);
    EXPECT_EQ(t->getIPPort(), 65535);
    t->putControllerIdentifier(-3);
    EXPECT_EQ(t->getControllerIdentifier(), -3);
    EXPECT_TRUE(t->changed());
}

TEST(Tarnbox, ControllerTypeIdIsANumberShownAsText) {
    const auto t = com::makeObject<Tarnbox>();
    EXPECT_EQ(t->getControllerTypeId(), "0");
    t->putControllerTypeId(" 12 ");
    EXPECT_EQ(t->getControllerTypeId(), "12");
    EXPECT_EQ(errorOf([&] { t->putControllerTypeId("twelve"); }), ck::TypeMismatch);
    EXPECT_EQ(errorOf([&] { t->putControllerTypeId("40000"); }), ck::Overflow);
}

TEST(Tarnbox, CopyLeavesIdentificationOfTheTargetAlone) {
    const auto src = com::makeObject<Tarnbox>();
    src->AssignProperties("1 COM 3 Speed 9600    bench");
    src->putIsOpen(true);
    src->putFirmwareVersion("6.50.012.0");
    src->putSerialNumber("00012345");
    src->putControllerType("TBX 40");
    src->putControllerTypeId("7");
    src->putControllerIdentifier(3);
    src->putIsMultiusersSupport(true);
    const auto dst = com::makeObject<Tarnbox>();
    dst->putControllerIdentifier(6);
    dst->Copy(*src);
    EXPECT_EQ(dst->getConnectionString(), "COM 3 Speed 9600    bench");
    EXPECT_TRUE(dst->getIsOpen());
    EXPECT_TRUE(dst->getConnectChecked());
    EXPECT_EQ(dst->getFirmwareVersion(), "6.50.012.0");
    EXPECT_EQ(dst->getSerialNumber(), "00012345");
    EXPECT_EQ(dst->getControllerType(), "TBX 40");
    EXPECT_EQ(dst->getControllerTypeId(), "7");
    EXPECT_EQ(dst->getControllerIdentifier(), 6);
    EXPECT_FALSE(dst->getIsMultiusersSupport());
}

TEST(Tarnbox, SavedFormRoundTripsWithoutOpeningALink) {
    const auto t = com::makeObject<Tarnbox>();
    t->AssignProperties("1 IP 10.0.0.5 Port 50000    Lab chassis");
    t->putIsOpen(true);
    t->putControllerIdentifier(4);
    t->putIsMultiusersSupport(true);
    t->putFirmwareVersion("fw");
    t->putSerialNumber("sn");
    t->putControllerType("TBX 50");
    t->putControllerTypeId("9");
    ck::PropertyBag bag(connkit::serializableClasses());
    t->writeProperties(bag);
    const auto loaded = com::makeObject<Tarnbox>();
    loaded->readProperties(bag);
    EXPECT_EQ(loaded->getConnectionString(), "IP 10.0.0.5 Port 50000    Lab chassis");
    EXPECT_EQ(loaded->getIPPort(), 50000);
    EXPECT_TRUE(loaded->getIsOpen());
    EXPECT_FALSE(loaded->selectLink()); // loading never opens a link
    EXPECT_TRUE(loaded->getConnectChecked());
    EXPECT_EQ(loaded->getControllerIdentifier(), 4);
    EXPECT_TRUE(loaded->getIsMultiusersSupport());
    EXPECT_EQ(loaded->getFirmwareVersion(), "fw");
    EXPECT_EQ(loaded->getSerialNumber(), "sn");
    EXPECT_EQ(loaded->getControllerType(), "TBX 50");
    EXPECT_EQ(loaded->getControllerTypeId(), "9");
    EXPECT_FALSE(loaded->changed());
}

TEST(Tarnbox, MissingKeysLoadTheirDefaults) {
    const auto t = com::makeObject<Tarnbox>();
    t->putIPAddress("10.9.9.9");
    t->putDescription("x");
    ck::PropertyBag empty;
    t->readProperties(empty);
    EXPECT_EQ(t->getIPAddress(), "0.0.0.0");
    EXPECT_EQ(t->getDescription(), "");
    // A new object's empty address is stored as such, not as the default.
    const auto fresh = com::makeObject<Tarnbox>();
    ck::PropertyBag bag;
    fresh->writeProperties(bag);
    EXPECT_EQ(bag.readProperty("IPAddress").toString(), "");
}

} // namespace

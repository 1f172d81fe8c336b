// A port's version parts, names, Copy and saved form.
#include "connkit/port.h"

#include <gtest/gtest.h>

namespace ck = tbx::ck;
namespace com = tbx::com;
using connkit::Port;

namespace {

struct VersionCase {
    const char* majors;
    const char* minors;
    const char* builds;
    const char* major;
    const char* minor;
    const char* build;
};

class CardVersionParts : public ::testing::TestWithParam<VersionCase> {};

TEST_P(CardVersionParts, SplitAtTheFirstTwoColons) {
    const VersionCase& c = GetParam();
    const auto p = com::makeObject<Port>();
    p->SetCardVersionString(c.majors, c.minors, c.builds);
    EXPECT_EQ(p->getMajorVer(), c.major);
    EXPECT_EQ(p->getMinorVer(), c.minor);
    EXPECT_EQ(p->getBuildNumStr(), c.build);
}

INSTANTIATE_TEST_SUITE_P(Cases, CardVersionParts,
                         ::testing::Values(VersionCase{"3", "10", "12", "3", "10", "12"},
                                           VersionCase{"3", "10", "12:5", "3", "10", "12:5"},
                                           VersionCase{"", "", "", "", "", ""},
                                           VersionCase{"-1", "0", "0", "-1", "0", "0"}));

TEST(Port, VersionPartsOfAnUnsetOrShortVersionAreEmpty) {
    const auto p = com::makeObject<Port>();
    EXPECT_EQ(p->getMajorVer(), "");
    ck::PropertyBag bag;
    bag.writeProperty("ReservedString1", "3:10");
    p->readProperties(bag);
    EXPECT_EQ(p->getMajorVer(), "3");
    EXPECT_EQ(p->getMinorVer(), "");
    EXPECT_EQ(p->getBuildNumStr(), "");
}

struct NameCase {
    const char* model;
    uint8_t hub, slot, port;
    const char* name;
    int16_t number;
};

class PortNames : public ::testing::TestWithParam<NameCase> {};

TEST_P(PortNames, CountFromOneWithABlankBeforeEachComma) {
    const NameCase& c = GetParam();
    const auto p = com::makeObject<Port>();
    p->putCardModel(c.model);
    p->putHubNum(c.hub);
    p->putSlotNum(c.slot);
    p->putPortNum(c.port);
    EXPECT_EQ(p->getPortName(), c.name);
    EXPECT_EQ(p->getPortNameNum(), c.number);
}

INSTANTIATE_TEST_SUITE_P(Cases, PortNames,
                         ::testing::Values(NameCase{"Delta-110", 0, 2, 0, "Delta-110 (1 ,3 ,1)", 3},
                                           NameCase{"Eta-660", 4, 19, 1, "Eta-660 (5 ,20 ,2)", 100},
                                           NameCase{"", 255, 255, 255, " (256 ,256 ,256)", 5356}));

TEST(Port, CopyTakesPlaceAndCardOnly) {
    const auto src = com::makeObject<Port>();
    src->putHubNum(4);
    src->putSlotNum(2);
    src->putPortNum(1);
    src->putCardModel("Delta-110A");
    src->putCardProperty(0x40000);
    src->putCardType(3);
    src->SetCardVersionString("1", "2", "3");
    src->putSelected(true);
    src->putPortIndex(9);
    const auto dst = com::makeObject<Port>();
    dst->putPortIndex(2);
    dst->Copy(*src);
    EXPECT_EQ(dst->getPortName(), "Delta-110A (5 ,3 ,2)");
    EXPECT_EQ(dst->getCardProperty(), 0x40000);
    EXPECT_EQ(dst->getCardType(), 3);
    EXPECT_EQ(dst->getPortIndex(), 2);
    EXPECT_FALSE(dst->getSelected());
    EXPECT_EQ(dst->getMajorVer(), "");
}

TEST(Port, SavedFormRoundTrips) {
    const auto p = com::makeObject<Port>();
    p->putHubNum(5);
    p->putSlotNum(6);
    p->putPortNum(1);
    p->putCardModel("Omega-450");
    p->putCardProperty(-2);
    p->putCardType(8);
    p->SetCardVersionString("2", "1", "7");
    p->putReleaseVer(true);
    p->putIsPortReserved(1);
    p->putPortIndex(7);
    p->putSelected(true);
    p->putPortAlias("Lab - Port001");
    ck::PropertyBag bag;
    p->writeProperties(bag);
    const auto q = com::makeObject<Port>();
    q->readProperties(bag);
    EXPECT_EQ(q->getPortName(), "Omega-450 (6 ,7 ,2)");
    EXPECT_EQ(q->getCardProperty(), -2);
    EXPECT_EQ(q->getCardType(), 8);
    EXPECT_EQ(q->getBuildNumStr(), "7");
    EXPECT_TRUE(q->getReleaseVer());
    EXPECT_EQ(q->getIsPortReserved(), 1);
    EXPECT_EQ(q->getPortIndex(), 7);
    EXPECT_TRUE(q->getSelected());
    EXPECT_EQ(q->getPortAlias(), "Lab - Port001");
}

TEST(Port, OnlyPlaceCardAndVersionPutsMarkThePortChanged) {
    const auto p = com::makeObject<Port>();
    p->putSelected(true);
    p->putPortAlias("x");
    p->putIsPortReserved(2);
    p->putPortIndex(1);
    p->putReleaseVer(true);
    EXPECT_FALSE(p->changed());
    p->SetCardVersionString("1", "0", "0");
    EXPECT_TRUE(p->changed());
}

} // namespace

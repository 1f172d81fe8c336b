// The connection and port lists without a chassis: access, lookups, emptying, and the answers
// that need no link.
#include "connkit/port.h"
#include "connkit/port_list.h"
#include "connkit/tarnbox.h"
#include "connkit/tarnbox_list.h"
#include "connkit_test_support.h"

#include <gtest/gtest.h>

namespace ck = tbx::ck;
namespace com = tbx::com;
using namespace connkit;
using connkit_test::errorOf;

namespace {

com::Ref<IPort> makePort(const char* model, uint8_t hub, uint8_t slot, uint8_t port,
                         int16_t index = 0) {
    const auto p = com::makeObject<Port>();
    p->putCardModel(model);
    p->putHubNum(hub);
    p->putSlotNum(slot);
    p->putPortNum(port);
    p->putPortIndex(index);
    return p;
}

std::vector<int16_t> indexesOf(const IPortList& list) {
    std::vector<int16_t> indexes;
    const com::Ref<IEnumVariant> e = list.NewEnum();
    ck::Variant item;
    while (e->Next(item)) {
        indexes.push_back(item.object().as<IPort>()->getPortIndex());
    }
    return indexes;
}

TEST(PortList, ItemsByPositionAndKeyAndTheirErrors) {
    const com::Ref<IPortList> list = com::makeObject<PortList>();
    list->Add(makePort("A", 0, 0, 0, 1));
    list->Add(makePort("B", 0, 1, 0, 2), "second");
    EXPECT_EQ(list->Item("SECOND")->getPortIndex(), 2); // keys compare without regard to case
    EXPECT_EQ(errorOf([&] { list->Item(0); }), ck::SubscriptOutOfRange);
    EXPECT_EQ(errorOf([&] { list->Item(3); }), ck::SubscriptOutOfRange);
    EXPECT_EQ(errorOf([&] { list->Item("none"); }), ck::InvalidCall);
    EXPECT_EQ(errorOf([&] { list->Add(makePort("C", 0, 2, 0), "Second"); }), ck::DuplicateKey);
    EXPECT_EQ(list->getCount(), 2);
    list->Add(makePort("D", 0, 3, 0, 3), ck::Variant::missing(), int32_t{1});
    EXPECT_EQ(indexesOf(*list), (std::vector<int16_t>{3, 1, 2})); // not renumbered
    list->Remove("second");
    EXPECT_EQ(indexesOf(*list), (std::vector<int16_t>{3, 1}));
    list->ClearPorts();
    EXPECT_EQ(list->getCount(), 0);
}

TEST(PortList, FindNamedPortMatchesTheWholeNameExactly) {
    const com::Ref<IPortList> list = com::makeObject<PortList>();
    list->Add(makePort("Delta-110A", 0, 2, 0, 1));
    list->Add(makePort("Delta-110A", 0, 2, 0, 2)); // the same name again
    EXPECT_EQ(list->FindNamedPort("Delta-110A (1 ,3 ,1)")->getPortIndex(), 1);
    EXPECT_EQ(list->FindNamedPort("delta-110A (1 ,3 ,1)"), nullptr);
    EXPECT_EQ(list->FindNamedPort("Delta-110A (1 ,3 ,1) "), nullptr);
}

TEST(PortList, FindNamedPort110ABNeedsBothNamesOfThe110Pair) {
    const com::Ref<IPortList> list = com::makeObject<PortList>();
    list->Add(makePort("Delta-150A", 0, 1, 0, 1));
    list->Add(makePort("Delta-110A", 0, 2, 0, 2));
    EXPECT_EQ(list->FindNamedPort110AB(0, 2, 0, "Delta-110B")->getPortIndex(), 2);
    EXPECT_EQ(list->FindNamedPort110AB(0, 2, 0, "Delta-150A"), nullptr);
    EXPECT_EQ(list->FindNamedPort110AB(0, 1, 0, "Delta-110A"), nullptr);
    EXPECT_EQ(list->FindNamedPort110AB(0, 2, 1, "Delta-110A"), nullptr);
}

TEST(TarnboxList, EmptyListsAnswerWithoutALink) {
    const com::Ref<ITarnboxList> list = com::makeObject<TarnboxList>();
    EXPECT_FALSE(list->ConnectAllEx(0));
    EXPECT_EQ(list->getFailedString(), "No connection specified.");
    EXPECT_EQ(list->IsStillLinked2(), "");
    const auto ports = com::makeObject<PortList>();
    EXPECT_EQ(list->IsStillLinked(*ports), -1);
    EXPECT_TRUE(list->RemoveAll());
    EXPECT_EQ(list->getFailedString(), "");
}

TEST(TarnboxList, RemoveAllRefusesWhileAMemberIsOpen) {
    const com::Ref<ITarnboxList> list = com::makeObject<TarnboxList>();
    const auto open = com::makeObject<Tarnbox>();
    open->putIsOpen(true);
    list->Add(com::makeObject<Tarnbox>());
    list->Add(open);
    EXPECT_FALSE(list->RemoveAll());
    EXPECT_EQ(list->getCount(), 2);
    EXPECT_TRUE(list->DisconnectAll()); // clears the open marks; no link was there to close
    EXPECT_FALSE(open->getIsOpen());
    EXPECT_TRUE(list->RemoveAll());
    EXPECT_EQ(list->getCount(), 0);
}

TEST(TarnboxList, TheSameConnectionMayStandInTwoLists) {
    const com::Ref<ITarnboxList> whole = com::makeObject<TarnboxList>();
    const com::Ref<ITarnboxList> connect = com::makeObject<TarnboxList>();
    const auto t = com::makeObject<Tarnbox>();
    whole->Add(t);
    connect->Add(t, "Lab");
    connect->Item("lab")->putDescription("shared");
    EXPECT_EQ(whole->Item(1)->getDescription(), "shared");
}

struct FirmwareCase {
    const char* library;
    const char* shown;
    int16_t number;
};

class FirmwareTexts : public ::testing::TestWithParam<FirmwareCase> {};
TEST_P(FirmwareTexts, ShowTheVersionAndItsNumber) {
    const ControllerFacts facts = FirmwareFacts(GetParam().library);
    EXPECT_EQ(facts.firmwareText, GetParam().shown);
    EXPECT_EQ(facts.firmwareNumber, GetParam().number);
}
INSTANTIATE_TEST_SUITE_P(Cases, FirmwareTexts,
                         ::testing::Values(FirmwareCase{"A0012650", "6.50.012.0 - Active", 650},
                                           FirmwareCase{"B0050640", "6.40.050.0", 640},
                                           FirmwareCase{"a0012650", "6.50.012.0", 650},
                                           FirmwareCase{"A001x650", "6.50.01x.0 - Active", 0},
                                           FirmwareCase{"A0012", "..012.0 - Active", 2},
                                           FirmwareCase{"", "(Not Available)", 0}));

TEST(ControllerKinds, NamesAndMultiUserSupport) {
    const std::vector<std::tuple<int32_t, const char*, std::optional<bool>>> kinds = {
        {0, "Unknown", std::nullopt},
        {1, "QV 10", false},
        {2, "TBX 30", false},
        {4, "TBX 50", true},
        {5, "TBX 10", false},
        {6, "TBX 20", true},
        {7, "TBX 50C", true},
        {8, "TBX 20C", true},
        {9, "Unrecognized", std::nullopt},
        {-1, "Unrecognized", std::nullopt}};
    for (const auto& [code, name, shared] : kinds) {
        EXPECT_EQ(ControllerTypeName(code), name);
        EXPECT_EQ(MultiUserSupport(code, 650), shared) << code;
    }
    EXPECT_EQ(ControllerTypeName(3), "TBX 40");
    EXPECT_EQ(MultiUserSupport(3, 650), true);
    EXPECT_EQ(MultiUserSupport(3, 649), false);
}

TEST(Discovery, PortTypesListedInASlotOfThisUser) {
    for (const int32_t type : {9, 6, 1, 3, 4, 8, 12, 10, 11}) {
        EXPECT_TRUE(IsListedPortType(type)) << type;
    }
    // Not present, passive, VG, ATM, unknown, and error codes are left out.
    for (const int32_t type : {0, 2, 5, 7, 13, -1, -11, -17}) {
        EXPECT_FALSE(IsListedPortType(type)) << type;
    }
}

struct ModelCase {
    const char* reported;
    bool fibre;
    bool twoPorts;
    const char* shown;
};
class CardModels : public ::testing::TestWithParam<ModelCase> {};
TEST_P(CardModels, TakeTheirFirstName) {
    const ModelCase& c = GetParam();
    EXPECT_EQ(NormalisedCardModel(c.reported, c.fibre, c.twoPorts), c.shown);
}
INSTANTIATE_TEST_SUITE_P(Cases, CardModels,
                         ::testing::Values(ModelCase{"Delta-310A", true, true, "Delta-130A"},
                                           ModelCase{"Delta-310A", false, true, "Delta-120A"},
                                           ModelCase{"Delta-310A", false, false, "Delta-110A"},
                                           ModelCase{"Delta-110A", true, false, "Delta-130A"},
                                           ModelCase{"Delta-110A", false, false, "Delta-110A"},
                                           ModelCase{"Delta-340A", false, false, "Delta-150A"},
                                           ModelCase{"Delta-350B", false, false, "Delta-160B"},
                                           ModelCase{"Delta-300", false, false, "Delta-100A"},
                                           ModelCase{"Delta-310B", true, true, "Delta-110B"},
                                           ModelCase{"Delta-390A", false, false, "Delta-210A"},
                                           ModelCase{"Chi-890B", false, false, "Chi-800B"},
                                           ModelCase{"Chi-900A", false, false, "Chi-810A"},
                                           ModelCase{"Kappa-420A", false, false, "Kappa-420A"},
                                           ModelCase{"Eta-660", true, true, "Eta-660"}));

TEST(Discovery, StateOfASlotOfThisUserFollowsTheControllerKind) {
    EXPECT_EQ(OwnSlotState(1, true), 3);
    EXPECT_EQ(OwnSlotState(2, true), 3);
    EXPECT_EQ(OwnSlotState(5, true), 3);
    EXPECT_EQ(OwnSlotState(3, true), 1);
    EXPECT_EQ(OwnSlotState(3, false), 3);
    for (const int32_t kind : {4, 6, 7, 8}) {
        EXPECT_EQ(OwnSlotState(kind, false), 1);
    }
    EXPECT_EQ(OwnSlotState(0, true), 3);
    EXPECT_EQ(OwnSlotState(42, true), 3);
}

} // namespace

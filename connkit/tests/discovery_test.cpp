// Port discovery over emulated chassis: numbering across connections, reservation states by
// slot owner and controller kind, the port types left out, card model names, versions, and the
// ownership answers that are no ownership.
#include "connkit/port.h"
#include "connkit/port_list.h"
#include "connkit/tarnbox_list.h"
#include "emulator_fixture.h"

#include "api/qvtbxw32.h"
#include "api/structure_exports.h"

namespace com = tbx::com;
using namespace connkit;

namespace {

struct Listed {
    std::string alias;
    int16_t index;
    int32_t hub, slot, port;
    int32_t reserved;
    int32_t type;
    std::string model;
    friend bool operator==(const Listed&, const Listed&) = default;
    friend std::ostream& operator<<(std::ostream& os, const Listed& l) {
        return os << "{" << l.alias << ", " << l.index << ", " << l.hub << "/" << l.slot << "/"
                  << l.port << ", state " << l.reserved << ", type " << l.type << ", " << l.model
                  << "}";
    }
};

class DiscoveryTest : public connkit_test::EmulatorTest {
protected:
    // Connects the chassis in order, then discovers their ports.
    std::vector<Listed> discover(const std::vector<chassis_sim::ChassisEmulator*>& chassis,
                                 int16_t option = 0) {
        for (size_t i = 0; i < chassis.size(); ++i) {
            list->Add(Connection(*chassis[i], "Box" + std::to_string(i + 1)));
        }
        EXPECT_TRUE(list->ConnectAllEx(option)) << list->getFailedString();
        ports->RealizePorts(list);
        return listed();
    }
    std::vector<Listed> listed() const {
        std::vector<Listed> out;
        for (int32_t i = 1; i <= ports->getCount(); ++i) {
            const com::Ref<IPort> p = ports->Item(i);
            out.push_back({p->getPortAlias(), p->getPortIndex(), p->getHubNum(), p->getSlotNum(),
                           p->getPortNum(), p->getIsPortReserved(), p->getCardType(),
                           p->getCardModel()});
        }
        return out;
    }

    com::Ref<ITarnboxList> list = com::makeObject<TarnboxList>();
    com::Ref<IPortList> ports = com::makeObject<PortList>();
};

// Reservation states.
constexpr int32_t kOtherUser = 0, kThisUser = 1, kFree = 2, kNoReservation = 3;
constexpr int32_t kCtActive = 1, kCtFastX = 3, kCtAtmSignaling = 9;

TEST_F(DiscoveryTest, TwoChassisOfThreePortsAreNumberedPerConnectionAndAcrossTheList) {
    auto& kind2 = Start(ChassisFile("tbx30.chassis"));
    auto& kind3 = Start(ChassisFile("tbx40-640.chassis")); // a VG card among its three
    const std::vector<Listed> expected = {
        {"Box1 - Port001", 1, 0, 0, 0, kNoReservation, kCtFastX, "Eta-660"},
        {"Box1 - Port002", 2, 0, 1, 0, kNoReservation, kCtFastX, "Eta-660"},
        {"Box1 - Port003", 3, 0, 4, 0, kNoReservation, kCtActive, "Beta-990"},
        {"Box2 - Port001", 4, 4, 0, 0, kNoReservation, kCtFastX, "Eta-660"},
        {"Box2 - Port002", 5, 4, 2, 0, kNoReservation, kCtFastX, "Eta-660"},
        {"Box2 - Port003", 6, 4, 3, 0, kNoReservation, kCtActive, "Beta-990"},
    };
    EXPECT_EQ(discover({&kind2, &kind3}), expected);
    // The card firmware records of the text cards.
    const com::Ref<IPort> eta = ports->Item(1);
    EXPECT_EQ(eta->getMajorVer(), "7");
    EXPECT_EQ(eta->getMinorVer(), "89");
    EXPECT_EQ(eta->getBuildNumStr(), "0");
    EXPECT_FALSE(eta->getReleaseVer());
    EXPECT_EQ(ports->Item(6)->getPortName(), "Beta-990 (5 ,4 ,1)");
}

TEST_F(DiscoveryTest, SlotsOfAnotherUserFreeSlotsAndOwnSlotsSideBySide) {
    // Slot 0 is another user's, slot 2 and the ATM card in hub 1, slot 1 the first user's.
    auto& chassis = Start(ChassisFile("tbx40-650.chassis"));
    list->Add(Connection(chassis, "Lab"));
    ASSERT_TRUE(list->ConnectAllEx(0));
    ASSERT_EQ(HTSlotReserve(1, 0), 0); // the ATM card with the odd flags becomes ours too
    ports->RealizePorts(list);
    const std::vector<Listed> expected = {
        {"Lab - Port001", 1, 0, 0, 0, kOtherUser, 0, "Eta-660"},
        {"Lab - Port002", 2, 0, 1, 0, kFree, 0, "Eta-660"},
        {"Lab - Port003", 3, 0, 2, 0, kThisUser, kCtActive, "Beta-990"},
        {"Lab - Port004", 4, 0, 3, 0, kFree, kCtActive, "Kappa-420A"}, // listed as active
        {"Lab - Port005", 5, 0, 4, 0, kFree, 0, "Sigma-1010"},
        {"Lab - Port006", 6, 1, 0, 0, kThisUser, kCtAtmSignaling, "Zeta-490"},
        {"Lab - Port007", 7, 1, 1, 0, kThisUser, kCtAtmSignaling, "Zeta-490"},
    };
    EXPECT_EQ(listed(), expected);
    // The capability flag of an ATM signalling card of this user joins its property word.
    EXPECT_EQ(ports->Item(6)->getCardProperty(), 1);
    EXPECT_EQ(ports->Item(7)->getCardProperty(), 0);
}

TEST_F(DiscoveryTest, AFreeAtmSignallingSlotReadsNoCapability) {
    auto& chassis = Start(ChassisFile("tbx40-650.chassis"));
    list->Add(Connection(chassis, "Lab"));
    ASSERT_TRUE(list->ConnectAllEx(0));
    ports->RealizePorts(list);
    const std::vector<Listed> found = listed();
    ASSERT_EQ(found.size(), 7U);
    EXPECT_EQ(found[5], (Listed{"Lab - Port006", 6, 1, 0, 0, kFree, 0, "Zeta-490"}));
    EXPECT_EQ(ports->Item(6)->getCardProperty(), 0); // its flags are odd, but it is not ours
}

TEST_F(DiscoveryTest, OwnSlotsFollowTheControllerKind) {
    auto& kind4 = Start(ChassisFile("tbx50.chassis"));
    auto& kind6 = Start(ChassisFile("tbx20.chassis"));
    const std::vector<Listed> found = discover({&kind4, &kind6}, 1);
    ASSERT_EQ(found.size(), 5U);
    for (const Listed& port : found) {
        EXPECT_EQ(port.reserved, kThisUser) << port;
    }
}

TEST_F(DiscoveryTest, Delta310ACardsTakeTheirNameFromFibreAndPortCount) {
    auto& chassis = Start(ChassisFile("tbx50.chassis"));
    std::vector<std::string> models;
    for (const Listed& port : discover({&chassis}, 1)) {
        models.push_back(port.model);
    }
    EXPECT_EQ(models,
              (std::vector<std::string>{"Delta-130A", "Delta-120A", "Delta-120A", "Delta-110A"}));
    const com::Ref<IPort> last = ports->Item(4);
    EXPECT_EQ(last->getMajorVer(), "1");
    EXPECT_EQ(last->getMinorVer(), "23");
    EXPECT_EQ(last->getBuildNumStr(), "456");
    EXPECT_EQ(ports->FindNamedPort110AB(0, 2, 0, "Delta-110B").get(), last.get());
}

TEST_F(DiscoveryTest, AnOwnershipAnswerThatIsNoOwnershipIsListedWithThatCode) {
    auto& chassis = Start(ChassisFile("tbx50.chassis"));
    list->Add(Connection(chassis, "Lab"));
    ASSERT_TRUE(list->ConnectAllEx(1));
    chassis.Tbx50().SetWhoAmIAnswer(0); // no valid user session
    ports->RealizePorts(list);
    ASSERT_EQ(ports->getCount(), 4);
    for (int32_t i = 1; i <= 4; ++i) {
        EXPECT_EQ(ports->Item(i)->getIsPortReserved(), -1);
        EXPECT_EQ(ports->Item(i)->getCardType(), 0);
    }
}

TEST_F(DiscoveryTest, ABusyAnswerIsListedAsBusyNeverAsThisUsers) {
    // The library answers busy only while another call is inside it: the answer is put in
    // front of it for one slot.
    connkit_test::LibraryOverride library;
    qv().HTSlotOwnership = [](int32_t, int32_t slot) { return slot == 1 ? -19 : 1; };
    auto& chassis = Start(ChassisFile("tbx30.chassis"));
    discover({&chassis});
    ASSERT_EQ(ports->getCount(), 3);
    EXPECT_EQ(ports->Item(1)->getIsPortReserved(), kNoReservation);
    EXPECT_EQ(ports->Item(2)->getIsPortReserved(), -19);
    EXPECT_EQ(ports->Item(2)->getCardType(), 0);
    EXPECT_EQ(ports->Item(3)->getPortIndex(), 3);
}

TEST_F(DiscoveryTest, PassiveAndAtmPortsOfThisUserAreLeftOutWithoutGaps) {
    // No card the library knows reports these types: the answer is put in front of it.
    connkit_test::LibraryOverride library;
    qv().HTPortType = [](int32_t, int32_t slot, int32_t) {
        return slot == 0 ? 2 : slot == 1 ? 7 : 3;
    };
    auto& chassis = Start(ChassisFile("tbx30.chassis"));
    const std::vector<Listed> found = discover({&chassis});
    ASSERT_EQ(found.size(), 1U);
    EXPECT_EQ(found[0].slot, 4);
    EXPECT_EQ(found[0].index, 1);
    EXPECT_EQ(found[0].alias, "Box1 - Port001");
}

TEST_F(DiscoveryTest, TheThousandthPortOfAConnectionIsNumberedWithFourDigits) {
    // No emulated chassis holds a thousand ports: hub 0 answers 20 slots of 50 free ports.
    connkit_test::LibraryOverride library;
    qv().BKGetNumSlots = [](int32_t hub) { return hub == 0 ? 20 : 0; };
    qv().BKGetNumPorts = [](int32_t, int32_t) { return 50; };
    qv().HTSlotOwnership = [](int32_t, int32_t) { return 2; };
    auto& chassis = Start(ChassisFile("tbx30.chassis"));
    discover({&chassis});
    ASSERT_EQ(ports->getCount(), 1000);
    EXPECT_EQ(ports->Item(999)->getPortAlias(), "Box1 - Port999");
    EXPECT_EQ(ports->Item(1000)->getPortAlias(), "Box1 - Port1000");
    EXPECT_EQ(ports->Item(1000)->getPortIndex(), 1000);
}

TEST_F(DiscoveryTest, ANewDiscoveryReplacesTheListAndHeldPortsKeepTheirValues) {
    auto& chassis = Start(ChassisFile("tbx30.chassis"));
    discover({&chassis});
    const com::Ref<IPort> held = ports->Item(1);
    list->Item(1)->putDescription("Renamed");
    ports->RealizePorts(list);
    EXPECT_EQ(ports->getCount(), 3);
    EXPECT_EQ(held->getPortAlias(), "Box1 - Port001");
    EXPECT_EQ(ports->Item(1)->getPortAlias(), "Renamed - Port001");
    EXPECT_NE(ports->Item(1).get(), held.get());
    ports->RealizePorts(com::makeObject<TarnboxList>());
    EXPECT_EQ(ports->getCount(), 0);
}

TEST_F(DiscoveryTest, AConnectionWithoutItsLinkGivesNoPorts) {
    auto& chassis = Start(ChassisFile("tbx30.chassis"));
    const auto unlinked = Connection(chassis, "unlinked");
    unlinked->putIsOpen(true);
    list->Add(unlinked);
    ports->RealizePorts(list);
    EXPECT_EQ(ports->getCount(), 0);
}

TEST_F(DiscoveryTest, UpdateVersionOfAPortWithoutALinkReadsZero) {
    const auto port = com::makeObject<Port>();
    port->putHubNum(8);
    port->SetCardVersionString("5", "6", "7");
    port->putReleaseVer(false);
    ports->UpdateVersion(*port);
    EXPECT_EQ(port->getMajorVer(), "0");
    EXPECT_EQ(port->getMinorVer(), "0");
    EXPECT_EQ(port->getBuildNumStr(), "0");
    EXPECT_TRUE(port->getReleaseVer());
}

} // namespace

// The card data the card reservation dialog reads again for a port in a slot of this user: the
// port types it reads, the capability bit of ATM signalling ports, and its own card model
// names, whose tests ignore letter case and differ from those of port discovery.
#include "connkit/form_slot_status.h"
#include "connkit/port.h"
#include "connkit/port_list.h"
#include "connkit/qv10.h"
#include "connkit/tarnbox.h"
#include "connkit/tarnbox_list.h"
#include "connkit_test_support.h"

#include <gtest/gtest.h>

#include <cstring>

namespace com = tbx::com;
using namespace connkit;

namespace {

// What the stand-in library reports for the one port.
struct Reported {
    const char* model;
    int32_t type;
    uint32_t property;
    int32_t ports; // of the card
    uint16_t capability;
};
Reported reported{};

struct ModelCase {
    Reported card;
    const char* model; // CardModel afterwards
    int32_t type;      // CardType afterwards
    int32_t property;  // CardProperty afterwards
    friend std::ostream& operator<<(std::ostream& os, const ModelCase& c) {
        return os << c.card.model << " type " << c.card.type;
    }
};

constexpr uint32_t kFibre = CA_CONNECT_FIBER;
constexpr int32_t kTypeNotRead = 2;      // a port type whose card data is left alone
constexpr int32_t kCapabilityFlags = 10; // the 16-bit field at byte offset 20

class FormSlotStatusModelTest : public ::testing::TestWithParam<ModelCase> {
protected:
    void SetUp() override {
        reported = GetParam().card;
        qv().HTSlotOwnership = [](int32_t, int32_t) { return 1; };
        qv().HTPortType = [](int32_t, int32_t, int32_t) { return reported.type; };
        qv().HTPortProperty = [](uint32_t* word, int32_t, int32_t, int32_t) {
            *word = reported.property;
            return reported.type;
        };
        qv().BKGetNumPorts = [](int32_t, int32_t) { return reported.ports; };
        qv().HTGetCardModel = [](char* buffer, int32_t, int32_t, int32_t) {
            std::strcpy(buffer, reported.model);
            return 1;
        };
        qv().HTPortAttribute = [](int32_t, int32_t, int32_t, int32_t) { return 0; };
        qv().HTGetStructure = [](int32_t type, int32_t, int32_t, int32_t, void* record,
                                 int32_t size, int32_t, int32_t, int32_t) {
            EXPECT_EQ(type, ATM_CARD_CAPABILITY);
            EXPECT_EQ(size, 28);
            static_cast<uint16_t*>(record)[kCapabilityFlags] = reported.capability;
            return size;
        };
        qv().HTGetCardFWVersion = [](void*, int32_t, int32_t, int32_t) { return -1; };
        qv().QVSetCurrentSockLink = [](const char*) { return 0; };
    }
    void TearDown() override {
        form.unload(tbxui::UnloadMode::Code);
        form.setPorts(nullptr);
        form.setBTXList(nullptr);
    }

    connkit_test::LibraryOverride library_;
    connkit_test::RecordedPrompts prompts_;
    FormSlotStatus& form = formSlotStatus();
};

TEST_P(FormSlotStatusModelTest, APortOfThisUserIsReadAgainAndRenamed) {
    const com::Ref<Tarnbox> box = com::makeObject<Tarnbox>();
    box->AssignProperties("1 IP 127.0.0.1 Port 16385    Lab");
    const com::Ref<ITarnboxList> list = com::makeObject<TarnboxList>();
    list->Add(box);
    const com::Ref<Port> port = com::makeObject<Port>();
    port->putCardModel("as discovered");
    port->putCardType(CT_FASTX);
    port->putIsPortReserved(2);
    const com::Ref<IPortList> ports = com::makeObject<PortList>();
    ports->Add(port);
    form.setBTXList(list);
    form.setPorts(ports);
    form.show();
    EXPECT_EQ(port->getIsPortReserved(), 1);
    EXPECT_EQ(port->getCardModel(), GetParam().model);
    EXPECT_EQ(port->getCardType(), GetParam().type);
    EXPECT_EQ(port->getCardProperty(), GetParam().property);
    // The row keeps the model the port held when it was built.
    EXPECT_EQ(form.list(0).text(0, FormSlotStatus::kModel), "as discovered");
}

INSTANTIATE_TEST_SUITE_P(
    Models, FormSlotStatusModelTest,
    ::testing::Values(
        // Fibre first, then two ports, then the plain rename.
        ModelCase{{"Delta-310A", CT_FASTX, kFibre, 1, 0}, "Delta-130A", CT_FASTX, int32_t(kFibre)},
        ModelCase{{"delta-310a", CT_FASTX, kFibre, 1, 0}, "Delta-130A", CT_FASTX, int32_t(kFibre)},
        ModelCase{{"Delta-310A", CT_FASTX, 0, 2, 0}, "Delta-120A", CT_FASTX, 0},
        ModelCase{{"Delta-310A", CT_FASTX, 0, 1, 0}, "Delta-110A", CT_FASTX, 0},
        ModelCase{{"Delta-110A", CT_FASTX, 0, 1, 0}, "Delta-110A", CT_FASTX, 0},
        ModelCase{{"Delta-310B", CT_FASTX, 0, 1, 0}, "Delta-110B", CT_FASTX, 0},
        ModelCase{{"delta-110b", CT_FASTX, 0, 1, 0}, "Delta-110B", CT_FASTX, 0},
        // The shorter texts match a name with a trailing letter too.
        ModelCase{{"Delta-340B", CT_FASTX, 0, 1, 0}, "Delta-150A", CT_FASTX, 0},
        ModelCase{{"Chi-920B", CT_GIGABIT, 0, 1, 0}, "Chi-830A", CT_GIGABIT, 0},
        ModelCase{{"CHI-910", CT_GIGABIT, 0, 1, 0}, "Chi-820A", CT_GIGABIT, 0},
        ModelCase{{"Chi-900A", CT_GIGABIT, 0, 1, 0}, "Chi-810A", CT_GIGABIT, 0},
        ModelCase{{"Delta-390A", CT_FASTX, 0, 1, 0}, "Delta-210A", CT_FASTX, 0},
        // Listed as an active card; the name stays.
        ModelCase{{"Kappa-420A", CT_FASTX, 0x100, 1, 0}, "Kappa-420A", CT_ACTIVE, 0x100},
        // ATM signalling gains the capability bit; another port type is left as it was.
        ModelCase{{"Zeta-490", CT_ATM_SIGNALING, 0x100, 1, 3}, "Zeta-490", CT_ATM_SIGNALING, 0x101},
        ModelCase{{"Zeta-490", CT_ATM_SIGNALING, 0x100, 1, 2}, "Zeta-490", CT_ATM_SIGNALING, 0x100},
        ModelCase{{"Delta-310A", kTypeNotRead, kFibre, 2, 0}, "as discovered", CT_FASTX, 0}));

} // namespace

#include "core/atm_port.h"
#include "flow_editor/atm_circuit_lists.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using namespace wickmere;
using namespace wickmere::flow_editor;

// A port with no default circuit and the circuits in the given order.
std::unique_ptr<CATMPort> PortWith(std::initializer_list<std::pair<int32_t, int32_t>> circuits) {
    auto port = std::make_unique<CATMPort>();
    for (const auto& [vpi, vci] : circuits) {
        auto vc = std::make_unique<AtmVcRecord>();
        CATMPort::InitVc(*vc);
        vc->entry.vpi = uint16_t(vpi);
        vc->entry.vci = uint16_t(vci);
        int32_t status = -1;
        EXPECT_TRUE(port->AddVc(vc, &status)) << status;
    }
    return port;
}

TEST(AtmCircuitLists, UnsetCircuitTakesThePortsFirstWithVpisAscending) {
    const auto port = PortWith({{5, 40}, {1, 33}, {5, 32}, {3, 50}});
    const AtmCircuitLists lists = ChooseAtmCircuit(*port, -1, -1);
    EXPECT_EQ(lists.vpis, (std::vector<int32_t>{1, 3, 5}));
    EXPECT_EQ(lists.vpi, 5);
    EXPECT_EQ(lists.vcis, (std::vector<int32_t>{32, 40}));
    EXPECT_EQ(lists.vci, 40);
}

TEST(AtmCircuitLists, FlowValuesAndFallbacks) {
    const auto port = PortWith({{5, 40}, {1, 33}, {5, 32}});
    struct Case {
        int32_t vpi, vci;
        int32_t chosenVpi, chosenVci;
    };
    for (const Case& c : {Case{5, 32, 5, 32}, Case{9, 32, 1, 33}, Case{5, 99, 5, 32}}) {
        const AtmCircuitLists lists = ChooseAtmCircuit(*port, c.vpi, c.vci);
        EXPECT_EQ(lists.vpi, c.chosenVpi) << c.vpi << "/" << c.vci;
        EXPECT_EQ(lists.vci, c.chosenVci) << c.vpi << "/" << c.vci;
    }
    EXPECT_TRUE(ChooseAtmCircuit(*port, -1, 32).Empty());
    EXPECT_TRUE(ChooseAtmCircuit(*PortWith({}), -1, -1).Empty());
}

} // namespace

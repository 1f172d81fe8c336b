// A snap-in object with a port list of the test's own: each port a host record and the
// snap-in's CPortData with one IPv4 network, as the networks pages leave them.
#pragma once

#include "core/wickmere_in.h"
#include "snapin_fixture.h"

#include <array>
#include <cstring>
#include <memory>
#include <vector>

namespace wickmere_test {

struct PortSpec {
    int32_t cardModel;
    int32_t hub, slot, port;
    std::array<uint8_t, 4> address;
    std::array<uint8_t, 4> mask = {255, 255, 255, 0};
};

class RecordsTest : public SnapInTest {
protected:
    void SetUp() override {
        SnapInTest::SetUp();
        object_ = MakeObject();
    }
    void TearDown() override {
        object_->m_flows.flows.clear();
        object_ = {};
        SnapInTest::TearDown();
    }
    wickmere::CWickmereIn& Object() { return *object_; }

    wickmere::CPortData& AddPort(const PortSpec& spec) {
        auto vanta = std::make_unique<wickmere::VANTAPORT>();
        vanta->nHub = spec.hub;
        vanta->nSlot = spec.slot;
        vanta->nPort = spec.port;
        vanta->nCardModel = spec.cardModel;
        auto port = std::make_unique<wickmere::CPortData>(spec.cardModel);
        port->engine.hub = uint32_t(spec.hub);
        port->engine.slot = uint32_t(spec.slot);
        port->engine.port = uint32_t(spec.port);
        FlowIPv4NetworkEntry e = port->ipv4Networks[0];
        std::memcpy(e.address, spec.address.data(), 4);
        std::memcpy(e.mask, spec.mask.data(), 4);
        for (size_t k = 0; k < 4; ++k) {
            e.network[k] = uint8_t(spec.address[k] & spec.mask[k]);
            e.gateway[k] = e.network[k];
        }
        e.gateway[3] = 1;
        auto vlans = port->ipv4Networks.VlanIds(0);
        port->ipv4Networks.Erase(0);
        port->ipv4Networks.Append(e, vlans);
        object_->m_ports.push_back(vanta.get());
        object_->m_portEntries.push_back(std::move(port));
        vantas_.push_back(std::move(vanta));
        return *object_->m_portEntries.back();
    }

    tbx::com::Ref<wickmere::CWickmereIn> object_;
    std::vector<std::unique_ptr<wickmere::VANTAPORT>> vantas_;
};

} // namespace wickmere_test

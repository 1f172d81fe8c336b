// A card for the tests that carries out the HT per-port commands itself and records what it
// was given: "slot/port code first-value" per command, answering a fixed code.
#pragma once

#include "cards/card_driver.h"

#include <string>
#include <vector>

namespace link_test {

class StructurePathCard final : public qvtbx::CardDriver {
public:
    StructurePathCard(int32_t hub, int32_t slot, qvtbx::LinkPort* link, int32_t model,
                      std::vector<std::string>* log, int32_t fail_code = 0)
        : CardDriver(hub, slot, link, model), log_(log), fail_code_(fail_code) {}
    int32_t UsesStructurePath(int32_t) override { return 1; }
    int32_t HandleHTCommand(int32_t port, int32_t code, void* first, void*, void*) override {
        const int32_t value = first != nullptr ? *static_cast<int32_t*>(first) : -1;
        log_->push_back(std::to_string(GetSlot()) + "/" + std::to_string(port) + " " +
                        std::to_string(code) + " " + std::to_string(value));
        return fail_code_;
    }

private:
    std::vector<std::string>* log_;
    int32_t fail_code_;
};

} // namespace link_test

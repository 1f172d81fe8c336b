// Stream definitions sent to the emulator's TBX-50 controller through HTSetStructure, blocking
// (each call waits for its reply) beside non-blocking (the calls go without waiting and the
// replies are checked every 50 calls and once at the end of the run, inside the time counted).
#include "../common/linked_chassis.h"
#include "api/error_exports.h"
#include "api/qvtbxw32.h"
#include "api/structure_exports.h"
#include "cards/card_driver.h"
#include "msglink/message_link_port.h"
#include "session/link_table.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

using namespace qvtbx;

constexpr int32_t kDefineIpStream = 0x1002;

constexpr char kChassis[] = R"(controller TBX-50CC
firmware A0050640
flash 01000000
serial 00012345
tbx50-card 2 2011 4 00000000 00000100 00BC614E Delta-360A
)";

// A card that sends every structure as card data, the way the message-protocol families do.
class MessageCard final : public CardDriver {
public:
    MessageCard(int32_t hub, int32_t slot, LinkPort* link, int32_t model)
        : CardDriver(hub, slot, link, model), link_(static_cast<MessageLinkPort*>(link)) {}
    int32_t SetStructure(int32_t iType1, int32_t, int32_t, int32_t, void* data, int32_t size,
                         int32_t port) override {
        return link_->SendCardData(static_cast<uint16_t>(iType1), data, size, 0,
                                   static_cast<uint32_t>(size), GetHub(), GetSlot(), port);
    }

private:
    MessageLinkPort* link_;
};

// The chassis with the message card in place of the driver the link made for slot 2.
class Chassis {
public:
    Chassis() : linked_(kChassis) {
        auto* link = linked_.Ok() ? dynamic_cast<MessageLinkPort*>(CurrentLink()) : nullptr;
        ok_ = link != nullptr;
        if (ok_) {
            const int32_t model = link->Cards().GetCardModel(0, 2);
            link->Cards().RemoveCard(0, 2);
            link->Cards().AddDriver(std::make_unique<MessageCard>(0, 2, link, model));
        }
    }
    bool Ok() const { return ok_; }

private:
    tbx_bench::LinkedChassis linked_;
    bool ok_ = false;
};

void RunStreamDefinitions(benchmark::State& state, int32_t non_blocking) {
    Chassis chassis;
    if (!chassis.Ok()) {
        state.SkipWithError("the emulated chassis did not open");
        return;
    }
    BKSetNonBlockingMode(non_blocking);
    uint8_t record[108] = {};
    benchmark::IterationCount calls = 0;
    for (auto _ : state) {
        if (HTSetStructure(kDefineIpStream, 0, 0, 0, record, sizeof record, 0, 0, 0) != 0) {
            state.SkipWithError("a stream definition failed");
            break;
        }
        // The last call of the run also waits for every reply still outstanding, so that the
        // time counted covers all the work the controller did.
        if (++calls == state.max_iterations && BKWaitForResponse() != 0) {
            state.SkipWithError("a reply reported an error");
        }
    }
    BKSetNonBlockingMode(0);
    state.SetItemsProcessed(state.iterations());
}

void BM_BlockingStreamDefinitions(benchmark::State& state) { RunStreamDefinitions(state, 0); }
void BM_NonBlockingStreamDefinitions(benchmark::State& state) { RunStreamDefinitions(state, 1); }

BENCHMARK(BM_BlockingStreamDefinitions)->UseRealTime();
BENCHMARK(BM_NonBlockingStreamDefinitions)->UseRealTime();

} // namespace

BENCHMARK_MAIN();

// The layer-3 engine that a multi-layer card embeds.
#include "cards/ethernet/multi_layer_card_driver.h"
#include "cards/layer3/layer3_card_driver.h"

#include <new>

namespace qvtbx {

std::unique_ptr<EthernetCardDriver> MakeEmbeddedLayer3Driver(int32_t hub, int32_t slot,
                                                             LinkPort* link, int32_t model_code) {
    return std::unique_ptr<EthernetCardDriver>(new (std::nothrow)
                                                   Layer3CardDriver(hub, slot, link, model_code));
}

} // namespace qvtbx

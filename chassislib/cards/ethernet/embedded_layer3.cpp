// The layer-3 engine that a multi-layer card embeds.
#include "cards/ethernet/multi_layer_card_driver.h"

namespace qvtbx {

std::unique_ptr<EthernetCardDriver> MakeEmbeddedLayer3Driver(int32_t, int32_t, LinkPort*, int32_t) {
    return nullptr;
}

} // namespace qvtbx

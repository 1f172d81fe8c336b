#include "cards/processor/port_transmit_record.h"

#include "base/result_codes.h"
#include "cards/card_driver.h"
#include "catalogue/qvtbx_constants.h"

#include <cstring>

namespace qvtbx {
namespace {

constexpr uint32_t kDefaultGap = kProcessorDefaultGap;
constexpr uint32_t kDefaultMaxRandomGap = kProcessorDefaultMaxRandomGap;
constexpr uint32_t kDefaultMinRandomLength = kProcessorDefaultMinRandomLength;
constexpr uint32_t kDefaultMaxRandomLength = kProcessorDefaultMaxRandomLength;
constexpr uint32_t kDefaultBurstCount = 100;

} // namespace

int32_t PortTransmitRecord::Reset(int32_t mode, CardDriver* card) {
    if (mode != 1 && mode != 2) {
        return rc::kBadArgument;
    }
    image = BKPortTransmit{};
    image.ulBurstCount = kDefaultBurstCount;
    image.ulMultiBurstCount = kDefaultBurstCount;
    if (card != nullptr) {
        const auto gap = static_cast<uint32_t>(card->GetDefaultInterFrameGap());
        image.ulInterFrameGap = gap;
        image.ulInterBurstGap = gap;
        image.ulMinRandomLength = static_cast<uint32_t>(card->GetDefaultMinRandomLength());
        image.ulMaxRandomLength = static_cast<uint32_t>(card->GetDefaultMaxRandomLength());
        image.ulMinRandomGap = static_cast<uint32_t>(card->GetDefaultMinRandomGap());
        image.ulMaxRandomGap = static_cast<uint32_t>(card->GetDefaultMaxRandomGap());
    } else {
        image.ulInterFrameGap = kDefaultGap;
        image.ulInterBurstGap = kDefaultGap;
        image.ulMinRandomGap = kDefaultGap;
        image.ulMaxRandomGap = kDefaultMaxRandomGap;
        image.ulMinRandomLength = kDefaultMinRandomLength;
        image.ulMaxRandomLength = kDefaultMaxRandomLength;
    }
    return 0;
}

int32_t PortTransmitRecord::StoreStructure(int32_t iType, const void* record, int32_t length) {
    if (iType != BK_PORT_TRANSMIT) {
        return 0;
    }
    if (length != static_cast<int32_t>(sizeof(BKPortTransmit)) || record == nullptr) {
        return rc::kBadArgument;
    }
    std::memcpy(&image, record, sizeof image);
    return 0;
}

} // namespace qvtbx

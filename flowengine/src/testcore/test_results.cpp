#include "testcore/test_results.h"

#include "ports/port_base.h"

#include <algorithm>

namespace RillwayApi {

bool IsVoiceCapableCard(RW_CPort* port) {
    constexpr int32_t kVoiceCards[] = {23, 40, 68};
    return std::ranges::find(kVoiceCards, port->CardType()) != std::end(kVoiceCards);
}

} // namespace RillwayApi

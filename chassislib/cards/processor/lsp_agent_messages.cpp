// The daemon's request and reply bodies. The daemon's message set is not carried by this card
// layer yet: every MPLS request is refused as not offered (-1001) and nothing is sent.
#include "cards/processor/lsp_agent_client.h"

#include "api/result_codes.h"

namespace qvtbx {

int32_t LspAgentClient::SetStructure(int32_t, int32_t, int32_t, int32_t, void*, int32_t, int32_t) {
    return rc::kUnsupported;
}

int32_t LspAgentClient::EncodeMessage(int32_t* length, uint8_t*, const void*, int32_t, int32_t,
                                      int32_t, int32_t, int32_t) {
    if (length != nullptr) {
        *length = 0;
    }
    return rc::kUnsupported;
}

int32_t LspAgentClient::DecodeMessage(int32_t, void*, const uint8_t*, int32_t, int32_t, int32_t,
                                      int32_t, int32_t) {
    return rc::kUnsupported;
}

} // namespace qvtbx

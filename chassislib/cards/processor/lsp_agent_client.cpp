#include "cards/processor/lsp_agent_client.h"

#include "api/result_codes.h"
#include "catalogue/qvtbx_constants.h"

#include <algorithm>
#include <iterator>

namespace qvtbx {
namespace {

struct AgentCode {
    int32_t iType;
    uint16_t code;
};

constexpr AgentCode kAgentCodes[] = {
    {MPLS_START, 0xC201},
    {MPLS_LSP_NOT_COMPLETE, 0xC202},
    {0x9804, 0xC204},
    {MPLS_ROUTING_DOMAIN_CREATE, 0xC241},
    {MPLS_ROUTING_DOMAIN_DELETE_ALL, 0xC242},
    {0x9807, 0xC242},
    {MPLS_CREATE_SINGLE_LSP, 0xC281},
    {0x980B, 0xC205},
    {MPLS_SERVICE_OBJECT_CREATE, 0xC205},
    {MPLS_OPAQUE_OBJECT_CREATE, 0xC205},
    {MPLS_ATTRIBUTE_OBJECT_CREATE, 0xC205},
    {0x9810, 0xC205},
    {MPLS_EXPLICIT_ROUTE_OBJECT_CREATE, 0xC205},
    {0x9818, 0xC205},
    {0x980C, 0xC285},
    {MPLS_LSP_COPY_DELTA, 0xC284},
    {MPLS_LABEL_DATA_INFO, 0xC243},
    {MPLS_RSVP_COUNT_INFO, 0xC244},
    {MPLS_LSP_INFO, 0xC286},
    {MPLS_LSP_BIND_STREAMS, 0xC287},
    {MPLS_OBJECT_DELETE, 0xC206},
    {MPLS_LSP_COUNT_INFO, 0xC245},
    {MPLS_LDP_TEST, 0xC246},
    {0x981B, 0xC283},
};

} // namespace

LspAgentClient::LspAgentClient(int32_t hub, int32_t slot, LinkPort* link, int32_t model_code,
                               CardDriver& driver)
    : hub_(hub), slot_(slot), link_(link), model_code_(model_code), driver_(driver) {}

int32_t LspAgentClient::MapITypeToAgentMessage(int32_t iType, int32_t, int32_t, int32_t,
                                               uint16_t* message_code) {
    const auto* found = std::find_if(std::begin(kAgentCodes), std::end(kAgentCodes),
                                     [iType](const AgentCode& row) { return row.iType == iType; });
    if (found == std::end(kAgentCodes) || message_code == nullptr) {
        return rc::kUnsupported;
    }
    *message_code = found->code;
    return 0;
}

int32_t LspAgentClient::ResetDaemonState() {
    daemon_started_ = 0;
    daemon_handle_ = 0;
    return 0;
}

} // namespace qvtbx

// Protocol operation tables and the default operations that fill the slots a protocol has
// nothing of its own for.
#include "protocols.h"
#include "record.h"

namespace lspagent {
namespace {
constexpr const char* kUnit = "mpls_local";

constexpr IfOps kRsvpIfOps = {if_create, rsvp_if_release, rsvp_if_config, rsvp_if_counters};
constexpr IfOps kLdpIfOps = {if_create, ldp_if_destory, ldp_if_config, if_counters};
constexpr LspReqOps kRsvpReqOps = {lsp_req_create,        lsp_req_destroy, rsvp_lsp_req_establish,
                                   rsvp_lsp_req_teardown, lsp_req_clone,   lsp_req_inc_vfd,
                                   lsp_req_set_vfd};
constexpr LspReqOps kLdpReqOps = {lsp_req_create,   lsp_req_destroy, ldp_lsp_req_establish,
                                  lsp_req_teardown, lsp_req_clone,   lsp_req_inc_vfd,
                                  lsp_req_set_vfd};
constexpr LspDisOps kRsvpDisOps = {lsp_dis_create, lsp_dis_destroy, rsvp_lsp_dis_teardown,
                                   lsp_dis_clone,  lsp_dis_inc_vfd, lsp_dis_set_vfd};
} // namespace

const IfOps* IfOpsFor(std::uint32_t protocol) {
    return protocol == kProtoRsvpTe ? &kRsvpIfOps : protocol == kProtoLdp ? &kLdpIfOps : nullptr;
}
const LspReqOps* ReqOpsFor(std::uint32_t protocol) {
    return protocol == kProtoRsvpTe ? &kRsvpReqOps : protocol == kProtoLdp ? &kLdpReqOps : nullptr;
}
const LspDisOps* DisOpsFor(std::uint32_t protocol) {
    return protocol == kProtoRsvpTe ? &kRsvpDisOps : nullptr;
}

int if_create(IfLocal* iface) {
    LSP_TRACE();
    iface->proto = nullptr;
    return 1;
}
int lsp_req_create(LspReq* req, IfLocal*) {
    LSP_TRACE();
    req->proto = nullptr;
    LSP_RECORD(kDetail, "CONTROL CHECK \n");
    return 1;
}
int lsp_dis_create(LspDis* dis, IfLocal*) {
    LSP_TRACE();
    dis->proto = nullptr;
    return 1;
}

#define LSP_DEFAULT_OP(name, ...)                                                                  \
    int name(__VA_ARGS__) {                                                                        \
        LSP_TRACE();                                                                               \
        return 1;                                                                                  \
    }
LSP_DEFAULT_OP(if_destory, IfLocal*)
LSP_DEFAULT_OP(if_config, IfLocal*, const std::uint8_t*)
LSP_DEFAULT_OP(if_counters, IfLocal*, std::uint32_t*)
LSP_DEFAULT_OP(lsp_req_destroy, LspReq*, IfLocal*)
LSP_DEFAULT_OP(lsp_req_establish, LspReq*, IfLocal*)
LSP_DEFAULT_OP(lsp_req_teardown, LspReq*, IfLocal*)
LSP_DEFAULT_OP(lsp_req_clone, LspReq*, LspReq*)
LSP_DEFAULT_OP(lsp_req_inc_vfd, LspReq*, const std::uint8_t*)
LSP_DEFAULT_OP(lsp_req_set_vfd, LspReq*, const std::uint8_t*)
LSP_DEFAULT_OP(lsp_dis_destroy, LspDis*, IfLocal*)
LSP_DEFAULT_OP(lsp_dis_teardown, LspDis*, IfLocal*)
LSP_DEFAULT_OP(lsp_dis_clone, LspDis*, LspDis*)
LSP_DEFAULT_OP(lsp_dis_inc_vfd, LspDis*, const std::uint8_t*)
LSP_DEFAULT_OP(lsp_dis_set_vfd, LspDis*, const std::uint8_t*)
#undef LSP_DEFAULT_OP

} // namespace lspagent

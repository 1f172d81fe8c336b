// The signalling protocols' operations and the operation tables that reach them.
#pragma once

#include "model.h"

#include "mpls/hjlms.h"

namespace lspagent {

const IfOps* IfOpsFor(std::uint32_t protocol);
const LspReqOps* ReqOpsFor(std::uint32_t protocol);
const LspDisOps* DisOpsFor(std::uint32_t protocol);

// Default operations (unit mpls_local).
int if_create(IfLocal*);
int if_destory(IfLocal*);
int if_config(IfLocal*, const std::uint8_t*);
int if_counters(IfLocal*, std::uint32_t*);
int lsp_req_create(LspReq*, IfLocal*);
int lsp_req_destroy(LspReq*, IfLocal*);
int lsp_req_establish(LspReq*, IfLocal*);
int lsp_req_teardown(LspReq*, IfLocal*);
int lsp_req_clone(LspReq*, LspReq*);
int lsp_req_inc_vfd(LspReq*, const std::uint8_t*);
int lsp_req_set_vfd(LspReq*, const std::uint8_t*);
int lsp_dis_create(LspDis*, IfLocal*);
int lsp_dis_destroy(LspDis*, IfLocal*);
int lsp_dis_teardown(LspDis*, IfLocal*);
int lsp_dis_clone(LspDis*, LspDis*);
int lsp_dis_inc_vfd(LspDis*, const std::uint8_t*);
int lsp_dis_set_vfd(LspDis*, const std::uint8_t*);

// LDP and CR-LDP (unit ldp).
int ldp_if_config(IfLocal* iface, const std::uint8_t* record);
int ldp_if_destory(IfLocal* iface);
int ldp_lsp_req_establish(LspReq* req, IfLocal* iface);
const LdpEntityStatus* LdpStatus(const IfLocal& iface);

// RSVP-TE (unit rsvp).
int rsvp_if_config(IfLocal* iface, const std::uint8_t* record);
int rsvp_if_release(IfLocal* iface);
int rsvp_if_counters(IfLocal* iface, std::uint32_t* counters);
int rsvp_lsp_req_establish(LspReq* req, IfLocal* iface);
int rsvp_lsp_req_teardown(LspReq* req, IfLocal* iface);
int rsvp_lsp_dis_teardown(LspDis* dis, IfLocal* iface);

// Signalling stack start-up (unit hj_mpls).
extern std::atomic<bool> stack_log_enabled;
int hj_mpls_init();
int hj_mpls_term();
void* hj_create_ipc();
int hj_instance_create(std::uint32_t instance);
int hj_instance_destroy();
hjlms_instance_t* hj_instance_get();

// Signalling stack callbacks (unit hj_stack_msg).
extern "C" {
void hj_notify(void* event);
int32_t hj_lpe(void* request);
int32_t hj_tep(void* request);
int32_t hj_rdb(void* request);
int32_t hj_pcm_request(void* request);
}
int _bind_ingress_label(hj_lpe_req_t* req);

// Result lines of the file-driven LDP test.
void AppendLdpResult(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

} // namespace lspagent

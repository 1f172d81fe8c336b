/* The MPLS signalling stack linked into the label-switching daemon: run-time services,
 * one instance per process, the configuration object table, LDP and RSVP-TE signalling, and
 * the records of the callbacks it makes. Operations answer 1 for success. */
#pragma once

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Success is 1 and failure is 2, so both are true in a C condition. Compare a result with HJLMS_OK
   and never test it as a boolean or against 0. */
#define HJLMS_OK 1
#define HJLMS_FAIL 2
#define HJLMS_NOT_SETTABLE 16
#define HJLMS_ID_OUT_OF_RANGE 18
#define HJLMS_MAX_OBJECT_ID 498

/* These are values of the SNMP RowStatus convention, by which a row is created with
   create-and-wait, has its columns set, and only then is made active. */
#define HJ_ROW_ACTIVE 1
#define HJ_ROW_NOT_IN_SERVICE 2
#define HJ_ROW_CREATE_AND_WAIT 5
#define HJ_ROW_DESTROY 6

#define HJ_ER_IPV4_SUBOBJ 0x0801

/* Both types are incomplete here, so a user can hold and pass pointers but can't copy an object or
   take its size. */
typedef struct hjlms_instance hjlms_instance_t;
typedef struct hjlms_task hjlms_task_t;

/* Explicit route hop: IPv4 prefix sub-object. */
typedef struct hj_er_hop {
    /* The one hop record serves the LDP hops, the RSVP-TE ero and the hop of a routing request, so
       a layout change reaches all three. */
    uint16_t subobj; /* HJ_ER_IPV4_SUBOBJ */
    uint8_t loose;   /* 1 loose */
    uint32_t addr;   /* host order */
    uint8_t prefix_len;
    uint8_t flags;
} hj_er_hop_t;

/* Label programming request. */
typedef struct hj_lpe_req {
    uint32_t code;
    uint8_t user_handle[4]; /* answered on an ingress bind, given back on the unbind */
    uint32_t egress;        /* host order */
    uint16_t tunnel_id;
    /* Holds two different things by the kind of binding, so look at the request before using it as
       a tunnel id. */
    uint32_t ext_tunnel_id; /* the label sent, for an egress binding */
    uint32_t label;
    uint32_t out_if_index;
    /* answers */
    uint32_t ttl_capability;
    uint32_t user_handle_len;
    uint32_t stats_words[3];
    uint8_t stats_bytes[48];
} hj_lpe_req_t;

/* Traffic-engineering request. */
typedef struct hj_tep_req {
    uint32_t code;
    uint8_t adspec[104];
    /* A separate buffer from the adspec passed in, of the same 104 bytes, so an answer can be
       written without losing the input. */
    uint8_t answer_adspec[104];
    uint32_t result;
} hj_tep_req_t;

/* Routing database request. */
typedef struct hj_rdb_req {
    /* One flat record for several kinds of query, with the fields grouped by query. They are plain
       members and not a union, so each group has its own storage, and in_if_index and if_index are
       distinct. */
    uint32_t code;
    /* next hop */
    uint32_t dest;
    uint16_t tunnel_id;
    uint32_t ext_tunnel_id;
    uint32_t in_if_index;
    /* constrained next hop */
    uint32_t if_index;
    uint32_t source;
    uint32_t target_type; /* 0 network, 1 host, 2 best IP */
    uint32_t target;
    uint8_t prefix_len;
    /* abstract node */
    hj_er_hop_t hop;
    uint32_t local;
    /* answers */
    uint32_t egress;
    uint32_t next_hop;
    uint32_t out_if_index;
    uint32_t words[2];
    uint32_t valid;
    uint32_t flags[2];
    uint32_t extra[3];
    uint32_t is_abstract_node;
    uint32_t bind_answer[2];
} hj_rdb_req_t;

/* Policy control request. */
typedef struct hj_pcm_req {
    uint32_t code;
    uint32_t answer;
} hj_pcm_req_t;

/* Notify event. */
typedef struct hj_notify_event {
    /* RSVP and LDP events share this record, again without a union. Take session, tunnel and
       source from the RSVP group and peer, label space and FEC from the LDP group. */
    uint32_t code;
    uint32_t handle;
    /* RSVP */
    uint32_t session;
    uint16_t tunnel_id;
    uint32_t ext_tunnel_id;
    uint32_t source;
    uint32_t in_if_index;
    /* LDP */
    uint32_t if_index;
    uint32_t local_addr;
    uint32_t peer_addr;
    uint32_t router_id;
    uint16_t label_space;
    uint32_t entity_index;
    uint32_t peer_router_id;
    uint16_t peer_label_space;
    uint32_t min_label;
    uint32_t max_label;
    uint32_t fec;
    uint8_t prefix_len;
    uint32_t lpe_code;
    uint32_t ret_code;
    uint32_t lsp_id;
    uint32_t reason;
    uint32_t next_hop;
    uint32_t out_if_index;
    uint32_t our_pv_limit;
    uint32_t peer_pv_limit;
    /* answers */
    uint32_t answer[2];
} hj_notify_event_t;

/* The argument is untyped, so the compiler can't notice a handler put in the wrong slot of the
   creation record. Each handler must cast to the request type of its own slot. */
typedef int32_t (*hjlms_request_fn)(void* request); /* 1 handled, 2 refused */
/* Returns nothing, unlike a request handler, so a reply can only travel in the answer words of the
   event. */
typedef void (*hjlms_notify_fn)(void* event);

typedef struct hjlms_request_cb {
    hjlms_request_fn fn;
    uint32_t enabled;
    /* Eight bits wide, while the instance of the creation record has 32: a number above 255 is cut
       here, 256 becoming 0. */
    uint8_t instance;
} hjlms_request_cb_t;

typedef struct hjlms_notify_cb {
    hjlms_notify_fn fn;
    uint32_t enabled;
    uint8_t instance;
} hjlms_notify_cb_t;

/* Each callback slot carries its own enabled word and instance number beside the function, so
   filling in fn alone leaves the slot incomplete. Clear the record before filling it, or unused
   slots hold stray values. */
typedef struct hjlms_create_rec {
    uint32_t instance;
    hjlms_notify_cb_t notify;
    hjlms_request_cb_t lpe;
    hjlms_request_cb_t tep;
    hjlms_request_cb_t ip_sock;
    hjlms_request_cb_t sys_svc;
    hjlms_request_cb_t rdb;
    hjlms_request_cb_t pcm;
    void* mailbox;
    uint32_t zero;
} hjlms_create_rec_t;

/* The stack's own service handlers for the creation record. */
int32_t hjlms_ip_sock_service(void* request);
int32_t hjlms_sys_service(void* request);

/* Run time. */
typedef void (*hjlms_task_entry_t)(void* arg);
int32_t hjlms_timer_init(void);
int32_t hjlms_timer_term(void);
int32_t hjlms_pool_create(void);
int32_t hjlms_pool_destroy(void);
void* hjlms_mem_alloc(uint32_t len, uint32_t flags);
int32_t hjlms_mailbox_create(void* cell);
int32_t hjlms_mailbox_use(void* cell);
int32_t hjlms_mailbox_destroy(void* cell, void* none);
/* Has the signature of hjlms_task_entry_t, so it can be given straight to hjlms_task_create with
   the mailbox as the argument. */
void hjlms_mailbox_dispatch(void* mailbox); /* task entry: serves the mailbox */
/* Creating and starting are separate calls; the task returned here is the handle for
   hjlms_task_start and hjlms_task_delete. */
hjlms_task_t* hjlms_task_create(hjlms_task_entry_t entry, void* arg, const char* name,
                                uint32_t priority, uint32_t stack_size);
int32_t hjlms_task_start(hjlms_task_t* task);
int32_t hjlms_task_delete(hjlms_task_t* task);

/* Instance. */
hjlms_instance_t* hjlms_create(const hjlms_create_rec_t* rec);
int32_t hjlms_destroy(hjlms_instance_t* inst);
int32_t hjlms_open_log(hjlms_instance_t* inst, const char* file, const char* start_text);
int32_t hjlms_set_logmask(hjlms_instance_t* inst, uint32_t mask);
int32_t hjlms_add_pw_label_range(hjlms_instance_t* inst, uint32_t lowest, uint32_t highest);

/* Configuration objects. */
int32_t hjlms_set_object(hjlms_instance_t* inst, uint32_t id, const uint32_t* key, uint32_t key_len,
                         const void* value, uint32_t value_len);
/* The value is untyped, so the caller must supply a buffer that fits the object and its true
   length; the compiler checks neither. */
int32_t hjlms_get_object(hjlms_instance_t* inst, uint32_t id, const uint32_t* key, uint32_t key_len,
                         void* value, uint32_t value_len);

/* LDP. */
typedef struct hjldp_req {
    hjlms_instance_t* instance;
    uint32_t constraint_based;
    uint32_t fec_addr;
    uint8_t prefix_len;
    /* A prefix length of 0 is valid in IP, so the length alone can't say whether a prefix was
       given. */
    uint8_t prefix_given;
    uint16_t zero1;
    void* none;
    uint32_t one;
    uint32_t if_index;
    uint16_t lsp_id;
    uint32_t egress;
    uint8_t zero2;
    uint16_t tunnel_id;
    uint32_t ext_tunnel_id;
    uint32_t cr_setting1;
    uint8_t cr_setting2;
    uint8_t cr_setting3;
    uint32_t cr_setting4;
    /* The array below carries no end mark, so this count must match the number of hops it holds. */
    uint32_t hop_count;
    const hj_er_hop_t* hops;
} hjldp_req_t;

int32_t hjlms_add_ipaddr(hjlms_instance_t* inst, uint32_t addr, uint32_t if_index);
int32_t hjldp_session_open(const hjldp_req_t* req);
int32_t hjldp_du_new_fec(const hjldp_req_t* req);
int32_t hjldp_egress_action(hjlms_instance_t* inst, uint32_t fec, uint32_t a, uint32_t b, void* c,
                            void* d);

/* RSVP-TE. */
typedef struct hjrsvp_tspec {
    uint8_t type; /* 3 class of service, 2 controlled load */
    uint8_t cos;
    uint16_t max_pkt;
    /* A 32-bit float holds whole numbers exactly only up to 16777216; the next one, 16777217, is
       rounded. */
    float tb_rate;
    float tb_size;
    float peak_rate;
    uint32_t min_policed;
    uint32_t max_pkt_size;
} hjrsvp_tspec_t;

typedef struct hjrsvp_obj_entry {
    struct hjrsvp_obj_entry* next;
    /* Counts the four bytes of the RSVP object header too: 8 bytes of content give 12, and the
       full 96 give 100, which still fits the byte. */
    uint8_t length; /* content length + 4 */
    uint8_t class_num;
    uint8_t c_type;
    uint8_t content[96];
} hjrsvp_obj_entry_t;

typedef struct hjrsvp_session_attr {
    uint8_t c_type;
    uint8_t setup_prio;
    uint8_t hold_prio;
    uint8_t flags;
    /* Must stay within the 44 bytes of name. */
    uint8_t name_len;
    char name[44];
} hjrsvp_session_attr_t;

typedef struct hjrsvp_sender_req {
    hjlms_instance_t* instance;
    uint32_t session;
    uint16_t tunnel_id;
    uint32_t ext_tunnel_id;
    uint32_t sender;
    uint16_t lsp_id;
    uint16_t l3pid;
    uint32_t flags;
    const hjrsvp_tspec_t* tspec;
    const void* adspec;
    const hjrsvp_obj_entry_t* policy;
    uint32_t ttl;
    uint32_t ero_cnt;
    const hj_er_hop_t* ero;
    const hjrsvp_session_attr_t* attr;
    const hjrsvp_obj_entry_t* opaque;
} hjrsvp_sender_req_t;

typedef struct hjrsvp_filter {
    uint32_t type;
    uint32_t sender;
    /* Four bytes here but a 16-bit number in the sender request, so the value can't simply be
       assigned across. */
    uint8_t lsp_id[4];
} hjrsvp_filter_t;

int32_t hjrsvp_lsp_sender(const hjrsvp_sender_req_t* req);
/* Takes no LSP id, so its arguments can't tell apart two LSPs of one session, tunnel and sender.
   The reservation delete below gets both sender and LSP id through its filter. */
int32_t hjrsvp_lsp_sender_delete(hjlms_instance_t* inst, uint32_t session, uint16_t tunnel_id,
                                 uint32_t ext_tunnel_id, uint32_t sender, uint32_t zero);
int32_t hjrsvp_lsp_reserve_delete(hjlms_instance_t* inst, uint32_t session, uint16_t tunnel_id,
                                  uint32_t ext_tunnel_id, const hjrsvp_filter_t* filter);
/* Takes the notify event itself, so a notify handler can pass on the record it was given after
   casting it. */
int32_t hjrsvp_default_reserve(const hj_notify_event_t* path_event);

/* Hooks the stack's user may define: the stack maps the interface indexes and labels it
 * reports through them. Weak: absent hooks leave the values unchanged. */
uint32_t hj_user_map_if_index(uint32_t value) __attribute__((weak));
/* On ELF platforms a weak function that nobody defines has a null address, so a caller must test
   it before the call. Each hook can be defined without the other. */
uint32_t hj_user_map_label(uint32_t value) __attribute__((weak));

#ifdef __cplusplus
}
#endif

/* Card services, part one (libbrannock-1.0.so): message IPC with the host, multi-segment
 * buffers, byte order, hash tables, debug output, last-error texts and function tracing. */
#pragma once

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Continuation flag of a request: the host asks for the next segment of an answer. */
#define FRAGS_DATA_FLAG 4

typedef struct ipc_msg_hdr {
    uint16_t type;
    uint16_t port_id;
    uint32_t len; /* payload bytes in this message */
} ipc_msg_hdr_t;

typedef struct ipc_env {
    ipc_msg_hdr_t* hdr;
    uint8_t* data;
    uint8_t test_flag;  /* 0, or FRAGS_DATA_FLAG */
    uint8_t seg_more;   /* 1 when further input segments of this request follow */
    uint32_t seg_total; /* whole payload length of a segmented request */
} ipc_env_t;

typedef struct ipc_reply_hdr {
    uint32_t len;       /* payload bytes of this reply */
    uint32_t total_len; /* whole answer length */
    uint8_t err_flag;   /* 1 after the error response */
    uint8_t more;       /* 1 while further output segments wait to be fetched */
} ipc_reply_hdr_t;

typedef struct ipc_reply {
    ipc_reply_hdr_t* hdr;
    uint8_t* data;
    uint32_t capacity; /* room in data */
} ipc_reply_t;

typedef struct ipc_handle ipc_handle_t;
typedef int (*ipc_msg_callback_t)(void* ctx, ipc_env_t* env, ipc_reply_t* reply);

/* IPC. Results: 0 success, negative failure. */
int ipc_create(int mode, ipc_msg_callback_t callback, uint32_t ident, uint32_t flags,
               uint32_t max_msg, uint32_t timeout_ms, ipc_handle_t** handle);
int ipc_msg_process(ipc_handle_t* handle);
int ipc_destroy(ipc_handle_t* handle);
int process_error_resp(ipc_env_t* env, ipc_reply_t* reply);
int get_port_number(uint16_t port_id);

/* Multi-segment buffers, one input and one output per port. */
int init_multi_seg(uint32_t port_cnt);
int term_multi_seg(void);
int load_multi_seg_input(ipc_env_t* env, uint32_t port);
uint8_t* get_multi_seg_input_data_buffer(uint32_t port);
uint32_t get_multi_seg_input_data_length(uint32_t port);
int release_multi_seg_input_buffer(uint32_t port);
int init_multi_seg_output(uint32_t size, uint16_t type, uint32_t port);
uint8_t* get_multi_seg_output_data_buffer(uint32_t port);
int send_multi_seg_output_data(ipc_env_t* env, ipc_reply_t* reply, uint32_t port);
int release_multi_seg_output_buffer(uint32_t port);

/* Byte order: descriptor = field count, then one width per field. Widths 2 and 4 are turned
 * between network and host order, any other width is left alone. record_len bounds the walk. */
int swap_data(void* record, uint32_t record_len, const uint16_t* descriptor);
int swap_short(uint16_t* list, uint32_t count);

/* Hash tables. The key is referenced, not copied: it must not change while it is inserted. */
typedef struct hash_table hash_table_t;
typedef struct hash_entry hash_entry_t;
typedef uint32_t (*hash_fn_t)(uint32_t buckets, const void* key);
typedef int (*hash_cmp_fn_t)(const void* a, const void* b);
int hash_create(uint32_t buckets, hash_fn_t hash, hash_cmp_fn_t cmp, hash_table_t** table);
int hash_insert(hash_table_t* table, const void* key, void* value, hash_entry_t** entry);
int hash_remove(hash_table_t* table, hash_entry_t* entry);
int hash_search(hash_table_t* table, hash_entry_t* start, const void* key, void** value);
int hash_destroy(hash_table_t* table);

/* Debug output and last error. */
int lib_debug_flags_set(uint32_t mask);
int lib_debug_file_setup(const char* file);
int lib_debug_printf(uint32_t cls, const char* pos, const char* fmt, ...)
    __attribute__((format(printf, 3, 4)));
int lib_debug_hexdump(uint32_t cls, const char* title, const void* bytes, uint32_t len);
int set_last_error_msg(uint32_t cls, const char* pos, const char* fmt, ...)
    __attribute__((format(printf, 3, 4)));
int set_last_error_filter(uint32_t classes);
int get_last_error_msg(char* out, uint32_t out_len);

/* Function tracing. */
int set_func_tag(const char* tag);
int func_enter(const char* unit, const char* function);
int func_exit(const char* unit);

/* Signalling stack console. */
int enable_print_stack(void);
int print_protocol_stack(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

#ifdef __cplusplus
}
#endif

/* Card services, part two (libcardsvc-1.0.so): card data, network interfaces, address
 * conversions, transmit stream payloads and the card's root directory. */
#pragma once

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define CARD_LINK_ETHERNET 0
#define CARD_LINK_POS 1

typedef struct card_data {
    uint32_t port_cnt;
    char intf_prefix[16];
    uint32_t link_type;    /* CARD_LINK_ETHERNET or CARD_LINK_POS */
    uint32_t stream_limit; /* transmit streams per port */
} card_data_t;

/* Results: 0 success, negative failure. */
int card_get_data(card_data_t* data);
int card_query_intf_index(const char* name, uint32_t* index);
int card_config_intf(const char* name, const uint8_t addr[4], const uint8_t bcast[4],
                     const uint8_t mask[4]);

uint32_t ip_uchar_to_ulong(const uint8_t bytes[4]);
void ip_ulong_to_uchar(uint32_t addr, uint8_t bytes[4]);
uint32_t bitmask_to_netmask(uint32_t bits);
uint32_t netmask_to_bitmask(uint32_t mask);

/* Transmit stream engines; a payload holds at most 128 bytes. */
typedef int32_t str_tx_engine_t;
int str_tx_init(const char* dev, str_tx_engine_t* engine);
int str_tx_pyld_query(str_tx_engine_t engine, uint32_t stream, uint8_t* buf, uint32_t* len);
int str_tx_pyld_config(str_tx_engine_t engine, uint32_t stream, const uint8_t* buf, uint32_t len);

/* An absolute card path ("/usr/tmp/x") under the card's root directory. 0, or -1 when the
 * result does not fit. */
int card_root_path(const char* card_path, char* out, size_t out_len);

#ifdef __cplusplus
}
#endif

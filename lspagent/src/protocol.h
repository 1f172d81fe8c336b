// The host message protocol: the dispatcher that the card-services IPC calls for every message.
#pragma once

#include "cardsvc/brannock.h"

#include <cstdint>

namespace lspagent {

int mpls_msg_dispatch(void* ctx, ipc_env_t* env, ipc_reply_t* reply);
void ResetDispatcher(); // forgets the label-query switch (a new card state)

// The file-driven LDP test (unit parse): 1 when its three sections were read.
int _read_config_data();

} // namespace lspagent

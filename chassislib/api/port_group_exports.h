// Exported functions that define the current port group of each link and switch between named
// group definitions. Port numbers are process-wide: the ports of link 0 come first (1 to N0),
// then those of link 1, and so on in link-table order.
#pragma once

#include <cstdint>

extern "C" {

int32_t HGSetGroup(const char* port_list);
int32_t HGSetGroupType(int32_t count, const int32_t* flags);
int32_t HGStartSetGroup(void);
int32_t HGEndSetGroup(void);
int32_t HGClearGroup(void);
int32_t HGAddtoGroup(int32_t hub, int32_t slot, int32_t port);
int32_t HGRemoveFromGroup(int32_t hub, int32_t slot, int32_t port);
int32_t HGRemovePortIdFromGroup(int32_t port_number);
int32_t HGIsPortInGroup(int32_t port_number);
int32_t HGIsHubSlotPortInGroup(int32_t hub, int32_t slot, int32_t port);
int32_t HGGetGroupCount(void);
int32_t HGSetCurrentGroupName(const char* name);

} // extern "C"

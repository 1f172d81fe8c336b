// Exported functions of the controller services: super-user log-in, controller and card data,
// flash data, controller functions, chassis reboot, GPS state, keep-alive control, NTP time
// service, network configuration, IP forwarding to cards, the card debug console, and the gap
// calculator and delay that compute on their own. A text link answers most of the services with
// -30 (no such service on this link) or -1001 (not supported).
#pragma once

#include <cstdint>

extern "C" {

// Super user and log-in control.
int32_t BKLoginSuperUser(const char* password);
int32_t TBXLoginSuperUser(const char* password);
int32_t BKLogoutSuperUser(void);
int32_t TBXLogoutSuperUser(void);
int32_t TBXEnableLogin(void);
int32_t TBXDisableLogin(void);
// 8 bytes: 32-bit value, 16-bit value, 16-bit user number.
int32_t TBXWhoAmI(void* record);
int32_t BKGetSuperUserPassword(void* buffer, int32_t hub);
int32_t BKGetMultiUserCapability(void);

// Controller and card data.
int32_t TBXGetLibData(int32_t type, void* buffer, int32_t size, int32_t slot, int32_t reserved1,
                      int32_t reserved2);
int32_t TBXSendControllerData(int32_t code, const void* data, int32_t length, uint32_t start_offset,
                              uint32_t total);
int32_t TBXSendCardData(int32_t code, const void* data, int32_t length, uint32_t start_offset,
                        uint32_t total, int32_t hub, int32_t slot, int32_t port);
int32_t TBXWriteFlashData(const void* record);
int32_t BKGetFlashData(void* buffer, int32_t hub);
int32_t TBXFunction(int32_t code, int32_t kind, int32_t hub, int32_t slot, int32_t port,
                    const void* data, int32_t length, void* reply, int32_t reply_size);
int32_t BKSetControllerID(int32_t id);
int32_t BKGetControllerFWVersion(char* text);
int32_t BKCommandMode(int32_t mode);
int32_t BKSetIdleMax(int32_t idle_max);

// Chassis control, GPS and keep-alive.
int32_t BKRebootChassis(int32_t hub);
int32_t BKGetSyncMode(void);
int32_t BKGetGPSStatus(void);
int32_t BKSetKeepAliveInterval(int32_t seconds);
int32_t BKSendKeepAlive(void);

// NTP and network configuration (addresses are 4 bytes in network order).
int32_t BKNTPSetClientMode(int32_t mode);
int32_t BKNTPSetFFOMLimit(int32_t limit);
int32_t BKNTPSetTFOMLimit(int32_t limit);
int32_t BKNTPAddPeer(const uint8_t* address);
int32_t BKNTPDeletePeer(const uint8_t* address);
int32_t BKNTPDeleteAllPeers(void);
int32_t BKNTPGetClientMode(int32_t* mode);
// Five 32-bit figures of merit.
int32_t BKNTPGetFOM(uint32_t* figures);
// A 32-bit count and up to five 4-byte peer addresses (24 bytes).
int32_t BKNTPGetPeerList(void* list);
int32_t BKNTPGetClientStatusCount(int32_t* count);
// Fills up to `count` records of 200 bytes: a name (100 bytes) and a value (100 bytes).
int32_t BKNTPGetClientStatus(void* records, int32_t count);
int32_t BKNTPGetPeerStatusCount(const uint8_t* address, int32_t* count);
int32_t BKNTPGetPeerStatus(const uint8_t* address, void* records, int32_t count);
int32_t BKNTPEnterMode(void);
int32_t BKNTPExitMode(void);
int32_t BKSaveControllerConfiguration(void);
int32_t BKSetControllerGateway(const uint8_t* gateway);
int32_t BKSetControllerNetmask(const uint8_t* netmask);
int32_t BKDebugConsole(const char* text, int32_t hub, int32_t slot, int32_t port);

// IP forwarding to a card.
int32_t BKIPForwardLink(const char* address, int32_t hub, int32_t slot);
int32_t BKIPForwardUnLink(int32_t hub, int32_t slot);

// GPS time and action time of the current link (date "MM/DD/YYYY", time "HH:MM:SS").
int32_t QVGetGPSTime(char* date, char* time);
int32_t QVSetGPSDelay(int32_t seconds);
int32_t QVSetGPSActionTime(const char* date, const char* time);
// The buffers hold at least 11 and 9 characters; they receive the moved date and time.
int32_t QVSetGPSActionTimeWithDelay(char* date, char* time, int32_t delay_seconds);

// Computations.
// method 0: value is a frame rate in frames per second; method 1: a load in percent.
int32_t BKCalculateGap(int32_t method, int32_t speed, int32_t frame_length, double value,
                       int32_t* gap, int32_t hub, int32_t slot, int32_t port);
int32_t BKDelay(int32_t seconds);

} // extern "C"

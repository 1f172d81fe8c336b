// Slot services and port numbering of the text link: a text controller cannot reboot a slot or
// report who shares it, and its port numbers are the caller's.
#include "base/result_codes.h"
#include "link/link_port.h"

namespace qvtbx {

int32_t LinkPort::RebootSlot(int32_t /*hub*/, int32_t /*slot*/) { return rc::kNoTransport; }

int32_t LinkPort::GetSlotSharingInfo(void* /*info*/, int32_t /*hub*/, int32_t /*slot*/,
                                     int32_t /*port*/) {
    return rc::kUnsupported;
}

int32_t LinkPort::GetSlotUserInfo(int32_t /*hub*/, int32_t /*slot*/, void* /*info*/) {
    return rc::kUnsupported;
}

int32_t LinkPort::IPForwardLink(const uint8_t* /*record*/, int32_t /*hub*/, int32_t /*slot*/) {
    return rc::kUnsupported;
}

int32_t LinkPort::IPForwardUnLink(int32_t /*hub*/, int32_t /*slot*/) { return rc::kUnsupported; }

int32_t LinkPort::MapNativeToUser(int32_t hub, int32_t slot, int32_t port, int32_t* user_hub,
                                  int32_t* user_slot, int32_t* user_port) {
    *user_hub = hub;
    *user_slot = slot;
    *user_port = port;
    return 0;
}

} // namespace qvtbx

// The long-reply time-out of a link raised to at least a value for the time of one call, passed
// to the message controller in whole seconds, and restored on every way out of the call.
#pragma once

#include "link/link_port.h"
#include "msglink/controller.h"
#include "msglink/message_link_port.h"

#include <cstdint>

namespace qvtbx {

class RaisedReplyTimeout {
public:
    // A null link, or one whose time-out is already at least that long, is left alone.
    RaisedReplyTimeout(LinkPort* link, int32_t at_least) : link_(link) {
        if (link_ == nullptr || link_->GetReceiveTimeout() >= at_least) {
            link_ = nullptr;
            return;
        }
        saved_ = link_->GetReceiveTimeout();
        Set(at_least);
    }
    ~RaisedReplyTimeout() {
        if (link_ != nullptr) {
            Set(saved_);
        }
    }
    RaisedReplyTimeout(const RaisedReplyTimeout&) = delete;
    RaisedReplyTimeout& operator=(const RaisedReplyTimeout&) = delete;

private:
    void Set(int32_t milliseconds) {
        link_->SetReceiveTimeout(milliseconds);
        if (auto* message_link = dynamic_cast<MessageLinkPort*>(link_)) {
            if (Controller* controller = message_link->MessageController()) {
                controller->SetOutstandingTimeout(milliseconds / 1000);
            }
        }
    }

    LinkPort* link_;
    int32_t saved_ = 0;
};

} // namespace qvtbx

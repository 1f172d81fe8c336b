// The status record, the status callback and the posting of progress texts.
#include "core/flow_errors.h"
#include "core/text_log.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace RillwayApi {
namespace {

struct StatusState {
    FlowStatusRecord record{};
    FlowStatusCallback callback = nullptr;
    void* attachment = nullptr;
};

StatusState& State() {
    static StatusState state;
    return state;
}

} // namespace

FlowStatusRecord& StatusRecord() { return State().record; }

void SetStatusCallback(FlowStatusCallback callback) { State().callback = callback; }

FlowStatusCallback StatusCallback() { return State().callback; }

void SetStatusAttachment(void* attachment) { State().attachment = attachment; }

void PostFlowStatus() {
    StatusState& state = State();
    if (state.callback == nullptr) {
        return;
    }
    if (state.callback(&state.record, state.attachment) <= 0) {
        RequestStop();
    }
    const uintptr_t context = state.record.callerContext;
    state.record = FlowStatusRecord{};
    state.record.callerContext = context;
}

void PostStatusMessage(int32_t code, std::string_view text) {
    FlowStatusRecord& record = StatusRecord();
    const size_t length = std::min(text.size(), sizeof(record.text) - 1);
    std::memcpy(record.text, text.data(), length);
    record.text[length] = '\0';
    record.code = code;
    PostFlowStatus();
}

void PostStatusText(const char* format, ...) {
    char text[kStatusTextFormatSize];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(text, sizeof(text), format, arguments);
    va_end(arguments);
    MessageLog().WriteText("\n").WriteText(text).WriteText("\n");
    PostStatusMessage(kStatusText, text);
}

namespace detail {
void ResetStatusState() { State() = StatusState{}; }
} // namespace detail

} // namespace RillwayApi

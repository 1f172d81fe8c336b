// Multi-segment input and output buffers, one of each per port.
#include "cardsvc/brannock.h"

#include "cardsvc/wire.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <vector>

namespace {

struct PortSegments {
    bool inActive = false;
    uint16_t inType = 0;
    uint32_t inExpected = 0;
    std::vector<uint8_t> in;
    bool outActive = false;
    uint32_t outSent = 0;
    std::vector<uint8_t> out;
};

std::mutex segMutex;
std::vector<PortSegments> ports;

PortSegments* Port(uint32_t port) { return port < ports.size() ? &ports[port] : nullptr; }

void ResetInput(PortSegments& p) {
    p.inActive = false;
    p.in.clear();
    p.in.shrink_to_fit();
}

} // namespace

extern "C" {

int init_multi_seg(uint32_t port_cnt) {
    std::lock_guard lock(segMutex);
    ports.assign(port_cnt, PortSegments{});
    return 0;
}

int term_multi_seg(void) {
    std::lock_guard lock(segMutex);
    ports.clear();
    ports.shrink_to_fit();
    return 0;
}

int load_multi_seg_input(ipc_env_t* env, uint32_t port) {
    std::lock_guard lock(segMutex);
    PortSegments* p = Port(port);
    if (!p || !env || !env->hdr)
        return -1;
    uint32_t total = env->seg_more ? env->seg_total : std::max(env->seg_total, env->hdr->len);
    if (total > cardsvc::wire::kMaxAssembled) {
        ResetInput(*p);
        return -1;
    }
    if (!p->inActive || p->inType != env->hdr->type || p->inExpected != total) {
        ResetInput(*p); // a new request replaces one whose segments stopped coming
        p->inActive = true;
        p->inType = env->hdr->type;
        p->inExpected = total;
    }
    if (p->in.size() + env->hdr->len > p->inExpected) {
        ResetInput(*p);
        return -1;
    }
    p->in.insert(p->in.end(), env->data, env->data + env->hdr->len);
    if (env->seg_more)
        return 1;
    if (p->in.size() != p->inExpected) {
        ResetInput(*p);
        return -1;
    }
    return 2;
}

uint8_t* get_multi_seg_input_data_buffer(uint32_t port) {
    std::lock_guard lock(segMutex);
    PortSegments* p = Port(port);
    return p && p->inActive ? p->in.data() : nullptr;
}

uint32_t get_multi_seg_input_data_length(uint32_t port) {
    std::lock_guard lock(segMutex);
    PortSegments* p = Port(port);
    return p && p->inActive ? static_cast<uint32_t>(p->in.size()) : 0;
}

int release_multi_seg_input_buffer(uint32_t port) {
    std::lock_guard lock(segMutex);
    PortSegments* p = Port(port);
    if (!p)
        return -1;
    ResetInput(*p);
    return 0;
}

int init_multi_seg_output(uint32_t size, uint16_t /*type*/, uint32_t port) {
    std::lock_guard lock(segMutex);
    PortSegments* p = Port(port);
    if (!p || size > cardsvc::wire::kMaxAssembled)
        return -1;
    p->out.assign(size, 0); // a fresh answer never shows bytes of an earlier one
    p->outSent = 0;
    p->outActive = true;
    return 0;
}

uint8_t* get_multi_seg_output_data_buffer(uint32_t port) {
    std::lock_guard lock(segMutex);
    PortSegments* p = Port(port);
    return p && p->outActive ? p->out.data() : nullptr;
}

int send_multi_seg_output_data(ipc_env_t* /*env*/, ipc_reply_t* reply, uint32_t port) {
    std::lock_guard lock(segMutex);
    PortSegments* p = Port(port);
    if (!p || !p->outActive || !reply || !reply->hdr)
        return -1;
    uint32_t size = static_cast<uint32_t>(p->out.size());
    uint32_t n = std::min({reply->capacity, cardsvc::wire::kSegmentSize, size - p->outSent});
    if (n)
        std::memcpy(reply->data, p->out.data() + p->outSent, n);
    p->outSent += n;
    reply->hdr->len = n;
    reply->hdr->total_len = size;
    reply->hdr->more = p->outSent < size ? 1 : 0;
    if (!reply->hdr->more) {
        p->outActive = false;
        p->out.clear();
        p->out.shrink_to_fit();
    }
    return 0;
}

int release_multi_seg_output_buffer(uint32_t port) {
    std::lock_guard lock(segMutex);
    PortSegments* p = Port(port);
    if (!p)
        return -1;
    p->outActive = false;
    p->out.clear();
    p->out.shrink_to_fit();
    return 0;
}

} // extern "C"

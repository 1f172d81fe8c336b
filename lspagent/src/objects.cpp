// Per-port object pools: the traffic parameters that the host stores before it binds them to
// paths.
#include "model.h"
#include "record.h"

#include "cardsvc/brannock.h"

#include <cstring>
#include <new>

namespace lspagent {
namespace {

constexpr const char* kUnit = "mpls_obj";

std::uint16_t U16At(const std::uint8_t* rec, std::size_t off) {
    std::uint16_t v;
    std::memcpy(&v, rec + off, 2);
    return v;
}

int Swap(std::uint8_t* rec, std::size_t len, std::initializer_list<std::uint16_t> widths) {
    std::uint16_t desc[8] = {static_cast<std::uint16_t>(widths.size())};
    std::size_t i = 1;
    for (auto w : widths)
        desc[i++] = w;
    return swap_data(rec, static_cast<std::uint32_t>(len), desc);
}

// The part of a service record after its index and sub-type.
int ServiceBody(std::uint8_t* rec) {
    switch (U16At(rec, 2)) {
    case 1:
        Swap(rec + 4, 28, {2, 1, 1});
        return 1;
    case 2:
        Swap(rec + 4, 28, {4, 4, 4, 4, 4});
        return 1;
    default:
        LSP_RECORD(kFailure, "serice type: %u is not currently supported\n", U16At(rec, 2));
        return -1;
    }
}

// The begin, step and count of a range record, of the width its code gives.
int RangeBody(std::uint8_t* rec) {
    switch (U16At(rec, 2)) {
    case 1:
    case 2:
    case 128:
        return 1; // single bytes, or left as received
    case 3:
    case 4:
        Swap(rec + 8, 36, {2, 2, 2});
        return 1;
    case 5:
    case 6:
        Swap(rec + 8, 36, {4, 4, 4});
        return 1;
    default:
        LSP_RECORD(kFailure, "range type: %u is not currently supported\n", U16At(rec, 2));
        return -1;
    }
}

struct KindRow {
    ObjectKindInfo info;
    std::uint16_t head[4];      // widths converted from the start: count, then the widths
    const char* unsupported;    // a sub-type other than 1, when the kind has no body rule
    int (*body)(std::uint8_t*); // the rest of the record by sub-type, or nullptr
};

constexpr KindRow kKinds[kObjectKinds] = {
    {{"er hop", 28}, {3, 2, 2, 1}, "explicit route type: %u is not currently supported\n", nullptr},
    {{"serivce", 32}, {2, 2, 2}, nullptr, ServiceBody},
    {{"policy", 108}, {3, 2, 2, 2}, "policy type: %u is not currently supported\n", nullptr},
    {{"opaque", 136}, {3, 2, 2, 2}, "opaque type: %u is not currently supported\n", nullptr},
    {{"attribute", 108}, {2, 2, 2}, "attribute type: %u is not currently supported\n", nullptr},
    {{"filter", 12}, {2, 2, 2}, "filter type: %u is not currently supported\n", nullptr},
    {{"range", 44}, {3, 2, 2, 4}, nullptr, RangeBody},
};

} // namespace

const ObjectKindInfo& KindInfo(std::uint32_t kind) { return kKinds[kind].info; }

int ConvertObjectRecord(std::uint32_t kind, std::uint8_t* record) {
    if (kind >= kObjectKinds)
        return -1;
    const KindRow& row = kKinds[kind];
    swap_data(record, row.info.size, row.head);
    if (row.body)
        return row.body(record);
    if (U16At(record, 2) != 1) {
        LSP_RECORD(kFailure, row.unsupported, U16At(record, 2));
        return -1;
    }
    return 1;
}

void destroy_object_pool(PortLocal& p, std::uint32_t kind) {
    ObjPool& pool = p.pools[kind];
    pool.obj_list.clear();
    pool.obj_list.shrink_to_fit();
    pool.capacity = 0;
    pool.used = 0;
}

void destroy_all_object_pools(PortLocal& p) {
    for (std::uint32_t kind = 0; kind < kObjectKinds; ++kind)
        destroy_object_pool(p, kind);
}

int mpls_config_obj_pools(const std::uint16_t* pairs, std::uint32_t pair_cnt, std::uint32_t port) {
    CardLock lock(TheCard().lock);
    PortLocal* p = FindPort(port);
    if (!p)
        return -1;
    int result = 1;
    for (std::uint32_t i = 0; i < pair_cnt; ++i) {
        std::uint16_t kind = pairs[2 * i], size = pairs[2 * i + 1];
        if (kind >= kObjectKinds) {
            LSP_RECORD(kFailure, "FAILED: object type: %u is not supported\n", kind);
            result = -1;
            continue;
        }
        destroy_object_pool(*p, kind);
        if (size == 0)
            continue;
        LSP_RECORD(kDetail, "Configuring obj pool for %u\n", kind);
        try {
            p->pools[kind].obj_list.resize(static_cast<std::size_t>(size) + 1);
        } catch (const std::bad_alloc&) {
            LSP_RECORD(kFailure, "cannot alloc obj_list for port: %u\n", port);
            LSP_RECORD(kFailure, "FAILED: cannot create pool for object type: %u\n", kind);
            result = -1;
            continue;
        }
        p->pools[kind].capacity = size;
    }
    return result;
}

int mpls_add_objects(std::uint32_t kind, std::uint32_t count, const std::uint8_t* records,
                     std::uint32_t port) {
    if (kind >= kObjectKinds) {
        LSP_RECORD(kFailure, "FAILED: invalid object type %u\n", kind);
        return -1;
    }
    CardLock lock(TheCard().lock);
    PortLocal* p = FindPort(port);
    if (!p)
        return -1;
    ObjPool& pool = p->pools[kind];
    const std::uint16_t size = kKinds[kind].info.size;
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::uint8_t* rec = records + static_cast<std::size_t>(i) * size;
        std::uint16_t index = U16At(rec, 0);
        if (!pool.Exists() || index > pool.capacity) {
            LSP_RECORD(kFailure, "FAILED: invalid index for object: %s\n", kKinds[kind].info.name);
            return -1;
        }
        auto& slot = pool.obj_list[index];
        if (!slot) {
            slot.reset(new (std::nothrow) std::uint8_t[size]);
            if (!slot) {
                LSP_RECORD(kFailure, "FAILED: cannot alloc mem for object: %s\n",
                           kKinds[kind].info.name);
                return -1;
            }
            ++pool.used;
        }
        std::memcpy(slot.get(), rec, size);
    }
    return 1;
}

int mpls_remove_objects(std::uint32_t kind, std::uint32_t count, const std::uint16_t* indexes,
                        std::uint32_t port) {
    if (kind >= kObjectKinds) {
        LSP_RECORD(kFailure, "FAILED: invalid object type %u\n", kind);
        return -1;
    }
    CardLock lock(TheCard().lock);
    PortLocal* p = FindPort(port);
    if (!p)
        return -1;
    ObjPool& pool = p->pools[kind];
    for (std::uint32_t i = 0; i < count; ++i) {
        // A pool that was never configured has no slots at all: every index is invalid.
        if (!pool.Exists() || indexes[i] > pool.capacity) {
            LSP_RECORD(kFailure, "FAILED: invalid object index for object pool: %s\n",
                       kKinds[kind].info.name);
            return -1;
        }
        auto& slot = pool.obj_list[indexes[i]];
        if (slot) {
            slot.reset();
            --pool.used;
        }
    }
    return 1;
}

const std::uint8_t* BoundObject(const PortLocal& p, const ObjRef& ref) {
    if (p.pools[ref.kind].used == 0) {
        LSP_RECORD(kFailure, "FAILED: no object in the %s object pool\n",
                   kKinds[ref.kind].info.name);
        return nullptr;
    }
    const std::uint8_t* obj = LookupObject(p, ref.kind, ref.index);
    if (!obj)
        LSP_RECORD(kFailure, "FAILED: invalid object idx: %u for %s object pool\n", ref.index,
                   kKinds[ref.kind].info.name);
    return obj;
}

const std::uint8_t* LookupObject(const PortLocal& p, std::uint32_t kind, std::uint32_t index) {
    if (kind >= kObjectKinds)
        return nullptr;
    const ObjPool& pool = p.pools[kind];
    if (!pool.Exists() || index > pool.capacity)
        return nullptr;
    return pool.obj_list[index].get();
}

} // namespace lspagent

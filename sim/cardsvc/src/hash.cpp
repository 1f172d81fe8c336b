// Hash tables with the caller's hash and compare functions; keys are referenced.
#include "cardsvc/brannock.h"

#include <list>
#include <new>
#include <vector>

struct hash_entry {
    const void* key;
    void* value;
    uint32_t bucket;
};

struct hash_table {
    hash_fn_t hash;
    hash_cmp_fn_t cmp;
    std::vector<std::list<hash_entry*>> buckets;
};

namespace {
uint32_t BucketOf(hash_table* t, const void* key) {
    return t->hash(static_cast<uint32_t>(t->buckets.size()), key) %
           static_cast<uint32_t>(t->buckets.size());
}
} // namespace

extern "C" {

int hash_create(uint32_t buckets, hash_fn_t hash, hash_cmp_fn_t cmp, hash_table_t** table) {
    if (!table || !hash || !cmp || buckets == 0)
        return -1;
    *table = new (std::nothrow) hash_table{hash, cmp, {}};
    if (!*table)
        return -1;
    (*table)->buckets.resize(buckets);
    return 0;
}

int hash_insert(hash_table_t* table, const void* key, void* value, hash_entry_t** entry) {
    if (!table || !key)
        return -1;
    auto* e = new (std::nothrow) hash_entry{key, value, BucketOf(table, key)};
    if (!e)
        return -1;
    table->buckets[e->bucket].push_back(e);
    if (entry)
        *entry = e;
    return 0;
}

int hash_remove(hash_table_t* table, hash_entry_t* entry) {
    if (!table || !entry || entry->bucket >= table->buckets.size())
        return -1;
    auto& list = table->buckets[entry->bucket];
    for (auto it = list.begin(); it != list.end(); ++it) {
        if (*it == entry) {
            list.erase(it);
            delete entry;
            return 0;
        }
    }
    return -1;
}

int hash_search(hash_table_t* table, hash_entry_t* start, const void* key, void** value) {
    if (!table || !key || !value)
        return -1;
    auto& list = table->buckets[BucketOf(table, key)];
    bool started = start == nullptr;
    for (hash_entry* e : list) {
        if (!started) {
            started = e == start;
            continue;
        }
        if (table->cmp(e->key, key) == 0) {
            *value = e->value;
            return 0;
        }
    }
    return -1;
}

int hash_destroy(hash_table_t* table) {
    if (!table)
        return -1;
    for (auto& list : table->buckets)
        for (hash_entry* e : list)
            delete e;
    delete table;
    return 0;
}

} // extern "C"

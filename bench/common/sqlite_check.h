// The check of the SQLite calls the benchmarks make on their raw side.
#pragma once

#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>

namespace tbx_bench {

// Aborts the benchmark with SQLite's message when `rc` is a failure.
inline void CheckSqlite(int rc, sqlite3* db) {
    if (rc != SQLITE_OK && rc != SQLITE_DONE) {
        std::fprintf(stderr, "%s\n", sqlite3_errmsg(db));
        std::abort();
    }
}

} // namespace tbx_bench

// Prints the benchmark library's name and version, as the benchmark program shows them; the
// library answers without a chassis.
#include "benchkit.h"

#include <cstdio>

int main() {
    char description[64] = {};
    char version[16] = {};
    if (RE1242GetAPIVersion(description, version) != 0) {
        return 1;
    }
    std::printf("Benchmark library: %s %s\n", description, version);
    return 0;
}

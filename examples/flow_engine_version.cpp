// Prints the flow engine's product name and version as the engine reports them.
#include "flowengine/flow_version.h"

#include <cstdio>

int main() {
    char product[kRillwayApiProductSize] = {};
    char version[kRillwayApiVersionSize] = {};
    if (GetRillwayApiVersion(product, version) != 0) {
        std::fprintf(stderr, "the flow engine did not report its version\n");
        return 1;
    }
    std::printf("Flow engine: %s %s\n", product, version);
    return 0;
}

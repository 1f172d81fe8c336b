// The flow engine's product name and version, as the host shows them.
#pragma once

extern "C" {

// Buffers of the version export: each text with its terminating zero.
inline constexpr int kRillwayApiProductSize = 36;
inline constexpr int kRillwayApiVersionSize = 10;

// Copies the product name and the version into the caller's buffers (at least
// kRillwayApiProductSize and kRillwayApiVersionSize bytes); returns 0.
int GetRillwayApiVersion(char* product, char* version);
}

// The benchmark library's name and version, as its callers show them.
#pragma once

extern "C" {

// Copies "Tarnbox Benchkit API" and the version text, each with its terminating zero, into the
// caller's buffers; returns 0. Works with no chassis linked.
int RE1242GetAPIVersion(char* description, char* version);
}

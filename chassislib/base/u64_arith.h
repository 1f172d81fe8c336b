// 64-bit counter arithmetic on records of two 32-bit halves, for callers without a native
// 64-bit integer type. The older family (u64*, dU64*) wraps silently; the newer one (BKU64*)
// reports overflow and takes its result last.
#pragma once

#include <cstddef>
#include <cstdint>

extern "C" {

// A 64-bit counter: high word first, then low word; its value is high * 2^32 + low.
struct U64 {
    uint32_t high;
    uint32_t low;
};
static_assert(sizeof(U64) == 8);
static_assert(offsetof(U64, high) == 0 && offsetof(U64, low) == 4);

// Tests of BKU64Compare.
enum : int32_t {
    BKU64IsEq = 1,
    BKU64IsNEq = 2,
    BKU64IsGT = 3,
    BKU64IsLT = 4,
    BKU64IsGE = 5, // a <= b, as u64IsGE answers
    BKU64IsLE = 6, // a >= b, as u64IsLE answers
};

double dU64ToDouble(const U64* value);
void u64AssignLowHigh(U64* value, uint32_t low, uint32_t high);
void u64Copy(const U64* source, U64* destination);
int32_t u64IsEqZero(const U64* value);
int32_t u64IsEq(const U64* a, const U64* b);
int32_t u64IsNEq(const U64* a, const U64* b);
int32_t u64IsGT(const U64* a, const U64* b);
int32_t u64IsLT(const U64* a, const U64* b);
// Answers 1 when a is not greater than b (the historical meaning of the name is inverted).
int32_t u64IsGE(const U64* a, const U64* b);
// Answers 1 when a is not less than b.
int32_t u64IsLE(const U64* a, const U64* b);
void u64Add(U64* result, const U64* a, const U64* b);
void u64Subtract(U64* result, const U64* a, const U64* b);
void u64Multiply(U64* result, const U64* a, const U64* b);
void u64AddUl(U64* result, const U64* a, uint32_t v);
void u64SubtractUl(U64* result, const U64* a, uint32_t v);
void u64MultiplyUl(U64* result, const U64* a, uint32_t v);
double dU64DividedByU64(const U64* a, const U64* b);

int32_t BKU64Copy(U64* destination, const U64* source);
int32_t BKU64Compare(int32_t test, const U64* a, const U64* b);
int32_t BKU64Add(const U64* a, const U64* b, U64* result);
int32_t BKU64Subtract(const U64* a, const U64* b, U64* result);
int32_t BKU64Multiply(const U64* a, const U64* b, U64* result);
int32_t BKU64Divide(const U64* a, const U64* b, U64* result);

} // extern "C"

namespace qvtbx {

// Helpers the card drivers use to assemble counters from controller replies.
double U64ToDouble(const U64* value);
int32_t U64FromProduct(U64* value, uint32_t x, uint32_t y);
int32_t U64ToNative(const U64* value, uint64_t* native);
int32_t U64FromNative(uint64_t native, U64* value);
int32_t U64SetLowHigh(U64* value, uint32_t low, uint32_t high);
int32_t U64Add(U64* result, const U64* a, const U64* b);
int32_t U64Subtract(U64* result, const U64* a, const U64* b);

} // namespace qvtbx

#include "base/u64_arith.h"

namespace {

constexpr int32_t kBadArgument = -5;

uint64_t Native(const U64& v) { return (uint64_t{v.high} << 32) | v.low; }

U64 FromNative(uint64_t n) { return U64{static_cast<uint32_t>(n >> 32), static_cast<uint32_t>(n)}; }

int Compare(const U64& a, const U64& b) {
    if (a.high != b.high) {
        return a.high < b.high ? -1 : 1;
    }
    if (a.low != b.low) {
        return a.low < b.low ? -1 : 1;
    }
    return 0;
}

U64 Sum(const U64& a, const U64& b) {
    U64 r;
    r.low = a.low + b.low;
    r.high = a.high + b.high + (r.low < a.low ? 1u : 0u);
    return r;
}

U64 Difference(const U64& a, const U64& b) {
    U64 r;
    r.low = a.low - b.low;
    r.high = a.high - b.high - (r.low > a.low ? 1u : 0u);
    return r;
}

U64 Product(const U64& a, const U64& b) {
    const uint64_t lowProduct = uint64_t{a.low} * b.low;
    U64 r;
    r.low = static_cast<uint32_t>(lowProduct);
    r.high = a.low * b.high + a.high * b.low + static_cast<uint32_t>(lowProduct >> 32);
    return r;
}

// The BK family keeps the first operand's old value when it is also the result and the
// operation overflowed; otherwise the wrapped value is stored.
int32_t StoreChecked(const U64* a, U64* result, const U64& value, bool overflow) {
    if (!overflow || result != a) {
        *result = value;
    }
    return overflow ? kBadArgument : 0;
}

} // namespace

extern "C" {

double dU64ToDouble(const U64* value) { return qvtbx::U64ToDouble(value); }

void u64AssignLowHigh(U64* value, uint32_t low, uint32_t high) { *value = U64{high, low}; }

void u64Copy(const U64* source, U64* destination) { *destination = *source; }

int32_t u64IsEqZero(const U64* value) { return value->high == 0 && value->low == 0; }
int32_t u64IsEq(const U64* a, const U64* b) { return Compare(*a, *b) == 0; }
int32_t u64IsNEq(const U64* a, const U64* b) { return Compare(*a, *b) != 0; }
int32_t u64IsGT(const U64* a, const U64* b) { return Compare(*a, *b) > 0; }
int32_t u64IsLT(const U64* a, const U64* b) { return Compare(*a, *b) < 0; }
int32_t u64IsGE(const U64* a, const U64* b) { return Compare(*a, *b) <= 0; }
int32_t u64IsLE(const U64* a, const U64* b) { return Compare(*a, *b) >= 0; }

// Each operation computes into a temporary first, so the result may alias an operand.
void u64Add(U64* result, const U64* a, const U64* b) { *result = Sum(*a, *b); }
void u64Subtract(U64* result, const U64* a, const U64* b) { *result = Difference(*a, *b); }
void u64Multiply(U64* result, const U64* a, const U64* b) { *result = Product(*a, *b); }
void u64AddUl(U64* result, const U64* a, uint32_t v) { *result = Sum(*a, U64{0, v}); }
void u64SubtractUl(U64* result, const U64* a, uint32_t v) { *result = Difference(*a, U64{0, v}); }
void u64MultiplyUl(U64* result, const U64* a, uint32_t v) { *result = Product(*a, U64{0, v}); }

double dU64DividedByU64(const U64* a, const U64* b) {
    const double dividend = qvtbx::U64ToDouble(a);
    const double divisor = qvtbx::U64ToDouble(b);
    return divisor == 0 ? dividend : dividend / divisor;
}

int32_t BKU64Copy(U64* destination, const U64* source) {
    *destination = *source;
    return 0;
}

int32_t BKU64Compare(int32_t test, const U64* a, const U64* b) {
    const int c = Compare(*a, *b);
    switch (static_cast<uint16_t>(test)) {
    case BKU64IsEq:
        return c == 0;
    case BKU64IsNEq:
        return c != 0;
    case BKU64IsGT:
        return c > 0;
    case BKU64IsLT:
        return c < 0;
    case BKU64IsGE:
        return c <= 0;
    case BKU64IsLE:
        return c >= 0;
    default:
        return kBadArgument;
    }
}

int32_t BKU64Add(const U64* a, const U64* b, U64* result) {
    const U64 sum = Sum(*a, *b);
    return StoreChecked(a, result, sum, Compare(sum, *a) < 0 || Compare(sum, *b) < 0);
}

int32_t BKU64Subtract(const U64* a, const U64* b, U64* result) {
    const U64 difference = Difference(*a, *b);
    return StoreChecked(a, result, difference, Compare(*b, *a) > 0);
}

int32_t BKU64Multiply(const U64* a, const U64* b, U64* result) {
    *result = FromNative(Native(*a) * Native(*b));
    return 0;
}

int32_t BKU64Divide(const U64* a, const U64* b, U64* result) {
    const uint64_t divisor = Native(*b);
    if (divisor != 0) {
        *result = FromNative(Native(*a) / divisor);
    }
    return 0;
}

} // extern "C"

namespace qvtbx {

double U64ToDouble(const U64* value) {
    return static_cast<double>(static_cast<long double>(value->high) * 4294967296.0L + value->low);
}

// The exact product; a double-precision product would drop low bits above 2^53.
int32_t U64FromProduct(U64* value, uint32_t x, uint32_t y) {
    *value = FromNative(uint64_t{x} * y);
    return 0;
}

int32_t U64ToNative(const U64* value, uint64_t* native) {
    *native = Native(*value);
    return 0;
}

int32_t U64FromNative(uint64_t native, U64* value) {
    *value = FromNative(native);
    return 0;
}

int32_t U64SetLowHigh(U64* value, uint32_t low, uint32_t high) {
    *value = U64{high, low};
    return 0;
}

int32_t U64Add(U64* result, const U64* a, const U64* b) {
    *result = Sum(*a, *b);
    return 0;
}

int32_t U64Subtract(U64* result, const U64* a, const U64* b) {
    *result = Difference(*a, *b);
    return 0;
}

} // namespace qvtbx

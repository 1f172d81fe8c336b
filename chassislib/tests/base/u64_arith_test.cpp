/*
 * Exercises the 64-bit values kept as a high and a low 32-bit word, in three layers: the older u64
 * functions, the newer BKU64 functions that answer a status, and the helpers in the qvtbx
 * namespace. The older arithmetic wraps silently, while the newer add and subtract answer -5 on
 * overflow. Argument order and the meaning of some comparisons differ between the layers, so a
 * call can't be moved from one to another by name alone. The last test looks the exported names up
 * in the loaded library.
 */
#include "base/u64_arith.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cmath>

namespace {

constexpr uint32_t kAll = 0xFFFFFFFFu;

// Takes the high word first, the reverse of u64AssignLowHigh and U64SetLowHigh.
U64 Make(uint32_t high, uint32_t low) { return U64{high, low}; }

void ExpectValue(const U64& v, uint32_t high, uint32_t low) {
    EXPECT_EQ(v.high, high);
    EXPECT_EQ(v.low, low);
}

TEST(U64Older, AssignAndConvert) {
    U64 r{};
    u64AssignLowHigh(&r, 5, 1);
    ExpectValue(r, 1, 5);
    EXPECT_EQ(dU64ToDouble(&r), 4294967296.0 + 5);
    U64 copy{};
    // The source comes first here; BKU64Copy below takes the destination first.
    u64Copy(&r, &copy);
    ExpectValue(copy, 1, 5);
    EXPECT_EQ(u64IsEqZero(&r), 0);
    const U64 zero{};
    EXPECT_EQ(u64IsEqZero(&zero), 1);
}

TEST(U64Older, WrappingArithmetic) {
    U64 r{};
    const U64 lowMax = Make(0, kAll), one = Make(0, 1), max = Make(kAll, kAll), zero{};
    u64Add(&r, &lowMax, &one);
    ExpectValue(r, 1, 0);
    u64Add(&r, &max, &one);
    ExpectValue(r, 0, 0);
    u64Subtract(&r, &zero, &one);
    ExpectValue(r, kAll, kAll);
    u64AddUl(&r, &max, 2);
    ExpectValue(r, 0, 1);
    u64SubtractUl(&r, &zero, 1);
    ExpectValue(r, kAll, kAll);

    const U64 big = Make(0, 0x80000000u), three = Make(0, 3);
    u64Multiply(&r, &big, &three);
    // 0x80000000 * 3 = 0x180000000: the high word gets 1 and the low word keeps 0x80000000.
    ExpectValue(r, 1, 0x80000000u);
    u64MultiplyUl(&r, &big, 3);
    ExpectValue(r, 1, 0x80000000u);
    // Cross terms that pass 2^64 are dropped.
    const U64 a = Make(0x12345678u, 0x9ABCDEF0u), b = Make(0x0FEDCBA9u, 0x87654321u);
    u64Multiply(&r, &a, &b);
    // Native unsigned multiplication keeps the product modulo 2^64, the same result the word-wise
    // product must reach.
    const uint64_t expected = 0x123456789ABCDEF0ull * 0x0FEDCBA987654321ull;
    ExpectValue(r, static_cast<uint32_t>(expected >> 32), static_cast<uint32_t>(expected));
}

TEST(U64Older, ResultMayBeFirstOperand) {
    // The result shares storage with an operand, so a function that stored one result word before
    // it had finished reading the operands would fail here.
    U64 a = Make(0, 0x80000000u);
    const U64 three = Make(0, 3);
    u64Multiply(&a, &a, &three);
    ExpectValue(a, 1, 0x80000000u);
    U64 b = Make(0, kAll);
    u64Add(&b, &b, &b);
    ExpectValue(b, 1, 0xFFFFFFFEu);
    U64 c = Make(1, 0);
    u64Subtract(&c, &c, &three);
    ExpectValue(c, 0, 0xFFFFFFFDu);
}

// u64IsGE answers "a <= b" and u64IsLE answers "a >= b", as callers have always relied on.
TEST(U64Older, Comparisons) {
    const U64 one = Make(0, 1), two = Make(0, 2), highOne = Make(1, 0);
    EXPECT_EQ(u64IsGE(&one, &two), 1);
    EXPECT_EQ(u64IsLE(&one, &two), 0);
    EXPECT_EQ(u64IsGE(&one, &one), 1);
    EXPECT_EQ(u64IsLE(&one, &one), 1);
    EXPECT_EQ(u64IsGT(&highOne, &two), 1);
    EXPECT_EQ(u64IsLT(&two, &highOne), 1);
    EXPECT_EQ(u64IsEq(&one, &one), 1);
    EXPECT_EQ(u64IsNEq(&one, &two), 1);
    EXPECT_EQ(u64IsNEq(&two, &one), 1);
    EXPECT_EQ(u64IsNEq(&two, &two), 0);
    // Low words compare unsigned.
    const U64 lowTop = Make(0, 0x80000000u);
    EXPECT_EQ(u64IsGT(&lowTop, &one), 1);
}

TEST(U64Older, DivisionAsDouble) {
    const U64 ten = Make(0, 10), four = Make(0, 4), zero{};
    EXPECT_DOUBLE_EQ(dU64DividedByU64(&ten, &four), 2.5);
    // A zero divisor gives the dividend back instead of infinity.
    EXPECT_DOUBLE_EQ(dU64DividedByU64(&ten, &zero), 10.0);
}

TEST(U64Newer, CompareTable) {
    const U64 one = Make(0, 1), two = Make(0, 2);
    struct Row {
        int32_t test;
        int32_t lessThan; // a=1, b=2
        int32_t equal;    // a=b=1
    };
    // The newer GE and LE keep the older sense: for a=1 and b=2, BKU64IsGE answers 1 and BKU64IsLE
    // answers 0. The pairs 1, 2 and 1, 1 are enough to tell the six tests apart.
    const Row rows[] = {{BKU64IsEq, 0, 1}, {BKU64IsNEq, 1, 0}, {BKU64IsGT, 0, 0},
                        {BKU64IsLT, 1, 0}, {BKU64IsGE, 1, 1},  {BKU64IsLE, 0, 1}};
    for (const Row& row : rows) {
        EXPECT_EQ(BKU64Compare(row.test, &one, &two), row.lessThan) << row.test;
        EXPECT_EQ(BKU64Compare(row.test, &one, &one), row.equal) << row.test;
        // Only the low 16 bits of the test code count.
        EXPECT_EQ(BKU64Compare(row.test | 0x10000, &one, &two), row.lessThan) << row.test;
    }
    // An unknown test code answers -5, which a caller can tell from a comparison that is false.
    EXPECT_EQ(BKU64Compare(7, &one, &two), -5);
    EXPECT_EQ(BKU64Compare(0, &one, &two), -5);
}

TEST(U64Newer, AddAndSubtractReportOverflow) {
    const U64 max = Make(kAll, kAll), one = Make(0, 1), two = Make(0, 2);
    U64 r = Make(9, 9);
    EXPECT_EQ(BKU64Add(&max, &one, &r), -5);
    ExpectValue(r, 0, 0); // wrapped sum stored
    // When the result is also the first operand, an overflow leaves it as it was; a separate
    // result receives the wrapped value.
    U64 a = max;
    EXPECT_EQ(BKU64Add(&a, &one, &a), -5);
    ExpectValue(a, kAll, kAll); // first operand as result keeps its value
    EXPECT_EQ(BKU64Add(&one, &two, &r), 0);
    ExpectValue(r, 0, 3);

    EXPECT_EQ(BKU64Subtract(&one, &two, &r), -5);
    ExpectValue(r, kAll, kAll);
    U64 b = one;
    EXPECT_EQ(BKU64Subtract(&b, &two, &b), -5);
    ExpectValue(b, 0, 1);
    EXPECT_EQ(BKU64Subtract(&two, &one, &r), 0);
    ExpectValue(r, 0, 1);
    // 2^32 - 1 borrows from the high word without going below zero, so the answer is 0.
    const U64 carry = Make(1, 0);
    EXPECT_EQ(BKU64Subtract(&carry, &one, &r), 0);
    ExpectValue(r, 0, kAll);
}

TEST(U64Newer, MultiplyDivideCopy) {
    U64 r{};
    const U64 ten = Make(0, 10), three = Make(0, 3), top = Make(0x80000000u, 0), two = Make(0, 2);
    EXPECT_EQ(BKU64Divide(&ten, &three, &r), 0);
    ExpectValue(r, 0, 3);
    EXPECT_EQ(BKU64Divide(&top, &two, &r), 0);
    ExpectValue(r, 0x40000000u, 0);
    // Division by zero answers 0 like a success and leaves the result unwritten, which the sevens
    // show.
    U64 untouched = Make(7, 7);
    const U64 zero{};
    EXPECT_EQ(BKU64Divide(&ten, &zero, &untouched), 0);
    ExpectValue(untouched, 7, 7);
    // 2^63 * 2 = 2^64 wraps to 0, and unlike add and subtract the multiplication still answers 0.
    EXPECT_EQ(BKU64Multiply(&top, &two, &r), 0);
    ExpectValue(r, 0, 0);
    EXPECT_EQ(BKU64Copy(&r, &ten), 0);
    ExpectValue(r, 0, 10);
}

TEST(U64Helpers, ExactProductAndNative) {
    U64 r{};
    // 0xFFFFFFFF squared exceeds 2^53: a double product would lose its low bits.
    EXPECT_EQ(qvtbx::U64FromProduct(&r, kAll, kAll), 0);
    // (2^32 - 1)^2 = 2^64 - 2^33 + 1, which is 0xFFFFFFFE in the high word and 1 in the low one.
    ExpectValue(r, 0xFFFFFFFEu, 0x00000001u);
    EXPECT_EQ(qvtbx::U64FromProduct(&r, 123456789u, 987654321u), 0);
    uint64_t native = 0;
    EXPECT_EQ(qvtbx::U64ToNative(&r, &native), 0);
    EXPECT_EQ(native, 123456789ull * 987654321ull);
    EXPECT_EQ(qvtbx::U64FromNative(0x0102030405060708ull, &r), 0);
    ExpectValue(r, 0x01020304u, 0x05060708u);
    EXPECT_EQ(qvtbx::U64SetLowHigh(&r, 2, 1), 0);
    EXPECT_EQ(qvtbx::U64ToDouble(&r), 4294967298.0);
    const U64 one = Make(0, 1);
    EXPECT_EQ(qvtbx::U64Add(&r, &r, &one), 0);
    ExpectValue(r, 1, 3);
    EXPECT_EQ(qvtbx::U64Subtract(&r, &r, &one), 0);
    ExpectValue(r, 1, 2);
}

TEST(U64Exports, ResolvedByNameWithCLinkage) {
    void* handle = dlopen("libqvtbxw32.so", RTLD_NOW | RTLD_NOLOAD);
    ASSERT_NE(handle, nullptr) << dlerror();
    // dlsym looks for the plain name, so an export that lost its C linkage would be missing under
    // it.
    for (const char* name :
         {"dU64ToDouble",  "u64AssignLowHigh", "u64Copy",     "u64IsEqZero",  "u64IsEq",
          "u64IsNEq",      "u64IsGT",          "u64IsLT",     "u64IsGE",      "u64IsLE",
          "u64Add",        "u64Subtract",      "u64Multiply", "u64AddUl",     "u64SubtractUl",
          "u64MultiplyUl", "dU64DividedByU64", "BKU64Copy",   "BKU64Compare", "BKU64Add",
          "BKU64Subtract", "BKU64Multiply",    "BKU64Divide"}) {
        EXPECT_NE(dlsym(handle, name), nullptr) << name;
    }
    dlclose(handle);
}

} // namespace

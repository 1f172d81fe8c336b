// Copied table cells: their archive bytes and the blocks a paste refuses.
#include "test_setup/table_rows.h"

#include <gtest/gtest.h>

#include <cstring>

namespace wickmere_test {
namespace {

using namespace wickmere;

// Builds one copied cell as a row and gives it a range of its own, so the same RandomRange can
// serve several rows; a null range leaves the cell without one. The tests add such rows to a
// CMyObList, turn the list into bytes with Serialize and read it back with Load, either unchanged
// or with the bytes altered.
std::unique_ptr<CMyObj> Row(int32_t r, int32_t c, double value, const RandomRange* range) {
    CopiedCell cell;
    cell.value = value;
    if (range != nullptr) {
        cell.range = std::make_unique<RandomRange>(*range);
    }
    auto row = std::make_unique<CMyObj>();
    row->Set(r, c, cell);
    return row;
}

TEST(TableRows, NumbersAndEmptiesTake16BytesRandomCells26WithMaxFirstAndNoSeed) {
    const RandomRange range{96, 50000, 1, {}, 777};
    CMyObList list;
    list.AddTail(Row(1, 2, kCopiedRandom, &range));
    // Only a value of kCopiedRandom brings its range along, so this row takes 16 bytes and not 26.
    list.AddTail(Row(3, 1, 1518, &range)); // a number keeps no range
    list.AddTail(Row(4, 1, kCopiedEmpty, nullptr));
    const std::vector<uint8_t> bytes = list.Serialize();
    // Four bytes of count, then 26 + 16 + 16 for the rows: 62 in all.
    ASSERT_EQ(bytes.size(), 4u + 26 + 16 + 16);
    const std::vector<uint8_t> first(bytes.begin() + 4, bytes.begin() + 30);
    EXPECT_EQ(first,
              (std::vector<uint8_t>{0x01, 0,    0,    0,    0x02, 0, 0, 0,    0, 0, 0, 0,    0,
                                    0,    0xF0, 0xBF, 0x50, 0xC3, 0, 0, 0x60, 0, 0, 0, 0x01, 0}));

    const std::optional<CMyObList> back = CMyObList::Load(bytes);
    ASSERT_TRUE(back);
    ASSERT_EQ(back->GetCount(), 3u);
    const RandomRange* read = (*back)[0].Range();
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->min, 96);
    EXPECT_EQ(read->max, 50000);
    EXPECT_EQ(read->unit, 1);
    // The row went in with seed 777; the seed is not written, so it reads back as 0.
    EXPECT_EQ(read->seed, 0);
    EXPECT_EQ((*back)[1].Value(), 1518);
    EXPECT_EQ((*back)[1].Range(), nullptr);
    EXPECT_EQ((*back)[2].Value(), kCopiedEmpty);

    int32_t r = 0;
    int32_t c = 0;
    CopiedCell out;
    (*back)[0].Get(r, c, out);
    EXPECT_EQ(r, 1);
    EXPECT_EQ(c, 2);
    ASSERT_NE(out.range, nullptr);
    EXPECT_EQ(out.range->max, 50000);
}

TEST(TableRows, BlocksThatCannotHoldTheirCountGiveNothing) {
    const RandomRange range{64, 1518, 0, {}, 0};
    CMyObList list;
    list.AddTail(Row(1, 1, 64, nullptr));
    list.AddTail(Row(2, 1, kCopiedRandom, &range));
    const std::vector<uint8_t> good = list.Serialize();
    // Overwrites the leading four-byte count in a copy and leaves the row bytes as they are, so
    // the count and the data disagree.
    const auto withCount = [&](int32_t count) {
        std::vector<uint8_t> b = good;
        std::memcpy(b.data(), &count, sizeof count);
        return b;
    };
    const struct {
        const char* what;
        std::vector<uint8_t> block;
    } cases[] = {
        {"no count", {1, 0}},
        {"negative count", withCount(-1)},
        {"a count of millions", withCount(0x7FFFFFFF)},
        {"one row more than the bytes", withCount(3)},
        {"a random row cut in its range", std::vector<uint8_t>(good.begin(), good.end() - 4)},
    };
    // Load must refuse the whole block in each case. The good block holds two rows, so a count of
    // 3 asks for bytes that are not there, and a random row without its last four bytes is
    // incomplete.
    for (const auto& c : cases) {
        EXPECT_FALSE(CMyObList::Load(c.block)) << c.what;
    }
    // Bytes after the counted rows are ignored, so a block longer than its contents still loads
    // two rows.
    std::vector<uint8_t> padded = good;
    padded.resize(good.size() + 100, 0);
    ASSERT_TRUE(CMyObList::Load(padded));
    EXPECT_EQ(CMyObList::Load(padded)->GetCount(), 2u);
    // A count of zero gives an empty list, which differs from the missing result a refused block
    // gives.
    const std::optional<CMyObList> none = CMyObList::Load(withCount(0));
    ASSERT_TRUE(none);
    EXPECT_TRUE(none->IsEmpty());
}

} // namespace
} // namespace wickmere_test

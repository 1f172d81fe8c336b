// Rows of the detail exports: a CSV line with every field in order, quoted where it must be,
// and an HTML row of the fields that hold text.
#include "host/results/dao_base_set.h"

#include <gtest/gtest.h>

#include <vector>

namespace host_test {
namespace {

TEST(CsvRowTest, JoinsQuotedFieldsAndEndsTheLine) {
    const std::vector<std::string> fields = {"Flow a", "", "1,5", "say \"hi\"", "2"};
    const std::string line =
        host::CsvRow(static_cast<int32_t>(fields.size()), [&](int32_t c) { return fields[c]; });
    EXPECT_EQ(line, "Flow a,,\"1,5\",\"say \"\"hi\"\"\",2\n");
    EXPECT_EQ(host::CsvRow(1, [](int32_t) { return std::string(); }), "\n");
}

TEST(HtmlDetailRowTest, LeavesOutEmptyFieldsAndBoldsTheName) {
    const std::vector<std::string> fields = {"a<b", "", "1&2"};
    EXPECT_EQ(host::HtmlDetailRow(static_cast<int32_t>(fields.size()),
                                  [&](int32_t c) { return fields[c]; }),
              "<TR>\n<TD align=\"left\"><b>a&lt;b</b></TD>\n<TD align=\"right\">1&amp;2</TD>\n"
              "</TR>\n");
}

} // namespace
} // namespace host_test

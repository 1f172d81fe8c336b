// Rows of the detail exports: a CSV line with every field in order, quoted where it must be,
// and an HTML row of the fields that hold text.
#include "host/views/detail_export_writer.h"
#include "host/views/grid_page_writer.h"

#include <gtest/gtest.h>

#include <vector>

namespace host_test {
namespace {

TEST(CsvRowTest, JoinsQuotedFieldsAndEndsTheLine) {
    const std::vector<std::string> fields = {"Flow a", "", "1,5", "say \"hi\"", "2"};
    EXPECT_EQ(host::CsvLine(fields, "\n"), "Flow a,,\"1,5\",\"say \"\"hi\"\"\",2\n");
    EXPECT_EQ(host::CsvLine({std::string()}, "\n"), "\n");
}

TEST(HtmlDetailRowTest, LeavesOutEmptyFieldsAndBoldsTheName) {
    const std::vector<std::string> fields = {"a<b", "", "1&2"};
    const int32_t columns[] = {0, 1, 2};
    EXPECT_EQ(host::HtmlRecordRow(fields, columns, 0),
              "<TR>\n<TD align=\"left\"><b>a&lt;b</b></TD>\n<TD align=\"right\">1&amp;2</TD>\n"
              "</TR>\n");
}

} // namespace
} // namespace host_test

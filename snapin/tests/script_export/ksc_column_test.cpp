// The column tables: widths from the longest cell, padded rows, and the title rows.
#include "script_export/ksc_export.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace wickmere::ksc {
namespace {

TEST(KscColumnTest, WidthsAreLongestCellPlusTwo) {
    RowList rows = {" `#`name`\n", " `1`portA`\n"};
    KscColumnAligner aligner;
    EXPECT_EQ(aligner.Align(rows, kKscDelimiter), 2);
    EXPECT_EQ(aligner.Widths(), (std::vector<int>{3, 3, 7, 2}));
    EXPECT_EQ(rows[0], "   #  name\n");
    EXPECT_EQ(rows[1], "   1  portA\n");
}

TEST(KscColumnTest, ExtraFieldsEmptyRowsAndUnclosedText) {
    RowList rows = {" `a`\n", "", " `bb`ccc`dd`dropped", "x"};
    KscColumnAligner aligner;
    aligner.Align(rows, kKscDelimiter);
    EXPECT_EQ(aligner.Widths(), (std::vector<int>{3, 4, 5, 4}));
    EXPECT_EQ(rows[0], "   a\n");
    EXPECT_EQ(rows[1], "");
    EXPECT_EQ(rows[2], "   bb  ccc  dd\n");
    EXPECT_EQ(rows[3], "\n");

    RowList none;
    EXPECT_EQ(aligner.Align(none, kKscDelimiter), 0);
    EXPECT_EQ(aligner.Widths(), (std::vector<int>{3, 4, 5, 4})); // an empty list keeps them
}

TEST(KscColumnTest, OtherDelimiterAndUndelimitedFirstRow) {
    RowList rows = {"abc", "x|y\n"};
    KscColumnAligner aligner;
    aligner.Align(rows, '|');
    EXPECT_EQ(aligner.Widths(), (std::vector<int>{5, 3}));
    EXPECT_EQ(rows[1], "x    y\n");
}

std::vector<std::string> Cells(const std::string& row, char delimiter) {
    std::vector<std::string> cells;
    std::string cell;
    for (char c : row) {
        if (c == delimiter || c == '\n') {
            cells.push_back(cell);
            cell.clear();
        } else {
            cell += c;
        }
    }
    return cells;
}

TEST(KscColumnTest, TitleRows) {
    RowList rows = {"stale"};
    EXPECT_EQ(CKSCExport::FlowTableHeader(rows, kKscDelimiter), 2);
    ASSERT_EQ(rows.size(), 2u);
    for (const auto& row : rows) {
        const auto cells = Cells(row, kKscDelimiter);
        EXPECT_EQ(cells.front(), " ");
        EXPECT_EQ(cells.size(), 23u); // the leading cell, 21 titles, the empty tail cell
    }
    EXPECT_EQ(Cells(rows[0], kKscDelimiter)[2], "EndPt");
    EXPECT_EQ(Cells(rows[1], kKscDelimiter)[14], "Enable*:SkpAddr*");

    CKSCExport exporter;
    EXPECT_EQ(exporter.PortTableHeader(rows, ';'), 1);
    auto normal = Cells(rows[0], ';');
    EXPECT_EQ(normal.size(), 22u);
    EXPECT_NE(std::find(normal.begin(), normal.end(), "IFaceType:Idx"), normal.end());
    EXPECT_NE(std::find(normal.begin(), normal.end(), "Rx VLAN E-Type"), normal.end());

    exporter.SetRsvpMode(true);
    exporter.PortTableHeader(rows, kKscDelimiter);
    auto rsvp = Cells(rows[0], kKscDelimiter);
    EXPECT_EQ(rsvp.size(), 20u);
    EXPECT_EQ(std::find(rsvp.begin(), rsvp.end(), "IFaceType:Idx"), rsvp.end());
    EXPECT_EQ(std::find(rsvp.begin(), rsvp.end(), "Rx VLAN E-Type"), rsvp.end());

    CKSCExport::AtmPortTableHeader(rows, kKscDelimiter);
    EXPECT_EQ(rows[0], " `#`H:S:P`Index`StrtPct`Step`Spd`Burst`IPv4Addr`IPv4Gateway`IPv4Netmask`"
                       "IdleCellVec`Name`\n");
    CKSCExport::PosPortTableHeader(rows, kKscDelimiter);
    EXPECT_EQ(Cells(rows[0], kKscDelimiter)[7], "SetName");
    CKSCExport::WanPortTableHeader(rows, kKscDelimiter);
    EXPECT_EQ(rows, (RowList{" `#`\n"}));
}

} // namespace
} // namespace wickmere::ksc

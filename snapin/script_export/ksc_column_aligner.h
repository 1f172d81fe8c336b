#pragma once

#include <string>
#include <vector>

namespace wickmere::ksc {

using RowList = std::vector<std::string>;

// The cell separator of every table row the script writers build.
inline constexpr char kKscDelimiter = '`';

// Turns rows of delimited cells into fixed-width columns: each column is as wide as its longest
// cell plus two.
class KscColumnAligner {
public:
    int Align(RowList& rows, char delimiter);
    const std::vector<int>& Widths() const { return m_widths; }

private:
    void ComputeWidths(const RowList& rows);
    void PadRows(RowList& rows) const;

    char m_delimiter = kKscDelimiter;
    std::vector<int> m_widths;
};

} // namespace wickmere::ksc

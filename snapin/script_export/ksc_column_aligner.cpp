#include "script_export/ksc_column_aligner.h"

#include <string_view>

namespace wickmere::ksc {

namespace {

constexpr int kColumnGap = 2;

// The fields of a row, each closed by the delimiter or a line feed; text after the last closing
// character is no field.
std::vector<std::string_view> Fields(std::string_view row, char delimiter) {
    std::vector<std::string_view> fields;
    std::size_t start = 0;
    for (std::size_t i = 0; i < row.size(); ++i) {
        if (row[i] == delimiter || row[i] == '\n') {
            fields.push_back(row.substr(start, i - start));
            start = i + 1;
        }
    }
    return fields;
}

} // namespace

int KscColumnAligner::Align(RowList& rows, char delimiter) {
    m_delimiter = delimiter;
    ComputeWidths(rows);
    PadRows(rows);
    return static_cast<int>(rows.size());
}

void KscColumnAligner::ComputeWidths(const RowList& rows) {
    if (rows.empty())
        return;
    m_widths.clear();
    const auto first = Fields(rows.front(), m_delimiter);
    if (first.empty())
        m_widths.push_back(static_cast<int>(rows.front().size()) + kColumnGap);
    for (auto field : first)
        m_widths.push_back(static_cast<int>(field.size()) + kColumnGap);
    for (std::size_t r = 1; r < rows.size(); ++r) {
        const auto fields = Fields(rows[r], m_delimiter);
        for (std::size_t k = 0; k < fields.size(); ++k) {
            if (k >= m_widths.size())
                m_widths.push_back(1);
            const int length = static_cast<int>(fields[k].size());
            if (length + 1 >= m_widths[k])
                m_widths[k] = length + kColumnGap;
        }
    }
}

void KscColumnAligner::PadRows(RowList& rows) const {
    for (auto& row : rows) {
        if (row.empty())
            continue;
        std::string aligned;
        const auto fields = Fields(row, m_delimiter);
        for (std::size_t k = 0; k < fields.size(); ++k) {
            aligned += fields[k];
            const int width = k < m_widths.size() ? m_widths[k] : 0;
            const int pad = width - static_cast<int>(fields[k].size());
            if (pad > 0)
                aligned.append(static_cast<std::size_t>(pad), ' ');
        }
        while (!aligned.empty() && aligned.back() == ' ')
            aligned.pop_back();
        aligned += '\n';
        row = std::move(aligned);
    }
}

} // namespace wickmere::ksc

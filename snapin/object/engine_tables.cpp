// The snap-in object's engine set-up tables: the effective frame-size list, the custom load
// and frame-length tables and the custom frame table.
#include "core/engine_tables.h"

#include "object/wickmere_in.h"

namespace wickmere {

namespace {

constexpr int32_t kMessageOk = 0;
constexpr int32_t kEmptyLoad = -2;
constexpr int32_t kRandomLoad = -1;

// Cell rules of the two tables: which cells are left out and which carry a random record.
struct LoadCells {
    using Source = tagCustomLoadData;
    using Cell = FlowLoadCell;
    static constexpr const char* kCountError = "WickmereIn::SetupCustomLoadTable(): Memory error!";
    static constexpr const char* kRowError =
        "WickmereIn::SetupCustomLoadTable(): Memory allocation error!";
    static bool Empty(const Source& s) { return int32_t(s.load) == kEmptyLoad; }
    static bool Random(const Source& s) { return int32_t(s.load) == kRandomLoad; }
    static void Fill(Cell& cell, const Source& s, const RandomRange* random) {
        cell.load = s.load;
        cell.rateBlock = random;
    }
};

struct LengthCells {
    using Source = tagFrameLenData;
    using Cell = FlowFrameSizeCell;
    static constexpr const char* kCountError = "WickmereIn::SetupFrameLenTable(): Memory error!";
    static constexpr const char* kRowError =
        "WickmereIn::SetupFrameLenTable(): Memory allocation error!";
    static bool Empty(const Source& s) { return s.frameSize == tagFrameLenData::kEmptySize; }
    static bool Random(const Source& s) { return s.frameSize == tagFrameLenData::kRandomSize; }
    static void Fill(Cell& cell, const Source& s, const RandomRange* random) {
        cell.frameLength = s.frameSize;
        // The engine reads the minimum and maximum, the record's first two words.
        cell.randomRange = random != nullptr ? reinterpret_cast<const uint32_t*>(random) : nullptr;
    }
};

} // namespace

bool CWickmereIn::FillFrameSizeTable(FlowStepTables& table) {
    table.automationValues = nullptr;
    table.automationValueCount = 0;
    if (setup_.Parameters().test.frameSizeAutomation == 0) {
        return true;
    }
    setup_.BuildFrameSizeList();
    if (setup_.Tables().frameSizes.empty()) {
        return true;
    }
    if (!m_engineTables.Allocate(m_engineTables.frameSizes, setup_.Tables().frameSizes.size())) {
        return false;
    }
    m_engineTables.frameSizes = setup_.Tables().frameSizes;
    table.automationValues = m_engineTables.frameSizes.data();
    table.automationValueCount = int32_t(setup_.Tables().frameSizes.size());
    return true;
}

template <class Rules, class Table>
bool CWickmereIn::BuildCellRows(const Table& source, EngineCellRows<typename Rules::Cell>& rows,
                                const typename Rules::Cell* const*& pointers,
                                const uint32_t*& counts, uint32_t& rowCount) {
    rows.Clear();
    pointers = nullptr;
    counts = nullptr;
    rowCount = 0;
    const size_t n = source.sequences.size();
    int32_t answer = 0;
    const auto refuse = [&](const char* text) {
        rows.Clear();
        if (m_pLoomhall != nullptr) {
            m_pLoomhall->ShowMessageBox(text, &answer, kMessageOk);
        }
        return false;
    };
    if (!m_engineTables.Allocate(rows.counts, n)) {
        return refuse(Rules::kCountError);
    }
    if (!m_engineTables.Allocate(rows.pointers, n) || !m_engineTables.Allocate(rows.rows, n)) {
        return refuse(Rules::kRowError);
    }
    for (size_t r = 0; r < n; ++r) {
        const auto& cells = source.sequences[r];
        size_t used = 0;
        for (const auto& cell : cells) {
            used += Rules::Empty(cell) ? 0 : 1;
        }
        if (used == 0) {
            continue;
        }
        if (!m_engineTables.Allocate(rows.rows[r], used)) {
            return refuse(Rules::kRowError);
        }
        size_t k = 0;
        for (const auto& cell : cells) {
            if (Rules::Empty(cell)) {
                continue;
            }
            const RandomRange* random = nullptr;
            if (Rules::Random(cell)) {
                rows.randomCopies.push_back(
                    std::make_unique<RandomRange>(cell.random ? *cell.random : RandomRange{}));
                random = rows.randomCopies.back().get();
            }
            Rules::Fill(rows.rows[r][k++], cell, random);
        }
        rows.counts[r] = uint32_t(used);
        rows.pointers[r] = rows.rows[r].data();
    }
    pointers = rows.pointers.data();
    counts = rows.counts.data();
    rowCount = uint32_t(n);
    return true;
}

bool CWickmereIn::SetupCustomLoadTable(FlowStepTables& table) {
    if (setup_.Parameters().test.steppedLoading == 1) {
        return true;
    }
    return BuildCellRows<LoadCells>(setup_.Tables().customLoads, m_engineTables.loads,
                                    table.loadRows, table.loadCellCounts, table.loadRowCount);
}

void CWickmereIn::FreeCustomLoadTable(FlowStepTables& table) {
    if (setup_.Parameters().test.steppedLoading == 1) {
        return;
    }
    m_engineTables.loads.Clear();
    table.loadRows = nullptr;
    table.loadCellCounts = nullptr;
    table.loadRowCount = 0;
}

bool CWickmereIn::SetupFrameLenTable(FlowStepTables& table) {
    if (setup_.Parameters().test.frameLenTabeling != 1) {
        return true;
    }
    return BuildCellRows<LengthCells>(setup_.Tables().frameLengths, m_engineTables.frameLengths,
                                      table.frameSizeRows, table.frameSizeCellCounts,
                                      table.frameSizeRowCount);
}

void CWickmereIn::FreeFrameLenTable(FlowStepTables& table) {
    if (setup_.Parameters().test.frameLenTabeling != 1) {
        return;
    }
    m_engineTables.frameLengths.Clear();
    table.frameSizeRows = nullptr;
    table.frameSizeCellCounts = nullptr;
    table.frameSizeRowCount = 0;
}

bool CWickmereIn::BuildCustomFrameTable(FlowCustomFrames& table) {
    table.entries = nullptr;
    table.count = 0;
    if (setup_.Tables().customFrames.empty()) {
        return true;
    }
    const size_t n = setup_.Tables().customFrames.size();
    if (!m_engineTables.Allocate(m_engineTables.customFrames, n) ||
        !m_engineTables.Allocate(m_engineTables.customFrameBytes, n)) {
        FreeCustomFrameTable(table);
        return false;
    }
    for (size_t i = 0; i < n; ++i) {
        const tagCustomFrameHdr& frame = *setup_.Tables().customFrames[i];
        if (!m_engineTables.Allocate(m_engineTables.customFrameBytes[i], frame.bytes.size())) {
            FreeCustomFrameTable(table);
            return false;
        }
        m_engineTables.customFrameBytes[i] = frame.bytes;
        m_engineTables.customFrames[i].bytes = m_engineTables.customFrameBytes[i].data();
        m_engineTables.customFrames[i].length = uint16_t(frame.length);
    }
    table.entries = m_engineTables.customFrames.data();
    table.count = uint16_t(n);
    return true;
}

void CWickmereIn::FreeCustomFrameTable(FlowCustomFrames& table) {
    m_engineTables.customFrames.clear();
    m_engineTables.customFrameBytes.clear();
    table.entries = nullptr;
    table.count = 0;
}

} // namespace wickmere

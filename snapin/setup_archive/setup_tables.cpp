#include "setup_archive/setup_tables.h"

#include "setup_archive/setup_versions.h"

#include <algorithm>

namespace wickmere {

namespace {

namespace v = setup_versions;

constexpr uint64_t kIntBytes = 4;
constexpr uint64_t kDoubleBytes = 8;
constexpr uint64_t kUsagePairBytes = 2 * kIntBytes;
// Size, share (a float in old archives), minimum, maximum and usage count.
constexpr uint64_t kMinImixFrameBytes = 4 * kIntBytes + 4;
constexpr uint64_t kMinImixTableBytes = 1 + kIntBytes;
constexpr uint64_t kCustomFrameHeadBytes = 2 + kIntBytes;
// The most sequences the load and frame-length tables' dialogs make.
constexpr uint64_t kMostTableRows = 100;

void WriteRandom(ArchiveCodec& codec, const RandomRange* random) {
    const RandomRange r = random != nullptr ? *random : RandomRange{};
    codec.Write(r.min);
    codec.Write(r.max);
    codec.Write(r.unit);
    codec.Write(r.seed);
}

std::unique_ptr<RandomRange> ReadRandom(ArchiveCodec& codec) {
    auto r = std::make_unique<RandomRange>();
    r->min = codec.Read<int32_t>();
    r->max = codec.Read<int32_t>();
    r->unit = codec.Read<int16_t>();
    r->seed = codec.Read<int32_t>();
    return r;
}

// The per-row word list and byte list, each as a collection count and its elements.
template <class Table> void WriteRowLists(ArchiveCodec& codec, const Table& table) {
    codec.WriteCount(uint32_t(table.usedRows.size()));
    for (const uint16_t word : table.usedRows) {
        codec.Write(word);
    }
    codec.WriteCount(uint32_t(table.randomSequence.size()));
    for (const uint8_t byte : table.randomSequence) {
        codec.Write(byte);
    }
}

template <class Table> void ReadRowLists(ArchiveCodec& codec, Table& table) {
    table.usedRows.resize(codec.CheckCount(codec.ReadCount(), UINT32_MAX, sizeof(uint16_t)));
    for (uint16_t& word : table.usedRows) {
        word = codec.Read<uint16_t>();
    }
    table.randomSequence.resize(codec.CheckCount(codec.ReadCount(), UINT32_MAX, 1));
    for (uint8_t& byte : table.randomSequence) {
        byte = codec.Read<uint8_t>();
    }
    table.anyRandom = 0;
    for (const uint8_t byte : table.randomSequence) {
        table.anyRandom = byte != 0 ? 1 : table.anyRandom;
    }
}

bool Marked(const std::vector<uint16_t>& words, size_t row) {
    return row < words.size() && words[row] != 0;
}

// The marked rows' cells must fit the bytes left; rows beyond the word list hold nothing, and
// no more of them are taken than the test set-up's tables ever have columns.
template <class Table>
void CheckRows(ArchiveCodec& codec, const Table& table, int32_t rows, int32_t cells,
               uint64_t cellBytes) {
    if (rows < 0 || cells < 0) {
        throw ArchiveError("The set-up archive holds a table of negative size.");
    }
    uint64_t marked = 0;
    for (size_t row = 0; row < table.usedRows.size() && row < size_t(rows); ++row) {
        marked += Marked(table.usedRows, row) ? 1 : 0;
    }
    codec.CheckCount(marked * uint64_t(cells), UINT32_MAX, cellBytes);
    codec.CheckCount(uint64_t(rows), std::max<uint64_t>(table.usedRows.size(), kMostTableRows), 0);
}

// The cells of the rows a table marks as used, `cells` of each row, in row order; a row shorter
// than that gives null for the cells it lacks.
template <class Table, class WriteCell>
void WriteMarkedSequences(const Table& table, int32_t cells, const WriteCell& writeCell) {
    for (size_t row = 0; row < table.sequences.size(); ++row) {
        if (!Marked(table.usedRows, row)) {
            continue;
        }
        const auto& sequence = table.sequences[row];
        for (size_t c = 0; c < size_t(cells); ++c) {
            writeCell(c < sequence.size() ? &sequence[c] : nullptr);
        }
    }
}

// The table's `rows` rows, those it marks as used read with `cells` cells each.
template <class Table, class ReadCell>
void ReadMarkedSequences(Table& table, int32_t rows, int32_t cells, const ReadCell& readCell) {
    table.iterations = cells;
    table.sequences.resize(size_t(rows));
    for (size_t row = 0; row < size_t(rows); ++row) {
        if (!Marked(table.usedRows, row)) {
            continue;
        }
        auto& sequence = table.sequences[row];
        sequence.resize(size_t(cells));
        for (auto& cell : sequence) {
            readCell(cell);
        }
    }
}

} // namespace

uint32_t ReadIntCount(ArchiveCodec& codec, uint64_t elementBytes) {
    const int32_t stored = codec.Read<int32_t>();
    if (stored < 0) {
        throw ArchiveError("The set-up archive holds a negative count.");
    }
    return codec.CheckCount(uint64_t(stored), INT32_MAX, elementBytes);
}

void WriteImixTables(ArchiveCodec& codec, const ImixTables& tables) {
    codec.Write(int32_t(tables.size()));
    for (const auto& table : tables) {
        codec.WriteText(table->name);
        codec.Write(int32_t(table->steps.size()));
        for (const auto& step : table->steps) {
            codec.Write(step->frameSize);
            codec.Write(step->share);
            codec.Write(step->randomMin);
            codec.Write(step->randomMax);
            codec.Write(int32_t(step->useCounts.size()));
            for (const auto& [port, flows] : step->useCounts) {
                codec.Write(port);
                codec.Write(flows);
            }
        }
    }
}

ImixTables ReadImixTables(ArchiveCodec& codec) {
    ImixTables tables;
    const uint32_t count = ReadIntCount(codec, kMinImixTableBytes);
    for (uint32_t t = 0; t < count; ++t) {
        auto table = std::make_unique<ImixTable>(false);
        table->name = codec.ReadText();
        const uint32_t frames = ReadIntCount(codec, kMinImixFrameBytes);
        for (uint32_t f = 0; f < frames; ++f) {
            auto step = std::make_unique<ImixStep>();
            step->owner = table.get();
            step->frameSize = codec.Read<int32_t>();
            step->share =
                codec.Version() >= v::k0400093 ? codec.Read<double>() : double(codec.Read<float>());
            step->randomMin = codec.Read<int32_t>();
            step->randomMax = codec.Read<int32_t>();
            const uint32_t uses = ReadIntCount(codec, kUsagePairBytes);
            for (uint32_t u = 0; u < uses; ++u) {
                const int32_t port = codec.Read<int32_t>();
                step->useCounts[port] = codec.Read<int32_t>();
            }
            table->steps.push_back(std::move(step));
        }
        tables.push_back(std::move(table));
    }
    return tables;
}

void WriteCustomLoadTable(ArchiveCodec& codec, const CustomLoadTable& table, int32_t stepCount) {
    WriteRowLists(codec, table);
    const int32_t cells = table.iterations;
    codec.Write(table.SequenceCount());
    codec.Write(cells);
    codec.Write(stepCount);
    WriteMarkedSequences(table, cells, [&codec](const tagCustomLoadData* cell) {
        const double load = cell != nullptr ? cell->load : tagCustomLoadData::kEmptyLoad;
        codec.Write(load);
        if (load == tagCustomLoadData::kRandomLoad) {
            WriteRandom(codec, cell->random.get());
        }
    });
}

CustomLoadTable ReadCustomLoadTable(ArchiveCodec& codec, int32_t& stepCount) {
    CustomLoadTable table;
    ReadRowLists(codec, table);
    const int32_t rows = codec.Read<int32_t>();
    const int32_t cells = codec.Read<int32_t>();
    stepCount = codec.Read<int32_t>();
    CheckRows(codec, table, rows, cells, kDoubleBytes);
    ReadMarkedSequences(table, rows, cells, [&codec](tagCustomLoadData& cell) {
        cell.load = codec.Read<double>();
        if (cell.load == tagCustomLoadData::kRandomLoad) {
            cell.random = ReadRandom(codec);
        }
    });
    return table;
}

void WriteFrameLenTable(ArchiveCodec& codec, const FrameLenTable& table) {
    WriteRowLists(codec, table);
    const int32_t cells = table.iterations;
    codec.Write(table.SequenceCount());
    codec.Write(cells);
    WriteMarkedSequences(table, cells, [&codec](const tagFrameLenData* cell) {
        const uint32_t size = cell != nullptr ? cell->frameSize : tagFrameLenData::kEmptySize;
        codec.Write(int32_t(size));
        if (size == tagFrameLenData::kRandomSize) {
            WriteRandom(codec, cell->random.get());
        }
    });
}

FrameLenTable ReadFrameLenTable(ArchiveCodec& codec) {
    FrameLenTable table;
    ReadRowLists(codec, table);
    const int32_t rows = codec.Read<int32_t>();
    const int32_t cells = codec.Read<int32_t>();
    CheckRows(codec, table, rows, cells, kIntBytes);
    ReadMarkedSequences(table, rows, cells, [&codec](tagFrameLenData& cell) {
        cell.frameSize = codec.Read<uint32_t>();
        if (cell.frameSize == tagFrameLenData::kRandomSize) {
            cell.random = ReadRandom(codec);
        }
    });
    return table;
}

void WriteRateSequences(ArchiveCodec& codec, const RateSequenceTable& table) {
    codec.Write(int32_t(table.sequences.size()));
    for (const auto& sequence : table.sequences) {
        codec.Write(int32_t(sequence.size()));
        for (const double value : sequence) {
            codec.Write(value);
        }
    }
}

RateSequenceTable ReadRateSequences(ArchiveCodec& codec) {
    RateSequenceTable table;
    table.sequences.resize(ReadIntCount(codec, kIntBytes));
    for (auto& sequence : table.sequences) {
        sequence.resize(ReadIntCount(codec, kDoubleBytes));
        for (double& value : sequence) {
            value = codec.Read<double>();
        }
    }
    return table;
}

void WriteCustomFrames(ArchiveCodec& codec, const CustomFrames& frames) {
    codec.Write(int32_t(frames.size()));
    for (const auto& frame : frames) {
        codec.Write(uint16_t(frame->bytes.size()));
        codec.WriteBytes(frame->bytes.data(), frame->bytes.size());
        codec.Write(int32_t(frame->name.size()));
        codec.WriteBytes(frame->name.data(), frame->name.size());
    }
}

CustomFrames ReadCustomFrames(ArchiveCodec& codec) {
    CustomFrames frames;
    const uint32_t count = ReadIntCount(codec, kCustomFrameHeadBytes);
    for (uint32_t i = 0; i < count; ++i) {
        auto frame = std::make_unique<tagCustomFrameHdr>();
        const uint16_t length = codec.Read<uint16_t>();
        frame->bytes.resize(codec.CheckCount(length, UINT16_MAX, 1));
        codec.ReadBytes(frame->bytes.data(), frame->bytes.size());
        frame->length = length;
        frame->name.resize(ReadIntCount(codec, 1));
        codec.ReadBytes(frame->name.data(), frame->name.size());
        frames.push_back(std::move(frame));
    }
    return frames;
}

} // namespace wickmere

// Three grid levels: lines, under each line its channels, under each channel its circuits. A
// framed channel shows one row per circuit, a point-to-point one a single row of settings, and
// a plain one has nothing to show and cannot be expanded. Every grid fills itself from the
// records when it is made.
#pragma once

#include "ui/core/grid_model.h"

#include <vector>

namespace samples {

enum class LinkKind { Framed, PointToPoint, Plain };

struct ChannelRecord {
    LinkKind kind;
    int32_t circuits;
};

struct LineRecord {
    std::vector<ChannelRecord> channels;
};

class CircuitGrid : public tbxui::GridModel {
public:
    explicit CircuitGrid(std::vector<LineRecord>& lines);
    ~CircuitGrid() override;
    static int32_t alive();
    int32_t serial() const { return serial_; } // 1, 2, ... in the order the grids are made

protected:
    void onInitialUpdate() override;

private:
    std::vector<LineRecord>& lines_;
    int32_t serial_;
};

class ChannelGrid : public tbxui::GridModel {
public:
    explicit ChannelGrid(std::vector<LineRecord>& lines);
    // As the page does when a channel's kind changes: the row's circuit grid is made again,
    // and only kinds with something to show can be expanded.
    void setKind(int32_t r, LinkKind kind);
    const std::vector<int32_t>& changedChildren() const { return changed_; }

protected:
    void onInitialUpdate() override;
    void onChildGridChanged(int32_t r) override { changed_.push_back(r); }

private:
    std::vector<LineRecord>& lines_;
    std::vector<int32_t> changed_;
};

class LineGrid : public tbxui::GridModel {
public:
    explicit LineGrid(std::vector<LineRecord>& lines);
    const std::vector<int32_t>& changedChildren() const { return changed_; }

protected:
    void onChildGridChanged(int32_t r) override { changed_.push_back(r); }

private:
    std::vector<int32_t> changed_;
};

} // namespace samples

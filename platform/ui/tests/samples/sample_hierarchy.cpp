#include "samples/sample_hierarchy.h"

#include <string>

namespace samples {

using namespace tbxui;

namespace {

int32_t circuitGridsAlive = 0;
int32_t circuitGridsMade = 0;

} // namespace

CircuitGrid::CircuitGrid(std::vector<LineRecord>& lines)
    : lines_(lines), serial_(++circuitGridsMade) {
    ++circuitGridsAlive;
}

CircuitGrid::~CircuitGrid() { --circuitGridsAlive; }

int32_t CircuitGrid::alive() { return circuitGridsAlive; }

void CircuitGrid::onInitialUpdate() {
    const LineRecord& line = lines_.at(size_t(parentGrid()->parentRow() - 1));
    const ChannelRecord& channel = line.channels.at(size_t(parentRow() - 1));
    const bool framed = channel.kind == LinkKind::Framed;
    GridUpdateLock lock(*this);
    setColCount(framed ? 3 : 5);
    setRowCount(framed ? channel.circuits : 1);
    setValue(0, 1, framed ? "DLCI" : "Magic");
    for (int32_t r = 1; r <= rowCount(); ++r) {
        setValue(r, 0, (framed ? "PVC" : "PPP") + std::to_string(r));
    }
}

ChannelGrid::ChannelGrid(std::vector<LineRecord>& lines) : lines_(lines) {
    setChildGridFactory([&lines](int32_t) { return std::make_unique<CircuitGrid>(lines); });
}

void ChannelGrid::onInitialUpdate() {
    const LineRecord& line = lines_.at(size_t(parentRow() - 1));
    GridUpdateLock lock(*this);
    setColCount(2);
    setRowCount(int32_t(line.channels.size()));
    setValue(0, 1, "Link");
    for (int32_t r = 1; r <= rowCount(); ++r) {
        setValue(r, 0, "Ch" + std::to_string(r));
        setExpandEnabled(r, line.channels[size_t(r - 1)].kind != LinkKind::Plain);
    }
}

void ChannelGrid::setKind(int32_t r, LinkKind kind) {
    lines_.at(size_t(parentRow() - 1)).channels.at(size_t(r - 1)).kind = kind;
    setExpandEnabled(r, kind != LinkKind::Plain);
    recreateChildGrid(r);
}

LineGrid::LineGrid(std::vector<LineRecord>& lines) {
    setChildGridFactory([&lines](int32_t) { return std::make_unique<ChannelGrid>(lines); });
    GridUpdateLock lock(*this);
    setColCount(2);
    setRowCount(int32_t(lines.size()));
    setValue(0, 1, "Clock");
    for (int32_t r = 1; r <= rowCount(); ++r) {
        setValue(r, 0, "Line " + std::to_string(r));
    }
}

} // namespace samples

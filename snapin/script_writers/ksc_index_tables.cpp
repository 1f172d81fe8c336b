// The tables of the "index" section that ports and flows name: fill patterns, load lists per
// port, frame-size lists, rate lists per flow, IMIX definitions with each port's shares, explicit
// routes and the path sets of the MPLS flows.
#include "core/imix.h"
#include "core/lsp_store.h"
#include "object/wickmere_in.h"
#include "script_export/ksc_export.h"

#include <algorithm>
#include <cstdio>

namespace wickmere::ksc {

namespace {

// Turns the tables of a loaded setup into text lines, a name followed by its values, and hands
// them to m_sink. Names are built from a port index, a list position or a path number (fillPort2,
// ldPort2, fz1, rate1, IMIX0, xr3), so leaving out an unusable entry does not renumber those after
// it. FillLineWritten and LoadListWritten decide whether a port gets a line, and the port rows ask
// the same two methods, which keeps a row from naming a line that is not there. In the MPLS part a
// negative label stands for a path set.
constexpr const char* kPlainFill = "0000";
constexpr int kBreakEvery = 5;
constexpr int kTitleLoadColumns = 4;
constexpr double kRandomLoad = tagCustomLoadData::kRandomLoad;

// The unit words of a rate list by its code; a code outside the table has none.
constexpr const char* kRateUnits[] = {"%PortLoad", "Mbps", "Kbps", "bps", "fps"};
constexpr int kPercentUnit = 0;

// Strips backslashes and line feeds as well as spaces, so a list that ends exactly on a line break
// loses its dangling continuation and indent. TrimSpaces must not be swapped for it in mid-list,
// since earlier breaks have to stay.
void TrimTail(std::string& text) {
    while (!text.empty() && (text.back() == ' ' || text.back() == '\\' || text.back() == '\n'))
        text.pop_back();
}

void TrimSpaces(std::string& text) {
    while (!text.empty() && text.back() == ' ')
        text.pop_back();
}

// Always seven decimals: a share of 12.5 reads 12.5000000. Text beyond 63 characters would be cut
// off by snprintf.
std::string RealText7(double value) {
    char text[64];
    std::snprintf(text, sizeof text, "%0.7f", value);
    return text;
}

std::string StepSize(const ImixStep& step) {
    // A random step has no single size, so its bounds stand in: 64 and 1518 give "64:1518".
    if (step.frameSize == kRandomFrameSize)
        return std::to_string(step.randomMin) + ":" + std::to_string(step.randomMax);
    return std::to_string(step.frameSize);
}

int StepUseOn(const ImixStep& step, int port) {
    // A port missing from the map counts as zero uses; find leaves the map unchanged, which the
    // const step requires.
    const auto it = step.useCounts.find(port);
    return it != step.useCounts.end() ? it->second : 0;
}

bool MplsOn(const CFlowData& flow) { return flow.IsMplsFlow() || flow.mplsFlag != 0; }

// The top label of the flow's own stack (the highest entry), or none.
bool TopLabel(const CFlowData& flow, int32_t& label) {
    // A count larger than the label array is treated like an empty stack, which keeps the index
    // below in bounds.
    if (flow.labelCount == 0 || flow.labelCount > flow.labels.size())
        return false;
    // Entries count from zero, so with three labels the top one is labels[2].
    label = flow.labels[flow.labelCount - 1u].label;
    return true;
}

// "Iter1  Iter2 ..." after a title's name, one per iteration.
std::string IterationTitle(const char* name, int iterations) {
    std::string title = std::string("#") + "   " + name;
    // Zero or negative iterations leave a title with the name alone.
    for (int k = 1; k <= iterations; ++k)
        title += "  Iter" + std::to_string(k);
    return title + "\n";
}

} // namespace

// The port must be active, have an entry and hold a pattern of whole bytes other than the plain
// fill. PortLine relies on this same answer before it names "fillPort", so a new condition belongs
// here and not in WriteFillPatterns.
bool CKSCExport::FillLineWritten(int port) const {
    if (!PortActive(port) || setup_->Ports().entries[static_cast<std::size_t>(port)] == nullptr)
        return false;
    const std::string pattern =
        setup_->Ports().entries[static_cast<std::size_t>(port)]->BackgroundPattern();
    return pattern != kPlainFill && !pattern.empty() && pattern.size() % 2 == 0;
}

// True when the port's loadMode is a valid index of a load list that has cells. Under stepped
// loading it is false for all ports, so no load lines appear.
bool CKSCExport::LoadListWritten(int port) const {
    if (setup_->Parameters().test.steppedLoading != 0 || !PortActive(port) ||
        setup_->Ports().entries[static_cast<std::size_t>(port)] == nullptr)
        return false;
    const int32_t list = setup_->Ports().entries[static_cast<std::size_t>(port)]->engine.loadMode;
    const auto& sequences = setup_->Tables().customLoads.sequences;
    // The negative test comes first because the index is cast to an unsigned type afterwards; -1
    // would otherwise become a huge position.
    return list >= 0 && list < static_cast<int32_t>(sequences.size()) &&
           !sequences[static_cast<std::size_t>(list)].empty();
}

// A pattern of odd length or none leaves its own port without a line; later ports keep theirs.
void CKSCExport::WriteFillPatterns() {
    for (int p = 0; p < PortCount(); ++p) {
        if (!FillLineWritten(p))
            continue;
        const std::string pattern =
            setup_->Ports().entries[static_cast<std::size_t>(p)]->BackgroundPattern();
        std::string line = "   fill   fillPort" + std::to_string(p) + "  ";
        // Takes two hex digits at a time: "A1B2C3" becomes "A1 B2 C3 ".
        for (std::size_t k = 0; k + 1 < pattern.size(); k += 2)
            line += pattern.substr(k, 2) + " ";
        m_sink.Write(line + "\n");
    }
}

std::string CKSCExport::LoadTableHeader() const {
    const int iterations = setup_->Tables().customLoads.iterations;
    // Without iterations there is no title at all, unlike the frame-size table, which keeps its
    // name column.
    return iterations != 0 ? IterationTitle("name", iterations) : "";
}

void CKSCExport::WriteLoadTable() {
    const CustomLoadTable& table = setup_->Tables().customLoads;
    m_sink.Write(LoadTableHeader());
    // A negative count is raised to zero before the cast; as an unsigned number it would let the
    // loop run to the end of the cells.
    const auto iterations = static_cast<std::size_t>(std::max(table.iterations, 0));
    for (int p = 0; p < PortCount(); ++p) {
        if (!LoadListWritten(p))
            continue;
        // loadMode can be used as an index without a further check because LoadListWritten has
        // already tested its range.
        const auto list = static_cast<std::size_t>(
            setup_->Ports().entries[static_cast<std::size_t>(p)]->engine.loadMode);
        const std::vector<tagCustomLoadData>& cells = table.sequences[list];
        std::string line = "   loads   ldPort" + std::to_string(p) + "    ";
        // Cells past the iteration count are left out, and a list shorter than that count simply
        // ends early.
        for (std::size_t k = 0; k < iterations && k < cells.size(); ++k) {
            const tagCustomLoadData& cell = cells[k];
            // The run leaves an empty cell out of the port's loads; so does the script.
            if (cell.load == tagCustomLoadData::kEmptyLoad) {
                continue;
            }
            if (cell.load != kRandomLoad) {
                line += FormatReal(cell.load) + "   ";
            } else if (cell.random != nullptr) {
                // Leaves a mark on the exporter that a random load range has been written; fixed
                // loads do not set it.
                loadListRates = true;
                line += FormatUnsigned(static_cast<uint32_t>(cell.random->min)) + ":" +
                        FormatUnsigned(static_cast<uint32_t>(cell.random->max)) + "   ";
            }
        }
        m_sink.Write(line + "\n");
    }
    m_sink.Write("\n");
}

std::string CKSCExport::FrameSizeTableHeader() const {
    return IterationTitle("Name", setup_->Tables().frameLengths.iterations);
}

void CKSCExport::WriteFrameSizeTable() {
    const FrameLenTable& table = setup_->Tables().frameLengths;
    m_sink.Write(FrameSizeTableHeader());
    const auto iterations = static_cast<std::size_t>(std::max(table.iterations, 0));
    for (std::size_t r = 0; r < table.sequences.size(); ++r) {
        const std::vector<tagFrameLenData>& cells = table.sequences[r];
        if (cells.empty())
            continue;
        // The name counts from one over all lists, including empty ones: if the second list is
        // empty, the lines are fz1 and fz3.
        std::string line = "   framesizes   fz" + std::to_string(r + 1) + "    ";
        for (std::size_t k = 0; k < iterations && k < cells.size(); ++k) {
            const tagFrameLenData& cell = cells[k];
            // The run leaves an empty cell out of the flow's sizes; so does the script.
            if (cell.frameSize == tagFrameLenData::kEmptySize)
                continue;
            if (cell.frameSize != tagFrameLenData::kRandomSize)
                line += FormatUnsigned(cell.frameSize) + "   ";
            else if (cell.random != nullptr)
                line += std::to_string(cell.random->min) + ":" + std::to_string(cell.random->max) +
                        "   ";
        }
        m_sink.Write(line + "\n");
    }
    m_sink.Write("\n");
}

void CKSCExport::WriteRateTable() {
    const auto& lists = setup_->Tables().rateRows.sequences;
    if (setup_->Tables().rateRowsOption == 0 || lists.empty())
        return;
    std::string title = "#" + Spaces(11) + "Name" + Spaces(7);
    const int loadLists = setup_->Tables().customLoads.SequenceCount();
    for (int k = 1; k <= loadLists; ++k) {
        title += "LoadIter" + std::to_string(k);
        if (k > kTitleLoadColumns) {
            title += "  .......  LoadIter" + std::to_string(loadLists);
            break;
        }
        title += Spaces(11);
    }
    m_sink.Write(title + "\n");
    for (std::size_t k = 0; k < lists.size(); ++k) {
        const std::vector<double>& list = lists[k];
        // The first cell holds the unit code, so a list needs at least two cells to contain a
        // rate.
        if (list.size() < 2)
            continue;
        std::string line = "FlowRates   rate" + std::to_string(k + 1) + Spaces(5);
        // The indent is as wide as the name part, so continued rates line up under the first one.
        const std::string indent = Spaces(static_cast<int>(line.size()));
        const auto unit = static_cast<long long>(list[0]);
        const char* unitText = unit >= 0 && unit < static_cast<long long>(std::size(kRateUnits))
                                   ? kRateUnits[unit]
                                   : "";
        for (std::size_t j = 1; j < list.size(); ++j) {
            // Percentages keep their fraction, while the other units are cut to whole numbers: the
            // list {1, 10.7, 20} gives 10 Mbps and 20 Mbps.
            line += unit == kPercentUnit
                        ? FormatReal(list[j])
                        : FormatUnsigned(static_cast<uint32_t>(static_cast<long long>(list[j])));
            line += std::string(" ") + unitText + Spaces(5);
            // j starts at one, so the break falls after the 5th, 10th and 15th rate. The column
            // spaces go first, leaving one space before the backslash.
            if (j % kBreakEvery == 0) {
                TrimSpaces(line);
                line += " \\\n" + indent;
            }
        }
        TrimTail(line);
        m_sink.Write(line + "\n\n");
    }
    m_sink.Write("\n\n");
}

// Gives each definition its position in the table as its number. WriteImixDefinitions names its
// lines by the same position, so the table must not be reordered between the two.
int CKSCExport::NumberImixDefinitions() {
    auto& tables = setup_->Tables().imix;
    for (std::size_t n = 0; n < tables.size(); ++n)
        tables[n]->number = static_cast<int32_t>(n);
    return static_cast<int>(tables.size());
}

std::string CKSCExport::ImixTableHeader() {
    return "# keyword   IMIX name   (FrmSize or MinRand:MaxRand):PktPercent\n";
}

void CKSCExport::WriteImixTables() {
    if (setup_->Tables().imix.empty())
        return;
    m_sink.Write(ImixTableHeader());
    WriteImixDefinitions();
    WritePortImixShares();
    m_sink.Write("\n");
}

void CKSCExport::WriteImixDefinitions() {
    for (std::size_t n = 0; n < setup_->Tables().imix.size(); ++n) {
        const ImixTable& table = *setup_->Tables().imix[n];
        std::string line = "  IMIX" + Spaces(6) + "IMIX" + std::to_string(n) + Spaces(7);
        const std::string indent = Spaces(static_cast<int>(line.size()));
        int entry = 0;
        for (const auto& step : table.steps) {
            if (step == nullptr)
                continue;
            line += StepSize(*step) + ":" + RealText7(step->share);
            // Counts the steps written, not the slots, so a null step does not shorten a row of
            // five.
            line += ++entry % kBreakEvery == 0 ? " \\\n" + indent : "   ";
        }
        TrimTail(line);
        m_sink.Write(line + "\n\n");
    }
}

// Builds the port's line from the active IMIX flows that transmit on it. The definitions argument
// is a divisor and must be above zero, which WritePortImixShares checks before calling. Returns an
// empty text if no flow qualifies.
std::string CKSCExport::ImixShareLine(int port, int definitions) const {
    std::string line;
    std::string indent;
    double total = 0;
    int written = 0;
    for (int i = 0; i < FlowCount(); ++i) {
        const CFlowData& flow = *setup_->Flows().flows[static_cast<std::size_t>(i)];
        if (flow.active == 0 || flow.imixFlag == 0 || flow.txPort != port ||
            flow.imixStep == nullptr || !setup_->IsFlowInActiveGroup(i))
            continue;
        if (written == 0) {
            line = "  IMIX" + Spaces(6) + "imix_" + std::to_string(port) + Spaces(6);
            indent = Spaces(static_cast<int>(line.size()));
        }
        const ImixStep& step = *flow.imixStep;
        const int sharing = StepUseOn(step, port);
        // Flows using one step on this port split its share, and the definitions in use on the
        // port split it again: 40 percent with two flows and two definitions gives 40 / 2 / 2 =
        // 10. A step with no recorded use keeps its full share, which also avoids dividing by
        // zero.
        const double share = sharing == 0 ? step.share : step.share / sharing / definitions;
        total += share;
        line += StepSize(step) + ":" + RealText7(share);
        line += ++written % kBreakEvery == 0 ? "\\\n" + indent : "   ";
    }
    if (written == 0)
        return "";
    // The trailing break has to go before the total is appended, or the total would land on a
    // continuation line of its own.
    TrimTail(line);
    return line + "   #Total = " + RealText7(total) + "%\n";
}

void CKSCExport::WritePortImixShares() {
    for (int p = 0; p < PortCount(); ++p) {
        if (!PortActive(p))
            continue;
        int definitions = 0;
        for (const auto& table : setup_->Tables().imix) {
            for (const auto& step : table->steps) {
                if (step != nullptr && StepUseOn(*step, p) > 0) {
                    ++definitions;
                    // One step in use is enough; leaving the inner loop here counts a definition
                    // once however many of its steps the port uses.
                    break;
                }
            }
        }
        if (definitions > 0)
            m_sink.Write(ImixShareLine(p, definitions));
    }
}

// Looks at the first flowCount flows and writes a route for those whose top label points to a path
// with an enabled explicit route. The caller owns titleWritten, so the title stays written once
// across several calls that pass the same flag.
void CKSCExport::WriteExplicitRoutes(int flowCount, bool& titleWritten) {
    for (int i = 0; i < flowCount && i < FlowCount(); ++i) {
        const CFlowData& flow = *setup_->Flows().flows[static_cast<std::size_t>(i)];
        int32_t label = 0;
        if (!MplsOn(flow) || !TopLabel(flow, label) || label >= 0)
            continue;
        // Label -3 means path set 3, stored at index 2. Widening before the negation keeps the
        // lowest 32-bit value from overflowing, and the label is below zero here, so set - 1
        // cannot wrap.
        const auto set = static_cast<std::size_t>(-static_cast<int64_t>(label));
        if (set > setup_->Paths().size() || setup_->Paths()[set - 1] == nullptr)
            continue;
        const CLSPStore& path = *setup_->Paths()[set - 1];
        if (path.explicitRouteEnabled == 0 || path.hops.empty())
            continue;
        const int hops = static_cast<int>(path.hops.size());
        if (!titleWritten) {
            // The title is sized by the hop count of the first route written; later routes do not
            // change it.
            WriteLspSetHeader(0, hops);
            titleWritten = true;
        }
        WriteExplicitRoute(hops, path, static_cast<int>(set));
    }
}

void CKSCExport::WriteExplicitRoute(int hopCount, const CLSPStore& path, int setIndex) {
    std::string line = "  xr  xr" + std::to_string(setIndex);
    for (int k = 0; k < hopCount && k < static_cast<int>(path.hops.size()); ++k) {
        const CHop* hop = path.hops[static_cast<std::size_t>(k)].get();
        if (hop == nullptr)
            continue;
        line += "  " + hop->hopIp + "/" + std::to_string(hop->networkPrefix) + ":" +
                std::to_string(hop->strict);
    }
    m_sink.Write(line + "\n");
}

void CKSCExport::WriteFlowLspSets() {
    // One slot per flow, zero until used. Zero matches no set, because a set number is at least
    // one.
    std::vector<int64_t> written(static_cast<std::size_t>(FlowCount()), 0);
    for (int i = 0; i < FlowCount(); ++i) {
        const CFlowData& flow = *setup_->Flows().flows[static_cast<std::size_t>(i)];
        if (!MplsOn(flow))
            continue;
        const int count = std::min<int>(flow.labelCount, static_cast<int>(flow.labels.size()));
        // Goes from the top of the stack down; labels of zero or more are plain values and name no
        // set.
        for (int k = count - 1; k >= 0; --k) {
            const int32_t label = flow.labels[static_cast<std::size_t>(k)].label;
            if (label >= 0)
                continue;
            const int64_t set = -static_cast<int64_t>(label);
            // Compares with the slots of earlier flows, so a set recorded there is not written
            // again for this flow.
            if (std::find(written.begin(), written.begin() + i, set) != written.begin() + i)
                continue;
            WriteLspSets(label);
            written[static_cast<std::size_t>(i)] = set;
        }
    }
}

} // namespace wickmere::ksc

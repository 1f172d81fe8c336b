/*
 * Fills the test sheets of the results workbook in three phases: the heading with its step rows,
 * the block of run parameters, and the measured values of a step. The column layout is walked
 * twice, once for headings and once for values, and both walks ask reverseShown() whether a pair
 * takes one column or two. Port texts come from the card type and, for some cards, from the model
 * name in the port list. Writing goes through the workbook's current sheet, so a sheet is selected
 * first; the writers of parameters and values put the earlier one back.
 */
#include "benchgui/results/results_sheets.h"

#include "benchgui/results/progress_log.h"

#include "tbx/ck/conversions.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <stdexcept>
#include <string_view>

namespace benchgui {

namespace {

// Card type codes as PortStructure::iType holds them; PortAttributeText() turns a code that is not
// listed here into an empty text.
constexpr int16_t kCardActive = 1;
constexpr int16_t kCardFastX = 3;
constexpr int16_t kCardTokenRing = 4;
constexpr int16_t kCardL3 = 6;
constexpr int16_t kCardGigabit = 8;
constexpr int16_t kCardAtmSignaling = 9;
constexpr int16_t kCardFrameRelay = 10;
constexpr double kPercentScale = 100.0;
constexpr double kBitsPerKilobit = 1000.0;
// The log sheet is cleared with kClearValues from row 2, the report sheet with kClearAll from row
// 1.
constexpr int32_t kClearValues = 1;
constexpr int32_t kClearAll = 3;

struct ModelText {
    std::string_view model;
    const char* text;
};
// Searched by substring in this order. No model text here is part of another, so the order does
// not matter yet; a longer name that contains a shorter one would have to stand before it.
constexpr std::array<ModelText, 7> kAtmRates = {{{"Zeta-520", "155M"},
                                                 {"Zeta-490", "25M"},
                                                 {"Zeta-530", "622M"},
                                                 {"Zeta-470", "1.544M"},
                                                 {"Zeta-480", "2.048M"},
                                                 {"Zeta-500", "34M"},
                                                 {"Zeta-510", "45M"}}};
// gigabitText() treats these models and those of kThreeSpeedGigabit alike: the speed level picks
// one of three texts.
constexpr std::array<std::string_view, 5> kDualMediaModels = {
    "Delta-270A", "Delta-260A", "Delta-250A", "Delta-240A", "Delta-230A"};
constexpr std::array<std::string_view, 5> kThreeSpeedGigabit = {
    "Delta-180", "Delta-170", "Delta-360", "Delta-200", "Delta-370"};

// The match is case-sensitive and may lie anywhere in the text, so a model name with a prefix or
// suffix is still recognised.
bool contains(const std::string& text, std::string_view part) {
    return text.find(part) != std::string::npos;
}
template <size_t N>
bool containsAny(const std::string& text, const std::array<std::string_view, N>& parts) {
    return std::any_of(parts.begin(), parts.end(),
                       [&](std::string_view p) { return contains(text, p); });
}

// Port indexes count from 1, so index 1 is element 0. Zero, a negative index or one past the list
// throws std::out_of_range; the lower bound is tested first because a negative value cast to
// size_t would turn huge. The reference points into the caller's list and lives as long as that
// does.
const PortInfo& listed(const PortInfoList& ports, int16_t portIndex) {
    if (portIndex < 1 || size_t(portIndex) > ports.size()) {
        throw std::out_of_range("port index");
    }
    return ports[size_t(portIndex - 1)];
}

// Named models are tested first and the rest fall through to "1GB ", whatever the level. For a
// Delta-180, level 0 gives "10 M ", 1 gives "100M " and 2 gives "1GB ".
std::string gigabitText(const std::string& model, int16_t speed) {
    if (contains(model, "Omega-460B")) {
        return speed == 0 ? "100M " : "1GB ";
    }
    if (contains(model, "Delta-190")) {
        return speed == 0 ? "10 M " : "100M ";
    }
    if (containsAny(model, kThreeSpeedGigabit) || containsAny(model, kDualMediaModels)) {
        return speed == 0 ? "10 M " : speed == 1 ? "100M " : "1GB ";
    }
    return "1GB ";
}

// The format and the value both go to the active cell, so the cell must be selected before either
// is set.
void number(tbxui::Workbook& book, int32_t row, int32_t col, std::string_view pattern, double v) {
    book.setActiveCell(row, col);
    book.setNumberFormat(std::string(pattern));
    book.setNumber(v);
}
void text(tbxui::Workbook& book, int32_t row, int32_t col, std::string_view t) {
    book.setTextAt(row, col, t);
}

// Decides whether a pair has a second column for the way back. Throughput needs both the setup
// flag and a bidirectional run, frame loss and back-to-back need the flag alone, and latency has
// no such column. pairColumns() and WriteStepResults() both rely on this answer; if they differed,
// values would land under the wrong headings.
bool reverseShown(const TestSetup& setup, const RunState& run) {
    const bool bidirection = setup.TestParams.Bidirection != 0;
    switch (setup.TestType) {
    case kThroughput:
        return bidirection && run.BidirectionalRun != kFalse;
    case kFrameLoss:
    case kBack2Back:
        return bidirection;
    default:
        return false;
    }
}

// With custom sizes the loss limits belong to the table, so a flag tells whether they are defined;
// otherwise a single percentage above zero switches the limit on.
bool acceptableLossInUse(const TestSetup& setup) {
    return setup.UseCustomSizes != kFalse ? setup.CustomLossDefined != kFalse
                                          : setup.TestAcceptableLoss > 0;
}

const char* forwardUnit(int32_t test) {
    switch (test) {
    case kThroughput:
        return " (pks/sec)";
    case kLatency:
        return " (us)-CT";
    case kFrameLoss:
        return " (%)";
    default:
        return "    Burst Size (frames)";
    }
}
// Differs from the forward unit for back-to-back alone, where the forward heading spells out the
// burst size.
const char* reverseUnit(int32_t test) {
    return test == kBack2Back ? " (frames)" : forwardUnit(test);
}

const char* titleOf(const TestSetup& setup) {
    switch (setup.TestType) {
    case kThroughput:
        return acceptableLossInUse(setup) ? "Acceptable Loss Throughput Test" : "Throughput Test";
    case kLatency:
        return "Latency Test";
    case kFrameLoss:
        return "Packet Loss Test";
    default:
        return "Back to Back Test";
    }
}

// Called when the setup asks for both directions. A throughput run that is not bidirectional still
// gets the one-card note, and so does latency, with the mode appended when MeasurantMode is set.
std::string noteOf(const TestSetup& setup, const RunState& run) {
    constexpr char kOneCard[] = "** Measure on one receiving card only";
    switch (setup.TestType) {
    case kThroughput:
        return run.BidirectionalRun != kFalse ? "" : kOneCard;
    case kLatency:
        return setup.TestParams.MeasurantMode != 0
                   ? std::string(kOneCard) + "    Mode: Measurant Comp. Mode"
                   : kOneCard;
    default:
        return "Bi-directional test";
    }
}

// Must agree with the columns testSheetHeading() fills. Two columns for size and rate, the pair
// columns and one closing column make n + 3, or 2n + 3 with both directions. Latency has two
// blocks of n and an extra average, hence 2n + 4.
int32_t columnCount(const TestSetup& setup, const PortSetup& portSetup, const RunState& run) {
    const int32_t n = portSetup.PairCount;
    int32_t count = 0;
    if (setup.TestParams.Bidirection != 0 && setup.TestType != kLatency) {
        count = setup.TestType == kThroughput && run.BidirectionalRun == kFalse ? n + 3 : 2 * n + 3;
    } else {
        count = setup.TestType == kLatency ? 2 * n + 4 : n + 3;
    }
    // Five pairs in both directions need 13 columns; three pairs need 9 and are raised to
    // kMinSheetColumns, which is 11.
    return std::max(count, kMinSheetColumns);
}

// Leaves the given sheet selected, which ConfigSheetHeading() uses for the column heading that
// follows. With `keep` the sheet is still selected and extended, but its contents stay.
void clearSheet(tbxui::Workbook& book, int32_t sheet, int32_t firstRow, int32_t kind, bool keep) {
    book.setCurrentSheet(sheet);
    // The range below ends at lastRow(), so the sheet is extended first to let the clearing reach
    // down to the last possible row.
    book.setLastRow(tbxui::kWorkbookMaxRow);
    if (!keep) {
        book.clearRange(firstRow, 1, book.lastRow(), book.lastCol(), kind);
    }
}

// The pair's heading columns in rows 8 and 9 from `col`; answers the next free column.
int32_t pairColumns(const TestSetup& setup, const PortSetup& portSetup, const RunState& run,
                    const PortInfoList& ports, tbxui::Workbook& book, const PortPairStruct& pair,
                    int32_t col) {
    // The four texts are made before the first cell is written, so a port index that throws leaves
    // no half-written pair behind.
    const std::string tx = GetPortLabel(listed(ports, pair.TxPort.iPortIndex));
    const std::string rx = GetPortLabel(listed(ports, pair.RxPort.iPortIndex));
    const std::string txText = PortAttributeText(portSetup, ports, pair.TxPort);
    const std::string rxText = PortAttributeText(portSetup, ports, pair.RxPort);
    text(book, kHeadingRow, col, tx + " to " + rx + forwardUnit(setup.TestType));
    text(book, kAttributeRow, col, txText + "-" + rxText);
    ++col;
    if (reverseShown(setup, run)) {
        text(book, kHeadingRow, col, rx + " to " + tx + reverseUnit(setup.TestType));
        text(book, kAttributeRow, col, rxText + "-" + txText);
        ++col;
    }
    return col;
}

// Takes over `col` as the next free column and hands it back the same way. With two pairs, columns
// 3 and 4 hold the pairs, the average goes to 5, the store-and-forward block to 6 and 7, and the
// closing heading to 8, which matches 2n + 4.
void latencyColumns(const TestSetup& setup, const PortSetup& portSetup, const PortInfoList& ports,
                    tbxui::Workbook& book, int32_t& col) {
    text(book, kHeadingRow, col++, "Average (CT)");
    PortPairStruct pair{};
    for (int32_t i = 0; i < portSetup.PairCount; ++i, ++col) {
        // The block keeps its width when store-and-forward is off: the cells are blanked and `col`
        // still advances. `pair` is read only after GetPortPair() has answered true.
        if (setup.TestParams.ShowStoreForwardLatency == 0 || !GetPortPair(portSetup, i, pair)) {
            text(book, kHeadingRow, col, "");
            text(book, kAttributeRow, col, "");
            continue;
        }
        text(book, kHeadingRow, col,
             GetPortLabel(listed(ports, pair.TxPort.iPortIndex)) + " to " +
                 GetPortLabel(listed(ports, pair.RxPort.iPortIndex)) + " (us)-S&F");
        text(book, kAttributeRow, col,
             PortAttributeText(portSetup, ports, pair.TxPort) + "-" +
                 PortAttributeText(portSetup, ports, pair.RxPort));
    }
}

// The default branch serves latency, whose last column stays blank unless store-and-forward values
// are shown.
const char* closingHeading(const TestSetup& setup) {
    switch (setup.TestType) {
    case kThroughput:
    case kBack2Back:
        return "Total";
    case kFrameLoss:
        return "Average";
    default:
        return setup.TestParams.ShowStoreForwardLatency != 0 ? "Average (S&F)" : "";
    }
}

// One data row per step of the run, from row 10; answers the number of rows written.
int32_t stepRows(const TestSetup& setup, tbxui::Workbook& book) {
    // Starts on the attribute row and is advanced before each write, so it holds the last row
    // written and the difference at the end is the row count.
    int32_t row = kAttributeRow;
    const bool throughput = setup.TestType == kThroughput;
    // Custom throughput rows leave column 2 as it was; range rows show the initial rate there.
    auto rates = [&](int16_t size, double init, double max, double step, bool range) {
        // Counting in hundredths of a percent keeps rounding out of the loop: ten additions of 0.1
        // do not give exactly 1, while 0.1 scaled to 10 adds up to exactly 100. From 10 to 100 in
        // steps of 10 this makes ten rows; an initial rate above the maximum makes none.
        for (double c = init * kPercentScale; c <= max * kPercentScale; c += step * kPercentScale) {
            ++row;
            number(book, row, 1, "####0", size);
            if (range || !throughput) {
                number(book, row, 2, range ? "####0.00" : "##0.00", c / kPercentScale);
            }
            // Throughput gets one row per frame size, since its rate column shows the passed rate
            // instead of the rates tried.
            if (throughput) {
                return;
            }
        }
    };
    const size_t t = size_t(setup.TestType);
    if (setup.UseCustomSizes != kFalse) {
        const CustomSizeTable rows = setup.customTable(setup.TestType);
        // The stored number of sizes is limited to the table, so a count that is negative or too
        // large cannot index outside it.
        const int32_t used = std::clamp<int32_t>(setup.CustomNumberSizes, 0, kCustomRows);
        for (int32_t r = 0; r < used; ++r) {
            const CustomSizeEntry& e = rows[size_t(r)];
            // A step of zero would keep the loop in rates() from ending; the branch for size
            // ranges guards both of its steps for the same reason.
            if (e.StepRate <= 0) {
                continue;
            }
            rates(e.FrameSize, e.InitRate, e.MaxRate, e.StepRate, false);
        }
    } else if (setup.StepPacketSize > 0 && setup.TestStepPercent[t] > 0) {
        // The maximum is written only if a step hits it: 64 to 1518 in steps of 500 gives 64, 564
        // and 1064. With ten rates each that makes 30 rows, or 3 for throughput.
        for (int32_t size = tbx::ck::cInt(double(setup.MinPacketSize)); size <= setup.MaxPacketSize;
             size += setup.StepPacketSize) {
            rates(int16_t(size), setup.TestInitialRate[t], setup.TestMaxRate[t],
                  setup.TestStepPercent[t], true);
        }
    }
    return row - kAttributeRow;
}

void testSheetHeading(const TestSetup& setup, const PortSetup& portSetup, const RunState& run,
                      const PortInfoList& ports, tbxui::Workbook& book) {
    // The test type doubles as the sheet number, so the caller checks its range beforehand.
    book.setCurrentSheet(setup.TestType);
    text(book, 2, 6, titleOf(setup));
    // In a run set up for one direction the cell keeps the text it already had.
    if (setup.TestParams.Bidirection != 0) {
        text(book, 7, 1, noteOf(setup, run));
    }
    // Rows are opened to the maximum because their number is known only after stepRows() has
    // written them; the sheet is cut to length further down.
    book.setLastCol(columnCount(setup, portSetup, run));
    book.setLastRow(tbxui::kWorkbookMaxRow);
    text(book, kHeadingRow, 1, "Frame Size");
    text(book, kHeadingRow, 2, setup.TestType == kThroughput ? "Passed Rate(%)" : "Rate Tested(%)");
    // Columns 1 and 2 hold size and rate. From here `col` is the next free column, passed through
    // the pair and latency blocks until the closing heading takes it.
    int32_t col = 3;
    PortPairStruct pair{};
    for (int32_t i = 0; i < portSetup.PairCount; ++i) {
        if (GetPortPair(portSetup, i, pair)) {
            col = pairColumns(setup, portSetup, run, ports, book, pair, col);
        }
    }
    if (setup.TestType == kLatency) {
        latencyColumns(setup, portSetup, ports, book, col);
    }
    text(book, kHeadingRow, col, closingHeading(setup));
    // The count of written rows starts at 8, so the sheet ends ten rows below 8 plus the steps.
    const int32_t rowCounter = kAttributeRow + stepRows(setup, book);
    // With 30 step rows rowCounter is 39, the last row written, and the sheet ends at 48, which
    // leaves rows 40 to 48 spare.
    book.setLastRow(kHeadingRow + (rowCounter - kAttributeRow) + 10);
    // Sizes and rates left by a longer earlier run could still stand in the spare rows, so their
    // first two columns are emptied.
    for (int32_t row = rowCounter + 1; row <= book.lastRow(); ++row) {
        for (int32_t c = 1; c <= 2; ++c) {
            book.setActiveCell(row, c);
            book.setNumberFormat("###.##");
            book.setText("");
        }
    }
}

double resultDouble(const PortStructure& p) { return p.LatencyCutThrough; }
int32_t resultInteger(const PortStructure& p) { return p.ThroughputRate; }

// Ties a number format to the field it is meant for, so that a value and its format are chosen in
// one place.
struct ForwardValue {
    const char* format;
    double (*of)(const PortStructure&);
};
// The function is applied to the transmitting port for the forward column and to the receiving
// port for the reverse one. Throughput and back-to-back both read ThroughputRate.
ForwardValue forwardValue(int32_t test) {
    switch (test) {
    case kThroughput:
        return {"#######0", [](const PortStructure& p) { return double(p.ThroughputRate); }};
    case kLatency:
        return {"#####0.0", [](const PortStructure& p) { return p.LatencyCutThrough; }};
    case kFrameLoss:
        return {"#####0.000", [](const PortStructure& p) { return p.FrameLossPercent; }};
    default:
        return {"#######0", [](const PortStructure& p) { return double(p.ThroughputRate); }};
    }
}

} // namespace

// A model that matches no entry gives "Unknown", but an index outside the list throws from
// listed().
std::string GetATMCellRateString(const PortInfoList& ports, int16_t portIndex) {
    const std::string& model = listed(ports, portIndex).cardModel;
    for (const ModelText& m : kAtmRates) {
        if (contains(model, m.model)) {
            return m.text;
        }
    }
    return "Unknown";
}

// Two models have a fixed rate. For the others the line speed in the port table is divided by
// 1000, so 64000 becomes 64 and is shown with one decimal and a "K".
std::string GetFrameRelayRateString(const PortSetup& portSetup, const PortInfoList& ports,
                                    int16_t portIndex) {
    const std::string& model = listed(ports, portIndex).cardModel;
    if (contains(model, "Lambda-590")) {
        return "1.544M";
    }
    if (contains(model, "Lambda-600")) {
        return "2.048M";
    }
    // The port table is a second source beside the port list; a missing row throws the same
    // exception type as listed(), so one handler covers both.
    const PortStructure* row = portSetup.portRow(portIndex);
    if (row == nullptr) {
        throw std::out_of_range("port table");
    }
    return tbxui::formatWithPattern(double(int32_t(row->FR.Line.ulSpeed)) / kBitsPerKilobit,
                                    "#.0") +
           "K";
}

// The type and speed come from the pair's own record. Gigabit, ATM and Frame Relay cards also need
// the model from the port list, so for those an invalid index throws.
std::string PortAttributeText(const PortSetup& portSetup, const PortInfoList& ports,
                              const PortStructure& port) {
    const int16_t speed = port.iSpeedLevel;
    switch (port.iType) {
    case kCardActive:
    case kCardL3:
        return "10M ";
    case kCardFastX:
        return speed == 0 ? "10M " : "100M ";
    case kCardTokenRing:
        return speed == 0 ? "4M " : "16M ";
    case kCardGigabit:
        return gigabitText(listed(ports, port.iPortIndex).cardModel, speed);
    case kCardAtmSignaling:
        return GetATMCellRateString(ports, port.iPortIndex);
    case kCardFrameRelay:
        return GetFrameRelayRateString(portSetup, ports, port.iPortIndex);
    default:
        return "";
    }
}

void FitColumns(tbxui::Workbook& book, int32_t sheet) {
    constexpr int32_t kCharWidth = 256; // a column width's unit is 1/256 of a character
    constexpr int32_t kSlack = 2;       // the characters wider than a digit
    constexpr int32_t kRowsLooked = 500;
    const int32_t shown = book.currentSheet();
    book.setCurrentSheet(sheet);
    // Reading stops after 500 rows to bound the work on a sheet extended to the maximum; a longer
    // text further down does not widen its column.
    const int32_t rows = std::min(book.lastRow(), kRowsLooked);
    for (int32_t c = 1; c <= book.lastCol(); ++c) {
        size_t longest = 0;
        for (int32_t r = 1; r <= rows; ++r) {
            longest = std::max(longest, book.textAt(r, c).size());
        }
        // A longest text of 24 characters asks for (24 + 2) * 256 = 6656. An empty column asks for
        // 0 and so keeps its width.
        const int32_t wanted = longest == 0 ? 0 : int32_t(longest + kSlack) * kCharWidth;
        if (wanted > book.colWidth(c)) {
            book.setColWidth(c, wanted);
        }
    }
    book.setCurrentSheet(shown);
}

// While a series of tests runs, the report and log keep what earlier tests wrote. An exception,
// such as one for a bad port index, ends the heading early without reaching the caller; the test's
// sheet is still selected and the workbook redrawn.
void ConfigSheetHeading(const TestSetup& setup, const PortSetup& portSetup, const RunState& run,
                        const PortInfoList& ports, tbxui::Workbook& book) {
    const bool keep = run.RunAllActive != kFalse;
    try {
        clearSheet(book, kLogSheetFirst, 2, kClearValues, keep);
        // Must come after the log sheet, because the column heading set next goes to the sheet
        // left selected, and that has to be the report sheet.
        clearSheet(book, kReportSheet, 1, kClearAll, keep);
        book.setColHeading(1, setup.CreateTabularReport != 0 ? "Tabular Reports"
                                                             : "Individual Reports");
        // The last two sheets hold the report and the log, so with six sheets the test types 1 to
        // 4 get a heading.
        if (setup.TestType >= kThroughput && setup.TestType <= book.sheetCount() - 2) {
            testSheetHeading(setup, portSetup, run, ports, book);
        }
    } catch (const std::exception&) {
    }
    if (setup.TestType >= 1 && setup.TestType <= book.sheetCount()) {
        book.setCurrentSheet(setup.TestType);
    }
    book.refresh();
}

// TestType must name a valid test here, as it selects the sheet and indexes the rate arrays
// without a check. Values go into columns 5 and 9, to the right of their labels in 4 and 8.
void WriteSheetParameters(const TestSetup& setup, const PortSetup& portSetup,
                          tbxui::Workbook& book) {
    const int32_t noted = book.currentSheet();
    book.setCurrentSheet(setup.TestType);
    const size_t t = size_t(setup.TestType);
    const TestParamStruct& p = setup.TestParams;
    // Values are stored as formatted text, not as numbers.
    auto put = [&](int32_t row, int32_t col, double v, std::string_view pattern) {
        text(book, row, col, tbx::ck::format(v, pattern));
    };
    put(3, 5, p.TrialLength, "####0");
    const bool custom = setup.UseCustomSizes != kFalse;
    const CustomSizeTable& table = setup.customTable(setup.TestType);
    if (custom) {
        // At least one row is looked at, even for a count of 0, because an empty range would leave
        // `low` and `high` pointing at no entry. Sizes 512, 64 and 1518 give 64 and 1518, whatever
        // their order.
        const int32_t used = std::clamp<int32_t>(setup.CustomNumberSizes, 1, kCustomRows);
        const auto [low, high] =
            std::minmax_element(table.begin(), table.begin() + used,
                                [](const CustomSizeEntry& a, const CustomSizeEntry& b) {
                                    return a.FrameSize < b.FrameSize;
                                });
        put(4, 5, low->FrameSize, "#####0");
        put(5, 5, high->FrameSize, "#####0");
        text(book, 6, 5, "Custom");
    } else {
        put(4, 5, setup.MinPacketSize, "#####0");
        put(5, 5, setup.MaxPacketSize, "#####0");
        put(6, 5, setup.StepPacketSize, "#####0");
    }
    put(3, 9, portSetup.PairCount, "##0");
    // For custom sizes the first table row stands for the whole table in the rate, step and
    // tolerance cells.
    put(4, 9, custom ? table[0].InitRate : setup.TestInitialRate[t], "##0.00");
    if (setup.TestType == kThroughput) {
        // The label in column 8 changes with the case, so label and value are written together.
        // Custom limits can differ by row, so the label merely says that they are set and the
        // value cell is emptied.
        if (custom && setup.CustomLossDefined != kFalse) {
            text(book, 5, 8, "Acceptable Loss (%) Set");
            text(book, 5, 9, "");
        } else if (!custom && setup.TestAcceptableLoss > 0) {
            text(book, 5, 8, "Acceptable Loss (%):");
            put(5, 9, setup.TestAcceptableLoss, "##0.00");
        } else {
            text(book, 5, 8, "Maximum rate (%):");
            put(5, 9, custom ? table[0].MaxRate : setup.TestMaxRate[t], "##0.00");
        }
        put(6, 9, custom ? table[0].Tolerance : setup.TestTolerance, "##0.00");
    } else {
        text(book, 5, 8, "Step Rate:");
        put(5, 9, custom ? table[0].StepRate : setup.TestStepPercent[t], "##0.00");
        text(book, 6, 9, "None");
    }
    text(book, 7, 9, p.Bidirection != 0 ? "Bi-directional" : "Uni-directional");
    book.setCurrentSheet(noted);
}

// Writes one step into `row`, walking the pairs in the order of the heading. The caller supplies a
// row that stepRows() has laid out and the first pair column, which is 3 in that layout.
void WriteStepResults(const TestSetup& setup, const PortSetup& portSetup, const RunState& run,
                      tbxui::Workbook& book, int32_t row, int32_t firstPairCol) {
    const int32_t noted = book.currentSheet();
    book.setCurrentSheet(setup.TestType);
    const ForwardValue value = forwardValue(setup.TestType);
    const bool reverse = reverseShown(setup, run);
    int64_t integerSum = 0;
    double doubleSum = 0;
    // Starts one column early because each write advances it first.
    int32_t col = firstPairCol - 1;
    PortPairStruct pair{};
    for (int32_t i = 0; i < portSetup.PairCount; ++i) {
        if (!GetPortPair(portSetup, i, pair)) {
            continue;
        }
        ++col;
        // The passed rate belongs to the step, not to a pair, so it is written once, into the
        // column before the first pair.
        if (setup.TestType == kThroughput && i == 0) {
            number(book, row, col - 1, "#####0.00", pair.TxPort.ThroughputTotalPercent);
        }
        number(book, row, col, value.format, value.of(pair.TxPort));
        integerSum += resultInteger(pair.TxPort);
        doubleSum += resultDouble(pair.TxPort);
        if (reverse) {
            ++col;
            number(book, row, col, value.format, value.of(pair.RxPort));
            integerSum += resultInteger(pair.RxPort);
            doubleSum += resultDouble(pair.RxPort);
        }
    }
    // Used as a divisor below; the 1 stands in for a count of zero.
    const double pairs = portSetup.PairCount > 0 ? double(portSetup.PairCount) : 1.0;
    switch (setup.TestType) {
    case kLatency:
        // Latency has no reverse columns, so one value per pair enters the sum: 20.5 and 30.5 over
        // two pairs give 25.5.
        number(book, row, ++col, "####0.0", doubleSum / pairs);
        if (setup.TestParams.ShowStoreForwardLatency != 0) {
            for (int32_t i = 0; i < portSetup.PairCount; ++i) {
                if (GetPortPair(portSetup, i, pair)) {
                    // The store-and-forward field is divided by ten, so a stored 125 is shown as
                    // 12.5.
                    number(book, row, ++col, "#####0.0", pair.TxPort.LatencyStoreForward / 10.0);
                }
            }
            number(book, row, ++col, "####0.0", double(integerSum) / (10.0 * pairs));
        }
        break;
    case kFrameLoss:
        number(book, row, ++col, "####0.000",
               doubleSum / (setup.TestParams.Bidirection != 0 ? 2 * pairs : pairs));
        break;
    default:
        // Throughput and back-to-back close with the sum over both directions: 1000 forward and
        // 900 back give 1900. The sum is kept in 64 bits, so adding many 32-bit rates does not
        // overflow.
        number(book, row, ++col, "######0", double(integerSum));
        break;
    }
    book.setCurrentSheet(noted);
    book.refresh();
}

} // namespace benchgui

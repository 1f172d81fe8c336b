#include "benchgui/setup/field_checks.h"

#include "tbx/ck/conversions.h"

#include <algorithm>
#include <span>

namespace benchgui {

namespace ck = tbx::ck;

namespace {

// How a rule follows the one before it: First and Then test whatever happened before, Else
// tests only when the test just before did not apply.
enum class Link : uint8_t { First, Else, Then };
enum class Cmp : uint8_t { Above, Below, AtMost, AtLeast, Equal };

// A number of the rule, or the value of a related field.
struct Bound {
    double limit = 0;
    Related ref = Related::None;
};
constexpr Bound of(Related r) { return {0, r}; }

// A replacement text, or the text of a related field copied unchanged.
struct Replace {
    const char* text = nullptr;
    Related copy = Related::None;
};
constexpr Replace copyOf(Related r) { return {nullptr, r}; }

struct TextRule {
    Link link;
    Cmp cmp;
    Bound bound;
    Replace with;
};

struct ArrowRule {
    Link link;
    Cmp cmp;
    Bound bound;
    Bound to;
};

bool compare(double v, Cmp cmp, double limit) {
    switch (cmp) {
    case Cmp::Above:
        return v > limit;
    case Cmp::Below:
        return v < limit;
    case Cmp::AtMost:
        return v <= limit;
    case Cmp::AtLeast:
        return v >= limit;
    case Cmp::Equal:
        return v == limit;
    }
    return false;
}

// Runs the rules in order; `test` answers whether a rule applies, `apply` carries it out.
template <class Rule, class Test, class Apply>
void runRules(std::span<const Rule> rules, Test test, Apply apply) {
    bool applied = false;
    for (const Rule& r : rules) {
        if (r.link == Link::Else && applied) {
            continue;
        }
        applied = test(r);
        if (applied) {
            apply(r);
        }
    }
}

constexpr Link F = Link::First;
constexpr Link E = Link::Else;
constexpr Link T = Link::Then;
constexpr Related kMin = Related::MinRate;
constexpr Related kInit = Related::InitialRate;
constexpr Related kMax = Related::MaxRate;

// Checks when a field loses the focus. Stop At and Step Size are held in 16 bits, so they end
// at 32767 (Stop At also after it took Start From's text).
constexpr TextRule kDuration[] = {{F, Cmp::Above, {999}, {"999"}}, {E, Cmp::Below, {1}, {"1"}}};
constexpr TextRule kTrials[] = {{F, Cmp::Above, {60}, {"60"}}, {E, Cmp::Below, {1}, {"1"}}};
constexpr TextRule kDelay[] = {{F, Cmp::AtMost, {0}, {"2"}}, {E, Cmp::Above, {120}, {"120"}}};
constexpr TextRule kStepRate[] = {
    {F, Cmp::Equal, {0}, {"1.0"}}, {T, Cmp::Above, {100}, {"100"}}, {E, Cmp::AtMost, {0}, {"1"}}};
constexpr TextRule kInitialThroughput[] = {{F, Cmp::Above, of(kMax), copyOf(kMax)},
                                           {E, Cmp::Below, of(kMin), copyOf(kMin)}};
constexpr TextRule kInitialOther[] = {{F, Cmp::Above, of(kMax), copyOf(kMax)},
                                      {E, Cmp::Below, {0.01}, {"0.01"}}};
constexpr TextRule kMinRate[] = {{F, Cmp::Above, of(kMax), copyOf(kMax)},
                                 {E, Cmp::AtMost, {0.01}, {"0.01"}},
                                 {T, Cmp::Above, of(kInit), copyOf(kInit)}};
constexpr TextRule kMaxThroughput[] = {{F, Cmp::Above, {100}, {"100"}},
                                       {E, Cmp::Below, of(kMin), copyOf(kMin)},
                                       {T, Cmp::Below, of(kInit), copyOf(kInit)}};
constexpr TextRule kMaxOther[] = {{F, Cmp::Above, {100}, {"100"}},
                                  {E, Cmp::Below, {0.1}, {"0.1"}},
                                  {T, Cmp::Below, of(kInit), copyOf(kInit)}};
constexpr TextRule kStartFrom[] = {{F, Cmp::Above, {65532}, {"65532"}},
                                   {E, Cmp::Below, {40}, {"40"}},
                                   {T, Cmp::Above, of(Related::StopAt), copyOf(Related::StopAt)}};
constexpr TextRule kStopAt[] = {{F, Cmp::Above, {kMaxShortSize}, {"32767"}},
                                {E, Cmp::Below, {40}, {"40"}},
                                {T, Cmp::Below, of(Related::StartFrom), copyOf(Related::StartFrom)},
                                {T, Cmp::Above, {kMaxShortSize}, {"32767"}}};
constexpr TextRule kStepSize[] = {{F, Cmp::Below, {1}, {"1"}},
                                  {E, Cmp::Above, {kMaxShortSize}, {"32767"}}};
constexpr TextRule kAcceptableLoss[] = {{F, Cmp::Above, {100}, {"100"}},
                                        {E, Cmp::Below, {0}, {"0.00"}}};
constexpr TextRule kResolution[] = {{F, Cmp::Above, {100}, {"100"}},
                                    {E, Cmp::Below, {0.01}, {"0.01"}}};

std::span<const TextRule> leaveRules(SetupField field, bool throughputPage) {
    switch (field) {
    case SetupField::Duration:
        return kDuration;
    case SetupField::Trials:
        return kTrials;
    case SetupField::DelayAfterTransmit:
        return kDelay;
    case SetupField::StepRate:
        return kStepRate;
    case SetupField::InitialRate:
        return throughputPage ? std::span<const TextRule>(kInitialThroughput) : kInitialOther;
    case SetupField::MinRate:
        return kMinRate;
    case SetupField::MaxRate:
        return throughputPage ? std::span<const TextRule>(kMaxThroughput) : kMaxOther;
    case SetupField::StartFrom:
        return kStartFrom;
    case SetupField::StopAt:
        return kStopAt;
    case SetupField::StepSize:
        return kStepSize;
    case SetupField::AcceptableLoss:
        return kAcceptableLoss;
    case SetupField::Resolution:
        return kResolution;
    case SetupField::LearningRetries:
        break;
    }
    return {};
}

// The arrows: the stepped value bounded, then written with the field's pattern.
constexpr ArrowRule kDurationArrows[] = {{F, Cmp::AtMost, {0}, {1}}, {E, Cmp::Above, {999}, {999}}};
constexpr ArrowRule kTrialsArrows[] = {{F, Cmp::AtMost, {0}, {1}}, {E, Cmp::Above, {60}, {60}}};
constexpr ArrowRule kRetryArrows[] = {{F, Cmp::AtMost, {0}, {1}}, {E, Cmp::Above, {998}, {999}}};
constexpr ArrowRule kStartArrows[] = {{F, Cmp::AtMost, {40}, {40}},
                                      {E, Cmp::Above, {65531}, {65532}}};
constexpr ArrowRule kShortSizeArrows[] = {{F, Cmp::AtMost, {40}, {40}},
                                          {E, Cmp::Above, {kMaxShortSize}, {kMaxShortSize}}};
constexpr ArrowRule kInitialArrows[] = {{F, Cmp::AtMost, of(kMin), of(kMin)},
                                        {E, Cmp::AtLeast, of(kMax), of(kMax)}};
constexpr ArrowRule kStepRateArrows[] = {{F, Cmp::AtMost, {0}, {1}},
                                         {E, Cmp::AtLeast, {100}, {100}}};
constexpr ArrowRule kMinDown[] = {{F, Cmp::AtLeast, of(kInit), of(kInit)},
                                  {E, Cmp::AtLeast, of(kMax), of(kMax)},
                                  {T, Cmp::AtMost, {0}, {0}},
                                  {E, Cmp::AtLeast, {100}, {100}}};
constexpr ArrowRule kMinUp[] = {{F, Cmp::AtMost, {0}, {0}},
                                {E, Cmp::AtLeast, {100}, {100}},
                                {T, Cmp::AtLeast, of(kMax), of(kMax)}};
constexpr ArrowRule kMaxDown[] = {{F, Cmp::AtMost, of(kMin), of(kMin)},
                                  {E, Cmp::AtLeast, {100}, {100}},
                                  {T, Cmp::AtMost, of(kInit), of(kInit)}};
constexpr ArrowRule kMaxUp[] = {{F, Cmp::AtMost, {1}, {1}}, {E, Cmp::AtLeast, {100}, {100}}};
constexpr ArrowRule kLossArrows[] = {{F, Cmp::AtMost, {0}, {0}}, {E, Cmp::AtLeast, {100}, {100}}};
constexpr ArrowRule kResolutionArrows[] = {{F, Cmp::AtMost, {0.01}, {0.01}},
                                           {E, Cmp::AtLeast, {100}, {100}}};

struct ArrowSet {
    std::span<const ArrowRule> rules;
    const char* pattern;
};

ArrowSet arrowRules(SetupField field, bool up) {
    switch (field) {
    case SetupField::Duration:
        return {kDurationArrows, "#0"};
    case SetupField::Trials:
        return {kTrialsArrows, "#0"};
    case SetupField::LearningRetries:
        return {kRetryArrows, "##0"};
    case SetupField::StartFrom:
        return {kStartArrows, "##0"};
    case SetupField::StopAt:
    case SetupField::StepSize:
        return {kShortSizeArrows, "##0"};
    case SetupField::InitialRate:
        return {kInitialArrows, "###0.0"};
    case SetupField::StepRate:
        return {kStepRateArrows, "###0.0"};
    case SetupField::MinRate:
        return {up ? std::span<const ArrowRule>(kMinUp) : kMinDown, "###0.0"};
    case SetupField::MaxRate:
        return {up ? std::span<const ArrowRule>(kMaxUp) : kMaxDown, "###0.0"};
    case SetupField::AcceptableLoss:
        return {kLossArrows, "###0.00"};
    case SetupField::Resolution:
        return {kResolutionArrows, "###0.00"};
    case SetupField::DelayAfterTransmit:
        break;
    }
    return {{}, ""};
}

double relatedValue(const RelatedTexts& related, const Bound& b) {
    return b.ref == Related::None ? b.limit : ck::val(related[size_t(b.ref)]);
}

// The cells of the grids: their rules against the row's own fields. A text that is no number
// fails the first check of its column.
constexpr TextRule kCellSize[] = {{F, Cmp::Below, {40}, {"40"}},
                                  {T, Cmp::Above, {kMaxShortSize}, {"32767"}}};
constexpr TextRule kCellInitThroughput[] = {{F, Cmp::Below, of(kMin), copyOf(kMin)},
                                            {T, Cmp::Above, of(kMax), copyOf(kMax)}};
constexpr TextRule kCellMinThroughput[] = {{F, Cmp::Above, of(kInit), copyOf(kInit)},
                                           {T, Cmp::Below, {0.01}, {"0.01"}}};
constexpr TextRule kCellMaxThroughput[] = {{F, Cmp::Below, of(kInit), copyOf(kInit)},
                                           {E, Cmp::Above, {100}, {"100"}}};
constexpr TextRule kCellPercent[] = {{F, Cmp::AtMost, {0.01}, {"0.01"}},
                                     {T, Cmp::Above, {100}, {"100.00"}}};
constexpr TextRule kCellLoss[] = {{F, Cmp::AtMost, {0}, {"0.00"}},
                                  {T, Cmp::Above, {100}, {"100.00"}}};
constexpr TextRule kCellInitOther[] = {{F, Cmp::Above, of(kMax), copyOf(kMax)},
                                       {T, Cmp::AtMost, {0}, {"1.0"}}};
constexpr TextRule kCellMaxOther[] = {{F, Cmp::Below, of(kInit), copyOf(kInit)},
                                      {T, Cmp::AtMost, {0}, {"1.0"}}};

enum class RowField : uint8_t { FrameSize, Init, Min, Max, Step, Tolerance, Loss };

struct CellColumn {
    std::span<const TextRule> rules;
    RowField field;
};

constexpr CellColumn kThroughputCells[kThroughputColumns] = {
    {kCellSize, RowField::FrameSize},    {kCellInitThroughput, RowField::Init},
    {kCellMinThroughput, RowField::Min}, {kCellMaxThroughput, RowField::Max},
    {kCellPercent, RowField::Tolerance}, {kCellLoss, RowField::Loss}};
constexpr CellColumn kOtherCells[kOtherColumns] = {{kCellSize, RowField::FrameSize},
                                                   {kCellInitOther, RowField::Init},
                                                   {kCellMaxOther, RowField::Max},
                                                   {kCellPercent, RowField::Step}};

const CellColumn* cellColumn(bool throughputGrid, int32_t column) {
    if (throughputGrid) {
        return column >= 1 && column <= kThroughputColumns ? &kThroughputCells[column - 1]
                                                           : nullptr;
    }
    return column >= 1 && column <= kOtherColumns ? &kOtherCells[column - 1] : nullptr;
}

template <class Row> auto rowDouble(Row& row, RowField field) -> decltype(&row.InitRate) {
    switch (field) {
    case RowField::Init:
        return &row.InitRate;
    case RowField::Min:
        return &row.MinRate;
    case RowField::Max:
        return &row.MaxRate;
    case RowField::Step:
        return &row.StepRate;
    case RowField::Tolerance:
        return &row.Tolerance;
    case RowField::Loss:
        return &row.AcceptableLossRate;
    case RowField::FrameSize:
        break;
    }
    return nullptr;
}

RelatedTexts rowTexts(const CustomSizeEntry& row) {
    RelatedTexts t;
    t[size_t(kMin)] = ck::doubleText(row.MinRate);
    t[size_t(kInit)] = ck::doubleText(row.InitRate);
    t[size_t(kMax)] = ck::doubleText(row.MaxRate);
    return t;
}

// Runs text rules over a text, each test reading the text as corrected so far.
std::string correctText(std::span<const TextRule> rules, const RelatedTexts& related,
                        std::string text, bool noNumberFailsFirst) {
    bool first = true;
    runRules(
        rules,
        [&](const TextRule& r) {
            const bool failed = first && noNumberFailsFirst && !ck::isNumeric(text);
            first = false;
            return failed || compare(ck::val(text), r.cmp, relatedValue(related, r.bound));
        },
        [&](const TextRule& r) {
            text = r.with.copy == Related::None ? std::string(r.with.text)
                                                : related[size_t(r.with.copy)];
        });
    return text;
}

} // namespace

std::string LeaveFieldText(SetupField field, bool throughputPage, const RelatedTexts& related,
                           std::string_view text) {
    return correctText(leaveRules(field, throughputPage), related, std::string(text), false);
}

std::string ArrowFieldText(SetupField field, bool up, const RelatedTexts& related,
                           std::string_view text) {
    const ArrowSet set = arrowRules(field, up);
    // A text that is no number counts as 0 and is not stepped.
    double v = ck::isNumeric(text) ? ck::val(text) + (up ? 1 : -1) : 0;
    runRules(
        set.rules,
        [&](const ArrowRule& r) { return compare(v, r.cmp, relatedValue(related, r.bound)); },
        [&](const ArrowRule& r) { v = relatedValue(related, r.to); });
    return ck::format(v, set.pattern);
}

SizeCellResult CorrectSizeCell(bool throughputGrid, int32_t column, CustomSizeEntry& row,
                               std::string_view text) {
    const CellColumn* c = cellColumn(throughputGrid, column);
    if (c == nullptr) {
        return {std::string(text), false};
    }
    SizeCellResult result{correctText(c->rules, rowTexts(row), std::string(text), true), true};
    if (c->field == RowField::Loss) {
        result.text = ck::format(ck::val(result.text), "#0.00"); // two decimals are kept
    }
    const double v = ck::val(result.text);
    if (c->field == RowField::FrameSize) {
        row.FrameSize = ck::cInt(v); // within 40 to 32767 here
    } else {
        *rowDouble(row, c->field) = v;
    }
    return result;
}

std::string SizeCellText(bool throughputGrid, int32_t column, const CustomSizeEntry& row) {
    const CellColumn* c = cellColumn(throughputGrid, column);
    if (c == nullptr) {
        return {};
    }
    if (c->field == RowField::FrameSize) {
        return std::to_string(row.FrameSize);
    }
    return ck::doubleText(*rowDouble(row, c->field));
}

int32_t SizeCountOf(std::string_view text) {
    const std::optional<double> n = ck::parseNumber(text);
    constexpr double kBeyond = kCustomRows + 1; // any count above the table's rows
    return n ? int32_t(ck::cLng(std::clamp(*n, -1.0, kBeyond))) : 0;
}

} // namespace benchgui

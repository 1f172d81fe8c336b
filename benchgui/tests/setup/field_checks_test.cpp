// The test configuration fields' rules when they lose the focus and when their arrows are
// pressed, as one table of (field, the page's other texts, typed text) -> text afterwards.
#include "benchgui/setup/field_checks.h"

#include <gtest/gtest.h>

#include <string>

namespace benchgui {
namespace {

using F = SetupField;

// The texts of the neighbouring fields that a checked field is compared with. A table row that
// writes {} gets these defaults; a shorter list fills from the front, so {"20.00", "50.00",
// "90.00"} sets the minimum, initial and maximum rate and leaves the sizes at 64 and 1518. Both
// tests turn a page into RelatedTexts and hand it, with the typed text, to the rule of the field.
struct Page {
    const char* minRate = "1.00";
    const char* initialRate = "50.00";
    const char* maxRate = "100.00";
    const char* startFrom = "64";
    const char* stopAt = "1518";
};

// Places the texts by their Related index, not by their order here. A further neighbour needs a
// member in Page and a line in this function, or the rules would see no text for it.
RelatedTexts textsOf(const Page& p) {
    RelatedTexts r;
    r[size_t(Related::MinRate)] = p.minRate;
    r[size_t(Related::InitialRate)] = p.initialRate;
    r[size_t(Related::MaxRate)] = p.maxRate;
    r[size_t(Related::StartFrom)] = p.startFrom;
    r[size_t(Related::StopAt)] = p.stopAt;
    return r;
}

// One field left with a typed text. The throughput flag selects between the throughput rules and
// those of the other tests.
struct LeaveCase {
    F field;
    bool throughput;
    Page page;
    const char* typed;
    const char* after;
};

// Limits apply one after the other, and a neighbour's text is taken over as it is written, "50.00"
// and not "50". A minimum rate of 45 passes the initial 50.00 but not the maximum 40.00 and
// becomes "40.00". A latency maximum of 0.05 is raised to 0.1 and stays there beside an initial
// 0.01, but becomes "50.00" beside an initial 50.00. A stop size of 1518 with a start of 40000
// first takes the start and is then held at 32767.
TEST(SetupFieldChecks, LeavingAFieldBoundsItAndTiesItToItsPage) {
    const LeaveCase cases[] = {
        {F::Duration, false, {}, "1500", "999"},
        {F::Duration, false, {}, "0", "1"},
        {F::Duration, false, {}, "30", "30"},
        {F::Trials, false, {}, "61", "60"},
        {F::Trials, false, {}, "0", "1"},
        {F::DelayAfterTransmit, false, {}, "0", "2"},
        {F::DelayAfterTransmit, false, {}, "200", "120"},
        {F::StepRate, false, {}, "0", "1.0"},
        {F::StepRate, false, {}, "150", "100"},
        {F::StepRate, false, {}, "-3", "1"},
        // Throughput: Max. Rate below the initial rate takes its text.
        {F::MaxRate, true, {}, "30", "50.00"},
        {F::MaxRate, true, {}, "150", "100"},
        {F::InitialRate, true, {"20.00", "50.00", "90.00"}, "95", "90.00"},
        {F::InitialRate, true, {"20.00", "50.00", "90.00"}, "5", "20.00"},
        {F::MinRate, true, {}, "0.001", "0.01"},
        {F::MinRate, true, {}, "60", "50.00"},
        {F::MinRate, true, {"1", "50.00", "40.00"}, "45", "40.00"},
        // Latency: the floor of the initial rate, and of the maximum rate before the initial.
        {F::InitialRate, false, {}, "0", "0.01"},
        {F::MaxRate, false, {"1.00", "0.01", "100.00"}, "0.05", "0.1"},
        {F::MaxRate, false, {}, "0.05", "50.00"},
        {F::StopAt, false, {"", "", "", "", "1518"}, "20", "40"},
        {F::StopAt, false, {"", "", "", "64", "1518"}, "20", "64"},
        {F::StartFrom, false, {"", "", "", "64", "70000"}, "70000", "65532"},
        {F::StartFrom, false, {"", "", "", "64", "1518"}, "70000", "1518"},
        {F::StartFrom, false, {}, "10", "40"},
        {F::StepSize, false, {}, "0", "1"},
        // The 16-bit sizes end at 32767, also after taking the start size.
        {F::StopAt, false, {"", "", "", "40", "1518"}, "65532", "32767"},
        {F::StopAt, false, {"", "", "", "40000", "1518"}, "1518", "32767"},
        {F::StepSize, false, {}, "40000", "32767"},
        {F::AcceptableLoss, true, {}, "101", "100"},
        {F::AcceptableLoss, true, {}, "-1", "0.00"},
        {F::Resolution, true, {}, "0", "0.01"},
        {F::Resolution, true, {}, "100.5", "100"},
    };
    // Rows are independent: the rule gets fresh texts for each and returns the new text, so a
    // failing row does not disturb the next.
    for (const LeaveCase& c : cases) {
        EXPECT_EQ(LeaveFieldText(c.field, c.throughput, textsOf(c.page), c.typed), c.after)
            << "field " << int(c.field) << " typed " << c.typed;
    }
}

// One press of a field's arrow, up or down, starting from the text before it.
struct ArrowCase {
    F field;
    bool up;
    Page page;
    const char* before;
    const char* after;
};

// The step is added first and the result then bounded. A minimum rate of 19.5 going up reaches
// 20.5 and is held by the maximum at "20.0"; a maximum of 80.5 going down reaches 79.5 and is held
// by the initial rate at "80.0". The comparison is by text, so the number of decimals counts too:
// the rates come out with one, while an acceptable loss at its upper end reads "100.00".
TEST(SetupFieldChecks, ArrowsStepByOneWithinTheirBounds) {
    const ArrowCase cases[] = {
        {F::StepSize, false, {}, "32", "40"},
        {F::StartFrom, true, {}, "65532", "65532"},
        {F::StopAt, true, {}, "32767", "32767"},
        {F::StopAt, true, {}, "1518", "1519"},
        {F::Duration, true, {}, "999", "999"},
        {F::Trials, false, {}, "1", "1"},
        {F::Trials, true, {}, "60", "60"},
        {F::LearningRetries, true, {}, "999", "999"},
        {F::Resolution, false, {}, "0.50", "0.01"},
        {F::AcceptableLoss, true, {}, "99.5", "100.00"},
        {F::InitialRate, false, {}, "1.00", "1.0"},
        {F::InitialRate, true, {}, "50.00", "51.0"},
        {F::InitialRate, true, {"1", "99.5", "100.00"}, "99.5", "100.0"},
        {F::StepRate, true, {}, "100", "100.0"},
        {F::MinRate, false, {"1.00", "1.00", "100"}, "1.50", "0.5"},
        {F::MinRate, true, {"1", "50", "20"}, "19.5", "20.0"},
        {F::MaxRate, false, {"1", "80.00", "100"}, "80.5", "80.0"},
        {F::MaxRate, true, {}, "0", "1.0"},
        // A text that is no number counts as 0 and is not stepped.
        {F::Duration, true, {}, "", "1"},
        {F::StepSize, true, {}, "abc", "40"},
    };
    // The message names direction and starting text, because the same field appears in several
    // rows.
    for (const ArrowCase& c : cases) {
        EXPECT_EQ(ArrowFieldText(c.field, c.up, textsOf(c.page), c.before), c.after)
            << "field " << int(c.field) << (c.up ? " up from " : " down from ") << c.before;
    }
}

} // namespace
} // namespace benchgui

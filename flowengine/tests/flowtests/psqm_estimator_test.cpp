// The voice-quality estimate: the score tables' shape and known points, the interpolation, the
// points outside a set, the error record and the engine's wrapper.
#include "kit/error_recorder.h"

#include "flowtests/psqm_estimator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace {

using namespace RillwayApi;

struct KnownScore {
    const char* set;
    float loss;
    float jitter;
    float score;
};

// Every score the tables must hold exactly.
std::vector<KnownScore> KnownScores() {
    std::vector<KnownScore> known = {
        {"G711_1_Frame", 0, 0, 1.8f},  {"G711_1_Frame", 1, 0, 2.5f},  {"G711_1_Frame", 2, 0, 3.3f},
        {"G711_1_Frame", 3, 0, 3.5f},  {"G711_1_Frame", 4, 0, 3.6f},  {"G711_1_Frame", 5, 0, 3.9f},
        {"G711_1_Frame", 32, 0, 6.0f}, {"G711_1_Frame", 36, 0, 6.5f}, {"G711_1_Frame", 40, 0, 6.5f},
        {"G711_1_Frame", 1, 10, 3.0f}, {"G723_1_Frame", 0, 0, 2.3f},  {"G723_1_Frame", 1, 0, 3.5f},
        {"G723_1_Frame", 2, 0, 4.0f},  {"G729_1_Frame", 0, 0, 2.2f},  {"G729_1_Frame", 1, 0, 3.3f},
        {"G729_1_Frame", 2, 0, 4.0f},  {"G726_2_Frame", 0, 0, 1.9f},  {"G726_2_Frame", 1, 0, 2.0f},
        {"G726_2_Frame", 2, 0, 2.2f},  {"G726_2_Frame", 40, 0, 6.5f},
    };
    for (size_t i = 0; i < 18; ++i) {
        known.push_back({"G711_1_Frame", kPsqmLossAxis[i], 35.8f, i == 8 ? 6.4f : 6.5f});
    }
    for (size_t i = 0; i < 17; ++i) {
        known.push_back({"G723_1_Frame", kPsqmLossAxis[i], 45.0f, 6.5f});
    }
    return known;
}

int32_t AxisIndex(const float* axis, int32_t count, float value) {
    for (int32_t i = 0; i < count; ++i) {
        if (axis[i] == value) {
            return i;
        }
    }
    return -1;
}

float Cell(const PsqmTableSet& set, int32_t loss, int32_t jitter) {
    return set.scores[jitter * set.lossPoints + loss];
}

const PsqmTableSet& SetNamed(const std::string& name) {
    size_t count = 0;
    const PsqmTableSet* sets = PsqmTableSets(count);
    for (size_t i = 0; i < count; ++i) {
        if (name == sets[i].name) {
            return sets[i];
        }
    }
    throw std::runtime_error("no set " + name);
}

TEST(PsqmTables, EntriesNameTheirSetsWithTheirPointCounts) {
    const int32_t lossCounts[4][10] = {{18, 17, 17, 17, 15, 15, 14, 15, 14, 14},
                                       {17, 16, 17, 17, 17, 17, 17, 18, 18, 18},
                                       {13, 18, 13, 18, 13, 18, 13, 18, 13, 18},
                                       {17, 17, 17, 17, 16, 18, 18, 18, 18, 18}};
    const char* prefixes[4] = {"G711_", "G723_", "G726_", "G729_"};
    std::set<const PsqmTableSet*> distinct;
    for (int32_t family = 0; family < 4; ++family) {
        for (int32_t variant = 0; variant < 10; ++variant) {
            SCOPED_TRACE(family * 10 + variant);
            const PsqmTableSet* set = PsqmEntrySet(family, variant);
            ASSERT_NE(set, nullptr);
            distinct.insert(set);
            const bool placeholder = family == 2 && variant % 2 == 0;
            const std::string name =
                placeholder ? "G Fake frame"
                            : prefixes[family] + std::to_string(variant + 1) + "_Frame";
            EXPECT_EQ(set->name, name);
            EXPECT_EQ(set->version, 1);
            EXPECT_EQ(set->lossPoints, lossCounts[family][variant]);
            const int32_t jitterPoints = family == 0 ? (variant == 0 ? 5 : 6) : family == 2 ? 5 : 7;
            EXPECT_EQ(set->jitterPoints, jitterPoints);
            EXPECT_EQ(set->flagA, placeholder ? 1 : 0);
            EXPECT_EQ(set->flagB, placeholder ? 1 : 0);
        }
    }
    EXPECT_EQ(distinct.size(), 36u);
    size_t count = 0;
    PsqmTableSets(count);
    EXPECT_EQ(count, 36u);
    EXPECT_EQ(PsqmEntrySet(-1, 0), nullptr);
    EXPECT_EQ(PsqmEntrySet(4, 0), nullptr);
    EXPECT_EQ(PsqmEntrySet(0, 10), nullptr);
}

TEST(PsqmTables, HoldEveryKnownScoreExactly) {
    for (const KnownScore& known : KnownScores()) {
        const PsqmTableSet& set = SetNamed(known.set);
        const int32_t i = AxisIndex(set.lossAxis, set.lossPoints, known.loss);
        const int32_t j = AxisIndex(set.jitterAxis, set.jitterPoints, known.jitter);
        ASSERT_GE(i, 0);
        ASSERT_GE(j, 0);
        EXPECT_EQ(Cell(set, i, j), known.score)
            << known.set << " " << known.loss << " % " << known.jitter << " ms";
    }
}

// Axes are the shared points; scores lie in 0.3..6.6, the last jitter row is 6.5 and no score
// falls with more loss or jitter (unless both neighbours are known scores).
TEST(PsqmTables, FilledCellsRiseWithLossAndJitterWithinTheScale) {
    std::set<std::tuple<std::string, float, float>> known;
    for (const KnownScore& k : KnownScores()) {
        known.insert({k.set, k.loss, k.jitter});
    }
    size_t count = 0;
    const PsqmTableSet* sets = PsqmTableSets(count);
    for (size_t s = 0; s < count; ++s) {
        const PsqmTableSet& set = sets[s];
        SCOPED_TRACE(set.name);
        auto isKnown = [&](int32_t i, int32_t j) {
            return known.count({set.name, set.lossAxis[i], set.jitterAxis[j]}) != 0;
        };
        for (int32_t i = 0; i < set.lossPoints; ++i) {
            EXPECT_EQ(set.lossAxis[i], kPsqmLossAxis[i]);
        }
        for (int32_t j = 0; j < set.jitterPoints; ++j) {
            EXPECT_EQ(set.jitterAxis[j], kPsqmJitterAxis[j]);
            for (int32_t i = 0; i < set.lossPoints; ++i) {
                const float score = Cell(set, i, j);
                EXPECT_GE(score, 0.3f);
                EXPECT_LE(score, 6.6f);
                if (j == set.jitterPoints - 1 && !isKnown(i, j)) {
                    EXPECT_EQ(score, 6.5f) << i;
                }
                if (i > 0 && !(isKnown(i, j) && isKnown(i - 1, j))) {
                    EXPECT_GE(score, Cell(set, i - 1, j)) << i << "," << j;
                }
                if (j > 0 && !(isKnown(i, j) && isKnown(i, j - 1))) {
                    EXPECT_GE(score, Cell(set, i, j - 1)) << i << "," << j;
                }
            }
        }
    }
}

struct EstimateCase {
    int32_t family;
    int32_t variant;
    float loss;
    float jitter;
    float score;
};

PsqmEstimateRequest Request(int32_t family, int32_t variant, float loss, float jitter) {
    return {kPsqmVersion, family, jitter, loss, 0.0f, variant};
}

TEST(PsqmEstimate, InterpolatesBetweenTablePointsAndGivesTheCeilingOutside) {
    const EstimateCase cases[] = {
        {0, 0, 0.0f, 0.0f, 1.8f},   {0, 0, 0.5f, 0.0f, 2.15f},  {0, 0, 1.0f, 5.0f, 2.75f},
        {1, 0, 0.0f, 0.0f, 2.3f},   {1, 0, 1.0f, 0.0f, 3.5f},   {3, 0, 0.0f, 0.0f, 2.2f},
        {0, 0, 44.0f, 0.0f, 6.5f}, // beyond the set's last loss point, 40
        {0, 0, 0.0f, 40.0f, 6.5f}, // beyond its last jitter point, 35.8
        {0, 0, 8.0f, 35.8f, 6.4f}, // on the last jitter row
        {0, 0, 7.5f, 35.8f, 6.45f}, {0, 0, 40.0f, 30.0f, 6.5f}, // on the last loss point
    };
    for (const EstimateCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.loss) + " % " + std::to_string(c.jitter) + " ms");
        PsqmEstimateRequest request = Request(c.family, c.variant, c.loss, c.jitter);
        PsqmError error{7, 7, 7};
        PsqmRequest(kPsqmMessageEstimate, &request, &error);
        EXPECT_NEAR(request.result, c.score, 1e-5);
        EXPECT_EQ(error.code, 0u);
        EXPECT_EQ(error.line, 0u);
        EXPECT_EQ(error.timeStamp, 0u);
    }
}

TEST(PsqmEstimate, FailuresFillTheErrorRecordAndLeaveTheResult) {
    struct Case {
        int32_t message;
        int32_t version;
        float jitter;
        uint32_t code;
        uint32_t line;
    } cases[] = {
        {kPsqmMessageEstimate, 1, -0.5f, kPsqmErrorJitterIndex, 174},
        {kPsqmMessageEstimate, 2, 0.0f, kPsqmErrorVersion, 130},
        {3, 1, 0.0f, kPsqmErrorMessage, 191},
    };
    for (const Case& c : cases) {
        PsqmEstimateRequest request = Request(0, 0, 1.0f, c.jitter);
        request.version = c.version;
        request.result = 9.0f;
        PsqmError error{};
        PsqmRequest(c.message, &request, &error);
        EXPECT_EQ(error.code, c.code);
        EXPECT_EQ(error.line, c.line);
        EXPECT_NE(error.timeStamp, 0u);
        EXPECT_EQ(request.result, 9.0f);
    }
    PsqmEstimateRequest request = Request(0, 0, 1.0f, -1.0f);
    PsqmRequest(kPsqmMessageEstimate, &request, nullptr); // no error record: no write through null
    EXPECT_EQ(request.result, 0.0f);
}

TEST(PsqmEstimate, InformationNamesTheSetAndItsAxisEnds) {
    PsqmInfoRequest info{};
    info.version = kPsqmVersion;
    info.family = 2;
    info.variant = 2;
    PsqmError error{};
    PsqmRequest(kPsqmMessageInfo, &info, &error);
    EXPECT_EQ(error.code, 0u);
    EXPECT_STREQ(info.name, "G Fake frame");
    EXPECT_EQ(info.flagA, 1);
    EXPECT_EQ(info.flagB, 1);
    EXPECT_EQ(info.smallestLoss, 0.0f);
    EXPECT_EQ(info.largestLoss, 20.0f);
    EXPECT_EQ(info.smallestJitter, 0.0f);
    EXPECT_EQ(info.largestJitter, 35.8f);
    info.version = 0;
    PsqmRequest(kPsqmMessageInfo, &info, &error);
    EXPECT_EQ(error.code, kPsqmErrorVersion);
    EXPECT_EQ(error.line, 163u);
}

TEST(EstimatePsqmWrapper, MapsCodecsFramesAndTicksToTheTables) {
    flowkit::ErrorRecorder errors;
    EXPECT_NEAR(EstimatePsqm(1, 0.0, 0.0, 1), 1.8, 1e-6);
    EXPECT_NEAR(EstimatePsqm(2, 50000.0, 1.0, 1), 2.75, 1e-6); // 5 ms
    EXPECT_NEAR(EstimatePsqm(3, 0.0, 1.0, 1), 3.5, 1e-6);
    EXPECT_NEAR(EstimatePsqm(4, 0.0, 0.0, 1), 2.2, 1e-6);
    EXPECT_NEAR(EstimatePsqm(5, 0.0, 0.0, 2), 1.9, 1e-6);
    const PsqmTableSet& placeholder = SetNamed("G Fake frame");
    EXPECT_NEAR(EstimatePsqm(5, 0.0, 0.0, 3), placeholder.scores[0], 1e-6);
    EXPECT_NEAR(EstimatePsqm(1, 0.0, 44.0, 1), 6.5, 1e-6);
    EXPECT_TRUE(errors.Errors().empty());
}

// No table entry is read for a codec or frame count that has none, and an index failure is -1
// without an error raised.
TEST(EstimatePsqmWrapper, GivesMinusOneWithoutRaisingForPointsItCannotScore) {
    flowkit::ErrorRecorder errors;
    const std::tuple<uint8_t, double, uint16_t> cases[] = {
        {0, 0.0, 1}, {6, 0.0, 1}, {255, 0.0, 1}, {1, 0.0, 0}, {1, 0.0, 11}, {1, -10.0, 1}};
    for (const auto& [codec, jitter, frames] : cases) {
        EXPECT_EQ(EstimatePsqm(codec, jitter, 1.0, frames), -1.0)
            << int{codec} << " " << jitter << " " << frames;
    }
    EXPECT_TRUE(errors.Errors().empty());
}

} // namespace

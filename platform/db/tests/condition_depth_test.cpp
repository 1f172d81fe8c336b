// Conditions nest at most kMaxConditionDepth levels: deeper filters are refused with their
// own error, however deep they go, before they can exhaust the stack; what is taken SQLite's
// parser takes too, and a long chain of ORs or ANDs is no nesting at all.
#include "db/sql_subset.h"
#include "test_sets.h"

namespace tbx::db::test {
namespace {

std::string nested(const std::string& open, const std::string& core, const std::string& close,
                   size_t depth) {
    std::string text;
    for (size_t i = 0; i < depth; ++i) {
        text += open;
    }
    text += core;
    for (size_t i = 0; i < depth; ++i) {
        text += close;
    }
    return text;
}

TEST_F(DatabaseTest, ConditionDepthIsBoundedForEveryKindOfNesting) {
    const TableInfo table = db.table("tblSample");
    struct Form {
        const char* name;
        std::string open;
        std::string core;
        std::string close;
        size_t levelsPerStep;
    };
    const Form forms[] = {
        {"parentheses", "(", "[ID] = 1", ")", 1},
        {"NOT", "NOT ", "[ID] = 1", "", 1},
        {"NOT in parentheses", "(NOT ", "[ID] = 1", ")", 2},
        {"Val", "Val(", "[Name]", ") = 1", 1},
        {"signs", "-", "[ID] = 1", "", 1},
    };
    const auto limit = static_cast<size_t>(detail::kMaxConditionDepth);
    for (const Form& form : forms) {
        const size_t deepest = limit / form.levelsPerStep;
        const std::string fits = nested(form.open, form.core, form.close, deepest);
        EXPECT_EQ(errorOf([&] { detail::translateCondition(fits, table); }), 0) << form.name;
        // SQLite's parser takes what the translation makes of it.
        EXPECT_EQ(errorOf([&] { db.execute("DELETE FROM [tblSample] WHERE " + fits); }), 0)
            << form.name;
        const std::string deeper = nested(form.open, form.core, form.close, deepest + 1);
        EXPECT_EQ(errorOf([&] { detail::translateCondition(deeper, table); }),
                  err::kQueryTooComplex)
            << form.name;
    }
}

TEST_F(DatabaseTest, AFilterNestedFarTooDeepIsRefusedWithAClearError) {
    addSamples({{1, 0, "a", 1}});
    SampleSet set(db);
    set.open();
    set.filter = nested("(", "[ID] = 1", ")", 1000000);
    try {
        set.requery();
        FAIL() << "the filter was taken";
    } catch (const DbError& e) {
        EXPECT_EQ(e.code, err::kQueryTooComplex);
        EXPECT_EQ(e.description, "Query is too complex: its conditions nest more than 12 levels "
                                 "deep.");
    }
    set.filter = nested("NOT ", "[ID] = 1", "", 1000000);
    EXPECT_EQ(errorOf([&] { set.findFirst(set.filter); }), err::kQueryTooComplex);
    EXPECT_EQ(errorOf([&] { db.execute("DELETE FROM [tblSample] WHERE " + set.filter); }),
              err::kQueryTooComplex);
}

TEST_F(DatabaseTest, ALongChainOfOrsOrAndsIsNoDeepNesting) {
    addSamples({{1, 0, "a", 1}, {2, 0, "b", 2}, {3, 0, "c", 3}});
    constexpr int kTerms = 500; // a selection of many names or iterations
    std::string anyOf = "[ID] = 2";
    std::string allOf = "[ID] > 2";
    for (int i = 1; i < kTerms; ++i) {
        anyOf += " OR [ID] = " + std::to_string(1000 + i);
        allOf += " AND [ID] > 0";
    }
    SampleSet set(db);
    set.open();
    set.filter = anyOf;
    EXPECT_EQ(set.names(), std::vector<std::string>{"b"});
    set.filter = allOf;
    EXPECT_EQ(set.names(), std::vector<std::string>{"c"});
}

} // namespace
} // namespace tbx::db::test

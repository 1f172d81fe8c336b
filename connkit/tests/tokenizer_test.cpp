// Splitting texts at sets of one-character delimiters.
#include "connkit/tokenizer.h"
#include "connkit_test_support.h"

#include <gtest/gtest.h>

using connkit::Tokenizer;

namespace {

struct SplitCase {
    const char* text;
    const char* delim;
    std::vector<std::string> tokens;
};

class TokenizerSplits : public ::testing::TestWithParam<SplitCase> {};

TEST_P(TokenizerSplits, GiveTheTokensWithoutEmptyOnes) {
    const SplitCase& c = GetParam();
    Tokenizer t;
    t.Tokenize(c.text, c.delim);
    EXPECT_EQ(t.getTokens(), c.tokens);
    EXPECT_EQ(t.getTokenCount(), static_cast<int16_t>(c.tokens.size()));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TokenizerSplits,
    ::testing::Values(SplitCase{"192.168.1.10", ".", {"192", "168", "1", "10"}},
                      SplitCase{"IP 10.0.0.5 Port 16385", " ", {"IP", "10.0.0.5", "Port", "16385"}},
                      SplitCase{"a,,b", ",", {"a", "b"}}, SplitCase{",a", ",", {"a"}},
                      SplitCase{"a,", ",", {"a"}}, SplitCase{"a,,", ",", {"a"}},
                      SplitCase{"a;b,c", ",;", {"a", "b", "c"}}, SplitCase{"", ",", {""}},
                      SplitCase{",", ",", {""}}, SplitCase{"abc", "", {"abc"}},
                      SplitCase{"x    y", " ", {"x", "y"}}));

TEST(Tokenizer, StartsWithOneEmptyTokenAndKeepsOnlyTheLastSplit) {
    Tokenizer t;
    EXPECT_EQ(t.getTokens(), std::vector<std::string>{""});
    EXPECT_EQ(t.getTokenCount(), 1);
    t.Tokenize("a b c", " ");
    t.Tokenize("d.e", ".");
    EXPECT_EQ(t.getTokens(), (std::vector<std::string>{"d", "e"}));
}

TEST(Tokenizer, TokensAreACopy) {
    Tokenizer t;
    t.Tokenize("a b", " ");
    std::vector<std::string> copy = t.getTokens();
    copy[0] = "changed";
    EXPECT_EQ(t.getTokens()[0], "a");
}

TEST(Tokenizer, ATextLongerThanTheRunTimeCountsOverflows) {
    Tokenizer t;
    EXPECT_EQ(
        connkit_test::errorOf([&] { t.Tokenize(std::string(Tokenizer::kMaxText + 1, 'x'), " "); }),
        tbx::ck::Overflow);
    EXPECT_EQ(
        connkit_test::errorOf([&] { t.Tokenize(std::string(Tokenizer::kMaxText, 'x'), " "); }), 0);
}

} // namespace

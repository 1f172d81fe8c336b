#include "benchgui/lansetup/card_rules.h"

#include "benchgui/core/card_types.h"
#include "benchgui/core/model_match.h"

#include <algorithm>
#include <array>
#include <utility>

namespace benchgui {

namespace {

constexpr int32_t kCtActive = 1;

constexpr std::array<std::string_view, 10> kSkipModels = {
    "Chi", "Xi", "Psi-940A", "Psi-930A", "Iota-570A", "Iota-550A", "290", "630", "620", "610"};
constexpr std::array<std::string_view, 6> kFiberModels = {"160", "150", "390", "210", "400", "220"};
constexpr std::array<std::string_view, 11> kFlowControlModels = {
    "200", "110", "310", "120", "100", "300", "Kappa-430", "Eta-670", "Eta-650", "190", "130"};
constexpr std::array<std::string_view, 2> kActiveDuplexModels = {"Kappa-420", "Rho-690"};
constexpr std::array<std::string_view, 2> kWideDuplexModels = {"Delta-150", "Delta-340"};
constexpr std::array<std::string_view, 3> kOwnDuplexModels = {"190", "180", "170"};
constexpr std::array<std::string_view, 3> kCapableDuplexModels = {"170", "190", "180"};
constexpr std::array<std::string_view, 4> kOpenGigabitSpeedModels = {"170", "360", "180", "370"};
constexpr std::array<std::string_view, 1> kFixed100Models = {"130"};
constexpr std::array<std::string_view, 1> kOmega460A = {"Omega-460A"};
constexpr std::array<std::string_view, 1> kOmega460B = {"Omega-460B"};

constexpr std::array<std::pair<std::string_view, std::string_view>, 7> kAtmLineRates = {{
    {"Zeta-520", "155M"},
    {"Zeta-530", "622M"},
    {"Zeta-510", "45M"},
    {"Zeta-500", "34M"},
    {"Zeta-480", "2.048M"},
    {"Zeta-470", "1.544M"},
    {"Zeta-490", "25M"},
}};

bool isNumber(std::string_view word) {
    return !word.empty() && std::ranges::all_of(word, [](char c) { return c >= '0' && c <= '9'; });
}

} // namespace

bool ModelMatchesAny(std::string_view cardModel, std::span<const std::string_view> words) {
    return std::ranges::any_of(words, [&](std::string_view w) {
        return isNumber(w) ? ModelHasNumber(cardModel, w) : ModelContains(cardModel, w);
    });
}

bool IsSkippedModel(std::string_view m) { return ModelMatchesAny(m, kSkipModels); }
bool IsFiberModel(std::string_view m) { return ModelMatchesAny(m, kFiberModels); }
bool IsFixed100Model(std::string_view m) { return ModelMatchesAny(m, kFixed100Models); }

std::string_view AtmLineRateText(std::string_view m) {
    for (const auto& [model, rate] : kAtmLineRates) {
        if (ModelContains(m, model)) {
            return rate;
        }
    }
    return {};
}

bool TakesAutoNegotiation(int32_t t, std::string_view m) {
    return t == kCtFastX || (t == kCtGigabit && !ModelMatchesAny(m, kOmega460A));
}

bool TakesFlowControl(int32_t t, std::string_view m) {
    return t == kCtGigabit || ModelMatchesAny(m, kFlowControlModels);
}

bool HasOpenDuplexFamily(int32_t t, std::string_view m) {
    return t == kCtFastX || t == kCtTokenRing || t == kCtL3 ||
           (t == kCtActive && ModelMatchesAny(m, kActiveDuplexModels));
}

bool IsDuplexCapable(int32_t t, std::string_view m) {
    return HasOpenDuplexFamily(t, m) || ModelMatchesAny(m, kCapableDuplexModels);
}

bool IsOmega460B(std::string_view m) { return ModelMatchesAny(m, kOmega460B); }
bool HasOpenGigabitSpeed(std::string_view m) { return ModelMatchesAny(m, kOpenGigabitSpeedModels); }
bool HasOwnGigabitDuplex(std::string_view m) { return ModelMatchesAny(m, kOwnDuplexModels); }

bool HasWideDuplexRule(int32_t t, std::string_view m) {
    return (t != kCtActive && ModelMatchesAny(m, kWideDuplexModels)) || t == kCtGigabit ||
           t == kCtAtmSignaling;
}

} // namespace benchgui

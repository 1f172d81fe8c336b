#include "benchgui/core/model_match.h"

namespace benchgui {

namespace {
bool isDigit(char c) { return c >= '0' && c <= '9'; }
} // namespace

bool ModelContains(std::string_view cardModel, std::string_view name) {
    return cardModel.find(name) != std::string_view::npos;
}

bool ModelContainsAny(std::string_view cardModel, std::span<const std::string_view> names) {
    for (const std::string_view name : names) {
        if (ModelContains(cardModel, name)) {
            return true;
        }
    }
    return false;
}

bool ModelHasNumber(std::string_view cardModel, std::string_view number) {
    for (size_t at = cardModel.find(number); at != std::string_view::npos;
         at = cardModel.find(number, at + 1)) {
        const size_t end = at + number.size();
        const bool before = at > 0 && isDigit(cardModel[at - 1]);
        const bool after = end < cardModel.size() && isDigit(cardModel[end]);
        if (!before && !after) {
            return true;
        }
    }
    return false;
}

} // namespace benchgui

// The card rules of the all-cards grid: which models it leaves out, which cells apply to a
// card and what they show, and which cards take a bulk change. A model is tested by name as a
// case-sensitive part of the card model text, a bare number as a whole number in it.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace benchgui {

bool ModelMatchesAny(std::string_view cardModel, std::span<const std::string_view> words);

// Models that get no row and no copies.
bool IsSkippedModel(std::string_view cardModel);
// A card that is not dual-media runs on fibre (media 0) when its model is one of these.
bool IsFiberModel(std::string_view cardModel);
// The "130" models run at 100M full duplex.
bool IsFixed100Model(std::string_view cardModel);
// The line rate an ATM signalling card shows; empty for another model.
std::string_view AtmLineRateText(std::string_view cardModel);
// The auto-negotiation cell is open (and the bulk change applies).
bool TakesAutoNegotiation(int32_t cardType, std::string_view cardModel);
// The flow control cell is open (and the bulk change applies).
bool TakesFlowControl(int32_t cardType, std::string_view cardModel);
// The duplex cell is open by the family alone (10/100, Token Ring, L3, two active models).
bool HasOpenDuplexFamily(int32_t cardType, std::string_view cardModel);
// The duplex bulk change's families that keep a "130" card at full duplex.
bool IsDuplexCapable(int32_t cardType, std::string_view cardModel);
// Gigabit speed rules by model.
bool IsOmega460B(std::string_view cardModel);
bool HasOpenGigabitSpeed(std::string_view cardModel); // "170", "360", "180", "370"
bool HasOwnGigabitDuplex(std::string_view cardModel); // "190", "180", "170"
// Full duplex is fixed unless the model or the copper media opens it (Delta-150, Delta-340,
// gigabit and ATM signalling cards).
bool HasWideDuplexRule(int32_t cardType, std::string_view cardModel);

} // namespace benchgui

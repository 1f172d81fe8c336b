// The card models a text controller can name in its discovery replies: model code (CM_ value),
// display name, the identification word of the controller, card type (CT_ value) and the port
// type letter. Several rows may share a model code; the first row wins. The CM_ name of a code
// comes from the constant table (CardModelConstantName).
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace qvtbx {

struct CardModelRow {
    int32_t model_code;
    std::string_view model_name;
    std::string_view hardware_id;
    int32_t card_type;
    char port_letter;
};

std::span<const CardModelRow> CardModelRows();
// First row naming this identification word exactly (case-sensitive); null when none. An empty
// word never matches.
const CardModelRow* FindCardModelById(std::string_view hardware_id);
// First row of this model code; null when none.
const CardModelRow* FindCardModelByCode(int32_t model_code);
// Card type of a model code; 0 for an unknown code.
int32_t CardTypeOfModel(int32_t model_code);
// Port type letter of a model code; 'N' for an unknown code.
char PortLetterOfModel(int32_t model_code);
// Ports a card of the model has: 0 for no card, 4 for the four-port WAN line cards, else 1.
int32_t PortsOfModel(int32_t model_code);

} // namespace qvtbx

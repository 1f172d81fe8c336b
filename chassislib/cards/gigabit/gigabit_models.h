// Every gigabit driver class the card factory makes, by model.
#pragma once

#include "cards/gigabit/classic_gigabit_card_driver.h"

// Every gigabit driver class the card factory makes, by model.
#pragma once

#include "cards/gigabit/classic_gigabit_card_driver.h"
#include "cards/gigabit/gigabit_card_driver_b.h"
#include "cards/gigabit/gigabit_message_card_driver.h"
#include "cards/gigabit/gigabit_stream_card_driver.h"

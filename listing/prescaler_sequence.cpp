/*
 * Maps a prescaler mode to its values: ascending powers of two from 1 for modes 1 to 3, the one
 * fixed value for 4, an empty list otherwise.
 */
#include "listing/plain_walk.h"

#include <cstdint>

#include "listing/listing.h"

prescaler_list prescaler_sequence(const timer_settings& settings) {
    prescaler_list list{};
    switch (settings.Prescaler) {
    case 1: list.count = 9; break;   // 1 ... 256
    case 2: list.count = 8; break;   // 1 ... 128
    case 3: list.count = 5; break;   // 1 ... 16, 2 included
    case 4:
        list.value[0] = settings.fixed_prescaler;
        list.count = 1;
        return list;
    default: return list;
    }
    for (int i = 0; i < list.count; ++i) list.value[i] = int32_t{1} << i;
    return list;
}

#include <cstdint>

#include "listing.h"

int32_t combination_divisor(int32_t Cntr, int32_t Presc, int32_t Postscaler) {
    // Unsigned multiplication wraps modulo 2^32; the conversion back to
    // int32_t is two's complement.
    uint32_t product = static_cast<uint32_t>(Cntr) * static_cast<uint32_t>(Presc) *
                       static_cast<uint32_t>(Postscaler);
    return static_cast<int32_t>(product);
}

int32_t toggle_frequency(int32_t rate, int32_t divisor) {
    if (divisor == -1) return static_cast<int32_t>(0u - static_cast<uint32_t>(rate));
    return rate / divisor;
}

bool divides(int32_t rate, int32_t divisor) {
    // -1 divides everything; rate % -1 would overflow for INT32_MIN.
    return divisor != 0 && (divisor == -1 || rate % divisor == 0);
}

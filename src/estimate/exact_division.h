// Exact quotients of a 64-bit product, with or without a 128-bit integer type.
#pragma once

#include <cstdint>

struct ExactQuotient {
    int64_t quotient;
    int64_t remainder;
};

// floor(value x multiplier / divisor) and what it leaves, for value >= 0,
// multiplier >= 0 and divisor > 0, where multiplier x divisor stays below 2^63
// and the quotient fits in 64 bits. The product itself may be far wider: it is
// never formed whole. Every build, 32-bit ones included, gives the same figures.
ExactQuotient divide_product(int64_t value, int64_t multiplier, int64_t divisor);

// The same through the split division alone, which every compiler can build.
ExactQuotient divide_product_split(int64_t value, int64_t multiplier, int64_t divisor);

#if defined(__SIZEOF_INT128__)
// The same through the compiler's 128-bit integers, where it has them.
ExactQuotient divide_product_wide(int64_t value, int64_t multiplier, int64_t divisor);
#endif

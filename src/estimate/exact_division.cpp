// The split division: value = q x divisor + r, so value x multiplier / divisor
// = q x multiplier + r x multiplier / divisor, where r x multiplier < divisor x
// multiplier stays within 64 bits.
#include "estimate/exact_division.h"

#include <limits>

ExactQuotient divide_product_split(int64_t value, int64_t multiplier, int64_t divisor)
{
    const int64_t whole = value / divisor;
    const int64_t part = (value % divisor) * multiplier;
    return {whole * multiplier + part / divisor, part % divisor};
}

#if defined(__SIZEOF_INT128__)
ExactQuotient divide_product_wide(int64_t value, int64_t multiplier, int64_t divisor)
{
    __extension__ typedef __int128 wide_integer;
    const wide_integer product = static_cast<wide_integer>(value) * multiplier;
    return {static_cast<int64_t>(product / divisor), static_cast<int64_t>(product % divisor)};
}
#endif

ExactQuotient divide_product(int64_t value, int64_t multiplier, int64_t divisor)
{
    // Most sizes keep the product within 64 bits: one plain division then.
    if (multiplier == 0 || value <= std::numeric_limits<int64_t>::max() / multiplier)
        return {value * multiplier / divisor, value * multiplier % divisor};
#if defined(__SIZEOF_INT128__)
    return divide_product_wide(value, multiplier, divisor);
#else
    return divide_product_split(value, multiplier, divisor);
#endif
}

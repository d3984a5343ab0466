// Per-block cost model: a protocol's factor is the hundredths of a second one
// 128-byte block takes at 300 baud; Telink adds three seconds per entry.
#include "estimate/estimate.h"
#include "estimate/exact_division.h"

namespace {

// Below this size the block division comes late; from it on it comes first,
// which truncates differently. Both orders are kept so the figures at the old
// speeds stay those the DOS arithmetic gave.
constexpr int64_t large_order_from = 1048576;

// The speeds the DOS arithmetic was made for.
bool is_dos_speed(int baud)
{
    return baud == 300 || baud == 1200 || baud == 2400 || baud == 4800 || baud == 9600 || baud == 19200;
}

// The model's steps, each truncating where it stands. In the large order the
// product of the block count and the factor is divided without being formed,
// and (s x 300 + extra) / 100 is 3 x s + extra / 100 exactly, because the
// extra is whole hundredths of a hundred: no step leaves 64 bits.
int64_t stepwise_seconds(int64_t size, const ProtocolRow& cost, int baud)
{
    if (size < large_order_from)
        return (size * cost.factor / 128 * 300 / baud + cost.fixed_extra) / 100;
    const int64_t s = divide_product(size / 128, cost.factor, baud).quotient;
    return 3 * s + cost.fixed_extra / 100;
}

// The same cost truncated once: floor((size x factor x 300 + extra x 128 x baud)
// / (128 x baud x 100)), which is floor(size x 3 x factor / (128 x baud)) +
// extra / 100 since the extra's part divides exactly.
int64_t exact_seconds(int64_t size, const ProtocolRow& cost, int baud)
{
    return divide_product(size, 3 * cost.factor, 128 * int64_t{baud}).quotient + cost.fixed_extra / 100;
}

} // namespace

int64_t estimate_transfer_seconds(int64_t size, Protocol protocol, int baud)
{
    const ProtocolRow& cost = protocol_row(protocol);
    if (is_dos_speed(baud))
        return stepwise_seconds(size, cost, baud);
    return exact_seconds(size, cost, baud);
}

FileTime entry_time(int64_t size, Protocol protocol, int baud)
{
    const int64_t t = estimate_transfer_seconds(size, protocol, baud) + 1;
    return {t / 60, t % 60};
}

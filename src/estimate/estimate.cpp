// Per-block cost model: a protocol's factor is the hundredths of a second one
// 128-byte block takes at 300 baud; Telink adds three seconds per entry.
#include "estimate/estimate.h"

namespace {

// Wide enough that no product of the model overflows for any 64-bit size.
__extension__ typedef __int128 wide_integer;

struct ProtocolCost {
    int64_t factor;
    int64_t fixed_extra;
};

ProtocolCost cost_of(Protocol protocol)
{
    switch (protocol) {
    case Protocol::ymodem:
        return {450, 0};
    case Protocol::kermit:
        return {600, 0};
    case Protocol::telink:
        return {560, 300};
    case Protocol::xmodem:
    case Protocol::rxmodem:
        break;
    }
    return {560, 0};
}

// Below this size the block division comes late; from it on it comes first,
// which truncates differently. Both orders are kept so the figures stay those
// of the original model.
constexpr int64_t large_order_from = 1048576;


// The model's steps in the width of `Number`: 64 bits hold every product for
// sizes below 2^40, wider sizes take 128.
template <typename Number>
int64_t model_seconds(int64_t size, ProtocolCost cost, int baud)
{
    Number s = size;
    if (size < large_order_from) {
        s = s * cost.factor;
        s = s / 128;
        s = s * 300;
        s = s / baud;
    } else {
        s = s / 128;
        s = s * cost.factor;
        s = s / baud;
        s = s * 300;
    }
    s = s + cost.fixed_extra;
    return static_cast<int64_t>(s / 100);
}

} // namespace

int64_t estimate_transfer_seconds(int64_t size, Protocol protocol, int baud)
{
    const ProtocolCost cost = cost_of(protocol);
    constexpr int64_t narrow_below = int64_t{1} << 40;
    if (size >= 0 && size < narrow_below)
        return model_seconds<int64_t>(size, cost, baud);
    return model_seconds<wide_integer>(size, cost, baud);
}

FileTime entry_time(int64_t size, Protocol protocol, int baud)
{
    const int64_t t = estimate_transfer_seconds(size, protocol, baud) + 1;
    return {t / 60, t % 60};
}

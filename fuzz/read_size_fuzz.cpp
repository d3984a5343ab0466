// Any argument as a size: read_size must agree with a plain reading of the
// leading digits with checked arithmetic, and the size table's line for it must
// estimate without overflow for every protocol and speed.
#include "report/report.h"

#include <cstdint>
#include <cstdlib>
#include <limits>
#include <string>

namespace {

bool reference_size(const std::string& argument, int64_t& size)
{
    if (argument.empty() || argument[0] < '0' || argument[0] > '9')
        return false;
    uint64_t value = 0;
    for (const char c : argument) {
        if (c < '0' || c > '9')
            break;
        if (__builtin_mul_overflow(value, 10, &value) ||
            __builtin_add_overflow(value, static_cast<unsigned>(c - '0'), &value) ||
            value > static_cast<uint64_t>(std::numeric_limits<int64_t>::max()))
            return false;
    }
    size = static_cast<int64_t>(value);
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string argument(reinterpret_cast<const char*>(data), size);
    int64_t got = -1;
    int64_t expected = -1;
    const bool read = read_size(argument, got);
    if (read != reference_size(argument, expected) || (read && got != expected))
        std::abort();
    if (!read)
        return 0;
    for (const ProtocolRow& row : protocol_table) {
        for (const int baud : {50, 300, 7200, 19200, 38400, 921600, 16000000}) {
            const FileTime time = entry_time(got, row.protocol, baud);
            if (time.minutes < 0 || time.seconds < 0 || time.seconds >= 60)
                std::abort();
        }
    }
    RunTotals totals;
    Output out;
    const Transfer transfer = fixed_model_transfer(Protocol::kermit, 300);
    list_size_entry(argument, transfer, totals, out);
    list_size_entry(argument, transfer, totals, out);
    if (totals.count != 2 || totals.bytes < got || totals.minutes < 0 || totals.seconds < 0)
        std::abort();
    return 0;
}

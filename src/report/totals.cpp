// The closing block: count, bytes and the summed per-entry times.
#include "report/report.h"

#include <cinttypes>

namespace {

const char* display_name(Protocol protocol)
{
    switch (protocol) {
    case Protocol::rxmodem:
        return "Rxmodem ";
    case Protocol::telink:
        return "Telink ";
    case Protocol::ymodem:
        return "Ymodem ";
    case Protocol::kermit:
        return "Kermit ";
    case Protocol::xmodem:
        break;
    }
    return "Xmodem ";
}

} // namespace

void print_totals(RunTotals& totals, Protocol protocol, int baud, Output& out)
{
    totals.minutes = saturating_add(totals.minutes, totals.seconds / 60);
    totals.seconds = totals.seconds % 60;
    print_output(out, "--- Total of %" PRId64 " files, %" PRId64 " bytes.\n--- ", totals.count, totals.bytes);
    append_output(out, display_name(protocol));
    print_output(out, "transmit time (%d baud) is: ", baud);
    // Hours appear only past 60 minutes: exactly 60 still prints as minutes.
    if (totals.minutes <= 60) {
        print_output(out, "%" PRId64 " minutes, %" PRId64 " seconds.\n", totals.minutes, totals.seconds);
    } else {
        const int64_t hours = totals.minutes / 60;
        totals.minutes = totals.minutes % 60;
        print_output(out, "%" PRId64 " hours, %" PRId64 " minutes, %" PRId64 " seconds.\n", hours, totals.minutes,
                     totals.seconds);
    }
}

// The closing block: count, bytes and the summed per-entry times.
#include "report/line_writer.h"
#include "report/report.h"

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
    std::string& text = out.pending;
    text += "--- Total of ";
    append_decimal(text, totals.count);
    text += " files, ";
    append_decimal(text, totals.bytes);
    text += " bytes.\n--- ";
    text += display_name(protocol);
    text += "transmit time (";
    append_decimal(text, baud);
    text += " baud) is: ";
    // Hours appear only past 60 minutes: exactly 60 still prints as minutes.
    if (totals.minutes > 60) {
        append_decimal(text, totals.minutes / 60);
        text += " hours, ";
        totals.minutes = totals.minutes % 60;
    }
    append_decimal(text, totals.minutes);
    text += " minutes, ";
    append_decimal(text, totals.seconds);
    text += " seconds.\n";
    finish_print(out);
}

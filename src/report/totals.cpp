// The closing block: count, bytes and the summed per-entry times.
#include "report/line_writer.h"
#include "report/report.h"

namespace {

char parity_letter(Parity parity)
{
    switch (parity) {
    case Parity::even:
        return 'E';
    case Parity::odd:
        return 'O';
    case Parity::mark:
        return 'M';
    case Parity::space:
        return 'S';
    case Parity::none:
        break;
    }
    return 'N';
}

// Milliseconds with up to three decimals and no trailing zeros: "16", "0.5".
void append_milliseconds(std::string& text, int64_t microseconds)
{
    append_decimal(text, microseconds / 1000);
    int64_t fraction = microseconds % 1000;
    if (fraction == 0)
        return;
    int digits = 3;
    while (fraction % 10 == 0) {
        fraction /= 10;
        --digits;
    }
    text += '.';
    append_decimal(text, fraction, 0, digits);
}

} // namespace

void print_totals(RunTotals& totals, const Transfer& transfer, Output& out)
{
    const SerialLine& line = transfer.line;
    totals.minutes = saturating_add(totals.minutes, totals.seconds / 60);
    totals.seconds = totals.seconds % 60;
    std::string& text = out.pending;
    text += "--- Total of ";
    append_decimal(text, totals.count);
    text += " files, ";
    append_decimal(text, totals.bytes);
    text += " bytes.\n--- ";
    text += protocol_row(transfer.protocol).name;
    text += " transmit time (";
    append_decimal(text, line.baud);
    text += " baud";
    if (line.model == EstimateModel::line) {
        text += ", ";
        append_decimal(text, line.framing.data_bits);
        text += parity_letter(line.framing.parity);
        append_decimal(text, line.framing.stop_bits);
        text += ", ";
        append_milliseconds(text, line.round_trip_microseconds);
        text += " ms round trip";
    }
    text += ") is: ";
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

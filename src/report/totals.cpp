// The closing block: count, bytes and the summed per-entry times.
#include "report/line_writer.h"
#include "report/report.h"

namespace {

// Builds the closing block: a count line, then the protocol with its line label and the summed
// time. The append_ functions only add to the string they are given, and print_totals joins them
// in the output's pending text and finishes the print once. carry_minutes has to run before
// append_total_time, which prints the seconds as they stand.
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
    // Leaves the switch for the return below, which also covers a value that is no enumerator.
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
    // A zero fraction must not reach the loop below, which would never end on it.
    if (fraction == 0)
        return;
    // Each trailing zero dropped takes one digit off, and `digits` then brings back the zeros in
    // front: 16050 leaves 50, which becomes 5 in two digits and prints "16.05".
    int digits = 3;
    while (fraction % 10 == 0) {
        fraction /= 10;
        --digits;
    }
    text += '.';
    append_decimal(text, fraction, 0, digits);
}

std::string_view prefixing_name(KermitPrefixing prefixing)
{
    switch (prefixing) {
    case KermitPrefixing::cautious:
        return "cautious";
    case KermitPrefixing::minimal:
        return "minimal";
    case KermitPrefixing::all:
        break;
    }
    return "all";
}

void append_kermit_settings(std::string& text, const KermitPackets& kermit)
{
    // Zero stands for a length or window that was not given; prefixing has a flag of its own for
    // that.
    if (kermit.packet_length != 0) {
        text += ", packet ";
        append_decimal(text, kermit.packet_length);
    }
    if (kermit.window != 0) {
        text += ", window ";
        append_decimal(text, kermit.window);
    }
    if (kermit.prefixing_given) {
        text += ", prefixing ";
        text += prefixing_name(kermit.prefixing);
    }
}

} // namespace

void carry_minutes(RunTotals& totals)
{
    // The minutes are taken before the seconds are reduced: 3 minutes and 135 seconds become 5 and
    // 15. A second call changes nothing.
    totals.minutes = saturating_add(totals.minutes, totals.seconds / 60);
    totals.seconds = totals.seconds % 60;
}

void append_count_line(std::string& text, const RunTotals& totals)
{
    text += "--- Total of ";
    append_decimal(text, totals.count);
    text += " files, ";
    append_decimal(text, totals.bytes);
    text += " bytes.\n";
}

void append_line_label(std::string& text, const Transfer& transfer, LabelSpeed speed)
{
    const SerialLine& line = transfer.line;
    // Stays empty when the speed is left out, so that the label then starts with the framing.
    std::string_view separator;
    if (speed == LabelSpeed::shown) {
        append_decimal(text, line.baud);
        text += " baud";
        separator = ", ";
    }
    if (line.model == EstimateModel::line) {
        text += separator;
        append_decimal(text, line.framing.data_bits);
        text += parity_letter(line.framing.parity);
        append_decimal(text, line.framing.stop_bits);
        text += ", ";
        append_milliseconds(text, line.round_trip_microseconds);
        text += " ms round trip";
        append_kermit_settings(text, transfer.kermit);
    }
}

void append_total_time(std::string& text, const RunTotals& totals)
{
    // Hours appear only past 60 minutes: exactly 60 still prints as minutes.
    if (totals.minutes > 60) {
        append_decimal(text, totals.minutes / 60);
        text += " hours, ";
    }
    // Repeats the test above so that both parts agree: 125 gives 2 hours, 5 minutes.
    append_decimal(text, totals.minutes > 60 ? totals.minutes % 60 : totals.minutes);
    text += " minutes, ";
    append_decimal(text, totals.seconds);
    text += " seconds.";
}

void print_totals(RunTotals& totals, const Transfer& transfer, Output& out)
{
    carry_minutes(totals);
    std::string& text = out.pending;
    append_count_line(text, totals);
    text += "--- ";
    text += protocol_row(transfer.protocol).name;
    text += " transmit time (";
    append_line_label(text, transfer, LabelSpeed::shown);
    text += ") is: ";
    append_total_time(text, totals);
    text += "\n";
    finish_print(out);
}

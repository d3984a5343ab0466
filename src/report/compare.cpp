// The comparison of every protocol over the run's files.
#include "report/compare.h"
#include "report/line_writer.h"
#include "report/report.h"

#include <algorithm>

namespace {

// Whole seconds of a protocol's total, minutes carried.
int64_t total_seconds(const RunTotals& totals)
{
    // Both steps saturate, so a huge total stops at the type's limit and still sorts as slowest,
    // where an overflow could turn it negative and put it first.
    return saturating_add(saturating_product(totals.minutes, 60), totals.seconds);
}

// "0:30:01": hours, then minutes and seconds of two digits.
std::string clock_time(const RunTotals& totals)
{
    // 1801 seconds give 1801 / 3600 = 0 hours, 1801 / 60 % 60 = 30 minutes and 1801 % 60 = 1
    // second. The hours are not wrapped at a day, so the text's width grows with them.
    const int64_t seconds = total_seconds(totals);
    std::string text;
    append_decimal(text, seconds / 3600);
    text += ':';
    append_decimal(text, seconds / 60 % 60, 0, 2);
    text += ':';
    append_decimal(text, seconds % 60, 0, 2);
    return text;
}

std::string right_aligned(const std::string& text, size_t width)
{
    // A text already as wide as the column comes back whole, never cut; the test also keeps the
    // unsigned subtraction from wrapping round.
    return text.size() >= width ? text : std::string(width - text.size(), ' ') + text;
}

// The heading, broken after a comma of its bracket where it would pass 80
// columns (Kermit's options make it long), each further line indented.
void append_heading(std::string& text, std::string_view heading)
{
    constexpr size_t columns = 80;
    constexpr std::string_view indent = "    ";
    size_t room = columns;
    // The first line may break only at a comma past the opening bracket; without a bracket the
    // heading is left as one line.
    size_t first_break = heading.find('(');
    while (heading.size() > room && first_break != std::string_view::npos) {
        // The search starts at room - 1 so that the comma itself still fits: one at index 79 ends
        // a line of exactly 80 characters.
        const size_t comma = heading.rfind(", ", room - 1);
        if (comma == std::string_view::npos || comma < first_break)
            break;
        text.append(heading.substr(0, comma + 1));
        text += '\n';
        text += indent;
        heading.remove_prefix(comma + 2);
        // Further lines hold 80 - 4 = 76 characters beside their indent, and as they lie inside
        // the bracket already, any comma will do.
        room = columns - indent.size();
        first_break = 0;
    }
    text.append(heading);
    text += '\n';
}

constexpr std::string_view asked_mark = "  <- asked";
// The mark for a table of wide times.
constexpr std::string_view short_asked_mark = " <-";
constexpr size_t screen_columns = 80;
constexpr std::string_view uncarried = "needs 8 data bits";

} // namespace

Comparison start_comparison(const Transfer& asked, const std::vector<int32_t>& speeds)
{
    Comparison comparison;
    comparison.asked = asked;
    comparison.speeds_given = !speeds.empty();
    // The list is never empty, which lets the sort and the heading read the first speed and its
    // totals unchecked.
    comparison.speeds = speeds.empty() ? std::vector<int32_t>{asked.line.baud} : speeds;
    for (const ProtocolRow& row : protocol_table) {
        ComparedProtocol& compared = comparison.protocols.emplace_back();
        compared.protocol = row.protocol;
        compared.carried = asked.line.framing.data_bits == 8 || row.carries_seven_data_bits;
        compared.totals.resize(comparison.speeds.size());
    }
    return comparison;
}

void add_to_comparison(Comparison& comparison, int64_t size)
{
    // A copy, since the loops overwrite its protocol and speed while `asked` must keep the run's
    // own.
    Transfer transfer = comparison.asked;
    for (ComparedProtocol& compared : comparison.protocols) {
        if (!compared.carried)
            continue;
        transfer.protocol = compared.protocol;
        for (size_t i = 0; i < comparison.speeds.size(); ++i) {
            transfer.line.baud = comparison.speeds[i];
            add_entry(compared.totals[i], size, entry_time(size, transfer));
        }
    }
}

void print_comparison(const RunTotals& totals, Comparison& comparison, Output& out)
{
    std::vector<ComparedProtocol*> order;
    for (ComparedProtocol& compared : comparison.protocols) {
        // Carried in place, before the sorting and printing below read the totals.
        for (RunTotals& speed_totals : compared.totals)
            carry_minutes(speed_totals);
        // The pointers stay good because nothing is added to `protocols` while they are in use.
        order.push_back(&compared);
    }
    std::stable_sort(order.begin(), order.end(), [](const ComparedProtocol* a, const ComparedProtocol* b) {
        if (a->carried != b->carried)
            return a->carried;
        // Two rows that are both not carried compare as equal, so the stable sort leaves them in
        // the table's order.
        return a->carried && total_seconds(a->totals[0]) < total_seconds(b->totals[0]);
    });
    size_t name_width = 0;
    for (const ProtocolRow& row : protocol_table)
        name_width = std::max(name_width, row.name.size());
    name_width += 2;

    std::string& text = out.pending;
    append_count_line(text, totals);
    std::string heading = "--- By protocol, fastest first";
    std::vector<std::string> columns; // the speeds' header, then each row's times
    size_t column_width = 0;
    if (comparison.speeds_given) {
        heading += " at ";
        append_decimal(heading, comparison.speeds[0]);
        heading += " baud";
        if (comparison.asked.line.model == EstimateModel::line) {
            heading += " (";
            append_line_label(heading, comparison.asked, LabelSpeed::left_out);
            heading += ")";
        }
        for (const int32_t speed : comparison.speeds)
            column_width = std::max(column_width, std::to_string(speed).size());
        for (const ComparedProtocol* compared : order) {
            for (const RunTotals& speed_totals : compared->totals)
                column_width = std::max(column_width, clock_time(speed_totals).size());
        }
    } else {
        heading += " (";
        append_line_label(heading, comparison.asked, LabelSpeed::shown);
        heading += ")";
    }
    heading += ':';
    append_heading(text, heading);
    // Columns of wide times close up, and the marked row takes the short mark,
    // where the full layout would pass the screen's width.
    const size_t speed_count = comparison.speeds.size();
    // The - 2 is there because the first column has no gap before it. With names of 10 columns and
    // times of 7, six speeds take 2 + 10 + 54 - 2 + 10 = 74 and stay roomy; seven take 83 and
    // close up to 2 + 10 + 49 + 6 + 3 = 70.
    const bool roomy = !comparison.speeds_given ||
                       2 + name_width + speed_count * (column_width + 2) - 2 + asked_mark.size() <= screen_columns;
    const std::string gap = roomy ? "  " : " ";
    const std::string_view mark = roomy ? asked_mark : short_asked_mark;
    if (comparison.speeds_given) {
        text += std::string(2 + name_width, ' ');
        for (size_t i = 0; i < speed_count; ++i)
            text += (i == 0 ? "" : gap) + right_aligned(std::to_string(comparison.speeds[i]), column_width);
        text += " baud\n";
    }
    for (const ComparedProtocol* compared : order) {
        std::string name(protocol_row(compared->protocol).name);
        name.resize(name_width, ' ');
        text += "  " + name;
        if (!compared->carried) {
            text += uncarried;
        } else if (comparison.speeds_given) {
            for (size_t i = 0; i < compared->totals.size(); ++i)
                text += (i == 0 ? "" : gap) + right_aligned(clock_time(compared->totals[i]), column_width);
        } else {
            append_total_time(text, compared->totals[0]);
        }
        // Tested outside the branches above, so the run's own protocol is marked even where its
        // row has no times.
        if (compared->protocol == comparison.asked.protocol)
            text += mark;
        text += "\n";
    }
    // `text` is the output's pending buffer itself, so this comes after the last append.
    finish_print(out);
}

// One run: options right to left, then the listing or the size table, then the
// totals or, when nothing was counted, the re-run.
#include "driver/driver.h"
#include "dos/dos.h"
#include "report/report.h"
#include "startup/option_words.h"

namespace {

constexpr int arguments_per_page = 23;

void pause_for_key(Output& out)
{
    append_output(out, "Strike a key when ready . . .");
    flush_output(out);
    // A prompt that could not be shown must not hold the run for a key.
    if (out.write_error != 0)
        return;
    wait_for_key();
    append_output(out, "\r");
}

void run_listing(const std::vector<std::string>& arguments, const RunSettings& settings, RunTotals& totals,
                 Output& out)
{
    int page_counter = 0;
    for (size_t i = 1; i < arguments.size() && out.write_error == 0; ++i) {
        const std::string& argument = arguments[i];
        if (!argument.empty() && argument[0] == '-')
            continue;
        // The line shows the name in capitals, but the host is asked for it as it
        // was typed, so that 'Makefile' and 'makefile' stay two files.
        FileTime time;
        if (list_file_entry(upper_cased(argument), query_file_status(argument), settings.protocol, settings.baud,
                            totals, time, out)) {
            totals.count = saturating_add(totals.count, 1);
            totals.minutes = saturating_add(totals.minutes, time.minutes);
            totals.seconds = saturating_add(totals.seconds, time.seconds);
        }
        if (settings.pause && ++page_counter == arguments_per_page) {
            page_counter = 0;
            pause_for_key(out);
        }
    }
}

} // namespace

OptionOutcome apply_options(std::vector<std::string>& arguments, RunSettings& settings)
{
    for (size_t i = arguments.size(); i-- > 1;) {
        if (slash_starts_option(arguments[i]))
            arguments[i][0] = '-';
    }
    for (size_t i = arguments.size(); i-- > 1;) {
        if (arguments[i].empty() || arguments[i][0] != '-')
            continue;
        const OptionOutcome outcome = apply_option(arguments[i], settings);
        if (outcome == OptionOutcome::show_version || outcome == OptionOutcome::show_usage ||
            outcome == OptionOutcome::show_help)
            return outcome;
    }
    return OptionOutcome::applied;
}

int run_xfertime(std::vector<std::string>& arguments, Output& out)
{
    RunSettings settings;
    switch (apply_options(arguments, settings)) {
    case OptionOutcome::show_version:
        append_output(out, version_banner);
        return 0;
    case OptionOutcome::show_usage:
        append_output(out, usage_text);
        return 0;
    case OptionOutcome::show_help:
        append_output(out, std::string(usage_text) + help_summary);
        return 0;
    case OptionOutcome::applied:
    case OptionOutcome::ignored:
        break;
    }

    RunTotals totals;
    if (settings.size_mode) {
        run_size_table(arguments, settings.protocol, settings.baud, totals, out);
        settings.summary = true;
    } else {
        run_listing(arguments, settings, totals, out);
    }
    if (out.write_error != 0)
        return 1;
    if (totals.count == 0)
        return rerun_over_current_directory(arguments, settings, out);
    if (settings.summary)
        print_totals(totals, settings.protocol, settings.baud, out);
    return 0;
}

// One run: options right to left, then the listing or the size table, then the
// totals or, when nothing was counted, the re-run.
#include "driver/driver.h"
#include "dos/dos.h"
#include "report/report.h"
#include "startup/option_words.h"

#include <algorithm>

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

// The names whose statuses are asked together: a few thousand, and never past
// the next prompt, so that a name after a prompt is asked for after the key.
constexpr size_t names_per_window = 4096;

bool is_option(const std::string& argument)
{
    return !argument.empty() && argument[0] == '-';
}

void run_listing(const std::vector<std::string>& arguments, const std::vector<std::string>& host_paths,
                 const RunSettings& settings, RunTotals& totals, Output& out)
{
    int page_counter = 0;
    const SerialLine line = serial_line_of(settings);
    std::vector<const std::string*> window; // the names the host is asked for
    std::vector<const std::string*> shown;  // the arguments as the lines show them
    std::vector<FileStatus> statuses;
    size_t next = 1;
    while (next < arguments.size() && out.write_error == 0) {
        const size_t room = settings.pause ? static_cast<size_t>(arguments_per_page - page_counter) : names_per_window;
        window.clear();
        shown.clear();
        for (; next < arguments.size() && window.size() < std::min(room, names_per_window); ++next) {
            if (is_option(arguments[next]))
                continue;
            const bool has_host_path = next < host_paths.size() && !host_paths[next].empty();
            window.push_back(has_host_path ? &host_paths[next] : &arguments[next]);
            shown.push_back(&arguments[next]);
        }
        // The host is asked for each name as it was typed, so that 'Makefile' and
        // 'makefile' stay two files; the line shows it in capitals.
        const size_t answered = query_file_statuses(window, statuses);
        for (size_t i = 0; i < window.size() && out.write_error == 0; ++i) {
            // Short of memory, the names not answered are asked one at a time,
            // so that the shortage comes where it would have without a window.
            const FileStatus status = i < answered ? statuses[i] : query_file_status(*window[i]);
            FileTime time;
            if (list_file_entry(upper_cased(*shown[i]), status, settings.protocol, line, totals, time, out)) {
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

int run_xfertime(std::vector<std::string>& arguments, Output& out, const std::vector<std::string>& host_paths)
{
    // A malformed line option stops the run before any option, -h and -v
    // included, has taken effect.
    const std::string problem = check_line_options(arguments);
    if (!problem.empty()) {
        write_standard_error("xfertime: " + problem);
        return 2;
    }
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
        run_size_table(arguments, settings.protocol, serial_line_of(settings), totals, out);
        settings.summary = true;
    } else {
        run_listing(arguments, host_paths, settings, totals, out);
    }
    if (out.write_error != 0)
        return 1;
    if (totals.count == 0)
        return rerun_over_current_directory(arguments, settings, out);
    if (settings.summary)
        print_totals(totals, settings.protocol, serial_line_of(settings), out);
    return 0;
}

// One run: options right to left, then the listing or the size table, then the
// totals or, when nothing was counted, the re-run.
#include "driver/driver.h"
#include "driver/notices.h"
#include "dos/dos.h"
#include "report/compare.h"
#include "report/report.h"
#include "startup/option_words.h"

#include <algorithm>
#include <cstdint>
#include <new>

namespace {

constexpr int arguments_per_page = 23;

void pause_for_key(Output& out)
{
    const char prompt[] = "Strike a key when ready . . .";
    append_output(out, prompt);
    flush_output(out);
    // A prompt that could not be shown must not hold the run for a key.
    if (out.write_error != 0)
        return;
    wait_for_key(prompt);
    append_output(out, "\r");
}

// The names whose statuses are asked together: a few thousand, and never past
// the next prompt, so that a name after a prompt is asked for after the key.
constexpr size_t names_per_window = 4096;

// Every option begins so, and the listing passes over every argument that does.
bool begins_with_dash(const std::string& argument)
{
    return !argument.empty() && argument[0] == '-';
}

// An argument of the window being listed, and what the host has for it.
struct ListedArgument {
    const Argument* argument = nullptr;
    StatusQuery query;
};

// The names asked for together, and their queries in the same order.
struct Window {
    std::vector<ListedArgument> listed;
    std::vector<StatusQuery*> queries;
};

// Fills `window` with up to `room` names from `next` on, options passed over;
// returns the argument after the last one taken.
// The statuses asked while the directories were read, for the windows to take:
// none with '-p', whose names are asked after each key.
struct AskedAheadUse {
    const std::vector<AskedMatches>* asked = nullptr;
    AskedCursor cursor;
};

size_t fill_window(const std::vector<Argument>& arguments, size_t next, size_t room, Window& window,
                   AskedAheadUse& ahead)
{
    window.listed.clear();
    for (; next < arguments.size() && window.listed.size() < room; ++next) {
        if (begins_with_dash(arguments[next].text))
            continue;
        ListedArgument& listed = window.listed.emplace_back();
        listed.argument = &arguments[next];
        // The host is asked for each name as it was typed, so that 'Makefile'
        // and 'makefile' stay two files; the line shows it in capitals.
        listed.query.name = &name_to_ask(arguments[next]);
        if (ahead.asked != nullptr)
            listed.query.ahead = asked_ahead_at(*ahead.asked, ahead.cursor, next);
    }
    window.queries.clear();
    for (ListedArgument& listed : window.listed)
        window.queries.push_back(&listed.query);
    return next;
}

// What a listing adds to besides the lines it prints: the totals, the
// comparison when the run compares, and the names told of as listing nothing
// (none in the copy, which the first run has told of its names).
struct ListingTally {
    RunTotals& totals;
    Comparison* comparison = nullptr;
    MissedNames* missed = nullptr;
};

// Lists one name of a window whose statuses have been asked: its refusal, its
// line, or the notice that it lists nothing, after the lines before it.
void list_name(const ListedArgument& listed, const RunSettings& settings, ListingTally& tally, std::string& shown,
               Output& out)
{
    // Short of memory, the names not answered are asked one at a time,
    // so that the shortage comes where it would have without a window.
    FileStatus asked_alone;
    if (!listed.query.answered)
        asked_alone = query_file_status(*listed.query.name);
    const FileStatus& status = listed.query.answered ? listed.query.status : asked_alone;
    if (status.refused != 0)
        report_status_refusal(out, listed.argument->text, status);
    upper_case_into(shown, listed.argument->text);
    if (list_file_entry(shown, status, settings.transfer, tally.totals, out)) {
        if (tally.comparison != nullptr)
            add_to_comparison(*tally.comparison, status.size);
    } else if (status.refused == 0 && tally.missed != nullptr) {
        const std::string notice = missed_name_notice(*listed.argument, status, *tally.missed);
        if (!notice.empty()) {
            flush_output(out);
            write_standard_error("xfertime: " + notice);
        }
    }
}

// Whether the window's query answers a file found, whose line list_ascii_file
// may compose from the answer alone.
bool answers_a_file(const StatusQuery& query)
{
    return query.answered && query.status.found && !query.status.is_directory;
}

// Prints the line of a file found whose name is all ASCII in its last
// component straight from the name as typed, as list_name would print it;
// false, printing nothing, for any other name.
bool list_ascii_file(const ListedArgument& listed, const RunSettings& settings, ListingTally& tally, Output& out)
{
    const StatusQuery& query = listed.query;
    if (!answers_a_file(query))
        return false;
    char line[longest_ascii_entry_line];
    FileTime time;
    const char* const end = compose_ascii_entry_line(line, listed.argument->text, NameCase::in_capitals,
                                                     query.status, settings.transfer, out.to_terminal, time);
    if (end == nullptr)
        return false;
    print_composed_entry({line, static_cast<size_t>(end - line)}, query.status.size, time, tally.totals, out);
    if (tally.comparison != nullptr)
        add_to_comparison(*tally.comparison, query.status.size);
    return true;
}

// Lines composed at a time by one thread.
constexpr size_t lines_a_slice = 128;

// The lines of a window composed on the host layer's threads, while the
// caller readies the next window, for the caller to print in order: each
// slice's lines one after another in room of the slice's own, each line's
// length (0 for a name whose line was not composed), and each slice's totals
// of the lines composed.
struct ComposedLines {
    std::vector<char> text; // lines_a_slice * longest_ascii_entry_line bytes a slice
    std::vector<uint16_t> lengths;
    std::vector<RunTotals> totals;
};

// Composes the lines of the window's names [first, end), whole slices from
// the first, that list_ascii_file would print, into their room in `composed`.
void compose_lines(const Window& window, const Transfer& transfer, ComposedLines& composed, size_t first, size_t end)
{
    for (size_t slice = first / lines_a_slice; slice * lines_a_slice < end; ++slice) {
        char* at = composed.text.data() + slice * lines_a_slice * longest_ascii_entry_line;
        RunTotals totals;
        const size_t slice_end = std::min(end, (slice + 1) * lines_a_slice);
        for (size_t i = slice * lines_a_slice; i < slice_end; ++i) {
            const StatusQuery& query = window.listed[i].query;
            composed.lengths[i] = 0;
            if (!answers_a_file(query))
                continue;
            FileTime time;
            char* const line_end = compose_ascii_entry_line(at, window.listed[i].argument->text,
                                                            NameCase::in_capitals, query.status, transfer, false, time);
            if (line_end == nullptr)
                continue;
            composed.lengths[i] = static_cast<uint16_t>(line_end - at);
            add_entry(totals, query.status.size, time);
            at = line_end;
        }
        composed.totals[slice] = totals;
    }
}

// Prints the lines of a window whose statuses have been asked and whose lines
// of files `composed` holds: those as they stand, without copying them, the
// others as list_window prints them, each after the lines before it.
void list_composed_window(const Window& window, const ComposedLines& composed, const RunSettings& settings,
                          ListingTally& tally, Output& out)
{
    std::string shown;
    std::vector<std::string_view> blocks;
    const size_t count = window.listed.size();
    for (size_t slice = 0; slice * lines_a_slice < count && out.write_error == 0; ++slice) {
        const char* at = composed.text.data() + slice * lines_a_slice * longest_ascii_entry_line;
        const char* run = at;
        const size_t slice_end = std::min(count, (slice + 1) * lines_a_slice);
        for (size_t i = slice * lines_a_slice; i < slice_end && out.write_error == 0; ++i) {
            if (composed.lengths[i] != 0) {
                at += composed.lengths[i];
                continue;
            }
            // What is composed before a name printed here goes out first.
            if (at != run)
                blocks.emplace_back(run, static_cast<size_t>(at - run));
            if (!blocks.empty()) {
                write_output_blocks(out, blocks);
                blocks.clear();
            }
            const ListedArgument& listed = window.listed[i];
            if (out.write_error == 0 && !list_ascii_file(listed, settings, tally, out))
                list_name(listed, settings, tally, shown, out);
            run = at;
        }
        if (at != run)
            blocks.emplace_back(run, static_cast<size_t>(at - run));
        add_totals(tally.totals, composed.totals[slice]);
    }
    if (!blocks.empty())
        write_output_blocks(out, blocks);
}

// Prints the lines of a window whose statuses have been asked, pausing as the
// page counter says; a name that lists nothing is told on standard error, after
// the lines before it.
void list_window(const Window& window, const RunSettings& settings, ListingTally& tally, int& page_counter,
                 Output& out)
{
    std::string shown;
    for (size_t i = 0; i < window.listed.size() && out.write_error == 0; ++i) {
        const ListedArgument& listed = window.listed[i];
        if (!list_ascii_file(listed, settings, tally, out))
            list_name(listed, settings, tally, shown, out);
        if (settings.pause && ++page_counter == arguments_per_page) {
            page_counter = 0;
            pause_for_key(out);
        }
    }
}

// Whether every name of the window had its status asked while its directory
// was read: the next window's likely have too, so that asking for them needs
// no thread and the threads are free to compose this one's lines.
bool all_asked_ahead(const Window& window)
{
    return std::all_of(window.listed.begin(), window.listed.end(),
                       [](const ListedArgument& listed) { return listed.query.ahead.read != 0; });
}

// Room in `composed` for the lines of `count` names; false when there is none.
bool room_for_lines(ComposedLines& composed, size_t count)
{
    const size_t slices = (count + lines_a_slice - 1) / lines_a_slice;
    try {
        if (composed.totals.size() < slices) {
            composed.text.resize(slices * lines_a_slice * longest_ascii_entry_line);
            composed.lengths.resize(slices * lines_a_slice);
            composed.totals.resize(slices);
        }
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

void run_listing(const std::vector<Argument>& arguments, const std::vector<AskedMatches>& asked,
                 const RunSettings& settings, ListingTally& tally, Output& out)
{
    int page_counter = 0;
    Window current;
    size_t next = 1;
    if (settings.pause) {
        // Never past the next prompt: a name after it is asked for after the key.
        while (next < arguments.size() && out.write_error == 0) {
            const auto room = static_cast<size_t>(arguments_per_page - page_counter);
            AskedAheadUse none;
            next = fill_window(arguments, next, room, current, none);
            query_file_statuses(current.queries);
            list_window(current, settings, tally, page_counter, out);
        }
        return;
    }
    // With no prompt to wait for, the statuses of the next window are asked on
    // the host layer's threads while the lines of this one are printed. When
    // the names were asked while their directory was read, so that the next
    // window needs no thread, the threads compose this window's lines instead
    // while the caller readies the next one.
    Window following;
    AskedAheadUse ahead{&asked, {}};
    ComposedLines composed;
    auto compose = [&](size_t first, size_t end) { compose_lines(current, settings.transfer, composed, first, end); };
    // Dropped before what the work uses, which it waits for.
    SlicesAhead composing;
    next = fill_window(arguments, next, names_per_window, current, ahead);
    query_file_statuses(current.queries);
    while (!current.listed.empty() && out.write_error == 0) {
        // A terminal is written each line at once, and a comparison adds each entry.
        const bool composes = !out.to_terminal && tally.comparison == nullptr && all_asked_ahead(current) &&
                              room_for_lines(composed, current.listed.size());
        if (composes)
            start_in_slices(composing, current.listed.size(), lines_a_slice, compose);
        next = fill_window(arguments, next, names_per_window, following, ahead);
        StatusesAhead statuses;
        start_file_statuses(following.queries, statuses);
        if (composes) {
            finish_in_slices(composing);
            list_composed_window(current, composed, settings, tally, out);
        } else {
            list_window(current, settings, tally, page_counter, out);
        }
        finish_file_statuses(statuses);
        std::swap(current, following);
    }
}

void run_size_table(const std::vector<Argument>& arguments, const RunSettings& settings, RunTotals& totals,
                    Comparison* comparison, Output& out)
{
    for (size_t i = 1; i < arguments.size() && out.write_error == 0; ++i) {
        int64_t size = 0;
        if (list_size_entry(arguments[i].text, settings.transfer, totals, out) && comparison != nullptr &&
            read_size(arguments[i].text, size))
            add_to_comparison(*comparison, size);
    }
}

// The '-' words that are no option and, in size mode, the sizes read from
// their leading digits only, before anything else is printed.
void tell_misread_words(const std::vector<Argument>& arguments, const RunSettings& settings)
{
    for (const std::string& notice : ignored_word_notices(arguments))
        write_standard_error("xfertime: " + notice);
    if (settings.size_mode) {
        for (const std::string& notice : partial_size_notices(arguments))
            write_standard_error("xfertime: " + notice);
    }
}

} // namespace

int run_xfertime(std::vector<Argument>& arguments, Output& out, const std::vector<AskedMatches>& asked)
{
    RunSettings settings;
    const OptionResult options = apply_options(arguments, settings);
    if (options.outcome == OptionOutcome::refused) {
        // Before any option, -h and -v included, has acted.
        write_standard_error("xfertime: " + options.problem);
        return 2;
    }
    // The copy a run starts of itself has the same words: the first run told them.
    if (!settings.rerun)
        tell_misread_words(arguments, settings);
    switch (options.outcome) {
    case OptionOutcome::show_version:
        append_output(out, version_banner);
        return 0;
    case OptionOutcome::show_usage:
        append_output(out, usage_text);
        return 0;
    case OptionOutcome::show_help:
        append_output(out, usage_text + help_summary());
        return 0;
    case OptionOutcome::refused:
    case OptionOutcome::applied:
    case OptionOutcome::ignored:
        break;
    }

    // The directories the patterns could not be read from; a name the host
    // refuses to tell of is reported as the listing reaches it.
    for (const HostRefusal& refusal : take_directory_refusals())
        report_refusal(out, refusal);
    RunTotals totals;
    Comparison comparison;
    Comparison* compared = nullptr;
    if (settings.compare) {
        comparison = start_comparison(settings.transfer, settings.compared_speeds);
        compared = &comparison;
    }
    if (settings.size_mode) {
        run_size_table(arguments, settings, totals, compared, out);
        settings.summary = true;
    } else {
        MissedNames missed;
        ListingTally tally{totals, compared, settings.rerun ? nullptr : &missed};
        run_listing(arguments, asked, settings, tally, out);
    }
    if (out.write_error != 0)
        return 1;
    // A name the host refused is no name that is not there: it starts no copy.
    if (totals.count == 0)
        return out.refusals != 0 ? 1 : rerun_over_current_directory(arguments, settings, out);
    if (settings.compare)
        print_comparison(totals, comparison, out);
    else if (settings.summary)
        print_totals(totals, settings.transfer, out);
    return out.refusals != 0 ? 1 : 0;
}

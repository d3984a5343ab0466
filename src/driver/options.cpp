// The option table: the option words with what each does to the run. Options
// are whole words; the version, usage and help options end the run as soon as
// they are reached.
#include "driver/driver.h"
#include "startup/option_words.h"

const char usage_text[] = "Usage:     xfertime fspec [fspec...] [-baud] [-protocol] [-s] [-p] [-v]\n"
                          "Alternate: xfertime -size filesize1 [filesize2...filesizeX] [-baud] [-protocol]\n";

const char help_summary[] =
    "\n"
    "Lists files with the time each would take to send over a serial line.\n"
    "Protocol: -x Xmodem (the default), -r Rxmodem, -t Telink, -y Ymodem, -k Kermit\n"
    "Speed in baud: -300, -1200 (the default), -2400, -4800, -9600, -19200, -38400,\n"
    "               -57600, -115200, -230400, -460800, -921600\n"
    "  -s        end with the number of files, their total size and transmit time\n"
    "  -p        pause for a key after every 23 names\n"
    "  -size     read the words as byte counts, by their leading digits (16M is 16)\n"
    "  --rtt=MS     estimate from the line: its round trip in ms, 0 to 60000\n"
    "  --frame=DPS  estimate from the line: its framing, 8N1 (the default), 7E1...\n"
    "  -v        print the version banner (also --version)\n"
    "  -h, '-?'  print only the two usage lines\n"
    "Options may begin with '/' instead of '-' and ignore case (/S is -s); any\n"
    "other argument that begins with '/' is an absolute path. Quote wildcard\n"
    "patterns ('*.TXT') so that xfertime matches them the DOS way.\n"
    "See 'man xfertime'.\n";

const char version_banner[] = "XFERTIME v" XFERTIME_VERSION
                              " - file transfer time estimates, by the xfertime project\n"
                              "Contact: see man xfertime and README.md (in /usr/share/doc/xfertime)\n";

std::vector<std::string> option_words()
{
    std::vector<std::string> words;
    for (const OptionWord& word : option_word_list)
        words.emplace_back(word.text);
    return words;
}

OptionOutcome apply_option(const std::string& argument, RunSettings& settings)
{
    const LineOptionKind line_option = line_option_kind(argument);
    if (line_option != LineOptionKind::none) {
        const std::string value = line_option_value(argument);
        if (line_option == LineOptionKind::round_trip) {
            if (!read_round_trip(value, settings.round_trip_microseconds))
                return OptionOutcome::ignored;
        } else if (!read_framing(value, settings.framing)) {
            return OptionOutcome::ignored;
        }
        settings.model = EstimateModel::line;
        return OptionOutcome::applied;
    }
    const OptionWord* word = find_option_word(argument);
    if (word == nullptr)
        return OptionOutcome::ignored;
    switch (word->meaning) {
    case OptionMeaning::version:
        return OptionOutcome::show_version;
    case OptionMeaning::usage:
        return OptionOutcome::show_usage;
    case OptionMeaning::help:
        return OptionOutcome::show_help;
    case OptionMeaning::protocol:
        settings.protocol = static_cast<Protocol>(word->value);
        break;
    case OptionMeaning::baud:
        settings.baud = word->value;
        break;
    case OptionMeaning::pause:
        settings.pause = true;
        break;
    case OptionMeaning::summary:
        settings.summary = true;
        break;
    case OptionMeaning::rerun:
        settings.rerun = true;
        break;
    case OptionMeaning::size_mode:
        settings.size_mode = true;
        break;
    }
    return OptionOutcome::applied;
}

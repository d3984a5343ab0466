// The option table. Options are whole words; the version and usage options end
// the run as soon as they are reached.
#include "driver/driver.h"

#include <cstddef>

const char usage_text[] = "Usage:     xfertime fspec [fspec...] [-baud] [-protocol] [-s] [-p] [-v]\n"
                          "Alternate: xfertime -size filesize1 [filesize2...filesizeX] [-baud] [-protocol]\n";

const char version_banner[] = "XFERTIME v" XFERTIME_VERSION
                              " - file transfer time estimates, by the xfertime project\n"
                              "Contact: see README.md in the xfertime repository\n";

namespace {

bool same_option(const std::string& argument, const char* option)
{
    size_t i = 0;
    for (; option[i] != '\0'; ++i) {
        if (i >= argument.size())
            return false;
        char c = argument[i];
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
        if (c != option[i])
            return false;
    }
    return i == argument.size();
}

enum class Effect { version, protocol, baud, pause, usage, summary, rerun, size_mode };

struct OptionEntry {
    const char* text;
    Effect effect;
    int value;
};

constexpr OptionEntry option_table[] = {
    {"-v", Effect::version, 0},
    {"-k", Effect::protocol, static_cast<int>(Protocol::kermit)},
    {"-r", Effect::protocol, static_cast<int>(Protocol::rxmodem)},
    {"-t", Effect::protocol, static_cast<int>(Protocol::telink)},
    {"-x", Effect::protocol, static_cast<int>(Protocol::xmodem)},
    {"-y", Effect::protocol, static_cast<int>(Protocol::ymodem)},
    {"-300", Effect::baud, 300},
    {"-1200", Effect::baud, 1200},
    {"-2400", Effect::baud, 2400},
    {"-4800", Effect::baud, 4800},
    {"-9600", Effect::baud, 9600},
    {"-19200", Effect::baud, 19200},
    {"-p", Effect::pause, 0},
    {"-h", Effect::usage, 0},
    {"-?", Effect::usage, 0},
    {"-s", Effect::summary, 0},
    {"-recurse", Effect::rerun, 0},
    {"-size", Effect::size_mode, 0},
};

} // namespace

std::vector<std::string> option_words()
{
    std::vector<std::string> words;
    for (const OptionEntry& entry : option_table)
        words.emplace_back(entry.text);
    return words;
}

OptionOutcome apply_option(const std::string& argument, RunSettings& settings)
{
    for (const OptionEntry& entry : option_table) {
        if (!same_option(argument, entry.text))
            continue;
        switch (entry.effect) {
        case Effect::version:
            return OptionOutcome::show_version;
        case Effect::usage:
            return OptionOutcome::show_usage;
        case Effect::protocol:
            settings.protocol = static_cast<Protocol>(entry.value);
            break;
        case Effect::baud:
            settings.baud = static_cast<int16_t>(entry.value);
            break;
        case Effect::pause:
            settings.pause = true;
            break;
        case Effect::summary:
            settings.summary = true;
            break;
        case Effect::rerun:
            settings.rerun = true;
            break;
        case Effect::size_mode:
            settings.size_mode = true;
            break;
        }
        return OptionOutcome::applied;
    }
    return OptionOutcome::ignored;
}

// Any argument: each field is the leading characters of its part, cut at a
// character's boundary and blank-filled; an ASCII argument gives exactly 8 and
// 3 bytes, and a well-formed UTF-8 argument gives well-formed UTF-8 fields.
// A line composed from the argument as typed begins with the fields of the
// argument in capitals, and is composed exactly when its last component is
// all ASCII.
#include "dos/dos.h"
#include "report/report.h"
#include "text/utf8.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

bool is_well_formed(std::string_view text)
{
    for (size_t at = 0; at < text.size();) {
        const Utf8Character character = decode_utf8(text, at);
        if (!character.well_formed)
            return false;
        at += character.length;
    }
    return true;
}

bool is_ascii(std::string_view text)
{
    for (const char c : text) {
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    }
    return true;
}

// The field without its blank fill must be a prefix of `text` from `start`.
bool is_filled_prefix(const std::string& field, const std::string& text, size_t start)
{
    const size_t end = field.find_last_not_of(' ');
    const size_t kept = end == std::string::npos ? 0 : end + 1;
    return text.compare(start, kept, field, 0, kept) == 0;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string argument(reinterpret_cast<const char*>(data), size);
    const NameFields fields = split_file_name(argument);
    const size_t separator = argument.find_last_of("\\:/");
    const size_t start = separator == std::string::npos ? 0 : separator + 1;
    if (!is_filled_prefix(fields.name, argument, start))
        std::abort();
    const size_t last_dot = argument.rfind('.');
    if (last_dot != std::string::npos && last_dot > start && !is_filled_prefix(fields.extension, argument, last_dot + 1))
        std::abort();
    if (is_ascii(argument) && (fields.name.size() != 8 || fields.extension.size() != 3))
        std::abort();
    if (is_well_formed(argument) && !(is_well_formed(fields.name) && is_well_formed(fields.extension)))
        std::abort();
    // Every column takes at least one byte (zero-width marks may add more).
    if (fields.name.size() < 8 || fields.extension.size() < 3)
        std::abort();

    FileStatus found;
    found.found = true;
    found.size = 1234;
    char line[longest_ascii_entry_line];
    FileTime time;
    const char* const end = compose_ascii_entry_line(line, argument, NameCase::in_capitals, found,
                                                     fixed_model_transfer(Protocol::xmodem, 1200), false, time);
    if ((end != nullptr) != is_ascii(std::string_view(argument).substr(start)))
        std::abort();
    if (end != nullptr) {
        const NameFields capitals = split_file_name(upper_cased(argument));
        if (std::string_view(line, 12) != capitals.name + " " + capitals.extension)
            std::abort();
    }
    return 0;
}

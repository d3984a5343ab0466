// DOS wildcard matching, widened to host names longer than 8.3: fields are not
// cut, so a longer pattern names a longer name.
#include "dos/dos.h"

namespace {

bool matches_field(std::string_view pattern, size_t pattern_start, size_t pattern_end, std::string_view name,
                   size_t name_start, size_t name_end)
{
    size_t n = name_start;
    for (size_t p = pattern_start; p < pattern_end; ++p) {
        const char c = pattern[p];
        // Whatever follows a '*' in its field is ignored, as DOS does.
        if (c == '*')
            return true;
        if (c == '?') {
            if (n < name_end)
                ++n;
            continue;
        }
        if (n >= name_end || fold_case(c) != fold_case(name[n]))
            return false;
        ++n;
    }
    return n == name_end;
}

} // namespace

bool matches_dos_pattern(std::string_view pattern, std::string_view name)
{
    const size_t pattern_dot = pattern.rfind('.');
    const size_t name_dot = name.rfind('.');
    const size_t pattern_base_end = pattern_dot == std::string_view::npos ? pattern.size() : pattern_dot;
    const size_t name_base_end = name_dot == std::string_view::npos ? name.size() : name_dot;
    const size_t pattern_extension = pattern_dot == std::string_view::npos ? pattern.size() : pattern_dot + 1;
    const size_t name_extension = name_dot == std::string_view::npos ? name.size() : name_dot + 1;
    return matches_field(pattern, 0, pattern_base_end, name, 0, name_base_end) &&
           matches_field(pattern, pattern_extension, pattern.size(), name, name_extension, name.size());
}

bool holds_wildcard(std::string_view text)
{
    for (const char c : text) {
        if (c == '*' || c == '?')
            return true;
    }
    return false;
}

// How many columns a character takes on a terminal, by the C library's tables.
#include "platform/platform.h"

#include <clocale>
#include <cwchar>
#include <locale.h>

namespace {

// C.UTF-8 rather than the user's locale: the listing's columns must not depend
// on LANG, and a byte-oriented locale would call every non-ASCII character
// unprintable.
locale_t utf8_locale()
{
    static const locale_t locale = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
    return locale;
}

} // namespace

int character_width(char32_t code_point)
{
    if (code_point >= 0x20 && code_point < 0x7f)
        return 1;
    const locale_t locale = utf8_locale();
    if (locale == static_cast<locale_t>(nullptr))
        return code_point < 0x20 || (code_point >= 0x7f && code_point < 0xa0) ? -1 : 1;
    const locale_t previous = uselocale(locale);
    const int width = wcwidth(static_cast<wchar_t>(code_point));
    uselocale(previous);
    return width;
}

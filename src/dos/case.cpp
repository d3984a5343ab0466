// DOS case: the one folding of ASCII letters that every comparison of names and
// options uses.
#include "dos/dos.h"

#include <algorithm>

std::string upper_cased(std::string text)
{
    for (char& c : text)
        c = fold_case(c);
    return text;
}

void upper_case_into(std::string& folded, std::string_view text)
{
    // assign overwrites the old contents but can reuse their storage, which spares an allocation
    // when many names are folded in turn.
    folded.assign(text);
    for (char& c : folded)
        c = fold_case(c);
}

int compare_without_case(std::string_view a, std::string_view b)
{
    const size_t common = std::min(a.size(), b.size());
    for (size_t i = 0; i < common; ++i) {
        // Compared as unsigned, so bytes from 0x80 up sort after ASCII even where char is signed.
        const auto x = static_cast<unsigned char>(fold_case(a[i]));
        const auto y = static_cast<unsigned char>(fold_case(b[i]));
        if (x != y)
            return x < y ? -1 : 1;
    }
    // One is a prefix of the other once folded, so the shorter sorts first: "ab" before "ABC".
    if (a.size() == b.size())
        return 0;
    return a.size() < b.size() ? -1 : 1;
}

bool same_without_case(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && compare_without_case(a, b) == 0;
}

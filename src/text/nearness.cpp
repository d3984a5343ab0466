// The edit distance, row by row over the two words.
#include "text/nearness.h"

#include <algorithm>
#include <vector>

size_t edit_distance(std::string_view from, std::string_view to)
{
    // Three rows of the table: the distances of the prefixes of `from` of
    // lengths i - 2, i - 1 and i to every prefix of `to`.
    std::vector<size_t> before_last(to.size() + 1);
    std::vector<size_t> last(to.size() + 1);
    std::vector<size_t> current(to.size() + 1);
    for (size_t j = 0; j <= to.size(); ++j)
        last[j] = j;
    for (size_t i = 1; i <= from.size(); ++i) {
        current[0] = i;
        for (size_t j = 1; j <= to.size(); ++j) {
            const size_t replaced = last[j - 1] + (from[i - 1] == to[j - 1] ? 0 : 1);
            current[j] = std::min({last[j] + 1, current[j - 1] + 1, replaced});
            if (i > 1 && j > 1 && from[i - 1] == to[j - 2] && from[i - 2] == to[j - 1])
                current[j] = std::min(current[j], before_last[j - 2] + 1);
        }
        std::swap(before_last, last);
        std::swap(last, current);
    }
    return last[to.size()];
}

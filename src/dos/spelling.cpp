// Which host entry a DOS name stands for: the spelling chosen for one component
// among a directory's names, and the trailing-dot reading.
#include "dos/dos.h"

#include <algorithm>
#include <numeric>

std::string_view without_final_dot(std::string_view component)
{
    // find gives the first '.', so "INNER.TXT." fails: 5 is not 9. The size test rejects "." and
    // also the empty component, where size() - 1 would wrap round to npos and equal what find
    // returns.
    if (component.size() < 2 || component.find('.') != component.size() - 1)
        return {};
    return component.substr(0, component.size() - 1);
}

NameIndex index_names(std::vector<std::string_view> names_in_byte_order)
{
    NameIndex index;
    // Only the views are moved in, so the characters they point to must outlive the index.
    index.names = std::move(names_in_byte_order);
    index.without_case.resize(index.names.size());
    std::iota(index.without_case.begin(), index.without_case.end(), uint32_t{0});
    // The names are in byte order already, so a stable sort keeps the first
    // spelling of each folded name in front.
    std::stable_sort(index.without_case.begin(), index.without_case.end(), [&](uint32_t a, uint32_t b) {
        return compare_without_case(index.names[a], index.names[b]) < 0;
    });
    return index;
}

namespace {

size_t exact_position(const NameIndex& index, std::string_view name)
{
    // The binary search holds only while the names are in byte order, which index_names takes on
    // trust from its caller.
    const auto found = std::lower_bound(index.names.begin(), index.names.end(), name);
    return found != index.names.end() && *found == name ? static_cast<size_t>(found - index.names.begin())
                                                        : no_spelling;
}

size_t position_without_case(const NameIndex& index, std::string_view name)
{
    // lower_bound lands on the first of several names that fold alike, the lowest in byte order:
    // among "Readme" and "readme", "README" finds "Readme". The search must compare as the sort in
    // index_names does.
    const auto found = std::lower_bound(
        index.without_case.begin(), index.without_case.end(), name,
        [&](uint32_t position, std::string_view key) { return compare_without_case(index.names[position], key) < 0; });
    // The result is the stored position in index.names, not the place in without_case where it was
    // found.
    return found != index.without_case.end() && same_without_case(index.names[*found], name) ? *found : no_spelling;
}

size_t spelling_of(const NameIndex& index, std::string_view name)
{
    const size_t exact = exact_position(index, name);
    return exact != no_spelling ? exact : position_without_case(index, name);
}

} // namespace

size_t choose_spelling(const NameIndex& index, std::string_view component)
{
    const size_t spelled = spelling_of(index, component);
    if (spelled != no_spelling)
        return spelled;
    // Reached only when the full component matched nothing, so an entry really named "README."
    // wins over "README".
    const std::string_view bare = without_final_dot(component);
    return bare.empty() ? no_spelling : spelling_of(index, bare);
}

std::vector<std::string_view> spellings_to_try_unread(std::string_view component)
{
    std::vector<std::string_view> tries = {component};
    const std::string_view bare = without_final_dot(component);
    if (!bare.empty())
        tries.push_back(bare);
    return tries;
}

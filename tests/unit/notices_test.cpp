// The nearness of two words, and the option word a typo is taken to mean.
#include "argument_lists.h"
#include "driver/notices.h"
#include "text/nearness.h"

#include <gtest/gtest.h>

namespace {

TEST(EditDistance, CountsTheFewestEdits)
{
    const struct {
        const char* from;
        const char* to;
        size_t distance;
    } rows[] = {
        {"", "", 0},
        {"", "abc", 3},
        {"abc", "", 3},
        {"--rtt", "--rtt", 0},
        {"--rrt", "--rtt", 1},    // one replaced
        {"--rt", "--rtt", 1},     // one put in
        {"--rttt", "--rtt", 1},   // one taken out
        {"--versoin", "--version", 1}, // two neighbours swapped
        {"ab", "ba", 1},
        {"abc", "ca", 3},         // a swapped pair is not edited again
        {"-11520", "-115200", 1},
        {"--sum", "--rtt", 3},
        {"RTT", "rtt", 3},        // bytes as they are
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.from) + " -> " + row.to);
        EXPECT_EQ(edit_distance(row.from, row.to), row.distance);
    }
}

TEST(NearestOptionWord, NamesTheWordATypoMeant)
{
    const struct {
        const char* argument;
        const char* nearest;
    } rows[] = {
        {"--rrt=16", "--rtt="},
        {"--rtt16", "--rtt="},
        {"-rtt=16", "--rtt="},
        {"--frme=7E1", "--frame="},
        {"--frame8N1", "--frame="},
        {"--versoin", "--version"},
        {"--HELPS", "--help"},
        {"--s", "-s"},
        {"-help", "--help"},
        {"-11520", "-115200"},
        {"-sizee", "-size"},
        {"--compar", "--compare"},     // which stands alone too
        {"--compar=2400", "--compare="},
        {"--comapre", "--compare"},
        {"--sum", ""},
        {"-1000000", ""},
        {"-q", ""},          // too short to be near anything
        {"-", ""},
        {"--", ""},
        {"-recurs", ""},     // the internal word is no user's
        {"-??", ""},         // nor is '-?' offered
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.argument);
        EXPECT_EQ(nearest_option_word(row.argument), row.nearest);
    }
}

TEST(IgnoredWordNotices, TellEachWordOnceInOrder)
{
    const std::vector<Argument> arguments = as_arguments(
        {"xfertime", "-11520", "README.TXT", "-s", "--", "-11520", "/etc/passwd", "-\x1b[2J", "-K", "-"});
    EXPECT_EQ(ignored_word_notices(arguments),
              (std::vector<std::string>{"-11520: not an option, ignored; did you mean -115200?",
                                        "--: not an option, ignored", "-?[2J: not an option, ignored",
                                        "-: not an option, ignored"}));
}

TEST(PartialSizeNotices, TellASizeReadFromItsLeadingDigitsOnly)
{
    const std::vector<Argument> arguments =
        as_arguments({"xfertime", "-size", "3M", "3,145,728", "12", "x12", "1K", "0x10", "007", "12\x01",
                      "99999999999999999999K"});
    EXPECT_EQ(partial_size_notices(arguments),
              (std::vector<std::string>{"3M: read as 3 bytes", "3,145,728: read as 3 bytes", "1K: read as 1 byte",
                                        "0x10: read as 0 bytes", "12?: read as 12 bytes"}));
}

} // namespace

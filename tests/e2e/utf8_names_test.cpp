// Names in UTF-8 keep their characters and the listing its columns: the name
// and extension fields are 8 and 3 terminal columns, whatever the locale.
#include "run_program.h"

#include <gtest/gtest.h>

namespace {

const time_t june_2024 = utc_time(2024, 6, 1, 8, 0);
const std::string rest_of_line = "        0   6-01-24   8:00a     0 minutes,  1 seconds.\n";

TEST(Utf8Names, FieldsAreCutAtCharactersAndFilledToTheirColumns)
{
    ScratchDirectory dir;
    make_tree(dir, {},
              {{"\u65e5\u672c\u8a9e.txt", 0, june_2024},
               {"\u65e5\u672c\u8a9e\u30c6\u30ad\u30b9\u30c8.txt", 0, june_2024},
               {"r\u00e9sum\u00e9.pdf", 0, june_2024},
               {"e\xcc\x81.txt", 0, june_2024},
               {"caf\xe9.txt", 0, june_2024},
               {"\u00fcbersicht.txt", 0, june_2024},
               {"README.TXT", 0, june_2024}});
    // Sorted by their bytes; only a to z are turned to capitals.
    const std::string expected = "README   TXT" + rest_of_line +
                                 "CAF\xe9     TXT" + rest_of_line +
                                 "E\xcc\x81        TXT" + rest_of_line +
                                 "R\u00e9SUM\u00e9   PDF" + rest_of_line +
                                 "\u00fcBERSICH TXT" + rest_of_line +
                                 "\u65e5\u672c\u8a9e   TXT" + rest_of_line +
                                 "\u65e5\u672c\u8a9e\u30c6 TXT" + rest_of_line;
    for (const char* locale : {"LC_ALL=C", "LC_ALL=C.UTF-8", "LC_ALL=POSIX"}) {
        SCOPED_TRACE(locale);
        RunRequest request;
        request.directory = dir.path;
        request.arguments = {"*.*"};
        request.environment = {"TZ=UTC", locale};
        expect_run(run_program(request), expected, 0);
    }
}

// A name given outright is cut the same way, its extension from the last '.'.
TEST(Utf8Names, NamedOutrightWithTheirExtensions)
{
    ScratchDirectory dir;
    make_tree(dir, {"d\u00e9.j"},
              {{"d\u00e9.j/\u00e9t\u00e9.\u00e9x\u00e9z", 0, june_2024}, {"x.\u65e5\u672c", 0, june_2024}});
    expect_run(run_in_directory(dir.path, {"d\u00e9.j/\u00e9t\u00e9.\u00e9x\u00e9z", "x.\u65e5\u672c"}),
               "\u00e9T\u00e9      \u00e9X\u00e9" + rest_of_line + "X        \u65e5 " + rest_of_line, 0);
}

} // namespace

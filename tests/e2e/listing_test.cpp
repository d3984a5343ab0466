// The listing, the totals and the size table, run end to end.
#include "run_program.h"

#include <gtest/gtest.h>

namespace {

TEST(Listing, ShowsEachFileWithItsEstimate)
{
    ScratchDirectory dir;
    make_file(dir.path + "/README.TXT", 1234, utc_time(1986, 3, 5, 14, 7));
    make_file(dir.path + "/big.dat", 2000000, utc_time(2026, 12, 1, 0, 30));
    const RunResult run = run_xfertime(dir.path, {"README.TXT", "missing.txt", "big.dat", "-s"});
    EXPECT_EQ(run.out, "README   TXT     1234   3-05-86   2:07p     0 minutes, 14 seconds.\n"
                       "BIG      DAT  2000000  12-01-26  12:30a   364 minutes, 34 seconds.\n"
                       "--- Total of 2 files, 2001234 bytes.\n"
                       "--- Xmodem transmit time (1200 baud) is: 6 hours, 4 minutes, 48 seconds.\n");
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "");
}

TEST(SizeMode, PrintsTableAndTotals)
{
    ScratchDirectory dir;
    const RunResult run = run_xfertime(dir.path, {"-size", "20000", "45000", "-2400", "-y"});
    EXPECT_EQ(run.out, "File size    20000,   1 minutes, 28 seconds.\n"
                       "File size    45000,   3 minutes, 18 seconds.\n"
                       "--- Total of 2 files, 65000 bytes.\n"
                       "--- Ymodem transmit time (2400 baud) is: 4 minutes, 46 seconds.\n");
    EXPECT_EQ(run.status, 0);
}

} // namespace

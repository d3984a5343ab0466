// The line options' values and the check made of them all before a run.
#include "driver/driver.h"
#include "argument_lists.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(ReadRoundTrip, MillisecondsWithAtMostThreeDecimals)
{
    const struct {
        const char* value;
        bool good;
        int64_t microseconds;
    } rows[] = {
        {"0", true, 0},
        {"16", true, 16000},
        {"0.5", true, 500},
        {"0.001", true, 1},
        {"16.250", true, 16250},
        {"007", true, 7000},
        {"60000", true, 60000000},
        {"60000.000", true, 60000000},
        {"60000.001", false, 0},
        {"60001", false, 0},
        {"99999999999999999999999", false, 0},
        {"1.2345", false, 0},
        {"1.", false, 0},
        {".5", false, 0},
        {"", false, 0},
        {"-5", false, 0},
        {"+5", false, 0},
        {"5ms", false, 0},
        {"5 ", false, 0},
        {"1e3", false, 0},
        {"1,5", false, 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.value);
        int64_t microseconds = -1;
        EXPECT_EQ(read_round_trip(row.value, microseconds), row.good);
        if (row.good)
            EXPECT_EQ(microseconds, row.microseconds);
        else
            EXPECT_EQ(microseconds, -1) << "a refused value leaves the setting alone";
    }
}

TEST(ReadFraming, DataBitsParityStopBits)
{
    const struct {
        const char* value;
        bool good;
        int data_bits;
        Parity parity;
        int stop_bits;
    } rows[] = {
        {"8N1", true, 8, Parity::none, 1},
        {"7e1", true, 7, Parity::even, 1},
        {"8O2", true, 8, Parity::odd, 2},
        {"7m2", true, 7, Parity::mark, 2},
        {"8S1", true, 8, Parity::space, 1},
        {"9N1", false, 0, Parity::none, 0},
        {"6N1", false, 0, Parity::none, 0},
        {"8X1", false, 0, Parity::none, 0},
        {"8N3", false, 0, Parity::none, 0},
        {"8N0", false, 0, Parity::none, 0},
        {"8N", false, 0, Parity::none, 0},
        {"8N1 ", false, 0, Parity::none, 0},
        {"8-N-1", false, 0, Parity::none, 0},
        {"", false, 0, Parity::none, 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.value);
        LineFraming framing;
        EXPECT_EQ(read_framing(row.value, framing), row.good);
        if (!row.good)
            continue;
        EXPECT_EQ(framing.data_bits, row.data_bits);
        EXPECT_EQ(framing.parity, row.parity);
        EXPECT_EQ(framing.stop_bits, row.stop_bits);
    }
}

TEST(LineOptionKind, NameUpToTheFirstEqualsSign)
{
    EXPECT_EQ(line_option_kind("--rtt=5"), LineOptionKind::round_trip);
    EXPECT_EQ(line_option_kind("--RTT=x=y"), LineOptionKind::round_trip);
    EXPECT_EQ(line_option_kind("--rtt"), LineOptionKind::round_trip);
    EXPECT_EQ(line_option_kind("--Frame=8N1"), LineOptionKind::framing);
    EXPECT_EQ(line_option_kind("--rtt5"), LineOptionKind::none);
    EXPECT_EQ(line_option_kind("--rtts=5"), LineOptionKind::none);
    EXPECT_EQ(line_option_kind("-rtt=5"), LineOptionKind::none);
    EXPECT_EQ(line_option_kind("/rtt=5"), LineOptionKind::none);
    EXPECT_EQ(line_option_kind("=--rtt"), LineOptionKind::none);
}

TEST(ApplyOption, LineOptionsSwitchToTheLineModel)
{
    RunSettings settings;
    EXPECT_EQ(apply_option("--RTT=0.5", settings), OptionOutcome::applied);
    EXPECT_EQ(settings.model, EstimateModel::line);
    EXPECT_EQ(settings.round_trip_microseconds, 500);
    EXPECT_EQ(settings.framing.data_bits, 8);
    EXPECT_EQ(settings.framing.parity, Parity::none);
    EXPECT_EQ(settings.framing.stop_bits, 1);

    RunSettings framed;
    EXPECT_EQ(apply_option("--frame=7o2", framed), OptionOutcome::applied);
    EXPECT_EQ(framed.model, EstimateModel::line);
    EXPECT_EQ(framed.framing.data_bits, 7);
    EXPECT_EQ(framed.framing.parity, Parity::odd);
    EXPECT_EQ(framed.framing.stop_bits, 2);
    EXPECT_EQ(framed.round_trip_microseconds, 0);
}

TEST(ApplyOptions, LeftmostLineOptionOfEachKindWins)
{
    std::vector<Argument> arguments =
        as_arguments({"xfertime", "--rtt=5", "-115200", "--frame=8E2", "--rtt=50", "--frame=8N1", "-38400"});
    RunSettings settings;
    EXPECT_EQ(apply_options(arguments, settings), OptionOutcome::applied);
    EXPECT_EQ(settings.baud, 115200);
    EXPECT_EQ(settings.round_trip_microseconds, 5000);
    EXPECT_EQ(settings.framing.parity, Parity::even);
    EXPECT_EQ(settings.framing.stop_bits, 2);
}

TEST(CheckLineOptions, SevenDataBitsNeedTheProtocolTheOptionsChoose)
{
    const struct {
        std::vector<std::string> arguments;
        bool good;
    } rows[] = {
        {{"xfertime", "-k", "--frame=7E1"}, true},
        {{"xfertime", "/K", "--frame=7E1"}, true},
        {{"xfertime", "--frame=7E1", "-x", "-k"}, false},
        {{"xfertime", "--frame=7E1", "/k", "-y"}, true},
        {{"xfertime", "--frame=7E1"}, false},
        {{"xfertime", "-t", "--frame=8N2"}, true},
        {{"xfertime", "FILE", "--rtt=1", "--frame=8N1"}, true},
        {{"xfertime", "-k", "--frame=8N1", "--frame=7X1"}, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.arguments.back());
        EXPECT_EQ(check_line_options(as_arguments(row.arguments)).empty(), row.good);
    }
}

} // namespace

// The value of --compare: the speeds to compare at.
#include "driver/driver.h"

namespace {

constexpr int32_t slowest_speed = 50;
constexpr int32_t fastest_speed = 16000000;
constexpr size_t most_speeds = 5;

} // namespace

bool read_compared_speeds(const std::string& value, std::vector<int32_t>& speeds)
{
    std::vector<int32_t> read;
    size_t at = 0;
    while (true) {
        const size_t first = at;
        int64_t speed = 0;
        while (at < value.size() && value[at] >= '0' && value[at] <= '9' && speed <= fastest_speed)
            speed = speed * 10 + (value[at++] - '0');
        if (at == first || speed < slowest_speed || speed > fastest_speed || read.size() == most_speeds)
            return false;
        read.push_back(static_cast<int32_t>(speed));
        if (at == value.size())
            break;
        if (value[at] != ',')
            return false;
        ++at;
    }
    speeds = read;
    return true;
}

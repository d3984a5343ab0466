// The value of --compare: the speeds to compare at.
#include "driver/driver.h"

namespace {

constexpr size_t most_speeds = 5;

} // namespace

bool read_compared_speeds(const std::string& value, std::vector<int32_t>& speeds)
{
    std::vector<int32_t> read;
    size_t start = 0;
    while (true) {
        const size_t comma = value.find(',', start);
        int baud = 0;
        // The count is tested before a sixth speed is read. Without a further comma, npos - start
        // is still large enough for substr to take the whole rest.
        if (read.size() == most_speeds || !read_baud(value.substr(start, comma - start), baud))
            return false;
        read.push_back(baud);
        if (comma == std::string::npos)
            break;
        start = comma + 1;
    }
    // Stored only once every speed has been read.
    speeds = read;
    return true;
}

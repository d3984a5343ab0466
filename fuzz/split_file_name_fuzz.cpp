// Any argument: the two fields are always exactly 8 and 3 bytes.
#include "report/report.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string argument(reinterpret_cast<const char*>(data), size);
    const NameFields fields = split_file_name(argument);
    if (fields.name.size() != 8 || fields.extension.size() != 3)
        std::abort();
    return 0;
}

// Whether the process runs under a limit on its memory, which the layer reads
// as a request to keep every byte for the run itself.
#pragma once

bool memory_is_limited();

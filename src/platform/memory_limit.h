// The platform layer's reading of a limit on the process's memory.
#pragma once

// Whether the process runs under a limit on its memory, which the layer reads
// as a request to keep every byte for the run itself: no threads, no room
// taken ahead.
bool memory_is_limited();

// The line of the program's output that the terminal shows last: the text
// written to standard output since its last line end, such as the paging
// prompt. Stopped and continued at a key wait, the run shows it again, since the
// shell has written over it meanwhile. Inside the platform layer.
#pragma once

#include <cstddef>

// Notes `length` bytes that were just written to standard output.
void note_written_line_text(const char* data, size_t length);

// Writes a carriage return and the text of the unfinished line again, when
// standard output is a terminal of which this process has the foreground.
// Allocates nothing.
void show_unfinished_line_again();

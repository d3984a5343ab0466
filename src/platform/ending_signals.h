// The signals that end the process unless it handles them, shared by the key
// wait and the wait for a started program. Inside the platform layer.
#pragma once

// Whether `signal_number`'s default action ends the process and a handler can
// catch it. SIGKILL and SIGSTOP cannot be caught; the rest stop the process or
// are ignored by default.
bool ends_process_by_default(int signal_number);

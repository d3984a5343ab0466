// Names read as DOS paths against the run's directory reads, inside the
// platform layer: each component spelled as the host has it.
#pragma once

#include "platform/status_batches.h"

#include <string>

// Whether a reading may trust every kept read, or reads again first each
// directory it passes that was read before the latest key wait.
enum class KeptReads : unsigned char { trusted, renewed_after_wait };

// The host path `name` stands for when read as a DOS path (split_dos_path),
// each component spelled with choose_spelling against its directory's kept read
// or, in a directory that can be searched but not read, as
// spellings_to_try_unread says; false when a component has no entry. In a
// directory whose read failed otherwise (its open, other than with EACCES, or
// part-way) every spelling spellings_to_try_unread gives is asked for by name,
// and when none is there `refused` names that directory ("." for the working
// one) with the host's errno: false then too. A miss in a directory read before
// the latest key wait reads it again, once per directory per wait; `reads`
// says whether every such directory is read again.
bool resolve_dos_path(const std::string& name, std::string& host_path, KeptReads reads, HostRefusal& refused);

// Asks the host for the status of `path` into `answer`; false, without asking,
// for "", and when the host finds no such entry or will not tell.
bool host_answers(const std::string& path, PathStatus& answer);

// Whether the rows reached standard output. A write that fails (a full disk, a closed stream, a
// pipe whose reader has gone) loses rows that a script relies on, so it is an error: the stream is
// checked at each flush and at the end, the first failure's reason is kept, and the end says so
// on standard error ("tarnel: standard output: No space left on device") and makes the status 1.
#pragma once

#include <cstdio>

namespace tarnel::console {

// Flushes `stream`; a failure is noted (for standard output) and gives false.
bool FlushOutput(std::FILE* stream);

// At the end: flushes standard output and tells whether everything written to it went through;
// when not, says so on standard error once.
bool StandardOutputWentThrough();

}  // namespace tarnel::console

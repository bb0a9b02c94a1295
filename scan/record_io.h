// The record file's calls to the operating system, which differ between POSIX and Windows:
// a file made new at a name, never through whatever already sits there; a cut back through
// the open file; and where the open file now is.
#pragma once

#include <cstdio>
#include <string>

namespace record_io {

// Makes a new file at `path` and opens it for writing. Null, with errno set, on failure:
// EEXIST when anything is at the name already, a symlink (dangling or a loop) included,
// which is never followed.
std::FILE* CreateNew(const std::string& path);

// Cuts the open file back to its first `size` bytes, whatever its name is by now.
bool CutBack(std::FILE* file, long size);

// Where the open file is: `path` while that still names it (or when the system cannot tell),
// else the path it has been moved to, or empty once it has no name left (removed: its rows
// go when it is closed).
std::string WhereNow(std::FILE* file, const std::string& path);

}  // namespace record_io

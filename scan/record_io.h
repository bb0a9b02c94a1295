// The record file's calls to the operating system, which differ between POSIX and Windows:
// a file made new at a name, never through whatever already sits there.
#pragma once

#include <cstdio>
#include <string>

namespace record_io {

// Makes a new file at `path` and opens it for writing. Null, with errno set, on failure:
// EEXIST when anything is at the name already, a symlink (dangling or a loop) included,
// which is never followed.
std::FILE* CreateNew(const std::string& path);

}  // namespace record_io

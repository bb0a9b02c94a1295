#include "record_io.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>

#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

namespace record_io {

namespace {

#ifdef _WIN32
std::FILE* fdStream(int fd, const char* mode) { return _fdopen(fd, mode); }
void closeFd(int fd) { _close(fd); }
#else
std::FILE* fdStream(int fd, const char* mode) { return fdopen(fd, mode); }
void closeFd(int fd) { close(fd); }
#endif

// `fd` as a stdio stream, or null with the descriptor closed and errno kept.
std::FILE* streamOf(int fd, const char* mode) {
  if (fd < 0) return nullptr;
  std::FILE* file = fdStream(fd, mode);
  if (file) return file;
  const int error = errno;
  closeFd(fd);
  errno = error;
  return nullptr;
}

}  // namespace

#ifdef _WIN32

std::FILE* CreateNew(const std::string& path) {
  const int fd = _open(path.c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY | _O_NOINHERIT,
                       _S_IREAD | _S_IWRITE);
  return streamOf(fd, "wb");
}

bool CutBack(std::FILE* file, long size) { return _chsize_s(_fileno(file), size) == 0; }

// A file opened by _open shares no delete access: it can be neither removed nor renamed
// while it is open.
std::string WhereNow(std::FILE*, const std::string& path) { return path; }

#else

std::FILE* CreateNew(const std::string& path) {
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
  return streamOf(fd, "w");
}

bool CutBack(std::FILE* file, long size) { return ftruncate(fileno(file), static_cast<off_t>(size)) == 0; }

std::string WhereNow(std::FILE* file, const std::string& path) {
  struct stat open {};
  if (fstat(fileno(file), &open) != 0) return path;  // nothing known: not told as lost
  if (open.st_nlink == 0) return {};
  struct stat named {};
  if (lstat(path.c_str(), &named) == 0 && named.st_dev == open.st_dev && named.st_ino == open.st_ino) {
    return path;
  }
  // Linux names an open file's current path here; without it the file is somewhere unknown,
  // and not told as lost.
  char where[4096];
  const std::string link = "/proc/self/fd/" + std::to_string(fileno(file));
  const ssize_t length = readlink(link.c_str(), where, sizeof where);
  if (length <= 0 || static_cast<std::size_t>(length) >= sizeof where) return path;
  return std::string(where, static_cast<std::size_t>(length));
}

#endif

}  // namespace record_io

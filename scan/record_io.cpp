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

#else

std::FILE* CreateNew(const std::string& path) {
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
  return streamOf(fd, "w");
}

#endif

}  // namespace record_io

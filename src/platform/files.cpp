/*
 * Reads size-limited files into memory and replaces files by way of a temporary one. Reading opens
 * first and then checks that same descriptor, so the file examined is the file read, even if the
 * name is pointed elsewhere meanwhile. Writing fills and syncs a file from MakeTemp before
 * renaming it over the target, so the target name shows the old content until the new is complete.
 * CanWriteInDir uses MakeTemp too, as a probe.
 */
#include "platform/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <vector>

namespace engine {

namespace fs = std::filesystem;

namespace {

// Shifts round down, and a larger unit starts only at 10 of it, so rounding never hides much: 12
// << 20 bytes gives "12 MB", but 9 << 20 gives "9216 KB".
std::string SizeText(uint64_t bytes) {
  if (bytes >= 10u << 20) return std::to_string(bytes >> 20) + " MB";
  if (bytes >= 10u << 10) return std::to_string(bytes >> 10) + " KB";
  return std::to_string(bytes) + " bytes";
}

std::string Errno() {
  return std::strerror(errno);
}

// A fresh file beside `path` (mkstemp: created exclusively, so never an existing file or link).
int MakeTemp(const std::string& path, std::string& tmp) {
  fs::path p(path);
  fs::path dir = p.parent_path();
  // For "out/a.txt" this makes "out/.a.txt.tmp-XXXXXX". Staying in the same folder matters because
  // rename cannot move a file across file systems.
  std::string name = "." + p.filename().string() + ".tmp-XXXXXX";
  tmp = (dir.empty() ? fs::path(name) : dir / name).string();
  std::vector<char> buf(tmp.begin(), tmp.end());
  buf.push_back('\0');
  int fd = mkstemp(buf.data());
  if (fd >= 0) {
    tmp = buf.data();
    fcntl(fd, F_SETFD, FD_CLOEXEC);
  }
  return fd;
}

}  // namespace

bool ReadRegularFile(const std::string& path, size_t maxBytes, std::string& out, std::string& why) {
  // O_NONBLOCK: opening a FIFO must not wait for a writer; fstat then refuses it.
  int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) {
    why = "cannot be opened (" + Errno() + ")";
    return false;
  }
  struct stat st {};
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    why = "is not a regular file";
    return false;
  }
  if (static_cast<uint64_t>(st.st_size) > maxBytes) {
    ::close(fd);
    why = "is " + SizeText(static_cast<uint64_t>(st.st_size)) + ", more than the " + SizeText(maxBytes) +
          " such a file may hold";
    return false;
  }
  out.clear();
  out.reserve(static_cast<size_t>(st.st_size));
  char buf[65536];
  for (;;) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      // The reason is built before close, which could overwrite errno. `out` keeps whatever was
      // read so far.
      why = "cannot be read (" + Errno() + ")";
      ::close(fd);
      return false;
    }
    if (n == 0) break;
    // A file that grows while it is read is held to the same limit.
    if (out.size() + static_cast<size_t>(n) > maxBytes) {
      ::close(fd);
      why = "grew past the " + SizeText(maxBytes) + " such a file may hold";
      return false;
    }
    out.append(buf, static_cast<size_t>(n));
  }
  ::close(fd);
  return true;
}

bool WriteFileReplacing(const std::string& path, std::string_view data, std::string& why) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode) && !S_ISLNK(st.st_mode)) {
    why = S_ISDIR(st.st_mode) ? "is a folder" : "is not a regular file";
    return false;
  }
  std::string tmp;
  int fd = MakeTemp(path, tmp);
  if (fd < 0) {
    why = "cannot make a file beside it (" + Errno() + ")";
    return false;
  }
  // Callers build `what` with Errno() before this body runs, so close and unlink cannot change the
  // reported error.
  auto fail = [&](const std::string& what) {
    why = what;
    if (fd >= 0) ::close(fd);
    ::unlink(tmp.c_str());
    return false;
  };
  // Permissions as a plain new file would get (mkstemp makes it private).
  mode_t mask = ::umask(0);
  ::umask(mask);
  ::fchmod(fd, 0666 & ~mask);
  const char* p = data.data();
  size_t left = data.size();
  while (left > 0) {
    ssize_t n = ::write(fd, p, left);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return fail("cannot be written (" + Errno() + ")");
    p += n;
    left -= static_cast<size_t>(n);
  }
  // Syncing before the rename keeps the name from pointing at data not yet stored. EINVAL and
  // EROFS mean the file cannot be synced, which is tolerated.
  if (::fsync(fd) != 0 && errno != EINVAL && errno != EROFS)
    return fail("cannot be written (" + Errno() + ")");
  int closed = ::close(fd);
  // Marks the descriptor as finished even when close failed, so that fail() does not close it
  // twice.
  fd = -1;
  if (closed != 0) return fail("cannot be written (" + Errno() + ")");
  if (::rename(tmp.c_str(), path.c_str()) != 0) return fail("cannot be replaced (" + Errno() + ")");
  return true;
}

bool CanWriteInDir(const std::string& dir, std::string& why) {
  std::string tmp;
  int fd = MakeTemp((fs::path(dir) / "probe").string(), tmp);
  if (fd < 0) {
    why = Errno();
    return false;
  }
  ::close(fd);
  ::unlink(tmp.c_str());
  return true;
}

}  // namespace engine

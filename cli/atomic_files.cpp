#include "atomic_files.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <random>
#include <set>
#include <system_error>

#if defined(_WIN32)
#include <io.h>
#include <windows.h>
#else
#include <unistd.h>
#endif

namespace fs = std::filesystem;

namespace korven::cli {

namespace {

#if defined(_WIN32)
int open_new(const fs::path& p) {
  return ::_wopen(p.c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY | _O_NOINHERIT,
                  _S_IREAD | _S_IWRITE);
}
long write_some(int fd, const char* data, std::size_t size) {
  const unsigned chunk = size > (1u << 30) ? (1u << 30) : static_cast<unsigned>(size);
  return ::_write(fd, data, chunk);
}
int flush_to_disk(int fd) {
  return ::_commit(fd);
}
int close_file(int fd) {
  return ::_close(fd);
}
// Replaces an existing target, as rename() does on POSIX.
bool rename_over(const fs::path& from, const fs::path& to, std::string& reason) {
  if (::MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    return true;
  }
  reason = std::system_category().message(static_cast<int>(::GetLastError()));
  return false;
}
void flush_folder(const fs::path&) {}  // MOVEFILE_WRITE_THROUGH has flushed the rename
#else
int open_new(const fs::path& p) {
  // 0666 under the umask: the mode a file created by the tool always had.
  return ::open(p.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
}
long write_some(int fd, const char* data, std::size_t size) {
  return ::write(fd, data, size);
}
int flush_to_disk(int fd) {
  return ::fsync(fd);
}
int close_file(int fd) {
  return ::close(fd);
}
bool rename_over(const fs::path& from, const fs::path& to, std::string& reason) {
  if (::rename(from.c_str(), to.c_str()) == 0) return true;
  reason = std::strerror(errno);
  return false;
}
// Makes the renames themselves durable; a folder that cannot be flushed still
// holds complete files, so a failure here changes nothing.
void flush_folder(const fs::path& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}
#endif

// A name no other writer picks: the target's, hidden, with a random tail.
fs::path temporary_beside(const fs::path& target, std::mt19937_64& random) {
  char tail[20];
  std::snprintf(tail, sizeof tail, "%016llx", static_cast<unsigned long long>(random()));
  std::string name = target.filename().string();
  name.insert(name.begin(), '.');
  name.append(".tmp-").append(tail);
  return target.parent_path() / name;
}

}  // namespace

FileTransaction::~FileTransaction() {
  for (File& f : files_) {
    if (f.fd >= 0) close_file(f.fd);
    if (!f.renamed) {
      std::error_code ignored;
      fs::remove(f.temporary, ignored);
    }
  }
}

bool FileTransaction::fail(const char* what, const File& f, const std::string& reason) {
  error_ = std::string("cannot ") + what + " '" + f.target.string() + "': " + reason;
  return false;
}

bool FileTransaction::add(const fs::path& target) {
  File f;
  f.target = target;
  std::error_code ec;
  // A link is followed, so that the file it names is replaced and the link stays.
  if (fs::is_symlink(target, ec)) {
    const fs::path resolved = fs::weakly_canonical(target, ec);
    if (!ec) f.target = resolved;
  }
  // Caught here rather than at commit(), where the files renamed before it would stay.
  if (fs::exists(f.target, ec) && !fs::is_regular_file(f.target, ec)) {
    return fail("create", f, "not a regular file");
  }
  std::random_device seed;
  std::mt19937_64 random((static_cast<unsigned long long>(seed()) << 32) ^ seed());
  for (int attempt = 0; attempt < 16 && f.fd < 0; ++attempt) {
    f.temporary = temporary_beside(f.target, random);
    f.fd = open_new(f.temporary);
    if (f.fd < 0 && errno != EEXIST) break;
  }
  if (f.fd < 0) return fail("create", f, std::strerror(errno));
  // A replaced file keeps the permissions it had.
  const fs::file_status old = fs::status(f.target, ec);
  if (!ec && fs::is_regular_file(old)) fs::permissions(f.temporary, old.permissions(), ec);
  files_.push_back(std::move(f));
  return true;
}

bool FileTransaction::write(std::size_t index, std::string_view content) {
  File& f = files_.at(index);
  const char* data = content.data();
  std::size_t left = content.size();
  while (left > 0) {
    const long n = write_some(f.fd, data, left);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return fail("write", f, n < 0 ? std::strerror(errno) : "nothing written");
    data += n;
    left -= static_cast<std::size_t>(n);
  }
  if (flush_to_disk(f.fd) != 0) return fail("write", f, std::strerror(errno));
  const int closed = close_file(f.fd);
  f.fd = -1;
  if (closed != 0) return fail("write", f, std::strerror(errno));
  f.written = true;
  return true;
}

bool FileTransaction::commit() {
  for (const File& f : files_) {
    if (!f.written) return fail("write", f, "not written");
  }
  std::set<fs::path> folders;
  for (File& f : files_) {
    std::string reason;
    if (!rename_over(f.temporary, f.target, reason)) return fail("replace", f, reason);
    f.renamed = true;
    folders.insert(f.target.parent_path());
  }
  for (const fs::path& folder : folders) flush_folder(folder.empty() ? fs::path(".") : folder);
  return true;
}

bool write_file_whole(const fs::path& target, std::string_view content, std::string& error) {
  FileTransaction t;
  const bool ok = t.add(target) && t.write(0, content) && t.commit();
  if (!ok) error = t.error();
  return ok;
}

}  // namespace korven::cli

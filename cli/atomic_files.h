#pragma once
// Files replaced whole or not at all. Each file of a transaction is written to a
// temporary in its target's folder; commit() renames them over their targets once
// every one is written and flushed to disk. A transaction dropped before commit()
// removes its temporaries, so the previous files stay as they were. A process killed
// during commit() leaves each target either its old or its new complete content.

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace korven::cli {

class FileTransaction {
 public:
  FileTransaction() = default;
  FileTransaction(const FileTransaction&) = delete;
  FileTransaction& operator=(const FileTransaction&) = delete;
  ~FileTransaction();

  // Creates the temporary of `target`, so that a file that cannot be created shows
  // before any work is done. The files are numbered from 0 in the order added.
  bool add(const std::filesystem::path& target);
  // Writes `content` as the whole of file `index` and flushes it to disk.
  bool write(std::size_t index, std::string_view content);
  // Renames every temporary over its target; every file must have been written.
  bool commit();

  // Why the last call failed, e.g. "cannot write 'out/wall.epr': No space left on device".
  const std::string& error() const { return error_; }

 private:
  struct File {
    std::filesystem::path target, temporary;
    int fd = -1;
    bool written = false;
    bool renamed = false;
  };
  bool fail(const char* what, const File& f, const std::string& reason);
  std::vector<File> files_;
  std::string error_;
};

// One file replaced whole: a transaction of one.
bool write_file_whole(const std::filesystem::path& target, std::string_view content,
                      std::string& error);

}  // namespace korven::cli

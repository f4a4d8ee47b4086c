#pragma once

// A test's own folder under the system's temporary folder, and what a folder holds as one value
// to compare before and after a command.

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <stdexcept>
#include <string>
#include <system_error>

// The bytes of a file; empty when it cannot be read.
inline std::string FileContents(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Every entry below `folder` by its relative name: a file's contents, "(folder)", "-> target"
// for a symlink, "(special)" for a FIFO or device.
inline std::map<std::string, std::string> FolderSnapshot(const std::filesystem::path& folder) {
  std::map<std::string, std::string> entries;
  for (const auto& e : std::filesystem::recursive_directory_iterator(folder)) {
    const std::string name = e.path().lexically_relative(folder).string();
    if (e.is_symlink())
      entries[name] = "-> " + std::filesystem::read_symlink(e.path()).string();
    else if (e.is_directory())
      entries[name] = "(folder)";
    else if (!e.is_regular_file())
      entries[name] = "(special)";
    else
      entries[name] = FileContents(e.path());
  }
  return entries;
}

// A new empty folder, removed with everything in it when the value ends.
class TempFolder {
 public:
  explicit TempFolder(const std::string& prefix = "orvask-test") {
    std::string name = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
    if (mkdtemp(name.data()) == nullptr)
      throw std::runtime_error("cannot make a temporary folder " + name);
    path_ = name;
  }
  ~TempFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }
  // The path of `name` inside.
  std::string operator/(const std::string& name) const { return (path_ / name).string(); }
  // Writes `bytes` to `name` inside; gives its path.
  std::string Put(const std::string& name, const std::string& bytes) const {
    std::ofstream(path_ / name, std::ios::binary) << bytes;
    return *this / name;
  }
  // Removes everything inside, for the next case of a table.
  void Empty() const {
    for (const auto& e : std::filesystem::directory_iterator(path_))
      std::filesystem::remove_all(e.path());
  }

 private:
  std::filesystem::path path_;
};

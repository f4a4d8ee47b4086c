/*
 * Finds out where an output path leads before anything is written to it. ResolveOutput tries in
 * turn a descriptor's name, something that exists and a new file, and gives each an identity
 * string that does not depend on how the path was spelled. RefuseInputsAsOutputs compares those
 * strings with the ones of the command's inputs. System errors are reported with the path as the
 * caller gave it, not with the link target reached.
 */
#include "cli/output_target.hpp"

#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstring>
#include <filesystem>
#include <stdexcept>

namespace orvask::cli {
namespace {

namespace fs = std::filesystem;

std::runtime_error Failure(const std::string& path, int error) {
  return std::runtime_error("cannot write " + path + ": " + std::strerror(error));
}

// The descriptor a path names: standard output, standard error, or /dev/fd/N and its kin.
std::optional<int> DescriptorOf(const std::string& path) {
  if (path == "-" || path == "/dev/stdout")
    return 1;
  if (path == "/dev/stderr")
    return 2;
  // "/dev/fd/3" gives 3; "/dev/fd/" and "/dev/fd/3x" name no descriptor here and are resolved as
  // ordinary paths.
  for (const std::string_view prefix : {"/dev/fd/", "/proc/self/fd/"}) {
    if (!path.starts_with(prefix))
      continue;
    const std::string_view digits = std::string_view(path).substr(prefix.size());
    int fd = -1;
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), fd);
    if (ec == std::errc() && end == digits.data() + digits.size() && !digits.empty() && fd >= 0)
      return fd;
  }
  return std::nullopt;
}

// An inode number is unique only within its device, so both go in.
std::string IdentityOf(const struct stat& st) {
  return "file " + std::to_string(st.st_dev) + ":" + std::to_string(st.st_ino);
}

// `path` with its symlinks followed, the last one's target whether it exists or not.
std::string FollowLinks(const std::string& path) {
  std::string p = path;
  // The limit ends a loop of links, which is then reported as ELOOP.
  for (int hops = 0; hops < 40; ++hops) {
    struct stat st {};
    // A path that does not exist is returned too: that is how a dangling symlink yields its
    // missing target.
    if (::lstat(p.c_str(), &st) != 0 || !S_ISLNK(st.st_mode))
      return p;
    // Some links, those of /proc among them, report size 0 and get the larger buffer; readlink
    // adds no terminating zero, so the length comes from its result.
    std::string target(static_cast<std::size_t>(st.st_size > 0 ? st.st_size : 4096) + 1, '\0');
    const ssize_t n = ::readlink(p.c_str(), target.data(), target.size());
    if (n < 0)
      throw Failure(path, errno);
    target.resize(static_cast<std::size_t>(n));
    // A relative target counts from the link's own folder: /a/b pointing to c leads to /a/c.
    p = target.starts_with('/') ? target : (fs::path(p).parent_path() / target).string();
  }
  throw Failure(path, ELOOP);
}

}  // namespace

OutputTarget ResolveOutput(const std::string& path, bool folderMayBeMissing) {
  OutputTarget t;
  if ((t.descriptor = DescriptorOf(path))) {
    struct stat st {};
    // This also finds a descriptor that is not open, before any work is done for it.
    if (::fstat(*t.descriptor, &st) != 0)
      throw Failure(path, errno);
    t.kind = OutputTarget::Kind::Stream;
    t.identity = IdentityOf(st);
    return t;
  }
  struct stat st {};
  if (::stat(path.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode))
      throw Failure(path, EISDIR);
    t.identity = IdentityOf(st);
    // Devices and pipes are opened and written into; replacing one by a rename would put a regular
    // file in its place.
    if (!S_ISREG(st.st_mode)) {
      t.kind = OutputTarget::Kind::Stream;
      t.file = path;
      return t;
    }
    // A file the caller may not write is refused as a shell's redirection refuses it (root's
    // rules included), although its new contents would come in by a rename.
    if (::access(path.c_str(), W_OK) != 0)
      throw Failure(path, errno);
    t.kind = OutputTarget::Kind::Replaced;
    t.file = FollowLinks(path);
    t.replaced = st;
    return t;
  }
  if (errno == ENOTDIR && folderMayBeMissing) {
    throw std::runtime_error("cannot create folder " + fs::path(path).parent_path().string() +
                             ": " + std::strerror(ENOTDIR));
  }
  if (errno != ENOENT)
    throw Failure(path, errno);
  t.file = FollowLinks(path);  // a new file, or the missing target of a symlink
  const fs::path file(t.file);
  const std::string folder = file.has_parent_path() ? file.parent_path().string() : ".";
  struct stat dir {};
  if (::stat(folder.c_str(), &dir) == 0) {
    if (!S_ISDIR(dir.st_mode))
      throw Failure(path, ENOTDIR);
    // A file that does not exist has no inode yet, so its folder's stands in, with the name:
    // "out/a.csv" and "./out/a.csv" come out equal.
    t.identity = "new " + IdentityOf(dir) + "/" + file.filename().string();
  } else if (folderMayBeMissing) {
    // Without a folder there is no inode at all, and the absolute path, its "." and ".." taken
    // out, has to serve.
    t.identity = "new " + fs::absolute(file).lexically_normal().string();
  } else {
    throw std::runtime_error("cannot write " + path + ": No such folder");
  }
  return t;
}

void RefuseInputsAsOutputs(const std::vector<NamedOutput>& outputs,
                           const std::vector<InputFile>& inputs) {
  std::vector<std::optional<std::string>> identities;
  for (const InputFile& input : inputs) {
    struct stat st {};
    identities.push_back(::stat(input.path.c_str(), &st) == 0
                             ? std::optional(IdentityOf(st))
                             : std::nullopt);  // reading it will say why
  }
  for (std::size_t j = 0; j < outputs.size(); ++j) {
    const std::string identity = ResolveOutput(outputs[j].path, outputs[j].makeFolder).identity;
    for (std::size_t i = 0; i < inputs.size(); ++i) {
      // An input that could not be examined holds nullopt, which differs from every identity. The
      // one output allowed to replace an input passes for that input only and is still checked
      // against the others.
      if (identities[i] != identity || inputs[i].replacedBy == j)
        continue;
      throw std::runtime_error(outputs[j].name + " is " + inputs[i].name +
                               ": an output may not be one of the command's inputs");
    }
  }
}

}  // namespace orvask::cli

// Runs the real orvask-cli for the picture in the rotating frame.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

namespace {

// The arguments go to the shell unquoted, so a path with a space would split in two. What the
// program prints is thrown away; only its exit status comes back, or -1 when the shell could not
// be run or did not exit normally.
int Cli(const std::string& args) {
  const std::string command = std::string(ORVASK_CLI_PATH) + " " + args + " >/dev/null 2>&1";
  const int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Names come back as a set, so the directory's own order does not matter and an equality check
// catches extra files as well as missing ones.
std::set<std::string> Files(const std::filesystem::path& folder) {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    names.insert(entry.path().filename().string());
  return names;
}

// Width and height from a PNG's header chunk.
std::pair<std::uint32_t, std::uint32_t> PngSize(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  const std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The height ends at byte 24: 8 of signature, 4 of chunk length, 4 of chunk type, then 4 each
  // for width and height. A missing or shorter file gives 0 × 0, which fails the size check
  // instead of reading past the end.
  if (data.size() < 24 || data.substr(1, 3) != "PNG")
    return {0, 0};
  // PNG numbers are big-endian: 00 00 03 84 gives 3 · 256 + 132 = 900. Without the unsigned cast,
  // a byte such as 84 could extend its sign over the higher bits.
  const auto word = [&](std::size_t at) {
    std::uint32_t v = 0;
    for (std::size_t i = 0; i < 4; ++i)
      v = v << 8 | static_cast<unsigned char>(data[at + i]);
    return v;
  };
  return {word(16), word(20)};
}

TEST(Cli, RenderRotatingFrameAddsOnePicture) {
  char folder[] = "/tmp/orvask-rotating-XXXXXX";
  // mkdtemp fills in the X's in place, so the name must be a writable array.
  ASSERT_NE(mkdtemp(folder), nullptr);
  const std::filesystem::path plain = std::filesystem::path(folder) / "plain";
  const std::filesystem::path rotating = std::filesystem::path(folder) / "rotating";
  ASSERT_EQ(Cli("render --days 1 --out " + plain.string()), 0);
  EXPECT_EQ(Files(plain), (std::set<std::string>{"earth.png", "moon.png", "transfer.png"}));
  ASSERT_EQ(Cli("render --days 1 --frame rotating --out " + rotating.string()), 0);
  EXPECT_EQ(Files(rotating),
            (std::set<std::string>{"earth.png", "moon.png", "rotating.png", "transfer.png"}));
  EXPECT_EQ(PngSize(rotating / "rotating.png"),
            (std::pair<std::uint32_t, std::uint32_t>{900, 600}));
  // The other pictures are those of the run without the frame.
  for (const char* name : {"earth.png", "moon.png", "transfer.png"}) {
    std::ifstream a(plain / name, std::ios::binary);
    std::ifstream b(rotating / name, std::ios::binary);
    // Two unreadable files would compare equal as empty strings; the file lists checked above rule
    // out missing ones.
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(a), {}),
              std::string(std::istreambuf_iterator<char>(b), {}))
        << name;
  }
  ASSERT_EQ(Cli("render --days 1 --frame rotating --format ppm --out " + rotating.string()), 0);
  std::ifstream ppm(rotating / "rotating.ppm", std::ios::binary);
  // "P6\n" is 3 bytes and "900 600\n" 8; a shorter file leaves NULs here and fails the comparison.
  std::string header(11, '\0');
  ppm.read(header.data(), 11);
  EXPECT_EQ(header, "P6\n900 600\n");
  EXPECT_EQ(Cli("render --frame inertial --out " + rotating.string()), 2);
  std::filesystem::remove_all(folder);
}

TEST(Cli, RenderModelsSideBySide) {
  char folder[] = "/tmp/orvask-models-XXXXXX";
  ASSERT_NE(mkdtemp(folder), nullptr);
  const std::filesystem::path out(folder);
  ASSERT_EQ(Cli("render --frame models --out " + out.string()), 0);
  EXPECT_EQ(Files(out), (std::set<std::string>{"earth.png", "models.png", "moon.png",
                                               "rotating.png", "transfer.png"}));
  // 1804 is 2 · 900 + 4, at the single picture's height.
  EXPECT_EQ(PngSize(out / "models.png"), (std::pair<std::uint32_t, std::uint32_t>{1804, 600}));
  EXPECT_EQ(Cli("render --frame models --model converged --out " + out.string()), 0);
  // The README's picture of the two models, kept when asked for.
  if (const char* dir = std::getenv("ORVASK_SCREENSHOT_DIR")) {
    // Without overwrite_existing, copy_file would throw once an earlier run had left the picture
    // there.
    std::filesystem::copy_file(out / "models.png", std::filesystem::path(dir) / "two-models.png",
                               std::filesystem::copy_options::overwrite_existing);
  }
  std::filesystem::remove_all(folder);
}

}  // namespace

/*
 * Checks the pictures and the help text built into the program, and the JPEG decoder behind the
 * diagram. Small helpers walk the marker segments of the checked-in file, so that its header can
 * be checked without the decoder. The same helpers locate the bytes that the corruption table
 * damages; each damaged copy goes through DecodeJpeg, which has to throw a JpegError carrying a
 * usable message.
 */
#include "ui/jpeg_picture.hpp"

#include <gtest/gtest.h>

#include <ostream>

#include <QByteArray>
#include <QFile>
#include <QImage>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "assets/resources.hpp"

namespace orvask {
namespace {

using Bytes = std::vector<unsigned char>;

// Reads a file or a Qt resource whole. ASSERT macros cannot be used in a function that returns a
// value, so a failed open records a failure and returns no bytes; the caller goes on with an empty
// vector.
Bytes ReadAll(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    ADD_FAILURE() << "cannot open " << path.toStdString();
    return {};
  }
  const QByteArray data = file.readAll();
  return Bytes(data.begin(), data.end());
}

Bytes CheckedInDiagram() {
  return ReadAll(QStringLiteral(ORVASK_SOURCE_DIR "/assets/diagram.jpg"));
}

// Reads a big-endian 16-bit value, as JPEG stores its lengths: the bytes 01 2C give 1 * 256 + 44 =
// 300. at() throws when the value runs past the end.
int Word(const Bytes& b, std::size_t at) {
  return b.at(at) << 8 | b.at(at + 1);
}

struct Segment {
  int marker;          // second byte of FF xx
  std::size_t offset;  // of the FF byte
};

// The marker segments from SOI up to and including SOS (entropy-coded data follows).
std::vector<Segment> HeaderSegments(const Bytes& jpeg) {
  // SOI has no length field, so it is entered by hand and the walk starts at offset 2. The input
  // needs at least two bytes.
  std::vector<Segment> segments{{jpeg.at(1), 0}};
  std::size_t at = 2;
  while (at + 4 <= jpeg.size() && jpeg[at] == 0xFF) {
    const int marker = jpeg[at + 1];
    segments.push_back({marker, at});
    if (marker == 0xDA) {
      break;
    }
    // The stored length counts its own two bytes but not the marker: a segment at 2 with length 16
    // is followed by one at 2 + 2 + 16 = 20.
    at += 2 + static_cast<std::size_t>(Word(jpeg, at + 2));
  }
  return segments;
}

// Returns the first match or null. The pointer refers into the caller's vector, which has to
// outlive it.
const Segment* Find(const std::vector<Segment>& segments, int marker) {
  for (const Segment& s : segments) {
    if (s.marker == marker) {
      return &s;
    }
  }
  return nullptr;
}

TEST(Diagram, EmbeddedResourceDecodesTo500By411) {
  const QImage image = LoadDiagram();
  EXPECT_EQ(image.width(), 500);
  EXPECT_EQ(image.height(), 411);
  EXPECT_EQ(image.format(), QImage::Format_RGB32);
}

TEST(Diagram, CheckedInFileIsTheEmbeddedOne) {
  const QImage from_file = DecodeJpeg(CheckedInDiagram());
  EXPECT_EQ(from_file.size(), QSize(500, 411));
  // Compares the decoded pixels, not the bytes of the two files.
  EXPECT_EQ(from_file, LoadDiagram());
}

// Channel order: the background is dark blue and the injection point red.
TEST(Diagram, ColoursComeOutAsRgb) {
  const QImage image = LoadDiagram();
  const QRgb background = image.pixel(8, 8);
  // With red and blue swapped, the background's blue of more than 60 would turn up here and fail
  // the limit of 40.
  EXPECT_LT(qRed(background), 40);
  EXPECT_GT(qBlue(background), 60);
  const QRgb injection = image.pixel(130, 302);
  EXPECT_GT(qRed(injection), 200);
  EXPECT_LT(qGreen(injection), 110);
  EXPECT_LT(qBlue(injection), 110);
}

TEST(Diagram, JfifHeaderGives300Dpi) {
  const Bytes jpeg = CheckedInDiagram();
  const std::vector<Segment> segments = HeaderSegments(jpeg);
  ASSERT_EQ(segments.front().marker, 0xD8);  // SOI
  ASSERT_GE(segments.size(), 2u);
  ASSERT_EQ(segments[1].marker, 0xE0);  // APP0 right after SOI
  // Skips the marker and the length. From here come the five identifier bytes, two of version, the
  // density unit at 7 and the two densities at 8 and 10.
  const std::size_t app0 = segments[1].offset + 4;
  EXPECT_EQ(std::string(jpeg.begin() + static_cast<std::ptrdiff_t>(app0),
                        jpeg.begin() + static_cast<std::ptrdiff_t>(app0 + 5)),
            std::string("JFIF\0", 5));
  EXPECT_EQ(jpeg.at(app0 + 7), 1);  // density unit: dots per inch
  EXPECT_EQ(Word(jpeg, app0 + 8), 300);
  EXPECT_EQ(Word(jpeg, app0 + 10), 300);
}

TEST(Diagram, IsBaseline) {
  const std::vector<Segment> segments = HeaderSegments(CheckedInDiagram());
  // The frame header precedes SOS, so a walk that reached SOS has passed every frame marker it
  // could report.
  ASSERT_NE(Find(segments, 0xDA), nullptr) << "no SOS marker";
  EXPECT_NE(Find(segments, 0xC0), nullptr) << "no SOF0 marker";
  // C4, C8 and CC are left out because they do not start a frame; C4, for instance, defines
  // Huffman tables.
  for (const int other_frame :
       {0xC1, 0xC2, 0xC3, 0xC5, 0xC6, 0xC7, 0xC9, 0xCA, 0xCB, 0xCD, 0xCE, 0xCF}) {
    EXPECT_EQ(Find(segments, other_frame), nullptr) << "frame marker FF" << std::hex << other_frame;
  }
}

struct Corruption {
  const char* name;
  std::function<Bytes(const Bytes&)> apply;
  const char* message_part;  // expected in the message, next to the common prefix
  friend void PrintTo(const Corruption& c, std::ostream* os) { *os << c.name; }
};

Bytes RandomBytes(const Bytes&) {
  // The fixed seed gives the same bytes in every run, and the standard defines the engine's output
  // exactly, so a failure can be repeated.
  std::mt19937 engine(20240611u);
  Bytes noise(4096);
  for (unsigned char& b : noise) {
    b = static_cast<unsigned char>(engine() & 0xFFu);
  }
  return noise;
}

// Keeps everything up to the end of the SOS segment and drops the entropy-coded data. This relies
// on SOS being the last segment that HeaderSegments reports.
Bytes HeaderOnly(const Bytes& jpeg) {
  const std::vector<Segment> segments = HeaderSegments(jpeg);
  const std::size_t sos = segments.back().offset;
  const std::size_t end = sos + 2 + static_cast<std::size_t>(Word(jpeg, sos + 2));
  return Bytes(jpeg.begin(), jpeg.begin() + static_cast<std::ptrdiff_t>(end));
}

Bytes FlippedAt(const Bytes& jpeg, std::size_t at) {
  Bytes broken = jpeg;
  // The complement is computed as int and cut back to one byte: the start marker's D8 becomes 27,
  // and a sample precision of 8 becomes 247.
  broken.at(at) = static_cast<unsigned char>(~broken.at(at));
  return broken;
}

// SOF0 is FF C0, length, then the sample precision.
std::size_t PrecisionByte(const Bytes& jpeg) {
  const std::vector<Segment> segments = HeaderSegments(jpeg);
  const Segment* sof0 = Find(segments, 0xC0);
  return sof0 == nullptr ? 0 : sof0->offset + 4;
}

// libjpeg by default only warns about a premature end and fills in the rest of the picture, so the
// two shortened inputs require DecodeJpeg to raise that warning as an error.
const Corruption kCorruptions[] = {
    {"empty", [](const Bytes&) { return Bytes{}; }, "no data"},
    {"random_bytes", RandomBytes, ""},
    {"truncated_halfway",
     [](const Bytes& j) {
       return Bytes(j.begin(), j.begin() + static_cast<std::ptrdiff_t>(j.size() / 2));
     },
     "Premature end of JPEG file"},
    {"header_only", HeaderOnly, "Premature end of JPEG file"},
    {"flipped_start_marker", [](const Bytes& j) { return FlippedAt(j, 1); }, "Not a JPEG file"},
    {"flipped_sample_precision", [](const Bytes& j) { return FlippedAt(j, PrecisionByte(j)); },
     "precision"},
};

class CorruptJpeg : public testing::TestWithParam<Corruption> {};

TEST_P(CorruptJpeg, ThrowsJpegErrorWithLibjpegsMessage) {
  const Bytes broken = GetParam().apply(CheckedInDiagram());
  try {
    DecodeJpeg(broken);
    FAIL() << "decoded without error";
  } catch (const JpegError& e) {
    const std::string message = e.what();
    // rfind with position 0 matches only at the start of the message.
    EXPECT_EQ(message.rfind("JPEG decoding failed: ", 0), 0u) << message;
    EXPECT_NE(message.find(GetParam().message_part), std::string::npos) << message;
    // The prefix alone is not enough; some text has to follow it.
    EXPECT_GT(message.size(), std::string("JPEG decoding failed: ").size()) << message;
  }
}

INSTANTIATE_TEST_SUITE_P(Inputs, CorruptJpeg, testing::ValuesIn(kCorruptions),
                         [](const testing::TestParamInfo<Corruption>& param) {
                           return std::string(param.param.name);
                         });

// A decoder left in an error state must not affect the next picture.
TEST(DecodeJpeg, DecodesAgainAfterAnError) {
  const Bytes jpeg = CheckedInDiagram();
  EXPECT_THROW(DecodeJpeg(Bytes(jpeg.begin(), jpeg.begin() + 200)), JpegError);
  EXPECT_EQ(DecodeJpeg(jpeg).size(), QSize(500, 411));
}

TEST(HelpText, StartsWithTheHeadingLine) {
  const Bytes raw = ReadAll(QString::fromLatin1(kHelpTextResource));
  const std::string text(raw.begin(), raw.end());
  // The raw resource is read here, not LoadHelpText(), so the 49 spaces of indentation are checked
  // as stored.
  const std::string heading = std::string(49, ' ') + "HINWEISE\n";
  EXPECT_EQ(text.substr(0, heading.size()), heading);
}

TEST(HelpText, HeadingAndFourParagraphsApartByEmptyLines) {
  const QString text = LoadHelpText();
  // Each block must be a single line: a third line feed in a row, or one at the end of the text,
  // would stay inside a block and fail the check below.
  const QStringList blocks = text.split(QStringLiteral("\n\n"));
  ASSERT_EQ(blocks.size(), 5);
  for (const QString& block : blocks) {
    EXPECT_FALSE(block.trimmed().isEmpty());
    EXPECT_FALSE(block.contains(QLatin1Char('\n'))) << block.toStdString();
  }
  EXPECT_TRUE(text.contains(QStringLiteral("Höhe")));  // read as UTF-8
}

TEST(Icon, IsA32By32Png) {
  const QImage icon(QString::fromLatin1(kIconResource), "PNG");
  EXPECT_EQ(icon.size(), QSize(32, 32));
}

}  // namespace
}  // namespace orvask

#include "ui/jpeg_picture.hpp"

#include <QByteArray>
#include <QFile>
#include <QString>

#include <csetjmp>
#include <cstddef>
#include <cstdio>
#include <string>

#include <jpeglib.h>

#include "assets/resources.hpp"

namespace orvask {
namespace {

// libjpeg reports errors through this manager. Errors and warnings both jump back to the
// setjmp in the function that made the failing libjpeg call; the message is kept for the
// exception thrown once that function has returned.
struct Fault {
  jpeg_error_mgr manager;  // first member: libjpeg hands back a pointer to it
  std::jmp_buf jump;
  char message[JMSG_LENGTH_MAX];
};

Fault& FaultOf(j_common_ptr cinfo) {
  return *reinterpret_cast<Fault*>(cinfo->err);
}

[[noreturn]] void OnError(j_common_ptr cinfo) {
  Fault& fault = FaultOf(cinfo);
  (*cinfo->err->format_message)(cinfo, fault.message);
  std::longjmp(fault.jump, 1);
}

// Level -1 is a warning ("Premature end of JPEG file", "Corrupt JPEG data: ..."): the
// decoder would go on with made-up data, so it ends the decoding like an error. Trace
// messages (levels 0 and up) are ignored.
void OnMessage(j_common_ptr cinfo, int level) {
  if (level < 0) {
    OnError(cinfo);
  }
}

// The functions below call libjpeg under their own setjmp. They hold no objects with
// destructors and read no locals after a jump, so the longjmp skips nothing.

bool Create(jpeg_decompress_struct* cinfo, Fault* fault) {
  if (setjmp(fault->jump) != 0) {
    return false;
  }
  jpeg_create_decompress(cinfo);
  return true;
}

bool Start(jpeg_decompress_struct* cinfo, Fault* fault, const unsigned char* data,
           unsigned long size) {
  if (setjmp(fault->jump) != 0) {
    return false;
  }
  jpeg_mem_src(cinfo, data, size);
  jpeg_read_header(cinfo, TRUE);
  cinfo->out_color_space = JCS_RGB;
  jpeg_start_decompress(cinfo);
  return true;
}

bool ReadRows(jpeg_decompress_struct* cinfo, Fault* fault, unsigned char* pixels,
              std::ptrdiff_t stride) {
  if (setjmp(fault->jump) != 0) {
    return false;
  }
  while (cinfo->output_scanline < cinfo->output_height) {
    JSAMPROW row = pixels + static_cast<std::ptrdiff_t>(cinfo->output_scanline) * stride;
    jpeg_read_scanlines(cinfo, &row, 1);
  }
  jpeg_finish_decompress(cinfo);
  return true;
}

// Owns one libjpeg decompression object and turns its failures into JpegError.
class Decompressor {
 public:
  Decompressor() {
    cinfo_.err = jpeg_std_error(&fault_.manager);
    fault_.manager.error_exit = OnError;
    fault_.manager.emit_message = OnMessage;
    fault_.message[0] = '\0';
    created_ = Create(&cinfo_, &fault_);
    Check(created_);
  }
  ~Decompressor() {
    if (created_) {
      jpeg_destroy_decompress(&cinfo_);
    }
  }
  Decompressor(const Decompressor&) = delete;
  Decompressor& operator=(const Decompressor&) = delete;

  QImage Decode(std::span<const unsigned char> data) {
    Check(Start(&cinfo_, &fault_, data.data(), static_cast<unsigned long>(data.size())));
    if (cinfo_.output_components != 3) {
      throw JpegError("JPEG decoding failed: no RGB output");
    }
    QImage rgb(static_cast<int>(cinfo_.output_width), static_cast<int>(cinfo_.output_height),
               QImage::Format_RGB888);
    if (rgb.isNull()) {
      throw JpegError("JPEG decoding failed: picture too large");
    }
    Check(ReadRows(&cinfo_, &fault_, rgb.bits(), rgb.bytesPerLine()));
    return rgb.convertToFormat(QImage::Format_RGB32);
  }

 private:
  void Check(bool ok) const {
    if (!ok) {
      throw JpegError(std::string("JPEG decoding failed: ") + fault_.message);
    }
  }

  jpeg_decompress_struct cinfo_{};
  Fault fault_{};
  bool created_ = false;
};

}  // namespace

QImage DecodeJpeg(std::span<const unsigned char> data) {
  if (data.empty()) {
    throw JpegError("JPEG decoding failed: no data");
  }
  Decompressor decompressor;
  return decompressor.Decode(data);
}

QImage LoadDiagram() {
  QFile file(QString::fromLatin1(kDiagramResource));
  if (!file.open(QIODevice::ReadOnly)) {
    throw JpegError(std::string("Cannot open ") + kDiagramResource);
  }
  const QByteArray bytes = file.readAll();
  return DecodeJpeg({reinterpret_cast<const unsigned char*>(bytes.constData()),
                     static_cast<std::size_t>(bytes.size())});
}

}  // namespace orvask

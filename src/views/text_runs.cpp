#include "views/text_runs.hpp"

#include <QColor>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QString>

namespace orvask {

QFont TextFont(int pixelSize, bool bold, int stretch) {
  QFont font(QStringLiteral("DejaVu Sans"));
  font.setStyleHint(QFont::SansSerif);
  font.setPixelSize(pixelSize);
  font.setBold(bold);
  // Left at "any stretch" for the normal face: that is how its texts have always been matched.
  if (stretch != kNormalFontStretch)
    font.setStretch(stretch);
  font.setStyleStrategy(QFont::NoAntialias);
  return font;
}

TextRuns RenderTextRuns(std::string_view utf8Text, int pixelSize, bool bold, int stretch) {
  const QString text = QString::fromUtf8(utf8Text.data(), static_cast<qsizetype>(utf8Text.size()));
  const QFont font = TextFont(pixelSize, bold, stretch);
  // A scratch picture with the same resolution as the surfaces' (QImage's default).
  QImage scratch(1, 1, QImage::Format_RGB32);
  const QFontMetrics metrics(font, &scratch);

  TextRuns runs;
  runs.cell = QRect(0, 0, metrics.horizontalAdvance(text), metrics.height());
  runs.extent = runs.cell | metrics.boundingRect(text).translated(0, metrics.ascent());
  if (text.isEmpty())
    return runs;

  // Room round the extent for ink the font's bounds leave out.
  const int margin = metrics.height();
  const QRect area = runs.extent.adjusted(-margin, -margin, margin, margin);
  scratch = QImage(area.size(), QImage::Format_RGB32);
  scratch.fill(Qt::black);
  {
    QPainter painter(&scratch);
    painter.setRenderHint(QPainter::TextAntialiasing, false);
    painter.setFont(font);
    painter.setPen(QColor(Qt::white));
    painter.drawText(QPoint(-area.left(), -area.top() + metrics.ascent()), text);
  }
  // Sizes and rows taken once: QImage's accessors are out-of-line calls.
  const int width = scratch.width();
  const int height = scratch.height();
  const qsizetype stride = scratch.bytesPerLine();
  const uchar* bits = scratch.constBits();
  for (int y = 0; y < height; ++y) {
    const auto* row = reinterpret_cast<const QRgb*>(bits + y * stride);
    for (int x = 0; x < width; ++x) {
      if (row[x] == 0xFF000000u)
        continue;
      const int from = x;
      while (x + 1 < width && row[x + 1] != 0xFF000000u)
        ++x;
      runs.ink.push_back({y + area.top(), from + area.left(), x + area.left()});
      // The extent covers every pixel the text sets, also ink beyond the font's bounds.
      runs.extent |= QRect(QPoint(from + area.left(), y + area.top()),
                           QPoint(x + area.left(), y + area.top()));
    }
  }
  return runs;
}

const TextRuns& TextRunCache::Get(std::string_view utf8Text, int pixelSize, bool bold,
                                  int stretch) {
  auto key = std::make_tuple(pixelSize, bold, stretch, std::string(utf8Text));
  if (const auto found = texts_.find(key); found != texts_.end())
    return found->second;
  if (texts_.size() >= kMaxTexts)
    texts_.clear();
  TextRuns runs = RenderTextRuns(utf8Text, pixelSize, bold, stretch);
  return texts_.emplace(std::move(key), std::move(runs)).first->second;
}

}  // namespace orvask

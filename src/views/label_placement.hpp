#pragma once

#include <QRect>
#include <vector>

#include "geometry/view_geometry.hpp"

// Labels placed round their points so that none covers another label or a mark: the picture's
// fixed texts and marks are taken first, then each label goes to the first free place round its
// point — right, left, above, below — and, when all four are taken, farther out along a leader
// line. Pure geometry: nothing is drawn here.

namespace orvask {

struct LabelSpot {
  QRect box;            // the label's text cell, in picture pixels
  bool leader = false;  // away from its point: a line joins the point's mark and the label
  Pixel lineFrom;       // on the mark's edge
  Pixel lineTo;         // on the label's box
};

class LabelPlacer {
 public:
  // A picture of width × height: labels stay inside it where they can.
  LabelPlacer(int width, int height) : width_(width), height_(height) {}

  // A box that no label may cover: a fixed text, a mark.
  void Take(const QRect& box) { taken_.push_back(box); }
  // The mark of radius `radius` round `centre`.
  void TakeMark(Pixel centre, int radius);

  enum class Side { Right, Left, Above, Below };
  // The place of a label of `size` for the point `centre` whose mark has radius `radius`, and
  // takes it: `first` side first, then right, left, above, below. Where no place is free (a
  // picture full of labels) the label goes to the `first` side all the same.
  LabelSpot Place(Pixel centre, int radius, QSize size, Side first = Side::Right);

  // `preferred` when it is free, else Place(centre, radius, size of preferred, first).
  LabelSpot PlaceAt(const QRect& preferred, Pixel centre, int radius, Side first = Side::Right);

  bool Free(const QRect& box) const;

 private:
  int width_;
  int height_;
  std::vector<QRect> taken_;
};

}  // namespace orvask

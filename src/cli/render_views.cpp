#include "cli/render_views.hpp"

namespace orvask::cli {

void RenderViews(const Options&, int, char**) {
  throw UsageError("render is not available in this build");
}

}  // namespace orvask::cli

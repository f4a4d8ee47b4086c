#pragma once

#include "views/transfer_background.hpp"

namespace orvask {

// The system clipboard as the receiver of the transfer background.
class SystemClipboard : public ClipboardSink {
 public:
  // Throws std::runtime_error("Cannot open clipboard") when there is no clipboard.
  void PutPicture(const QImage& picture) override;
};

}  // namespace orvask

#pragma once

#include <sha2.h>

#include <string>
#include <string_view>

namespace orvask {

// The SHA-256 digest of `bytes` as 64 lower-case hexadecimal digits (what sha256sum prints).
std::string Sha256Hex(std::string_view bytes);

// The same digest of bytes given piece by piece.
class Sha256 {
 public:
  Sha256();
  void Add(std::string_view bytes);
  // The digest of all bytes added; afterwards nothing may be added.
  std::string Hex();

 private:
  SHA2_CTX context_;
};

}  // namespace orvask

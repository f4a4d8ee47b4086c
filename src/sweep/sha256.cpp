/*
 * Wraps the sha2 library's init, update and end calls; Hex finishes the context, so call it once
 * per object, after the last Add.
 */
#include "sweep/sha256.hpp"

#include <array>
#include <cstdint>

namespace orvask {

std::string Sha256Hex(std::string_view bytes) {
  Sha256 digest;
  digest.Add(bytes);
  return digest.Hex();
}

Sha256::Sha256() {
  SHA256Init(&context_);
}

void Sha256::Add(std::string_view bytes) {
  SHA256Update(&context_, reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
}

std::string Sha256::Hex() {
  std::array<char, SHA256_DIGEST_STRING_LENGTH> hex{};
  SHA256End(&context_, hex.data());
  return hex.data();
}

}  // namespace orvask

#pragma once

#include <string>
#include <string_view>

namespace orvask {

// The SHA-256 digest of `bytes` as 64 lower-case hexadecimal digits (what sha256sum prints).
std::string Sha256Hex(std::string_view bytes);

}  // namespace orvask

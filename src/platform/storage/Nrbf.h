// The .NET Remoting Binary Format ([MS-NRBF]) for the one case saved files use:
// a stream whose root is a single string.
//
//   00 | 01 00 00 00 | FF FF FF FF | 01 00 00 00 | 00 00 00 00   serialization header
//   06 | 01 00 00 00 | length (7-bit groups, low first) | UTF-8 bytes   binary object string
//   0B                                                               message end
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace engine {

/// Longest string a stream may carry; longer claims are rejected as corrupt.
inline constexpr size_t kMaxNrbfString = 1u << 20;

/// The stream holding `text` as its root string.
std::string EncodeNrbfString(std::string_view text);

/// The root string of a stream, or nothing (with `error` saying why) when the
/// bytes are not exactly one well-formed string root of at most kMaxNrbfString bytes.
std::optional<std::string> DecodeNrbfString(std::string_view bytes, std::string* error = nullptr);

}  // namespace engine

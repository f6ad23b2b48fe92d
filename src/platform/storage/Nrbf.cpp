/*
 * Wraps a text in a binary stream that holds a single string record, and unwraps it again. Up to
 * the length prefix each field sits at a fixed offset, which the decoder checks one by one; from
 * there on the prefix must account for exactly the bytes that remain.
 */
#include "platform/storage/Nrbf.h"

#include <cstdint>

namespace engine {

namespace {
constexpr uint8_t kSerializedStreamHeader = 0x00;
constexpr uint8_t kBinaryObjectString = 0x06;
constexpr uint8_t kMessageEnd = 0x0B;
constexpr size_t kHeaderSize = 17;

void PutInt32(std::string& out, int32_t v) {
  // Shifting an unsigned copy gives the low byte first on any machine; -1 becomes four FF bytes.
  auto u = uint32_t(v);
  for (int i = 0; i < 4; ++i) out.push_back(char((u >> (8 * i)) & 0xFF));
}

int32_t GetInt32(std::string_view b, size_t at) {
  uint32_t u = 0;
  for (int i = 0; i < 4; ++i) u |= uint32_t(uint8_t(b[at + size_t(i)])) << (8 * i);
  return int32_t(u);
}

bool Fail(std::string* error, const char* why) {
  if (error) *error = why;
  return false;
}
}  // namespace

std::string EncodeNrbfString(std::string_view text) {
  std::string out;
  out.reserve(kHeaderSize + 10 + text.size());
  out.push_back(char(kSerializedStreamHeader));
  PutInt32(out, 1);   // root object id
  PutInt32(out, -1);  // header id
  PutInt32(out, 1);   // major version
  PutInt32(out, 0);   // minor version
  out.push_back(char(kBinaryObjectString));
  PutInt32(out, 1);  // object id
  // Seven bits a byte, low group first, with the high bit meaning that more follow: 300 is written
  // as AC 02. The test comes after the push, so an empty text still gets its one zero byte.
  for (uint32_t n = uint32_t(text.size());; n >>= 7) {
    uint8_t byte = n & 0x7F;
    if (n >> 7) byte |= 0x80;
    out.push_back(char(byte));
    if (!(n >> 7)) break;
  }
  out.append(text);
  out.push_back(char(kMessageEnd));
  return out;
}

std::optional<std::string> DecodeNrbfString(std::string_view b, std::string* error) {
  // The smallest stream, with an empty text, is 24 bytes. This check also keeps the fixed-offset
  // reads below in bounds, as GetInt32 checks nothing itself.
  if (b.size() < kHeaderSize + 1 + 4 + 1 + 1) return Fail(error, "too short for a string stream"), std::nullopt;
  if (uint8_t(b[0]) != kSerializedStreamHeader || GetInt32(b, 5) != -1 || GetInt32(b, 9) != 1 || GetInt32(b, 13) != 0)
    return Fail(error, "not a serialization header"), std::nullopt;
  const int32_t rootId = GetInt32(b, 1);
  if (uint8_t(b[kHeaderSize]) != kBinaryObjectString)
    return Fail(error, "the root record is not a string"), std::nullopt;
  // Any positive id is accepted, not just the 1 that the encoder writes, as long as header and
  // record agree.
  if (GetInt32(b, kHeaderSize + 1) != rootId || rootId <= 0)
    return Fail(error, "the string is not the root object"), std::nullopt;

  size_t at = kHeaderSize + 5;
  uint64_t length = 0;
  for (int shift = 0;; shift += 7) {
    // At most five groups: the length is a 31-bit count.
    if (shift > 28 || at >= b.size()) return Fail(error, "bad string length prefix"), std::nullopt;
    uint8_t byte = uint8_t(b[at++]);
    // AC 02 reads back as 44 + (2 << 7) = 300.
    length |= uint64_t(byte & 0x7F) << shift;
    if (!(byte & 0x80)) break;
  }
  if (length > kMaxNrbfString) return Fail(error, "the string is longer than any saved file holds"), std::nullopt;
  // `at` never passes the end, so the subtraction cannot wrap; the extra 1 is the end byte.
  if (b.size() - at < length + 1) return Fail(error, "truncated"), std::nullopt;
  if (b.size() - at > length + 1) return Fail(error, "extra bytes after the message end"), std::nullopt;
  if (uint8_t(b[at + size_t(length)]) != kMessageEnd) return Fail(error, "no message end"), std::nullopt;
  return std::string(b.substr(at, size_t(length)));
}

}  // namespace engine

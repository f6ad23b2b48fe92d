// Sections: byte order · writing · reading · the data folder's files.
#include "platform/host/ReplayFile.h"

#include <fmt/format.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <system_error>

namespace engine {

namespace {

// Eight characters with no terminating zero, so sizeof gives exactly the bytes written and
// compared.
constexpr char kMagic[8] = {'B', 'R', 'W', 'L', 'R', 'P', 'L', 'Y'};
// After the header, each record opens with a tag byte, which tells the reader whether a frame or
// the end follows.
constexpr uint8_t kFrameTag = 'F';
constexpr uint8_t kEndTag = 'E';
// Nothing a run takes in comes near these; a larger length is damage, not data.
constexpr uint32_t kMaxText = 1u << 16;
// Checked before the event list is resized, so a damaged count near 2^32 cannot ask for gigabytes
// of memory.
constexpr uint32_t kMaxEventsPerFrame = 1u << 16;
constexpr uint32_t kMaxDataFiles = 1024;
constexpr uint32_t kMaxDataFileBytes = 1u << 20;

// --- byte order ---

void PutU8(std::string& out, uint8_t v) { out.push_back(char(v)); }
// Lowest byte first whatever the machine's own order: 0x01020304 goes out as 04 03 02 01.
void PutU32(std::string& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(char((v >> (8 * i)) & 0xff));
}
void PutU64(std::string& out, uint64_t v) {
  for (int i = 0; i < 8; ++i) out.push_back(char((v >> (8 * i)) & 0xff));
}
void PutI32(std::string& out, int32_t v) { PutU32(out, uint32_t(v)); }
// The bit pattern is copied, not a rounded decimal, so a time step comes back exactly as it ran.
void PutF32(std::string& out, float v) {
  uint32_t bits;
  std::memcpy(&bits, &v, sizeof bits);
  PutU32(out, bits);
}
// The length goes first, so the text may hold any byte, zeros and line breaks included.
void PutText(std::string& out, const std::string& text) {
  PutU32(out, uint32_t(text.size()));
  out += text;
}

// Reads forward through the file's bytes; every getter fails once the bytes run out.
struct Cursor {
  // A reference: the string must outlive the cursor. Getters test left() before they move `at`,
  // which keeps `at` within the size and the subtraction in left() from wrapping.
  const std::string& bytes;
  size_t at = 0;
  size_t left() const { return bytes.size() - at; }
  bool U8(uint8_t& v) {
    if (left() < 1) return false;
    v = uint8_t(bytes[at++]);
    return true;
  }
  bool U32(uint32_t& v) {
    if (left() < 4) return false;
    v = 0;
    // The cast to uint8_t comes first because char may be signed: byte 0x80 would otherwise widen
    // to 0xffffff80 and set the higher bytes too.
    for (int i = 0; i < 4; ++i) v |= uint32_t(uint8_t(bytes[at + size_t(i)])) << (8 * i);
    at += 4;
    return true;
  }
  bool U64(uint64_t& v) {
    if (left() < 8) return false;
    v = 0;
    for (int i = 0; i < 8; ++i) v |= uint64_t(uint8_t(bytes[at + size_t(i)])) << (8 * i);
    at += 8;
    return true;
  }
  bool I32(int32_t& v) {
    uint32_t u;
    if (!U32(u)) return false;
    v = int32_t(u);
    return true;
  }
  bool F32(float& v) {
    uint32_t bits;
    if (!U32(bits)) return false;
    std::memcpy(&v, &bits, sizeof v);
    return true;
  }
  bool Text(std::string& v, uint32_t max) {
    uint32_t n;
    // A refusal here may leave the cursor past the length it read, so callers give up on the file
    // and do not try again.
    if (!U32(n) || n > max || left() < n) return false;
    v.assign(bytes, at, n);
    at += n;
    return true;
  }
};

// Fields carry no names, so their order and widths must match GetEvent, and a change to either
// needs a new kFormatVersion. Unused fields are written as well: an event takes 24 bytes plus its
// text.
void PutEvent(std::string& out, const InputEvent& e) {
  PutU8(out, uint8_t(e.kind));
  PutI32(out, int32_t(e.key));
  PutU8(out, uint8_t(e.mouseButton));
  PutU8(out, uint8_t(e.gamepadButton));
  PutU8(out, uint8_t(e.gamepadAxis));
  PutI32(out, e.fingerId);
  PutF32(out, e.position.x);
  PutF32(out, e.position.y);
  PutText(out, e.text);
}

// False when the bytes end early or name something no event can be.
bool GetEvent(Cursor& in, InputEvent& e, std::string* what) {
  uint8_t kind, mouse, pad, axis;
  int32_t key;
  // Running out of bytes leaves `what` empty, which is how LoadReplay tells a cut file from a
  // damaged one.
  if (!in.U8(kind) || !in.I32(key) || !in.U8(mouse) || !in.U8(pad) || !in.U8(axis) || !in.I32(e.fingerId) ||
      !in.F32(e.position.x) || !in.F32(e.position.y) || !in.Text(e.text, kMaxText))
    return false;
  // The numbers are checked before they become enums. ReleaseAll is taken as the last kind, so a
  // kind declared after it is refused until this test changes; the Count values themselves are
  // already out of range.
  if (kind > uint8_t(InputEvent::Kind::ReleaseAll) || key < 0 || key >= int32_t(KeyCode::Count) ||
      mouse >= uint8_t(MouseButton::Count) || pad >= uint8_t(GamepadButton::Count) ||
      axis >= uint8_t(GamepadAxis::Count)) {
    *what = "holds an input event of no known kind";
    return false;
  }
  e.kind = InputEvent::Kind(kind);
  e.key = KeyCode(key);
  e.mouseButton = MouseButton(mouse);
  e.gamepadButton = GamepadButton(pad);
  e.gamepadAxis = GamepadAxis(axis);
  return true;
}

}  // namespace

// --- writing ---

bool ReplayWriter::Open(const std::filesystem::path& file, const Replay& start, std::string* error) {
  // The path is only opened: a name is a name, whatever it contains.
  out_.open(file, std::ios::binary | std::ios::trunc);
  if (!out_) {
    *error = fmt::format("cannot be written: {}", std::error_code(errno, std::generic_category()).message());
    return false;
  }
  // LoadReplay reads the header in this same order, with the format number right after the magic
  // so that it can be judged before the rest.
  std::string h(kMagic, sizeof kMagic);
  PutU32(h, Replay::kFormatVersion);
  PutU64(h, start.dataVersion);
  PutU64(h, start.seed);
  // One bit per flag, which LoadReplay tests with the same masks: a windowed run with a mouse and
  // a free time step gives 2 + 4 = 6.
  PutU8(h, uint8_t((start.fixedStep ? 1 : 0) | (start.windowed ? 2 : 0) | (start.mousePresent ? 4 : 0) |
                   (start.touchScreenPresent ? 8 : 0)));
  PutText(h, start.gameSettings);
  PutU32(h, uint32_t(start.dataFiles.size()));
  for (const auto& [name, contents] : start.dataFiles) {
    PutText(h, name);
    PutText(h, contents);
  }
  out_.write(h.data(), std::streamsize(h.size()));
  frames_ = 0;
  // Only an early check, since the stream buffers its writes; a disk that fills later shows up in
  // Finish.
  return bool(out_);
}

void ReplayWriter::WriteFrame(const ReplayFrame& frame) {
  if (!out_.is_open()) return;
  // Emptied, not replaced, so its memory serves the next frame again.
  buffer_.clear();
  PutU8(buffer_, kFrameTag);
  PutF32(buffer_, frame.deltaTime);
  PutI32(buffer_, frame.screenWidth);
  PutI32(buffer_, frame.screenHeight);
  PutU32(buffer_, uint32_t(frame.events.size()));
  for (const InputEvent& e : frame.events) PutEvent(buffer_, e);
  out_.write(buffer_.data(), std::streamsize(buffer_.size()));
  ++frames_;
}

// Writes the end record, without which LoadReplay refuses the file as cut short. The frame count
// in it lets the reader check that none went missing.
bool ReplayWriter::Finish(uint64_t endStateHash) {
  if (!out_.is_open()) return false;
  buffer_.clear();
  PutU8(buffer_, kEndTag);
  PutU32(buffer_, frames_);
  PutU64(buffer_, endStateHash);
  out_.write(buffer_.data(), std::streamsize(buffer_.size()));
  out_.close();
  // A stream's failure sticks, so this also reports a write that failed in an earlier frame, as
  // well as the last flush made by close.
  return !out_.fail();
}

// --- reading ---

std::optional<Replay> LoadReplay(const std::filesystem::path& file, uint64_t expectedDataVersion, std::string* error) {
  std::error_code ec;
  // Some systems open a folder for reading without complaint and fail only at the read, so it is
  // caught here with a message of its own.
  if (std::filesystem::is_directory(file, ec)) {
    *error = "cannot be read: it is a folder";
    return std::nullopt;
  }
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    *error = fmt::format("cannot be read: {}", std::error_code(errno, std::generic_category()).message());
    return std::nullopt;
  }
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) {
    *error = "cannot be read: the read failed";
    return std::nullopt;
  }
  Cursor c{bytes};
  // The size test comes first, so the comparison never reads past the end of a shorter file.
  if (bytes.size() < sizeof kMagic || std::memcmp(bytes.data(), kMagic, sizeof kMagic) != 0) {
    *error = "is not a replay";
    return std::nullopt;
  }
  c.at = sizeof kMagic;
  const std::string cutShort = "is cut short in its header";
  Replay r;
  uint32_t format = 0;
  if (!c.U32(format)) return *error = cutShort, std::nullopt;
  // The layout of all that follows depends on the format, so nothing more is read from another
  // one.
  if (format != Replay::kFormatVersion) {
    *error = fmt::format("has replay format {}; this build reads format {}", format, Replay::kFormatVersion);
    return std::nullopt;
  }
  uint8_t flags = 0;
  uint32_t files = 0;
  if (!c.U64(r.dataVersion) || !c.U64(r.seed) || !c.U8(flags) || !c.Text(r.gameSettings, kMaxText) || !c.U32(files))
    return *error = cutShort, std::nullopt;
  // Checked before the rest: another version's file may differ anywhere after this.
  if (r.dataVersion != expectedDataVersion) {
    *error = fmt::format("was recorded with data version {:016x}; this build has {:016x}", r.dataVersion,
                         expectedDataVersion);
    return std::nullopt;
  }
  r.fixedStep = flags & 1, r.windowed = flags & 2, r.mousePresent = flags & 4, r.touchScreenPresent = flags & 8;
  if (files > kMaxDataFiles) return *error = "lists more data files than a data folder holds", std::nullopt;
  for (uint32_t i = 0; i < files; ++i) {
    std::string name, contents;
    if (!c.Text(name, 255) || !c.Text(contents, kMaxDataFileBytes)) return *error = cutShort, std::nullopt;
    // A replay writes these files under their names into a temporary folder; a name like "../x"
    // would land outside it.
    if (!IsPlainFileName(name)) {
      *error = "names a data file outside the data folder";
      return std::nullopt;
    }
    r.dataFiles.emplace_back(std::move(name), std::move(contents));
  }
  // Only an end record leads out with a replay: a file that just stops is refused, however many
  // good frames it holds.
  for (;;) {
    const size_t frame = r.frames.size();
    const std::string cut = fmt::format("is cut short after {} frames", frame);
    uint8_t tag;
    if (!c.U8(tag)) return *error = cut, std::nullopt;
    if (tag == kEndTag) {
      uint32_t count;
      if (!c.U32(count) || !c.U64(r.endStateHash)) return *error = cut, std::nullopt;
      // Bytes after the end record count as damage too, not only a wrong count such as 4 for three
      // frames.
      if (count != frame || c.left() != 0) {
        *error = fmt::format("is damaged: its end says {} frames, it holds {}", count, frame);
        return std::nullopt;
      }
      return r;
    }
    if (tag != kFrameTag) {
      *error = fmt::format("is damaged at frame {}", frame);
      return std::nullopt;
    }
    ReplayFrame f;
    uint32_t events;
    if (!c.F32(f.deltaTime) || !c.I32(f.screenWidth) || !c.I32(f.screenHeight) || !c.U32(events))
      return *error = cut, std::nullopt;
    // Written as a negated range so that a NaN time step, for which both comparisons are false, is
    // refused. A side of 32768 pixels still passes.
    if (!(f.deltaTime >= 0.f && f.deltaTime < 10.f) || f.screenWidth <= 0 || f.screenHeight <= 0 ||
        f.screenWidth > 1 << 15 || f.screenHeight > 1 << 15 || events > kMaxEventsPerFrame) {
      *error = fmt::format("is damaged at frame {}", frame);
      return std::nullopt;
    }
    f.events.resize(events);
    for (InputEvent& e : f.events) {
      std::string what;
      if (!GetEvent(c, e, &what)) {
        *error = what.empty() ? cut : fmt::format("{} at frame {}", what, frame);
        return std::nullopt;
      }
    }
    r.frames.push_back(std::move(f));
  }
}

// --- the data folder's files ---

bool IsPlainFileName(const std::string& name) {
  // The length 3 is given because the set holds a zero byte, at which a plain literal would end.
  // "a..b" passes; "a/b" and ".." do not.
  return !name.empty() && name != "." && name != ".." &&
         name.find_first_of(std::string("/\\\0", 3)) == std::string::npos;
}

std::vector<std::pair<std::string, std::string>> SnapshotFolder(const std::filesystem::path& folder, size_t maxBytes) {
  std::vector<std::pair<std::string, std::string>> files;
  std::error_code ec;
  // A folder that is missing or cannot be opened yields no entries, so the result is an empty
  // list. Subfolders are not entered.
  for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
    std::error_code fileEc;
    // Both calls report through fileEc, so it is tested last, after either may have set it. A file
    // over maxBytes is left out without a message.
    if (!entry.is_regular_file(fileEc) || entry.file_size(fileEc) > maxBytes || fileEc) continue;
    std::string name = entry.path().filename().string();
    if (!IsPlainFileName(name)) continue;
    std::ifstream in(entry.path(), std::ios::binary);
    std::string contents((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) continue;
    files.emplace_back(std::move(name), std::move(contents));
  }
  // Directory order is the file system's whim; sorted, two recordings of one folder agree.
  std::sort(files.begin(), files.end());
  return files;
}

}  // namespace engine

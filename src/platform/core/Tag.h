// Tag: a game object's tag. It reads and compares as a string; setting it tells
// the object's scene, which keeps its tagged objects indexed by tag so a lookup
// by tag never walks the whole scene.
#pragma once

#include <ostream>
#include <string>
#include <string_view>

namespace engine {

class GameObject;

class Tag {
 public:
  static constexpr const char* kUntagged = "Untagged";

  Tag(const Tag&) = delete;
  /// Takes the other's value, not its object.
  Tag& operator=(const Tag& other) {
    Set(other.value_);
    return *this;
  }
  Tag& operator=(std::string value) {
    Set(std::move(value));
    return *this;
  }
  Tag& operator=(const char* value) {
    Set(value ? std::string(value) : std::string());
    return *this;
  }

  const std::string& str() const { return value_; }
  operator const std::string&() const { return value_; }
  const char* c_str() const { return value_.c_str(); }
  bool empty() const { return value_.empty(); }

  friend bool operator==(const Tag& a, std::string_view b) { return a.value_ == b; }
  friend bool operator==(const Tag& a, const Tag& b) { return a.value_ == b.value_; }
  friend std::ostream& operator<<(std::ostream& out, const Tag& t) { return out << t.value_; }

 private:
  friend class GameObject;
  explicit Tag(GameObject* owner) : owner_(owner), value_(kUntagged) {}
  void Set(std::string value);

  GameObject* owner_;
  std::string value_;
};

}  // namespace engine

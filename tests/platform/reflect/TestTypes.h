// Small reflected types that exercise every kind of field, shared by the data tests.
#pragma once

#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/DataAsset.h"
#include "platform/core/GameObject.h"
#include "platform/core/Prefab.h"
#include "platform/core/Response.h"
#include "platform/reflect/EngineTypes.h"
#include "platform/reflect/Field.h"

namespace testtypes {

using namespace engine;

// Defines small types that cover the kinds of field, reference and callable method that reflection
// handles, plus RegisterTestTypes, which makes them known by name. Tests call that function before
// they read, write or load anything that uses these types. It registers the engine's types first,
// then the enum and the record, then the classes whose fields use them.
enum class Mood { Calm = 0, Angry = 3 };

// Neither an asset nor a component: it is held by value inside its owner, and its JSON is a nested
// object.
struct Entry {
  int count = 0;
  std::string label;
  std::vector<float> weights;
};

// A new member takes part in reading and writing only once RegisterTestTypes has a Field line for
// it, and FieldsTest expects exactly 18 of them.
class KitchenSink : public DataAsset {
 public:
  bool b = false;
  int i = 0;
  float f = 0;
  std::string s;
  Vector2 v2{0};
  Vector3 v3{0};
  Quaternion q{1, 0, 0, 0};
  Color c;
  Mood mood = Mood::Calm;
  std::vector<int> ints;
  std::vector<Vector3> points;
  std::vector<Mood> moods;
  // A std::vector<bool> packs its bits and has no separate bool to point at. This list still
  // appears in JSON as plain true and false.
  std::vector<Flag> flags;
  // A plain pointer to an asset kept elsewhere; in JSON it is the asset's id or null.
  KitchenSink* other = nullptr;
  std::vector<KitchenSink*> others;
  Prefab* prefab = nullptr;
  Entry entry;
  std::vector<Entry> entries;
};

class TestEvent : public DataAsset {
 public:
  int raised = 0;
  void Raise() { ++raised; }
};

// The two methods leave different traces: AddHits(2) then AddHits(3) adds 5 to hits, while Take
// keeps just the last object it was given.
class RefHolder : public Component {
 public:
  Ptr<GameObject> self;
  Ptr<Transform> tip;
  Ptr<RefHolder> peer;
  std::vector<Ptr<GameObject>> list;
  KitchenSink* asset = nullptr;
  int hits = 0;
  Response<> onFire;
  Response<GameObject*> onObject;
  // Not registered as a field, so it changes only through Take.
  GameObject* taken = nullptr;

  void AddHits(int n) { hits += n; }
  void Take(GameObject* go) { taken = go; }
};

/// Notes its lifecycle calls in one shared list, to check the order a scene wakes in.
class Recorder : public Component {
 public:
  // Shared by all recorders and not emptied here, so a test that compares the whole list has to
  // clear it first.
  static inline std::vector<std::string> calls;
  std::string label;
  Ptr<Recorder> other;
  void Awake() override { calls.push_back("Awake " + label); }
  void OnEnable() override { calls.push_back("OnEnable " + label); }
  void Start() override { calls.push_back("Start " + label); }
  void OnDisable() override { calls.push_back("OnDisable " + label); }
};

inline void RegisterTestTypes() {
  RegisterEngineTypes();
  // The values leave a gap, so code that mistook an enumerator's position for its value would turn
  // Angry into 1 instead of 3.
  RegisterEnum<Mood>({{"Calm", 0}, {"Angry", 3}});
  RegisterRecord<Entry>("Entry")
      .Field("count", &Entry::count, {0, 100})
      .Field("label", &Entry::label)
      .Field("weights", &Entry::weights);
  // The pair after ints bounds the length of the list to 16, whereas the pair after Entry's count
  // bounds the number itself to 0 to 100.
  RegisterType<KitchenSink, DataAsset>("KitchenSink")
      .Field("b", &KitchenSink::b)
      .Field("i", &KitchenSink::i)
      .Field("f", &KitchenSink::f)
      .Field("s", &KitchenSink::s)
      .Field("v2", &KitchenSink::v2)
      .Field("v3", &KitchenSink::v3)
      .Field("q", &KitchenSink::q)
      .Field("c", &KitchenSink::c)
      .Field("mood", &KitchenSink::mood)
      .Field("ints", &KitchenSink::ints, {0, 16})
      .Field("points", &KitchenSink::points)
      .Field("moods", &KitchenSink::moods)
      .Field("flags", &KitchenSink::flags)
      .Field("other", &KitchenSink::other)
      .Field("others", &KitchenSink::others)
      .Field("prefab", &KitchenSink::prefab)
      .Field("entry", &KitchenSink::entry)
      .Field("entries", &KitchenSink::entries);
  RegisterType<TestEvent, DataAsset>("TestEvent").Method("Raise", &TestEvent::Raise);
  RegisterType<RefHolder, Component>("RefHolder")
      .Field("self", &RefHolder::self)
      .Field("tip", &RefHolder::tip)
      .Field("peer", &RefHolder::peer)
      .Field("list", &RefHolder::list)
      .Field("asset", &RefHolder::asset)
      .Field("hits", &RefHolder::hits)
      .Field("onFire", &RefHolder::onFire)
      .Field("onObject", &RefHolder::onObject)
      .Method("AddHits", &RefHolder::AddHits)
      .Method<GameObject>("Take", &RefHolder::Take);
  RegisterType<Recorder, Component>("Recorder").Field("label", &Recorder::label).Field("other", &Recorder::other);
}

}  // namespace testtypes

// A component that refers to a type it only declares: everything done with it in
// DeclaredTarget.cpp (adding, copying, pointing its references) sees no definition
// of Marked, as a lower library sees a class of a higher one.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"

namespace ptrtest {

class Marked;

class Holder : public engine::Component {
 public:
  engine::Ptr<Marked> inside;
  engine::Ptr<Marked> outside;
};

/// Adds a Holder to `go` pointing at `inside` and `outside` (any objects; they are
/// kept only when they are a Marked).
Holder* AddHolder(engine::GameObject& go, engine::Object* inside, engine::Object* outside);
/// A plain copy of the holder, made without Marked's definition.
Holder CopyOf(const Holder& holder);

}  // namespace ptrtest

/*
 * Builds scene objects, attaches their components and passes changes of tag, activity and
 * components on to the owning scene, which does the indexing and runs the activation. The object
 * owns its components and keeps counts of those that handle trigger or collision events, so these
 * can be asked for without a walk. Renew resets a used object so that it can hold a new copy.
 */
#include "platform/core/GameObject.h"

#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/Type.h"

namespace engine {

GameObject::GameObject(Scene* scene, std::string n) : name(std::move(n)), scene_(scene) {
  // The Transform is placed directly, not through AttachComponent, so it is always components_[0]
  // and the scene gets no attach call for it. KeptCopies relies on that position when it starts
  // its loops at 1.
  auto t = std::make_unique<Transform>();
  t->BindType(TypeOf<Transform>());
  t->gameObject_ = this;
  transform_ = t.get();
  components_.push_back(std::move(t));
}

GameObject::~GameObject() = default;

void GameObject::CountHandlers(const Component& c, int delta) {
  const TypeInfo& t = c.GetTypeInfo();
  // A type never bound (none in the game) hears everything.
  if (!t.isComponent || t.hasTriggerEvents) triggerHandlers_ += delta;
  if (!t.isComponent || t.hasCollisionEvents) collisionHandlers_ += delta;
}

void GameObject::Renew() {
  Object::Renew();
  // Written past Tag::Set, so the scene's tag index is not told of this change.
  tag.value_ = Tag::kUntagged;
  layer = 0;
  activeSelf_ = true;
  activeInHierarchy_ = false;
  destroyRequested_ = false;
  copyOf_ = 0;
  triggerHandlers_ = collisionHandlers_ = 0;
  // The Transform is the one component that outlives its object's destruction here, so its fields
  // are reset by hand; a new field needs a line here too.
  Transform* t = transform_;
  t->Object::Renew();
  t->enabled_ = true;
  t->awoken_ = t->started_ = t->live_ = t->destroyRequested_ = false;
  for (int& i : t->updateIndex_) i = -1;
  t->runningRoutines_ = 0;
  t->localPosition_ = Vector3(0, 0, 0);
  t->localRotation_ = Quaternion(1, 0, 0, 0);
  t->localScale_ = Vector3(1, 1, 1);
  t->parent_ = nullptr;
  t->children_.clear();
  t->world_ = Matrix4x4(1.f);
  t->worldDirty_ = true;
}

void Tag::Set(std::string value) {
  if (value == value_) return;
  std::string old = std::move(value_);
  value_ = std::move(value);
  if (owner_ && owner_->scene()) owner_->scene()->Retag(owner_, old);
}

GameObject* GameObject::Create(const std::string& name) {
  Scene* s = Scene::Active();
  if (!s) {
    LogWarning("GameObject::Create('" + name + "') with no active scene");
    return nullptr;
  }
  return s->CreateGameObject(name);
}

GameObject* GameObject::Create(const std::string& name, Transform* parent) {
  if (!parent) return Create(name);
  GameObject* go = parent->gameObject()->scene()->CreateGameObject(name);
  go->transform()->SetParent(parent, false);
  return go;
}

void GameObject::SetActive(bool active) {
  if (activeSelf_ == active) return;
  // Under an inactive parent only this flag changes; nothing is activated until the parents are.
  activeSelf_ = active;
  if (!scene_) return;
  Transform* p = transform_->parent();
  bool parentActive = !p || p->gameObject()->activeInHierarchy();
  if (!parentActive) return;
  if (active)
    scene_->ActivateHierarchy(this);
  else
    scene_->DeactivateHierarchy(this);
}

Component* GameObject::AddComponent(const TypeInfo& type) {
  if (!type.isComponent || !type.create) {
    LogWarning("Cannot add component of type '" + type.name + "' to '" + name + "'");
    return nullptr;
  }
  std::unique_ptr<Object> obj = type.create();
  auto* c = dynamic_cast<Component*>(obj.get());
  if (!c) return nullptr;
  // Ownership moves only after the cast succeeded; until then obj still frees an object that is no
  // Component.
  obj.release();
  return AttachComponent(std::unique_ptr<Component>(c));
}

Component* GameObject::AttachComponent(std::unique_ptr<Component> component) {
  Component* c = component.get();
  c->gameObject_ = this;
  // Stored and counted before the scene is told, so code that runs on attaching can already find
  // the component on its object.
  components_.push_back(std::move(component));
  CountHandlers(*c, +1);
  if (scene_) scene_->OnComponentAttached(c);
  return c;
}

Component* GameObject::GetComponentInChildren(const TypeInfo& type, bool includeInactive) const {
  // An inactive object ends the search for its whole subtree, not just for itself.
  if (!includeInactive && !activeInHierarchy_) return nullptr;
  for (auto& c : components_)
    if (!c->destroyRequested_ && c->GetTypeInfo().IsA(type)) return c.get();
  for (int i = 0; i < transform_->childCount(); ++i)
    if (Component* c = transform_->GetChild(i)->gameObject()->GetComponentInChildren(type, includeInactive)) return c;
  return nullptr;
}

bool GameObject::SendMessage(const std::string& method, const MethodArg& arg) {
  bool any = false;
  // Index walk: a receiver may add components while we call.
  for (size_t i = 0; i < components_.size(); ++i) {
    Component* c = components_[i].get();
    if (c->destroyRequested_) continue;
    if (const MethodInfo* m = c->GetTypeInfo().FindMethod(method)) {
      if (m->invoke(*c, arg)) any = true;
    }
  }
  return any;
}

}  // namespace engine

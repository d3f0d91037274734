/*
 * Maintains the object tree, its transforms and the effective active flag. A change of parent or
 * of an object's own flag runs RecomputeActive down the subtree, which has the world wake, enable
 * or disable components. World transforms are not stored but computed through the parents on each
 * read, so moving a parent needs no update of its children.
 */
#include "core/GameObject.h"

#include <algorithm>

#include "core/World.h"

namespace core {

GameObject::GameObject(World& world, std::string objectName) : name(std::move(objectName)), ownerWorld(&world) {}

GameObject::~GameObject() {
    // An object owns its children: each is deleted through this same destructor, so whole subtrees
    // go before this object's own components.
    for (GameObject* child : childObjects) delete child;
    childObjects.clear();
    components.clear();
}

void GameObject::Attach(std::unique_ptr<Component> component, bool wantsUpdate) {
    Component* c = component.get();
    c->owner = this;
    c->wantsUpdate = wantsUpdate;
    components.push_back(std::move(component));
    if (wantsUpdate) ownerWorld->RegisterUpdate(c);
    if (markedForDestroy) return;
    // During a build the wake is postponed, even for an inactive object, so callbacks do not run
    // on a half-built hierarchy.
    if (ownerWorld->buildDepth > 0) {
        ownerWorld->DeferWake(this);
    } else if (activeInHierarchyFlag) {
        ownerWorld->WakeComponent(c);
    }
}

void GameObject::SetActive(bool value) {
    if (activeSelfFlag == value) return;
    activeSelfFlag = value;
    RecomputeActive(parentObject ? parentObject->activeInHierarchyFlag : true);
}

void GameObject::RecomputeActive(bool parentActive) {
    const bool now = parentActive && activeSelfFlag;
    // Children depend only on this result and their own flags, so an unchanged result ends the
    // walk here.
    if (now == activeInHierarchyFlag) return;
    activeInHierarchyFlag = now;
    if (!markedForDestroy) {
        // Callbacks may add components or mark this object for destruction, so both conditions are
        // read again on every pass and the loop goes by index.
        for (size_t i = 0; i < components.size() && !markedForDestroy; ++i) {
            Component* c = components[i].get();
            if (now) {
                if (!c->awoken) {
                    if (ownerWorld->buildDepth == 0) ownerWorld->WakeComponent(c);
                    else ownerWorld->DeferWake(this);
                } else if (c->enabled) {
                    ownerWorld->EnableComponent(c);
                }
            } else {
                ownerWorld->DisableComponent(c);
            }
        }
    }
    // Children may change while callbacks run: walk a snapshot, skipping those that left.
    const std::vector<GameObject*> snapshot = childObjects;
    // A child that left is only compared by address, never dereferenced. The current flag is
    // passed on, since a callback may have switched this object again.
    for (GameObject* child : snapshot)
        if (std::find(childObjects.begin(), childObjects.end(), child) != childObjects.end())
            child->RecomputeActive(activeInHierarchyFlag);
}

void GameObject::SetParent(GameObject* newParent, bool keepWorldPosition) {
    if (newParent == parentObject || newParent == this) return;
    for (GameObject* p = newParent; p; p = p->parentObject)
        if (p == this) return; // would make a cycle
    // The world pose has to be read while the old parent is still linked; SetPosition and
    // SetRotation below then convert it using the new one.
    const Vec3 worldPos = position();
    const float worldRot = rotation();
    ownerWorld->DetachFromParent(this);
    parentObject = newParent;
    if (newParent) newParent->childObjects.push_back(this);
    else ownerWorld->roots.push_back(this);
    if (keepWorldPosition) {
        SetPosition(worldPos);
        SetRotation(worldRot);
    }
    ++transformVersion;
    RecomputeActive(newParent ? newParent->activeInHierarchyFlag : true);
}

GameObject* GameObject::FindChild(std::string_view childName) const {
    for (GameObject* child : childObjects)
        if (!child->markedForDestroy && child->name == childName) return child;
    return nullptr;
}

GameObject* GameObject::Root() {
    GameObject* o = this;
    while (o->parentObject) o = o->parentObject;
    return o;
}

Vec2 GameObject::TransformPoint(Vec2 local) const {
    // Scale, then rotate, then translate: with scale 2, no rotation and position (10, 0), local
    // (1, 2) becomes (12, 4).
    Vec2 p = Rotate({local.x * localScl.x, local.y * localScl.y}, localRot) + localPos.XY();
    return parentObject ? parentObject->TransformPoint(p) : p;
}

Vec2 GameObject::InverseTransformPoint(Vec2 world) const {
    const Vec2 inParent = parentObject ? parentObject->InverseTransformPoint(world) : world;
    const Vec2 p = Rotate(inParent - localPos.XY(), -localRot);
    // Undoes TransformPoint in reverse order. An axis with zero scale cannot be inverted and gives
    // 0.
    return {localScl.x != 0 ? p.x / localScl.x : 0, localScl.y != 0 ? p.y / localScl.y : 0};
}

Vec3 GameObject::position() const {
    if (!parentObject) return localPos;
    const Vec2 p = parentObject->TransformPoint(localPos.XY());
    // Depth is a plain sum up the chain, untouched by scale or rotation, which is why SetPosition
    // only subtracts the parent's z.
    return {p.x, p.y, parentObject->position().z + localPos.z};
}

float GameObject::rotation() const { return parentObject ? parentObject->rotation() + localRot : localRot; }

Vec2 GameObject::lossyScale() const {
    const Vec2 s = parentObject ? parentObject->lossyScale() : Vec2{1, 1};
    return {s.x * localScl.x, s.y * localScl.y};
}

void GameObject::SetPosition(Vec3 world) {
    if (!parentObject) {
        SetLocalPosition(world);
        return;
    }
    const Vec2 p = parentObject->InverseTransformPoint(world.XY());
    SetLocalPosition({p.x, p.y, world.z - parentObject->position().z});
}

void GameObject::SetRotation(float worldDegrees) {
    SetLocalRotation(parentObject ? worldDegrees - parentObject->rotation() : worldDegrees);
}

} // namespace core

#pragma once
#include <memory>
#include <type_traits>
#include <typeinfo>
#include <string>
#include <string_view>
#include <vector>

#include "core/Component.h"
#include "core/Math.h"

namespace core {

class World;

// A scene object: name, active flag, parent and ordered children, transform, physics layer,
// tag and components. Created through World (CreateObject, Instantiate) and destroyed with
// Destroy, which takes effect at the end of the frame.
class GameObject : public Object {
public:
    ~GameObject() override;
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;

    std::string name;
    std::string tag = "Untagged";
    int layer = 0; // physics layer 0..31

    // Activation
    bool activeSelf() const { return activeSelfFlag; }
    bool activeInHierarchy() const { return activeInHierarchyFlag; }
    void SetActive(bool value);
    bool IsMarkedForDestroy() const { return markedForDestroy; }

    // Hierarchy
    GameObject* parent() const { return parentObject; }
    const std::vector<GameObject*>& children() const { return childObjects; }
    void SetParent(GameObject* newParent, bool keepWorldPosition = false);
    GameObject* FindChild(std::string_view childName) const; // direct children, active or not
    GameObject* Root();

    // Transform: local values relative to the parent; world values composed through parents.
    Vec3 localPosition() const { return localPos; }
    float localRotation() const { return localRot; } // degrees about z
    Vec3 localScale() const { return localScl; }
    void SetLocalPosition(Vec3 p) { localPos = p; ++transformVersion; }
    void SetLocalRotation(float degrees) { localRot = degrees; ++transformVersion; }
    void SetLocalScale(Vec3 s) { localScl = s; ++transformVersion; }
    Vec3 position() const;
    float rotation() const;
    Vec2 lossyScale() const;
    void SetPosition(Vec3 world);
    void SetRotation(float worldDegrees);
    void Translate(Vec3 delta) { SetLocalPosition(localPos + delta); }
    Vec2 TransformPoint(Vec2 local) const;        // local point to world
    Vec2 InverseTransformPoint(Vec2 world) const; // world point to local
    Vec2 Up() const { return core::Rotate({0, 1}, rotation()); }
    // Changes with every local transform write on this object (physics sync uses it).
    uint64_t TransformVersion() const { return transformVersion; }

    // Components
    template <class T, class... Args>
    T* AddComponent(Args&&... args) {
        auto component = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = component.get();
        Attach(std::move(component), OverridesUpdate<T>);
        return raw;
    }
    template <class T>
    T* GetComponent() const {
        // A final type is found by its exact type, which costs a compare where a failed cast walks
        // the class tree (a cut asks every new piece for its parts several times).
        if constexpr (std::is_final_v<T>) {
            for (auto& c : components) {
                const auto& component = *c;
                if (typeid(component) == typeid(T)) return static_cast<T*>(c.get());
            }
        } else {
            for (auto& c : components)
                if (auto* t = dynamic_cast<T*>(c.get())) return t;
        }
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (auto& c : components)
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        return out;
    }
    template <class T>
    T* GetComponentInChildren() const {
        if (auto* t = GetComponent<T>()) return t;
        for (auto* child : childObjects)
            if (auto* t = child->GetComponentInChildren<T>()) return t;
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& Components() const { return components; }

    World& world() const { return *ownerWorld; }

private:
    friend class World;
    friend class Component;
    GameObject(World& world, std::string name);
    void Attach(std::unique_ptr<Component> component, bool wantsUpdate);
    void RecomputeActive(bool parentActive);

    World* ownerWorld;
    GameObject* parentObject = nullptr;
    std::vector<GameObject*> childObjects;
    std::vector<std::unique_ptr<Component>> components;
    Vec3 localPos;
    float localRot = 0;
    Vec3 localScl{1, 1, 1};
    uint64_t transformVersion = 0;
    bool activeSelfFlag = true;
    bool activeInHierarchyFlag = true;
    bool markedForDestroy = false;
    bool persistent = false;
    bool inSceneBuild = false; // created by a scene builder; woken once the builder is done
};

} // namespace core

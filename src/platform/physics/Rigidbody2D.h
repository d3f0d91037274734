#pragma once
#include <vector>

#include "core/Component.h"
#include "core/Math.h"

namespace core {

class PhysicsBody;
class PhysicsWorld;

enum class RigidbodyType2D { Dynamic, Kinematic, Static };
enum class ForceMode2D {
    Force,   // applied over the next physics step, then cleared
    Impulse, // an instantaneous change of momentum
};

// Makes its object a simulated 2D body. The colliders on the same object give it its shape and
// mass (density x area; a body without colliders or density weighs 1 and
// turns like a unit disc). The body exists while the
// component is enabled, `simulated` is on and the object is active and not destroyed; it is built
// at the next physics step, where the object stands, so everything set before that (velocity,
// impulses, moves) is kept and applied then.
//
// Velocity across activation: deactivating the object (or disabling this component) brings the
// body to rest, so a re-activated object starts still where it stands; switching `simulated` off
// and on keeps the velocity it had.
//
// Units: positions in world units, angles in degrees, angular velocity in degrees per second,
// torque in newton-metres (Box2D's radians underneath).
class Rigidbody2D final : public Behaviour<Rigidbody2D> {
public:
    Rigidbody2D() = default;
    explicit Rigidbody2D(RigidbodyType2D type) : type(type) {}
    // Copies the settings; the copy starts at rest with no pending forces or moves.
    Rigidbody2D(const Rigidbody2D& other);
    ~Rigidbody2D() override;

    RigidbodyType2D bodyType() const { return type; }
    void SetBodyType(RigidbodyType2D value);
    float gravityScale() const { return gravity; }
    void SetGravityScale(float value);
    float drag() const { return linearDrag; }
    void SetDrag(float value);
    float angularDrag() const { return angularDragValue; }
    void SetAngularDrag(float value);
    bool freezeRotation() const { return fixedRotation; }
    void SetFreezeRotation(bool value);
    // Continuous collision against other dynamic bodies (slower; for small fast pieces).
    bool isBullet() const { return bullet; }
    void SetBullet(bool value);
    bool simulated() const { return simulatedFlag; }
    void SetSimulated(bool value);

    Vec2 velocity() const;
    void SetVelocity(Vec2 value);
    float angularVelocity() const; // degrees per second
    void SetAngularVelocity(float degreesPerSecond);
    float mass() const;            // 0 until the body exists
    float inertia() const;         // about the centre of mass; 0 until the body exists
    Vec2 worldCenterOfMass() const;
    // The object's pose as the physics sees it (world position and rotation in degrees).
    Vec2 position() const;
    float rotation() const;
    bool IsAwake() const;
    void WakeUp();
    // True while a Box2D body exists for this component.
    bool IsInSimulation() const;

    void AddForce(Vec2 force, ForceMode2D mode = ForceMode2D::Force);
    void AddForceAtPosition(Vec2 force, Vec2 worldPoint, ForceMode2D mode = ForceMode2D::Force);
    void AddTorque(float torque, ForceMode2D mode = ForceMode2D::Force);
    // Moves the body to the pose over the next physics step: kinematic and dynamic bodies sweep
    // there (pushing what is in the way), a static body is placed there. The latest call before a
    // step wins. MoveRotation turns the short way round.
    void MovePosition(Vec2 worldPosition);
    void MoveRotation(float degrees);

    void OnEnable() final;
    void OnDisable() final;

private:
    friend class PhysicsWorld;
    friend class PhysicsBody;
    void SettingsChanged();

    RigidbodyType2D type = RigidbodyType2D::Dynamic;
    float gravity = 1.0f;
    float linearDrag = 0.0f;
    float angularDragValue = 0.05f;
    bool fixedRotation = false;
    bool bullet = false;
    bool simulatedFlag = true;

    // Runtime state, never copied.
    PhysicsBody* body = nullptr;
    Vec2 storedVelocity;          // kept while no Box2D body exists
    float storedAngularVelocity = 0; // radians per second
    Vec2 pendingForce, pendingImpulse;
    float pendingTorque = 0, pendingAngularImpulse = 0;
    struct PointPush {
        Vec2 amount, point;
        bool impulse;
    };
    std::vector<PointPush> pendingPointPushes;
    bool hasMovePosition = false, hasMoveRotation = false;
    Vec2 movePositionTarget;
    float moveRotationTarget = 0; // degrees
};

} // namespace core

#include "feedback/AddForceOnStart.h"

#include "core/GameObject.h"
#include "core/Math.h"
#include "core/Random.h"
#include "physics/Rigidbody2D.h"

void AddForceOnStart::Awake() { rb = gameObject()->GetComponent<core::Rigidbody2D>(); }

void AddForceOnStart::OnEnable() {
    // An object put together in code wakes each component as it is added: the body may come
    // after this component, so it is looked for again until found.
    if (!rb) rb = gameObject()->GetComponent<core::Rigidbody2D>();
    core::Rigidbody2D* body = rb.Get();
    if (!body) return;
    // Drawn in this order: the horizontal factor, the vertical one, then the scale. The
    // horizontal draw is asked for the bounds 1 and -1, in that order; the engine's integer
    // draw answers its first bound for a range that is empty that way round, so the push always
    // leans the same way horizontally.
    const int x = core::Random::Range(1, -1);
    const float y = core::Random::Range(-1.0f, 0.7f);
    const float s = core::Random::Range(0.1f, 1.0f);
    body->AddForce(core::Vec2{static_cast<float>(x) * s, y * s}, core::ForceMode2D::Impulse);
}

#include "game/Item.h"

#include "core/GameObject.h"
#include "slicing/Sliceable2D.h"

void Item::Awake() {
    // A piece is a copy of the object it was cut from and arrives with that object's area;
    // it measures its own outline, which the slicer has set before this runs.
    const auto* sliceable = gameObject()->GetComponent<core::Sliceable2D>();
    currentArea = sliceable ? sliceable->WorldArea() : 0.0;
}

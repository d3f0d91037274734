#pragma once
#include "core/Component.h"

// Remembers the area of the whole, uncut item on the item and on every piece cut from it.
class ItemSizeTracker : public core::Behaviour<ItemSizeTracker> {
public:
    // World area of the whole item this object is or came from; measured only while still 0.
    double fullItemArea = 0;

    void Awake() override;
};

#pragma once
// A sequence vehicle's ground shadow turned with the vehicle.
#include <cstdint>

struct SPW_DOBJECT;
struct VNSHADOW;

// The object's ground shadow into *out: the one it has already, else a new one whose texture slot
// and size the kind gives (1: slot 3, 12.0; 2, 3 and 5: slot 5, 8.0; 4: slot 3, 8.0; any other:
// slot 4, 8.0); null without an object or when the shadow service has no room.
void vnSS_CreateVehicleShadow(SPW_DOBJECT* object, VNSHADOW** out, int32_t kind);

// Lays the shadow along the object's forward direction on the ground; nothing without both,
// or while the object points straight up or down.
void vnSS_UpdateVehicleShadow(SPW_DOBJECT* object, VNSHADOW* shadow);

#include "dropfile/door_context.h"

DoorContext door;

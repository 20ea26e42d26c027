#include "door/input_state.h"

InputState input;

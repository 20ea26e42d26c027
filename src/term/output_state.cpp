#include "term/output_state.h"

OutputState output;

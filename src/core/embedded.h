#pragma once
// Moved to base/ (target vc_base, below platform); this name keeps working.
#include "base/embedded.h"

#pragma once

// The appearance choice lives in platform/AppAppearance.h, below the session that stores it.
#include "platform/desktop/AppAppearance.h"

#pragma once

// The Whisper recogniser logs to `whisperLog`, the category it shares with the
// whisper.cpp binding below it ("parlo.whisper").
#include "platform/system/Logging.h"

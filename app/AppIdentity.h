// The game's name, maker and version as the engine is told them at start-up (every host's main
// calls engine::setAppInfo(tarrowAppInfo()) first).
#pragma once

#include "engine/AppInfo.h"

engine::AppInfo tarrowAppInfo();

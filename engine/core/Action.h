#pragma once
// Every action: include this one header.
#include "engine/core/ActionBase.h"
#include "engine/core/ActionEase.h"
#include "engine/core/ActionInstant.h"
#include "engine/core/ActionInterval.h"
#include "engine/core/ActionManager.h"
#include "engine/core/Animate.h"

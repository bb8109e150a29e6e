/*
 * Switches its object on or off once, on awake; a saved value of 0 counts as the first run.
 */
#include "guidance/ShownOnFirstRun.h"

#include "core/SavedKeys.h"
#include "platform/Object.h"
#include "platform/Registration.h"

void ShownOnFirstRun::awake() { object().setActive((Keys::istTimeStart.get() == 0) == onFirstRun); }

DL_COMPONENT(ShownOnFirstRun) { cls.field("onFirstRun", &ShownOnFirstRun::onFirstRun); }

/*
 * Raising does nothing unless a TaskManager is alive and its current task equals taskNum, so an
 * event for another task is ignored.
 */
#include "guidance/TaskEvent.h"

#include "guidance/TaskManager.h"
#include "platform/Registration.h"

void TaskEvent::Raise() {
  TaskManager* tasks = TaskManager::instance;
  if (tasks && tasks->currentTaskNum == taskNum) tasks->TaskCompleted();
}

DL_COMPONENT(TaskEvent) {
  cls.field("taskNum", &TaskEvent::taskNum)
      .field("raiseOnEnable", &TaskEvent::raiseOnEnable)
      .op("Raise", &TaskEvent::Raise)
      .op("AnimalKilled", &TaskEvent::AnimalKilled);
}

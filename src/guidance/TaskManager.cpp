/*
 * Keeps the scene's task marks, the saved progress and the instruction panel in step. On start the
 * marks are rebuilt from the saved numbers; a press of the start button swaps the current task's
 * button for its started mark; a completion pays, moves both saved counters on and prepares the
 * next task. The four mark lists share the task number as their index.
 */
#include "guidance/TaskManager.h"

#include <string>

#include "core/GameController.h"
#include "core/SavedKeys.h"
#include "platform/Log.h"
#include "platform/Registration.h"

namespace {

// A task list with fewer marks than tasks simply shows nothing for the missing ones.
void show(const std::vector<dl::Ref<dl::Object>>& marks, int task, bool on) {
  if (task >= 0 && task < static_cast<int>(marks.size()) && marks[task]) marks[task]->setActive(on);
}

void instruct(int task) {
  if (GameController* gc = GameController::Instance()) gc->SetInstruction(task);
}

}  // namespace

void TaskManager::start() {
  // A stored number outside the cycle, such as 4 or -1, counts as task 0.
  currentTaskNum = ValidTask(Keys::currentTaskNum.get());
  show(startBtn, currentTaskNum, true);
  show(expiredTxt, currentTaskNum, false);
  completedTasks = ValidTask(Keys::completedTasks.get());
  dl::Log::write("completedTasks: " + std::to_string(completedTasks));
  // With 2 done, tasks 0 and 1 get their completed marks; with 0 done the loop touches nothing.
  for (int i = 0; i < completedTasks; ++i) {
    show(expiredTxt, i, false);
    show(completedTxt, i, true);
  }
  instruct(currentTaskNum);
}

void TaskManager::onDestroy() {
  // Another manager may have registered itself since, and its pointer must then stay.
  if (instance == this) instance = nullptr;
}

void TaskManager::StartBtnClicked() {
  if (GameController* gc = GameController::Instance()) gc->PlayClickSound();
  show(startBtn, currentTaskNum, false);
  show(startedTxt, currentTaskNum, true);
}

void TaskManager::TaskCompleted() {
  if (taskCompletePanel) taskCompletePanel->setActive(true);
  Keys::cash.set(Keys::cash.get() + kReward);
  // The finished task's marks have to change before currentTaskNum moves on, because that number
  // picks the entry.
  show(startedTxt, currentTaskNum, false);
  show(completedTxt, currentTaskNum, true);
  show(startBtn, currentTaskNum, false);
  currentTaskNum = NextInCycle(currentTaskNum);
  Keys::currentTaskNum.set(currentTaskNum);
  // Counts on from the saved value, not the field. 3 becomes 0, and that wrap is what tells the
  // next lines that the cycle is full.
  completedTasks = NextInCycle(ValidTask(Keys::completedTasks.get()));
  Keys::completedTasks.set(completedTasks);
  if (completedTasks == 0) OpenNextLevel();
  instruct(currentTaskNum);
  show(startBtn, currentTaskNum, true);
  show(startedTxt, currentTaskNum, false);
  show(expiredTxt, currentTaskNum, false);
  invoke("DisableTaskCompletePanel", kCompletePanelSeconds);
}

// The fourth task of a cycle finishes the level: the level after it opens on the
// level-selection screen, whose count is of the levels open beyond the first.
void TaskManager::OpenNextLevel() {
  int next = Keys::currentLevel.get() + 1;
  // Playing level 0 with 0 stored gives 1, so 1 is stored and the log names level 2. Finishing a
  // level below the highest open one changes nothing.
  if (next <= Keys::unlockLevel.get()) return;
  Keys::unlockLevel.set(next);
  dl::Log::write("Level " + std::to_string(next + 1) + " unlocked");
}

void TaskManager::DisableTaskCompletePanel() {
  if (taskCompletePanel) taskCompletePanel->setActive(false);
}

DL_COMPONENT(TaskManager) {
  cls.field("startBtn", &TaskManager::startBtn)
      .field("expiredTxt", &TaskManager::expiredTxt)
      .field("startedTxt", &TaskManager::startedTxt)
      .field("completedTxt", &TaskManager::completedTxt)
      .field("taskCompletePanel", &TaskManager::taskCompletePanel)
      .field("currentTaskNum", &TaskManager::currentTaskNum)
      .field("completedTasks", &TaskManager::completedTasks)
      .op("StartBtnClicked", &TaskManager::StartBtnClicked)
      .op("TaskCompleted", &TaskManager::TaskCompleted)
      .op("DisableTaskCompletePanel", &TaskManager::DisableTaskCompletePanel);
}

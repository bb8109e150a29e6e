#pragma once
// The cycle of four tasks (0 refuel, 1 hunt, 2 coolant, 3 engine oil): which one is
// current and how many of the cycle are done survive the scene through the saved
// progress; each completed task pays 100 cash and hands the next task's instruction
// to the instruction panel.
#include <vector>

#include "platform/Component.h"
#include "platform/Handle.h"
#include "platform/Object.h"

class TaskManager : public dl::Component {
 public:
  static constexpr int kTaskCount = 4;
  static constexpr int kReward = 100;
  static constexpr float kCompletePanelSeconds = 2;

  static inline TaskManager* instance = nullptr;

  std::vector<dl::Ref<dl::Object>> startBtn, expiredTxt, startedTxt, completedTxt;
  dl::Ref<dl::Object> taskCompletePanel;
  int currentTaskNum = 0;
  int completedTasks = 0;

  void awake() override { instance = this; }
  void start() override;
  void onDestroy() override;

  void StartBtnClicked();
  void TaskCompleted();
  void DisableTaskCompletePanel();

  /// The task after `task`, 3 wrapping to 0.
  static int NextInCycle(int task) { return (task + 1) % kTaskCount; }
  /// A stored task number or count, or 0 when it lies outside 0..3.
  static int ValidTask(int stored) { return stored >= 0 && stored < kTaskCount ? stored : 0; }

 private:
  void OpenNextLevel();
};

/*
 * Runs the four-task cycle against a small scene of task rows and checks the marks, the saved
 * numbers, the cash and the instruction text together. Progress lives in saved keys that are read
 * when the scene starts, so a test sets them before the first frame. After that, tasks are
 * completed either by calling the manager or by activating an object that carries a task event.
 * Both the current task and the completed count wrap from 3 to 0.
 */
#include "guidance/TaskManager.h"

#include <gtest/gtest.h>

#include <string>

#include "guidance/TaskEvent.h"
#include "wildlife/GameSceneFixture.h"

namespace dl::test {
namespace {

// Builds a JSON array of object paths for one kind of mark, such as ["/List/T0/Start",
// "/List/T1/Start", ...]. The index in the array is the task number, so the order must match the
// rows.
std::string marks(const std::string& kind) {
  std::string out = "[";
  for (int i = 0; i < 4; ++i) out += (i ? ", \"/List/T" : "\"/List/T") + std::to_string(i) + "/" + kind + "\"";
  return out + "]";
}

// In every row only the Expired mark starts active. A test that finds it hidden, or another mark
// shown, therefore sees the manager's work and not the scene's initial state.
std::string taskScene() {
  std::string rows;
  for (int i = 0; i < 4; ++i)
    rows += std::string(i ? ", " : "") + R"({"name": "T)" + std::to_string(i) + R"(", "children": [
      {"name": "Start", "active": false}, {"name": "Started", "active": false},
      {"name": "Completed", "active": false}, {"name": "Expired"}]})";
  return R"({"name": "List", "children": [)" + rows + R"(]},
    {"name": "Tasks", "components": [{"type": "TaskManager", "startBtn": )" + marks("Start") +
         R"(, "startedTxt": )" + marks("Started") + R"(, "completedTxt": )" + marks("Completed") +
         R"(, "expiredTxt": )" + marks("Expired") + R"(, "taskCompletePanel": "/HUD/TaskComplete"}]},
    {"name": "Refuelled", "active": false, "components": [{"type": "TaskEvent", "taskNum": 0}]})";
}

const char* const kInstructions[] = {
    "Refill the gasoline tank before running out of it", "Hunt animals to satisfy your hunger",
    "Refill coolant to get rid of scale deposits", "Change engine oil, its got dirty"};

class TaskManagerTest : public GameSceneTest {
 protected:
  /// Starts the scene on a returning run with the given saved progress.
  void startWith(int current, int completed, int cash = 0) {
    load(taskScene());
    // The keys must be written between loading and the first frame, because the manager takes its
    // progress from them when it starts.
    Keys::istTimeStart.set(1);
    Keys::currentTaskNum.set(current);
    Keys::completedTasks.set(completed);
    Keys::cash.set(cash);
    runFrames(1);
  }
  TaskManager& tasks() { return *component<TaskManager>("/Tasks"); }
  bool mark(int task, const std::string& kind) { return active("/List/T" + std::to_string(task) + "/" + kind); }
  std::string instruction() { return text("/HUD/Instruction/Text").text; }
};

TEST_F(TaskManagerTest, AFirstRunStartsOnRefuellingWithNothingDone) {
  start(taskScene());
  EXPECT_EQ(TaskManager::instance, &tasks());
  EXPECT_EQ(tasks().currentTaskNum, 0);
  EXPECT_TRUE(mark(0, "Start"));
  EXPECT_FALSE(mark(0, "Expired"));
  for (int i = 0; i < 4; ++i) EXPECT_FALSE(mark(i, "Completed"));
  EXPECT_TRUE(active("/HUD/Instruction"));
  EXPECT_EQ(instruction(), kInstructions[0]);
  EXPECT_TRUE(logged("completedTasks: 0"));
}

TEST_F(TaskManagerTest, SavedProgressShowsTheDoneTasksAndTheCurrentOne) {
  startWith(2, 2);
  EXPECT_TRUE(mark(0, "Completed"));
  EXPECT_TRUE(mark(1, "Completed"));
  EXPECT_FALSE(mark(0, "Expired"));
  EXPECT_FALSE(mark(2, "Completed"));
  EXPECT_TRUE(mark(2, "Start"));
  EXPECT_FALSE(mark(2, "Expired"));
  EXPECT_TRUE(mark(3, "Expired"));
  EXPECT_EQ(instruction(), kInstructions[2]);
  EXPECT_TRUE(logged("completedTasks: 2"));
}

TEST_F(TaskManagerTest, SavedNumbersOutsideTheCycleReadAsTheFirstTask) {
  // One number is above the range 0 to 3 and one below it, so both ends are covered. Each falls
  // back to 0 on its own.
  startWith(9, -3);
  EXPECT_EQ(tasks().currentTaskNum, 0);
  EXPECT_EQ(tasks().completedTasks, 0);
  EXPECT_TRUE(mark(0, "Start"));
}

TEST_F(TaskManagerTest, TheStartButtonTurnsIntoTheStartedMark) {
  startWith(1, 1);
  tasks().StartBtnClicked();
  EXPECT_FALSE(mark(1, "Start"));
  EXPECT_TRUE(mark(1, "Started"));
}

TEST_F(TaskManagerTest, CompletingTheLastTaskOfACycleWrapsBothCountsAndPays) {
  startWith(3, 3, 50);
  tasks().StartBtnClicked();
  tasks().TaskCompleted();
  EXPECT_EQ(Keys::currentTaskNum.get(), 0);
  EXPECT_EQ(Keys::completedTasks.get(), 0);
  // The reward of 100 is added to the 50 already saved.
  EXPECT_EQ(Keys::cash.get(), 150);
  EXPECT_EQ(instruction(), kInstructions[0]);
  // The last row keeps its completed mark although the saved count has gone back to 0; completing
  // a task does not redraw the whole list as a fresh start would.
  EXPECT_TRUE(mark(3, "Completed"));
  EXPECT_FALSE(mark(3, "Started"));
  EXPECT_FALSE(mark(3, "Start"));
  EXPECT_TRUE(mark(0, "Start"));
  EXPECT_FALSE(mark(0, "Expired"));
  EXPECT_TRUE(active("/HUD/TaskComplete"));
}

TEST_F(TaskManagerTest, EveryCompletionPaysExactlyAHundredAndMovesOnByOne) {
  startWith(0, 0, 7);
  // Six steps pass the wrap once: after step 4 the task is 0 again, and after step 5 it is 1 with
  // 507 in cash.
  for (int step = 1; step <= 6; ++step) {
    tasks().TaskCompleted();
    EXPECT_EQ(Keys::cash.get(), 7 + 100 * step);
    EXPECT_EQ(tasks().currentTaskNum, step % 4);
    EXPECT_EQ(Keys::completedTasks.get(), step % 4);
    EXPECT_EQ(instruction(), kInstructions[step % 4]);
  }
}

TEST_F(TaskManagerTest, ThePanelGoesTwoSecondsAfterACompletionEvenWhenAnotherFollows) {
  startWith(0, 0);
  tasks().TaskCompleted();
  runFor(1);
  tasks().TaskCompleted();
  runFor(0.95f);
  EXPECT_TRUE(active("/HUD/TaskComplete"));
  // This ends at about 2.05 s. The first completion's hide came due at 2 s, while one counted from
  // the second completion would come only at 3 s.
  runFor(0.1f);
  EXPECT_FALSE(active("/HUD/TaskComplete")) << "the first completion's hide";
}

TEST_F(TaskManagerTest, ACycleRunsOnForGood) {
  for (int task = 0; task < 4; ++task) EXPECT_EQ(TaskManager::NextInCycle(task), (task + 1) % 4);
}

TEST_F(TaskManagerTest, ATaskEventCompletesOnlyTheCurrentTask) {
  startWith(1, 1, 0);
  find("/Refuelled")->setActive(true);
  EXPECT_EQ(tasks().currentTaskNum, 1) << "refuelling is not the current task";
  // The event fires when its object becomes active, so the object has to be switched off before it
  // can fire a second time.
  find("/Refuelled")->setActive(false);
  tasks().currentTaskNum = 0;
  find("/Refuelled")->setActive(true);
  EXPECT_EQ(tasks().currentTaskNum, 1);
  // Exactly one reward: the first activation, while task 1 was current, paid nothing.
  EXPECT_EQ(Keys::cash.get(), 100);
}

}  // namespace
}  // namespace dl::test

#pragma once
// A state's list of per-frame tasks: member operations of the state, pushed at the head, so a
// list runs in the reverse order of pushing; and the state that runs three of them.
#include "CKsState.h"

#include <cstdint>
#include <new>

template <typename State>
class DvStateTaskList {
 public:
  using Task = void (State::*)();

  struct DvStateTask {
    Task task;
    DvStateTask* next;
  };

  DvStateTaskList() = default;
  ~DvStateTaskList() { Clear(); }
  DvStateTaskList(const DvStateTaskList&) = delete;
  DvStateTaskList& operator=(const DvStateTaskList&) = delete;

  // False when no node could be allocated; the list is then unchanged.
  bool Push(Task task) {
    auto* node = new (std::nothrow) DvStateTask{task, head_};
    if (!node) return false;
    head_ = node;
    return true;
  }
  void Clear() {
    while (head_) {
      DvStateTask* next = head_->next;
      delete head_;
      head_ = next;
    }
  }
  // Every task in list order, until a task switches the application away from the state. The
  // next node is taken before a task runs: no task may clear the list it runs from (sub-state
  // changes wait for ApplySubState).
  void RunAll(State& state) const {
    for (DvStateTask* node = head_; node && !state.HasLeft();) {
      DvStateTask* next = node->next;
      (state.*(node->task))();
      node = next;
    }
  }
  // Only the first task; false for an empty list.
  bool RunFirst(State& state) const {
    if (!head_) return false;
    (state.*(head_->task))();
    return true;
  }
  bool Empty() const { return head_ == nullptr; }
  int Count() const {
    int n = 0;
    for (const DvStateTask* node = head_; node; node = node->next) ++n;
    return n;
  }
  const DvStateTask* Head() const { return head_; }

 private:
  DvStateTask* head_ = nullptr;
};

// A state whose frame is its three task lists: the first key task, every update task and every
// draw task. State is the derived class, whose operations the tasks are. Its key tasks read the
// key-state tracker, so the key events themselves are left alone; pausing does nothing unless a
// state says otherwise.
template <typename State>
class DvTaskedState : public CKsState {
 public:
  void ProcessKey() override { keyTasks_.RunFirst(Self()); }
  void Update() override { updateTasks_.RunAll(Self()); }
  void Draw() override { drawTasks_.RunAll(Self()); }
  bool Prepare() override { return true; }
  void Pause() override {}
  void Resume() override {}
  void OnKeyPress(intptr_t) override {}
  void OnKeyRelease(intptr_t) override {}

 protected:
  // Makes a requested sub-state current with its lists emptied, for ApplySubState to fill;
  // false (nothing changed) without a request.
  bool BeginSubState() {
    const int32_t requested = TakeRequestedSubState();
    if (requested == -1) return false;
    subState = requested;
    drawTasks_.Clear();
    updateTasks_.Clear();
    keyTasks_.Clear();
    return true;
  }

  DvStateTaskList<State> drawTasks_;
  DvStateTaskList<State> updateTasks_;
  DvStateTaskList<State> keyTasks_;

 private:
  State& Self() { return static_cast<State&>(*this); }
};

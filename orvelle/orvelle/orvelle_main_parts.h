// The phases of the process's life that the main loop calls, in this order
// over a run. The base class does nothing in each phase.
#pragma once

#include <memory>

class OrvelleMainExtraParts;

class OrvelleMainParts {
 public:
  // Takes ownership; extra parts are called in the order they were added.
  virtual void AddParts(std::unique_ptr<OrvelleMainExtraParts> parts) = 0;

  virtual ~OrvelleMainParts() = default;

  virtual void PreEarlyInitialization() {}
  virtual void PostEarlyInitialization() {}
  virtual void PreMainMessageLoopStart() {}
  virtual void PostMainMessageLoopStart() {}
  virtual void ToolkitInitialized() {}
  // A result above 0 stops the start-up before any thread is created.
  virtual int PreCreateThreads() { return 0; }
  virtual void PreMainMessageLoopRun() {}
  // True when the parts ran the UI loop, or declined to, themselves; the
  // parts' result code goes to |result_code|.
  virtual bool MainMessageLoopRun(int* result_code) { return false; }
  virtual void PostMainMessageLoopRun() {}
  virtual void PostDestroyThreads() {}
};

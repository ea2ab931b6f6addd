// Start-up and shutdown work of one area, called by the main parts in each
// phase after their own work. The application mode chooses which extra
// parts a run has. Every phase does nothing by default.
#pragma once

class OrvelleMainExtraParts {
 public:
  virtual ~OrvelleMainExtraParts() = default;

  virtual void PreEarlyInitialization() {}
  virtual void PostEarlyInitialization() {}
  virtual void ToolkitInitialized() {}
  virtual void PreMainMessageLoopStart() {}
  virtual void PostMainMessageLoopStart() {}
  virtual void PreCreateThreads() {}
  virtual void PreMainMessageLoopRun() {}
  // Around the login and the start of the application object; called only
  // when the start was not refused.
  virtual void PreLogin() {}
  virtual void PostLogin() {}
  virtual void PreApplicationStart() {}
  virtual void PostApplicationStart() {}
  // Only after a successful start.
  virtual void PostMainMessageLoopRun() {}
  // Always, after PostMainMessageLoopRun.
  virtual void PreShutdown() {}
};

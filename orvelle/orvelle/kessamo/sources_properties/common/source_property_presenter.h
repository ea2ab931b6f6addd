// The presenter base of every source property editor: it binds one scene
// item, reads and renames its source, applies pending settings, and
// defines the snapshot taken when an editor has loaded its data and
// replayed when the editor is cancelled. Each source kind derives its own
// presenter with typed getters and setters and fills the snapshot.
//
// Presenters never outlive the scene item they edit. UI thread only.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/strings/string16.h"

class SceneItemHelper;

namespace obs_proxy {
class SceneItem;
}

// The ordered restore steps of one snapshot: each step calls one setter of
// the kind's helper with the value read when the snapshot was taken; the
// last one applies them. Running it again writes the same values again.
class SourceSnapshot {
 public:
  SourceSnapshot() = default;
  SourceSnapshot(const SourceSnapshot&) = delete;
  SourceSnapshot& operator=(const SourceSnapshot&) = delete;

  void Add(std::function<void()> step) { steps_.push_back(std::move(step)); }
  void Run() const;

 private:
  std::vector<std::function<void()>> steps_;
};

class SourcePropertyPresenter {
 public:
  explicit SourcePropertyPresenter(obs_proxy::SceneItem* item);
  virtual ~SourcePropertyPresenter();
  SourcePropertyPresenter(const SourcePropertyPresenter&) = delete;
  SourcePropertyPresenter& operator=(const SourcePropertyPresenter&) = delete;

  base::string16 GetSourceName() const;
  // An empty name or the current one changes nothing and succeeds; false
  // when the engine refuses the name (another source bears it).
  bool SetSourceName(const base::string16& name);
  // Whether SetSourceName would take |name|: the editors ask before they
  // write anything, so a refused rename never leaves half a save behind.
  bool IsSourceNameAvailable(const base::string16& name) const;

  // The source applies its pending settings, then every filter its own.
  void Update();
  // Only the filters apply theirs.
  void UpdateFilters();

  obs_proxy::SceneItem* scene_item() const;

  virtual void Snapshot() {}
  virtual void Restore() {}

 protected:
  SceneItemHelper* helper() const { return helper_.get(); }
  // Replays the snapshot; without one it is a failed check and writes
  // nothing.
  void RunSnapshot() const;
  // A restore step that leaves unset those of |keys| that hold no value of
  // their own now, so that a restore gives the settings back exactly.
  static std::function<void()> KeepUnsetStep(SceneItemHelper* helper, const std::vector<std::string>& keys);

  // Taken by the kind's Snapshot; a new one replaces the last.
  std::unique_ptr<SourceSnapshot> snapshot_;

 private:
  std::unique_ptr<SceneItemHelper> helper_;
};

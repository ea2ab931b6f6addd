// The presenter of slide-show items: transition, the two times (slider
// ratios over 0..10000 ms per slide and 0..5000 ms per transition), loop
// and random order, which act at once and are in the snapshot; and the
// list of pictures, edited here and written to the item only on OK.
#pragma once

#include <memory>
#include <vector>

#include "base/strings/string16.h"
#include "orvelle/orvelle/kessamo/sources_properties/common/source_property_presenter.h"

class AlbumSceneItemHelper;

class SourceAlbumPropertyPresenterImpl : public SourcePropertyPresenter {
 public:
  explicit SourceAlbumPropertyPresenterImpl(obs_proxy::SceneItem* item);
  ~SourceAlbumPropertyPresenterImpl() override;

  void Snapshot() override;
  void Restore() override;

  float GetSlideTime() const;
  void SetSlideTime(float ratio);
  float GetTransitionSpeed() const;
  void SetTransitionSpeed(float ratio);
  // 0 cut, 1 swipe, 2 slide, 3 fade.
  int GetTransition() const;
  void SetTransition(int transition);
  bool GetRandomize() const;
  void SetRandomize(bool randomize);
  bool GetLoop() const;
  void SetLoop(bool loop);

  // The item's own list, not the one being edited.
  std::vector<base::string16> GetFiles() const;
  // Writes the edited list over the item's.
  void CommitFiles();
  void AddFile(const base::string16& path);
  // Indexes outside the list change nothing.
  void RemoveFile(int index);
  void ClearFiles();
  const std::vector<base::string16>& pending_files() const { return pending_files_; }

 private:
  std::unique_ptr<AlbumSceneItemHelper> album_helper_;
  std::vector<base::string16> pending_files_;
};

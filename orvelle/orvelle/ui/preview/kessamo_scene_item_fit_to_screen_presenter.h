// Keeps every item of the current scene whose fit-to-screen flag is set
// fitted inside the canvas, checking twice a second.
#ifndef ORVELLE_ORVELLE_UI_PREVIEW_KESSAMO_SCENE_ITEM_FIT_TO_SCREEN_PRESENTER_H_
#define ORVELLE_ORVELLE_UI_PREVIEW_KESSAMO_SCENE_ITEM_FIT_TO_SCREEN_PRESENTER_H_

#include "base/memory/weak_ptr.h"
#include "base/timer/timer.h"

class KessamoSceneItemFitToScreenPresenter {
 public:
  KessamoSceneItemFitToScreenPresenter() = default;
  ~KessamoSceneItemFitToScreenPresenter();
  KessamoSceneItemFitToScreenPresenter(const KessamoSceneItemFitToScreenPresenter &) = delete;
  KessamoSceneItemFitToScreenPresenter &operator=(const KessamoSceneItemFitToScreenPresenter &) = delete;

  // False when it already runs.
  bool Start();

 private:
  void FitFlaggedItems();

  base::RepeatingTimer timer_;
  base::WeakPtrFactory<KessamoSceneItemFitToScreenPresenter> weak_factory_{this};
};

#endif  // ORVELLE_ORVELLE_UI_PREVIEW_KESSAMO_SCENE_ITEM_FIT_TO_SCREEN_PRESENTER_H_

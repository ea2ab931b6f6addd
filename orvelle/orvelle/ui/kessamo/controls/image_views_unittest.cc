// The image views against a real service core downloading from a picture
// server on loopback.
#include <gtest/gtest.h>
#include <libsoup/soup.h>

#include <atomic>
#include <filesystem>
#include <functional>
#include <future>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "base/message_loop/message_loop.h"
#include "base/run_loop.h"
#include "base/thread_task_runner_handle.h"
#include "base/time/time.h"
#include "orvelle/orvelle/ui/controls/ui_base.h"
#include "orvelle/orvelle/ui/image_util/image_util.h"
#include "orvelle/orvelle/ui/image_util/test_images.h"
#include "orvelle/orvelle/ui/kessamo/controls/image_download.h"
#include "orvelle/orvelle/ui/kessamo/controls/kessamo_avatar_view.h"
#include "orvelle/orvelle/ui/kessamo/controls/kessamo_image_view.h"
#include "orvelle/orvelle/ui/kessamo/controls/test_resources.h"
#include "resources/orvelle_resource_ids.h"
#include "secret/secret_core_impl.h"
#include "ui/gfx/canvas.h"
#include "ui/gfx/codec/png_codec.h"

namespace {

using orvelle::SolidBitmap;

std::string Png(int w, int h, SkColor color) {
  std::vector<unsigned char> out;
  gfx::PNGCodec::Encode(SolidBitmap(w, h, color), &out);
  return std::string(out.begin(), out.end());
}

// Serves fixed bodies by path on its own thread and loop; paths under
// "/slow/" answer after a pause. Counts the requests per path.
class PictureServer {
 public:
  // Returns once the server listens, so url() can be used right away. Waiting on the promise also
  // makes the thread's write to port_ visible here, which is why url() reads it without a lock.
  explicit PictureServer(std::map<std::string, std::string> bodies) : bodies_(std::move(bodies)) {
    std::promise<void> ready;
    thread_ = std::thread([this, &ready] {
      context_ = g_main_context_new();
      // The context must be this thread's default before the server is made, so that the listening
      // socket is served by loop_ and not by the test's own loop.
      g_main_context_push_thread_default(context_);
      loop_ = g_main_loop_new(context_, FALSE);
      server_ = soup_server_new(nullptr, nullptr);
      soup_server_add_handler(server_, nullptr, &PictureServer::Handle, this, nullptr);
      // Port 0 lets the system pick a free port, which is then read back from the server's URI.
      soup_server_listen_local(server_, 0, SOUP_SERVER_LISTEN_IPV4_ONLY, nullptr);
      GSList* uris = soup_server_get_uris(server_);
      port_ = g_uri_get_port(static_cast<GUri*>(uris->data));
      g_slist_free_full(uris, reinterpret_cast<GDestroyNotify>(g_uri_unref));
      ready.set_value();
      g_main_loop_run(loop_);
      g_object_unref(server_);
      g_main_loop_unref(loop_);
      g_main_context_pop_thread_default(context_);
      g_main_context_unref(context_);
    });
    ready.get_future().wait();
  }
  ~PictureServer() {
    // The quit runs as a source on the server's own context. It therefore takes effect even if the
    // thread has not yet entered g_main_loop_run(), where a direct quit could be lost. The join
    // then waits until the thread has released the server, the loop and the context.
    g_main_context_invoke(context_, [](gpointer loop) -> gboolean {
      g_main_loop_quit(static_cast<GMainLoop*>(loop));
      return G_SOURCE_REMOVE;
    }, loop_);
    thread_.join();
  }

  std::string url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
  }
  int requests(const std::string& path) {
    // The counts are written while requests are handled on the server thread, hence the lock.
    // Asking for a path not requested so far adds an entry of 0, so the method cannot be const.
    std::lock_guard<std::mutex> lock(mutex_);
    return requests_[path];
  }

 private:
  struct Pending {
    PictureServer* server;
    SoupServerMessage* message;
  };

  static void Handle(SoupServer*, SoupServerMessage* message, const char* path, GHashTable*,
                     gpointer self) {
    auto* server = static_cast<PictureServer*>(self);
    {
      // Counted before the answer goes out: a count of 1 tells that the request arrived, not that
      // the view has its reply. Tests that depend on the reply run the loop on afterwards.
      std::lock_guard<std::mutex> lock(server->mutex_);
      ++server->requests_[path];
    }
    if (std::string(path).rfind("/slow/", 0) != 0) {
      server->Answer(message);
      return;
    }
    soup_server_message_pause(message);
    // The extra reference keeps the paused message alive until it has been answered; the timer
    // callback drops it and frees the Pending block.
    g_object_ref(message);
    g_timeout_add(300, [](gpointer data) -> gboolean {
      auto* pending = static_cast<Pending*>(data);
      pending->server->Answer(pending->message);
      soup_server_message_unpause(pending->message);
      g_object_unref(pending->message);
      delete pending;
      return G_SOURCE_REMOVE;
    }, new Pending{server, message});
  }

  // Unlisted paths get a 404 without a body, which the avatar test uses as its failing download.
  // bodies_ is const, so it is read without the lock.
  void Answer(SoupServerMessage* message) {
    auto it = bodies_.find(g_uri_get_path(soup_server_message_get_uri(message)));
    if (it == bodies_.end()) {
      soup_server_message_set_status(message, 404, nullptr);
      return;
    }
    soup_server_message_set_status(message, 200, nullptr);
    soup_server_message_set_response(message, "image/png", SOUP_MEMORY_COPY, it->second.data(),
                                     it->second.size());
  }

  const std::map<std::string, std::string> bodies_;
  std::thread thread_;
  GMainContext* context_ = nullptr;
  GMainLoop* loop_ = nullptr;
  SoupServer* server_ = nullptr;
  int port_ = 0;
  std::mutex mutex_;
  std::map<std::string, int> requests_;
};

// The getter is a plain function pointer and cannot capture the fixture, so the service reaches it
// through this global.
secret::DanmakuQinaService* g_service = nullptr;
secret::DanmakuQinaService* TestService() { return g_service; }

// Exposes the items and counts the dynamic pictures kept.
class TestImageView : public KessamoImageView {
 public:
  TestImageView() : KessamoImageView(nullptr) {}
  using KessamoImageView::GetItem;
  int dynamic_images = 0;

 protected:
  // The image is passed on unchanged, which lets the tests compare exact colours. Static pictures
  // do not count, so setting one leaves dynamic_images as it was.
  gfx::ImageSkia ProcessImage(const gfx::ImageSkia& image, int key, bool is_static) override {
    dynamic_images += is_static ? 0 : 1;
    return image;
  }
};

// The canvas has the view's size, so the bounds must be set first. It is not opaque: pixels the
// view leaves alone have alpha 0, which the tests check by shifting the raw pixel right by 24.
SkBitmap PaintOffscreen(views::View* view) {
  gfx::Canvas canvas(view->size(), 1.0f, false);
  view->Paint(&canvas);
  return canvas.ExtractImageRep().sk_bitmap();
}

class ImageViewsTest : public ResourcesTest {
 protected:
  void SetUp() override {
    ResourcesTest::SetUp();
    // mkdtemp() writes the final name into its argument, so this has to be a writable array.
    char pattern[] = "/tmp/orvelle_image_views_XXXXXX";
    profile_dir_ = mkdtemp(pattern);
    secret::SecretCoreImpl::Options options;
    options.site_url = "http://127.0.0.1:9";
    options.timeout_ms = 5000;
    core_ = new secret::SecretCoreImpl(options);
    core_->Initialize(base::ThreadTaskRunnerHandle::Get(), profile_dir_, nullptr);
    g_service = core_->danmaku_qina_service();
    SetImageDownloadServiceGetter(&TestService);
  }
  void TearDown() override {
    // The getter is removed before the core shuts down, so that no view can reach a service that
    // is going away. The profile directory is deleted after the core that was given it has shut
    // down.
    SetImageDownloadServiceGetter(nullptr);
    g_service = nullptr;
    core_->Shutdown();
    std::filesystem::remove_all(profile_dir_);
    ResourcesTest::TearDown();
  }

  // Runs the loop until |done| holds, or 10 s passed.
  bool RunUntil(const std::function<bool()>& done) {
    for (int i = 0; i < 1000 && !done(); ++i)
      RunFor(base::TimeDelta::FromMilliseconds(10));
    return done();
  }
  void RunFor(base::TimeDelta delay) {
    base::RunLoop run_loop;
    base::MessageLoop::current()->PostDelayedTask(FROM_HERE, run_loop.QuitClosure(), delay);
    run_loop.Run();
  }

  // Has to exist before SetUp() runs, because the core is given this thread's task runner there.
  base::MessageLoop loop_;
  std::string profile_dir_;
  scoped_refptr<secret::SecretCoreImpl> core_;
};

TEST_F(ImageViewsTest, OneDownloadPerUrlAndALaterUrlWins) {
  PictureServer server({{"/slow/red.png", Png(8, 8, SK_ColorRED)},
                        {"/blue.png", Png(8, 8, SK_ColorBLUE)}});
  TestImageView view;
  view.SetImageUrl(server.url("/slow/red.png"), 1);
  view.SetImageUrl(server.url("/slow/red.png"), 1);
  view.SetImageUrl(server.url("/blue.png"), 1);
  ASSERT_TRUE(RunUntil([&] { return view.dynamic_images == 1; }));
  // The slow first reply comes after the second one and is dropped.
  ASSERT_TRUE(RunUntil([&] { return server.requests("/slow/red.png") == 1; }));
  // Twice the server's 300 ms pause, so the red reply has had time to come in. The checks then
  // show that blue stayed and that the repeated red URL caused no second request.
  RunFor(base::TimeDelta::FromMilliseconds(600));
  EXPECT_EQ(1, view.dynamic_images);
  EXPECT_EQ(SK_ColorBLUE, view.GetItem(1)->dynamic_image.bitmap()->getColor(4, 4));
  EXPECT_EQ(1, server.requests("/slow/red.png"));
}

TEST_F(ImageViewsTest, AFixedSizeScalesADownloadDownCentred) {
  PictureServer server({{"/avatar.png", Png(64, 64, SK_ColorGREEN)}});
  KessamoImageView view(nullptr);
  view.SetImageSize(gfx::Size(16, 16));
  view.SetBounds(0, 0, 40, 40);
  view.SetImageUrl(server.url("/avatar.png"), 0);
  ASSERT_TRUE(RunUntil([&] { return server.requests("/avatar.png") == 1; }));
  SkBitmap painted;
  ASSERT_TRUE(RunUntil([&] {
    painted = PaintOffscreen(&view);
    return painted.getColor(20, 20) == SK_ColorGREEN;
  }));
  // A 16 px picture centred in 40 px starts at (40 - 16) / 2 = 12 and covers 12 to 27. So 12 is
  // painted, while 11 and 28 stay transparent.
  EXPECT_EQ(SK_ColorGREEN, painted.getColor(12, 12));
  EXPECT_EQ(0u, *painted.getAddr32(11, 20) >> 24);
  EXPECT_EQ(0u, *painted.getAddr32(28, 20) >> 24);
  EXPECT_EQ(gfx::Size(16, 16), view.GetPreferredSize());
}

// Pictures over the caps are refused before they are decoded; the item
// keeps showing its static picture.
TEST_F(ImageViewsTest, OversizedDownloadsAreRefused) {
  std::string too_many_bytes = Png(8, 8, SK_ColorRED);
  // The padded file still begins with a valid 8 x 8 PNG, so its byte count is what gets it
  // refused. The wide picture is the opposite case: a small file whose width of 4097 is one over
  // the limit.
  too_many_bytes.resize(kMaxServerImageBytes + 1, '\0');
  PictureServer server({{"/wide.png", Png(kMaxServerImageSide + 1, 2, SK_ColorRED)},
                        {"/huge.png", too_many_bytes},
                        {"/fine.png", Png(20, 20, SK_ColorBLUE)}});
  TestImageView view;
  view.SetImage(orvelle::SolidImage(10, 10, SK_ColorYELLOW), 0);
  view.SetImageUrl(server.url("/wide.png"), 0);
  view.SetImageUrl(server.url("/huge.png"), 1);
  view.SetImageUrl(server.url("/fine.png"), 2);
  ASSERT_TRUE(RunUntil([&] { return view.dynamic_images == 1; }));
  ASSERT_TRUE(RunUntil([&] {
    return server.requests("/wide.png") == 1 && server.requests("/huge.png") == 1;
  }));
  // Leaves time for the two refused replies to be handled; without it the null checks could pass
  // too early.
  RunFor(base::TimeDelta::FromMilliseconds(300));
  EXPECT_EQ(1, view.dynamic_images);
  EXPECT_TRUE(view.GetItem(0)->dynamic_image.isNull());
  EXPECT_TRUE(view.GetItem(1)->dynamic_image.isNull());
  EXPECT_EQ(gfx::Size(20, 20), view.GetItem(2)->dynamic_image.size());
  view.SetBounds(0, 0, 20, 20);
  // Item 2 fills the 20 px view, so its blue covers the yellow static picture of item 0.
  EXPECT_EQ(SK_ColorBLUE, PaintOffscreen(&view).getColor(10, 10));

  // The same caps hold for bytes handed over directly.
  view.SetImageData(too_many_bytes.data(), too_many_bytes.size(), 3);
  EXPECT_TRUE(view.GetItem(3)->dynamic_image.isNull());
}

TEST_F(ImageViewsTest, AvatarKeepsItsPictureWhenADownloadFails) {
  PictureServer server({{"/me.png", Png(40, 40, SK_ColorRED)}});
  KessamoAvatarView avatar;
  EXPECT_FALSE(avatar.enabled());
  EXPECT_EQ(GetSizeByDPIScale(gfx::Size(32, 32)), avatar.GetPreferredSize());
  // Compares the shared storage and not the pixels, so a mere lookalike of the default picture
  // would not pass.
  EXPECT_TRUE(avatar.avatar_image().BackedBySameObjectAs(*GetImageSkiaNamed(IDR_DEFAULT_AVATAR)));

  avatar.SetAvatarUrl(server.url("/missing.png"));
  ASSERT_TRUE(RunUntil([&] { return server.requests("/missing.png") == 1; }));
  RunFor(base::TimeDelta::FromMilliseconds(200));
  EXPECT_TRUE(avatar.avatar_image().BackedBySameObjectAs(*GetImageSkiaNamed(IDR_DEFAULT_AVATAR)));

  avatar.SetAvatarUrl(server.url("/me.png"));
  ASSERT_TRUE(RunUntil([&] { return avatar.avatar_image().width() == 40; }));
  avatar.SetBoundsRect(gfx::Rect(avatar.GetPreferredSize()));
  SkBitmap painted = PaintOffscreen(&avatar);
  EXPECT_EQ(SK_ColorRED, painted.getColor(16, 16));
  EXPECT_EQ(0u, *painted.getAddr32(0, 0) >> 24);  // cut round

  avatar.SetBadge(KessamoAvatarView::kBadgeVerified);
  SkBitmap badged = PaintOffscreen(&avatar);
  // At 100% scale the avatar is 32 px wide, so this point is near its lower right corner, where
  // the badge is expected to change the picture.
  EXPECT_NE(painted.getColor(28, 28), badged.getColor(28, 28));

  avatar.SetAvatarData(std::string());
  EXPECT_TRUE(avatar.avatar_image().BackedBySameObjectAs(*GetImageSkiaNamed(IDR_DEFAULT_AVATAR)));
}

}  // namespace

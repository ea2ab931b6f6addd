// Video upload throughput over loopback against a real orvelle-site: a
// stored row of a 64 MiB file uploaded by the upload manager (chunks, MD5s,
// the completion), against curl posting the same chunk bodies, one
// connection, in the same run. The goal is at least 0.8 of curl's rate.
// Usage: upload_bench [MiB]

#include <glib.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "base/message_loop/message_loop.h"
#include "base/thread_task_runner_handle.h"
#include "base/threading/thread.h"
#include "orvelle/common/orvelle_context.h"
#include "orvelle/orvelle/database/orvelle_database.h"
#include "orvelle/orvelle/ugc/testing/upload_rows.h"
#include "orvelle/orvelle/ugc/ugc_task_thread_pool.h"
#include "orvelle/orvelle/ugc/video_upload_form.h"
#include "orvelle/orvelle/ugc/video_upload_manager.h"
#include "secret/secret_core_impl.h"
#include "secret/testing/site_instance.h"
#include "tests/support/message_loop_waiting.h"

namespace {

using Clock = std::chrono::steady_clock;
using secret::testing::SiteInstance;

// Either outcome sets done, which ends the wait in ProgramSeconds. Only success sets ok, so a
// failed upload ends the wait too but yields no time.
class DoneObserver : public orvelle::VideoUploadManager::Observer {
 public:
  void OnUploadSucceeded(int) override { done = ok = true; }
  void OnUploadFailed(int, bool) override { done = true; }
  bool done = false;
  bool ok = false;
};

// Registers an upload with the site, stores it as a pending row and lets the manager find and send
// it. Returns the seconds taken, or -1 when the rows can't be stored or the upload doesn't
// succeed.
double ProgramSeconds(const SiteInstance& site, const std::filesystem::path& dir, const std::filesystem::path& video,
                      int64_t chunks) {
  nlohmann::json upload = site.Call("POST", "/admin/uploads", {{"filename", "bench.mp4"}})["data"];
  VideoUploadTaskInfo row;
  row.TaskID = 1;
  row.VideoPath = base::FilePath(video.string());
  row.UploadURL = upload["upload_url"];
  row.CompleteURL = upload["complete_url"];
  row.Filename = "bench.mp4";
  row.TotalChunks = chunks;
  std::string error;
  // The row has to be in the profile's database before StartPendingTasks() is called, since the
  // manager is handed no task directly.
  if (!orvelle_test::InsertUploadRows(dir / "profile", {row}, &error)) {
    fprintf(stderr, "rows: %s\n", error.c_str());
    return -1;
  }
  secret::SecretCoreImpl::Options options;
  options.site_url = site.url();
  options.timeout_ms = 30000;
  scoped_refptr<secret::SecretCoreImpl> core(new secret::SecretCoreImpl(options));
  core->Initialize(base::ThreadTaskRunnerHandle::Get(), dir.string(), nullptr);
  base::Thread db_thread("DB");
  db_thread.Start();
  UGCTaskThreadPool::Start(6);
  // Stays -1 on a failure and also when the wait ends with no word from the manager; main() takes
  // any value up to 0 as a failed run.
  double seconds = -1;
  {
    // The block destroys the observer, the manager and the database, in that order, before the
    // thread pool and the core they work with are shut down.
    OrvelleDatabase database(base::FilePath((dir / "profile").string()));
    orvelle::VideoUploadManager manager(&database, db_thread.task_runner(), core);
    DoneObserver observer;
    manager.AddObserver(&observer);
    // Only the upload itself is timed. Creating the row, the core, the threads and the manager is
    // done by now.
    const auto start = Clock::now();
    manager.StartPendingTasks();
    orvelle_test::RunMessageLoopUntil([&] { return observer.done; }, 600000);
    if (observer.ok)
      seconds = std::chrono::duration<double>(Clock::now() - start).count();
    manager.RemoveObserver(&observer);
    // Stopping joins the thread while the manager and the database still exist, so no task left on
    // it can reach a destroyed object.
    db_thread.Stop();
  }
  UGCTaskThreadPool::Shutdown();
  core->Shutdown();
  return seconds;
}

// The same bodies through one curl process, one connection.
double CurlSeconds(const SiteInstance& site, const std::filesystem::path& dir, const std::string& bytes,
                   int64_t chunks) {
  nlohmann::json upload = site.Call("POST", "/admin/uploads", {{"filename", "bench.mp4"}})["data"];
  const std::string url = upload["upload_url"];
  std::string command = "curl -s -o /dev/null";
  // Each chunk becomes one body file and one transfer on the command line. Building the forms and
  // their MD5s happens before the clock starts, so curl's time holds no hashing while the
  // program's does.
  for (int64_t i = 0; i < chunks; ++i) {
    const std::string boundary = orvelle::MakeChunkBoundary(&orvelle::RandomBoundaryNumber);
    orvelle::ChunkForm form;
    form.version = "1.0.0";
    form.chunk = i;
    form.chunks = chunks;
    // substr() cuts the length at the end of the data, so the last chunk may be shorter than
    // kChunkSize.
    form.bytes = std::string_view(bytes).substr(i * orvelle::kChunkSize, orvelle::kChunkSize);
    gchar* md5 = g_compute_checksum_for_data(G_CHECKSUM_MD5, reinterpret_cast<const guchar*>(form.bytes.data()),
                                             form.bytes.size());
    form.md5 = md5;
    g_free(md5);
    form.file_name = "bench.mp4";
    form.mime_type = "video/mp4";
    const auto body = dir / ("body" + std::to_string(i));
    // The stream is a temporary: it is flushed and closed at the end of this statement, so the
    // file is complete when curl opens it.
    std::ofstream(body, std::ios::binary) << orvelle::BuildChunkBody(boundary, form);
    // curl starts a fresh set of options after --next, so every chunk has to name its own header,
    // body and URL. The first chunk goes without --next.
    command += (i ? " --next" : "") + std::string(" -H 'Content-Type: multipart/form-data; boundary=") + boundary +
               "' --data-binary @" + body.string() + " '" + url + "'";
  }
  // This time includes starting the shell and curl, and curl's reading of the body files.
  const auto start = Clock::now();
  if (system(command.c_str()) != 0)
    return -1;
  return std::chrono::duration<double>(Clock::now() - start).count();
}

}  // namespace

int main(int argc, char** argv) {
  const int64_t mib = argc > 1 ? atoll(argv[1]) : 64;
  const int64_t size = mib * 1024 * 1024;
  // Rounds up so that a partial last chunk counts: a file of exactly kChunkSize bytes makes 1
  // chunk, one byte more makes 2.
  const int64_t chunks = (size + orvelle::kChunkSize - 1) / orvelle::kChunkSize;
  // mkdtemp() writes the real name over the X's, so this must be a writable array and not a
  // pointer to a literal.
  char pattern[] = "/tmp/upload_bench_XXXXXX";
  const std::filesystem::path dir = mkdtemp(pattern);
  const auto video = dir / "bench.mp4";
  orvelle_test::WriteRandomVideo(video, size);
  std::string bytes(size, '\0');
  // curl's bodies are cut from the bytes of the very file the program uploads, so both send the
  // same content.
  std::ifstream(video, std::ios::binary).read(bytes.data(), size);

  OrvelleContext::Current()->InitForTesting(base::FilePath("/proc/self/exe"), "1.0.0");
  // ProgramSeconds() needs a loop on this thread: it hands the thread's task runner to the core
  // and runs the loop until the observer is told.
  base::MessageLoopForUI loop;
  SiteInstance site;
  if (!site.running()) {
    fprintf(stderr, "orvelle-site did not start\n");
    return 1;
  }
  // The runs follow each other, so they don't compete for the machine, and each registers an
  // upload of its own with the site.
  const double curl = CurlSeconds(site, dir, bytes, chunks);
  const double program = ProgramSeconds(site, dir, video, chunks);
  std::filesystem::remove_all(dir);
  if (curl <= 0 || program <= 0) {
    fprintf(stderr, "a run failed (curl %.3f s, program %.3f s)\n", curl, program);
    return 1;
  }
  const double curl_rate = mib / curl;
  const double program_rate = mib / program;
  printf("upload of %lld MiB in %lld chunks over loopback\n", static_cast<long long>(mib),
         static_cast<long long>(chunks));
  printf("  program (chunks, MD5s, completion) %8.1f MiB/s  %.3f s\n", program_rate, program);
  printf("  curl (the same chunk bodies)       %8.1f MiB/s  %.3f s\n", curl_rate, curl);
  // The size cancels out, leaving curl's time over the program's: at 64 MiB, 0.40 s against 0.50 s
  // is 160 against 128 MiB/s, a ratio of 0.80.
  printf("  ratio %.2f (goal >= 0.80)\n", program_rate / curl_rate);
  return 0;
}

// Attaching a 25 MiB file (the size limit): the attachments folder's import of
// a granted file (256 KiB chunks, a progress event each, cancel checks, fsync,
// rename) against a plain copy of the same file in the same run (the system's
// file copy, then fsync). Prints the ratio; the aim is at most 1.5x.
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include <benchmark/benchmark.h>

#include "bench/ratio_reporter.hpp"
#include "plugins/nivora-db/attachments/attachments.hpp"
#include "plugins/nivora-db/root/temp_dir_for_tests.hpp"

namespace {

namespace fs = std::filesystem;
using nivora_db::testing::TempDir;

constexpr std::uint64_t kSize = nivora_db::kWriteMaxBytes;

// A real source file with varied bytes, so nothing on the way can skip zeros.
struct Source {
  TempDir tmp;
  fs::path path = tmp / "picked.bin";
  Source() {
    std::ofstream out(path, std::ios::binary);
    std::string chunk(nivora_db::kCopyChunk, '\0');
    for (std::uint64_t written = 0; written < kSize; written += chunk.size()) {
      for (std::size_t i = 0; i < chunk.size(); ++i) chunk[i] = static_cast<char>((written + i * 31) % 251);
      out.write(chunk.data(), static_cast<std::streamsize>(chunk.size()));
    }
  }
};

Source& source() {
  static Source s;
  return s;
}

void fsync_path(const fs::path& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd >= 0) {
    ::fsync(fd);
    ::close(fd);
  }
}

void BM_AttachmentImport(benchmark::State& st) {
  TempDir data;
  nivora_db::Attachments attachments(data / "attachments");
  std::uint64_t events = 0;
  const nivora_db::ProgressSink progress = [&events](const nivora_db::CopyProgress&) { ++events; };
  int n = 0;
  for (auto _ : st) {
    const std::string id = "att_" + std::to_string(++n);
    attachments.grant(source().path);
    auto copied = attachments.import_granted({source().path.string(), id, "picked.bin", kSize}, progress);
    if (!copied || copied.value().size_bytes != kSize) {
      st.SkipWithError("the import failed");
      return;
    }
    st.PauseTiming();
    fs::remove(copied.value().local_path);
    st.ResumeTiming();
  }
  st.counters["events"] = static_cast<double>(events) / static_cast<double>(n);
}

void BM_PlainCopy(benchmark::State& st) {
  TempDir data;
  const fs::path target = data / "copy.bin";
  for (auto _ : st) {
    fs::copy_file(source().path, target, fs::copy_options::overwrite_existing);
    fsync_path(target);
    st.PauseTiming();
    fs::remove(target);
    st.ResumeTiming();
  }
}

BENCHMARK(BM_AttachmentImport)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_PlainCopy)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace

int main(int argc, char** argv) {
  source();  // written once, outside the timings
  benchmark::Initialize(&argc, argv);
  bench::RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const double import = reporter.times["BM_AttachmentImport/iterations:10"];
  const double copy = reporter.times["BM_PlainCopy/iterations:10"];
  if (copy > 0) std::printf("25 MiB attachment: import / plain copy = %.2fx (aim <= 1.5x)\n", import / copy);
  benchmark::Shutdown();
  return 0;
}

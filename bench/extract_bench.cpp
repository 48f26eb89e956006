// Copies a 1 GiB DTX file behind its header with each copy method and, in the same run, with
// a plain cp, so the throughputs can be set side by side. Peak memory is reported to show that
// the copy does not grow with the file.
//
// The copy syncs its temporary file before renaming it into place, which cp does not: "Cp/sync:1"
// (cp, then fsync of the copy) is the like-for-like figure for CopyBehindHeader, and plain cp
// for CopyLoop, the same copy without the final sync and rename.
//
// EXTRACT_BENCH_DIR chooses the folder of the test files (default: the temporary folder).

#include "extractcore.h"
#include "sheetcore/atomicfile.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <iostream>
#include <memory>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace fs = std::filesystem;

namespace {

constexpr std::uintmax_t FileSize = std::uintmax_t{1} << 30;

fs::path folder;
fs::path source;
fs::path destination;

void makeSource() {
    std::vector<std::uint8_t> block(std::size_t{1} << 20);
    for (std::size_t i = 0; i < block.size(); ++i)
        block[i] = static_cast<std::uint8_t>((i * 2654435761u) >> 13);
    const int fd = ::open(source.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        std::perror("extract_bench: cannot create the source");
        std::exit(1);
    }
    for (std::uintmax_t written = 0; written < FileSize; written += block.size()) {
        // Vary each block so that nothing along the way can share or skip equal blocks.
        block[0] = static_cast<std::uint8_t>(written >> 20);
        if (::write(fd, block.data(), block.size()) != static_cast<ssize_t>(block.size())) {
            std::perror("extract_bench: cannot write the source");
            std::exit(1);
        }
    }
    ::fsync(fd);
    ::close(fd);
}

long peakRssKiB() {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

void removeDestination(benchmark::State& state) {
    state.PauseTiming();
    fs::remove(destination);
    state.ResumeTiming();
}

void CopyBehindHeader(benchmark::State& state) {
    const auto method = static_cast<extractcore::CopyMethod>(state.range(0));
    const long rssBefore = peakRssKiB();
    std::uintmax_t copied = 0;
    for (auto _ : state) {
        copied = extractcore::copyBehindHeader(source, destination, method);
        removeDestination(state);
    }
    if (copied != FileSize - extractcore::HeaderSize)
        state.SkipWithError("the copy has the wrong length");
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * copied));
    state.counters["peak_rss_KiB"] = static_cast<double>(peakRssKiB());
    state.counters["rss_growth_KiB"] = static_cast<double>(peakRssKiB() - rssBefore);
}

void CopyLoop(benchmark::State& state) {
    const auto method = static_cast<extractcore::CopyMethod>(state.range(0));
    const long rssBefore = peakRssKiB();
    std::uintmax_t copied = 0;
    for (auto _ : state) {
        const int in = ::open(source.c_str(), O_RDONLY | O_CLOEXEC);
        ::lseek(in, static_cast<off_t>(extractcore::HeaderSize), SEEK_SET);
        auto out = std::make_unique<sheetcore::AtomicFileWriter>(destination);
        copied = extractcore::appendRest(in, *out, method, source, destination);
        state.PauseTiming();
        out.reset(); // removes the uncommitted copy
        ::close(in);
        state.ResumeTiming();
    }
    if (copied != FileSize - extractcore::HeaderSize)
        state.SkipWithError("the copy has the wrong length");
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * copied));
    state.counters["peak_rss_KiB"] = static_cast<double>(peakRssKiB());
    state.counters["rss_growth_KiB"] = static_cast<double>(peakRssKiB() - rssBefore);
}

bool runCp() {
    const std::string from = source.string();
    const std::string to = destination.string();
    char* argv[] = {const_cast<char*>("cp"), const_cast<char*>(from.c_str()),
                    const_cast<char*>(to.c_str()), nullptr};
    pid_t child = 0;
    if (::posix_spawn(&child, "/bin/cp", nullptr, nullptr, argv, environ) != 0)
        return false;
    int status = 0;
    return ::waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void Cp(benchmark::State& state) {
    const bool sync = state.range(0) != 0;
    for (auto _ : state) {
        if (!runCp()) {
            state.SkipWithError("cp failed");
            break;
        }
        if (sync) {
            const int fd = ::open(destination.c_str(), O_WRONLY | O_CLOEXEC);
            ::fsync(fd);
            ::close(fd);
        }
        removeDestination(state);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * FileSize));
}

void methodArguments(benchmark::internal::Benchmark* b) {
    b->ArgName("method");
    for (auto m : {extractcore::CopyMethod::CopyFileRange, extractcore::CopyMethod::SendFile,
                   extractcore::CopyMethod::Buffered})
        b->Arg(static_cast<int>(m));
}

} // namespace

// method: 0 copy_file_range, 1 sendfile, 2 read/write through one 8 KiB buffer.
BENCHMARK(CopyBehindHeader)
    ->Apply(methodArguments)
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(CopyLoop)
    ->Apply(methodArguments)
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
// sync: 0 plain cp, 1 cp and then fsync of the copy.
BENCHMARK(Cp)
    ->ArgName("sync")
    ->Arg(0)
    ->Arg(1)
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

int main(int argc, char** argv) {
    const char* chosen = std::getenv("EXTRACT_BENCH_DIR");
    folder = chosen ? fs::path(chosen) : fs::temp_directory_path();
    source = folder / ("extract_bench_" + std::to_string(::getpid()) + ".dtx");
    destination = folder / ("extract_bench_" + std::to_string(::getpid()) + ".bmp");

    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    std::cerr << "Creating a 1 GiB source in " << folder << " ...\n";
    makeSource();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    fs::remove(source);
    fs::remove(destination);
    return 0;
}

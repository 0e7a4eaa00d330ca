/*
 * Turns SVG text into SDL surfaces by running the external rsvg-convert program once per job.
 * render() spreads the jobs over worker threads, which call runOne() to write the SVG and wait for
 * the child process; the calling thread then decodes and checks the PNGs one by one. Files are
 * named by job index, so workers do not collide, but two renders at once need different work
 * folders. A result ends with either an error text or a surface, which is left for the caller to
 * free.
 */
#include "ArtRenderer.h"

#include <SDL_image.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

extern char** environ;

namespace assetgen {

namespace fs = std::filesystem;

std::string ArtRenderer::findProgram() {
    const char* path = std::getenv("PATH");
    std::istringstream dirs(path ? path : "/usr/bin:/bin");
    for (std::string d; std::getline(dirs, d, ':');) {
        // An empty PATH entry means the current directory, by POSIX convention.
        fs::path p = fs::path(d.empty() ? "." : d) / "rsvg-convert";
        if (access(p.c_str(), X_OK) == 0) return p.string();
    }
    return "";
}

ArtRenderer::ArtRenderer(std::string program, fs::path workDir, int threads)
    : program_(std::move(program)), work_(std::move(workDir)), threads_(std::max(threads, 1)) {}

std::string ArtRenderer::runOne(size_t index, const RenderJob& job) {
    std::string base = (work_ / std::to_string(index)).string();
    std::string svg = base + ".svg", png = base + ".png", err = base + ".err";
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // child reads it.
    std::ofstream(svg, std::ios::binary) << job.svg;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The child's stderr goes to a file, from which the failure message is read below.
    posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    std::vector<std::string> args{program_, "--format=png", "-o", png, svg};
    std::vector<char*> argv;
    // argv only points into args, so args must stay alive and unchanged until the spawn call
    // returns.
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    int rc = posix_spawn(&pid, program_.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) return "cannot start " + program_;
    int status = 0;
    // A signal can interrupt the wait, which is then simply repeated.
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    // A child killed by a signal counts as failed too, not just a nonzero exit code.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::ifstream e(err);
        std::string text((std::istreambuf_iterator<char>(e)), std::istreambuf_iterator<char>());
        while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
        return "rsvg-convert failed: " + (text.empty() ? std::string("no message") : text);
    }
    return "";
}

std::vector<RenderResult> ArtRenderer::render(const std::vector<RenderJob>& jobs) {
    fs::create_directories(work_);
    std::vector<RenderResult> results(jobs.size());
    std::atomic<size_t> next{0};
    std::vector<std::thread> workers;
    for (int t = 0; t < threads_; ++t) {
        workers.emplace_back([&] {
            // The atomic counter gives each index to one worker, and each writes only its own
            // element of a vector that is not resized, so no lock is needed.
            for (size_t i = next++; i < jobs.size(); i = next++)
                results[i].error = runOne(i, jobs[i]);
        });
    }
    for (std::thread& w : workers) w.join();
    // Decoding stays on this thread: SDL_image makes no promise for several at once.
    for (size_t i = 0; i < jobs.size(); ++i) {
        std::string base = (work_ / std::to_string(i)).string();
        RenderResult& r = results[i];
        if (r.error.empty()) {
            SDL_Surface* raw = IMG_Load((base + ".png").c_str());
            SDL_Surface* s =
                raw ? SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0) : nullptr;
            if (raw) SDL_FreeSurface(raw);
            if (!s) {
                r.error = std::string("cannot read what rsvg-convert wrote: ") + IMG_GetError();
            } else if (s->w != jobs[i].width || s->h != jobs[i].height) {
                r.error = "rendered at " + std::to_string(s->w) + " x " + std::to_string(s->h) +
                          ", listed as " + std::to_string(jobs[i].width) + " x " +
                          std::to_string(jobs[i].height);
                SDL_FreeSurface(s);
            } else {
                bool ink = false;
                for (int y = 0; y < s->h && !ink; ++y) {
                    // Rows are stepped by pitch because they may be padded beyond width * 4 bytes.
                    auto* row = static_cast<const Uint8*>(s->pixels) + y * s->pitch;
                    // RGBA32 stores bytes as R, G, B, A, so the alpha of pixel 2 is at byte 11.
                    // The search stops at the first pixel that is not fully transparent.
                    for (int x = 0; x < s->w && !ink; ++x) ink = row[x * 4 + 3] != 0;
                }
                if (!ink) {
                    r.error = "rendered empty (every pixel transparent)";
                    SDL_FreeSurface(s);
                } else {
                    r.surface = s;
                }
            }
        }
        std::error_code ec;
        // Failed jobs are cleaned up as well, and the error_code form keeps a file that cannot be
        // removed from throwing.
        for (const char* ext : {".svg", ".png", ".err"}) fs::remove(base + ext, ec);
    }
    return results;
}

}  // namespace assetgen

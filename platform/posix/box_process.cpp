#include "platform/posix/box_process.h"

#include <pthread.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <atomic>
#include <initializer_list>
#include <new>

namespace {

// Shared with the forked child, which writes its pid here: the program learns
// it only this way, since SDL keeps it to itself.
struct Shared {
    std::atomic<pid_t> child{0};
    std::atomic<int> endRequested{0};
};
static_assert(std::atomic<pid_t>::is_always_lock_free && std::atomic<int>::is_always_lock_free,
              "lock-free atomics work across processes");

Shared* g_shared = nullptr;
volatile sig_atomic_t g_watched = 0;
pid_t g_program = 0;

// Runs in every child forked by this process, in the child, before fork()
// returns there; only async-signal-safe calls.
void OnForkedChild() {
    if (!g_watched) return;
    g_watched = 0; // what the box's process forks in turn is not the box
    struct sigaction defaultAction {};
    defaultAction.sa_handler = SIG_DFL;
    sigemptyset(&defaultAction.sa_mask);
    for (int sig : {SIGINT, SIGTERM, SIGHUP}) sigaction(sig, &defaultAction, nullptr);
    // Whatever way the program ends, the box goes with it; one that ended
    // before this line is seen by the new parent's pid.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() != g_program) _exit(1);
    if (!g_shared) return;
    // Both sides write first and read second: a close signal in the program
    // either finds this pid or is found here (sequentially consistent).
    g_shared->child.store(getpid());
    if (g_shared->endRequested.load()) _exit(1);
}

} // namespace

namespace platform {

void BeginBoxWatch() {
    static bool prepared = false;
    if (!prepared) {
        prepared = true;
        void* page = mmap(nullptr, sizeof(Shared), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
        // Without the page the box still dies with the program and on its own
        // signals; only a signal to the program cannot reach it.
        if (page != MAP_FAILED) g_shared = new (page) Shared;
        pthread_atfork(nullptr, nullptr, OnForkedChild);
    }
    if (g_shared) {
        g_shared->child.store(0);
        g_shared->endRequested.store(0);
    }
    g_program = getpid();
    g_watched = 1;
}

void EndBoxWatch() {
    g_watched = 0;
    // SDL has reaped the child by now: its pid is no longer ours to signal.
    // (A signal in the few instructions since the reaping would still send
    // SIGKILL to it; the kernel hands a pid out again only after all others.)
    if (g_shared) g_shared->child.store(0);
}

bool BoxWatched() { return g_watched != 0; }

void EndBoxProcess() {
    if (!g_shared) return;
    g_shared->endRequested.store(1);
    const pid_t child = g_shared->child.load();
    // SIGKILL: until its fork handler has run, the child still has the
    // program's handlers. The X server takes its window away with it.
    if (child > 0) kill(child, SIGKILL);
}

} // namespace platform

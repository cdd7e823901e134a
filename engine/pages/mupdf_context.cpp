#include "engine/pages/mupdf_context.h"

#include "engine/pages/document_handlers.h"

#include <atomic>
#include <cstdio>
#include <mutex>

namespace pages {
namespace {

std::mutex g_lockTable[FZ_LOCK_MAX];

void lockShared(void*, int lock) {
    g_lockTable[lock].lock();
}
void unlockShared(void*, int lock) {
    g_lockTable[lock].unlock();
}

fz_locks_context g_locks = {nullptr, lockShared, unlockShared};

std::atomic<fz_context*> g_baseContext{nullptr};
platform::SerialQueue* g_queue = nullptr;
std::once_flag g_startOnce;

// Each thread but the starting one works on a clone of the base context:
// MuPDF's error stack lives in the context, so two threads sharing one would
// corrupt each other's try/catch state.
struct ThreadContext {
    fz_context* ctx = nullptr;
    bool isBase = false;
    ~ThreadContext() {
        if (ctx && !isBase)
            fz_drop_context(ctx);
    }
};
thread_local ThreadContext t_context;

}  // namespace

void startMuPDF() {
    std::call_once(g_startOnce, [] {
        if (!g_queue)
            g_queue = new platform::SerialQueue("mupdf");
        fz_context* ctx = fz_new_context(nullptr, &g_locks, kMuPDFStoreLimit);
        if (!ctx) {
            std::fprintf(stderr, "MuPDF: cannot create the context; no document can be opened\n");
            return;
        }
        registerDocumentHandlers(ctx);
        t_context.ctx = ctx;
        t_context.isBase = true;
        g_baseContext.store(ctx);
    });
}

fz_context* mupdfContext() {
    if (t_context.ctx)
        return t_context.ctx;
    fz_context* base = g_baseContext.load();
    if (!base)
        return nullptr;
    t_context.ctx = fz_clone_context(base);
    return t_context.ctx;
}

platform::SerialQueue* mupdfQueue() {
    return g_queue;
}

}  // namespace pages

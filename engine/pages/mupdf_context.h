#pragma once
// The process's one MuPDF context and one MuPDF queue.
//
// Rules for every file that calls MuPDF (the "shims"):
// - MuPDF reports errors with setjmp/longjmp (fz_try/fz_always/fz_catch).
//   A longjmp skips C++ destructors, so inside a shim only plain locals
//   (pointers, numbers) live across a MuPDF call; no std::string, vector or
//   smart pointer is constructed between fz_try and its fz_catch.
// - Locals changed inside fz_try and read in fz_always/fz_catch are declared
//   with fz_var, or the optimiser may hand back a stale register.
// - Never return, break or goto out of an fz_try block: that leaves MuPDF's
//   error stack one level too deep. Record the result and leave normally.
// - No C++ exception may cross a MuPDF frame: callbacks MuPDF calls
//   (document handlers, devices) are noexcept and catch everything.
// - A device is closed (fz_close_device) before it is dropped, and all drops
//   are in fz_always, so an error frees what was made so far.
// - Each shim turns a MuPDF error into an empty result for its caller; no
//   fz_ type or error escapes engine/ into the rest of the program.
//
// Threads: the thread that starts MuPDF (the GUI thread) uses the base
// context; every other thread gets its own clone through mupdfContext(), made
// on first use and dropped when the thread ends. The contexts share one
// resource store guarded by real locks. Long work runs on mupdfQueue(); the
// GUI thread touches a document only for short calls, and only after an empty
// sync task has made sure no queued task is using it.

#include "platform/serial_queue.h"

#include <mupdf/fitz.h>

namespace pages {

// Makes the queue (if missing), the context and the handler registration,
// once per process; later calls do nothing. Neither object is ever freed.
// A context that cannot be made is reported once on standard error; from then
// on mupdfContext() is null and every bridge call gives its empty result.
void startMuPDF();

// The context for the calling thread, or null before startMuPDF() or when the
// context could not be made.
fz_context* mupdfContext();

// The serial queue for all long MuPDF work; null before startMuPDF().
platform::SerialQueue* mupdfQueue();

// Resource store limit of the shared context: 128 MiB.
inline constexpr size_t kMuPDFStoreLimit = 134217728;

}  // namespace pages

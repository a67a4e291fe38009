// Default options of the AddressSanitizer runtime, linked into every executable of a build
// under AddressSanitizer (see corvantis_defaults). ASAN_OPTIONS in the environment still
// overrides them.
//
// intercept_tls_get_addr=0: the runtime that comes with g++ 12 tracks the thread-local blocks
// of dlopen'ed libraries by intercepting __tls_get_addr and guessing each block's bounds from
// a header that the C library no longer writes. A block that happens to start 16 bytes past a
// page boundary is then recorded with made-up bounds, and the leak check at exit reads them and
// dies ("Tracer caught signal 11"); every module the kernel loads has such blocks, so about
// one run in five of a program that loads modules failed that way on a busy machine. Without
// the interception the blocks are ordinary heap blocks that the leak check reaches through the
// threads' own pointers, so no leak goes unseen.
//
// Threading: read once by the runtime before main.

extern "C" const char* __asan_default_options() {
  return "intercept_tls_get_addr=0";
}

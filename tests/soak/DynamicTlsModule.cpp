// A library with one block of dynamic thread-local storage, loaded at run time by
// leak_check_dynamic_tls the way the GL driver's modules are by the game.
static thread_local char threadBlock[40];

extern "C" char *dynamicTlsBlock() { return threadBlock; }

#include <cstdio>
#include <cstring>

// The desktop host. The window and the scripted headless run come with the renderer.
int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--version") == 0) {
            std::puts("belvora 0.1");
            return 0;
        }
    }
    std::fputs("belvora: the game cannot start yet: the renderer is not built.\n", stderr);
    return 1;
}

/* A host written in C: it loads the module, provokes an error inside an entry point (DBSync
   without a session handle) and must go on to a normal end. A C++ exception crossing the
   module's C interface would terminate it instead. */
#include <dlfcn.h>
#include <stdio.h>

typedef void (*DBSyncFn)(void*, void*, void*);
typedef void (*LibExitFn)(void);

int main(int argc, char** argv)
{
    if (argc < 2) {
        fprintf(stderr, "usage: c_host <module>\n");
        return 2;
    }
    void* lib = dlopen(argv[1], RTLD_NOW | RTLD_LOCAL);
    if (!lib) {
        fprintf(stderr, "c_host: %s\n", dlerror());
        return 2;
    }
    DBSyncFn dbSync = (DBSyncFn)dlsym(lib, "DBSync");
    LibExitFn libExit = (LibExitFn)dlsym(lib, "LibExit");
    if (!dbSync || !libExit) {
        fprintf(stderr, "c_host: entry points missing\n");
        return 3;
    }
    dbSync(NULL, NULL, NULL);
    libExit();
    dlclose(lib);
    printf("c_host: returned normally\n");
    return 0;
}

/*
 * Loads the FluidSynth library at run time, once per run, and fills a table with its functions,
 * looked up by name; also hands ALSA's error messages to a handler that drops them.
 */
#include "music/FluidSynthLibrary.h"

#include <dlfcn.h>

#include <initializer_list>

namespace tt::music {

namespace {

// Tries the names in order and keeps the first library that opens; null when none does.
void* OpenFirst(std::initializer_list<const char*> names) {
    for (const char* name : names)
        if (void* handle = ::dlopen(name, RTLD_NOW | RTLD_LOCAL)) return handle;
    return nullptr;
}

template <class Function>
bool Resolve(void* handle, const char* name, Function& function) {
    function = reinterpret_cast<Function>(::dlsym(handle, name));
    return function != nullptr;
}

void QuietAlsa(const char*, int, const char*, int, const char*, ...) {}

}  // namespace

const FluidSynthLibrary* LoadFluidSynth() {
    // The lambda runs on the first call only, so a failed load gives null for the rest of the run.
    static const FluidSynthLibrary* loaded = [] () -> const FluidSynthLibrary* {
        void* handle = OpenFirst({"libfluidsynth.so.3", "libfluidsynth.so"});
        if (handle == nullptr) return nullptr;
        static FluidSynthLibrary library;
        bool complete = true;
// Every function is looked up even after one fails; the table is given out only when all were
// found.
#define TT_FLUIDSYNTH_RESOLVE(name) complete = Resolve(handle, #name, library.name) && complete;
        TT_FLUIDSYNTH_FUNCTIONS(TT_FLUIDSYNTH_RESOLVE)
#undef TT_FLUIDSYNTH_RESOLVE
        return complete ? &library : nullptr;
    }();
    return loaded;
}

void SilenceAlsa() {
    using ErrorHandler = void (*)(const char*, int, const char*, int, const char*, ...);
    using SetHandler = int (*)(ErrorHandler);
    // Without libasound there is nothing to silence.
    void* handle = OpenFirst({"libasound.so.2"});
    if (handle == nullptr) return;
    SetHandler set = nullptr;
    if (Resolve(handle, "snd_lib_error_set_handler", set)) set(QuietAlsa);
}

}  // namespace tt::music

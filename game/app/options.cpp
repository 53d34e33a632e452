/*
 * Keeps one list of option installers for the whole program, and makes several frame observers act
 * as one. Installers must be registered before installExtraOptions runs, since it calls just those
 * in the list at that moment.
 */
#include "app/options.h"

namespace {
std::vector<OptionInstaller>& installers() {
    // Built on first use, so it exists whenever the first installer is registered.
    static std::vector<OptionInstaller> list;
    return list;
}
} // namespace

void registerOptionInstaller(OptionInstaller installer) {
    installers().push_back(std::move(installer));
}

void installExtraOptions(eng::CommandLine& commandLine, ProgramSetup& setup) {
    for (auto& install : installers())
        install(commandLine, setup);
}

void FanOutObserver::beforeFrame() {
    for (auto& o : observers_)
        o->beforeFrame();
}

void FanOutObserver::afterFrame(const eng::FrameTiming& timing) {
    for (auto& o : observers_)
        o->afterFrame(timing);
}

bool FanOutObserver::wantsQuit() {
    bool quit = false;
    // Every observer is asked, so that each sees the end of every frame.
    for (auto& o : observers_)
        quit = o->wantsQuit() || quit;
    return quit;
}

bool FanOutObserver::realTime() {
    for (auto& o : observers_)
        if (!o->realTime()) return false;
    return true;
}

int FanOutObserver::exitStatus() {
    // The order decides: with statuses 0, 3 and 5 the answer is 3.
    for (auto& o : observers_)
        if (int status = o->exitStatus()) return status;
    return 0;
}

bool FanOutObserver::drawsEveryFrame() {
    for (auto& o : observers_)
        if (o->drawsEveryFrame()) return true;
    return false;
}

#include "common/NetModule.h"

#include "common/ProgramDir.h"

#include <dlfcn.h>

const NetModule& NetModule::get()
{
    // Never closed: sessions and the keyring may outlive any static of ours, and the
    // libraries behind them do not expect to be unloaded.
    static const NetModule* module = new NetModule(PackageLibraryPath("libglimmet-net.so"));
    return *module;
}

NetModule::NetModule(const std::string& path) : path_(path)
{
    handle_ = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle_) {
        const char* why = ::dlerror();
        error_ = "Cannot load the network module " + path + (why ? std::string(": ") + why : "");
        return;
    }
    using EntryFn = const net::Entry* (*)();
    auto fn = reinterpret_cast<EntryFn>(::dlsym(handle_, "glimmet_net_entry"));
    const net::Entry* e = fn ? fn() : nullptr;
    if (!e || e->abi != net::kAbi) {
        error_ = "The network module " + path + " belongs to another build of the program";
        return;
    }
    entry_ = e;
}

NetModule::~NetModule()
{
    if (handle_) ::dlclose(handle_);
}

#include "settings/store_host.h"

#include "settings/files/ssf_manager.h"
#include "settings/named/ssf_reg_wrapper.h"

namespace {

SettingsHost g_quietHost;
SettingsHost* g_host = &g_quietHost;

}  // namespace

SettingsHost& GetSettingsHost() { return *g_host; }

void SetSettingsHost(SettingsHost* host) { g_host = host ? host : &g_quietHost; }

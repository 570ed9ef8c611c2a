// The tone tables and colour management as the shell owns them.
#include <new>

#include "imaging/colour/icm.h"
#include "imaging/tables/fit.h"
#include "shell/shared_objects.h"
#include "shell/upward_calls.h"

namespace {
// Puts the tone tables and the colour management behind the shell's ShellTables interface. Each
// wrapper's constructor publishes its object in a global pointer, g_FIT or g_ICM, and DeleteThis
// clears that pointer only if it still names the same object, so a newer instance stays connected
// when an older one goes. The wrapped object is released first, then the wrapper.
class ToneTables final : public ShellTables {
 public:
  explicit ToneTables(CFIT* tables) : tables_(tables) { g_FIT = tables; }
  void DeleteThis() override {
    if (g_FIT == tables_) g_FIT = nullptr;
    tables_->DeleteThis();
    delete this;
  }
  ErrorCode Initialize() override { return tables_->Initialize(); }
  void Unload() override { tables_->Unload(); }
  bool IsLoaded() override { return tables_->IsLoaded(); }
  // Answers true for whatever name is given, null included; ColorManagement is the one that looks
  // the profile up.
  bool IsProfileAvailable(const char*) override { return true; }

 private:
  ~ToneTables() = default;
  CFIT* tables_;
};

class ColorManagement final : public ShellTables {
 public:
  explicit ColorManagement(CICM* color) : color_(color) { g_ICM = color; }
  void DeleteThis() override {
    if (g_ICM == color_) g_ICM = nullptr;
    color_->DeleteThis();
    delete this;
  }
  ErrorCode Initialize() override { return color_->Initialize(); }
  void Unload() override { color_->Unload(); }
  bool IsLoaded() override { return color_->IsLoaded(); }
  bool IsProfileAvailable(const char* profile) override {
    return color_->IsICMProfileAvailable(profile) != 0;
  }

 private:
  ~ColorManagement() = default;
  CICM* color_;
};

template <typename Wrapper, typename Object>
ShellTables* Wrap() {
  Object* object = new (std::nothrow) Object();
  if (!object) return nullptr;
  Wrapper* wrapper = new (std::nothrow) Wrapper(object);
  // Without a wrapper nothing owns the object, so it is released here; the global was not set, as
  // that happens in the wrapper's constructor.
  if (!wrapper) object->DeleteThis();
  return wrapper;
}
}  // namespace

ShellTables* CreateToneTables() { return Wrap<ToneTables, CFIT>(); }
ShellTables* CreateColorManagement() { return Wrap<ColorManagement, CICM>(); }

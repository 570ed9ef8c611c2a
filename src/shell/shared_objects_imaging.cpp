// The tone tables and colour management as the shell owns them.
#include <new>
#include <utility>

#include "imaging/colour/icm.h"
#include "imaging/tables/fit.h"
#include "platform/delete_this.h"
#include "shell/shared_objects.h"
#include "shell/upward_calls.h"

namespace {
class ToneTables final : public ShellTables {
 public:
  explicit ToneTables(DeleteThisPtr<CFIT> tables) : tables_(std::move(tables)) {
    g_FIT = tables_.get();
  }
  void DeleteThis() override {
    if (g_FIT == tables_.get()) g_FIT = nullptr;
    delete this;
  }
  ErrorCode Initialize() override { return tables_->Initialize(); }
  void Unload() override { tables_->Unload(); }
  bool IsLoaded() override { return tables_->IsLoaded(); }
  bool IsProfileAvailable(const char*) override { return true; }

 private:
  ~ToneTables() = default;
  DeleteThisPtr<CFIT> tables_;
};

class ColorManagement final : public ShellTables {
 public:
  explicit ColorManagement(DeleteThisPtr<CICM> color) : color_(std::move(color)) {
    g_ICM = color_.get();
  }
  void DeleteThis() override {
    if (g_ICM == color_.get()) g_ICM = nullptr;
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
  DeleteThisPtr<CICM> color_;
};

template <typename Wrapper, typename Object>
ShellTables* Wrap() {
  DeleteThisPtr<Object> object(new (std::nothrow) Object());
  if (!object) return nullptr;
  return new (std::nothrow) Wrapper(std::move(object));
}
}  // namespace

ShellTables* CreateToneTables() { return Wrap<ToneTables, CFIT>(); }
ShellTables* CreateColorManagement() { return Wrap<ColorManagement, CICM>(); }

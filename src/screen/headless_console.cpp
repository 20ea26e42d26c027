// The console of a node run without a local screen: the model is kept,
// nothing is drawn, no keys arrive.
#include "screen/sysop_console.h"

namespace {
class HeadlessConsole : public SysopConsole {
 public:
  bool Present() const override { return false; }
  void Show(const ScreenModel&) override {}
  bool ReadKey(std::string&) override { return false; }
  int WaitDescriptor() const override { return -1; }
  int PartialKeyTimeout() const override { return -1; }
  void Release() override {}
  void Reclaim() override {}
};
}  // namespace

std::unique_ptr<SysopConsole> MakeHeadlessConsole() { return std::make_unique<HeadlessConsole>(); }

// A caller line with telnet layered on: the offers go out when it opens,
// commands are taken out of what is read and answered, and every 255
// written is doubled.
#include "line/telnet_line.h"

#include <cstring>

#include "line/telnet.h"

namespace {

class TelnetLine : public LayeredLine {
 public:
  explicit TelnetLine(std::unique_ptr<CallerLine> line) : LayeredLine(std::move(line)) {
    std::string offers = protocol_.Start();
    line_->Write(offers.data(), offers.size());
  }

  // Reads on while what came was commands only, so that 0 still means
  // that nothing is waiting.
  size_t Read(unsigned char* buffer, size_t size) override {
    for (;;) {
      size_t count = line_->Read(buffer, size);
      if (count == 0) return 0;
      std::string replies;
      count = protocol_.Receive(buffer, count, replies);
      if (!replies.empty()) line_->Write(replies.data(), replies.size());
      if (count > 0) return count;
    }
  }

  bool Write(const char* data, size_t size) override {
    if (!std::memchr(data, TelnetProtocol::kIac, size)) return line_->Write(data, size);
    std::string escaped = TelnetProtocol::Escape(data, size);
    return line_->Write(escaped.data(), escaped.size());
  }

 private:
  TelnetProtocol protocol_;
};

}  // namespace

std::unique_ptr<CallerLine> WithTelnet(std::unique_ptr<CallerLine> line) {
  return std::make_unique<TelnetLine>(std::move(line));
}

#include "swf/SwfActions.h"

namespace zodi::swf {

std::vector<FrameAction> ReadFrameActions(const std::uint8_t* data, std::size_t size) {
  std::vector<FrameAction> out;
  std::size_t pos = 0;
  while (pos < size) {
    const std::uint8_t code = data[pos++];
    if (code == 0) break;
    std::size_t length = 0;
    if (code >= 0x80) {
      if (size - pos < 2) break;
      length = static_cast<std::size_t>(data[pos] | (data[pos + 1] << 8));
      pos += 2;
      if (length > size - pos) break;
    }
    const std::uint8_t* body = data + pos;
    pos += length;
    switch (code) {
      case 0x04: out.push_back({FrameAction::Kind::NextFrame, 0, {}}); break;
      case 0x05: out.push_back({FrameAction::Kind::PreviousFrame, 0, {}}); break;
      case 0x06: out.push_back({FrameAction::Kind::Play, 0, {}}); break;
      case 0x07: out.push_back({FrameAction::Kind::Stop, 0, {}}); break;
      case 0x81:
        if (length >= 2) out.push_back({FrameAction::Kind::GotoFrame, body[0] | (body[1] << 8), {}});
        break;
      case 0x8C: {
        std::string label;
        for (std::size_t i = 0; i < length && body[i]; ++i) label.push_back(static_cast<char>(body[i]));
        out.push_back({FrameAction::Kind::GotoLabel, 0, std::move(label)});
        break;
      }
      default: break;  // not timeline control
    }
  }
  return out;
}

}  // namespace zodi::swf

// Reads any bytes as a setting file, writes what was read and reads that again: both readings must
// agree, and writing the second gives the same bytes as the first writing.

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "settings/text/ssf_document.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const SsfLatin1Codec codec;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  for (const SsfIdentity& identity : {SsfIdentity{"VK0000", 0}, SsfIdentity{"", 0x409}}) {
    SsfDocument first;
    if (first.ReadFile(bytes, identity, codec) != kSsfOk) continue;
    std::string written;
    if (!first.WriteFile(written, codec)) std::abort();
    SsfDocument second;
    if (second.ReadFile(written, identity, codec) != kSsfOk) std::abort();
    std::string again;
    if (!second.WriteFile(again, codec) || again != written) std::abort();
  }
  return 0;
}
